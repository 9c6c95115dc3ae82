#include "editor/TextViewDelegate.h"

#include "textview/TextView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>

TextViewEvents::TextViewEvents(TextView *textView, QWidget *screen)
    : QObject(screen),
      textView_(textView),
      seenTextChanges_(textView->textChanges())
{
    textView->installEventFilter(this);
    textView->viewport()->installEventFilter(this);
    // Only a change of characters is an edit: a modifier key pressed alone
    // (the Ctrl of Ctrl+Q) leaves the document unchanged.
    connect(textView, &TextView::textChanged, this, [this] {
        if (!textView_ || textView_->textChanges() == seenTextChanges_)
            return;
        seenTextChanges_ = textView_->textChanges();
        if (programmatic_ == 0 && delegate_)
            delegate_->textViewDidChange();
    });
    connect(textView, &TextView::cursorPositionChanged, this, [this] {
        if (programmatic_ == 0 && delegate_)
            delegate_->textViewDidChangeSelection();
    });
}

bool TextViewEvents::eventFilter(QObject *watched, QEvent *event)
{
    // The delegate first: none while the screen and its text view go.
    if (!delegate_ || !textView_)
        return false;
    if (watched == textView_) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return handleKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            beginEditing();
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                endEditing();
            break;
        }
        case QEvent::Hide:
            endEditing();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == textView_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            pressed_ = mouse->button() == Qt::LeftButton;
            pressPoint_ = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
            pressed_ = false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint point = mouse->position().toPoint();
            // A click, not the end of a drag that selects.
            if ((point - pressPoint_).manhattanLength() < QApplication::startDragDistance())
                return handleClick(point, mouse->modifiers());
        }
    }
    return false;
}

bool TextViewEvents::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Alt with a letter is a command (a bar's key, a menu's): one that no
    // command takes (its bar has gone meanwhile) does nothing, where the
    // text view would type the letter. AltGr, which types characters, is
    // not Alt here; Ctrl+Alt is left to the text view, as AltGr elsewhere.
    const QString typed = event->text();
    if ((modifiers & (Qt::AltModifier | Qt::MetaModifier)) && !(modifiers & Qt::ControlModifier) && !typed.isEmpty()
        && typed.at(0).isPrint())
        return true;
    if (textView_->isReadOnly())
        return false;
    const bool lineBreak =
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
    // One typed character (smart punctuation may replace it); keys with
    // Ctrl, Alt or Meta are commands.
    const bool character = !lineBreak && typed.size() == 1 && typed.at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!lineBreak && !character)
        return false;
    const QTextCursor cursor = textView_->textCursor();
    const TextRange selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    // Refused: the delegate made the change itself (or none is wanted).
    return !delegate_->shouldChangeText(selection, lineBreak ? QStringLiteral("\n") : typed);
}

bool TextViewEvents::handleClick(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    // The character under the pointer: the caret position nearest the point
    // lies after it when the point is on its right half.
    qsizetype position = textView_->cursorForPosition(point).position();
    QTextCursor at(textView_->document());
    at.setPosition(int(position));
    if (position > 0 && point.x() < textView_->cursorRect(at).left())
        --position;
    const std::optional<TextView::Link> link = textView_->linkAt(position);
    if (!link)
        return false;
    const bool taskBox = link->url.scheme() == QLatin1String("taskmark");
    if (!taskBox && !(modifiers & Qt::ControlModifier))
        return false;
    return delegate_->shouldInteractWithURL(link->url, link->range);
}

void TextViewEvents::beginEditing()
{
    if (editing_)
        return;
    if (!delegate_->textViewShouldBeginEditing()) {
        // The keyboard goes back to the screen, which answers the keys.
        QPointer<QWidget> screen = qobject_cast<QWidget *>(parent());
        QTimer::singleShot(0, this, [this, screen] {
            if (screen && textView_ && textView_->hasFocus() && !editing_)
                screen->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    editing_ = true;
    delegate_->textViewDidBeginEditing();
}

void TextViewEvents::endEditing()
{
    if (!editing_)
        return;
    delegate_->textViewShouldEndEditing();
    editing_ = false;
    delegate_->textViewDidEndEditing();
}
