/*
 * Decides what the preview's web page may navigate to and switches off the engine features it does
 * not need. The load methods record the expected URL, acceptNavigationRequest hands it to decide,
 * and the decision is then carried out. A link that wants a new window takes a detour through a
 * short-lived catcher page, which ends in the same openOutside. Script errors gather on the side
 * until the next load starts.
 */
#include "preview/PreviewPage.h"

#include "util/Log.h"
#include "util/Strings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Lets two addresses that differ only in the place they jump to count as one page.
QUrl withoutFragment(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); }

bool leavesTheApp(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

// A page made for a link that asks for a new window: the link is judged as
// if it were clicked in the preview, and the page goes away.
class LinkCatcherPage : public QWebEnginePage {
public:
    // The preview is also the parent, so a catcher that never gets a navigation still goes away
    // with it.
    LinkCatcherPage(PreviewPage *preview) : QWebEnginePage(preview->profile(), preview), preview_(preview) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // Links with other schemes are dropped here without a question.
        if (preview_ && leavesTheApp(url))
            preview_->openOutside(url);
        // Deletion waits for the event loop, because the engine is still inside a call on this
        // object.
        deleteLater();
        return false;
    }

private:
    QPointer<PreviewPage> preview_;
};

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    QWebEngineSettings *page = settings();
    // The page file may not read other local files; its images come through
    // the image scheme, which serves only the allowed folders.
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    page->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    page->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    page->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    page->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    page->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    page->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    page->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    page->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // Loading a page does not move the keyboard focus to the preview, so typing elsewhere goes on
    // undisturbed.
    page->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // The page asks for no permission; any request is refused.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::loadStarted, this, [this] { consoleErrors_.clear(); });
}

void PreviewPage::loadPreviewPage(const QUrl &pageURL)
{
    // Set before load(): the load comes back through acceptNavigationRequest, which would refuse
    // the new page if the old URL still stood here.
    expectedURL_ = pageURL;
    load(pageURL);
}

void PreviewPage::loadBlank()
{
    expectedURL_ = QUrl(QStringLiteral("about:blank"));
    load(expectedURL_);
}

PreviewPage::Decision PreviewPage::decide(const QUrl &url, NavigationType type, bool isMainFrame, const QUrl &expected)
{
    // The document's frames load nothing.
    if (!isMainFrame)
        return Decision::refuse;
    switch (type) {
    case NavigationTypeLinkClicked:
        // With page.html expected, a link to page.html#notes stays. A link to page.html without a
        // fragment goes on to the scheme test below.
        if (url.hasFragment() && withoutFragment(url) == withoutFragment(expected))
            return Decision::stay;
        return leavesTheApp(url) ? Decision::openOutside : Decision::refuse;
    case NavigationTypeTyped:
    case NavigationTypeOther:
        // Only the page the preview loads itself: a redirect or a refresh
        // the document asks for goes nowhere.
        return url == expected ? Decision::load : Decision::refuse;
    // Since a reload is refused as well, showing the page again takes another call of
    // loadPreviewPage.
    default:
        // Forms, history, reloads and redirects.
        return Decision::refuse;
    }
}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    switch (decide(url, type, isMainFrame, expectedURL_)) {
    case Decision::load:
    // The engine does the scrolling itself, so a jump within the page has to be accepted like a
    // load.
    case Decision::stay:
        return true;
    case Decision::openOutside:
        openOutside(url);
        return false;
    case Decision::refuse:
        DIDUDUV_LOG(QStringLiteral("Preview refused to navigate to ") + url.toString());
        return false;
    }
    // Reached only by a value outside the enum; it refuses.
    return false;
}

void PreviewPage::openOutside(const QUrl &url)
{
    // An installed opener replaces the question altogether, so asking the user is then up to the
    // opener.
    if (linkOpener_) {
        linkOpener_(url);
        return;
    }
    // The box belongs to the view that shows this page; a page without a view gives a box without
    // a parent.
    auto *question = new QMessageBox(
        QMessageBox::Question, QCoreApplication::translate("PreviewPage", "Do you want to open the link?"),
        url.toString(), QMessageBox::Ok | QMessageBox::Cancel, QWebEngineView::forPage(this));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->button(QMessageBox::Ok)->setText(Strings::ok());
    question->button(QMessageBox::Cancel)->setText(Strings::cancel());
    // The URL is copied because open() returns before the user answers, when the caller's
    // reference may be gone.
    connect(question, &QMessageBox::accepted, question, [url] { QDesktopServices::openUrl(url); });
    question->open();
}

// The engine sends the link's navigation to the page returned here. Returning null would drop the
// link before its URL could be judged.
QWebEnginePage *PreviewPage::createWindow(WebWindowType) { return new LinkCatcherPage(this); }

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                           const QString &sourceID)
{
    if (level != ErrorMessageLevel)
        return;
    // Reads as "source:12: message".
    const QString text = sourceID + QLatin1Char(':') + QString::number(lineNumber) + QStringLiteral(": ") + message;
    consoleErrors_.append(text);
}
