/*
 * Converts, adjusts, compares and prints colours. The adjusters hand a component, a signed amount
 * and a fallback to adjusted, which turns the colour into Hsb doubles, moves one value and turns
 * it back, with toChannel clamping and rounding the result to 16 bits. shadesForStyle calls four
 * of them by number. The contrast functions skip Hsb and work on QColor's own fractions.
 */
#include "util/Colors.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Colors {

namespace {

// The fields run from 0 to 1; hue is a fraction of a full turn, so red is 0, green 1/3 and blue
// 2/3.
struct Hsb {
    double hue, saturation, brightness, alpha;
};

double channel(quint16 value) { return value / 65535.0; }

// Halves round up. Ties are common (65535 is 255 x 257, so a colour halfway
// between two 8-bit steps is halfway between two 16-bit ones too), and the
// nudge keeps floating-point noise from turning one down.
quint16 toChannel(double value)
{
    return static_cast<quint16>(std::floor(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5 + 1e-7));
}

// Leaves hsb untouched and answers false for an invalid colour. A grey gets hue 0 and black gets
// saturation 0, which also avoids dividing by zero.
bool toHsb(const QColor &color, Hsb &hsb)
{
    if (!color.isValid())
        return false;
    const QRgba64 rgba = color.toRgb().rgba64();
    const double r = channel(rgba.red()), g = channel(rgba.green()), b = channel(rgba.blue());
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    double hue = 0;
    if (delta > 0) {
        if (maximum == r)
            hue = (g - b) / delta;
        else if (maximum == g)
            hue = 2 + (b - r) / delta;
        else
            hue = 4 + (r - g) / delta;
        hue /= 6;
        // Red as the largest channel with more blue than green lands below zero: (1, 0, 0.5) gives
        // -0.5 / 6, about -0.083, which becomes 0.917.
        if (hue < 0)
            hue += 1;
    }
    hsb = {hue, maximum > 0 ? delta / maximum : 0, maximum, channel(rgba.alpha())};
    return true;
}

QColor fromHsb(const Hsb &hsb)
{
    const double s = hsb.saturation, v = hsb.brightness;
    double r = v, g = v, b = v;
    if (s > 0) {
        const double h6 = hsb.hue * 6;
        const double sector = std::floor(h6);
        const double f = h6 - sector;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        // A hue of exactly 1 gives sector 6, which the modulo brings back to 0, so it comes out as
        // red. Hue 0.5 at full saturation and brightness gives sector 3 with f 0, p 0 and q 1:
        // cyan.
        switch (static_cast<int>(sector) % 6) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
        }
    }
    return QColor::fromRgba64(toChannel(r), toChannel(g), toChannel(b), toChannel(hsb.alpha));
}

enum class Component { hue, saturation, brightness };

// The alpha passes through. The clamp stops the moved component at the end of its range:
// brightness 0.3 moved by -0.5 becomes 0, which is black.
QColor adjusted(const QColor &color, Component component, qreal delta, const QColor &fallback)
{
    Hsb hsb{};
    if (!toHsb(color, hsb))
        return fallback;
    double *value = component == Component::hue ? &hsb.hue
        : component == Component::saturation    ? &hsb.saturation
                                                : &hsb.brightness;
    *value = std::clamp(*value + delta, 0.0, 1.0);
    return fromHsb(hsb);
}

// Drops negative amounts, and NaN too as it compares false, so the caller's own sign decides the
// direction.
qreal positive(qreal amount) { return amount > 0 ? amount : 0; }

} // namespace

QColor colorWithHexValue(quint64 value, qreal alpha)
{
    // Multiplying by 257 spreads a byte evenly over 16 bits: 0xFF becomes 65535 and 0x80 becomes
    // 32896.
    const auto byte = [value](int shift) { return static_cast<quint16>(((value >> shift) & 0xFF) * 257); };
    return QColor::fromRgba64(byte(16), byte(8), byte(0), toChannel(alpha));
}

QColor white(qreal level, qreal alpha)
{
    const quint16 grey = toChannel(level);
    return QColor::fromRgba64(grey, grey, grey, toChannel(alpha));
}

QColor rgb(qreal red, qreal green, qreal blue, qreal alpha)
{
    return QColor::fromRgba64(toChannel(red), toChannel(green), toChannel(blue), toChannel(alpha));
}

QColor withAlpha(const QColor &color, qreal alpha)
{
    QRgba64 rgba = color.toRgb().rgba64();
    rgba.setAlpha(toChannel(alpha));
    return QColor::fromRgba64(rgba);
}

QColor darkenBy(const QColor &color, qreal amount)
{
    return adjusted(color, Component::brightness, -positive(amount), Qt::black);
}

QColor lightenBy(const QColor &color, qreal amount)
{
    // Raises the brightness and mixes in no white, so pure red, already at 1, stays as it is.
    return adjusted(color, Component::brightness, positive(amount), Qt::white);
}

QColor saturateBy(const QColor &color, qreal amount)
{
    return adjusted(color, Component::saturation, positive(amount), Qt::white);
}

QColor desaturateBy(const QColor &color, qreal amount)
{
    return adjusted(color, Component::saturation, -positive(amount), Qt::white);
}

QColor addHueBy(const QColor &color, qreal amount)
{
    return adjusted(color, Component::hue, positive(amount), Qt::white);
}

QList<QColor> shadesForStyle(const QColor &color, int style, int count, qreal maxShadeDiff, qreal shadeStep)
{
    QColor (*adjust)(const QColor &, qreal) = nullptr;
    switch (style) {
    case 0:
        adjust = lightenBy;
        break;
    case 1:
        adjust = darkenBy;
        break;
    case 2:
        adjust = saturateBy;
        break;
    case 3:
        adjust = addHueBy;
        break;
    default:
        return {};
    }
    QList<QColor> shades;
    // The first shade is adjusted by 0. With a step of 0.1 and a limit of 0.25 the amounts run 0,
    // 0.1, 0.2, 0.25, 0.25.
    for (int i = 0; i < count; ++i)
        shades.append(adjust(color, std::min(maxShadeDiff, i * shadeStep)));
    return shades;
}

qreal redComponent(const QColor &color) { return color.isValid() ? channel(color.toRgb().rgba64().red()) : 0; }
qreal greenComponent(const QColor &color) { return color.isValid() ? channel(color.toRgb().rgba64().green()) : 0; }
qreal blueComponent(const QColor &color) { return color.isValid() ? channel(color.toRgb().rgba64().blue()) : 0; }

QString hexString(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("FFFFFF");
    const QRgba64 rgba = color.toRgb().rgba64();
    // Channel times 255, truncated: exact in integers on the 16-bit value.
    const auto byte = [](quint16 value) { return static_cast<uint>(value) * 255u / 65535u; };
    // A channel of 32768 gives 127 and prints as 7F, while channels that colorWithHexValue made
    // from bytes come back exactly.
    return QStringLiteral("%1%2%3")
        .arg(byte(rgba.red()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgba.green()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgba.blue()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

double contrastRatio(const QColor &one, const QColor &other)
{
    // Relative luminance of the sRGB channels.
    const auto luminance = [](const QColor &color) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    // The 0.05 keeps the divisor above zero; white and black give 1.05 / 0.05 = 21 in either
    // order.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor standingOutFrom(const QColor &color, const QColor &background, double ratio)
{
    if (contrastRatio(color, background) >= ratio)
        return color;
    const QColor towards = contrastRatio(Qt::black, background) > contrastRatio(Qt::white, background)
        ? QColor(Qt::black)
        : QColor(Qt::white);
    QColor mixed = color;
    // Each step mixes afresh from the original colour, so step 20 is pure black or white and the
    // loop ends there even if the ratio is out of reach. Grey 0.5 on white at ratio 4.5 starts
    // near 3.98; step 1 (0.475) gives about 4.35 and step 2 (0.45) about 4.76, which is returned.
    for (int step = 1; step <= 20 && contrastRatio(mixed, background) < ratio; ++step) {
        const double share = step / 20.0;
        mixed = QColor::fromRgbF(float(color.redF() * (1 - share) + towards.redF() * share),
                                 float(color.greenF() * (1 - share) + towards.greenF() * share),
                                 float(color.blueF() * (1 - share) + towards.blueF() * share), color.alphaF());
    }
    return mixed;
}

} // namespace Colors
