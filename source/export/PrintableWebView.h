#pragma once

#include "export/WebEnginePrintFormatter.h"
#include "preview/PreviewPage.h"

#include <QRectF>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PreviewSchemeHandler;
class QWebEngineProfile;
class QWebEngineView;

// The page of the printable view: it takes the one navigation that each
// load of the view starts and nothing after it, so a document cannot swap
// the page that is printed (a refresh, a script or a link of its own).
class PrintablePage : public PreviewPage {
    Q_OBJECT

public:
    using PreviewPage::PreviewPage;

    // Loads the page and permits that one navigation.
    void loadOnce(const QUrl &pageURL);
    int refusedNavigations() const { return refused_; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool taken_ = true;
    int refused_ = 0;
};

// An off-screen web view sized to the paper, in which a document's whole
// page is loaded to be printed without the preview screen. It serves the
// page's images and fonts through the app's schemes with a handler of its
// own, keeps the page in memory, and reports the end of each load to the
// completion given with it.
class PrintableWebView : public QWidget {
    Q_OBJECT

public:
    // Called once per load: no error, or the reason the page did not load.
    using LoadCompletion = std::function<void(const std::optional<QString> &error)>;

    // The frame is the paper in points, at (0, 0).
    explicit PrintableWebView(const QRectF &frame, QWidget *parent = nullptr);
    ~PrintableWebView() override;

    // Loads the page. Images resolve against `baseURL`'s folder (the
    // document's; may be empty). A completion given to an earlier load that
    // has not been called is dropped without a call.
    void load(const QString &html, const QUrl &baseURL, LoadCompletion completion);

    // Calls `done` once the page's scripts have drawn (formulas, diagrams,
    // coloured code): the page has loaded its fonts and stopped changing,
    // or `timeoutMilliseconds` have passed.
    void whenSettled(std::function<void()> done, int timeoutMilliseconds = 15000);

    PrintFormatter *printFormatter() { return formatter_.get(); }
    PrintablePage *page() const { return page_; }
    QWebEngineView *webView() const { return view_; }
    PreviewSchemeHandler *schemeHandler() const { return schemeHandler_; }

private:
    void pollSettled(quint64 load, std::shared_ptr<std::function<void()>> done, qint64 deadline);

    QWebEngineProfile *profile_;
    PreviewSchemeHandler *schemeHandler_;
    PrintablePage *page_;
    QWebEngineView *view_;
    std::unique_ptr<WebEnginePrintFormatter> formatter_;
    std::optional<QString> baseFolder_;
    QUrl pageURL_;
    quint64 loads_ = 0;
    LoadCompletion completion_;
};
