/*
 * Checks colour helpers against a separate double-precision conversion to hue, saturation and
 * brightness, so that results are compared with a known tolerance instead of by eye. Qt Test runs
 * the private slots in order of declaration, and a slot ending in _data first fills the table that
 * the slot of the same name reads row by row. The tests share no state; they build their colours
 * anew.
 */
#include "util/Colors.h"

#include <QTest>

using namespace Colors;

namespace {

// Hue, saturation and brightness in double precision, for checks.
struct Hsb {
    double h, s, b;
};

// The strongest channel picks the sector of the hue circle, counted in sixths. For (0.84, 0.2,
// 1.0) blue leads with a delta of 0.8, so 4 + 0.64 / 0.8 = 4.8, and 4.8 / 6 = 0.8. Greys keep hue
// 0.
Hsb hsbOf(const QColor &color)
{
    const double r = redComponent(color), g = greenComponent(color), b = blueComponent(color);
    const double maximum = std::max({r, g, b}), minimum = std::min({r, g, b}), delta = maximum - minimum;
    double h = 0;
    if (delta > 0) {
        h = maximum == r ? (g - b) / delta : maximum == g ? 2 + (b - r) / delta : 4 + (r - g) / delta;
        h /= 6;
        // Red leading with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.5 / 6,
        // which becomes about 0.917.
        if (h < 0)
            h += 1;
    }
    return {h, maximum > 0 ? delta / maximum : 0, maximum};
}

// One step of the 16-bit channels in which QColor stores RGB.
constexpr double precision = 1.0 / 65535;

} // namespace

class ColorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hexValues();
    void adjustmentsStayWithinTheModel();
    void shades();
    void hexStringTruncates_data();
    void hexStringTruncates();
    void invalidColors();
    void colorsStandOutAsAsked_data();
    void colorsStandOutAsAsked();
};

void ColorTest::hexValues()
{
    // The second value has a bit set above the 24 colour bits, which must not change the result.
    for (quint64 value : {quint64(0x139AFF), quint64(0x1139AFF)}) {
        const QColor color = colorWithHexValue(value);
        QCOMPARE(color.red(), 0x13);
        QCOMPARE(color.green(), 0x9A);
        QCOMPARE(color.blue(), 0xFF);
        QCOMPARE(color.alphaF(), 1.0f);
        QCOMPARE(redComponent(color), 19.0 / 255);
    }
    QCOMPARE(colorWithHexValue(0x139AFF, 0.5).alpha(), 128);
}

void ColorTest::adjustmentsStayWithinTheModel()
{
    const QColor dim = rgb(0.05, 0.02, 0.01);
    // 0.05 - 0.1 has to stop at 0 instead of going negative.
    QCOMPARE(hsbOf(darkenBy(dim, 0.1)).b, 0.0);
    QCOMPARE(lightenBy(QColor(Qt::white), 0.05), QColor(Qt::white));

    const QColor base = rgb(0.6, 0.3, 0.2, 0.4);
    // A negative amount changes nothing; it does not lighten.
    const QColor same = darkenBy(base, -0.2);
    QCOMPARE(same.rgba64(), base.rgba64()); // a new, equal colour

    QVERIFY(qAbs(hsbOf(lightenBy(base, 0.2)).b - 0.8) < precision);
    // Saturation starts at 0.4 / 0.6 = 0.667, so adding 0.5 must stop at 1. Amounts are added or
    // subtracted, not multiplied.
    QVERIFY(qAbs(hsbOf(saturateBy(base, 0.5)).s - 1.0) < precision);
    QVERIFY(qAbs(hsbOf(desaturateBy(base, 0.25)).s - (hsbOf(base).s - 0.25)) < precision);
    QCOMPARE(lightenBy(base, 0.2).alphaF(), base.alphaF());

    // The hue is capped, not wrapped: 0.8 + 0.5 is 1.0, the same red as 0.
    const QColor violet = rgb(0.84, 0.2, 1.0);
    QVERIFY(qAbs(hsbOf(violet).h - 0.8) < precision * 10);
    const QColor capped = addHueBy(violet, 0.5);
    QCOMPARE(capped.rgba64(), rgb(1.0, 0.2, 0.2).rgba64());
}

void ColorTest::shades()
{
    const QColor base = rgb(0.2, 0.4, 0.9);
    const QList<QColor> darker = shadesForStyle(base, 1, 4, 0.25, 0.1);
    QCOMPARE(darker.size(), 4);
    // The step is 0.1 and the limit 0.25, so the fourth shade takes 0.25, not 0.3. The first is
    // the base itself.
    const double amounts[] = {0, 0.1, 0.2, 0.25};
    for (int i = 0; i < 4; ++i)
        QVERIFY(qAbs(hsbOf(darker[i]).b - (0.9 - amounts[i])) < precision);
    QCOMPARE(shadesForStyle(base, 0, 3, 1, 0.1).last().rgba64(), lightenBy(base, 0.2).rgba64());
    // An unknown style, like a count of zero or less, yields an empty list.
    QVERIFY(shadesForStyle(base, 7, 5, 1, 0.1).isEmpty());
    QVERIFY(shadesForStyle(base, 1, 0, 1, 0.1).isEmpty());
    QVERIFY(shadesForStyle(base, 1, -3, 1, 0.1).isEmpty());
}

void ColorTest::hexStringTruncates_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    QTest::newRow("hex value round trip") << colorWithHexValue(0x139AFF) << "139AFF";
    // 0.7 × 255 = 178.5 becomes 178, which is B2; rounding up would give B3.
    QTest::newRow("0.7 truncates to B2") << rgb(0.7, 0.7, 0.7) << "B2B2B2";
    QTest::newRow("black") << QColor(Qt::black) << "000000";
    QTest::newRow("white with alpha") << white(1, 0.2) << "FFFFFF";
    QTest::newRow("hsv colour") << QColor::fromHsv(0, 255, 255) << "FF0000";
}

void ColorTest::hexStringTruncates()
{
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    QCOMPARE(hexString(color), hex);
}

void ColorTest::invalidColors()
{
    const QColor invalid;
    QCOMPARE(darkenBy(invalid, 0.1), QColor(Qt::black));
    QCOMPARE(lightenBy(invalid, 0.1), QColor(Qt::white));
    // Even a negative hue change of an invalid colour gives white.
    QCOMPARE(addHueBy(invalid, -1), QColor(Qt::white));
    QCOMPARE(hexString(invalid), QStringLiteral("FFFFFF"));
    QCOMPARE(redComponent(invalid), 0.0);
}

void ColorTest::colorsStandOutAsAsked_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("changed");
    // A pale blue on white is darkened, a dark red on near-black lightened;
    // a colour that stands out already stays.
    QTest::newRow("pale on light") << QColor(0x8C, 0xC8, 0xF0) << QColor(Qt::white) << true;
    QTest::newRow("dark on dark") << QColor(0x60, 0x10, 0x10) << QColor(0x12, 0x12, 0x12) << true;
    QTest::newRow("already apart") << QColor(Qt::black) << QColor(0xF8, 0xF8, 0xF8) << false;
}

void ColorTest::colorsStandOutAsAsked()
{
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QFETCH(bool, changed);
    QCOMPARE(qRound(Colors::contrastRatio(Qt::black, Qt::white)), 21);
    QCOMPARE(Colors::contrastRatio(color, color), 1.0);
    const QColor apart = Colors::standingOutFrom(color, background, 3.5);
    QVERIFY(Colors::contrastRatio(apart, background) >= 3.5);
    // Exact inequality: a colour with enough contrast must come back untouched.
    QCOMPARE(apart != color, changed);
}

QTEST_GUILESS_MAIN(ColorTest)
#include "ColorTest.moc"
