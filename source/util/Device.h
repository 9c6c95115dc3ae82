#pragma once

#include <QString>

// Facts about the machine the app runs on.
namespace Device {

// The hardware identifier the kernel reports (the machine field of uname).
QString platform();
// Desktops are neither tablets nor phones; the layout choices that depend on
// these keep their phone-or-tablet logic for other form factors.
bool isPad();
bool isPhone();

} // namespace Device
