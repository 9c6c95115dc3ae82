/*
 * Maps the raw number of a preview font choice to its display name, style-sheet family and
 * typeface group. One table, indexed by the raw value, holds the three. The stored number passes
 * the range check in fromRawValue before it becomes an index, and the null fields of the default
 * are filled at call time from the localized label and from FontManager.
 */
#include "settings/PreviewFont.h"

#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "util/Strings.h"

namespace {

// Row order must match PreviewFont::Value, since the accessors index the table by value_ without a
// check.
struct FontEntry {
    const char *displayName; // null: the localized "Default"
    const char *family;      // null: the editor font's family
    int typeface;
};

// Indexed by raw value.
const FontEntry fontTable[] = {
    {nullptr, nullptr, 0},       {"Avenir Next", "Avenir Next", 1}, {"Helvetica Neue", "Helvetica Neue", 1},
    {"Optima", "Optima", 1},     {"Seravek", "Seravek", 1},         {"System", "-apple-system", 1},
    {"Athelas", "Athelas", 2},   {"Georgia", "Georgia", 2},         {"Iowan", "Iowan Old Style", 2},
    {"New York", "ui-serif", 2}, {"Palatino", "Palatino", 2},       {"Menlo", "Menlo", 3},
    {"Courier", "Courier", 3},   {"Courier New", "Courier New", 3}, {"System Mono", "ui-monospace", 3},
    {nullptr, nullptr, 0},
};

constexpr int fontCount = sizeof(fontTable) / sizeof(fontTable[0]);

} // namespace

std::optional<PreviewFont> PreviewFont::fromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue >= fontCount)
        return std::nullopt;
    return PreviewFont(static_cast<Value>(rawValue));
}

QList<PreviewFont> PreviewFont::allCases()
{
    QList<PreviewFont> fonts;
    for (int raw = 0; raw < fontCount; ++raw)
        fonts.append(PreviewFont(static_cast<Value>(raw)));
    return fonts;
}

PreviewFont PreviewFont::current()
{
    return fromRawValue(UserDefaults::standard().integerForKey(kPreviewFontTypePrefKey)).value_or(defaultFont);
}

QString PreviewFont::displayName() const
{
    const FontEntry &entry = fontTable[value_];
    return entry.displayName ? QString::fromLatin1(entry.displayName) : Strings::defaultLabel();
}

QString PreviewFont::cssFontFamily() const
{
    const FontEntry &entry = fontTable[value_];
    return entry.family ? QString::fromLatin1(entry.family) : FontManager::previewFontNameForCurrentFont();
}

int PreviewFont::typeface() const { return fontTable[value_].typeface; }

// Typeface 2 collects raw 6 to 10 in table order, so the position in the list is the picker's row.
// Typeface 0 is answered before the scan, with raw 0 alone, which keeps out raw 15 although its
// typeface is also 0.
QList<PreviewFont> PreviewFont::Typeface::fonts(int typeface)
{
    QList<PreviewFont> fonts;
    if (typeface == 0)
        return {PreviewFont(defaultFont)};
    if (typeface < 1 || typeface > 3)
        return fonts;
    for (int raw = 1; raw < fontCount; ++raw)
        if (fontTable[raw].typeface == typeface)
            fonts.append(PreviewFont(static_cast<Value>(raw)));
    return fonts;
}
