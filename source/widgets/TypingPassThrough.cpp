/*
 * Filters the whole application's events so that keys typed as a window appears over the text
 * still reach the text. When the window shows, the filter remembers the widget that had the
 * keyboard outside it. While passing is on, it resends writing keys to that widget and keeps them
 * from the window. A click, a navigation key or Escape ends passing for good, since nothing turns
 * it on again.
 */
#include "widgets/TypingPassThrough.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TypingPassThrough::TypingPassThrough(QWidget *window) : QObject(window), window_(window)
{
    // The keys go to the widget with the keyboard, wherever it is in either
    // window: the app's filter sees them first.
    qApp->installEventFilter(this);
}

TypingPassThrough::~TypingPassThrough() { qApp->removeEventFilter(this); }

void TypingPassThrough::stopPassing()
{
    // The flag is cleared before the signal goes out, so turnedTo() is emitted at most once, even
    // if a slot leads back here.
    if (std::exchange(passing_, false))
        emit turnedTo();
}

void TypingPassThrough::turnTo()
{
    stopPassing();
    if (!window_ || !window_->isVisible())
        return;
    window_->raise();
    window_->activateWindow();
}

bool TypingPassThrough::writes(const QKeyEvent &key)
{
    // Shift is not in the mask: Shift+A still writes, while Ctrl+A stays with the window.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        // Space counts, as its text " " is printable; Shift pressed alone has no text and does
        // not.
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

bool TypingPassThrough::movesThroughWindow(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool TypingPassThrough::isPlainEscape(const QEvent *event)
{
    // The cast holds only for key events, ShortcutOverride included, so callers check the type
    // first.
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

bool TypingPassThrough::eventFilter(QObject *watched, QEvent *event)
{
    if (!window_ || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A spontaneous Show comes from the window system, as on restoring a minimized window, and
    // must not replace the remembered widget.
    if (event->type() == QEvent::Show && widget == window_ && !event->spontaneous()) {
        // The keyboard's place below, as the window comes over it.
        QWidget *focus = QApplication::focusWidget();
        QWidget *below = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
        text_ = focus && focus->window() != window_ ? focus : below ? below->focusWidget() : nullptr;
        return false;
    }
    if (!window_->isVisible())
        return false;
    const QWidget *below = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Escape below is the way over, before any command of that window
        // takes it.
        if (below && widget->window() == below && isPlainEscape(event)) {
            // Accepting the override makes Qt deliver Escape as an ordinary KeyPress, which the
            // case below turns into turnTo().
            event->accept();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
        if (widget->window() == window_)
            stopPassing();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (below && widget == (below->focusWidget() ? below->focusWidget() : below) && isPlainEscape(event)) {
            if (event->type() == QEvent::KeyPress)
                turnTo();
            return true;
        }
        // Once, as the key reaches the widget with the keyboard.
        QWidget *receiver = window_->focusWidget() ? window_->focusWidget() : window_.data();
        if (!passing_ || widget != receiver)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress && movesThroughWindow(*key)) {
            stopPassing();
            return false;
        }
        // Escape there too: the window system gave it the keyboard, and the
        // writer turns to it where it is.
        if (isPlainEscape(event)) {
            if (event->type() == QEvent::KeyPress)
                turnTo();
            return true;
        }
        if (!writes(*key) || !text_ || !text_->isVisible())
            return false;
        // Sending re-enters this filter, but text_ lies outside the window and so is never the
        // receiver: the copy goes through.
        QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                         ushort(key->count()));
        QCoreApplication::sendEvent(text_, &passed);
        return true;
    }
    default:
        return false;
    }
}
