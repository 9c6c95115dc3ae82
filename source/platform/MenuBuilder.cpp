#include "platform/MenuBuilder.h"

#include "platform/Responder.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

constexpr char routerName[] = "keyCommandRouter";
constexpr char commandProperty[] = "command";
constexpr char titleProperty[] = "commandTitle";

QString tr(const char *text) { return QCoreApplication::translate("MenuBuilder", text); }

Command commandOf(const QAction *action);

// Keeps a window's commands enabled exactly while a responder answers them
// and lets an enabled command's key win over the focused widget's own
// binding of the key (text fields claim keys such as Ctrl+K for themselves).
class KeyCommandRouter : public QObject {
public:
    explicit KeyCommandRouter(QMainWindow *window) : QObject(window), window_(window)
    {
        setObjectName(QLatin1String(routerName));
        // A menu opened from another, or after Escape left the menu bar with
        // the keyboard, shows the commands of the widget that had it.
        ResponderChain::followFocus(window);
        // Later, not while a widget that loses the focus is being destroyed.
        connect(
            qApp, &QApplication::focusChanged, this, [this] { validate(); }, Qt::QueuedConnection);
        qApp->installEventFilter(this);
    }

    QList<QAction *> actions;
    QList<QPointer<QMenu>> submenus;

    void validate()
    {
        for (QAction *action : std::as_const(actions)) {
            const Command command = commandOf(action);
            QWidget *target = ResponderChain::targetForCommand(command, window_);
            CommandValidation validation{true, action->property(titleProperty).toString()};
            ResponderChain::validate(command, target, validation);
            action->setEnabled(validation.enabled);
            action->setText(validation.title);
        }
        // A menu of commands of which none is available is itself not.
        for (QMenu *submenu : std::as_const(submenus)) {
            if (!submenu)
                continue;
            bool any = false;
            for (const QAction *action : submenu->actions())
                any = any || action->isEnabled();
            submenu->menuAction()->setEnabled(any);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !isFocusChainOfWindow(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        const auto isPressed = [&pressed](const QAction *action) { return action->shortcuts().contains(pressed); };
        // A key of no command (every typed letter) costs nothing more: the
        // commands are checked only for a key that may fire one.
        if (std::none_of(actions.cbegin(), actions.cend(), isPressed))
            return false;
        // Checked at the key, so a focus change just before it counts.
        validate();
        for (QAction *action : std::as_const(actions))
            if (action->isEnabled() && isPressed(action))
                return true; // left unaccepted: the command's shortcut fires
        return false;
    }

private:
    // Whether `watched` is the window's focus widget (the window itself
    // when none has the focus) or one of the widgets the key passes on to.
    // The filter sees every object of the app, some of whose classes carry
    // no type information (the web view's items), so `watched` is only
    // compared here, never called.
    bool isFocusChainOfWindow(const QObject *watched) const
    {
        QWidget *focus = window_->focusWidget();
        for (QWidget *widget = focus ? focus : window_; widget; widget = widget->parentWidget()) {
            if (widget == watched)
                return true;
            if (widget->isWindow())
                break;
        }
        return false;
    }

    QMainWindow *window_;
};

Command commandOf(const QAction *action) { return Command(action->property(commandProperty).toInt()); }

KeyCommandRouter *routerOf(QMainWindow *window)
{
    return window ? window->findChild<KeyCommandRouter *>(QLatin1String(routerName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

Qt::Key keyFor(const QString &input)
{
    if (input == QLatin1String(KeyInput::escape))
        return Qt::Key_Escape;
    if (input == QLatin1String(KeyInput::upArrow))
        return Qt::Key_Up;
    if (input == QLatin1String(KeyInput::downArrow))
        return Qt::Key_Down;
    if (input == QLatin1String(KeyInput::f2))
        return Qt::Key_F2;
    if (input == QLatin1String("\r"))
        return Qt::Key_Return;
    if (input == QLatin1String("\t"))
        return Qt::Key_Tab;
    // Qt's code of a printable key is its upper-case character.
    return input.size() == 1 ? Qt::Key(input.at(0).toUpper().unicode()) : Qt::Key_unknown;
}

Qt::KeyboardModifiers qtModifiers(KeyModifiers flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & KeyModifier::command)
        modifiers |= Qt::ControlModifier;
    if (flags & KeyModifier::shift)
        modifiers |= Qt::ShiftModifier;
    if (flags & KeyModifier::control)
        modifiers |= Qt::MetaModifier;
    if (flags & KeyModifier::alternate)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// An action that sends the command along the window's responder chain.
QAction *routedAction(QMainWindow *window, const QString &title, Command command, const QList<QKeySequence> &shortcuts)
{
    auto *action = new QAction(title, window);
    action->setProperty(commandProperty, int(command));
    action->setProperty(titleProperty, title);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window,
                     [window, action, command] { ResponderChain::send(command, window, action); });
    // Commands without a title are not listed but their keys work.
    window->addAction(action);
    routerOf(window)->actions << action;
    return action;
}

} // namespace

QList<QKeySequence> KeyCommand::shortcuts() const
{
    if (input.isEmpty())
        return {};
    const Qt::Key key = keyFor(input);
    const Qt::KeyboardModifiers modifiers = qtModifiers(modifierFlags);
    QList<QKeySequence> sequences{QKeySequence(QKeyCombination(modifiers, key))};
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        sequences << QKeySequence(QKeyCombination(modifiers, Qt::Key_Backtab));
    if (key == Qt::Key_Return)
        sequences << QKeySequence(QKeyCombination(modifiers | Qt::KeypadModifier, Qt::Key_Enter));
    return sequences;
}

MenuBuilder::MenuBuilder(QMainWindow *window, SystemHandlers handlers, System system) : window_(window), system_(system)
{
    if (!routerOf(window))
        new KeyCommandRouter(window);
    if (system_ != System::main)
        return;

    QMenuBar *bar = window->menuBar();
    menus_[int(Menu::file)] = bar->addMenu(tr("&File"));
    menus_[int(Menu::edit)] = bar->addMenu(tr("&Edit"));
    menus_[int(Menu::format)] = bar->addMenu(tr("F&ormat"));
    for (QMenu *menu : menus_) {
        QObject::connect(menu, &QMenu::aboutToShow, window, [window] { validateCommands(window); });
        // Once the menu is gone: Escape in it hands the keys to the bar
        // after the menu hides. Sliding to the next menu keeps the bar.
        QObject::connect(menu, &QMenu::aboutToHide, window,
                         [window] { ResponderChain::leaveMenuBar(window); }, Qt::QueuedConnection);
    }

    // The platform's own commands.
    QMenu *file = menus_[int(Menu::file)];
    if (handlers.closeWindow) {
        QAction *close = file->addAction(tr("Close Window"), window, handlers.closeWindow);
        close->setShortcut(QKeySequence::Close);
    }
    if (handlers.quit) {
        QAction *quit = file->addAction(tr("Quit"), window, handlers.quit);
        quit->setShortcut(QKeySequence::Quit);
        quit->setMenuRole(QAction::QuitRole);
    }
    const struct {
        const char *title;
        Command command;
        QKeySequence::StandardKey key;
        bool separatorBefore;
    } editCommands[] = {
        {"Undo", Command::undo, QKeySequence::Undo, false},
        {"Redo", Command::redo, QKeySequence::Redo, false},
        {"Cut", Command::cut, QKeySequence::Cut, true},
        {"Copy", Command::copy, QKeySequence::Copy, false},
        {"Paste", Command::paste, QKeySequence::Paste, false},
        {"Select All", Command::selectAll, QKeySequence::SelectAll, false},
    };
    QMenu *edit = menus_[int(Menu::edit)];
    for (const auto &command : editCommands) {
        if (command.separatorBefore)
            edit->addSeparator();
        edit->addAction(
            routedAction(window, tr(command.title), command.command, QKeySequence::keyBindings(command.key)));
    }
}

QMenu *MenuBuilder::menu(Menu menu) const { return menus_[int(menu)]; }

void MenuBuilder::insertChildMenuAtStartOfMenu(const KeyCommandMenu &child, Menu menu)
{
    insertChildMenu(child, menu, true);
}

void MenuBuilder::insertChildMenuAtEndOfMenu(const KeyCommandMenu &child, Menu menu)
{
    insertChildMenu(child, menu, false);
}

void MenuBuilder::insertChildMenu(const KeyCommandMenu &child, Menu menu, bool atStart)
{
    QMenu *target = this->menu(menu);
    if (!target)
        return;
    QList<QAction *> listed;
    for (const KeyCommand &command : child.children) {
        QAction *action = routedAction(window_, command.title, command.action, command.shortcuts());
        action->setProperty("menuIdentifier", child.identifier);
        if (!command.title.isEmpty())
            listed << action;
    }
    if (listed.isEmpty())
        return;
    if (!child.title.isEmpty()) {
        auto *submenu = new QMenu(child.title, target);
        submenu->setObjectName(child.identifier);
        submenu->addActions(listed);
        QObject::connect(submenu, &QMenu::aboutToShow, window_, [window = window_] { validateCommands(window); });
        routerOf(window_)->submenus << submenu;
        listed = {submenu->menuAction()};
    }
    // A child menu without a title shows inline, set apart by separators.
    if (atStart) {
        QAction *before = target->actions().value(0);
        if (before)
            target->insertSeparator(before);
        target->insertActions(target->actions().value(0), listed);
    } else {
        if (!target->actions().isEmpty())
            target->addSeparator();
        target->addActions(listed);
    }
    validateCommands(window_);
}

QList<QAction *> MenuBuilder::actionsOf(QMainWindow *window)
{
    KeyCommandRouter *router = routerOf(window);
    return router ? router->actions : QList<QAction *>();
}

QAction *MenuBuilder::actionFor(QMainWindow *window, Command command)
{
    for (QAction *action : actionsOf(window))
        if (commandOf(action) == command)
            return action;
    return nullptr;
}

void MenuBuilder::validateCommands(QMainWindow *window)
{
    if (KeyCommandRouter *router = routerOf(window))
        router->validate();
}
