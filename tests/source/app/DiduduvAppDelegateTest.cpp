/*
 * Runs the app's launch step against temporary preferences and a temporary documents folder, then
 * checks what it leaves in both. launch() stands for one run of a given build, and most tests call
 * it twice with changes in between, so the second run meets the state the first one saved. The
 * outcome depends on the stored version: none means a first launch, the same build keeps most
 * settings, and another build resets a few. The fixtures must exist before launch() is called,
 * since the delegate gets only the build string and finds the stores itself.
 */
#include "TestSupport.h"

#include "app/DiduduvAppDelegate.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

UserDefaults &store() { return UserDefaults::standard(); }

// Hidden files are listed as well, so a leftover of that kind would fail the comparison. The
// result is sorted by name, and expected lists must follow that order.
QStringList documentsIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A launch of the build as a new process would make it: the store is read
// again from its file.
void launch(TemporaryPreferenceStore &preferences, const QString &build)
{
    // Reopening before the launch makes the delegate start from what is on file. Reopening again
    // afterwards means the checks see only values that were really saved.
    preferences.reopen();
    DiduduvAppDelegate delegate(build);
    QVERIFY(delegate.applicationWillFinishLaunching());
    preferences.reopen();
}

} // namespace

class DiduduvAppDelegateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchWritesDefaultsAndCopiesSamples();
    void firstLaunchKeepsExistingDocuments();
    void laterLaunchesOfTheSameBuild();
    void launchOfANewBuild();
    void repairs_data();
    void repairs();
    void launchWithoutDocumentsFolder();
};

void DiduduvAppDelegateTest::firstLaunchWritesDefaultsAndCopiesSamples()
{
    TemporaryPreferenceStore preferences;
    // The folder does not exist yet, so the launch has to create it before it can copy the
    // samples.
    TemporaryDocumentsFolder documents(TemporaryDocumentsFolder::Kind::notYetCreated);
    // These values are planted to show that a first launch overwrites or clears what it finds:
    // inline images must end up false, and the view count and the review date must be gone.
    store().setBool(kDisplayInlineImagesPrefKey, true);
    store().setInteger(kDocViewsCountPrefKey, 12);
    store().setObject(kLastTimeReviewRequestedPrefKey, QDateTime::currentDateTime());
    launch(preferences, "7");

    // The type of the value picks the getter below, so the literals matter: 1.6f is read as a
    // float, whereas a plain 1.6 would be a double, match no case and be compared as a string.
    const QList<std::pair<const char *, QVariant>> expected = {
        {theme_pref_key, 0},
        {extension_pref_key, "md"},
        {spellchecker_pref_key, false},
        {autocapitalization_pref_key, true},
        {autocorrection_pref_key, true},
        {disable_keyboard_extension_pref_key, false},
        {kLineWidthPrefKey, 64},
        {kLineHeightPrefKey, 1.6f},
        {kParagraphSpacingPrefKey, 0.0f},
        {kFirstLineIndentPrefKey, 0.0f},
        {kSyntaxHighlightPrefKey, true},
        {kMathEnabledPrefKey, true},
        {kMermaidEnabled, true},
        {kFlowchartEnabled, true},
        {kHighlightJsEnabledPrefKey, true},
        {kPreviewScrollSyncPrefKey, true},
        {kDisplayInlineImagesPrefKey, false},
        {kTextFontSizePrefKey, FontManager::defaultTextFontSize()},
        {kTabWidthPrefKey, 4},
        {kIndentWidthPrefKey, 4},
        {show_about_pref_key, true},
        {app_version_pref_key, "7"},
    };
    for (const auto &[key, value] : expected) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            QCOMPARE(store().boolForKey(key), value.toBool());
            break;
        case QMetaType::Int:
            QCOMPARE(store().integerForKey(key), value.toInt());
            break;
        case QMetaType::Float:
            QCOMPARE(store().floatForKey(key), value.toFloat());
            break;
        default:
            QCOMPARE(store().stringForKey(key), value.toString());
            break;
        }
    }
    // objectForKey is asked here because a typed getter could not tell a removed count from a
    // stored 0.
    QVERIFY(!store().objectForKey(kDocViewsCountPrefKey).isValid());
    QVERIFY(!store().objectForKey(kLastTimeReviewRequestedPrefKey).isValid());

    // The samples are the app's own, writable copies; the last is revealed.
    QCOMPARE(documentsIn(documents.path()),
             QStringList({"Markdown Basics.md", "Markdown Plugin Examples.md", "Shortcuts.md"}));
    for (const QString &name : DiduduvAppDelegate::sampleDocumentNames()) {
        const QString copy = documents.path() + '/' + name;
        // If both the copy and the resource were missing, fileContents would give the same short
        // text for them and the next comparison would pass. The size check rules that out.
        QVERIFY(fileContents(copy).size() > 100);
        QCOMPARE(fileContents(copy), fileContents(":/" + name));
        // Files in Qt's resources are read-only, and a plain copy takes over those permissions, so
        // the copy has to be made writable explicitly.
        QVERIFY(QFileInfo(copy).isWritable());
    }
    QCOMPARE(store().urlForKey(kRevealDefaultDocPrefKey),
             QUrl::fromLocalFile(documents.path() + "/Markdown Basics.md"));
}

void DiduduvAppDelegateTest::firstLaunchKeepsExistingDocuments()
{
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    // The user already has a file with a sample's name. It must stay untouched, and the sample
    // goes next to it with a number before the extension, as "Shortcuts 1.md".
    writeFileContents(documents.path() + "/Shortcuts.md", "my own shortcuts");
    launch(preferences, "1");

    QCOMPARE(documentsIn(documents.path()),
             QStringList({"Markdown Basics.md", "Markdown Plugin Examples.md", "Shortcuts 1.md", "Shortcuts.md"}));
    QCOMPARE(fileContents(documents.path() + "/Shortcuts.md"), QByteArray("my own shortcuts"));
    QCOMPARE(fileContents(documents.path() + "/Shortcuts 1.md"), fileContents(":/Shortcuts.md"));
}

void DiduduvAppDelegateTest::laterLaunchesOfTheSameBuild()
{
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    launch(preferences, "3");
    // Deleting a sample and clearing the reveal URL shows whether a second launch would copy or
    // reveal again; neither may happen.
    QVERIFY(QFile::remove(documents.path() + "/Shortcuts.md"));
    store().removeObjectForKey(kRevealDefaultDocPrefKey);
    store().setBool(kSyntaxHighlightPrefKey, false);
    store().setBool(kDisplayInlineImagesPrefKey, true);
    store().setInteger(theme_pref_key, 3);

    launch(preferences, "3");
    // The about flag is true only after the launch that stored a new version, so a repeat of build
    // 3 turns it off.
    QCOMPARE(store().boolForKey(show_about_pref_key), false);
    QCOMPARE(store().boolForKey(kSyntaxHighlightPrefKey), false);
    // Inline images are switched off at this launch as well, although the user's other choices,
    // the highlighting and theme 3, survive it.
    QCOMPARE(store().boolForKey(kDisplayInlineImagesPrefKey), false);
    QCOMPARE(store().integerForKey(theme_pref_key), 3);
    QCOMPARE(documentsIn(documents.path()), QStringList({"Markdown Basics.md", "Markdown Plugin Examples.md"}));
    QVERIFY(!store().urlForKey(kRevealDefaultDocPrefKey));
}

void DiduduvAppDelegateTest::launchOfANewBuild()
{
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    launch(preferences, "3");
    // The folder is emptied but kept, so samples copied by the new build would show up in the
    // final check.
    QDir(documents.path()).removeRecursively();
    QDir().mkpath(documents.path());
    store().setBool(kSyntaxHighlightPrefKey, false);
    store().setBool(kDisplayInlineImagesPrefKey, true);
    store().setBool(kMermaidEnabled, false);
    store().setInteger(kLineWidthPrefKey, 90);
    store().setBool(spellchecker_pref_key, true);

    launch(preferences, "4");
    QCOMPARE(store().boolForKey(show_about_pref_key), true);
    // Of the settings changed above, a new build sets highlighting back to true and inline images
    // back to false. The diagram switch, the line width and the spelling check keep the user's
    // values.
    QCOMPARE(store().boolForKey(kSyntaxHighlightPrefKey), true);
    QCOMPARE(store().boolForKey(kDisplayInlineImagesPrefKey), false);
    QCOMPARE(store().boolForKey(kMermaidEnabled), false);
    QCOMPARE(store().integerForKey(kLineWidthPrefKey), 90);
    QCOMPARE(store().boolForKey(spellchecker_pref_key), true);
    QCOMPARE(store().stringForKey(app_version_pref_key), QStringLiteral("4"));
    QVERIFY(documentsIn(documents.path()).isEmpty());
}

void DiduduvAppDelegateTest::repairs_data()
{
    // The rows show the rule for these number settings: zero or a negative value is replaced by
    // the default, while a positive one stays however small or large, such as a line height of
    // 0.25 or a line width of 5000.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("expected");

    const double defaultSize = FontManager::defaultTextFontSize();
    QTest::newRow("text size 0") << kTextFontSizePrefKey << QVariant(0.0) << defaultSize;
    QTest::newRow("text size negative") << kTextFontSizePrefKey << QVariant(-3.5) << defaultSize;
    QTest::newRow("text size large kept") << kTextFontSizePrefKey << QVariant(300.0) << 300.0;
    QTest::newRow("line width 0") << kLineWidthPrefKey << QVariant(0) << 64.0;
    QTest::newRow("line width negative") << kLineWidthPrefKey << QVariant(-5) << 64.0;
    QTest::newRow("line width large kept") << kLineWidthPrefKey << QVariant(5000) << 5000.0;
    QTest::newRow("line height 0") << kLineHeightPrefKey << QVariant(0.0) << 1.6;
    QTest::newRow("line height small kept") << kLineHeightPrefKey << QVariant(0.25) << 0.25;
    QTest::newRow("tab width 0") << kTabWidthPrefKey << QVariant(0) << 4.0;
    QTest::newRow("tab width 1 kept") << kTabWidthPrefKey << QVariant(1) << 1.0;
    QTest::newRow("indent width negative") << kIndentWidthPrefKey << QVariant(-1) << 4.0;
    QTest::newRow("indent width large kept") << kIndentWidthPrefKey << QVariant(99) << 99.0;
}

void DiduduvAppDelegateTest::repairs()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(double, expected);
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    // The first launch stores the defaults and the version, so the second counts as a later launch
    // of the same build. The bad value is planted between them, which shows that the repair does
    // not wait for a new build.
    launch(preferences, "1");
    store().setObject(key, stored);
    launch(preferences, "1");
    // Whole-number and fractional settings are both read as floats. The expected double is
    // narrowed too, because 1.6 as a double differs slightly from 1.6 as a float.
    QCOMPARE(store().floatForKey(key), static_cast<float>(expected));
}

void DiduduvAppDelegateTest::launchWithoutDocumentsFolder()
{
    TemporaryPreferenceStore preferences;
    // Without a documents folder the samples have nowhere to go. The launch must still succeed and
    // store the version, and it sets no document to reveal.
    TemporaryDocumentsFolder none(TemporaryDocumentsFolder::Kind::none);
    launch(preferences, "1");
    QCOMPARE(store().stringForKey(app_version_pref_key), QStringLiteral("1"));
    QVERIFY(!store().objectForKey(kRevealDefaultDocPrefKey).isValid());
}

QTEST_GUILESS_MAIN(DiduduvAppDelegateTest)
#include "DiduduvAppDelegateTest.moc"
