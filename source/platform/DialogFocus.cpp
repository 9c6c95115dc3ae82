#include "platform/DialogFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr char dialogFilterName[] = "dialogFocus";
constexpr char keyboardReturnName[] = "keyboardReturn";

bool isDialog(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Dialog || type == Qt::Sheet);
}

// Where the keyboard goes when the dialog holding it closes: kept as a child
// of the dialog, so that it lives and dies with it.
class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QWidget *dialog) : QObject(dialog) { setObjectName(QLatin1String(keyboardReturnName)); }

    static KeyboardReturn *of(const QWidget *dialog)
    {
        return dialog->findChild<KeyboardReturn *>(QLatin1String(keyboardReturnName), Qt::FindDirectChildrenOnly);
    }

    QPointer<QWidget> widget;
    QPointer<QWidget> window;
};

// The widget with the keyboard as the dialog opens, and its window.
void rememberWhereFrom(QWidget *dialog)
{
    KeyboardReturn *back = KeyboardReturn::of(dialog);
    if (!back)
        back = new KeyboardReturn(dialog);
    back->widget = QApplication::focusWidget();
    back->window = back->widget ? back->widget->window() : nullptr;
    // Opened as another dialog closed: the keyboard was on its way back.
    if (back->window && back->window != dialog && !back->window->isVisible()) {
        const KeyboardReturn *earlier = KeyboardReturn::of(back->window);
        back->widget = earlier ? earlier->widget : nullptr;
        back->window = earlier ? earlier->window : nullptr;
    }
    if (!back->window || back->window == dialog) {
        // Opened while no window had the keyboard: the window it opens over,
        // as it last had the keyboard.
        back->window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        back->widget = back->window ? back->window->focusWidget() : nullptr;
    }
}

void giveKeyboardBack(QWidget *dialog)
{
    const KeyboardReturn *back = KeyboardReturn::of(dialog);
    // A dialog closed while the user was in another window leaves them
    // there. As it hides, the dialog may already have lost the activation
    // with no window taking it yet.
    QWidget *active = QApplication::activeWindow();
    if (!back || (active && active != dialog))
        return;
    // After what closing it does at once (the next dialog it opens).
    QTimer::singleShot(0, qApp, [widget = back->widget, window = back->window, closed = QPointer<QWidget>(dialog)] {
        if (!window || !window->isVisible() || QApplication::activePopupWidget())
            return;
        // Another dialog took the keyboard on: it gives it back in turn.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        QWidget *active = QApplication::activeWindow();
        if (active && active != window && active != closed && active->isVisible() && isDialog(active))
            return;
        // What the dialog's answer gave the keyboard to meanwhile keeps it.
        const QWidget *now = window->focusWidget();
        if (widget && widget->window() == window && widget->isVisible() && widget->isEnabled()
            && (!now || !now->isVisible() || !now->isEnabled()))
            widget->setFocus(Qt::OtherFocusReason);
        if (!window->isActiveWindow())
            window->activateWindow();
    });
}

// The window system told of a window's activation after the window closed
// (a menu shut at once, as it opened): the keyboard goes back to the window
// it was opened over instead of staying with a window no one sees.
void takeBackStaleActivation(QWidget *closed)
{
    const KeyboardReturn *back = KeyboardReturn::of(closed);
    QPointer<QWidget> window =
        back ? back->window.data() : (closed->parentWidget() ? closed->parentWidget()->window() : nullptr);
    QTimer::singleShot(0, qApp, [window, closed = QPointer<QWidget>(closed)] {
        if (window && window->isVisible() && QApplication::activeWindow() == closed
            && !QApplication::activePopupWidget())
            window->activateWindow();
    });
}

class DialogFocusFilter : public QObject {
public:
    explicit DialogFocusFilter(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(dialogFilterName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
                && !static_cast<QWidget *>(watched)->isVisible())
                takeBackStaleActivation(static_cast<QWidget *>(watched));
            return false;
        }
        // Not the window system's own showing and hiding (a window
        // minimised and restored).
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous()
            || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!isDialog(widget))
            return false;
        if (event->type() == QEvent::Show)
            rememberWhereFrom(widget);
        else
            giveKeyboardBack(widget);
        return false;
    }
};

} // namespace

namespace DialogFocus {

void install()
{
    // An app without widgets has no dialogs.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<DialogFocusFilter *>(QLatin1String(dialogFilterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new DialogFocusFilter(app));
}

} // namespace DialogFocus
