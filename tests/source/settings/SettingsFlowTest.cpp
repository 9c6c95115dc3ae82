/*
 * Drives one long end-to-end run of the settings: a document and its preview are opened, values
 * are changed through the settings window's own rows, buttons and steppers, and the effects are
 * read back from signals, the text view and the web page. The stages share one session, one open
 * settings window and one notification recorder, so their order matters: later expectations count
 * on the changes made before them. Small helpers snapshot the visible state and fetch the page on
 * top of the window. At the end the session is quit and launched again to show that the values
 * come from the store. The program's entry point prepares the web engine before the application
 * object exists.
 */
#include "AppSession.h"
#include "NotificationRecorder.h"
#include "preview/PreviewTestSupport.h"

#include "TestSupport.h"
#include "editor/TextEditorViewController.h"
#include "editor/TitleNavigationBar.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/MarkdownPreviewPresenter.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/EditorSettingsViewController.h"
#include "settings/FontFamilyViewController.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/PreviewFontOptionTableViewController.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/PreviewPluginsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "settings/StructureSettingsViewController.h"
#include "settings/ThemeManager.h"
#include "settings/ThemeTableViewController.h"
#include "settings/TypographyViewController.h"
#include "shell/AppRootViewController.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Casts the page on top of the window's stack to the type the caller expects. A wrong type ends
// the process through qFatal, so callers can use the result without a null check. QVERIFY would
// not work here, because it returns from the enclosing function without a value.
template <typename Page> Page *top(SettingsWindow &window)
{
    auto *page = qobject_cast<Page *>(window.topViewController());
    if (!page)
        qFatal("the settings window shows another page");
    return page;
}

// The last value of a typed signal.
template <typename T> T lastValue(const QSignalSpy &spy) { return spy.isEmpty() ? T() : spy.last().first().value<T>(); }

// The text the flow opens: a paragraph, a line that starts with a tab and
// a diagram for the preview's plug-in.
const char document[] = "# Settings\n"
                        "\n"
                        "Some text to look at.\n"
                        "\n"
                        "\tTabbed\n"
                        "\n"
                        "```mermaid\n"
                        "graph TD\n"
                        "  A --> B\n"
                        "```\n";

// What the user sees of the settings in the editor and its preview.
struct Looks {
    QColor background;
    QColor text;
    QString fontFamily;
    qreal fontSize = 0;
    // Width in pixels between the side margins, not the width of the widget.
    qreal column = 0;
    // Distance of the word "Tabbed" from the start of the text column, which is the width that its
    // leading tab takes up.
    int tabbedX = 0;
    QString previewClass;
    // The page's computed font list as the web engine prints it, with quotes and fallback, so it
    // is compared as a whole string.
    QString previewFont;
    bool mermaidScript = false;
};

// Takes a fresh snapshot on every call. The last three values come from scripts run in the page,
// which may lag behind a setting, so the test calls this again and again inside QTRY macros where
// it has to wait.
Looks looksOf(TextEditorViewController *editor, MarkdownPreviewController *preview)
{
    TextView *text = editor->textView();
    Looks looks;
    looks.background = text->palette().color(QPalette::Base);
    looks.text = text->palette().color(QPalette::Text);
    looks.fontFamily = text->document()->defaultFont().family();
    looks.fontSize = text->document()->defaultFont().pointSizeF();
    // The text column: what the margins beside it leave.
    looks.column = text->viewport()->width() - 2 * text->layoutManager()->metrics().padding;
    // The cursor is put before the "T", just after the tab. The text must contain the word, as
    // indexOf would otherwise give -1, which is no valid position.
    QTextCursor tabbed(text->document());
    tabbed.setPosition(int(text->text().indexOf(QStringLiteral("Tabbed"))));
    // cursorRect counts from the edge of the viewport, so the side margin is taken off. Without
    // that, a change of the line width, which moves the margin, would look like a change of the
    // tab.
    looks.tabbedX = text->cursorRect(tabbed).x() - int(text->layoutManager()->metrics().padding);
    looks.previewClass = evaluate(*preview, QStringLiteral("document.body.className")).toString();
    looks.previewFont = evaluate(*preview, QStringLiteral("getComputedStyle(document.body).fontFamily")).toString();
    // The double negation turns the element or null into a plain boolean, which can be passed back
    // from the page.
    looks.mermaidScript = evaluate(*preview, QStringLiteral("!!document.getElementById('loadMermaid')")).toBool();
    return looks;
}

// The preview's page, once it has loaded the text.
bool waitForPage(MarkdownPreviewController &preview)
{
    // The h1 is made from the document's first line, so it is there only when the text has been
    // rendered, not as soon as an empty page exists.
    return waitForScript(preview, QStringLiteral("!!document.querySelector('#content h1')"));
}

} // namespace

// A user opens a document, shows its preview, opens the settings from the
// editor and changes each kind of setting; every change is stored,
// announced, seen at once in the open editor or preview, and still there
// after the app is started again.
class SettingsFlowTest : public QObject {
    Q_OBJECT

private slots:
    void everyChangeReachesTheOpenEditorAndPreview();
};

// Runs as a single slot because the stages build on each other. A failed check returns from the
// function at once and the later stages are skipped.
void SettingsFlowTest::everyChangeReachesTheOpenEditorAndPreview()
{
    AppSession session;
    session.launch(false);
    UserDefaults &store = UserDefaults::standard();
    // Known starting values, chosen so that the later steps are real changes: theme 0 to 3, font
    // size 16 to 19, line width 64 to 72 and tab width 4 to 3. They are written before the
    // document is opened.
    store.setInteger(theme_pref_key, 0);
    store.setFloat(kTextFontSizePrefKey, 16);
    store.setInteger(kLineWidthPrefKey, 64);
    store.setInteger(kTabWidthPrefKey, 4);
    // Starts switched on, so that one click on the switch later turns it off and the script's
    // disappearance can be seen.
    store.setBool(kMermaidEnabled, true);
    writeFileContents(session.documentPath(QStringLiteral("Settings.md")), document);
    // The text column can grow later only if the viewport has room to spare beside it, so the
    // window is made wide.
    session.window()->resize(1200, 760);
    qobject_cast<AppRootViewController *>(session.window()->rootViewController())
        ->openDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Settings.md"))), false);
    // The editor pointer is fetched only after this wait has confirmed that the document is
    // showing.
    QVERIFY(session.waitForEditor(QStringLiteral("Settings.md")));
    TextEditorViewController *editor = session.editor();
    editor->showMarkdownPreview();
    auto *presenter = dynamic_cast<MarkdownPreviewPresenter *>(editor->previewController());
    // Both pointers are checked before the next line makes a reference from them.
    QVERIFY(presenter && presenter->previewController());
    MarkdownPreviewController &preview = *presenter->previewController();
    // The page and the highlighter's parse must both be done before the snapshot, or it could
    // record a half-finished state.
    QVERIFY(waitForPage(preview));
    QVERIFY(editor->textView()->markdownHighlighter()->waitForParse());
    const Looks before = looksOf(editor, &preview);
    // The preview starts out following editor theme 0, whose page class is light_theme.
    QCOMPARE(before.previewClass, QStringLiteral("light_theme"));
    QVERIFY(before.mermaidScript);

    // The preview's Settings button opens the settings on the preview's page.
    QVERIFY(preview.settingsButton()->isVisible());
    QTest::mouseClick(preview.settingsButton(), Qt::LeftButton);
    // A QPointer becomes null when its window is destroyed. The checks after the Done button rely
    // on that, where a plain pointer would be left dangling.
    QPointer<SettingsWindow> window = SettingsWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->root(), SettingsWindow::Root::preview);
    QCOMPARE(window->topViewController(), window->previewRoot());
    session.screenshot("SETTINGS_FLOW_SCREENSHOTS", QStringLiteral("preview-settings"));
    window->doneButton()->click();
    // The window may be deleted later from the event loop, so this keeps processing events until
    // the pointer is null.
    QTRY_VERIFY(!window);

    // The editor's Options button opens the settings.
    editor->titleBar()->findChild<QToolButton *>(QStringLiteral("optionsButton"))->click();
    // This is a new window, so the pointer has to be fetched again. Opened from the editor, it
    // starts on the editor's root instead of the preview's.
    window = SettingsWindow::current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->root(), SettingsWindow::Root::editor);

    // The recorder and the spies are created after the first settings window has closed, so that
    // the counts and the order checked below cover just the changes made from here on.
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
    QSignalSpy loads(&preview, &MarkdownPreviewController::pageLoadFinished);

    // The theme: Night, in the editor and in the preview that follows it.
    emit window->editorRoot()->row(SettingsViewController::Destination::theme)->activated();
    // The row's index is also the theme's number here: row 3 stores theme 3, Night.
    emit top<ThemeTableViewController>(*window)->rows()[3]->activated();
    QCOMPARE(window->colors().theme, ThemeType::night);
    QTRY_COMPARE(theme.size(), 1);
    QCOMPARE(lastValue<int>(theme), 3);
    window->backButton()->click();
    QCOMPARE(window->editorRoot()->themeRow()->valueText(), QStringLiteral("Night"));
    // The expected colours come from the shared style for theme 3. It is kept for the rest of the
    // test, to check that the editor stays Night while the preview changes and after the new
    // start.
    const ThemeManager::Style night = ThemeManager::styleFor(3);
    QCOMPARE(editor->textView()->palette().color(QPalette::Base), night->background_color);
    QCOMPARE(editor->textView()->palette().color(QPalette::Text), night->normal_text_color);
    QCOMPARE(editor->palette().color(QPalette::Window), night->background_color);
    QCOMPARE(editor->titleBar()->palette().color(QPalette::Window), night->toolbar_background);
    // The class changes in the web engine, which works apart from this thread, so the value is
    // polled.
    QTRY_COMPARE(evaluate(preview, QStringLiteral("document.body.className")).toString(),
                 QStringLiteral("night_theme"));

    // The text font and its size.
    emit window->editorRoot()->row(SettingsViewController::Destination::typography)->activated();
    // This page stays on the stack below the font list, so the pointer is still good after the
    // list has been opened and left again.
    auto *typography = top<TypographyViewController>(*window);
    typography->fontSizeStepper()->setValue(19);
    emit typography->fontNameRow()->activated();
    emit top<FontFamilyViewController>(*window)->builtInRows()[2]->activated(); // Iowan Old Style
    // The first step back leads from the font list to the typography page, and the second one
    // below leads to the root.
    window->backButton()->click();
    QCOMPARE(typography->fontNameRow()->valueText(), QStringLiteral("Iowan Old Style"));
    window->backButton()->click();
    // The row joins the chosen name and the size. It shows the name that was picked even when
    // another family is drawn in its place.
    QCOMPARE(window->editorRoot()->fontRow()->valueText(), QStringLiteral("Iowan Old Style 19pt"));
    QCOMPARE(lastValue<float>(textSize), 19.0f);
    QCOMPARE(textFont.size(), 1);
    // Compared with the font manager's own answer and not with a fixed name, since the family in
    // use depends on the fonts installed.
    QCOMPARE(editor->textView()->document()->defaultFont().family(), FontManager::currentFont().family());
    QVERIFY(editor->textView()->document()->defaultFont().family() != before.fontFamily);
    QCOMPARE(editor->textView()->document()->defaultFont().pointSizeF(), FontManager::currentFont().pointSizeF());
    QVERIFY(editor->textView()->document()->defaultFont().pointSizeF() > before.fontSize);
    // The preview follows with the family the editor draws (Iowan Old Style
    // is not installed here), then a serif fallback.
    const QString drawn = QFontInfo(editor->textView()->document()->defaultFont()).family();
    QVERIFY(drawn != QLatin1String("Iowan Old Style"));
    // If the drawn family were DejaVu Serif, the page would have to report "DejaVu Serif", serif
    // with the quotes included.
    QTRY_COMPARE(looksOf(editor, &preview).previewFont, "\"" + drawn + "\", serif");

    // The line width: a wider text column, in the editor and the preview.
    const qreal column = looksOf(editor, &preview).column;
    // Gives the width as text. The test asks only that it differs afterwards, not for a certain
    // number of pixels.
    const QString contentWidth = QStringLiteral("getComputedStyle(document.getElementById('content')).maxWidth");
    const QString previewColumn = evaluate(preview, contentWidth).toString();
    emit window->editorRoot()->row(SettingsViewController::Destination::layout)->activated();
    top<EditorSettingsViewController>(*window)->stepper(EditorLayoutSettings::Stepper::lineWidth)->setValue(72);
    QCOMPARE(lastValue<int>(lineWidth), 72);
    QTRY_VERIFY(looksOf(editor, &preview).column > column);
    // The page is checked first because the script reads a property of the content element and
    // would fail on a page that does not have it yet.
    QTRY_VERIFY(waitForPage(preview) && evaluate(preview, contentWidth).toString() != previewColumn);
    window->backButton()->click();

    // The tab width, two pages down: the tabbed word moves left.
    const int tabbedX = looksOf(editor, &preview).tabbedX;
    emit window->editorRoot()->row(SettingsViewController::Destination::advanced)->activated();
    // The emit before this has put the advanced page on top. This one opens the structure page
    // from it.
    emit top<AdvancedOptionsViewController>(*window)
        ->row(AdvancedOptionsViewController::Destination::structure)
        ->activated();
    // One step takes the width from 4 to 3. With the font unchanged, the tab then reaches a nearer
    // stop, so the word's distance shrinks.
    top<StructureSettingsViewController>(*window)->tabWidthStepper()->stepDown();
    QCOMPARE(lastValue<int>(tabWidth), 3);
    QTRY_VERIFY(looksOf(editor, &preview).tabbedX < tabbedX);
    // Setting the root again drops the two pages opened above it, which leaves a stack of one.
    window->setRoot(SettingsWindow::Root::editor);
    QCOMPARE(window->viewControllers().size(), 1);

    // The preview's theme and font, and a plug-in.
    window->rootSwitch()->button(1)->click();
    PreviewOptionsViewController *previewRoot = window->previewRoot();
    const int dusk = previewRoot->themeNamePopupButton()->findText(QStringLiteral("Dusk"));
    previewRoot->themeNamePopupButton()->setCurrentIndex(dusk);
    // Setting the index from code does not make a combo box send activated, which Qt keeps for a
    // choice by the user, so the signal is emitted by hand.
    emit previewRoot->themeNamePopupButton()->activated(dusk);
    // While the preview's root is shown, the window wears the preview's theme, although the editor
    // is still Night.
    QCOMPARE(window->colors().theme, ThemeType::dusk);
    QTRY_COMPARE(evaluate(preview, QStringLiteral("document.body.className")).toString(), QStringLiteral("dusk_theme"));
    // The editor keeps its own theme.
    QCOMPARE(editor->textView()->palette().color(QPalette::Base), night->background_color);
    emit previewRoot->row(PreviewOptionsViewController::Destination::font)->activated();
    emit top<PreviewFontOptionTableViewController>(*window)->cell({3, 0})->activated(); // Menlo
    window->backButton()->click();
    QCOMPARE(previewRoot->fontNameRow()->valueText(), QStringLiteral("Menlo"));
    // The row keeps the chosen name Menlo, but the page must name the family that stands in for
    // it. This expectation depends on the fonts of the machine running the test.
    QTRY_COMPARE(looksOf(editor, &preview).previewFont, QStringLiteral("\"DejaVu Sans Mono\", sans-serif"));
    emit previewRoot->row(PreviewOptionsViewController::Destination::plugins)->activated();
    top<PreviewPluginsViewController>(*window)->switchFor(PreviewPlugins::Switch::mermaid)->click();
    // Preview choices are numbered one higher than editor themes, because 0 means following the
    // editor: Dusk is theme 2 and so choice 3.
    QCOMPARE(lastValue<int>(previewTheme), 3);
    QCOMPARE(lastValue<int>(previewFont), 11);
    QCOMPARE(mermaid.size(), 1);
    QCOMPARE(lastValue<bool>(mermaid), false);
    QTRY_VERIFY(!looksOf(editor, &preview).mermaidScript);
    // With the script gone, the page must still show the text.
    QVERIFY(waitForPage(preview));

    // Each change under its own name, in the order made.
    const QStringList settingNames{
        QLatin1String(NotificationName::themeDidChange), QLatin1String(NotificationName::fontDidChange),
        QLatin1String(NotificationName::editorOptionDidChange), QLatin1String(NotificationName::previewThemeDidChange),
        QLatin1String(NotificationName::previewOptionDidChange)};
    QStringList posted = recorder.names();
    // Drops the notifications that do not concern settings, so that other activity in the session
    // cannot upset the comparison.
    posted.removeIf([&](const QString &name) { return !settingNames.contains(name); });
    // In order: the theme, the font size and the font family, the line width and the tab width,
    // the preview's theme, then the preview's font and the plug-in. The repeated names are
    // separate changes that share a notification.
    QCOMPARE(posted,
             (QStringList{
                 QLatin1String(NotificationName::themeDidChange), QLatin1String(NotificationName::fontDidChange),
                 QLatin1String(NotificationName::fontDidChange), QLatin1String(NotificationName::editorOptionDidChange),
                 QLatin1String(NotificationName::editorOptionDidChange),
                 QLatin1String(NotificationName::previewThemeDidChange),
                 QLatin1String(NotificationName::previewOptionDidChange),
                 QLatin1String(NotificationName::previewOptionDidChange)}));
    // Nothing was opened again for them.
    QCOMPARE(session.editor(), editor);
    // Changing how the text looks must not change the text itself.
    QCOMPARE(editor->textView()->text(), QString::fromUtf8(document));
    session.screenshot("SETTINGS_FLOW_SCREENSHOTS", QStringLiteral("settings-reached-the-editor"));
    window->doneButton()->click();
    QTRY_VERIFY(!window);

    // A new start reads them all back, and the editor shows them.
    session.quit();
    // The checks that follow run between quit and launch, so the values cannot come from an open
    // window or editor.
    session.preferences().reopen();
    QCOMPARE(ThemeManager::currentTheme(), ThemeType::night);
    // Type 2 matches the index of the built-in row picked above.
    QCOMPARE(FontManager::currentFontType(), 2);
    QCOMPARE(FontManager::currentFontSize(), 19.0f);
    QCOMPARE(Preferences::lineWidth(), 72);
    QCOMPARE(Preferences::tabWidth(), 3);
    // This is the theme itself, not the preview's choice number 3 that the signal carried.
    QCOMPARE(ThemeManager::previewTheme(), ThemeType::dusk);
    QCOMPARE(FontManager::previewFontName(), QStringLiteral("Menlo"));
    QVERIFY(!Preferences::mermaidEnabled());
    session.launch(false);
    QVERIFY(session.waitForEditor(QStringLiteral("Settings.md")));
    // The earlier pointer belongs to the session that was quit, so it must be fetched again before
    // use.
    editor = session.editor();
    QCOMPARE(editor->textView()->palette().color(QPalette::Base), night->background_color);
    QCOMPARE(editor->textView()->document()->defaultFont().family(), FontManager::currentFont().family());
    QCOMPARE(editor->textView()->document()->defaultFont().pointSizeF(), FontManager::currentFont().pointSizeF());

    // The pick is remembered for the appearance it was made in.
    const InterfaceStyle appearance = systemInterfaceStyle();
    // Sets the stored theme back to Light so that there is something to switch. The pick of Night
    // was recorded for the current appearance, so the call finds 3, sees that it differs from 0,
    // stores it and returns true. Were the two equal, it would return false.
    UserDefaults::standard().setInteger(theme_pref_key, 0);
    QVERIFY(ThemeManager::switchThemeIfNeeded(appearance));
    QCOMPARE(ThemeManager::currentTheme(), ThemeType::night);

    // And the window opened again shows them.
    editor->titleBar()->findChild<QToolButton *>(QStringLiteral("optionsButton"))->click();
    window = SettingsWindow::current();
    QVERIFY(window);
    QCOMPARE(window->editorRoot()->fontRow()->valueText(), QStringLiteral("Iowan Old Style 19pt"));
    QCOMPARE(window->editorRoot()->themeRow()->valueText(), QStringLiteral("Night"));
    window->close();
    session.quit();
}

// Written out by hand because QTEST_MAIN would create the application itself and leave no place
// for the registration before it.
int main(int argc, char *argv[])
{
    // The web engine learns the preview's schemes before it starts.
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    SettingsFlowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SettingsFlowTest.moc"
