/*
 * Gives the preview's theme and alignment choices their titles, and the alignments their
 * style-sheet values and icon names. Stored numbers enter through fromRawValue, whose range check
 * yields nothing for an unknown number; the current() functions of the two alignments turn that
 * into justify or left. The alignment classes then use the value as an index into their table,
 * while a theme is a number shifted by one from the editor's.
 */
#include "settings/PreviewOptions.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeType.h"
#include "util/Strings.h"

#include <QCoreApplication>

namespace {

struct AlignmentEntry {
    const char *title;
    const char *css;
    const char *icon;
};

// Order follows PreviewTextAlignment::Value, because value_ is the index. In a style sheet start
// and end depend on the writing direction, while the left and right of the heading table do not.
const AlignmentEntry textAlignments[] = {
    {QT_TRANSLATE_NOOP("PreviewTextAlignment", "Justify"), "justify", "text.justify"},
    {QT_TRANSLATE_NOOP("PreviewTextAlignment", "Left"), "start", "text.justifyleft"},
    {QT_TRANSLATE_NOOP("PreviewTextAlignment", "Center"), "center", "text.aligncenter"},
    {QT_TRANSLATE_NOOP("PreviewTextAlignment", "Right"), "end", "text.justifyright"},
};

// There is no justify row, so the numbers differ from the text table: 1 is center here and left
// there.
const AlignmentEntry headingAlignments[] = {
    {QT_TRANSLATE_NOOP("HeadingAlignment", "Left"), "left", "text.justifyleft"},
    {QT_TRANSLATE_NOOP("HeadingAlignment", "Center"), "center", "text.aligncenter"},
    {QT_TRANSLATE_NOOP("HeadingAlignment", "Right"), "right", "text.justifyright"},
};

constexpr int textAlignmentCount = sizeof(textAlignments) / sizeof(textAlignments[0]);
constexpr int headingAlignmentCount = sizeof(headingAlignments) / sizeof(headingAlignments[0]);

} // namespace

std::optional<PreviewTheme> PreviewTheme::fromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue >= previewThemeCount)
        return std::nullopt;
    return PreviewTheme(int(rawValue));
}

QList<PreviewTheme> PreviewTheme::allCases()
{
    QList<PreviewTheme> cases;
    for (int raw = 0; raw < previewThemeCount; ++raw)
        cases.append(PreviewTheme(raw));
    return cases;
}

QString PreviewTheme::title() const
{
    // Apart from 0, a preview theme is one higher than the editor theme it shows, so 3 takes the
    // name of editor theme 2.
    return value_ == followEditor ? Strings::defaultLabel() : localizedThemeName(value_ - 1);
}

std::optional<PreviewTextAlignment> PreviewTextAlignment::fromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue >= textAlignmentCount)
        return std::nullopt;
    return PreviewTextAlignment(static_cast<Value>(rawValue));
}

// Listed by hand, so a new case must be added here as well as to the enum and the table.
QList<PreviewTextAlignment> PreviewTextAlignment::allCases() { return {justify, left, center, right}; }

PreviewTextAlignment PreviewTextAlignment::current()
{
    return fromRawValue(UserDefaults::standard().integerForKey(kPreviewTextAlignmentPrefKey)).value_or(justify);
}

QString PreviewTextAlignment::title() const
{
    // The table holds the source text, translated here at each call; the context must match the
    // one given to QT_TRANSLATE_NOOP.
    return QCoreApplication::translate("PreviewTextAlignment", textAlignments[value_].title, "Text alignment option.");
}

QString PreviewTextAlignment::cssValue() const { return QString::fromLatin1(textAlignments[value_].css); }
QString PreviewTextAlignment::iconName() const { return QString::fromLatin1(textAlignments[value_].icon); }

std::optional<HeadingAlignment> HeadingAlignment::fromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue >= headingAlignmentCount)
        return std::nullopt;
    return HeadingAlignment(static_cast<Value>(rawValue));
}

QList<HeadingAlignment> HeadingAlignment::allCases() { return {left, center, right}; }

HeadingAlignment HeadingAlignment::current()
{
    return fromRawValue(UserDefaults::standard().integerForKey(kPreviewHeaderAlignmentPrefKey)).value_or(left);
}

QString HeadingAlignment::title() const
{
    return QCoreApplication::translate("HeadingAlignment", headingAlignments[value_].title,
                                       "Heading alignment option.");
}

QString HeadingAlignment::cssValue() const { return QString::fromLatin1(headingAlignments[value_].css); }
QString HeadingAlignment::iconName() const { return QString::fromLatin1(headingAlignments[value_].icon); }
