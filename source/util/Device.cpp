#include "util/Device.h"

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

} // namespace Device
