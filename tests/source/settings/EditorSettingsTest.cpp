/*
 * Drives the editor settings pages and their models against a temporary preference store and
 * compares stored keys, row states and posted notifications after an action. A page test seeds its
 * keys, builds the page and calls viewWillAppear to fill the rows; where it counts notifications
 * from a page, the recorder starts after that, so setup is not counted. Rows are worked by
 * emitting their activated signal and switches by clicking, which runs the path from widget
 * through model to store. Theme announcements are delayed, so those tests give the model a manual
 * clock and advance it by hand.
 */
#include "ManualClock.h"
#include "NotificationRecorder.h"
#include "TestSupport.h"
#include "platform/UserDefaults.h"
#include "settings/FontFamilyViewController.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingsViewController.h"
#include "settings/ThemeManager.h"
#include "settings/ThemeTableViewController.h"
#include "settings/TypographyViewController.h"
#include "widgets/SegmentedSlider.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Seeds and checks go through the shared standard store that the pages use as well, so each test
// on settings opens a TemporaryPreferenceStore before its first write.
UserDefaults &store() { return UserDefaults::standard(); }
// Converted to QString once, so that the lists a recorder returns can be compared with these names
// directly.
const QString focusModeDidChange = QLatin1String(NotificationName::focusModeDidChange);
const QString fontDidChange = QLatin1String(NotificationName::fontDidChange);
const QString themeDidChange = QLatin1String(NotificationName::themeDidChange);
const QString editorOptionDidChange = QLatin1String(NotificationName::editorOptionDidChange);

// A family the test machine has.
QString installedFamily() { return FontFamilyPicker::families().value(0); }

} // namespace

// The first page of the editor settings, the theme list, the font lists and
// the typography page.
class EditorSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void typewriterSectionFollowsTheStore();
    void focusRowsStoreTheirMode();
    // Qt Test calls a slot ending in _data first and then runs the test of the same name once for
    // each row it added.
    void fontAndThemeLabels_data();
    void fontAndThemeLabels();
    void themePickIsRememberedPerAppearance();
    void themePickRestylesAtOnceAndAnnouncesLater();
    void themeListChecksTheCurrentTheme();
    void fontListsStoreTheirChoice_data();
    void fontListsStoreTheirChoice();
    void fontPickerOffersFamiliesOnly();
    void typographyClampsAndAnnounces();
    void typographySliderFollowsTheSize();
    void segmentedSliderSnapsToDetents();
};

// The typewriter section has one row for the switch while the mode is off and five while it is on.
// The test changes the mode once through the switch and once behind the page's back, and expects
// both to show.
void EditorSettingsTest::typewriterSectionFollowsTheStore()
{
    TemporaryPreferenceStore temporary;
    // A model built with false has no typewriter section at all, whatever the store says; the page
    // below is built with true.
    EditorSettingsRoot phone(false);
    QCOMPARE(phone.typewriterRowCount(), 0);

    SettingsViewController page(true);
    page.viewWillAppear();
    QCOMPARE(page.model()->typewriterRowCount(), 1);
    // The page is never shown here, so isVisible would be false for every row. isHidden reads the
    // row's own flag and works without a window.
    QVERIFY(page.focusRows().first()->isHidden());

    NotificationRecorder recorder;
    page.typewriterModeSwitch()->click();
    QVERIFY(store().boolForKey(kFocusModeEnabledPreferenceKey));
    // One click must give exactly one notification, with the model as its sender and
    // typewriterMode as the setting that changed.
    QCOMPARE(recorder.names(), QStringList{focusModeDidChange});
    QCOMPARE(recorder.objects().first(), page.model());
    QCOMPARE(recorder.settings(), QList<Setting>{Setting::typewriterMode});
    QCOMPARE(page.model()->typewriterRowCount(), 5);
    QVERIFY(!page.focusRows().first()->isHidden());
    // The stored mode 0 is the "No Focus" row.
    QCOMPARE(page.focusRows()[0]->accessory(), SettingsRow::Accessory::checkmark);

    // The editor's own typewriter toggle writes the same key and posts the
    // same name: the page follows.
    store().setBool(kFocusModeEnabledPreferenceKey, false);
    // No event loop runs between this post and the checks below, so the page has to be up to date
    // by the time post returns.
    NotificationCenter::defaultCenter().post(focusModeDidChange);
    QVERIFY(!page.typewriterModeSwitch()->isChecked());
    QVERIFY(page.focusRows().first()->isHidden());
}

// Index i in focusRows is row i + 1 of the section, because the switch takes row 0, and it stores
// mode i. Index 2 is therefore row 3 and stores 2.
void EditorSettingsTest::focusRowsStoreTheirMode()
{
    TemporaryPreferenceStore temporary;
    // The mode is switched on before the page is built, so the focus rows are in use from the
    // start and the recorder sees only the row picks.
    store().setBool(kFocusModeEnabledPreferenceKey, true);
    SettingsViewController page(true);
    page.viewWillAppear();
    NotificationRecorder recorder;
    emit page.focusRows()[2]->activated(); // row 3: sentence
    QCOMPARE(store().integerForKey(kFocusModePreferenceKey), 2);
    QCOMPARE(page.focusRows()[2]->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.focusRows()[0]->accessory(), SettingsRow::Accessory::none);
    QCOMPARE(recorder.names(), QStringList{focusModeDidChange});
    // The checked row again: nothing.
    emit page.focusRows()[2]->activated();
    // The count is still that of the first pick: activating a row that is already checked must not
    // post again.
    QCOMPARE(recorder.names().size(), 1);

    // Typewriter off keeps the mode; on again shows it.
    page.typewriterModeSwitch()->click();
    page.typewriterModeSwitch()->click();
    QCOMPARE(store().integerForKey(kFocusModePreferenceKey), 2);
    // checkedFocusRow counts rows of the section, not modes, so the stored mode 2 is answered with
    // 3.
    QCOMPARE(page.model()->checkedFocusRow(), 3);

    // No row stands for mode 7. The model then reports no checked row instead of falling back to
    // the nearest or the first one.
    store().setInteger(kFocusModePreferenceKey, 7);
    QCOMPARE(page.model()->checkedFocusRow(), std::nullopt);
}

void EditorSettingsTest::fontAndThemeLabels_data()
{
    // The label joins the font's name and its size limited to 10 to 40: a stored 0 shows as 10pt
    // and a stored 55 as 40pt, while 17 stays 17pt. Type 5 shows the placeholder "Custom..." as
    // long as no family name is stored.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("label");
    QTest::newRow("Menlo 16") << qint64(0) << 16.0 << "Menlo 16pt";
    QTest::newRow("no size") << qint64(1) << 0.0 << "Avenir Next 10pt";
    QTest::newRow("too large") << qint64(2) << 55.0 << "Iowan Old Style 40pt";
    QTest::newRow("custom without a name") << qint64(5) << 17.0 << "Custom... 17pt";
}

void EditorSettingsTest::fontAndThemeLabels()
{
    QFETCH(qint64, type);
    QFETCH(double, size);
    QFETCH(QString, label);
    TemporaryPreferenceStore temporary;
    store().setInteger(font_type_pref_key, type);
    store().setDouble(kTextFontSizePrefKey, size);
    store().setInteger(theme_pref_key, 3);
    SettingsViewController page(true);
    page.viewWillAppear();
    QCOMPARE(page.fontRow()->valueText(), label);
    QCOMPARE(page.themeRow()->valueText(), QStringLiteral("Night"));

    // Another page changes the size: the label follows at once.
    TypographySettings typography;
    // This object is not handed to the page, so the label can follow only through the shared store
    // and what is announced about it.
    typography.setFontSize(21);
    // Only the ending is compared, since the font name in front differs from one data row to the
    // next.
    QVERIFY(page.fontRow()->valueText().endsWith(QLatin1String(" 21pt")));
}

// A pick is stored as the current theme and also under the appearance in force at that moment.
// Badges show only when both appearances have a pick and the two differ, so the steps below build
// up one pick, two different ones, and then two equal ones.
void EditorSettingsTest::themePickIsRememberedPerAppearance()
{
    TemporaryPreferenceStore temporary;
    NotificationRecorder recorder;
    ManualClock clock;
    InterfaceStyle appearance = InterfaceStyle::dark;
    // The list asks this function for the appearance. The variable is captured by reference, so
    // assigning to it later has the effect of the desktop switching between light and dark.
    ThemeList themes([&appearance] { return appearance; });
    themes.setClock(&clock);
    QVERIFY(themes.pick(3)); // Night while dark
    QCOMPARE(store().integerForKey(theme_pref_key), 3);
    // One pick stored: no badge yet.
    for (int row = 0; row < themes.rowCount(); ++row)
        QCOMPARE(themes.badge(row), ThemeList::Badge::none);
    appearance = InterfaceStyle::light;
    // Dark now has theme 3 and light has theme 0, so rows 3 and 0 get their badges and row 1 has
    // none.
    QVERIFY(themes.pick(0)); // Light while light
    QCOMPARE(themes.badge(0), ThemeList::Badge::light);
    QCOMPARE(themes.badge(3), ThemeList::Badge::dark);
    QCOMPARE(themes.badge(1), ThemeList::Badge::none);

    // The desktop turning dark brings Night back.
    QVERIFY(ThemeManager::switchThemeIfNeeded(InterfaceStyle::dark));
    // The switch takes the theme stored under dark, which is 3, although the last pick was 0.
    QCOMPARE(ThemeManager::currentTheme(), ThemeType::night);

    // The same theme for both appearances: no badges.
    QVERIFY(themes.pick(0)); // light again, stored under light
    appearance = InterfaceStyle::dark;
    // Theme 0 is already current, so the pick is refused even though the appearance has changed
    // since it was made.
    QVERIFY(!themes.pick(0));
    // Writing another theme straight to the store makes 0 a real change again. The next pick
    // succeeds and is kept under dark, so both appearances now hold 0.
    store().setInteger(theme_pref_key, 2);
    QVERIFY(themes.pick(0));
    for (int row = 0; row < themes.rowCount(); ++row)
        QCOMPARE(themes.badge(row), ThemeList::Badge::none);

    // With the appearance unknown only the theme changes; the picks are
    // stored back as they were (none at all here).
    TemporaryPreferenceStore fresh;
    // This list shares the manual clock with the first one, so its announcement comes due in the
    // same advance below.
    ThemeList unknown([] { return InterfaceStyle::unspecified; });
    unknown.setClock(&clock);
    QVERIFY(unknown.pick(4));
    QCOMPARE(store().integerForKey(theme_pref_key), 4);
    QCOMPARE(store().dictionaryForKey(kSelectedThemesPrefKey), QVariantMap());
    // The announcements of the five picks come later, each of its own.
    QVERIFY(recorder.names().isEmpty());
    // The clock has stood still since the first pick, so one advance makes all of them due: 3, 0,
    // 0, 0 and 4. The refused pick, the direct write to the store and switchThemeIfNeeded add
    // nothing to the five.
    clock.advance(ThemeList::themeDidChangeDelay);
    QCOMPARE(recorder.names(), QStringList(5, themeDidChange));
}

// Separates the two effects of a pick: colours and checkmark change inside the activation, while
// the notification and the Qt signal wait for themeDidChangeDelay.
void EditorSettingsTest::themePickRestylesAtOnceAndAnnouncesLater()
{
    TemporaryPreferenceStore temporary;
    ManualClock clock;
    ThemeTableViewController page([] { return InterfaceStyle::light; });
    // The clock has to be in place before a row is activated, or the delay would not be measured
    // on the one the test advances.
    page.model()->setClock(&clock);
    page.viewWillAppear();
    QCOMPARE(page.colors().theme, ThemeType::light);
    NotificationRecorder recorder;
    QSignalSpy themeSignal(&SettingChanges::instance(), &SettingChanges::editorThemeChanged);

    emit page.rows()[2]->activated(); // Dusk
    QCOMPARE(page.colors().theme, ThemeType::dusk);
    QCOMPARE(page.rows()[2]->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.rows()[0]->accessory(), SettingsRow::Accessory::none);
    QVERIFY(recorder.names().isEmpty());
    // Stops one step short of the delay, so that together with the single step after it the exact
    // moment of the announcement is pinned down.
    clock.advance(ThemeList::themeDidChangeDelay - 1);
    QVERIFY(recorder.names().isEmpty());
    clock.advance(1);
    QCOMPARE(recorder.names(), QStringList{themeDidChange});
    // Receivers get the theme number with the notification; the signal checked below carries the
    // same 2 as its first argument.
    QCOMPARE(recorder.userInfos().first().value(QLatin1String(kThemeNumberKey)).toInt(), 2);
    QCOMPARE(recorder.objects().first(), page.model());
    QCOMPARE(themeSignal.size(), 1);
    QCOMPARE(themeSignal.first().first().toInt(), 2);

    // The checked theme again: nothing, later either.
    emit page.rows()[2]->activated();
    // Twice the delay is more than a pending announcement would need, so a count that stays at 1
    // shows that none was scheduled.
    clock.advance(ThemeList::themeDidChangeDelay * 2);
    QVERIFY(settle());
    QCOMPARE(recorder.names().size(), 1);
}

void EditorSettingsTest::themeListChecksTheCurrentTheme()
{
    TemporaryPreferenceStore temporary;
    // No theme has the number 9. The list falls back to checking row 0 instead of leaving every
    // row unchecked.
    store().setInteger(theme_pref_key, 9);
    ThemeTableViewController page;
    page.viewWillAppear();
    QCOMPARE(page.rows()[0]->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.rows()[4]->title(), QStringLiteral("Dark"));
    QVERIFY(!page.sections().first()->footerText().isEmpty());
    const QImage swatch = ThemeList::swatch(ThemeType::dusk);
    // The size is compared without the device pixel ratio, so an image with more pixels for a
    // dense screen passes too.
    QCOMPARE(swatch.deviceIndependentSize(), QSizeF(32, 32));
    // Round: the corners stay clear, the middle is painted.
    QCOMPARE(swatch.pixelColor(0, 0).alpha(), 0);
    // width and height count real pixels, as pixelColor does, so the middle is taken from them and
    // not from the 32 above.
    QCOMPARE(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2).alpha(), 255);
}

void EditorSettingsTest::fontListsStoreTheirChoice_data()
{
    // One test body serves both lists. familyFirst tells which of the two keys the list writes
    // first when a family is picked, as the text and code lists differ in that order.
    QTest::addColumn<FontFamilyList::Kind>("kind");
    QTest::addColumn<QString>("typeKey");
    QTest::addColumn<QString>("familyKey");
    QTest::addColumn<bool>("familyFirst");
    QTest::newRow("text") << FontFamilyList::Kind::text << QString::fromLatin1(font_type_pref_key)
                          << QString::fromLatin1(kCustomFontNamePrefKey) << true;
    QTest::newRow("code") << FontFamilyList::Kind::code << QString::fromLatin1(kCodeFontTypePrefKey)
                          << QString::fromLatin1(kCustomCodeFontNamePrefKey) << false;
}

void EditorSettingsTest::fontListsStoreTheirChoice()
{
    QFETCH(FontFamilyList::Kind, kind);
    QFETCH(QString, typeKey);
    QFETCH(QString, familyKey);
    QFETCH(bool, familyFirst);
    TemporaryPreferenceStore temporary;
    FontFamilyViewController page(kind);
    page.viewWillAppear();
    FontFamilyList *list = page.model();
    // With no family name stored, the row for a custom family has nothing to show and stays
    // hidden.
    QVERIFY(page.customRow()->isHidden());
    QCOMPARE(page.builtInRows()[0]->accessory(), SettingsRow::Accessory::checkmark);

    NotificationRecorder recorder;
    emit page.builtInRows()[3]->activated();
    QCOMPARE(store().integerForKey(typeKey), 3);
    QCOMPARE(page.builtInRows()[3]->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(recorder.names(), QStringList{fontDidChange});
    QCOMPARE(recorder.settings(),
             QList<Setting>{kind == FontFamilyList::Kind::text ? Setting::textFont : Setting::codeFont});
    emit page.builtInRows()[3]->activated();
    QCOMPARE(recorder.names().size(), 1);

    // A pick without a family stores nothing.
    QVERIFY(!list->pickFamily(QString()));
    QCOMPARE(recorder.names().size(), 1);

    // A family: both keys, in this screen's order.
    const QString family = installedFamily();
    // An empty name would be refused by pickFamily as in the step before, so a machine without
    // fonts fails here with a clear cause.
    QVERIFY(!family.isEmpty());
    QStringList steps;
    // Records both keys at every change of the store, as "type/family". The final values alone
    // would not show the order of the writes.
    connect(&store(), &UserDefaults::didChange, this, [&] {
        steps << QStringLiteral("%1/%2")
                     .arg(store().integerForKey(typeKey))
                     .arg(store().stringForKey(familyKey).value_or(QString()));
    });
    QVERIFY(list->pickFamily(family));
    // The lambda refers to local variables, while its context object, the test, outlives this
    // function. Without the disconnect, later writes would add steps, and a write in another test
    // would reach variables that are gone.
    disconnect(&store(), &UserDefaults::didChange, this, nullptr);
    // The type is 3 and no family is stored when the pick starts. Family first gives "3/family"
    // and then "5/family"; type first gives "5/" and then "5/family".
    const QStringList expected = familyFirst ? QStringList{QStringLiteral("3/") + family, QStringLiteral("5/") + family}
                                             : QStringList{QStringLiteral("5/"), QStringLiteral("5/") + family};
    QCOMPARE(steps, expected);
    QVERIFY(!page.customRow()->isHidden());
    QCOMPARE(page.customRow()->title(), family);
    QCOMPARE(page.customRow()->accessory(), SettingsRow::Accessory::checkmark);
    QCOMPARE(page.builtInRows()[3]->accessory(), SettingsRow::Accessory::none);
    // The pick wrote two keys but adds only one notification to the one from the built-in row.
    QCOMPARE(recorder.names().size(), 2);
    QVERIFY(!list->pickFamily(family));

    // Back to a built-in font: the custom row stays, unchecked, and takes
    // the family again without the picker.
    emit page.builtInRows()[1]->activated();
    QVERIFY(!page.customRow()->isHidden());
    QCOMPARE(page.customRow()->accessory(), SettingsRow::Accessory::none);
    emit page.customRow()->activated();
    QCOMPARE(store().integerForKey(typeKey), 5);

    // Type 5 without a family checks nothing that shows.
    store().removeObjectForKey(familyKey);
    // The family was removed from the store directly, so this post is what tells the page that the
    // font has changed.
    NotificationCenter::defaultCenter().post(fontDidChange);
    QVERIFY(page.customRow()->isHidden());
    for (SettingsRow *row : page.builtInRows())
        QCOMPARE(row->accessory(), SettingsRow::Accessory::none);
}

void EditorSettingsTest::fontPickerOffersFamiliesOnly()
{
    TemporaryPreferenceStore temporary;
    FontFamilyViewController page;
    page.viewWillAppear();
    NotificationRecorder recorder;
    // Opening the picker and cancelling it changes nothing.
    emit page.pickerRow()->activated();
    // The activation returns while the picker is still open, which is what lets the test reject or
    // accept it from here.
    QVERIFY(page.fontPicker());
    page.fontPicker()->reject();
    QCOMPARE(store().integerForKey(font_type_pref_key), 0);
    QVERIFY(recorder.names().isEmpty());

    emit page.pickerRow()->activated();
    FontFamilyPicker *picker = page.fontPicker();
    QCOMPARE(picker->list()->count(), FontFamilyPicker::families().size());
    const QString family = installedFamily();
    picker->filterField()->setText(family);
    // The match must be exact because one family name can be the beginning of another, as "DejaVu
    // Sans" is of "DejaVu Sans Mono".
    QList<QListWidgetItem *> shown = picker->list()->findItems(family, Qt::MatchExactly);
    QCOMPARE(shown.size(), 1);
    picker->list()->setCurrentItem(shown.first());
    picker->accept();
    QCOMPARE(store().stringForKey(kCustomFontNamePrefKey), family);
    QCOMPARE(store().integerForKey(font_type_pref_key), 5);
    QCOMPARE(recorder.names(), QStringList{fontDidChange});
    // The expected name passes through QFont too, so both sides have the form in which Qt reports
    // a family.
    QCOMPARE(FontManager::currentFont().family(), QFont(family).family());
}

void EditorSettingsTest::typographyClampsAndAnnounces()
{
    TemporaryPreferenceStore temporary;
    TypographyViewController page;
    page.viewWillAppear();
    // Nothing stored shows the smallest size.
    QCOMPARE(page.fontSizeStepper()->value(), 10.0);
    QCOMPARE(page.fontSizeStepper()->text(), QStringLiteral("10pt"));
    QCOMPARE(page.fontSizeStepper()->minimum(), 10.0);
    QCOMPARE(page.fontSizeStepper()->maximum(), 40.0);
    QCOMPARE(page.fontNameRow()->valueText(), QStringLiteral("Menlo"));
    QCOMPARE(page.codeFontNameRow()->valueText(), QStringLiteral("Default"));

    NotificationRecorder recorder;
    QSignalSpy sizeSignal(&SettingChanges::instance(), &SettingChanges::textFontSizeChanged);
    page.fontSizeStepper()->setValue(17);
    QCOMPARE(store().floatForKey(kTextFontSizePrefKey), 17.0f);
    QCOMPARE(page.fontSizeStepper()->text(), QStringLiteral("17pt"));
    QCOMPARE(recorder.names(), QStringList{fontDidChange});
    QCOMPARE(sizeSignal.size(), 1);
    QCOMPARE(sizeSignal.first().first().toFloat(), 17.0f);
    // Out-of-range sizes are clamped before they are stored.
    QCOMPARE(page.model()->setFontSize(3), 10.0f);
    QCOMPARE(page.model()->setFontSize(80), 40.0f);
    QCOMPARE(store().floatForKey(kTextFontSizePrefKey), 40.0f);
    recorder.clear();
    // 40 is what the store already holds, so nothing is posted. The recorder was cleared first to
    // drop the earlier size changes.
    page.model()->setFontSize(40);
    QVERIFY(recorder.names().isEmpty());

    // Code colouring, off and on: each posts an editor option change.
    const bool before = store().boolForKey(kSyntaxHighlightPrefKey);
    // Two clicks end where they began, so the test holds whichever way the switch starts.
    page.codeSyntaxSwitch()->click();
    page.codeSyntaxSwitch()->click();
    QCOMPARE(store().boolForKey(kSyntaxHighlightPrefKey), before);
    QCOMPARE(recorder.names(), (QStringList{editorOptionDidChange, editorOptionDidChange}));
    QCOMPARE(recorder.settings(), (QList<Setting>{Setting::syntaxHighlight, Setting::syntaxHighlight}));
}

void EditorSettingsTest::typographySliderFollowsTheSize()
{
    TemporaryPreferenceStore temporary;
    store().setFloat(kTextFontSizePrefKey, 16);
    TypographyViewController page;
    page.resize(500, 600);
    // Mouse positions are computed from the slider's size, so the page is resized and shown to
    // give its widgets a real layout.
    page.show();
    page.viewWillAppear();
    SegmentedSlider *slider = page.fontSizeSlider();
    QCOMPARE(TypographySettings::sizeForSliderValue(slider->value()), 16.0f);
    // A drag reports once, when released, and stores the size it ends on.
    NotificationRecorder recorder;
    const QRect track = slider->trackRect();
    // Presses near the right end. On a slider 300 wide and 40 high this x would be 300 - 20 - 22 =
    // 258, short of the end of the track at 277, and the press still has to select the largest
    // size.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() - slider->height() / 2 - 22, track.y()));
    QVERIFY(recorder.names().isEmpty());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - slider->height() / 2 - 22, track.y()));
    QCOMPARE(store().floatForKey(kTextFontSizePrefKey), 40.0f);
    // Press and release together post once, and the stepper has followed the slider to the same
    // size.
    QCOMPARE(recorder.names(), QStringList{fontDidChange});
    QCOMPARE(page.fontSizeStepper()->value(), 40.0);
    // A key moves one detent: one size.
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(store().floatForKey(kTextFontSizePrefKey), 39.0f);
}

void EditorSettingsTest::segmentedSliderSnapsToDetents()
{
    SegmentedSlider slider;
    // These two detents are the default. The slider also returns to them when it is given an empty
    // list, as checked further down.
    QCOMPARE(slider.detents(), (QList<float>{0.0f, 1.0f}));
    // The list is given out of order on purpose: the slider sorts it, and its minimum and maximum
    // are then the first and last entries.
    slider.setDetents({1.0f, 0.0f, 0.5f});
    QCOMPARE(slider.detents(), (QList<float>{0.0f, 0.5f, 1.0f}));
    QCOMPARE(slider.minimum(), 0.0f);
    QCOMPARE(slider.maximum(), 1.0f);
    // 0.3 lies 0.2 from 0.5 and 0.3 from 0, so it snaps up.
    slider.setValue(0.3f);
    QCOMPARE(slider.value(), 0.5f);
    slider.setValue(0.25f); // between 0 and 0.5: the first wins
    QCOMPARE(slider.value(), 0.0f);
    slider.setDetents({});
    QCOMPARE(slider.detents(), (QList<float>{0.0f, 1.0f}));
    // However far the value, with or without a width, the nearest detent.
    slider.setDetents({10.0f, 20.0f, 40.0f});
    // Without a width no position can be turned into a value, but snapping needs only the values:
    // 38 is 2 from 40 and 18 from 20.
    slider.resize(0, 0);
    slider.setValue(38.0f);
    QCOMPARE(slider.value(), 40.0f);
    QCOMPARE(SegmentedSlider::nearestDetent({10.0f, 20.0f}, 1000.0f), 20.0f);

    slider.resize(300, 40);
    // Each image is 22 square and centred in the height: (40 - 22) / 2 = 9. The right one starts
    // at 300 - 22 = 278, and the track fills the 300 - 2 * 22 = 256 between them at half the
    // height.
    QCOMPARE(slider.minimumValueImageRect(), QRect(0, 9, 22, 22));
    QCOMPARE(slider.maximumValueImageRect(), QRect(278, 9, 22, 22));
    QCOMPARE(slider.trackRect(), QRect(22, 20, 256, 1));
}

// The class is declared in a source file and not in a header, so the generated moc code has to be
// included at the end, after the class.
QTEST_MAIN(EditorSettingsTest)
#include "EditorSettingsTest.moc"
