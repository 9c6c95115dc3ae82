#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

QSize ScreenFit::roomOn(const QScreen *screen, const QMargins &frame)
{
    if (!screen)
        return QSize();
    return screen->availableGeometry().marginsRemoved(frame).size().expandedTo(QSize(0, 0));
}

QSize ScreenFit::fitted(const QSize &wanted, const QSize &room)
{
    if (room.isEmpty())
        return wanted;
    return wanted.boundedTo(room);
}

void ScreenFit::resize(QWidget *window, const QSize &wanted)
{
    const QWidget *over = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen *screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    // A window already framed by the window system knows its frame.
    const QRect frame = over->frameGeometry(), inside = over->geometry();
    const QMargins margins = over->isVisible() && frame != inside
        ? QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                   frame.bottom() - inside.bottom())
        : assumedFrame;
    window->resize(fitted(wanted, roomOn(screen, margins)));
}
