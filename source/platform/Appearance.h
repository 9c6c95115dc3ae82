#pragma once

#include <QtGlobal>

class QWidget;

// The light or dark look of the interface, with the platform's numbers.
enum class InterfaceStyle : int {
    unspecified = 0,
    light = 1,
    dark = 2,
};

// The desktop's current appearance. Qt has no colour-scheme query, so it is
// read from the lightness of the palette's window colour; unspecified when
// there is no GUI application.
InterfaceStyle systemInterfaceStyle();

// Device pixels per point of the primary screen; 1 without a screen.
qreal mainScreenScale();

// Gives the widget the light or dark palette of the style; unspecified
// restores the application's palette.
void applyInterfaceStyle(QWidget *widget, InterfaceStyle style);
