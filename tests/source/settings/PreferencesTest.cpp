/*
 * Pins down how preferences are spelled, read, written and cached. One table fixes the stored key
 * and notification names, and a second runs each reader against an absent, valid or out-of-range
 * value, before and after the store is reopened. The writers are checked against the raw store,
 * because the readers clamp as well and would hide a bad value. The last test follows the
 * EditorSettings snapshot through writes and a change of store. Tests that use the store first put
 * a temporary one in place, so none depends on another.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/EditorSettings.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"

#include <QTest>

#include <functional>
#include <thread>

class PreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds its tests among the private slots and runs them in this order. A function
    // declared outside this section would compile but never run.
    void keyStringsAreSpelledAsStored();
    void readersApplyFallbacksAndClamps();
    void writersLimitWhatTheyStore();
    void editorSettingsFollowTheStore();
};

// The right-hand side repeats each string as a literal and must not be built from the constant, or
// the check would compare a value with itself. Changing a constant's text would leave existing
// settings stored under a key that is no longer read.
void PreferencesTest::keyStringsAreSpelledAsStored()
{
    // Some strings appear more than once because several constants stand for the same key:
    // kPaperOptions is reached through a plain constant, UserDefaults::Key and UserDefaultsKey.
    // They all have to agree, or one part of the program would write where another does not read.
    // Both columns are QString, so the different constant types convert to one comparable form.
    const QList<std::pair<QString, QString>> keys = {
        {theme_pref_key, "theme_pref_key"},
        {kSelectedThemesPrefKey, "kSelectedThemesPrefKey"},
        {kLightThemeKey, "kLightThemeKey"},
        {kDarkThemeKey, "kDarkThemeKey"},
        {kPreviewThemePrefKey, "kPreviewThemePrefKey"},
        {kDocBrowserStylePreferenceKey, "kDocBrowserStylePreferenceKey"},
        {font_type_pref_key, "font_type_pref_key"},
        {kCustomFontNamePrefKey, "kCustomFontNamePrefKey"},
        {kCodeFontTypePrefKey, "kCodeFontTypePrefKey"},
        {kCustomCodeFontNamePrefKey, "kCustomCodeFontNamePrefKey"},
        {kTextFontSizePrefKey, "kTextFontSizePrefKey"},
        {kPreviewFontSizePrefKey, "kPreviewFontSizePrefKey"},
        {kPreviewFontTypePrefKey, "kPreviewFontTypePrefKey"},
        {kLineWidthPrefKey, "kLineWidthPrefKey"},
        {kLineHeightPrefKey, "kLineHeightPrefKey"},
        {kParagraphSpacingPrefKey, "kParagraphSpacingPrefKey"},
        {kFirstLineIndentPrefKey, "kFirstLineIndentPrefKey"},
        {kTabWidthPrefKey, "kTabWidthPrefKey"},
        {kIndentWidthPrefKey, "kIndentWidthPrefKey"},
        {kInsertTabsForIndentPrefKey, "kInsertTabsForIndentPrefKey"},
        {kIndentByTabKeyPrefKey, "kIndentByTabKeyPrefKey"},
        {kImageLineNumberHeightPrefKey, "kImageLineNumberHeightPrefKey"},
        {kDisplayInlineImagesPrefKey, "kDisplayInlineImagesPrefKey"},
        {kSyntaxHighlightPrefKey, "kSyntaxHighlightPrefKey"},
        {kFocusModeEnabledPreferenceKey, "kFocusModeEnabledPreferenceKey"},
        {kFocusModePreferenceKey, "kFocusModePreferenceKey"},
        {kkListAutoNumberingDisabledPrefKey, "kkListAutoNumberingDisabledPrefKey"},
        {spellchecker_pref_key, "spellchecker_pref_key"},
        {autocapitalization_pref_key, "autocapitalization_pref_key"},
        {autocorrection_pref_key, "autocorrection_pref_key"},
        {kSmartQuotesPrefKey, "kSmartQuotesPrefKey"},
        {kSmartDashesPrefKey, "kSmartDashesPrefKey"},
        {disable_keyboard_extension_pref_key, "disable_keyboard_extension_pref_key"},
        {use_snippet_service_pref_key, "use_snippet_service_pref_key"},
        {kSnippetsRefreshDatePreferenceKey, "kSnippetsRefreshDatePreferenceKey"},
        {kSearchOptionCaseSensitivePrefKey, "kSearchOptionCaseSensitivePrefKey"},
        {kSearchOptionUseReplacePrefKey, "kSearchOptionUseReplacePrefKey"},
        {search_string_pref_key, "search_string_pref_key"},
        {replace_string_pref_key, "replace_string_pref_key"},
        {kPreviewHeaderAlignmentPrefKey, "kPreviewHeaderAlignmentPrefKey"},
        {kPreviewTextAlignmentPrefKey, "kPreviewTextAlignmentPrefKey"},
        {kPreviewScrollSyncPrefKey, "kPreviewScrollSyncPrefKey"},
        {kMathEnabledPrefKey, "kMathEnabledPrefKey"},
        {kMathAutoNumberingEnabledPrefKey, "kMathAutoNumberingEnabledPrefKey"},
        {kMathTagsSidePrefKey, "kMathTagsSidePrefKey"},
        {kMathScalingPrefKey, "kMathScalingPrefKey"},
        {kMermaidEnabled, "kMermaidEnabled"},
        {kFlowchartEnabled, "kFlowchartEnabled"},
        {kFlowchartYesWord, "kFlowchartYesWord"},
        {kFlowchartNoWord, "kFlowchartNoWord"},
        {kHighlightJsEnabledPrefKey, "kHighlightJsEnabledPrefKey"},
        {kDocxFontPrefKey, "kDocxFontPrefKey"},
        {kDocxPageNumbersPrefKey, "kDocxPageNumbersPrefKey"},
        {kDocxPageNumbersAlignmentPrefKey, "kDocxPageNumbersAlignmentPrefKey"},
        {kPaperOptions, "kPaperOptions"},
        {UserDefaults::Key::paperOptions, "kPaperOptions"},
        {kDefaultExtensionPreferenceKey, "kDefaultExtensionPreferenceKey"},
        {extension_pref_key, "extension_pref_key"},
        {kFileExtension, "kFileExtension"},
        {kBookmarksPrefKey, "kBookmarksPrefKey"},
        {kRevealDefaultDocPrefKey, "kRevealDefaultDocPrefKey"},
        {kDocViewsCountPrefKey, "kDocViewsCountPrefKey"},
        {kLastTimeReviewRequestedPrefKey, "kLastTimeReviewRequestedPrefKey"},
        {app_version_pref_key, "app_version_pref_key"},
        {show_about_pref_key, "show_about_pref_key"},
        {UserDefaultsKey::kTheme(), "theme_pref_key"},
        {UserDefaultsKey::kSelectedThemes(), "kSelectedThemesPrefKey"},
        {UserDefaultsKey::kLightTheme(), "kLightThemeKey"},
        {UserDefaultsKey::kDarkTheme(), "kDarkThemeKey"},
        {UserDefaultsKey::kFileBookmarks(), "kBookmarksPrefKey"},
        {UserDefaultsKey::kFileExtension(), "kFileExtension"},
        {UserDefaultsKey::kPaperOptions(), "kPaperOptions"},
        {NotificationName::themeDidChange, "ThemeDidChange"},
        {NotificationName::fontDidChange, "FontDidChange"},
        {NotificationName::focusModeDidChange, "FocusModeDidChange"},
        {NotificationName::editorOptionDidChange, "EditorOptionDidChange"},
        {NotificationName::inlineImagesOptionDidChange, "InlineImagesOptionDidChange"},
        {NotificationName::previewOptionDidChange, "PreviewOptionDidChange"},
        {NotificationName::previewThemeDidChange, "PreviewThemeDidChange"},
        {NotificationName::imageAccessDidChange, "ImageAccessDidChange"},
        {NotificationName::pageOptionsUpdated, "com.divodeduze.diduduv.pageOptionsUpdated"},
        {NotificationName::snippetServiceGetSnippets, "SnippetServiceGetSnippetsNotification"},
        {kThemeNumberKey, "kThemeNumberKey"},
    };
    // QCOMPARE leaves the function at the first mismatch, so one run reports a single wrong
    // spelling.
    for (const auto &[constant, spelled] : keys)
        QCOMPARE(constant, spelled);
}

namespace {

// One row of the reader table: what to store under which key, how to read it, and the answer
// wanted. The name only serves the failure message.
struct ReaderCase {
    const char *name;
    const char *key;
    QVariant stored; // invalid: absent
    // A function and not a value, because it must run after the row's store has been set up, and
    // twice for each row.
    std::function<QVariant()> read;
    QVariant expected;
};

} // namespace

// Each row gets its own empty store, writes its value if it has one, and calls the reader twice
// with a reopening in between. Every pass must give the expected answer, so a reader has to handle
// both the value just written and the one loaded from the file.
void PreferencesTest::readersApplyFallbacksAndClamps()
{
    using namespace Preferences;
    // These four helpers wrap a plain reader function, one helper for each return type, into the
    // deferred form a row needs. The inner lambda copies the function pointer, since the outer
    // parameter is gone by the time the row runs.
    const auto integer = [](int (*reader)()) { return [reader] { return QVariant(reader()); }; };
    const auto flag = [](bool (*reader)()) { return [reader] { return QVariant(reader()); }; };
    // Keeps the result a float, which is why the expected values of these rows carry the f suffix:
    // both sides then hold the same type.
    const auto real = [](float (*reader)()) { return [reader] { return QVariant(reader()); }; };
    const auto text = [](QString (*reader)()) { return [reader] { return QVariant(reader()); }; };
    // Numbers with a range are clamped, but zero or a negative value can count as unset: a line
    // width of 0 gives the default 64, while 5 gives 20 and 500 gives 160. Image height is uneven:
    // 2 falls back to 5, 3 is kept and 20 becomes 8. Choices are not clamped; an unknown one
    // returns to the default, as extension 9 gives "md". Line spacing is the part of the line
    // height above 1, so 16 × 0.6 = 9.6, rounded to 10.
    const QList<ReaderCase> cases = {
        {"browser style absent",
         kDocBrowserStylePreferenceKey,
         {},
         [] { return QVariant(int(docBrowserStyle())); },
         int(InterfaceStyle::unspecified)},
        {"browser style dark", kDocBrowserStylePreferenceKey, 2, [] { return QVariant(int(docBrowserStyle())); },
         int(InterfaceStyle::dark)},
        {"browser style 3", kDocBrowserStylePreferenceKey, 3, [] { return QVariant(int(docBrowserStyle())); },
         int(InterfaceStyle::unspecified)},
        {"line width absent", kLineWidthPrefKey, {}, integer(lineWidth), 64},
        {"line width 0", kLineWidthPrefKey, 0, integer(lineWidth), 64},
        {"line width 5", kLineWidthPrefKey, 5, integer(lineWidth), 20},
        {"line width 80", kLineWidthPrefKey, 80, integer(lineWidth), 80},
        {"line width 500", kLineWidthPrefKey, 500, integer(lineWidth), 160},
        {"line height absent", kLineHeightPrefKey, {}, real(lineHeight), 1.6f},
        {"line height negative", kLineHeightPrefKey, -1.0, real(lineHeight), 1.6f},
        {"line height 1.0", kLineHeightPrefKey, 1.0, real(lineHeight), 1.1f},
        {"line height double 1.3", kLineHeightPrefKey, 1.3, real(lineHeight), 1.3f},
        {"line height 9", kLineHeightPrefKey, 9.0, real(lineHeight), 2.5f},
        {"line spacing 16 × 0.6", kLineHeightPrefKey, {}, [] { return QVariant(lineSpacing(16)); }, 10},
        {"paragraph spacing 5", kParagraphSpacingPrefKey, 5.0, real(paragraphSpacingFactor), 3.0f},
        {"paragraph spacing 16 × 0.5", kParagraphSpacingPrefKey, 0.5, [] { return QVariant(paragraphSpacing(16)); }, 8},
        {"first-line indent float", kFirstLineIndentPrefKey, 0.0, integer(firstLineIndent), 0},
        {"tab width absent", kTabWidthPrefKey, {}, integer(tabWidth), 4},
        {"tab width 1", kTabWidthPrefKey, 1, integer(tabWidth), 2},
        {"tab width 12", kTabWidthPrefKey, 12, integer(tabWidth), 8},
        {"indent width 0", kIndentWidthPrefKey, 0, integer(indentWidth), 4},
        {"indent width 6", kIndentWidthPrefKey, 6, integer(indentWidth), 6},
        {"insert tabs segment 1", kInsertTabsForIndentPrefKey, 1, flag(insertTabsForIndent), true},
        {"image height 2", kImageLineNumberHeightPrefKey, 2, integer(imageLineNumberHeight), 5},
        {"image height 3", kImageLineNumberHeightPrefKey, 3, integer(imageLineNumberHeight), 3},
        {"image height 20", kImageLineNumberHeightPrefKey, 20, integer(imageLineNumberHeight), 8},
        {"focus switch as integer", kFocusModeEnabledPreferenceKey, true, flag(focusModeEnabled), true},
        {"smart quotes absent", kSmartQuotesPrefKey, {}, flag(smartQuotes), false},
        {"search text absent", search_string_pref_key, {}, text(searchString), QString()},
        {"heading alignment 2", kPreviewHeaderAlignmentPrefKey, 2, integer(previewHeaderAlignment), 2},
        {"heading alignment 3", kPreviewHeaderAlignmentPrefKey, 3, integer(previewHeaderAlignment), 0},
        {"text alignment 3", kPreviewTextAlignmentPrefKey, 3, integer(previewTextAlignment), 3},
        {"text alignment 4", kPreviewTextAlignmentPrefKey, 4, integer(previewTextAlignment), 0},
        {"math numbering as integer", kMathAutoNumberingEnabledPrefKey, true, flag(mathAutoNumbering), true},
        {"math tags absent: left", kMathTagsSidePrefKey, {}, flag(mathTagsOnLeft), true},
        {"math tags 7: right", kMathTagsSidePrefKey, 7, flag(mathTagsOnLeft), false},
        {"math scaling absent", kMathScalingPrefKey, {}, real(mathScaling), 1.0f},
        {"math scaling 2", kMathScalingPrefKey, 2.0, real(mathScaling), 1.5f},
        {"flowchart yes absent", kFlowchartYesWord, {}, text(flowchartYesWord), QStringLiteral("Yes")},
        {"flowchart no absent", kFlowchartNoWord, {}, text(flowchartNoWord), QStringLiteral("No")},
        {"flowchart yes set", kFlowchartYesWord, QStringLiteral("Ja"), text(flowchartYesWord), QStringLiteral("Ja")},
        {"docx font absent", kDocxFontPrefKey, {}, integer(docxFont), 0},
        {"docx font 5", kDocxFontPrefKey, 5, integer(docxFont), 0},
        {"docx page numbers absent", kDocxPageNumbersPrefKey, {}, flag(docxPageNumbers), false},
        {"extension absent", kDefaultExtensionPreferenceKey, {}, text(defaultExtension), QStringLiteral("md")},
        {"extension 2", kDefaultExtensionPreferenceKey, 2, text(defaultExtension), QStringLiteral("mkdown")},
        {"extension 3", kDefaultExtensionPreferenceKey, 3, text(defaultExtension), QStringLiteral("markdown")},
        {"extension 9", kDefaultExtensionPreferenceKey, 9, text(defaultExtension), QStringLiteral("md")},
    };
    for (const ReaderCase &c : cases) {
        // Made anew for each row, so a value from the row before cannot pass for an absent one.
        TemporaryPreferenceStore temporary;
        // Rows written with {} hold an invalid QVariant. Nothing is stored for them, which leaves
        // the key truly absent and not set to an empty value.
        if (c.stored.isValid())
            UserDefaults::standard().setObject(c.key, c.stored);
        for (int pass = 0; pass < 2; ++pass) { // as written, and as read back from the file
            const QVariant actual = c.read();
            // A plain comparison would not say which row failed, so the message carries the row's
            // name and both values. The three texts go to one arg() call, which fills them in a
            // single pass, so a percent sign in a value is not taken for a placeholder.
            QVERIFY2(
                actual == c.expected,
                qPrintable(
                    QStringLiteral("%1: got %2, expected %3").arg(c.name, actual.toString(), c.expected.toString())));
            // Makes the next pass read from the file. After the second pass it has no further
            // effect, since the store is dropped at the end of the row.
            temporary.reopen();
        }
    }
}

// The setters must limit a value before it is stored. Each result is read straight from the store,
// because the Preferences reader would clamp a wrong value and hide the mistake.
void PreferencesTest::writersLimitWhatTheyStore()
{
    using namespace Preferences;
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();

    // Below the least width, so 20 is stored and not 5.
    setLineWidth(5);
    QCOMPARE(store.integerForKey(kLineWidthPrefKey), 20);
    // Above the greatest height, so 3.0 is stored as 2.5.
    setLineHeight(3.0);
    QCOMPARE(store.doubleForKey(kLineHeightPrefKey), 2.5);
    setTabWidth(12);
    QCOMPARE(store.integerForKey(kTabWidthPrefKey), 8);
    // The indent cannot be negative: -2 is raised to 0.
    setFirstLineIndent(-2);
    QCOMPARE(store.integerForKey(kFirstLineIndentPrefKey), 0);
    // An alignment is a choice and not an amount, so the unknown 3 becomes the default 0 and not
    // the nearest valid number.
    setDocxPageNumbersAlignment(3);
    QCOMPARE(store.integerForKey(kDocxPageNumbersAlignmentPrefKey), 0);

    // Flowchart words are refused when too long, not shortened. The 11 letters here are stored,
    // the 21 that follow return false, and the earlier word must still be there afterwards.
    QVERIFY(setFlowchartYesWord(QStringLiteral("Affirmative")));
    QVERIFY(!setFlowchartYesWord(QString(21, QLatin1Char('y'))));
    QCOMPARE(flowchartYesWord(), QStringLiteral("Affirmative"));
    // Exactly 20 characters is the longest word accepted, one less than the refused one above.
    QVERIFY(setFlowchartNoWord(QString(20, QLatin1Char('n'))));
    QCOMPARE(flowchartNoWord(), QString(20, QLatin1Char('n')));
}

// The editor's snapshot is read once and rebuilt after any write, from this
// thread or another, and after a switch to another store.
void PreferencesTest::editorSettingsFollowTheStore()
{
    TemporaryPreferenceStore store;
    // Stored before the first look at the snapshot, which must therefore already contain 80.
    Preferences::setLineWidth(80);
    QCOMPARE(EditorSettings::current().lineWidth, 80);
    // Comparing addresses shows that the same object is returned while nothing is written. The
    // pointer is not used after the next write, because the rebuilt snapshot need not live at the
    // same place.
    const EditorSettings *first = &EditorSettings::current();
    QCOMPARE(&EditorSettings::current(), first);

    // Changing one value rebuilds the whole snapshot, so the new tab width has to appear while the
    // line width of 80 is carried over.
    Preferences::setTabWidth(6);
    QCOMPARE(EditorSettings::current().tabWidth, 6);
    QCOMPARE(EditorSettings::current().lineWidth, 80);

    // Writes straight to the store, past the Preferences setters, so the snapshot has to notice
    // changes at the level of the store. The value 3 lies within the allowed 2 to 8 and comes back
    // unchanged.
    std::thread writer([] { UserDefaults::standard().setInteger(QLatin1String(kTabWidthPrefKey), 3); });
    // Joining first makes sure the write is finished and visible to this thread before the
    // snapshot is read.
    writer.join();
    QCOMPARE(EditorSettings::current().tabWidth, 3);

    // Nothing is written after the switch, so the change of store alone must make the old snapshot
    // stale. The new store is empty, and the defaults 64 and 4 replace the 80 and 3 seen before.
    TemporaryPreferenceStore other;
    QCOMPARE(EditorSettings::current().lineWidth, 64);
    QCOMPARE(EditorSettings::current().tabWidth, 4);
}

// Supplies main() and runs the slots. The moc file is included after it because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
