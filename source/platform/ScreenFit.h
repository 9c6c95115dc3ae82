#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

// Windows and sheets that fit the screen they open on, whatever size they
// would like: on a laptop's 1366 × 768, less its panel, every button of
// theirs is on the screen.
namespace ScreenFit {

// What a window system's title bar and borders add around a window's
// contents, before the window is shown and the system has said.
inline constexpr QMargins assumedFrame{4, 36, 4, 4};

// The room for a window's contents on the screen: its available area (the
// screen less its panels) less the frame. Empty for no screen.
QSize roomOn(const QScreen *screen, const QMargins &frame = assumedFrame);
// The wanted size, no larger than the room (an empty room bounds nothing).
QSize fitted(const QSize &wanted, const QSize &room);
// Resizes the window to the wanted size, or to what the screen it opens on
// (that of the window it opens over) has room for.
void resize(QWidget *window, const QSize &wanted);
// Moves the window's frame to the wanted top left corner, or as near to it
// as keeps the whole frame on that screen's available area.
void place(QWidget *window, const QPoint &wanted);

} // namespace ScreenFit
