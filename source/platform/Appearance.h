#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;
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

// Gives the widget the light or dark palette of the style; unspecified
// restores the application's palette.
void applyInterfaceStyle(QWidget *widget, InterfaceStyle style);

// The colours a palette is made of. Window text, button text and tips take
// the text colour, tips the base; disabled text takes the disabled colour.
struct PaletteColors {
    QColor window;
    QColor base;
    QColor alternateBase;
    QColor button;
    QColor text;
    QColor placeholderText;
    QColor highlight;
    QColor highlightedText;
    QColor link;
    QColor disabledText;
};
// A palette of the application's with these colours in every group.
QPalette paletteFrom(const PaletteColors &colors);
