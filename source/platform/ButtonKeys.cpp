#include "platform/ButtonKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr char filterName[] = "buttonKeys";

class ButtonKeysFilter : public QObject {
public:
    explicit ButtonKeysFilter(QObject *parent) : QObject(parent) { setObjectName(QLatin1String(filterName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        // A menu has the keys while it is open (the keyboard stays where it
        // was).
        if (QWidget *popup = QApplication::activePopupWidget(); popup && watched == popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            return menu && event->type() == QEvent::KeyPress && selectEndItem(menu, *static_cast<QKeyEvent *>(event));
        }
        // The key as it reaches the widget with the keyboard. The filter
        // sees every object of the app, some of whose classes carry no type
        // information (the web view's items): `watched` is only compared.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus || !focus->isEnabled())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)
            return openContextMenu(focus, *key);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            return pressButton(focus, *key);
        return false;
    }

private:
    static bool pressButton(QWidget *focus, const QKeyEvent &key)
    {
        if (!qobject_cast<QPushButton *>(focus) && !qobject_cast<QToolButton *>(focus))
            return false;
        // Space's press and release, with all they do for the button (a
        // menu of its own, a checked state, the click).
        QKeyEvent space(key.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key.isAutoRepeat());
        QCoreApplication::sendEvent(focus, &space);
        return true;
    }

    // Home and End go to the menu's first and last item, which a menu that
    // fits on the screen left where it was.
    static bool selectEndItem(QMenu *menu, const QKeyEvent &key)
    {
        if ((key.key() != Qt::Key_Home && key.key() != Qt::Key_End) || (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        QList<QAction *> items;
        for (QAction *action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator())
                items << action;
        if (!items.isEmpty())
            menu->setActiveAction(key.key() == Qt::Key_Home ? items.first() : items.last());
        return true;
    }

    // The context menu the Menu key opens: at the caret of the widget with
    // the keyboard (its middle for one without a caret).
    static bool openContextMenu(QWidget *focus, const QKeyEvent &key)
    {
        if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) {
            const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPoint at = caret.isValid() ? caret.center() : focus->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key.modifiers());
            QCoreApplication::sendEvent(focus, &menu);
        }
        return true;
    }
};

} // namespace

namespace ButtonKeys {

void install()
{
    // An app without widgets has no buttons.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<ButtonKeysFilter *>(QLatin1String(filterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ButtonKeysFilter(app));
}

} // namespace ButtonKeys
