#pragma once

#include <QByteArray>

class QObject;
class QWidget;

// Actions that travel along a window's responder chain.
//
// An action is named by its selector: "insertHeading" for an action without
// argument, "toggleEditing:" for one that takes its sender. An object answers
// the action when it has an invokable method of that name, without argument
// or with one QObject * (the sender) respectively. The chain starts at the
// window's focus widget (the window itself when nothing in it has focus) and
// climbs through the parent widgets to the window.
namespace ResponderChain {

// The method signature an object needs to answer the selector.
QByteArray methodSignature(const char *selector);

// The widget the chain of the window starts at.
QWidget *firstResponder(QWidget *window);
// The first object of the chain that answers the action; none when no one
// does.
QObject *targetForAction(const char *selector, QWidget *window);
// Calls the action on the first object that answers it; false when none does.
bool sendAction(const char *selector, QWidget *window, QObject *sender);

} // namespace ResponderChain
