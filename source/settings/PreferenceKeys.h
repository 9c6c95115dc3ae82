/*
 * Gives the code that reads a setting and the code that writes it one shared spelling, and does
 * the same for posting and observing notifications. The constants are inline, so many sources can
 * include them and still share one definition. They are plain ASCII character arrays that become a
 * QString where they are used, as in Preferences.cpp. The type and range of a value are not
 * recorded here: they follow from the accessor that reads the key, so a change to either has to be
 * made there.
 */
#pragma once

// The key names of the preference store and the names of the notifications
// that announce a changed setting. The texts are stored in users' settings
// files: never change one, odd spellings included.

#include <QString>

// Appearance
inline constexpr char theme_pref_key[] = "theme_pref_key";
inline constexpr char kSelectedThemesPrefKey[] = "kSelectedThemesPrefKey";
// Entry names inside the kSelectedThemesPrefKey dictionary, not store keys.
inline constexpr char kLightThemeKey[] = "kLightThemeKey";
inline constexpr char kDarkThemeKey[] = "kDarkThemeKey";
inline constexpr char kPreviewThemePrefKey[] = "kPreviewThemePrefKey";
// Holds a number: 1 is light, 2 is dark, and anything else leaves the style unspecified.
inline constexpr char kDocBrowserStylePreferenceKey[] = "kDocBrowserStylePreferenceKey";

// Fonts and sizes
inline constexpr char font_type_pref_key[] = "font_type_pref_key";
inline constexpr char kCustomFontNamePrefKey[] = "kCustomFontNamePrefKey";
inline constexpr char kCodeFontTypePrefKey[] = "kCodeFontTypePrefKey";
inline constexpr char kCustomCodeFontNamePrefKey[] = "kCustomCodeFontNamePrefKey";
// Code has no size key in this group; FontManager derives its size as one point below this one, so
// 16 here gives 15 for code.
inline constexpr char kTextFontSizePrefKey[] = "kTextFontSizePrefKey";
// Reading this through FontManager::printFontSize can also write it, when no size is stored yet.
// Code that must leave settings untouched reads printFontSizeUnstored instead.
inline constexpr char kPreviewFontSizePrefKey[] = "kPreviewFontSizePrefKey";
inline constexpr char kPreviewFontTypePrefKey[] = "kPreviewFontTypePrefKey";

// Editor layout and behaviour
inline constexpr char kLineWidthPrefKey[] = "kLineWidthPrefKey";
// A factor of the text size, not a pixel height: 1.6 leaves 0.6 of the text size between lines.
inline constexpr char kLineHeightPrefKey[] = "kLineHeightPrefKey";
// Also a factor of the text size. Zero is a valid choice here and means no extra space, whereas a
// zero line height makes the reader use its default.
inline constexpr char kParagraphSpacingPrefKey[] = "kParagraphSpacingPrefKey";
inline constexpr char kFirstLineIndentPrefKey[] = "kFirstLineIndentPrefKey";
inline constexpr char kTabWidthPrefKey[] = "kTabWidthPrefKey";
// Separate from the tab width, though both are read by the same rule: zero gives 4, other values
// are brought into 2 to 8.
inline constexpr char kIndentWidthPrefKey[] = "kIndentWidthPrefKey";
inline constexpr char kInsertTabsForIndentPrefKey[] = "kInsertTabsForIndentPrefKey";
inline constexpr char kIndentByTabKeyPrefKey[] = "kIndentByTabKeyPrefKey";
inline constexpr char kImageLineNumberHeightPrefKey[] = "kImageLineNumberHeightPrefKey";
inline constexpr char kDisplayInlineImagesPrefKey[] = "kDisplayInlineImagesPrefKey";
inline constexpr char kSyntaxHighlightPrefKey[] = "kSyntaxHighlightPrefKey";
// The on/off state has its own entry, apart from the mode number in the next key, so switching
// focus mode off need not lose the chosen mode.
inline constexpr char kFocusModeEnabledPreferenceKey[] = "kFocusModeEnabledPreferenceKey";
inline constexpr char kFocusModePreferenceKey[] = "kFocusModePreferenceKey";
// The sense is inverted: true turns automatic numbering off. The doubled k is part of the stored
// text and has to stay.
inline constexpr char kkListAutoNumberingDisabledPrefKey[] = "kkListAutoNumberingDisabledPrefKey";

// Typing and keyboard
inline constexpr char spellchecker_pref_key[] = "spellchecker_pref_key";
inline constexpr char autocapitalization_pref_key[] = "autocapitalization_pref_key";
inline constexpr char autocorrection_pref_key[] = "autocorrection_pref_key";
inline constexpr char kSmartQuotesPrefKey[] = "kSmartQuotesPrefKey";
inline constexpr char kSmartDashesPrefKey[] = "kSmartDashesPrefKey";
// Another inverted setting: true means the keyboard extension is off.
inline constexpr char disable_keyboard_extension_pref_key[] = "disable_keyboard_extension_pref_key";
inline constexpr char use_snippet_service_pref_key[] = "use_snippet_service_pref_key";
inline constexpr char kSnippetsRefreshDatePreferenceKey[] = "kSnippetsRefreshDatePreferenceKey";

// Search
inline constexpr char kSearchOptionCaseSensitivePrefKey[] = "kSearchOptionCaseSensitivePrefKey";
inline constexpr char kSearchOptionUseReplacePrefKey[] = "kSearchOptionUseReplacePrefKey";
inline constexpr char search_string_pref_key[] = "search_string_pref_key";
inline constexpr char replace_string_pref_key[] = "replace_string_pref_key";

// Preview and preview plug-ins
inline constexpr char kPreviewHeaderAlignmentPrefKey[] = "kPreviewHeaderAlignmentPrefKey";
// Accepts 0 to 3, one choice more than the header alignment above, which stops at 2. Other numbers
// are read as 0.
inline constexpr char kPreviewTextAlignmentPrefKey[] = "kPreviewTextAlignmentPrefKey";
inline constexpr char kPreviewScrollSyncPrefKey[] = "kPreviewScrollSyncPrefKey";
inline constexpr char kMathEnabledPrefKey[] = "kMathEnabledPrefKey";
inline constexpr char kMathAutoNumberingEnabledPrefKey[] = "kMathAutoNumberingEnabledPrefKey";
// Zero puts the tags on the left, and any other number does not.
inline constexpr char kMathTagsSidePrefKey[] = "kMathTagsSidePrefKey";
// A scale factor, held within 1.0 to 1.5 both when written and when read through Preferences.
inline constexpr char kMathScalingPrefKey[] = "kMathScalingPrefKey";
inline constexpr char kMermaidEnabled[] = "kMermaidEnabled";
inline constexpr char kFlowchartEnabled[] = "kFlowchartEnabled";
// Holds at most 20 characters when written through Preferences, which refuses longer text. Without
// a stored word, "Yes" is used here and "No" for the next key.
inline constexpr char kFlowchartYesWord[] = "kFlowchartYesWord";
inline constexpr char kFlowchartNoWord[] = "kFlowchartNoWord";
inline constexpr char kHighlightJsEnabledPrefKey[] = "kHighlightJsEnabledPrefKey";

// Export
inline constexpr char kDocxFontPrefKey[] = "kDocxFontPrefKey";
inline constexpr char kDocxPageNumbersPrefKey[] = "kDocxPageNumbersPrefKey";
// A position from 0 to 2; the setter in Preferences stores any other number as 0.
inline constexpr char kDocxPageNumbersAlignmentPrefKey[] = "kDocxPageNumbersAlignmentPrefKey";
inline constexpr char kPaperOptions[] = "kPaperOptions";

// Files and application state
inline constexpr char kDefaultExtensionPreferenceKey[] = "kDefaultExtensionPreferenceKey";
// A different entry from kDefaultExtensionPreferenceKey, which holds the number that
// Preferences::defaultExtension turns into a file extension.
inline constexpr char extension_pref_key[] = "extension_pref_key";
inline constexpr char kFileExtension[] = "kFileExtension";
inline constexpr char kBookmarksPrefKey[] = "kBookmarksPrefKey";
inline constexpr char kRevealDefaultDocPrefKey[] = "kRevealDefaultDocPrefKey";
inline constexpr char kDocViewsCountPrefKey[] = "kDocViewsCountPrefKey";
inline constexpr char kLastTimeReviewRequestedPrefKey[] = "kLastTimeReviewRequestedPrefKey";
inline constexpr char app_version_pref_key[] = "app_version_pref_key";
inline constexpr char show_about_pref_key[] = "show_about_pref_key";

// Seven of the key names, offered as class properties. Nothing calls them;
// code uses the constants above.
class UserDefaultsKey {
public:
    static QString kTheme() { return QString::fromLatin1(theme_pref_key); }
    static QString kSelectedThemes() { return QString::fromLatin1(kSelectedThemesPrefKey); }
    static QString kLightTheme() { return QString::fromLatin1(kLightThemeKey); }
    static QString kDarkTheme() { return QString::fromLatin1(kDarkThemeKey); }
    static QString kFileBookmarks() { return QString::fromLatin1(kBookmarksPrefKey); }
    // The leading :: is needed here and in the next method: inside the class the plain name means
    // the method itself, not the constant.
    static QString kFileExtension() { return QString::fromLatin1(::kFileExtension); }
    static QString kPaperOptions() { return QString::fromLatin1(::kPaperOptions); }
};

// Notifications that announce a change, posted on the default center after
// the new value is in the store.
namespace NotificationName {
// Posting and observing code meet only through this text, so both sides should take it from the
// constant. A misspelt literal would compile and simply never match.
inline constexpr char themeDidChange[] = "ThemeDidChange";
inline constexpr char fontDidChange[] = "FontDidChange";
inline constexpr char focusModeDidChange[] = "FocusModeDidChange";
inline constexpr char editorOptionDidChange[] = "EditorOptionDidChange";
inline constexpr char inlineImagesOptionDidChange[] = "InlineImagesOptionDidChange";
inline constexpr char previewOptionDidChange[] = "PreviewOptionDidChange";
inline constexpr char previewThemeDidChange[] = "PreviewThemeDidChange";
inline constexpr char imageAccessDidChange[] = "ImageAccessDidChange";
inline constexpr char pageOptionsUpdated[] = "com.divodeduze.diduduv.pageOptionsUpdated";
inline constexpr char snippetServiceGetSnippets[] = "SnippetServiceGetSnippetsNotification";
} // namespace NotificationName

// The user-information key of "ThemeDidChange": the new theme number.
inline constexpr char kThemeNumberKey[] = "kThemeNumberKey";
