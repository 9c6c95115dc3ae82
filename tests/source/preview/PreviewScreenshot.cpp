// Shows the preview beside the editor's text view in a window, in a theme,
// and saves a picture of the screen once the page's plug-ins have drawn.
//   PreviewScreenshot THEME DOCUMENT OUTPUT.png
#include "PreviewTestSupport.h"
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "preview/PreviewPage.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QSplitter>

namespace {

// Returns 0 for a saved picture of a page without errors, 2 when the window never showed, 3 when
// the page didn't load, 4 when a plug-in drew nothing, and 5 when saving failed or the page
// reported errors.
int run(int theme, const QString &document, const QString &output)
{
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    UserDefaults &defaults = UserDefaults::standard();
    // Set before currentStyle() is asked below, so that the text view's colours come from the
    // chosen theme.
    defaults.setInteger(QLatin1String(theme_pref_key), theme);
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey,
                            kPreviewScrollSyncPrefKey})
        defaults.setBool(QLatin1String(key), true);

    const QString text = QString::fromUtf8(fileContents(document));
    const ThemeManager::Style style = ThemeManager::currentStyle();

    // Lives on the stack and owns the text view and the preview as its children, which is why
    // neither is deleted by hand.
    QSplitter window;
    window.setWindowTitle(QStringLiteral("Preview beside the editor"));
    auto *textView = new TextView(&window);
    textView->setText(text);
    QPalette palette = textView->palette();
    palette.setColor(QPalette::Base, style->background_color);
    palette.setColor(QPalette::Text, style->normal_text_color);
    textView->setPalette(palette);
    TestEditor editor;
    editor.url = QUrl::fromLocalFile(QFileInfo(document).absoluteFilePath());
    editor.title = QFileInfo(document).completeBaseName();
    auto *preview = new MarkdownPreviewController(&window);
    preview->setTextEditorController(&editor);
    window.addWidget(textView);
    window.addWidget(preview);
    window.resize(1260, 780);
    window.setSizes({560, 700});
    window.move(10, 10);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;

    if (!loadPage(*preview, text, 60000))
        return 3;
    // Each script needs at least one match, so the document must hold a formula, a Mermaid
    // diagram, a flowchart and a highlighted code block. Lacking one, the run waits out the
    // timeout and returns 4.
    for (const char *drawn :
         {"document.querySelectorAll('mjx-container').length > 0",
          "document.querySelectorAll('div.mermaid svg').length > 0",
          "document.querySelectorAll('div.flow svg').length > 0", "document.querySelectorAll('code.hljs').length > 0"})
        if (!waitForScript(*preview, QLatin1String(drawn), slowWorkTimeout)) {
            qWarning("not drawn: %s", drawn);
            return 4;
        }
    // Down to the examples, so that the pictures show them: formulas and
    // diagrams in the light theme, flowcharts and code in the others.
    evaluate(*preview,
             theme == 0 ? QStringLiteral("document.querySelector('h2').scrollIntoView();")
                        : QStringLiteral("document.getElementById('flowcharts').scrollIntoView();"));
    // evaluate() returns once the script has run, which can be before the scrolled page is
    // painted.
    QTest::qWait(1500);
    // Window 0 stands for the whole screen, so anything covering the window ends up in the
    // picture.
    const QPixmap picture = window.screen()->grabWindow(0);
    for (const QString &error : preview->page()->consoleErrors())
        qWarning("page error: %s", qPrintable(error));
    // Saving comes first, so a page with errors still leaves its picture to look at.
    return picture.save(output) && preview->page()->consoleErrors().isEmpty() ? 0 : 5;
}

} // namespace

int main(int argc, char *argv[])
{
    // The list starts after the program's name, so item 0 is THEME. A theme that is not a number
    // becomes 0.
    return webEngineHostMain(
        argc, argv, 3, "PreviewScreenshot THEME DOCUMENT OUTPUT.png",
        [](const QStringList &arguments) { return run(arguments[0].toInt(), arguments[1], arguments[2]); });
}
