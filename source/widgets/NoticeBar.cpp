/*
 * Builds a warning bar that starts hidden, and moves the keyboard back when the bar goes. The
 * constructor lays out icon, texts, added buttons and close button, and listens to the
 * application's focus changes. followKeyboard() remembers the widget the keyboard left on entering
 * the bar, and hideEvent() uses that memory, whether the close button or the owner hid the bar.
 */
#include "widgets/NoticeBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A warning's colours, the same in light and dark themes so the bar stands
// apart from the text around it.
const QColor background(255, 240, 196);
const QColor foreground(61, 46, 0);

} // namespace

NoticeBar::NoticeBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // Without this a child widget does not paint its palette's Window colour, and the warning
    // background would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, foreground);
    setPalette(colours);

    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("noticeTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("noticeMessage"));
    message_->setWordWrap(true);
    // Markup in a message, such as "<b>", is shown as typed and not interpreted.
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting the reason to copy it does not take the keyboard from the text.
    message_->setFocusPolicy(Qt::NoFocus);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(message_);

    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(6);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("noticeCloseButton"));
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(tr("Close"));
    close_->setAccessibleName(tr("Close"));
    close_->setFocusPolicy(Qt::NoFocus);
    connect(close_, &QToolButton::clicked, this, [this] {
        // Hiding comes first, so hideEvent() has already dealt with the keyboard when listeners of
        // dismissed() run.
        hide();
        emit dismissed();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons_);
    layout->addWidget(close_, 0, Qt::AlignTop);
    // An explicit hide keeps the bar hidden when its parent is shown; the owner has to show it.
    hide();
    connect(qApp, &QApplication::focusChanged, this, &NoticeBar::followKeyboard);
}

QString NoticeBar::title() const { return title_->text(); }

QString NoticeBar::message() const { return message_->text(); }

void NoticeBar::setNotice(const QString &title, const QString &message)
{
    title_->setText(title);
    message_->setText(message);
    setAccessibleName(title);
    setAccessibleDescription(message);
}

QPushButton *NoticeBar::addButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setFocusPolicy(Qt::TabFocus);
    // In a dialog, push buttons are auto-default by default, and Return could then press this one.
    button->setAutoDefault(false);
    buttons_->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void NoticeBar::setClosable(bool closable) { close_->setVisible(closable); }

void NoticeBar::followKeyboard(QWidget *from, QWidget *to)
{
    // Only an entry from outside counts. Going from the text to a first button stores the text;
    // going on to a second button has both ends inside the bar and keeps it.
    if (to && isAncestorOf(to) && !(from && isAncestorOf(from)))
        keyboardCameFrom_ = from;
}

void NoticeBar::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Before the window hands the keyboard to its next stop, which may be
    // anywhere: answered from the keyboard, the writer goes on where they
    // were.
    QWidget *focus = QApplication::focusWidget();
    // The keyboard is moved only if it is inside the bar now, so a bar closed while the user types
    // elsewhere disturbs nothing. The pointer is null once the remembered widget is destroyed.
    if (focus && isAncestorOf(focus) && keyboardCameFrom_ && keyboardCameFrom_->isVisible())
        keyboardCameFrom_->setFocus(Qt::OtherFocusReason);
}
