#pragma once

#include "platform/Command.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// How a command shows in the menus while a responder answers it.
struct CommandValidation {
    bool enabled = true;
    // The menu item's title; the command's own title unless changed.
    QString title;
};

// What one widget answers of the menu commands: a handler per command, kept
// as a child of the widget so that it lives and dies with it.
//
//     CommandHandlers::of(this)->on(Command::insertHeading, [this] { insertHeading(); });
class CommandHandlers : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QObject *sender)>;

    // The handlers of the widget, made on first use.
    static CommandHandlers *of(QWidget *responder);
    // The handlers of the widget when it has any.
    static CommandHandlers *find(const QWidget *responder);

    void on(Command command, Handler handler);
    void on(Command command, std::function<void()> handler);
    void remove(Command command);
    // Decides, each time the menus are checked, whether the command is
    // enabled and how it is titled while this widget answers it.
    using Validator = std::function<void(CommandValidation &validation)>;
    void validateWith(Command command, Validator validator);
    void validate(Command command, CommandValidation &validation) const;

    bool answers(Command command) const { return handlers_.contains(command); }
    void perform(Command command, QObject *sender) const;

private:
    explicit CommandHandlers(QWidget *responder);

    QHash<Command, Handler> handlers_;
    QHash<Command, Validator> validators_;
};

// The responder chain of a window: it starts at the window's focus widget
// (the window itself when nothing in it has focus) and climbs through the
// parent widgets to the window. A widget answers a command when it has a
// handler for it; text widgets also answer the platform's edit commands
// themselves.
//
// A window's menu bar holds the keyboard only while the user walks its
// menus (by the keys, and for a moment when the pointer slides from one
// open menu to the next): for a window that follows its focus, the chain
// then starts where the keyboard was before, and goes back to.
namespace ResponderChain {

// The window remembers the widget that last had its keyboard, its menu bar
// aside.
void followFocus(QWidget *window);
QWidget *firstResponder(QWidget *window);
// The widget that last had the keyboard has it again when the menu bar
// kept it after its menu closed (Escape leaves the bar holding the keys,
// with no caret anywhere); nothing while a menu is open.
void leaveMenuBar(QWidget *window);
// The first widget of the chain that answers the command; none when no one
// does.
QWidget *targetForCommand(Command command, QWidget *window);
// The first widget that answers the command on the way from the responder
// up through its parents to its window; none when no one does. For a
// control outside the window's focus chain (a popup) that acts for a
// widget of the window.
QWidget *targetFrom(Command command, QWidget *responder);
// How the command shows while the target answers it (none: disabled): as
// its handlers decide, or, for a text widget's edit command, as the text
// stands (Undo with a step to undo, Copy with a selection).
void validate(Command command, const QWidget *target, CommandValidation &validation);
// Performs the command on the first widget that answers it; false when none
// does.
bool send(Command command, QWidget *window, QObject *sender);
// Performs the command on targetFrom(command, responder); false when none
// answers it.
bool sendFrom(Command command, QWidget *responder, QObject *sender);

} // namespace ResponderChain
