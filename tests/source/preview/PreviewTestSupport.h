#pragma once

#include "TestSupport.h"

#include "export/EpubExportController.h"
#include "export/EpubExportMenu.h"
#include "export/EpubOptionsController.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/PlainTextPreviewView.h"
#include "preview/PreviewSchemeHandler.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

// How long a test waits for the web engine: it loads, runs and draws a page
// in processes of its own, a core's worth of work each, and on a machine
// busy with other work a page's load alone took half a minute.
inline constexpr int webEngineTimeout = 3 * slowWorkTimeout;

// The QTRY_ checks of the web engine's tests wait as long.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, webEngineTimeout)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, webEngineTimeout)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, webEngineTimeout)

// The editor screen as the preview sees it: a document and a plain text
// view standing in for the editor's text view.
class TestEditor : public PreviewEditor {
public:
    TestEditor() : view_(&edit_) { edit_.resize(400, 300); }

    QUrl documentURL() const override { return url; }
    QString documentTitle() const override { return title; }
    bool textHoldsBytes() const override { return holdsBytes; }
    std::optional<QList<QUrl>> accessIssuesList() const override { return issues; }
    PreviewTextView *previewTextView() const override { return const_cast<PlainTextPreviewView *>(&view_); }

    QTextEdit &edit() { return edit_; }

    QUrl url;
    QString title;
    bool holdsBytes = false;
    std::optional<QList<QUrl>> issues;

private:
    QTextEdit edit_;
    PlainTextPreviewView view_;
};

// The script's value in the preview's page, waited for.
inline QVariant evaluate(MarkdownPreviewController &preview, const QString &script, int timeout = webEngineTimeout)
{
    // Shared with the callback: it may come after a wait that gave up.
    auto result = std::make_shared<std::optional<QVariant>>();
    preview.evaluateScript(script, [result](const QVariant &value, const std::optional<QString> &error) {
        *result = error ? QVariant(QStringLiteral("error: ") + *error) : value;
    });
    if (!QTest::qWaitFor([&result] { return result->has_value(); }, timeout))
        return {}; // no answer in time
    return **result;
}

// The script's value in a web page, waited for.
inline QVariant evaluateIn(QWebEnginePage &page, const QString &script, int timeout = webEngineTimeout)
{
    // Shared with the callback: it may come after a wait that gave up.
    auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [result](const QVariant &value) { *result = value; });
    return QTest::qWaitFor([&result] { return result->has_value(); }, timeout) ? **result : QVariant();
}

// Waits until the script's value is true in the page.
inline bool waitForScript(MarkdownPreviewController &preview, const QString &script, int timeout = webEngineTimeout)
{
    return QTest::qWaitFor([&] { return evaluate(preview, script).toBool(); }, timeout);
}

// Waits until the page's plug-ins, all switched on, have drawn: every
// diagram and flowchart drawn, every formula typeset and every code block
// in a language highlight.js knows coloured.
inline bool waitForPlugins(MarkdownPreviewController &preview, int timeout = webEngineTimeout)
{
    return waitForScript(preview, QStringLiteral(R"((function () {
    function all(selector, test) { return Array.prototype.every.call(document.querySelectorAll(selector), test); }
    return !!window.hljs
        && document.querySelectorAll('div.mermaid:not([data-processed]), div.flow:not([data-processed]), '
                                     + 'div.flowchart:not([data-processed])').length === 0
        && all('span.math', function (span) { return span.querySelector('mjx-container'); })
        && all('pre code:not(.nohighlight)', function (code) {
               return code.dataset.highlighted || !Array.prototype.some.call(code.classList, function (name) {
                   return hljs.getLanguage(name.replace(/^language-/, ''));
               });
           });
})())"),
                         timeout);
}

// A click of the user's on the middle of the element the script names (an
// expression giving an element).
inline bool clickInPage(MarkdownPreviewController &preview, const QString &element)
{
    const QVariantList centre = evaluate(preview,
                                         QStringLiteral("(() => { const r = (%1).getBoundingClientRect(); "
                                                        "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                                             .arg(element))
                                    .toList();
    QWidget *target = preview.webView()->focusProxy();
    if (centre.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(centre.at(0).toInt(), centre.at(1).toInt()));
    QTest::qWait(300);
    return true;
}

// A full load of the text, waited for; false when no load finished.
inline bool loadPage(MarkdownPreviewController &preview, const QString &text, int timeout = webEngineTimeout)
{
    preview.setSourceText(text);
    QSignalSpy finished(&preview, &MarkdownPreviewController::pageLoadFinished);
    preview.refreshWithFullReload(true);
    return finished.wait(timeout) && finished.first().first().toBool();
}

// The user's EPUB export from the preview: the EPUB screens open, "Export"
// is clicked (after `choose` has filled the options, if given) and the
// export screen's book is waited for.
struct EpubExport {
    EpubExportMenu *menu = nullptr;
    EpubExportController *screen = nullptr;
    bool finished = false;
    bool succeeded = false;
};
inline EpubExport exportEpub(MarkdownPreviewController &preview,
                             const std::function<void(EpubOptionsController &)> &choose = {}, int timeout = webEngineTimeout)
{
    EpubExport result;
    preview.performExportAction(MarkdownPreviewController::ExportAction::epub);
    result.menu = preview.findChild<EpubExportMenu *>();
    if (!result.menu)
        return result;
    if (choose)
        choose(*result.menu->optionsController());
    result.menu->optionsController()->exportButton()->click();
    result.screen = result.menu->exportController();
    if (!result.screen)
        return result;
    QSignalSpy converted(result.screen, &EpubExportController::conversionFinished);
    result.finished = converted.wait(timeout);
    result.succeeded = result.finished && converted.first().first().toBool();
    return result;
}

// The web engine's schemes are registered before the application exists,
// and the engine runs without sandbox and GPU here.
inline void prepareWebEngine()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PreviewSchemeHandler::registerSchemes();
}

#define PREVIEW_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        prepareWebEngine();                                                                                            \
        QApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// The main of a program that drives the preview on a real display: the web
// engine prepared, the application made, and `run` given the program's
// arguments; the usage, and 2, when their number is not `arguments`.
inline int webEngineHostMain(int argc, char *argv[], int arguments, const char *usage,
                             const std::function<int(const QStringList &)> &run)
{
    prepareWebEngine();
    QApplication application(argc, argv);
    if (argc != arguments + 1) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    return run(given);
}
