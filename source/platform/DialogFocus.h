#pragma once

// Where a desktop's window manager gives the keyboard back when a dialog
// closes, and where none does it: a dialog closed in any way (accepted,
// cancelled, Escape, its window's own button) makes the window it was opened
// over active again, with the keyboard in the widget that had it before (the
// text with its caret drawn, the grid of documents). Without a window
// manager (or offscreen) no window would be active, and no key would reach
// anything. A dialog that opens as another closes (an alert about what the
// first one asked) passes the keyboard back to where the first one would
// have. A window the window system makes active after it closed (a menu shut
// before its activation arrived) gives the activation back the same way.
namespace DialogFocus {

// Once for the app, before its first window; again does nothing.
void install();

} // namespace DialogFocus
