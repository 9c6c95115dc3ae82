/*
 * Drives the settings window through its own widgets in one long session: opened by the shortcut,
 * each page entered by a row's activated() signal, changed and left again. The steps build on one
 * another, since every page is reached from where the last step ended and the notifications are
 * compared as one ordered list. Signal spies catch the typed signals and a recorder the
 * notifications, and at the end the settings are read again from their file.
 */
#include "NotificationRecorder.h"
#include "SettingsController/EditingOptionsViewController.h"
#include "SettingsController/EditorSettingsViewController.h"
#include "SettingsController/FontFamilyViewController.h"
#include "SettingsController/PreviewFontOptionTableViewController.h"
#include "SettingsController/PreviewOptionsViewController.h"
#include "SettingsController/PreviewPluginsViewController.h"
#include "SettingsController/SettingsViewController.h"
#include "SettingsController/SettingsWindow.h"
#include "SettingsController/StructureSettingsViewController.h"
#include "SettingsController/ThemeTableViewController.h"
#include "SettingsController/TypographyViewController.h"
#include "TestSupport.h"
#include "appearance/FontManager.h"
#include "appearance/PreferenceKeys.h"
#include "appearance/Preferences.h"
#include "appearance/ThemeManager.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The page on top of the window's stack, as the type the caller expects. A wrong page ends the
// program through qFatal(), since QVERIFY returns without a value and so cannot stand in a
// function that gives one back.
template <typename Page>
Page *top(SettingsWindow &window)
{
    auto *page = qobject_cast<Page *>(window.topViewController());
    if (!page)
        qFatal("the settings window shows another page");
    return page;
}

// The last value of a typed signal.
template <typename T>
T lastValue(const QSignalSpy &spy)
{
    // A spy keeps each emission as a list of arguments, of which the first is taken. No emission
    // gives T(), so where T() is also the expected value, as false is for mermaid, the number of
    // emissions has to be checked too.
    return spy.isEmpty() ? T() : spy.last().first().value<T>();
}

} // namespace

// A user opens the settings from the window's menu, goes through the pages
// and changes each kind of setting; every change is stored, announced by
// its notification and its typed signal, and still there at the next start.
class SettingsFlowTest : public QObject {
    Q_OBJECT

private slots:
    void everyChangeIsStoredAnnouncedAndKept();
};

void SettingsFlowTest::everyChangeIsStoredAnnouncedAndKept()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    // Known values to start from, as some steps are relative: the tab width steps down from 4 to
    // 3, and a click turns mermaid from true to false.
    store.setFloat(kTextFontSizePrefKey, 16);
    store.setInteger(kLineWidthPrefKey, 64);
    store.setInteger(kTabWidthPrefKey, 4);
    store.setBool(kMermaidEnabled, true);

    QMainWindow mainWindow;
    QMenu *edit = mainWindow.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction *settingsAction = SettingsWindow::installSettingsAction(&mainWindow, edit);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::keySequence(&mainWindow, settingsAction->shortcuts().first());
    // A QPointer becomes null when the window is destroyed, which is how the test later sees that
    // closing deletes it.
    QPointer<SettingsWindow> window = SettingsWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());

    // Made after the starting values are stored, so those do not count. Eight changes follow, and
    // some share a notification: size and font, line width and tab width, preview font and
    // mermaid. Only the typed signals tell these apart.
    NotificationRecorder recorder;
    SettingChanges &changes = SettingChanges::instance();
    QSignalSpy theme(&changes, &SettingChanges::editorThemeChanged);
    QSignalSpy textFont(&changes, &SettingChanges::textFontChanged);
    QSignalSpy textSize(&changes, &SettingChanges::textFontSizeChanged);
    QSignalSpy lineWidth(&changes, &SettingChanges::lineWidthChanged);
    QSignalSpy tabWidth(&changes, &SettingChanges::tabWidthChanged);
    QSignalSpy previewTheme(&changes, &SettingChanges::previewThemeChanged);
    QSignalSpy previewFont(&changes, &SettingChanges::previewFontChanged);
    QSignalSpy mermaid(&changes, &SettingChanges::mermaidChanged);

    // The theme: Night.
    emit window->editorRoot()->row(SettingsViewController::Destination::theme)->activated();
    emit top<ThemeTableViewController>(*window)->rows()[3]->activated();
    QCOMPARE(window->colors().theme, ThemeType::night);
    // This runs the event loop until the signal is in, so its value is not read too early.
    QTRY_COMPARE(theme.size(), 1);
    QCOMPARE(lastValue<int>(theme), 3);
    window->backButton()->click();
    QCOMPARE(window->editorRoot()->themeRow()->valueText(), QStringLiteral("Night"));

    // The text font and its size.
    emit window->editorRoot()->row(SettingsViewController::Destination::typography)->activated();
    auto *typography = top<TypographyViewController>(*window);
    typography->fontSizeStepper()->setValue(19);
    emit typography->fontNameRow()->activated();
    emit top<FontFamilyViewController>(*window)->builtInRows()[2]->activated(); // Iowan Old Style
    // One page back is the typography page, still the same object, so its row can be checked
    // through the earlier pointer. The second step back reaches the root, which shows font and
    // size in one text.
    window->backButton()->click();
    QCOMPARE(typography->fontNameRow()->valueText(), QStringLiteral("Iowan Old Style"));
    window->backButton()->click();
    QCOMPARE(window->editorRoot()->fontRow()->valueText(), QStringLiteral("Iowan Old Style 19pt"));
    QCOMPARE(lastValue<float>(textSize), 19.0f);
    QCOMPARE(textFont.size(), 1);

    // The line width.
    emit window->editorRoot()->row(SettingsViewController::Destination::layout)->activated();
    top<EditorSettingsViewController>(*window)->stepper(EditorLayoutSettings::Stepper::lineWidth)->setValue(72);
    QCOMPARE(lastValue<int>(lineWidth), 72);
    window->backButton()->click();

    // The tab width, two pages down.
    emit window->editorRoot()->row(SettingsViewController::Destination::advanced)->activated();
    emit top<AdvancedOptionsViewController>(*window)->row(AdvancedOptionsViewController::Destination::structure)->activated();
    top<StructureSettingsViewController>(*window)->tabWidthStepper()->stepDown();
    QCOMPARE(lastValue<int>(tabWidth), 3);
    // Setting the root drops both pages at once, where the back button would take two clicks.
    window->setRoot(SettingsWindow::Root::editor);
    QCOMPARE(window->viewControllers().size(), 1);

    // The preview's theme and font, and a plug-in.
    window->rootSwitch()->button(1)->click();
    PreviewOptionsViewController *preview = window->previewRoot();
    const int dusk = preview->themeNamePopupButton()->findText(QStringLiteral("Dusk"));
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand after the index is set.
    preview->themeNamePopupButton()->setCurrentIndex(dusk);
    emit preview->themeNamePopupButton()->activated(dusk);
    // The window takes the preview's colours while the preview's root is shown. The editor's theme
    // is untouched, as reading back night below confirms.
    QCOMPARE(window->colors().theme, ThemeType::dusk);
    emit preview->row(PreviewOptionsViewController::Destination::font)->activated();
    emit top<PreviewFontOptionTableViewController>(*window)->cell({3, 0})->activated(); // Menlo
    window->backButton()->click();
    QCOMPARE(preview->fontNameRow()->valueText(), QStringLiteral("Menlo"));
    emit preview->row(PreviewOptionsViewController::Destination::plugins)->activated();
    top<PreviewPluginsViewController>(*window)->switchFor(PreviewPlugins::Switch::mermaid)->click();
    QCOMPARE(lastValue<int>(previewTheme), 3);
    QCOMPARE(lastValue<int>(previewFont), 11);
    QCOMPARE(mermaid.size(), 1);
    QCOMPARE(lastValue<bool>(mermaid), false);

    // Each change under its own name, in the order made.
    QCOMPARE(recorder.names(),
             (QStringList{QLatin1String(NotificationName::themeDidChange), QLatin1String(NotificationName::fontDidChange),
                          QLatin1String(NotificationName::fontDidChange),
                          QLatin1String(NotificationName::editorOptionDidChange),
                          QLatin1String(NotificationName::editorOptionDidChange),
                          QLatin1String(NotificationName::previewThemeDidChange),
                          QLatin1String(NotificationName::previewOptionDidChange),
                          QLatin1String(NotificationName::previewOptionDidChange)}));
    window->doneButton()->click();
    // Done may leave the deletion to the event loop, so the null pointer is waited for.
    QTRY_VERIFY(!window);

    // A new start reads them all back.
    temporary.reopen();
    QCOMPARE(ThemeManager::currentTheme(), ThemeType::night);
    // The number stored is that of the row picked above, builtInRows()[2].
    QCOMPARE(FontManager::currentFontType(), 2);
    QCOMPARE(FontManager::currentFontSize(), 19.0f);
    QCOMPARE(Preferences::lineWidth(), 72);
    QCOMPARE(Preferences::tabWidth(), 3);
    QCOMPARE(ThemeManager::previewTheme(), ThemeType::dusk);
    QCOMPARE(FontManager::previewFontName(), QStringLiteral("Menlo"));
    QVERIFY(!Preferences::mermaidEnabled());
    // The pick is remembered for the appearance it was made in.
    const InterfaceStyle appearance = systemInterfaceStyle();
    // The plain theme setting is overwritten with 0, so night can come back only from the theme
    // remembered for this appearance.
    UserDefaults::standard().setInteger(theme_pref_key, 0);
    QVERIFY(ThemeManager::switchThemeIfNeeded(appearance));
    QCOMPARE(ThemeManager::currentTheme(), ThemeType::night);

    // And the window opened again shows them.
    settingsAction->trigger();
    // The first window is gone, so this is another one, and its rows can show only what the
    // reopened store holds.
    window = SettingsWindow::current();
    QCOMPARE(window->editorRoot()->fontRow()->valueText(), QStringLiteral("Iowan Old Style 19pt"));
    QCOMPARE(window->editorRoot()->themeRow()->valueText(), QStringLiteral("Night"));
    window->close();
}

QTEST_MAIN(SettingsFlowTest)
#include "SettingsFlowTest.moc"
