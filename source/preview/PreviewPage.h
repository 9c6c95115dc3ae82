#pragma once

#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The preview's web page: the one gate every navigation of the preview
// passes. The page shows only what the preview loads itself (its page file
// or a blank page); a jump to a place in the page scrolls; http, https and
// mailto links leave the app after the user agrees; everything else is
// refused. The document's own scripts never run (the page's policy), and
// the page reads no local file itself: images come through the app's image
// scheme.
class PreviewPage : public QWebEnginePage {
    Q_OBJECT

public:
    PreviewPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Loads the page (the page scheme's URL of its file), or a blank page.
    void loadPreviewPage(const QUrl &pageURL);
    void loadBlank();
    // The page the preview loaded last.
    QUrl expectedURL() const { return expectedURL_; }

    enum class Decision { load, stay, openOutside, refuse };
    // The decision for a navigation to the URL, with the page the preview
    // loaded last.
    static Decision decide(const QUrl &url, NavigationType type, bool isMainFrame, const QUrl &expected);

    // How a link that leaves the app is opened; by default the user is
    // asked "Do you want to open the link?" and the desktop opens it.
    using LinkOpener = std::function<void(const QUrl &)>;
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }
    void openOutside(const QUrl &url);

    // The page's script errors and policy reports since the last load.
    QStringList consoleErrors() const { return consoleErrors_; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    QUrl expectedURL_;
    LinkOpener linkOpener_;
    QStringList consoleErrors_;
};
