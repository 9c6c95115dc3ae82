#include "platform/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr char filterName[] = "buttonKeys";

class ReturnPressesButtons : public QObject {
public:
    explicit ReturnPressesButtons(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(filterName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The key as it reaches the widget with the keyboard. The filter
        // sees every object of the app, some of whose classes carry no type
        // information (the web view's items): `watched` is only compared.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus || !focus->isEnabled()
            || !(qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)))
            return false;
        // Space's press and release, with all they do for the button (a
        // menu of its own, a checked state, the click).
        QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
        QCoreApplication::sendEvent(focus, &space);
        return true;
    }
};

} // namespace

namespace ButtonKeys {

void install()
{
    // An app without widgets has no buttons.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<ReturnPressesButtons *>(QLatin1String(filterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ReturnPressesButtons(app));
}

} // namespace ButtonKeys
