#pragma once

#include "NavigationDelegatingController.h"
#include "Preview/ContentParameters.h"
#include "Preview/PreviewEditor.h"
#include "Preview/PreviewRenderer.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PreviewPage;
class PreviewSchemeHandler;
class QLabel;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

// The live HTML preview of the document open in the editor. The editor
// makes one when it opens and keeps it; it hands over its text (sourceText)
// and asks for refreshes: the first one loads a whole page written next to
// the document, later ones replace only the page's body. The page follows
// the editor's scroll position.
//
// Conversions run off the GUI thread, one at a time (PreviewRenderer); the
// page runs under its own profile, whose schemes serve the document's
// images, the app's fonts and the page's libraries.
class MarkdownPreviewController : public QWidget {
    Q_OBJECT

public:
    // Refresh states: the page no longer matches the text, a refresh is
    // under way, the page shows the text.
    enum State : int { stale = 0, loading = 1, loaded = 2 };

    explicit MarkdownPreviewController(QWidget *parent = nullptr);
    ~MarkdownPreviewController() override;

    // The editor that owns the preview (not owned); none in tests.
    PreviewEditor *textEditorController() const { return editor_; }
    void setTextEditorController(PreviewEditor *editor) { editor_ = editor; }

    QString sourceText() const { return sourceText_; }
    void setSourceText(const QString &text) { sourceText_ = text; }
    int state() const { return state_; }
    void setState(int state);
    qsizetype cachedLineCount() const { return cachedLineCount_; }
    double cachedLineRatio() const { return cachedLineRatio_; }
    // ".preview-" + UUID + ".html", fixed for the life of the screen.
    QString previewFilename() const { return previewFilename_; }
    // The page file loaded last; none before the first load, after a
    // failure and once the file is removed.
    std::optional<QUrl> previewURL() const { return previewURL_; }
    QString documentTitle() const;
    QUrl documentURL() const;
    PreviewTextView *textView() const;

    // A full load when the page is stale and not loading, else only the
    // scroll position.
    void refreshIfNeeded();
    void refreshWithFullReload(bool fullReload, bool clearCache = false);
    void refreshPreviewBody();
    void removePreviewFileIfExists();
    void updateAppearance();
    // Closes the preview's sheet.
    void cancel();
    void displayResourceIssuesView();
    void updateAccessIssuesButtonWithAnimated(bool animated);
    ContentParameters contentViewParameters() const;

    // Scroll synchronisation: the page follows the editor.
    void syncScrollPositionWithAnimation(int behaviour);
    void scrollToLineRatioWithAnimation(int behaviour);
    void scrollToRatio(double ratio, int behaviour);
    // The script that sends the ratio to the page.
    static QString scrollScript(double ratio, int behaviour);
    // The editor follows the page.
    void scrollEditorWithPercentageAnimated(bool animated);
    void scrollEditorTo(double percentage, bool animated);

    // Runs a script in the page; the completion gets its value, or none and
    // the error when it threw.
    using ScriptCompletion = std::function<void(const QVariant &value, const std::optional<QString> &error)>;
    void evaluateScript(const QString &script, ScriptCompletion completion = {});

    // Where the preview settings are shown; without one the settings
    // button is hidden.
    using SettingsPresenter = std::function<void(QWidget *anchor)>;
    void setSettingsPresenter(SettingsPresenter presenter);

    QWebEngineView *webView() const { return webView_; }
    PreviewPage *page() const { return page_; }
    PreviewSchemeHandler *schemeHandler() const { return schemeHandler_; }
    bool isPageLoading() const { return pageLoading_; }
    QToolButton *accessIssuesButton() const { return accessIssuesButton_; }


signals:
    // A body replacement reached the page.
    void bodyShown();
    // A page load ended.
    void pageLoadFinished(bool ok);
    // A script was sent to the page (scroll synchronisation among them).
    void scriptSent(const QString &script);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void observeSettings();
    void startFullLoad(bool clearCache);
    void renderFinished(const PreviewRenderer::Result &result);
    void pageReady(const PreviewRenderer::Result &result);
    // Runs a body update script.
    void applyBody(const QString &script);
    void loadFinished(bool ok);
    void showError(const QString &title, const QString &message);
    std::optional<QString> documentFolder() const;

    PreviewEditor *editor_ = nullptr;
    QString sourceText_;
    int state_ = stale;
    qsizetype cachedLineCount_ = 0;
    double cachedLineRatio_ = 0;
    QString previewFilename_;
    std::optional<QUrl> previewURL_;
    bool pageLoading_ = false;
    // The script of a body that arrived while a page was loading; it runs
    // once the page is there.
    std::optional<QString> bodyAfterLoad_;
    QTemporaryDir privateFolder_;

    PreviewRenderer *renderer_;
    QWebEngineProfile *profile_;
    PreviewSchemeHandler *schemeHandler_;
    PreviewPage *page_;
    QWebEngineView *webView_;
    QWidget *bar_;
    QLabel *titleLabel_;
    QToolButton *doneButton_;
    QToolButton *settingsButton_;
    QToolButton *accessIssuesButton_;
    SettingsPresenter settingsPresenter_;
};
