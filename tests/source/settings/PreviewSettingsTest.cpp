/*
 * Drives the preview settings pages through their controls and checks what reaches the stored
 * preferences, the posted notifications and the page itself. A test makes a temporary store,
 * builds a page, calls viewWillAppear() and then chooses, clicks, steps or emits activated. A
 * NotificationRecorder made after the page appears collects what those changes post, so its lists
 * can be compared whole. Two rules recur: choosing the value already stored posts nothing, and an
 * unknown stored value leaves no entry checked, except in the font chooser, where it counts as the
 * default.
 */
#include "NotificationRecorder.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/PreviewFontOptionTableViewController.h"
#include "settings/PreviewLayoutOptionViewController.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/PreviewPluginsViewController.h"
#include "settings/PreviewThemeOptionViewController.h"
#include "settings/ThemeManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

UserDefaults &store() { return UserDefaults::standard(); }
const QString previewOptionDidChange = QLatin1String(NotificationName::previewOptionDidChange);
const QString previewThemeDidChange = QLatin1String(NotificationName::previewThemeDidChange);

// Picks the menu entry with the title, as a user would.
void choose(QComboBox *menu, const QString &title)
{
    // A title that is not found gives -1; QVERIFY then marks the test failed but returns only from
    // choose(), so the caller runs on.
    const int index = menu->findText(title);
    QVERIFY(index >= 0);
    // QComboBox emits activated for a user's own pick, not for setCurrentIndex(), so the signal is
    // sent by hand afterwards.
    menu->setCurrentIndex(index);
    emit menu->activated(index);
}

} // namespace

// The preview options page, the layout page, the font and theme choosers
// and the plug-ins page.
class PreviewSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void themeMenuStoresAndRestyles();
    void alignmentMenus();
    void previewFontSizeStartsAtTheEditorSize();
    void scrollSyncSwitch();
    void layoutPageHeadingAlignment();
    void fontChooserShowsEachFontInItsFace();
    void themeChooserLabelsAndChecks();
    void pluginRowsFollowTheirSwitches();
    void mathScaleAndTagSide();
    void flowchartWordsAreLimited();
};

void PreviewSettingsTest::themeMenuStoresAndRestyles()
{
    TemporaryPreferenceStore temporary;
    PreviewOptionsViewController page;
    page.viewWillAppear();
    QComboBox *menu = page.themeNamePopupButton();
    // "Default" stands apart, above the five themes.
    QCOMPARE(menu->itemText(0), QStringLiteral("Default"));
    // Light is at 2, not 1, as the gap after Default takes an index of its own. Positions and
    // stored values therefore differ, and choose() searches by title.
    QCOMPARE(menu->itemText(2), QStringLiteral("Light"));
    QCOMPARE(menu->currentText(), QStringLiteral("Default"));
    QCOMPARE(page.colors().theme, ThemeType::light);

    NotificationRecorder recorder;
    // The same change is announced in two ways, as a named notification and as a typed signal
    // carrying the stored number, here 4 for Night.
    QSignalSpy typed(&SettingChanges::instance(), &SettingChanges::previewThemeChanged);
    choose(menu, QStringLiteral("Night"));
    QCOMPARE(store().integerForKey(kPreviewThemePrefKey), 4);
    QCOMPARE(ThemeManager::previewThemeClass(), QStringLiteral("night_theme"));
    QCOMPARE(recorder.names(), QStringList{previewThemeDidChange});
    QCOMPARE(typed.size(), 1);
    QCOMPARE(typed.first().first().toInt(), 4);
    QCOMPARE(page.colors().theme, ThemeType::night);
    // Night is picked again and activated is emitted even so, but the stored 4 does not change and
    // nothing is posted, so the count stays 1.
    choose(menu, QStringLiteral("Night"));
    QCOMPARE(recorder.names().size(), 1);

    // 9 matches no theme, and themeMenu() then checks nothing instead of falling back to Default.
    store().setInteger(kPreviewThemePrefKey, 9);
    for (const QList<PreviewMenuItem> &group : PreviewOptions::themeMenu())
        for (const PreviewMenuItem &item : group)
            QVERIFY(!item.checked);
}

void PreviewSettingsTest::alignmentMenus()
{
    TemporaryPreferenceStore temporary;
    PreviewOptionsViewController page;
    page.viewWillAppear();
    QCOMPARE(page.headingAlignmentPopupButton()->count(), 3);
    QCOMPARE(page.textAlignmentPopupButton()->count(), 4);
    QCOMPARE(page.textAlignmentPopupButton()->currentText(), QStringLiteral("Justify"));
    NotificationRecorder recorder;
    // The choice equals what the unset key reads as, so it counts as no change and nothing is
    // posted.
    choose(page.headingAlignmentPopupButton(), QStringLiteral("Left")); // the stored 0
    QVERIFY(recorder.names().isEmpty());
    choose(page.headingAlignmentPopupButton(), QStringLiteral("Center"));
    choose(page.textAlignmentPopupButton(), QStringLiteral("Right"));
    QCOMPARE(Preferences::previewHeaderAlignment(), 1);
    QCOMPARE(Preferences::previewTextAlignment(), 3);
    // Both changes post the same name; only settings() tells which option changed, and in which
    // order.
    QCOMPARE(recorder.names(), QStringList(2, previewOptionDidChange));
    QCOMPARE(recorder.settings(), (QList<Setting>{Setting::previewHeadingAlignment, Setting::previewTextAlignment}));

    store().setInteger(kPreviewTextAlignmentPrefKey, 7);
    for (const PreviewMenuItem &item : PreviewOptions::textAlignmentMenu())
        QVERIFY(!item.checked);
}

void PreviewSettingsTest::previewFontSizeStartsAtTheEditorSize()
{
    TemporaryPreferenceStore temporary;
    // The preview size has never been stored, so the page shows the editor's 18 in its place, and
    // the step below starts from there: 18 + 1 = 19.
    store().setFloat(kTextFontSizePrefKey, 18);
    PreviewOptionsViewController page;
    page.viewWillAppear();
    QCOMPARE(page.fontSizeStepper()->text(), QStringLiteral("18px"));
    // Shown, not stored: the page changes nothing by being looked at.
    QVERIFY(!store().objectForKey(kPreviewFontSizePrefKey).isValid());

    NotificationRecorder recorder;
    page.fontSizeStepper()->stepUp();
    QCOMPARE(store().floatForKey(kPreviewFontSizePrefKey), 19.0f);
    QCOMPARE(page.fontSizeStepper()->text(), QStringLiteral("19px"));
    QCOMPARE(recorder.names(), QStringList{previewOptionDidChange});
    // setFontSize() returns the size it settled on, held between 10 and 40: 2 becomes 10 and 41
    // becomes 40, which is also what gets stored.
    QCOMPARE(page.model()->setFontSize(2), 10.0f);
    QCOMPARE(page.model()->setFontSize(41), 40.0f);
    QCOMPARE(FontManager::previewFontSize(), 40.0f);
    QCOMPARE(page.fontNameRow()->valueText(), QStringLiteral("Default"));
}

void PreviewSettingsTest::scrollSyncSwitch()
{
    TemporaryPreferenceStore temporary;
    store().setBool(kPreviewScrollSyncPrefKey, true);
    PreviewOptionsViewController page;
    page.viewWillAppear();
    QVERIFY(page.scrollSyncControl()->isChecked());
    NotificationRecorder recorder;
    // The first click must write an explicit false. The key is checked as well as the value, since
    // a removed key could also read as off.
    page.scrollSyncControl()->click();
    QCOMPARE(store().objectForKey(kPreviewScrollSyncPrefKey).isValid(), true);
    QVERIFY(!Preferences::previewScrollSync());
    page.scrollSyncControl()->click();
    QVERIFY(Preferences::previewScrollSync());
    QCOMPARE(recorder.names(), QStringList(2, previewOptionDidChange));
}

void PreviewSettingsTest::layoutPageHeadingAlignment()
{
    TemporaryPreferenceStore temporary;
    // 5 is no alignment: no row gets a checkmark, while Preferences reads it as 0.
    store().setInteger(kPreviewHeaderAlignmentPrefKey, 5);
    PreviewLayoutOptionViewController page;
    page.viewWillAppear();
    for (SettingsRow *row : page.alignmentRows())
        QCOMPARE(row->accessory(), SettingsRow::Accessory::none);
    QCOMPARE(Preferences::previewHeaderAlignment(), 0); // the page is laid out left

    NotificationRecorder recorder;
    emit page.alignmentRows()[2]->activated();
    QCOMPARE(store().integerForKey(kPreviewHeaderAlignmentPrefKey), 2);
    QCOMPARE(page.alignmentRows()[2]->accessory(), SettingsRow::Accessory::checkmark);
    emit page.alignmentRows()[2]->activated();
    QCOMPARE(recorder.names(), QStringList{previewOptionDidChange});
    page.fontSizeStepper()->setValue(24);
    QCOMPARE(store().floatForKey(kPreviewFontSizePrefKey), 24.0f);
    QCOMPARE(page.fontSizeStepper()->text(), QStringLiteral("24px"));
}

void PreviewSettingsTest::fontChooserShowsEachFontInItsFace()
{
    TemporaryPreferenceStore temporary;
    store().setInteger(kPreviewFontTypePrefKey, 16);
    PreviewFontOptionTableViewController page;
    page.viewWillAppear();
    QCOMPARE(PreviewFontChoices::sectionCount(), 4);
    QCOMPARE(PreviewFontChoices::rowCount(1), 5);
    // An unknown stored font is the default, the single row of section 0.
    QCOMPARE(page.cell({0, 0})->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.cell({0, 0})->title(), QStringLiteral("Default"));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A cell is addressed by section, then row, and the sections follow the order of
    // PreviewFont::Typeface::fonts(): section 3 starts at raw value 11, so row 3 is 14, System
    // Mono, and {2, 1} is 6 + 1 = 7, Georgia.
    QCOMPARE(page.cell({3, 3})->title(), QStringLiteral("System Mono"));
    QCOMPARE(page.cell({3, 3})->titleLabel()->font().family(), fixed.family());
    // QFont::family() gives the requested name, so both sides can agree even where Georgia is not
    // installed.
    QCOMPARE(page.cell({2, 1})->titleLabel()->font().family(), QFont(QStringLiteral("Georgia")).family());

    NotificationRecorder recorder;
    emit page.cell({2, 1})->activated(); // Georgia
    QCOMPARE(store().integerForKey(kPreviewFontTypePrefKey), 7);
    QCOMPARE(FontManager::previewFontName(), QStringLiteral("Georgia"));
    QCOMPARE(page.cell({2, 1})->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.cell({0, 0})->accessory(), SettingsRow::Accessory::none);
    emit page.cell({2, 1})->activated();
    QCOMPARE(recorder.names(), QStringList{previewOptionDidChange});
    QCOMPARE(recorder.settings(), QList<Setting>{Setting::previewFont});
}

void PreviewSettingsTest::themeChooserLabelsAndChecks()
{
    TemporaryPreferenceStore temporary;
    PreviewThemeOptionViewController page;
    page.viewWillAppear();
    // "Auto" here, "Default" in the options menu; both the stored 0.
    QCOMPARE(page.rows()[0]->title(), QStringLiteral("Auto"));
    QCOMPARE(page.rows()[0]->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.rows()[5]->title(), QStringLiteral("Dark"));

    NotificationRecorder recorder;
    // There is no gap among these rows, so the row index is the stored value: row 3 stores 3.
    emit page.rows()[3]->activated(); // Dusk
    QCOMPARE(store().integerForKey(kPreviewThemePrefKey), 3);
    QCOMPARE(page.colors().theme, ThemeType::dusk);
    QCOMPARE(page.rows()[3]->accessory(), SettingsRow::Accessory::checkmark);
    emit page.rows()[3]->activated();
    QCOMPARE(recorder.names(), QStringList{previewThemeDidChange});

    store().setInteger(kPreviewThemePrefKey, 6);
    // The 6 lies past the last theme and is written straight to the store, so the notification is
    // posted by hand to make the open page read it again; no row keeps a checkmark.
    NotificationCenter::defaultCenter().post(previewThemeDidChange);
    for (SettingsRow *row : page.rows())
        QCOMPARE(row->accessory(), SettingsRow::Accessory::none);
}

void PreviewSettingsTest::pluginRowsFollowTheirSwitches()
{
    TemporaryPreferenceStore temporary;
    for (const char *key : {kMathEnabledPrefKey, kFlowchartEnabled})
        store().setBool(QLatin1String(key), true);
    store().setBool(kMathAutoNumberingEnabledPrefKey, true);
    PreviewPluginsViewController page;
    page.viewWillAppear();
    // Row counts follow the stored switches: section 2 has 4 rows while math is on and 1 while it
    // is off.
    QCOMPARE(PreviewPlugins::rowCount(2), 4);
    QCOMPARE(PreviewPlugins::rowCount(3), 3);
    // isHidden() reports the widget's own flag, so it works although this page is never shown;
    // isVisible() would be false either way.
    QVERIFY(!page.mathScaleStepper()->parentWidget()->isHidden());

    NotificationRecorder recorder;
    page.switchFor(PreviewPlugins::Switch::mathjax)->click();
    QCOMPARE(PreviewPlugins::rowCount(2), 1);
    QVERIFY(page.mathScaleStepper()->parentWidget()->isHidden());
    // The options keep their values while math is off.
    QVERIFY(store().boolForKey(kMathAutoNumberingEnabledPrefKey));
    page.switchFor(PreviewPlugins::Switch::mathjax)->click();
    QVERIFY(page.switchFor(PreviewPlugins::Switch::mathAutoNumbering)->isChecked());
    QVERIFY(!page.mathScaleStepper()->parentWidget()->isHidden());

    page.switchFor(PreviewPlugins::Switch::flowchart)->click();
    QVERIFY(page.wordField(PreviewPlugins::Word::yes)->parentWidget()->isHidden());
    page.switchFor(PreviewPlugins::Switch::mermaid)->click();
    page.switchFor(PreviewPlugins::Switch::highlight)->click();
    QVERIFY(Preferences::mermaidEnabled());
    QVERIFY(Preferences::highlightJsEnabled());
    // Five clicks, five posts: math off, math on, flowchart off, mermaid on and highlight on.
    QCOMPARE(recorder.names(), QStringList(5, previewOptionDidChange));
    QCOMPARE(
        recorder.settings(),
        (QList<Setting>{Setting::math, Setting::math, Setting::flowchart, Setting::mermaid, Setting::highlightJs}));
}

void PreviewSettingsTest::mathScaleAndTagSide()
{
    TemporaryPreferenceStore temporary;
    store().setBool(kMathEnabledPrefKey, true);
    PreviewPluginsViewController page;
    page.viewWillAppear();
    // Never written: 1.0; one step up stores 1.1.
    QCOMPARE(page.mathScaleStepper()->text(), QStringLiteral("1.0"));
    NotificationRecorder recorder;
    page.mathScaleStepper()->stepUp();
    QCOMPARE(store().doubleForKey(kMathScalingPrefKey), 1.1);
    page.mathScaleStepper()->stepUp();
    page.mathScaleStepper()->stepUp();
    QCOMPARE(page.mathScaleStepper()->text(), QStringLiteral("1.3"));
    // Three steps have brought the scale to 1.3, so setting 1.3 reports no change; 4 is cut to the
    // upper limit, 1.5, and reports one.
    QVERIFY(!page.model()->setMathScale(1.3));
    QVERIFY(page.model()->setMathScale(4));
    QCOMPARE(store().doubleForKey(kMathScalingPrefKey), 1.5);

    QCOMPARE(page.mathFormulaSideControl()->selectedSegmentIndex(), 0);
    page.mathFormulaSideControl()->button(1)->click();
    QCOMPARE(store().integerForKey(kMathTagsSidePrefKey), 1);
    QVERIFY(!Preferences::mathTagsOnLeft());
    // Three steps, the cut to 1.5 and the side make five; the repeated 1.3 posted nothing.
    QCOMPARE(recorder.names(), QStringList(5, previewOptionDidChange));
    QCOMPARE(recorder.settings().last(), Setting::mathTagsSide);
}

void PreviewSettingsTest::flowchartWordsAreLimited()
{
    TemporaryPreferenceStore temporary;
    store().setBool(kFlowchartEnabled, true);
    PreviewPluginsViewController page;
    // The page is really shown here, because a widget takes keyboard focus only while it is
    // visible.
    page.show();
    page.viewWillAppear();
    QLineEdit *yes = page.wordField(PreviewPlugins::Word::yes);
    QCOMPARE(yes->text(), QString());

    // An untouched empty field leaves the default words.
    NotificationRecorder recorder;
    yes->setFocus();
    emit yes->editingFinished();
    QVERIFY(!store().objectForKey(kFlowchartYesWord).isValid());
    QCOMPARE(Preferences::flowchartYesWord(), QStringLiteral("Yes"));
    QVERIFY(recorder.names().isEmpty());

    // Typing stops at 20 characters; Return ends the edit and stores.
    yes->setFocus();
    QTest::keyClicks(yes, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(yes->text(), QStringLiteral("abcdefghijklmnopqrst"));
    QTest::keyClick(yes, Qt::Key_Return);
    QCOMPARE(store().stringForKey(kFlowchartYesWord), QStringLiteral("abcdefghijklmnopqrst"));
    // One post for 26 key presses: nothing is stored while typing, only when the edit ends.
    QCOMPARE(recorder.names(), QStringList{previewOptionDidChange});
    QCOMPARE(recorder.settings(), QList<Setting>{Setting::flowchartYesWord});

    // The arguments are the current and the proposed text. A word already over 20 may still
    // shrink, 25 to 24, but a word of 20 may not grow to 21.
    QVERIFY(PreviewPlugins::shouldChangeCharacters(QString(25, QLatin1Char('x')), QString(24, QLatin1Char('x'))));
    QVERIFY(!PreviewPlugins::shouldChangeCharacters(QString(20, QLatin1Char('x')), QString(21, QLatin1Char('x'))));
    // The model refuses a 21st character by itself too, returning false and storing nothing, so
    // the limit does not depend on the field.
    QVERIFY(!page.model()->setWord(PreviewPlugins::Word::no, QString(21, QLatin1Char('n'))));
    QVERIFY(!store().objectForKey(kFlowchartNoWord).isValid());

    // A stored word cleared: the empty word is stored, not the default.
    QVERIFY(page.model()->setWord(PreviewPlugins::Word::no, QStringLiteral("Nein")));
    QVERIFY(page.model()->setWord(PreviewPlugins::Word::no, QString()));
    QCOMPARE(store().stringForKey(kFlowchartNoWord), QString());
    QCOMPARE(Preferences::flowchartNoWord(), QString());
}

QTEST_MAIN(PreviewSettingsTest)
#include "PreviewSettingsTest.moc"
