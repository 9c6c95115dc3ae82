/*
 * Loads one HTML page at a time into a web view that stays off the screen, and tells callers when
 * it has loaded and when its scripts have finished drawing. A load gives the HTML to the scheme
 * handler under a fresh name and lets the page make that one navigation; the loading signal,
 * matched against the stored address, then passes the outcome to the completion. Waiting for the
 * drawing is a separate request, which runs a script in the page repeatedly until it says yes, a
 * newer load has begun or the time is up. The load counter serves both, as part of each name and
 * as the mark of the load a wait belongs to.
 */
#include "export/PrintableWebView.h"

#include "preview/PreviewSchemeHandler.h"
#include "util/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cmath>

namespace {

// True once the page has loaded its fonts, each plug-in whose loader is in
// the page has drawn its blocks, and nothing has changed for a while. Runs
// in the app's own script world: the page's scripts cannot answer for it.
const char settledScript[] = R"(
(function () {
    var state = window.diduduvSettle;
    if (!state) {
        state = window.diduduvSettle = { changed: performance.now() };
        new MutationObserver(function () { state.changed = performance.now(); })
            .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    }
    function all(selector, done) {
        return Array.prototype.every.call(document.querySelectorAll(selector), done);
    }
    function has(id) { return document.getElementById(id) !== null; }
    var drawn =
        (!has('loadMathJax') || all('span.math', function (e) { return e.querySelector('mjx-container'); }))
        && (!has('loadMermaid') || all('div.mermaid', function (e) {
            return e.getAttribute('data-processed') || e.querySelector('svg'); }))
        && (!has('loadFlowchart') || all('div.flow, div.flowchart', function (e) {
            return e.getAttribute('data-processed'); }))
        && (!has('loadHighlight') || all('pre code:not(.nohighlight)', function (e) {
            return e.dataset.highlighted; }));
    return document.readyState === 'complete' && document.fonts.status === 'loaded' && drawn
        && performance.now() - state.changed > 300;
})()
)";

// The script's first run starts its clock and so answers no. As it wants more than 300 ms without
// a change, a page that is already still gets its yes some three or four polls later.
constexpr int settlePollMilliseconds = 100;

} // namespace

void PrintablePage::loadOnce(const QUrl &pageURL)
{
    // Must come before the load, whose navigation request is checked against this flag.
    taken_ = false;
    loadPreviewPage(pageURL);
}

bool PrintablePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The permit is used up by the first navigation that decide lets through; a refused one leaves
    // it in place. Once it is used, everything is refused until the next loadOnce, even the same
    // address again.
    if (!taken_ && decide(url, type, isMainFrame, expectedURL()) == Decision::load) {
        taken_ = true;
        return true;
    }
    ++refused_;
    DIDUDUV_LOG(QStringLiteral("Printable page refused to navigate to ") + url.toString());
    return false;
}

PrintableWebView::PrintableWebView(const QRectF &frame, QWidget *parent)
    : QWidget(parent, Qt::Window),
      profile_(new QWebEngineProfile(this)),
      schemeHandler_(new PreviewSchemeHandler(this))
{
    // Shown, but never on a screen: the engine then runs the page's scripts
    // at full pace, as for a page in sight.
    setAttribute(Qt::WA_DontShowOnScreen);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // The folder is read when the handler asks for it, so load can change it without installing
    // the handler again.
    schemeHandler_->setDocumentFolderProvider([this] { return baseFolder_; });
    schemeHandler_->installOn(profile_);

    page_ = new PrintablePage(profile_, this);
    view_ = new QWebEngineView(this);
    view_->setPage(page_);
    // Rounded up, so that the view is not narrower than the paper: 595.28 x 841.89 points give 596
    // x 842 pixels. An empty frame still gives 1 x 1.
    const QSize size(int(std::ceil(frame.width())), int(std::ceil(frame.height())));
    resize(size.expandedTo(QSize(1, 1)));
    view_->resize(this->size());
    formatter_ = std::make_unique<WebEnginePrintFormatter>(page_);

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // Only the page of the latest load counts.
        if (info.url().adjusted(QUrl::RemoveFragment) != pageURL_)
            return;
        std::optional<QString> error;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            break;
        // A stopped load counts as a failed one; otherwise its completion would wait for an end
        // that has already come.
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            error = info.errorString().isEmpty()
                ? QCoreApplication::translate("PrintableWebView", "The page could not be loaded.")
                : info.errorString();
            break;
        }
        if (!completion_)
            return;
        // Moved out and cleared before the call: the completion may start another load, and the
        // one that load stores must not be wiped afterwards. A further end signal for the same
        // page finds nothing to call.
        LoadCompletion completion = std::move(completion_);
        completion_ = nullptr;
        completion(error);
    });
    show();
}

// Left to the base class, the children would be deleted in the order they were made, the profile
// first, while the web engine needs a profile to outlive its pages. Deleting them here also takes
// them off the list of children, so none is deleted twice.
PrintableWebView::~PrintableWebView()
{
    // The page goes before its profile.
    delete view_;
    delete page_;
    delete profile_;
}

void PrintableWebView::load(const QString &html, const QUrl &baseURL, LoadCompletion completion)
{
    completion_ = std::move(completion);
    // Cleared first, so that a document with no local address does not find its images in the
    // folder of the one before.
    baseFolder_.reset();
    if (baseURL.isLocalFile() && !baseURL.toLocalFile().isEmpty())
        baseFolder_ = QFileInfo(baseURL.toLocalFile()).absoluteFilePath();
    // A new name for each load, so that the end of an earlier load cannot
    // pass for this one.
    const QString name = QStringLiteral("printable-%1.html").arg(++loads_);
    // The data and the expected address must both be in place before the navigation starts, as the
    // engine fetches the page from the handler and the loading signal is compared with pageURL_.
    schemeHandler_->setPageData(name, html.toUtf8());
    pageURL_ = PreviewSchemeHandler::pageURL(name);
    page_->loadOnce(pageURL_);
}

void PrintableWebView::whenSettled(std::function<void()> done, int timeoutMilliseconds)
{
    // The wait belongs to the load current at this moment, so call load first. The deadline is a
    // fixed time, which repeated polls do not push back. The callback is shared because each poll
    // hands it on to the next.
    pollSettled(loads_, std::make_shared<std::function<void()>>(std::move(done)),
                QDateTime::currentMSecsSinceEpoch() + timeoutMilliseconds);
}

void PrintableWebView::pollSettled(quint64 load, std::shared_ptr<std::function<void()>> done, qint64 deadline)
{
    QPointer<PrintableWebView> self(this);
    page_->runJavaScript(QLatin1String(settledScript), QWebEngineScript::ApplicationWorld,
                         [self, load, done, deadline](const QVariant &settled) {
                             if (!self)
                                 return;
                             // The callback also runs when a newer load has begun or the deadline
                             // has passed, so it does not prove that the page is settled. With a
                             // timeout of 0 the script still runs once. If the view is destroyed
                             // first, the callback is dropped.
                             if (settled.toBool() || load != self->loads_
                                 || QDateTime::currentMSecsSinceEpoch() >= deadline) {
                                 (*done)();
                                 return;
                             }
                             // The view is the timer's context, so destroying the view cancels a
                             // poll that is still waiting.
                             QTimer::singleShot(settlePollMilliseconds, self, [self, load, done, deadline] {
                                 if (self)
                                     self->pollSettled(load, done, deadline);
                             });
                         });
}
