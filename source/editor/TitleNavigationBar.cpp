/*
 * Lays out the name field between two boxes of items and watches the field through an event
 * filter, so its key and paint events reach the bar first. Keys are consumed or passed on there,
 * and moving the focus to the parent widget is what ends editing. Focus also decides the drawing:
 * without it, a name too wide for the field is painted by the bar instead.
 */
#include "editor/TitleNavigationBar.h"

#include "editor/EditorPaths.h"
#include "platform/Responder.h"
#include "settings/FontManager.h"
#include "settings/ThemeManager.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

namespace {

// A name may not grow past the maximum; a shorter one always may.
class NameLengthValidator : public QValidator {
public:
    explicit NameLengthValidator(QLineEdit *field) : QValidator(field), field_(field) {}

    State validate(QString &input, int &) const override
    {
        const QString &before = field_->text();
        return input.size() <= TitleField::maximumNameLength || input.size() <= before.size() ? Acceptable : Invalid;
    }

private:
    QLineEdit *field_;
};

} // namespace

TitleNavigationBar::TitleNavigationBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    leftBox_ = new QHBoxLayout;
    rightBox_ = new QHBoxLayout;
    leftBox_->setSpacing(2);
    rightBox_->setSpacing(2);
    titleField_ = new QLineEdit(this);
    titleField_->setObjectName(QStringLiteral("titleField"));
    titleField_->setFrame(false);
    titleField_->setAlignment(Qt::AlignCenter);
    titleField_->setFont(FontManager::titleFieldFontFor(false));
    titleField_->setAcceptDrops(false);
    // setValidator() does not take ownership; the validator is deleted with the field because the
    // field is its parent.
    titleField_->setValidator(new NameLengthValidator(titleField_));
    titleField_->installEventFilter(this);
    // In a narrow window the name gives way down to an ellipsis (see
    // paintNarrowTitle), not the bar's items.
    titleField_->setMinimumWidth(QFontMetrics(titleField_->font()).horizontalAdvance(QChar(0x2026)) + 4);
    layout->addLayout(leftBox_);
    layout->addWidget(titleField_, 1);
    layout->addLayout(rightBox_);
    CommandHandlers::of(this)->on(Command::cancel, [this] { cancel(); });
}

// The bar deletes items found in neither new list, so callers must not use them afterwards.
// Deletion waits for the event loop, which lets an item's own signal handler call this. Kept items
// are added again and so take their new place. A right list of {A, B} is added as B, then A, which
// leaves A at the edge.
void TitleNavigationBar::setItems(const QList<QWidget *> &left, const QList<QWidget *> &right)
{
    for (QWidget *item : left_ + right_)
        if (!left.contains(item) && !right.contains(item))
            item->deleteLater();
    left_ = left;
    right_ = right;
    for (QWidget *item : left)
        leftBox_->addWidget(item);
    // Listed from the trailing edge.
    for (auto item = right.crbegin(); item != right.crend(); ++item)
        rightBox_->addWidget(*item);
}

void TitleNavigationBar::setThemeWithTag(int)
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    QPalette colors = palette();
    colors.setColor(QPalette::Window, style->toolbar_background);
    colors.setColor(QPalette::Button, style->toolbar_background);
    colors.setColor(QPalette::ButtonText, style->toolbar_tint);
    colors.setColor(QPalette::WindowText, style->toolbar_tint);
    setPalette(colors);
    QPalette field = titleField_->palette();
    // The transparent base lets the bar's own fill show behind the name.
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, style->title_text_color);
    field.setColor(QPalette::Highlight, style->cursor_color);
    titleField_->setPalette(field);
    update();
}

// Moves the focus only; the text typed so far stays in the field.
void TitleNavigationBar::cancel()
{
    if (titleField_->hasFocus() && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

bool TitleNavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleField_) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Return ends the editing, and goes no further.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The field never sees this key, so it emits no returnPressed; editing ends
                // through the loss of focus. Without a parent widget the key is still swallowed.
                if (parentWidget())
                    parentWidget()->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // A separator typed on its own goes nowhere.
            const QString typed = key->text();
            // selectionStart() is -1 without a selection, so the cursor position stands in. With
            // "te" selected in "Notes", typing "x" asks about start 2 and length 2. Keys with
            // unprintable text, such as Backspace, skip the question.
            const bool selection = titleField_->hasSelectedText();
            if (!typed.isEmpty() && typed.at(0).isPrint()
                && !TitleField::acceptsChange(titleField_->text(),
                                              selection ? titleField_->selectionStart() : titleField_->cursorPosition(),
                                              titleField_->selectedText().size(), typed))
                return true;
        } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop) {
            event->ignore();
            return true;
        } else if (event->type() == QEvent::Paint && !titleField_->hasFocus()) {
            // True suppresses the field's own painting altogether; false lets it draw as usual.
            return paintNarrowTitle();
        }
    }
    return false;
}

bool TitleNavigationBar::paintNarrowTitle()
{
    // A name wider than the field, while it is not being edited, is set
    // smaller down to the least size, then ends in an ellipsis, rather than
    // showing its end cut off at the field's edge.
    constexpr qreal leastPointSize = 12;
    // Both sides together make the 4 pixels that the constructor adds to the ellipsis width for
    // the minimum. Change them together, or the ellipsis may no longer fit.
    constexpr int margin = 2;
    const QRect area = titleField_->rect().adjusted(margin, 0, -margin, 0);
    const QString name = titleField_->text();
    QFont font = titleField_->font();
    if (QFontMetricsF(font).horizontalAdvance(name) <= area.width())
        return false; // the field draws it whole
    // Shrinks a point at a time and stops at the first size that fits: 14.5 goes to 13.5, 12.5,
    // then 12. A font set in pixels reports a point size of -1, so it skips the loop and is only
    // elided.
    while (font.pointSizeF() > leastPointSize && QFontMetricsF(font).horizontalAdvance(name) > area.width())
        font.setPointSizeF(std::max(font.pointSizeF() - 1, leastPointSize));
    QPainter painter(titleField_);
    painter.setFont(font);
    painter.setPen(titleField_->palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignCenter, QFontMetrics(font).elidedText(name, Qt::ElideRight, area.width()));
    return true;
}

void TitleNavigationBar::paintEvent(QPaintEvent *)
{
    // A child widget does not fill its background from the palette by default, so the toolbar
    // colour is painted here.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}
