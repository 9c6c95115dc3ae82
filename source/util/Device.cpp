/*
 * Asks the kernel and Qt about the machine, with an empty string or a scale of 1 when they cannot
 * answer.
 */
#include "util/Device.h"

#include <QGuiApplication>
#include <QScreen>

#include <sys/utsname.h>

namespace Device {

QString platform()
{
    struct utsname name {};
    if (uname(&name) != 0)
        return QString();
    return QString::fromUtf8(name.machine);
}

bool isPad() { return false; }
bool isPhone() { return false; }

qreal mainScreenScale()
{
    // Screens need a QGuiApplication, not merely a QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

} // namespace Device
