/*
 * Keeps windows inside a screen's available area. Resizing and placing both take the screen and
 * frame margins from the window's parent window, or from the window itself when it has no parent.
 * Placing uses the window's current size, so resize comes first.
 */
#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QSize ScreenFit::roomOn(const QScreen *screen, const QMargins &frame)
{
    if (!screen)
        return QSize();
    // A negative remainder becomes zero, which fitted treats as no bound.
    return screen->availableGeometry().marginsRemoved(frame).size().expandedTo(QSize(0, 0));
}

QSize ScreenFit::fitted(const QSize &wanted, const QSize &room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room);
}

namespace {

// The window a new one opens over, which gives it its screen and frame.
const QWidget *windowOpenedOver(const QWidget *window)
{
    return window->parentWidget() ? window->parentWidget()->window() : window;
}

const QScreen *screenOf(const QWidget *over)
{
    return over->screen() ? over->screen() : QGuiApplication::primaryScreen();
}

// A window already framed by the window system knows its frame; a new one
// will be framed as the window it opens over is.
QMargins frameOf(const QWidget *over)
{
    const QRect frame = over->frameGeometry(), inside = over->geometry();
    return over->isVisible() && frame != inside
        ? QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                   frame.bottom() - inside.bottom())
        : ScreenFit::assumedFrame;
}

} // namespace

void ScreenFit::resize(QWidget *window, const QSize &wanted)
{
    const QWidget *over = windowOpenedOver(window);
    window->resize(fitted(wanted, roomOn(screenOf(over), frameOf(over))));
}

void ScreenFit::place(QWidget *window, const QPoint &wanted)
{
    const QWidget *over = windowOpenedOver(window);
    const QScreen *screen = screenOf(over);
    if (!screen) {
        window->move(wanted);
        return;
    }
    const QRect available = screen->availableGeometry();
    // move positions the frame but size covers only the contents, so the margins are added.
    const QSize framed = window->size().grownBy(frameOf(over));
    const auto within = [](int wanted, int first, int length, int room) {
        // From 0 with room 1366 and length 808, a wanted 900 becomes 558. When length exceeds
        // room, max returns first, as std::clamp needs a lower bound no greater than the upper.
        return std::clamp(wanted, first, std::max(first, first + room - length));
    };
    window->move(within(wanted.x(), available.left(), framed.width(), available.width()),
                 within(wanted.y(), available.top(), framed.height(), available.height()));
}
