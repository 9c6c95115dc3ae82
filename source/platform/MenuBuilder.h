#pragma once

#include "platform/Command.h"

#include <QFlags>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

// Modifier keys of a key command, with the platform's numbers. The Command
// key is Ctrl here, Alternate (Option) is Alt and Control is Meta.
enum class KeyModifier : int {
    shift = 1 << 17,
    control = 1 << 18,
    alternate = 1 << 19,
    command = 1 << 20,
};
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// Inputs of key commands that are not characters.
namespace KeyInput {
inline constexpr char escape[] = "UIKeyInputEscape";
inline constexpr char upArrow[] = "UIKeyInputUpArrow";
inline constexpr char downArrow[] = "UIKeyInputDownArrow";
inline constexpr char f2[] = "UIKeyInputF2";
} // namespace KeyInput

// A command of the main menu: a title (a command with an empty title works
// from the keyboard but is not listed), the key that triggers it (none for
// an empty input) and the command it sends along the responder chain of the
// window in front.
struct KeyCommand {
    QString title;
    QString input;
    KeyModifiers modifierFlags;
    Command action;

    // The keys as Qt names them; Shift-Tab also as Qt's back-tab.
    QList<QKeySequence> shortcuts() const;
};

// A group of key commands that goes into one of the system menus: inline,
// set apart by separators, or as a menu of its own when it has a title.
struct KeyCommandMenu {
    QString identifier;
    QList<KeyCommand> children;
    QString title = {};
};

// The main menu of one window. The system menus (File, Edit, Format) are
// built with the platform's own commands first; the app then inserts its
// child menus. Every command is sent along the window's responder chain and
// is enabled only while some responder answers it, which is checked again
// whenever the focus moves or a menu opens (the chain starts where the
// keyboard is, or was before the menu bar took it). While a command is
// enabled its key wins over the focused widget's own binding of the same
// key.
class MenuBuilder {
public:
    enum class System { main, context };
    enum class Menu { file, edit, format };

    // What the platform's Quit and Close Window commands do.
    struct SystemHandlers {
        std::function<void()> quit;
        std::function<void()> closeWindow;
    };

    explicit MenuBuilder(QMainWindow *window, SystemHandlers handlers = {}, System system = System::main);

    System system() const { return system_; }
    QMenu *menu(Menu menu) const;

    void insertChildMenuAtStartOfMenu(const KeyCommandMenu &child, Menu menu);
    void insertChildMenuAtEndOfMenu(const KeyCommandMenu &child, Menu menu);

    // The actions of the window's key commands; for the tests and for
    // screens that change which responders answer.
    static QList<QAction *> actionsOf(QMainWindow *window);
    // The action of the window that sends the command; none when the window
    // has no key command for it.
    static QAction *actionFor(QMainWindow *window, Command command);
    // Checks again which commands of the window some responder answers.
    static void validateCommands(QMainWindow *window);

private:
    void insertChildMenu(const KeyCommandMenu &child, Menu menu, bool atStart);

    QMainWindow *window_;
    System system_;
    QMenu *menus_[3] = {};
};
