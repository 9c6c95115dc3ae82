#pragma once

#include <QString>
#include <QtGlobal>

// Facts about the machine the app runs on.
namespace Device {

// The hardware identifier the kernel reports (the machine field of uname).
QString platform();
// Desktops are neither tablets nor phones; the layout choices that depend on
// these keep their phone-or-tablet logic for other form factors.
bool isPad();
bool isPhone();

// Device pixels per point of the primary screen; 1 without a screen.
qreal mainScreenScale();

} // namespace Device
