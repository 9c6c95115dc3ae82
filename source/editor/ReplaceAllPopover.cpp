/*
 * Asks for confirmation before a replacement and reports only a yes. The constructor builds the
 * question and one button, then applies the theme. Showing the popover focuses that button, and a
 * click or a plain Return closes the popover and emits confirmed(). Nothing is replaced here: that
 * is left to whoever receives the signal.
 */
#include "editor/ReplaceAllPopover.h"

#include "settings/ThemeManager.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A search string or replacement as the question quotes it: one line, not
// wider than the popover.
QString quoted(const QFontMetrics &metrics, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The 220 pixels bound the text alone; the quotation marks come on top. Eliding in the middle
    // keeps both ends readable.
    return QStringLiteral("“%1”").arg(metrics.elidedText(line, Qt::ElideMiddle, 220));
}

} // namespace

ReplaceAllPopover::ReplaceAllPopover(const QString &searchString, const QString &replacement, QWidget *parent)
    : EditorPopup(parent)
{
    setObjectName(QStringLiteral("ReplaceAllPopover"));
    question_ = new QLabel(this);
    question_->setObjectName(QStringLiteral("replaceAllQuestion"));
    question_->setWordWrap(true);
    // Both quotes go in through one arg() call, so a "%2" typed in the search string stays text
    // and is not filled with the replacement.
    const QFontMetrics metrics(question_->font());
    // An empty replacement deletes: the question says so.
    question_->setText(replacement.isEmpty()
                           ? tr("Delete every match of %1?").arg(quoted(metrics, searchString))
                           : tr("Replace every match of %1 with %2?")
                                 .arg(quoted(metrics, searchString), quoted(metrics, replacement)));
    confirm_ = new QPushButton(tr("Replace All"), this);
    confirm_->setObjectName(QStringLiteral("confirmReplaceAllButton"));
    confirm_->setAutoDefault(false);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // Closed before the signal, so its receivers run with the question already dismissed.
        close();
        emit confirmed();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(question_);
    layout->addWidget(confirm_, 0, Qt::AlignRight);
    setMaximumWidth(320);
    themeDidChange();
}

void ReplaceAllPopover::themeDidChange()
{
    EditorPopup::themeDidChange();
    // Guards a theme change that comes before the constructor has made the button.
    if (!confirm_)
        return;
    // A flat button in the caret's colour, ringed in it while it has the
    // keyboard, as the bar's own buttons are.
    const QString accent = ThemeManager::currentStyle()->cursor_color.name(QColor::HexRgb);
    // The transparent border keeps the ring's 2 pixels reserved, so gaining focus does not shift
    // the label.
    confirm_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; "
                                           "border-radius: 6px; padding: 3px 10px; background: transparent; "
                                           "outline: none; }"
                                           "QPushButton:focus { border-color: %1; }")
                                .arg(accent));
}

void ReplaceAllPopover::showEvent(QShowEvent *event)
{
    EditorPopup::showEvent(event);
    confirm_->setFocus(Qt::PopupFocusReason);
}

void ReplaceAllPopover::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, so that one is let through; Shift+Return,
    // for one, goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        confirm_->click();
        return;
    }
    EditorPopup::keyPressEvent(event);
}
