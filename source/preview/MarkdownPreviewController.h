#pragma once

#include "platform/Error.h"
#include "platform/MailComposer.h"
#include "preview/ContentParameters.h"
#include "preview/PreviewEditor.h"
#include "preview/PreviewRenderer.h"
#include "widgets/FilePreviewController.h"
#include "widgets/NavigationDelegatingController.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FilePreviewController;
class PreviewPage;
class PreviewSchemeHandler;
class FocusRing;
class QLabel;
class PreviewExports;
class PrintFormatter;
class QMenu;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

// The live HTML preview of the document open in the editor. The editor
// makes one when it opens and keeps it; it hands over its text with the
// refresh it wants (refreshWithSourceText): the first one loads a whole page
// written next to the document, later ones replace only the page's body.
// The page follows the editor's scroll position.
//
// Conversions run off the GUI thread, one at a time (PreviewRenderer); the
// page runs under its own profile, whose schemes serve the document's
// images, the app's fonts and the page's libraries.
//
// The preview hosts the exports: its export menu writes the document as an
// HTML page, LaTeX, PDF (the page as the preview shows it, on the paper of
// the page setup), page images, a book or a printout, copies the body's HTML
// and hands an e-mail to the desktop's mail program. Exported files go into
// a private temporary folder of the preview and are shown in a viewer,
// which removes them again when it closes.
class MarkdownPreviewController : public QWidget, public FilePreviewDataSource {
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
    // How the editor's text reaches the page: after a change, in place of
    // the page's body (a whole page while none is loaded); as the preview
    // is shown, refreshIfNeeded.
    enum class Refresh { body, ifNeeded };
    // The editor's text, kept (shared, not copied) and shown.
    void refreshWithSourceText(const QString &text, Refresh refresh);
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
    QToolButton *doneButton() const { return doneButton_; }
    QToolButton *accessIssuesButton() const { return accessIssuesButton_; }
    QToolButton *settingsButton() const { return settingsButton_; }

    // ---- Exports ----

    // The exports every preview's menu runs. Until the app installs them,
    // every export fails.
    static void setExports(const PreviewExports *exports);
    static const PreviewExports &exports();

    // The export menu's items, in sections, in their order.
    enum class ExportAction { copyHTML, email, html, pdf, epub, docx, latex, image, print };
    struct ExportItem {
        const char *title;
        const char *symbol; // the system symbol the item shows
        ExportAction action;
        int section;
    };
    static QList<ExportItem> exportItems();
    // A new menu each time, over the parent; each item holds the preview
    // weakly.
    QMenu *exportMenu(QWidget *parent = nullptr);
    void performExportAction(ExportAction action);
    QToolButton *exportButton() const { return exportButton_; }

    // The preview's text size, a point up or down within 10...40.
    void increaseSize();
    void decreaseSize();

    // The body HTML on the clipboard, as plain text.
    void copyHTML();
    // The whole page as the HTML body of an unsent mail, for the desktop's
    // mail program.
    void sendAsEmail();
    void setMailComposer(MailComposer *composer) { mailComposer_ = composer; }

    // The written file, or none; its name either way.
    using FileCompletion = std::function<void(const std::optional<QString> &path, const QString &fileName)>;
    void savePreviewToHTML(FileCompletion completion);
    void savePreviewToLatex(FileCompletion completion);
    // The PDF file, or none and the error.
    using PdfCompletion = std::function<void(const std::optional<QString> &path, const std::optional<Error> &error)>;
    // The page the preview shows now, as drawn, on the page setup's paper.
    void convertPreviewToPDF(PdfCompletion completion);
    // A page assembled afresh from the text, printed off screen.
    void exportAsPDF(PdfCompletion completion);
    // The menu's PDF and Image items.
    void exportPDF();
    void exportAsImages();
    void presentEpubOptionsController();
    void presentDocxOptionsController();
    // The print screen for the preview's page.
    void presentPrintController();
    // The PDF screen that renders the document afresh; no menu offers it.
    void presentMarkdownPDFController();

    // The viewer for exported files; it removes them when it closes.
    FilePreviewController *presentPreviewControllerFor(const QStringList &paths);
    // The viewer for an exported PDF, with Page Setup: the PDF is made again
    // whenever the page setup changes while it is shown.
    FilePreviewController *presentPDFPreviewControllerFor(const QString &path);
    FilePreviewController *previewController() const { return viewer_; }
    QStringList previewItemsURLs() const { return previewItems_; }
    // FilePreviewDataSource
    int numberOfPreviewItems() override { return int(previewItems_.size()); }
    QUrl previewItemAtIndex(int index) override;

    // Where exports are written: a folder of the preview's own.
    QString exportFolder();
    // The formatter of the preview's page.
    PrintFormatter *previewPrintFormatter();
    QLabel *notificationPopup() const { return notificationPopup_; }

signals:
    // A body replacement reached the page.
    void bodyShown();
    // A page load ended.
    void pageLoadFinished(bool ok);
    // A script was sent to the page (scroll synchronisation among them).
    void scriptSent(const QString &script);
    // The PDF on show was made again after a change of the page setup.
    void pdfRerendered(bool succeeded);
    // An alert was shown (title, message).
    void alertShown(const QString &title, const QString &message);
    // The preview's window went from the screen (Done, Escape, its shortcut
    // or the window's own close).
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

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
    QString documentPath() const;
    bool textHoldsBytes() const { return editor_ && editor_->textHoldsBytes(); }
    void showNotice(const QString &text);
    void previewControllerDidDismiss();
    void rerenderShownPdf();
    void stepPreviewSize(float step);

    PreviewEditor *editor_ = nullptr;
    QString sourceText_;
    int state_ = stale;
    qsizetype cachedLineCount_ = 0;
    double cachedLineRatio_ = 0;
    QString previewFilename_;
    std::optional<QUrl> previewURL_;
    // The page file the web view loads, which the page's scheme serves: also
    // one that came with an error, after which previewURL_ is none so that
    // the next refresh builds the whole page again.
    std::optional<QString> pageFile_;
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
    QToolButton *smallerButton_;
    QToolButton *largerButton_;
    QToolButton *exportButton_;
    QLabel *notificationPopup_;
    FocusRing *pageFocusFrame_;
    // The bar's buttons draw a mark of the keyboard that the dark themes
    // all but hide: each is ringed in the bar's tint while it has it.
    QList<FocusRing *> buttonRings_;
    QMetaObject::Connection pageFocusConnection_;
    SettingsPresenter settingsPresenter_;

    std::unique_ptr<QTemporaryDir> exportFolder_;
    std::shared_ptr<PrintFormatter> printFormatter_;
    MailComposer *mailComposer_ = &MailComposer::shared();
    QPointer<FilePreviewController> viewer_;
    QStringList previewItems_;
    // The page setup's observation while a PDF is on show, and its re-render:
    // one at a time, and one more when the setup changed meanwhile.
    int pageOptionsObservation_ = 0;
    bool pdfRendering_ = false;
    bool pdfChangedAgain_ = false;
};
