#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Helpers over colours: hexadecimal values, adjustments in the
// hue-saturation-brightness model, shades, components and a hexadecimal text.
//
// The adjustments do their maths in double precision on the colour's 16-bit
// channels (QColor's own HSV form keeps hue in hundredths of a degree and
// would shift derived palette colours by one 8-bit step).
namespace Colors {

// Red from bits 16..23, green from 8..15, blue from 0..7; higher bits ignored.
QColor colorWithHexValue(quint64 value, qreal alpha = 1.0);

// A grey of the white level, with the alpha.
QColor white(qreal level, qreal alpha = 1.0);
// A colour from red, green, blue and alpha fractions (0..1).
QColor rgb(qreal red, qreal green, qreal blue, qreal alpha = 1.0);
// The colour with its alpha replaced.
QColor withAlpha(const QColor &color, qreal alpha);

// Each returns a new colour with one component moved by the amount and kept
// within 0..1; a zero or negative amount changes nothing. A colour without a
// hue-saturation-brightness form gives black (darken) or white (the others).
QColor darkenBy(const QColor &color, qreal amount);
QColor lightenBy(const QColor &color, qreal amount);
QColor saturateBy(const QColor &color, qreal amount);
QColor desaturateBy(const QColor &color, qreal amount);
// The hue is capped at 1, not wrapped round.
QColor addHueBy(const QColor &color, qreal amount);

// count colours: element i is the colour adjusted by min(maxShadeDiff,
// i * shadeStep) with style 0 lighten, 1 darken, 2 saturate, 3 add hue; any
// other style gives an empty list.
QList<QColor> shadesForStyle(const QColor &color, int style, int count, qreal maxShadeDiff, qreal shadeStep);

// How far two colours stand apart for the eye, as readability measures it:
// from 1 (alike in lightness) to 21 (black on white). Alpha is ignored.
double contrastRatio(const QColor &one, const QColor &other);
// The colour, mixed with black or white (whichever stands further from the
// background) just enough to stand apart from the background at the ratio;
// the colour itself where it does already.
QColor standingOutFrom(const QColor &color, const QColor &background, double ratio);

// Components in the red-green-blue model; 0 for an invalid colour.
qreal redComponent(const QColor &color);
qreal greenComponent(const QColor &color);
qreal blueComponent(const QColor &color);

// "RRGGBB" in upper case, each channel times 255 truncated (not rounded);
// "FFFFFF" for an invalid colour.
QString hexString(const QColor &color);

} // namespace Colors
