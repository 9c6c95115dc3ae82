/*
 * Compares the colours and integers that TextEditorStyle builds for its five themes with a table
 * of expected values. A table row ties a field to its five expected colours as text, and the
 * colours found are turned into the same notation, so a mismatch can be read directly. The same
 * table serves as the list of fields for the tests of unknown theme numbers and of an empty style,
 * so a colour field without a row goes unchecked in all of them.
 */
#include "settings/TextEditorStyle.h"

#include <QTest>

#include <array>

namespace {

// "RRGGBB" at 8-bit precision, with " @a" for a colour that is not opaque and
// "clear" for the fully transparent colour.
QString describe(const QColor &color)
{
    // Tested first, so a fully transparent colour reads "clear" whatever its red, green and blue
    // are.
    if (color.alpha() == 0)
        return QStringLiteral("clear");
    // Padding to two digits keeps small channels aligned: red 0, green 73 and blue 107 give
    // "00496B", not "0496B".
    QString text = QStringLiteral("%1%2%3")
                       .arg(color.red(), 2, 16, QLatin1Char('0'))
                       .arg(color.green(), 2, 16, QLatin1Char('0'))
                       .arg(color.blue(), 2, 16, QLatin1Char('0'))
                       .toUpper();
    // Two decimals hide the small rounding error left by QColor's integer storage of alpha, so
    // 0.95 reads back as " @0.95".
    if (color.alpha() != 255)
        text += QStringLiteral(" @%1").arg(color.alphaF(), 0, 'f', 2);
    return text;
}

// One colour field with the values expected of it in the five themes.
struct PaletteRow {
    const char *property;
    // A pointer to member lets one loop read any of the colours from any style, as
    // style.*row.member.
    QColor TextEditorStyle::*member;
    // Indexed by theme number, so the order of the strings must follow the numbers 0 to 4.
    std::array<const char *, 5> themes; // Light, Sunset, Dusk, Night, Dark
};

// Makes both the printed name and the member pointer from one word, so a failure message cannot
// name a different field from the one compared.
#define ROW(name, light, sunset, dusk, night, dark)                                                                    \
    {                                                                                                                  \
#name, &TextEditorStyle::name, { light, sunset, dusk, night, dark }                                            \
    }

// Derived colours are given as the rounded results of their darken, lighten
// and alpha steps; greys as their white level times 255, rounded.
const PaletteRow palette[] = {
    ROW(normal_text_color, "333333", "1E1B17", "EEEFF7", "E6E6E6", "E6E6E6"),
    ROW(highlight_text_color, "B3B3B3", "BAAE9C", "92CDCF", "666666", "666666"),
    ROW(optional_text_color, "808080", "665B4E", "92CDCF", "999999", "999999"),
    ROW(focus_text_color, "clear", "clear", "clear", "clear", "clear"),
    ROW(background_color, "FFFFFF", "F9F3E8", "31353D", "121212", "000000"),
    ROW(title_text_color, "333333", "1E1B17", "F6F7FF", "DFDFDF", "FFFFFF"),
    ROW(dimming_text_color, "E6E6E6", "E0DAD0", "607E7F", "4D4D4D", "4D4D4D"),
    ROW(task_complete_text_color, "CCCCCC", "BAAE9C", "6C7E7F", "6C6C6C", "808080"),
    ROW(link_title_color, "139AFF", "139AFF", "67CCCF", "2CBDF3", "2CBDF3"),
    ROW(link_attribute_color, "B3B3B3", "BAAE9C", "607E7F", "666666", "666666"),
    ROW(link_outline_color, "B3B3B3", "BAAE9C", "607E7F", "666666", "666666"),
    ROW(image_title_color, "139AFF", "139AFF", "67CCCF", "2CBDF3", "2CBDF3"),
    ROW(image_attribute_color, "B3B3B3", "BAAE9C", "607E7F", "666666", "666666"),
    ROW(image_outline_color, "B3B3B3", "BAAE9C", "607E7F", "666666", "666666"),
    ROW(search_base_text_color, "FFF62F", "FFE52B", "CFBA6A", "C4BC00", "FFFF2F"),
    ROW(search_marked_text_color, "FFF62F @0.80", "FFE52B", "CFBA6A @0.50", "C4BC00 @0.50", "FFFF2F @0.50"),
    ROW(search_highlight_text_color, "FFF62F @0.30", "FFE52B @0.40", "CFBA6A @0.20", "C4BC00 @0.20", "FFFF2F @0.20"),
    ROW(cursor_color, "139AFF", "139AFF", "EA4C7D", "2CBDF3", "E5C316"),
    ROW(toolbar_background, "FFFFFF @0.95", "F9F3E8 @0.95", "31353D @0.97", "121212 @0.95", "000000 @0.95"),
    ROW(toolbar_shadow_color, "clear", "clear", "clear", "clear", "clear"),
    ROW(toolbar_tint, "666666", "4D3F1E", "BDBEC4", "B3B3B3", "CCCCCC"),
    ROW(popover_background, "F7F7F7 @0.95", "F4EEE3 @0.95", "2D3138 @0.95", "262626 @0.95", "1A1A1A @0.95"),
    ROW(popover_table_background, "FFFFFF", "F9F3E8", "31353D", "262626", "1A1A1A"),
    ROW(popover_table_tint, "139AFF", "139AFF", "EA4C7D", "2CBDF3", "E5C316"),
    ROW(popover_table_separator, "FFFFFF", "ECE7DC", "3B404A", "333333", "333333"),
    ROW(popover_icon_tint, "000000", "C08900", "7395CC", "FFFFFF", "E5C316"),
    ROW(code_backtick_color, "B3B3B3", "BAAE9C", "7B8599", "666666", "666666"),
    ROW(code_text_color, "333333", "1E1B17", "EEEFF7", "E6E6E6", "E6E6E6"),
    ROW(code_bk_color, "F7F7F7", "F2ECE1", "353942", "161616", "101010"),
    ROW(code_bracket_color, "808080", "665B4E", "798396", "999999", "999999"),
    ROW(code_keyword_color, "003878", "00496B", "79B8FF", "7E9AFF", "68ADE8"),
    ROW(code_type_color, "003878", "00496B", "79B8FF", "7E9AFF", "68ADE8"),
    ROW(code_special_color, "B4369F", "AA5B00", "C86797", "9B74E4", "845BCF"),
    ROW(code_quoted_color, "BE3D3D", "12757F", "6FC29A", "69BF7D", "59B26E"),
    ROW(code_number_color, "233ABC", "CB4B15", "9B71C8", "BFA64A", "BE3D3D"),
    ROW(code_comment_color, "22863A", "BAAE9C", "92CDCF", "666666", "666666"),
    ROW(math_text_color, "333333", "1E1B17", "EEEFF7", "E6E6E6", "E6E6E6"),
    ROW(math_command_color, "003878", "00496B", "79B8FF", "7E9AFF", "68ADE8"),
    ROW(math_bracket_color, "808080", "665B4E", "798396", "999999", "999999"),
    ROW(math_special_color, "B4369F", "CB4B15", "C86797", "9B74E4", "BE3D3D"),
    ROW(math_comment_color, "B3B3B3", "BAAE9C", "92CDCF", "666666", "666666"),
    ROW(html_tag_color, "003878", "00496B", "79B8FF", "7E9AFF", "68ADE8"),
    ROW(html_bracket_color, "808080", "665B4E", "798396", "999999", "999999"),
    ROW(html_attribute_color, "6F42C1", "AA5B00", "C86797", "9B74E4", "845BCF"),
    ROW(html_value_color, "BE3D3D", "12757F", "6FC29A", "69BF7D", "59B26E"),
};

#undef ROW

} // namespace

class TextEditorStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void palettesMatchTheTable();
    void integersOfEachPalette();
    void outOfRangeThemeGivesLightPaletteWithItsNumber();
    void emptyStyleIsClear();
};

// Goes through every theme and row, and stops at the first colour that differs.
void TextEditorStyleTest::palettesMatchTheTable()
{
    for (int theme = 0; theme < 5; ++theme) {
        const TextEditorStyle style = TextEditorStyle::buildStyle(theme);
        QCOMPARE(static_cast<int>(style.theme), theme);
        for (const PaletteRow &row : palette) {
            const QString actual = describe(style.*row.member);
            const QString expected = QString::fromLatin1(row.themes[static_cast<size_t>(theme)]);
            // The message carries the theme and the field. A plain comparison inside the loops
            // would show two colours without saying where they belong.
            QVERIFY2(
                actual == expected,
                qPrintable(
                    QStringLiteral("theme %1, %2: %3, expected %4").arg(theme).arg(row.property, actual, expected)));
        }
    }
}

void TextEditorStyleTest::integersOfEachPalette()
{
    // Indexed by theme: the two light themes have 1, and Dusk, Night and Dark have 2.
    const int scrollStyles[] = {1, 1, 2, 2, 2};
    const int keyboards[] = {2, 1, 1, 1, 1}; // Sunset has the dark keyboard
    for (int theme = 0; theme < 5; ++theme) {
        const TextEditorStyle style = TextEditorStyle::buildStyle(theme);
        QCOMPARE(style.scroll_view_style, scrollStyles[theme]);
        QCOMPARE(style.keyboard_appearance, keyboards[theme]);
    }
}

// A number outside 0 to 4 gets the colours of Light but keeps its own number in the theme field,
// so readers of that field can meet a value that has no enumerator.
void TextEditorStyleTest::outOfRangeThemeGivesLightPaletteWithItsNumber()
{
    const TextEditorStyle light = TextEditorStyle::buildStyle(0);
    // Covers a number well above the range, one below it, and 5, the first one past the end.
    for (qint64 theme : {qint64(7), qint64(-1), qint64(5)}) {
        const TextEditorStyle style = TextEditorStyle::buildStyle(theme);
        QCOMPARE(static_cast<qint64>(style.theme), theme);
        // Compares the colours themselves, which is stricter than the rounded text used for the
        // table.
        for (const PaletteRow &row : palette)
            QCOMPARE(style.*row.member, light.*row.member);
    }
}

// An empty style also says Light in its theme field, so that field alone cannot tell it from a
// built one. The zero integers and clear colours can: a built Light style has 1 and 2 there.
void TextEditorStyleTest::emptyStyleIsClear()
{
    const TextEditorStyle style;
    QCOMPARE(style.theme, ThemeType::light);
    QCOMPARE(style.scroll_view_style, 0);
    QCOMPARE(style.keyboard_appearance, 0);
    // A default QColor is invalid but has full alpha and would read "000000" here, so the fields
    // must really hold a transparent colour.
    for (const PaletteRow &row : palette)
        QCOMPARE(describe(style.*row.member), QStringLiteral("clear"));
}

// QColor works without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TextEditorStyleTest)
#include "TextEditorStyleTest.moc"
