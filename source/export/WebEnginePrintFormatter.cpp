#include "export/WebEnginePrintFormatter.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWebEngineScript>

#include <memory>

namespace {

// The script that lays the page out for paper (tables fitted to the line,
// headings kept with what follows), a function of the line's width.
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
    // Text whose font is still loading is laid out but not drawn: the page
    // is printed once its fonts are there, fallback fonts of other scripts
    // included.
    QPointer<QWebEnginePage> page(page_);
    const auto waitForFonts = [page, layout, once](const QVariant &) {
        if (!page)
            return finish(once, {});
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + fontWaitMilliseconds;
        page->runJavaScript(QLatin1String(startFontWaitScript), QWebEngineScript::ApplicationWorld,
                            [page, layout, once, deadline](const QVariant &ready) {
                                if (ready.toBool())
                                    return print(page, layout, once);
                                pollFonts(page, layout, once, deadline);
                            });
    };
    // The page is laid out for the paper's line first, in CSS pixels (96
    // an inch), its smaller table type included in the fonts waited for; a
    // script that fails leaves it as it was.
    const QMarginsF margins = layout.marginsPoints();
    const qreal line = (layout.fullRectPoints().width() - margins.left() - margins.right()) * 96 / 72;
    if (paperLayoutScript().isEmpty())
        return waitForFonts({});
    page_->runJavaScript(
        QStringLiteral("try { (%1)(%2); } catch (error) {}").arg(paperLayoutScript(), QString::number(line)),
        waitForFonts);
}
