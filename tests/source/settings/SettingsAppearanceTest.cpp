/*
 * Checks the colours the settings pages take from a theme, and the window that hosts the pages.
 * The tests work outwards: a TextEditorStyle becomes SettingsColors, those colours are painted on
 * a page's rows and controls, a window moves between pages and takes the colours of the one on
 * top, and a menu action opens that window. Editor pages follow theme_pref_key and preview pages
 * kPreviewThemePrefKey, so tests using both set them to different themes to show which one was
 * read.
 */
#include "TestSupport.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/SettingsAppearanceViewController.h"
#include "settings/SettingsColors.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "settings/ThemeManager.h"
#include "settings/ThemeTableViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The themed base of the settings pages and the window that shows them.
class SettingsAppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void colorsComeFromTheStyle_data();
    void colorsComeFromTheStyle();
    void restylingPaintsEveryRowAndControl();
    void previewPagesShowThePreviewTheme();
    void windowNavigatesAndFollowsThePageInView();
    void settingsActionOpensOneWindow();
};

void SettingsAppearanceTest::colorsComeFromTheStyle_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("barImage");
    QTest::addColumn<InterfaceStyle>("interface");
    QTest::newRow("Light") << 0 << false << InterfaceStyle::light;
    QTest::newRow("Sunset") << 1 << true << InterfaceStyle::light;
    QTest::newRow("Dusk") << 2 << true << InterfaceStyle::dark;
    QTest::newRow("Night") << 3 << false << InterfaceStyle::dark;
    QTest::newRow("Dark") << 4 << false << InterfaceStyle::dark;
}

void SettingsAppearanceTest::colorsComeFromTheStyle()
{
    QFETCH(int, theme);
    QFETCH(bool, barImage);
    QFETCH(InterfaceStyle, interface);
    const TextEditorStyle &style = *ThemeManager::styleFor(theme);
    const SettingsColors colors = SettingsColors::from(style);
    QCOMPARE(colors.interfaceStyle, interface);
    // Only Sunset and Dusk paint the bar in the toolbar colour.
    QCOMPARE(colors.barBackground.has_value(), barImage);
    // Reading an empty optional is undefined, so the colour is compared only on the rows that
    // expect one.
    if (barImage)
        QCOMPARE(*colors.barBackground, style.toolbar_background);
    QCOMPARE(colors.barTitle, style.title_text_color);
    QCOMPARE(colors.tableBackground, style.popover_table_background);
    QCOMPARE(colors.tableTint, style.popover_table_tint);
    QCOMPARE(colors.text, style.normal_text_color);
    QCOMPARE(colors.valueText, style.highlight_text_color);
    // rgb() leaves alpha out, so the colour and its half transparency are checked apart; QColor
    // keeps alpha as an integer, so 0.5 comes back only nearly.
    QCOMPARE(colors.selectedBackground.rgb(), style.highlight_text_color.rgb());
    QVERIFY(std::abs(colors.selectedBackground.alphaF() - 0.5) < 0.01);
    // Rows are told apart on every theme, the white Light one included.
    QVERIFY(std::abs(colors.separator.lightnessF() - colors.tableBackground.lightnessF()) > 0.04);
    const QPalette palette = colors.palette();
    QCOMPARE(palette.color(QPalette::WindowText), style.normal_text_color);
    QCOMPARE(palette.color(QPalette::Highlight), style.popover_table_tint);
}

void SettingsAppearanceTest::restylingPaintsEveryRowAndControl()
{
    TemporaryPreferenceStore store;
    SettingsViewController page(true);
    page.viewWillAppear();
    const TextEditorStyle &dark = *ThemeManager::styleFor(4);
    // The style is handed over directly, with no stored theme changed, so page.colors() has to
    // come from the argument and not from the preferences.
    page.updateAppearance(dark);
    QCOMPARE(page.colors().theme, ThemeType::dark);
    QCOMPARE(page.palette().color(QPalette::Window), dark.popover_table_background);
    // Labels directly in the rows, hidden rows included.
    for (SettingsSection *section : page.sections())
        for (SettingsRow *row : section->rows()) {
            // Each label's own palette is read, so a row the restyling passed over would fail here
            // even if the page itself were painted.
            QCOMPARE(row->titleLabel()->palette().color(QPalette::WindowText), dark.normal_text_color);
            QCOMPARE(row->valueLabel()->palette().color(QPalette::WindowText), dark.highlight_text_color);
        }
    QCOMPARE(page.typewriterModeSwitch()->palette().color(QPalette::Highlight), dark.popover_table_tint);
}

void SettingsAppearanceTest::previewPagesShowThePreviewTheme()
{
    TemporaryPreferenceStore store;
    UserDefaults::standard().setInteger(theme_pref_key, 0);
    // The two keys number the themes differently: the preview keeps 0 for its default, so Night is
    // 4 here but 3 among the editor themes.
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, 4); // Night
    PreviewOptionsViewController preview;
    preview.viewWillAppear();
    QCOMPARE(preview.colors().theme, ThemeType::night);
    SettingsViewController editor(true);
    editor.viewWillAppear();
    QCOMPARE(editor.colors().theme, ThemeType::light);
}

void SettingsAppearanceTest::windowNavigatesAndFollowsThePageInView()
{
    TemporaryPreferenceStore store;
    UserDefaults::standard().setInteger(theme_pref_key, 1);       // Sunset
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, 5); // Dark
    SettingsWindow window;
    // isVisible() is true only once the window itself is shown, so the checks below need this call
    // first.
    window.show();
    QVERIFY(window.rootSwitch()->isVisible());
    QVERIFY(!window.backButton()->isVisible());
    QCOMPARE(window.colors().theme, ThemeType::sunset);

    // Activating the row pushes the theme page on the stack, which grows from 1 to 2. The back
    // button then names the page below, and the root switch gives way to it.
    emit window.editorRoot()->row(SettingsViewController::Destination::theme)->activated();
    QCOMPARE(window.viewControllers().size(), 2);
    QVERIFY(qobject_cast<ThemeTableViewController *>(window.topViewController()));
    QVERIFY(window.backButton()->isVisible());
    QVERIFY(window.backButton()->text().contains(QLatin1String("Editor")));
    QCOMPARE(window.titleLabel()->text(), window.topViewController()->title());
    QVERIFY(!window.rootSwitch()->isVisible());

    window.backButton()->click();
    QCOMPARE(window.viewControllers().size(), 1);

    // The preview side is painted in the preview theme.
    window.rootSwitch()->button(1)->click();
    // Switching roots changes the top page, and the window's colours go with it: Sunset from the
    // editor's 1 gives way to Dark from the preview's 5.
    QCOMPARE(window.root(), SettingsWindow::Root::preview);
    QCOMPARE(window.topViewController(), window.previewRoot());
    QCOMPARE(window.colors().theme, ThemeType::dark);

    window.doneButton()->click();
    QVERIFY(!window.isVisible());
}

void SettingsAppearanceTest::settingsActionOpensOneWindow()
{
    TemporaryPreferenceStore store;
    QMainWindow mainWindow;
    QMenu *edit = mainWindow.menuBar()->addMenu(QStringLiteral("Edit"));
    QAction *action = SettingsWindow::installSettingsAction(&mainWindow, edit);
    // A QAction's shortcut works through the widgets it is added to, so the action belongs to the
    // window as well as to the menu.
    QVERIFY(mainWindow.actions().contains(action));
    QVERIFY(edit->actions().contains(action));
    QVERIFY(!action->shortcuts().isEmpty());
    QCOMPARE(action->menuRole(), QAction::PreferencesRole);
    mainWindow.show();

    action->trigger();
    QPointer<SettingsWindow> first = SettingsWindow::current();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), &mainWindow);
    action->trigger();
    QCOMPARE(SettingsWindow::current(), first.data());
    // The window is deleted when closed; the next use makes a new one.
    first->close();
    // QPointer turns null when its object is deleted, and QTRY_VERIFY runs the event loop until
    // then, since the deletion need not happen inside close().
    QTRY_VERIFY(!first);
    QVERIFY(!SettingsWindow::current());
}

QTEST_MAIN(SettingsAppearanceTest)
#include "SettingsAppearanceTest.moc"
