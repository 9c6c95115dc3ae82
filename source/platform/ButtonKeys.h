#pragma once

// The keys of a Linux desktop for buttons and menus: Return and Enter press
// the push or tool button that has the keyboard, as Space does (a window's
// default button answers Return only while no other button has the
// keyboard), Shift+F10 opens the context menu of the widget with the
// keyboard, as the Menu key does, and Home and End in an open menu go to its
// first and last item.
namespace ButtonKeys {

// Once for the app, before its first window; again does nothing.
void install();

} // namespace ButtonKeys
