/*
 * Checks the settings pages for text layout, indentation, typing and help, along with the models
 * behind them. A page test puts a temporary store in place, builds the page, calls
 * viewWillAppear() so that it loads, then works its controls and compares the store, the
 * Preferences readers or the shown text. Where signals matter, a NotificationRecorder is created
 * after the setup, so that it holds just the changes under test. The help tests swap the openers
 * for lambdas that collect URLs, which shows what would be opened without opening it.
 */
#include "NotificationRecorder.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/EditorSettingsViewController.h"
#include "settings/HelpOptionsViewControllerTableViewController.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/StructureSettingsViewController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace {

// Asks for the standard store on each call instead of keeping a reference, so a test reads
// whichever store is standard at that moment.
UserDefaults &store() { return UserDefaults::standard(); }
const QString editorOptionDidChange = QLatin1String(NotificationName::editorOptionDidChange);
const QString inlineImagesOptionDidChange = QLatin1String(NotificationName::inlineImagesOptionDidChange);

using Stepper = EditorLayoutSettings::Stepper;

} // namespace

// The text layout, indentation, typing and help pages.
class LayoutSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs its partner once for each
    // row, eight times here. The two names must match up to that suffix.
    void layoutSteppersStoreClampedValues_data();
    void layoutSteppersStoreClampedValues();
    void layoutShowsStoredValues();
    void inlineImagesHaveTheirOwnNotification();
    void indentationWidthsAndSegments();
    void indentationDefaultsAreRestored();
    void typingSwitchesFollowTheStore();
    void snippetFooterTellsTheLastFetch();
    void helpFooterAndFeedback();
    void helpOpensOnlyWebPagesAndMail();
    void helpOpensCopiesOfTheBuiltInDocuments();
};

// Each row gives a raw value and what must end up stored. Values outside the range move to the
// nearest end: a line width of 5 becomes 20 and 500 becomes 160.
void LayoutSettingsTest::layoutSteppersStoreClampedValues_data()
{
    QTest::addColumn<Stepper>("stepper");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<Setting>("setting");
    // A line width is whole, and the fraction is cut off, not rounded: 72.9 is stored as 72.
    QTest::newRow("line width") << Stepper::lineWidth << 72.9 << 72.0 << Setting::lineWidth;
    QTest::newRow("line width low") << Stepper::lineWidth << 5.0 << 20.0 << Setting::lineWidth;
    QTest::newRow("line width high") << Stepper::lineWidth << 500.0 << 160.0 << Setting::lineWidth;
    // The sum is computed in floating point, as a step of 0.1 up from 1.5 would be. QCOMPARE
    // compares doubles with a small tolerance, so a last-digit difference does not fail the row.
    QTest::newRow("line spacing") << Stepper::lineSpacing << 1.5 + 0.1 << 1.6 << Setting::lineHeight;
    QTest::newRow("line spacing low") << Stepper::lineSpacing << 0.3 << 1.1 << Setting::lineHeight;
    QTest::newRow("paragraph spacing") << Stepper::paragraphSpacing << -1.0 << 0.0 << Setting::paragraphSpacing;
    QTest::newRow("paragraph spacing high") << Stepper::paragraphSpacing << 9.0 << 3.0 << Setting::paragraphSpacing;
    QTest::newRow("first-line indent") << Stepper::firstLineIndent << 12.0 << 10.0 << Setting::firstLineIndent;
}

void LayoutSettingsTest::layoutSteppersStoreClampedValues()
{
    // QFETCH finds a column by the name of the variable, so these four must keep the names and
    // types given to addColumn.
    QFETCH(Stepper, stepper);
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(Setting, setting);
    // Comes before the model and the recorder, so it is in place when they start and goes away
    // after them.
    TemporaryPreferenceStore temporary;
    EditorLayoutSettings layout;
    NotificationRecorder recorder;
    QVERIFY(layout.setStepperValue(stepper, value));
    // Indexed by the number behind the Stepper value, so the order here must follow the enum: line
    // width, line spacing, paragraph spacing, first-line indent. Reordering the enum would make
    // rows read the wrong key.
    const char *keys[] = {kLineWidthPrefKey, kLineHeightPrefKey, kParagraphSpacingPrefKey, kFirstLineIndentPrefKey};
    QCOMPARE(store().doubleForKey(QLatin1String(keys[static_cast<int>(stepper)])), stored);
    QCOMPARE(recorder.names(), QStringList{editorOptionDidChange});
    QCOMPARE(recorder.settings(), QList<Setting>{setting});
    // The same value again is no change.
    QVERIFY(!layout.setStepperValue(stepper, value));
    // The repeat is judged after clamping: 500 is limited to 160 again, which is already stored,
    // so the call returns false and the count stays at one.
    QCOMPARE(recorder.names().size(), 1);
}

void LayoutSettingsTest::layoutShowsStoredValues()
{
    TemporaryPreferenceStore temporary;
    // Both values are written before the page exists, so the texts below can only come from
    // loading the store.
    store().setInteger(kLineWidthPrefKey, 140);
    store().setDouble(kLineHeightPrefKey, 1.5);
    EditorSettingsViewController page;
    page.viewWillAppear();
    QCOMPARE(page.stepper(Stepper::lineWidth)->text(), QStringLiteral("140"));
    QCOMPARE(page.stepper(Stepper::lineWidth)->maximum(), 160.0);
    // Never set: the spacing shows the stepper's least value.
    QCOMPARE(page.stepper(Stepper::paragraphSpacing)->text(), QStringLiteral("0.0"));
    // One step is 0.1, from the stored 1.5 to 1.6, and it goes straight to the store, where the
    // Preferences reader finds it.
    page.stepper(Stepper::lineSpacing)->stepUp();
    QCOMPARE(page.stepper(Stepper::lineSpacing)->text(), QStringLiteral("1.6"));
    QCOMPARE(Preferences::lineHeight(), 1.6f);
    // Already at the least value, so a step down must stay at 0.0 and not go negative.
    page.stepper(Stepper::paragraphSpacing)->stepDown();
    QCOMPARE(page.stepper(Stepper::paragraphSpacing)->value(), 0.0);
    // The first-line indent is kept, not offered.
    QVERIFY(page.stepperRow(Stepper::firstLineIndent)->isHidden());
    QVERIFY(!page.stepperRow(Stepper::lineWidth)->isHidden());

    // A change made elsewhere shows at once.
    store().setInteger(kLineWidthPrefKey, 33);
    // The raw store write is announced by hand. The next check does not wait, so the page has to
    // refresh while the notification is being delivered.
    NotificationCenter::defaultCenter().post(editorOptionDidChange);
    QCOMPARE(page.stepper(Stepper::lineWidth)->value(), 33.0);

    // A second, empty store takes over from the first. With nothing stored the stepper falls back
    // to its minimum of 1.1, which differs from the 1.6 that Preferences::lineHeight() gives for
    // an absent value.
    TemporaryPreferenceStore fresh;
    QCOMPARE(EditorLayoutSettings::stepperValue(Stepper::lineSpacing), 1.1);
}

void LayoutSettingsTest::inlineImagesHaveTheirOwnNotification()
{
    TemporaryPreferenceStore temporary;
    EditorSettingsViewController page;
    page.viewWillAppear();
    NotificationRecorder recorder;
    // Nothing is stored yet and the switch starts off, so one click turns it on and must store
    // true.
    page.displayImagesSwitch()->click();
    QVERIFY(store().boolForKey(kDisplayInlineImagesPrefKey));
    QCOMPARE(recorder.names(), QStringList{inlineImagesOptionDidChange});
    QCOMPARE(recorder.settings(), QList<Setting>{Setting::inlineImages});
    // Drops the image notification, so the next comparison sees only what the line width causes.
    recorder.clear();
    page.stepper(Stepper::lineWidth)->setValue(80);
    QCOMPARE(recorder.names(), QStringList{editorOptionDidChange});
    QCOMPARE(Preferences::lineWidth(), 80);
}

void LayoutSettingsTest::indentationWidthsAndSegments()
{
    TemporaryPreferenceStore temporary;
    // Above the range on purpose: 12 stays in the store, but the stepper shows its maximum of 8
    // and the reader also answers 8.
    store().setInteger(kIndentWidthPrefKey, 12);
    StructureSettingsViewController page;
    page.viewWillAppear();
    // Never written: the stepper's least width, though the editor reads 4.
    QCOMPARE(page.tabWidthStepper()->text(), QStringLiteral("2 spaces"));
    QCOMPARE(Preferences::tabWidth(), 4);
    QCOMPARE(page.indentWidthStepper()->text(), QStringLiteral("8 spaces"));
    QCOMPARE(page.indentOptionSegmentedControl()->selectedSegmentIndex(), 0);

    NotificationRecorder recorder;
    page.tabWidthStepper()->setValue(6);
    QCOMPARE(store().integerForKey(kTabWidthPrefKey), 6);
    // Starting from 6, the steps give 7 and 8, and the third is stopped at the maximum. Only real
    // changes are recorded.
    page.tabWidthStepper()->stepUp();
    page.tabWidthStepper()->stepUp();
    page.tabWidthStepper()->stepUp();
    QCOMPARE(store().integerForKey(kTabWidthPrefKey), 8);
    // Segments are stored as their index, so choosing the second one writes the integer 1.
    page.indentOptionSegmentedControl()->button(1)->click();
    QCOMPARE(store().integerForKey(kInsertTabsForIndentPrefKey), 1);
    QCOMPARE(Preferences::indentWidth(), 8);
    page.tabKeyOptionSegmentedControl()->button(1)->click();
    QVERIFY(Preferences::indentByTabKey());
    // 6, 7 and 8: the third step up goes nowhere.
    QCOMPARE(recorder.names(), QStringList(5, editorOptionDidChange));
    // Three width changes and two segment clicks make the five entries, in the order they were
    // made.
    QCOMPARE(recorder.settings(),
             (QList<Setting>{Setting::tabWidth, Setting::tabWidth, Setting::tabWidth, Setting::insertTabsForIndent,
                             Setting::indentByTabKey}));
    // The second segment is already selected, so clicking it again must neither write nor notify.
    page.indentOptionSegmentedControl()->button(1)->click();
    QCOMPARE(recorder.names().size(), 5);
}

// Resetting writes the four indentation values one after another but announces them once. The test
// pins the order of the writes, the single notification and the refreshed controls.
void LayoutSettingsTest::indentationDefaultsAreRestored()
{
    TemporaryPreferenceStore temporary;
    store().setInteger(kTabWidthPrefKey, 2);
    store().setInteger(kIndentWidthPrefKey, 7);
    store().setInteger(kIndentByTabKeyPrefKey, 1);
    store().setInteger(kInsertTabsForIndentPrefKey, 1);
    StructureSettingsViewController page;
    page.viewWillAppear();
    NotificationRecorder recorder;
    QStringList order;
    // Takes a picture of the four values at each store change, one digit each: tab width, indent
    // width, tab key, insert tabs. From 2711 the writes give 4711, 4411, 4401 and 4400, so each
    // string shows which value was written next.
    connect(&store(), &UserDefaults::didChange, this, [&] {
        order << QStringLiteral("%1%2%3%4")
                     .arg(store().integerForKey(kTabWidthPrefKey))
                     .arg(store().integerForKey(kIndentWidthPrefKey))
                     .arg(store().integerForKey(kIndentByTabKeyPrefKey))
                     .arg(store().integerForKey(kInsertTabsForIndentPrefKey));
    });
    emit page.resetRow()->activated();
    // The lambda holds a reference to the local list, while the connection belongs to the test
    // object, which outlives this function. Left connected, a later change would write to a list
    // that is gone.
    disconnect(&store(), &UserDefaults::didChange, this, nullptr);
    QCOMPARE(
        order,
        (QStringList{QStringLiteral("4711"), QStringLiteral("4411"), QStringLiteral("4401"), QStringLiteral("4400")}));
    // Four writes, one notification: listeners hear of the reset as a whole.
    QCOMPARE(recorder.names(), QStringList{editorOptionDidChange});
    QCOMPARE(page.tabWidthStepper()->text(), QStringLiteral("4 spaces"));
    QCOMPARE(page.indentWidthStepper()->text(), QStringLiteral("4 spaces"));
    QCOMPARE(page.tabKeyOptionSegmentedControl()->selectedSegmentIndex(), 0);
    // Already the defaults: nothing to restore.
    emit page.resetRow()->activated();
    QCOMPARE(recorder.names().size(), 1);
}

void LayoutSettingsTest::typingSwitchesFollowTheStore()
{
    TemporaryPreferenceStore temporary;
    // Stored before the page is built. Its switch must show the value even though the row is
    // hidden further down.
    store().setBool(autocorrection_pref_key, true);
    EditingOptionsViewController page;
    page.viewWillAppear();
    QVERIFY(page.switchWithTag(EditingOptions::Switch::autocorrection)->isChecked());
    QVERIFY(!page.switchWithTag(EditingOptions::Switch::smartQuotes)->isChecked());
    // Snippet expansion has no source on this desktop, and its text field no
    // spell checker, capitals or corrections: those rows are not offered.
    QVERIFY(page.snippetSection()->isHidden());
    // The page is never shown, so isVisible() would be false for all its children. isVisibleTo()
    // asks whether a child would show if the page did.
    for (auto tag : {EditingOptions::Switch::spellChecking, EditingOptions::Switch::autocapitalization,
                     EditingOptions::Switch::autocorrection})
        QVERIFY(!page.switchWithTag(tag)->isVisibleTo(&page));
    for (auto tag : {EditingOptions::Switch::smartDashes, EditingOptions::Switch::smartQuotes})
        QVERIFY(page.switchWithTag(tag)->isVisibleTo(&page));

    NotificationRecorder recorder;
    // Counts raw store writes, which the recorder does not see, so a refused switch can be shown
    // to write nothing.
    QSignalSpy storeChanges(&store(), &UserDefaults::didChange);
    page.switchWithTag(EditingOptions::Switch::smartQuotes)->click();
    QVERIFY(Preferences::smartQuotes());
    // No notification of its own: the editor follows the store.
    QVERIFY(recorder.names().isEmpty());
    QCOMPARE(recorder.settings(), QList<Setting>{Setting::smartQuotes});
    QCOMPARE(storeChanges.size(), 1);

    // 42 is no switch tag: setting it returns false and leaves the store alone, and asking for its
    // state gives no value instead of false.
    QVERIFY(!page.model()->setSwitch(42, true));
    QCOMPARE(EditingOptions::switchState(42), std::nullopt);
    QCOMPARE(storeChanges.size(), 1);

    // A change made elsewhere shows.
    store().setBool(spellchecker_pref_key, true);
    // QTRY_VERIFY keeps the event loop running while it waits, so the page may refresh some time
    // after the write returns.
    QTRY_VERIFY(page.switchWithTag(EditingOptions::Switch::spellChecking)->isChecked());
}

void LayoutSettingsTest::snippetFooterTellsTheLastFetch()
{
    TemporaryPreferenceStore temporary;
    EditingOptions options;
    // Taken once and passed to each call, so the ages in the footer come from fixed differences
    // and the test need not wait.
    const QDateTime now = QDateTime::currentDateTime();
    // The service is still off, yet the time is kept: once the switch is on, the footer tells of a
    // fetch 300 seconds, or 5 minutes, ago.
    options.refreshSnippets(now.addSecs(-300));
    // Off: no footer, whatever was stored.
    QCOMPARE(EditingOptions::snippetFooter(now), std::nullopt);
    QVERIFY(!EditingOptions::refreshButtonEnabled());
    QVERIFY(options.setSwitch(static_cast<int>(EditingOptions::Switch::snippetService), true));
    QVERIFY(EditingOptions::refreshButtonEnabled());
    QVERIFY(EditingOptions::snippetFooter(now)->startsWith(QLatin1String("Updated: ")));
    QVERIFY(EditingOptions::snippetFooter(now)->contains(QLatin1String("5 minutes")));

    NotificationRecorder recorder;
    // Two fetches 20 seconds apart each post their notification. The footer is then asked for at
    // 25 seconds, 5 after the later one.
    options.refreshSnippets(now);
    options.refreshSnippets(now.addSecs(20));
    QCOMPARE(EditingOptions::snippetFooter(now.addSecs(25)), QStringLiteral("Updated: just now"));
    QCOMPARE(recorder.names(), QStringList(2, QLatin1String(NotificationName::snippetServiceGetSnippets)));
}

void LayoutSettingsTest::helpFooterAndFeedback()
{
    // Without a version the footer says so in words and does not leave the line empty.
    QVERIFY(HelpOptions::footerText(std::nullopt).endsWith(QLatin1String("\nVersion no version info")));
    QVERIFY(HelpOptions::footerText(QStringLiteral("1.2")).endsWith(QLatin1String("\nVersion 1.2")));
    QVERIFY(HelpOptions::buildVersion().has_value());

    const QUrl mail = HelpOptions::feedbackMailURL(std::nullopt);
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    // A mailto URL carries the recipient in its path, so an @ there shows that an address is
    // present.
    QVERIFY(mail.path().contains(QLatin1Char('@')));
    // FullyDecoded turns percent codes back into spaces and line breaks for the comparison.
    // QUrlQuery leaves a plus sign as it is, so spaces written as plus signs would fail here.
    const QUrlQuery query(mail);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Diduduv Zod - Feedback"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // Blank lines come first, leaving room for the message above the divider. The text after
    // "Device: " is not compared.
    QVERIFY(body.startsWith(QLatin1String("\n\n\n------------\nApp Version: Diduduv Zod no version info\nDevice: ")));

    QCOMPARE(HelpOptions::syntaxGuideURL().scheme(), QStringLiteral("https"));
    QCOMPARE(HelpOptions::syntaxGuideURL().path(), QStringLiteral("/diduduv-pro/syntax-guide/"));
    QCOMPARE(HelpOptions::faqURL().path(), QStringLiteral("/diduduv-pro/diduduv-pro-faq/"));
}

void LayoutSettingsTest::helpOpensOnlyWebPagesAndMail()
{
    TemporaryPreferenceStore temporary;
    HelpOptionsViewControllerTableViewController page;
    page.viewWillAppear();
    QList<QUrl> opened;
    // Replaces the page's opener, so activated rows add to the list. Returning true reports that
    // the URL was opened.
    page.model()->setURLOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    // Emitting activated() takes the place of a click on the row. The list must then hold the
    // three URLs in this order.
    emit page.syntaxGuideRow()->activated();
    emit page.faqRow()->activated();
    emit page.feedbackRow()->activated();
    QCOMPARE(opened,
             (QList<QUrl>{HelpOptions::syntaxGuideURL(), HelpOptions::faqURL(), HelpOptions::feedbackMailURL()}));
    QVERIFY(page.footerLabel()->text().contains(QLatin1String("Version")));

    // The desktop gets https and mailto only.
    for (const char *address : {"http://example.org/", "file:///etc/passwd", "javascript:alert(1)", "ftp://x/"})
        QVERIFY(!HelpOptions::openWithDesktop(QUrl(QLatin1String(address))));
}

void LayoutSettingsTest::helpOpensCopiesOfTheBuiltInDocuments()
{
    TemporaryPreferenceStore temporary;
    TemporaryDocumentsFolder documents;
    // Takes the plain name beforehand, so the first copy has to become "Shortcuts 1.md" and this
    // file must keep its content.
    writeFileContents(documents.path() + QStringLiteral("/Shortcuts.md"), "mine");
    HelpOptions help;
    QList<QUrl> opened;
    bool dismissed = false;
    // Runs the completion at once, as if the page had closed without delay.
    help.setDismisser([&dismissed](std::function<void()> completion) {
        dismissed = true;
        completion();
    });
    help.setDocumentOpener([&opened](const QUrl &url) { opened << url; });

    std::optional<QUrl> copy;
    bool done = false;
    help.openBundledDocument(HelpOptions::BundledDocument::shortcuts, [&](std::optional<QUrl> url) {
        copy = url;
        done = true;
    });
    // The callback may come later from the event loop, so the copy is read only after done is set.
    QTRY_VERIFY(done);
    QCOMPARE(copy->fileName(), QStringLiteral("Shortcuts 1.md"));
    QVERIFY(dismissed);
    QCOMPARE(opened, QList<QUrl>{*copy});
    // The copy is the user's to edit; the first document stays as it was.
    QVERIFY(QFileInfo(copy->toLocalFile()).isWritable());
    // Tells a real document from the four bytes of "mine": it either starts with a heading mark or
    // is longer than 100 bytes.
    QVERIFY(fileContents(copy->toLocalFile()).startsWith("#") || fileContents(copy->toLocalFile()).size() > 100);
    QCOMPARE(fileContents(documents.path() + QStringLiteral("/Shortcuts.md")), QByteArray("mine"));

    // Without a window to open it in, the copy is still made.
    help.setDocumentOpener({});
    // Must go back to false, or the wait below would pass at once and the old copy would be
    // compared.
    done = false;
    help.openBundledDocument(HelpOptions::BundledDocument::shortcuts, [&](std::optional<QUrl> url) {
        copy = url;
        done = true;
    });
    QTRY_VERIFY(done);
    // The plain name and number 1 are both taken by now, so the count moves on to 2.
    QCOMPARE(copy->fileName(), QStringLiteral("Shortcuts 2.md"));
    QCOMPARE(opened.size(), 1);
}

QTEST_MAIN(LayoutSettingsTest)
#include "LayoutSettingsTest.moc"
