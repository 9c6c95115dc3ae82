#include "export/WebEnginePrintFormatter.h"

#include "export/PdfPages.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWebEngineScript>

#include <memory>

namespace {

// The script that lays the page out for paper (tables fitted to the line or
// turned, headings kept with what follows), a function of the widths of the
// upright and the turned line; it gives the page's runs of upright and
// turned pages.
const QString &paperLayoutScript()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/preview/paper-layout.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

// Starts a wait for the page's fonts: the page is laid out, so that every
// font its text needs is asked for, and the wait ends when the document's
// fonts are ready (loaded, or failed). Runs in the app's own script world.
const char startFontWaitScript[] = R"(
(function () {
    var wait = window.diduduvFontWait = { ready: false };
    try {
        void document.documentElement.offsetHeight;
        document.fonts.ready.then(function () { wait.ready = true; }, function () { wait.ready = true; });
    } catch (e) {
        wait.ready = true;
    }
    return wait.ready;
})()
)";
const char fontsReadyScript[] = "(function () { return !window.diduduvFontWait || window.diduduvFontWait.ready; })()";

constexpr int fontPollMilliseconds = 50;
// A font that never answers does not hold the printout back for longer.
constexpr qint64 fontWaitMilliseconds = 15000;

using Done = std::shared_ptr<std::function<void(const QByteArray &)>>;

// Calls `done` once, whatever calls it first.
void finish(const Done &done, const QByteArray &pdf)
{
    if (!*done)
        return;
    auto call = std::move(*done);
    *done = nullptr;
    call(pdf);
}

void print(QPointer<QWebEnginePage> page, const QPageLayout &layout, const Done &done)
{
    if (!page)
        return finish(done, {});
    page->printToPdf([done](const QByteArray &pdf) { finish(done, pdf); }, layout);
}

void pollFonts(QPointer<QWebEnginePage> page, QPageLayout layout, Done done, qint64 deadline)
{
    if (!page)
        return finish(done, {});
    page->runJavaScript(QLatin1String(fontsReadyScript), QWebEngineScript::ApplicationWorld,
                        [page, layout, done, deadline](const QVariant &ready) {
                            if (!page)
                                return finish(done, {});
                            if (ready.toBool() || QDateTime::currentMSecsSinceEpoch() >= deadline)
                                return print(page, layout, done);
                            QTimer::singleShot(fontPollMilliseconds, page, [page, layout, done, deadline] {
                                pollFonts(page, layout, done, deadline);
                            });
                        });
}

// Text whose font is still loading is laid out but not drawn: the page is
// printed once its fonts are there, fallback fonts of other scripts
// included.
void printWithFonts(QPointer<QWebEnginePage> page, const QPageLayout &layout, const Done &done)
{
    if (!page)
        return finish(done, {});
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + fontWaitMilliseconds;
    page->runJavaScript(QLatin1String(startFontWaitScript), QWebEngineScript::ApplicationWorld,
                        [page, layout, done, deadline](const QVariant &ready) {
                            if (ready.toBool())
                                return print(page, layout, done);
                            pollFonts(page, layout, done, deadline);
                        });
}

// Shows on paper only the blocks of one run of pages the layout script
// marked.
QString showRunScript(int run)
{
    return QStringLiteral(R"(
(function (run) {
    var content = document.getElementById('content');
    if (!content)
        return;
    Array.prototype.forEach.call(content.children, function (child) {
        child.classList.toggle('paper-elsewhere', child.getAttribute('data-paper-run') !== String(run));
    });
})(%1)
)")
        .arg(run);
}

// Prints the page's runs of upright and turned pages from `run` on, each
// on its own sheets, and gives all the pages in order.
void printRuns(QPointer<QWebEnginePage> page, const QPageLayout &upright, const QList<bool> &turned, int run,
               std::shared_ptr<QList<QByteArray>> printed, const Done &done)
{
    if (!page)
        return finish(done, {});
    if (run == turned.size())
        return finish(done, PdfPages::joined(*printed).value_or(QByteArray()));
    QPageLayout layout = upright;
    if (turned[run])
        layout.setOrientation(QPageLayout::Landscape);
    page->runJavaScript(showRunScript(run), [page, upright, layout, turned, run, printed, done](const QVariant &) {
        auto next = std::make_shared<std::function<void(const QByteArray &)>>(
            [page, upright, turned, run, printed, done](const QByteArray &pdf) {
                if (pdf.isEmpty())
                    return finish(done, {});
                printed->append(pdf);
                printRuns(page, upright, turned, run + 1, printed, done);
            });
        printWithFonts(page, layout, next);
    });
}

} // namespace

void WebEnginePrintFormatter::printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &pdf)> done)
{
    if (!page_) {
        done({});
        return;
    }
    // The engine calls back once, with empty data on failure; a page that
    // goes away first calls it empty too. The guard keeps it to one call
    // whatever the engine does.
    auto once = std::make_shared<std::function<void(const QByteArray &)>>(std::move(done));
    QObject::connect(page_, &QObject::destroyed, [once] { finish(once, {}); });
    QPointer<QWebEnginePage> page(page_);
    // Printed, the page's blocks are the preview's own again: the preview
    // replaces them one by one as the text changes.
    auto printed = std::make_shared<std::function<void(const QByteArray &)>>([page, once](const QByteArray &pdf) {
        if (page && !paperLayoutScript().isEmpty())
            page->runJavaScript(QStringLiteral("try { (%1)(0); } catch (error) {}").arg(paperLayoutScript()));
        finish(once, pdf);
    });
    // The page is laid out for the paper's line and page first, upright and
    // turned, in CSS pixels (96 an inch), its smaller table type
    // included in the fonts waited for; a script that fails leaves it as it
    // was, all on upright pages. A table too wide for the upright line goes
    // on pages of its own, the paper turned.
    const QMarginsF margins = layout.marginsPoints();
    const QSizeF paper = layout.fullRectPoints().size();
    const qreal across = margins.left() + margins.right(), down = margins.top() + margins.bottom();
    const QString sheets = QStringList{QString::number((paper.width() - across) * 96 / 72),
                                       QString::number((paper.height() - across) * 96 / 72),
                                       QString::number((paper.height() - down) * 96 / 72),
                                       QString::number((paper.width() - down) * 96 / 72)}
                               .join(QLatin1Char(','));
    if (paperLayoutScript().isEmpty())
        return printWithFonts(page, layout, printed);
    page_->runJavaScript(
        QStringLiteral("(function () { try { return (%1)(%2); } catch (error) { return [false]; } })()")
            .arg(paperLayoutScript(), sheets),
        [page, layout, printed](const QVariant &runs) {
            QList<bool> turned;
            for (const QVariant &run : runs.toList())
                turned << run.toBool();
            if (turned.size() <= 1 && !turned.value(0))
                return printWithFonts(page, layout, printed);
            printRuns(page, layout, turned, 0, std::make_shared<QList<QByteArray>>(), printed);
        });
}
