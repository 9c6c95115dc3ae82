/*
 * Draws one key of the grid and turns a left click or a key press into a call to its delegate. Two
 * child labels show the symbol and the caption, while the widget itself paints the rounded
 * background behind them. The pressed, hovered and focus states choose the look: a change of the
 * pressed state goes through applyAppearance, which redraws the symbol in the right colour, and
 * hovering needs just a repaint. Mouse and keyboard meet in tap, which ends the pressed look
 * before it calls the delegate.
 */
#include "editor/ShortcutButton.h"

#include "editor/EditorIcons.h"
#include "editor/ShortcutsBarController.h"
#include "settings/ThemeManager.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr QSize glyphSize(44, 20);

QColor grey(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

// White on the themes with a dark keyboard, black on the others.
QColor iconTint()
{
    return ThemeManager::currentStyle()->keyboard_appearance == TextEditorStyle::keyboardDark ? Qt::white : Qt::black;
}

} // namespace

ShortcutButton::ShortcutButton(QWidget *parent) : QWidget(parent)
{
    // The keyboard reaches the buttons from the keyboard alone: a click
    // leaves it where it was, so typing after a click goes on in the text.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    label_->setFont(small);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 6, 2, 5);
    layout->setSpacing(2);
    layout->addWidget(icon_, 1);
    layout->addWidget(label_);
    setMinimumSize(78, 58);
    applyAppearance();
}

void ShortcutButton::setTitle(const QString &title)
{
    title_ = title;
    label_->setText(title);
    setToolTip(title);
    setAccessibleName(title);
}

void ShortcutButton::setGlyph(const QString &glyph, bool bold, bool italic, bool struckOut)
{
    glyph_ = glyph;
    bold_ = bold;
    italic_ = italic;
    struckOut_ = struckOut;
    applyAppearance();
}

void ShortcutButton::themeDidChange() { applyAppearance(); }

// Renders the symbol anew, since its colour is part of the pixmap: a theme change, a press and a
// release each have to come through here. With an empty glyph the icon label keeps the pixmap it
// had.
void ShortcutButton::applyAppearance()
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    const QColor tint = pressed_ ? style->cursor_color : iconTint();
    if (!glyph_.isEmpty()) {
        QIcon glyph = EditorIcons::textIcon(glyph_, tint, glyphSize, bold_, italic_);
        QPixmap pixmap = glyph.pixmap(glyphSize);
        if (struckOut_) {
            QPainter painter(&pixmap);
            painter.setPen(QPen(tint, 1.5));
            // One unit below the centre of the glyph: with a size of 44 by 20 the line runs at
            // height 11 from 14 to 30, 16 units wide.
            const qreal middle = glyphSize.height() / 2.0 + 1;
            painter.drawLine(QPointF(glyphSize.width() / 2.0 - 8, middle),
                             QPointF(glyphSize.width() / 2.0 + 8, middle));
        }
        icon_->setPixmap(pixmap);
    }
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, pressed_ ? grey(0.5, 1) : QColor(142, 142, 147)); // the system grey
    label_->setPalette(palette);
    update();
}

// Paints nothing at rest, so the background of the view behind shows through.
void ShortcutButton::paintEvent(QPaintEvent *)
{
    if (!pressed_ && !hovered_ && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey(0.5, pressed_ ? 0.1 : 0.06));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    if (hasFocus() && !pressed_) {
        painter.setPen(QPen(ThemeManager::currentStyle()->cursor_color, 1));
        // The outline is inset half a unit more than the fill: a pen of width 1 centred on 2.5
        // covers 2 to 3 and so stays within the filled shape.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
    }
}

void ShortcutButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The base class is not called here, as it would ignore the event: an accepted press makes Qt
    // send the release to this button too, wherever the pointer is by then.
    pressed_ = true;
    applyAppearance();
}

void ShortcutButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QWidget::mouseReleaseEvent(event);
    tap();
}

void ShortcutButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tap();
        return;
    default:
        // The base class ignores the key, so it travels on to the parents; this is how the arrows
        // get to the popup, where the controller's event filter waits for them.
        QWidget::keyPressEvent(event);
    }
}

void ShortcutButton::tap()
{
    pressed_ = false;
    applyAppearance();
    // The delegate comes last, because the command may close what the button is shown in; no
    // member is used after it.
    if (delegate_)
        delegate_->buttonTapped(this);
}

void ShortcutButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void ShortcutButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
