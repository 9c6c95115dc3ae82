/*
 * Turns the raw numbers, flags and strings of the shared preference store into values the rest of
 * the app can use, and writes some of them back. Nothing is cached, so a getter reflects the store
 * at the moment of the call. Out-of-range numbers are handled in two ways: measures such as widths
 * move to the nearest limit, while numbered choices such as alignments fall back to 0. The setters
 * only store; code that changes a setting has to post the matching notification itself.
 */
#include "settings/Preferences.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <algorithm>
#include <cmath>

namespace Preferences {

namespace {

UserDefaults &store() { return UserDefaults::standard(); }

qint64 integer(const char *key) { return store().integerForKey(QString::fromLatin1(key)); }
bool flag(const char *key) { return store().boolForKey(QString::fromLatin1(key)); }

// An integer setting that reads as a fallback when below the first limit
// (or zero) and is clamped otherwise.
int clampedInteger(qint64 value, qint64 low, qint64 high) { return static_cast<int>(std::clamp(value, low, high)); }

QString word(const char *key, const char *fallback)
{
    // The fallback stands in only when the store gives no string. An empty string that it does
    // return is passed on as it is.
    return store().stringForKey(QString::fromLatin1(key)).value_or(QString::fromLatin1(fallback));
}

bool setWord(const char *key, const QString &text)
{
    // Longer text is refused whole, not cut, and the old word stays stored. The size counts UTF-16
    // units, so a character outside the basic plane, such as many emoji, counts as two.
    if (text.size() > 20)
        return false;
    store().setString(QString::fromLatin1(key), text);
    return true;
}

int indentSetting(const char *key)
{
    const qint64 value = integer(key);
    // Zero is treated as not set and becomes 4. Other values go to the nearest limit: 1 gives 2, 6
    // stays 6 and 12 gives 8.
    return value == 0 ? 4 : clampedInteger(value, 2, 8);
}

} // namespace

InterfaceStyle docBrowserStyle()
{
    switch (integer(kDocBrowserStylePreferenceKey)) {
    case 1:
        return InterfaceStyle::light;
    case 2:
        return InterfaceStyle::dark;
    default:
        return InterfaceStyle::unspecified;
    }
}

int lineWidth()
{
    const qint64 value = integer(kLineWidthPrefKey);
    // Values below 1 mean not set, while small positive ones are clamped: 0 gives 64, 5 gives 20
    // and 200 gives 160.
    return value < 1 ? 64 : clampedInteger(value, 20, 160);
}

// The explicit qint64 is needed because std::clamp wants one type for its three arguments and the
// limits are int literals.
void setLineWidth(qint64 characters) { store().setInteger(kLineWidthPrefKey, std::clamp<qint64>(characters, 20, 160)); }

float lineHeight()
{
    const float value = store().floatForKey(kLineHeightPrefKey);
    // Only zero or less selects the default 1.6; a small positive factor such as 1.0 is raised to
    // 1.1. The result is thus at least 1.1, which keeps lineSpacing from going negative.
    return value > 0 ? std::clamp(value, 1.1f, 2.5f) : 1.6f;
}

void setLineHeight(double factor) { store().setDouble(kLineHeightPrefKey, std::clamp(factor, 1.1, 2.5)); }

int lineSpacing(float textSize) { return static_cast<int>(std::lround(textSize * (lineHeight() - 1))); }

// Unlike the line height, zero is kept as a real choice here, so there is no separate default.
float paragraphSpacingFactor() { return std::clamp(store().floatForKey(kParagraphSpacingPrefKey), 0.0f, 3.0f); }

// Size 16 with a factor of 0.5 gives 8; a factor of 0 gives no space.
int paragraphSpacing(float textSize) { return static_cast<int>(std::lround(textSize * paragraphSpacingFactor())); }

int firstLineIndent() { return static_cast<int>(integer(kFirstLineIndentPrefKey)); }

void setFirstLineIndent(qint64 characters)
{
    // The range is enforced on writing, and firstLineIndent returns the stored number without a
    // further check.
    store().setInteger(kFirstLineIndentPrefKey, std::clamp<qint64>(characters, 0, 10));
}

// Clamped on reading as well as in setTabWidth, so a number that reached the store by another way
// still comes out within 2 to 8.
int tabWidth() { return indentSetting(kTabWidthPrefKey); }
void setTabWidth(qint64 characters) { store().setInteger(kTabWidthPrefKey, std::clamp<qint64>(characters, 2, 8)); }
int indentWidth() { return indentSetting(kIndentWidthPrefKey); }
// This setting and the next are kept as integers, not booleans, so any nonzero number counts as
// on.
bool insertTabsForIndent() { return integer(kInsertTabsForIndentPrefKey) != 0; }
bool indentByTabKey() { return integer(kIndentByTabKeyPrefKey) != 0; }

int imageLineNumberHeight()
{
    const qint64 value = integer(kImageLineNumberHeightPrefKey);
    // Anything below 3 becomes the default 5, not the lower limit: 2 gives 5, 3 stays 3 and 12
    // gives 8.
    return value < 3 ? 5 : static_cast<int>(std::min<qint64>(value, 8));
}

bool displayInlineImages() { return flag(kDisplayInlineImagesPrefKey); }
bool syntaxHighlight() { return flag(kSyntaxHighlightPrefKey); }
bool focusModeEnabled() { return integer(kFocusModeEnabledPreferenceKey) != 0; }
int focusMode() { return static_cast<int>(integer(kFocusModePreferenceKey)); }
// Returns the stored inverted flag as it is, so callers must negate it to learn whether lists are
// numbered.
bool listAutoNumberingDisabled() { return flag(kkListAutoNumberingDisabledPrefKey); }

bool spellChecking() { return flag(spellchecker_pref_key); }
bool autocapitalization() { return flag(autocapitalization_pref_key); }
bool autocorrection() { return flag(autocorrection_pref_key); }
bool smartQuotes() { return flag(kSmartQuotesPrefKey); }
bool smartDashes() { return flag(kSmartDashesPrefKey); }
bool keyboardExtensionDisabled() { return flag(disable_keyboard_extension_pref_key); }
void setKeyboardExtensionDisabled(bool disabled) { store().setBool(disable_keyboard_extension_pref_key, disabled); }
bool useSnippetService() { return flag(use_snippet_service_pref_key); }
std::optional<QDateTime> snippetsRefreshDate() { return store().dateForKey(kSnippetsRefreshDatePreferenceKey); }

bool searchCaseSensitive() { return flag(kSearchOptionCaseSensitivePrefKey); }
bool searchUsesReplace() { return flag(kSearchOptionUseReplacePrefKey); }
// An absent search text reads as an empty string, so callers need not tell the two apart.
QString searchString() { return word(search_string_pref_key, ""); }
QString replaceString() { return word(replace_string_pref_key, ""); }
void setSearchCaseSensitive(bool on) { store().setBool(kSearchOptionCaseSensitivePrefKey, on); }
void setSearchUsesReplace(bool on) { store().setBool(kSearchOptionUseReplacePrefKey, on); }
// Search texts are stored at any length; the 20-character limit of setWord applies only to the
// flowchart words.
void setSearchString(const QString &text) { store().setString(search_string_pref_key, text); }
void setReplaceString(const QString &text) { store().setString(replace_string_pref_key, text); }

int previewHeaderAlignment()
{
    const qint64 value = integer(kPreviewHeaderAlignmentPrefKey);
    // An unknown choice falls back to 0 instead of moving to the nearest limit, since the numbers
    // name alternatives and not amounts: 3 gives 0, not 2.
    return value >= 0 && value <= 2 ? static_cast<int>(value) : 0;
}

int previewTextAlignment()
{
    const qint64 value = integer(kPreviewTextAlignmentPrefKey);
    return value >= 0 && value <= 3 ? static_cast<int>(value) : 0;
}

bool previewScrollSync() { return flag(kPreviewScrollSyncPrefKey); }
bool mathEnabled() { return flag(kMathEnabledPrefKey); }
bool mathAutoNumbering() { return integer(kMathAutoNumberingEnabledPrefKey) != 0; }
// The number names a side, with 0 for left, so the test is for equality with zero, opposite to the
// integer flags around it.
bool mathTagsOnLeft() { return integer(kMathTagsSidePrefKey) == 0; }
// A stored 0 comes out as 1.0, so formulas are never scaled below their normal size.
float mathScaling() { return std::clamp(store().floatForKey(kMathScalingPrefKey), 1.0f, 1.5f); }
void setMathScaling(double scale) { store().setDouble(kMathScalingPrefKey, std::clamp(scale, 1.0, 1.5)); }
bool mermaidEnabled() { return flag(kMermaidEnabled); }
bool flowchartEnabled() { return flag(kFlowchartEnabled); }
QString flowchartYesWord() { return word(kFlowchartYesWord, "Yes"); }
QString flowchartNoWord() { return word(kFlowchartNoWord, "No"); }
// False means the text was too long and nothing was stored, so a caller can tell the user or
// restore the old word.
bool setFlowchartYesWord(const QString &text) { return setWord(kFlowchartYesWord, text); }
bool setFlowchartNoWord(const QString &text) { return setWord(kFlowchartNoWord, text); }
bool highlightJsEnabled() { return flag(kHighlightJsEnabledPrefKey); }

int docxFont()
{
    const qint64 value = integer(kDocxFontPrefKey);
    // Five choices, 0 to 4, are known. A larger or negative number gives 0, so the result can
    // index a five-entry list.
    return value >= 0 && value <= 4 ? static_cast<int>(value) : 0;
}

bool docxPageNumbers() { return flag(kDocxPageNumbersPrefKey); }
int docxPageNumbersAlignment() { return static_cast<int>(integer(kDocxPageNumbersAlignmentPrefKey)); }

void setDocxPageNumbersAlignment(qint64 index)
{
    // An index outside 0 to 2 is stored as 0, so 3 gives 0. The getter above returns the stored
    // number unchanged and depends on this check.
    store().setInteger(kDocxPageNumbersAlignmentPrefKey, index >= 0 && index <= 2 ? index : 0);
}

QString defaultExtension()
{
    // The extensions come back without a leading dot. Zero and unknown numbers share the default,
    // so "md" has no number of its own.
    switch (integer(kDefaultExtensionPreferenceKey)) {
    case 1:
        return QStringLiteral("txt");
    case 2:
        return QStringLiteral("mkdown");
    case 3:
        return QStringLiteral("markdown");
    default:
        return QStringLiteral("md");
    }
}

// This getter and the optional ones below pass on the store's own answer, so callers have to
// handle an empty result.
std::optional<QUrl> revealDefaultDocument() { return store().urlForKey(kRevealDefaultDocPrefKey); }
qint64 docViewsCount() { return integer(kDocViewsCountPrefKey); }
std::optional<QDateTime> lastTimeReviewRequested() { return store().dateForKey(kLastTimeReviewRequestedPrefKey); }
std::optional<QString> appVersion() { return store().stringForKey(app_version_pref_key); }

} // namespace Preferences
