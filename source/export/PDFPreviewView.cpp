/*
 * Turns a document's text into a PDF on disk and shows that file in a dialog. exportAsPDF chains
 * asynchronous steps: the text becomes a page, an off-screen web view loads it and settles, a
 * renderer prints it to bytes, and writePdf stores them in the background. MarkdownPDFView runs
 * this chain towards its own path and reads the written file back, so what is shown is what was
 * saved. PDFPreviewView puts buttons and a progress bar around it and asks for another rendering
 * after the page setup closes. A step may outlast the window, so callbacks test a QPointer before
 * they go on.
 */
#include "export/PDFPreviewView.h"

#include "export/CustomPrintPageRenderer.h"
#include "export/PageSetupView.h"
#include "export/PaperInfo.h"
#include "export/PrintableWebView.h"
#include "export/TextExports.h"
#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"
#include "platform/ScreenFit.h"
#include "preview/MarkdownUtilities.h"
#include "util/Log.h"
#include "widgets/FilePreviewController.h"
#include "widgets/FocusRing.h"
#include "widgets/UiHelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// No system call stands behind these failures, so the code is 0 and the reason alone tells what
// went wrong.
Error pdfFailure(const QString &reason) { return Error::posix(0, reason); }

} // namespace

void PdfExport::writePdf(const QByteArray &pdf, const QString &target, QObject *context, Completion completion)
{
    // Turns null when the context is destroyed. A null context counts as one already gone: the
    // completion then never runs.
    QPointer<QObject> guard(context);
    if (pdf.isEmpty()) {
        const Error error = pdfFailure(QCoreApplication::translate("PdfExport", "The pages could not be printed."));
        // Queued, although the failure is known at once, so that the completion runs after
        // writePdf has returned and the caller can finish its own work first. The application
        // object receives the call; the guard decides whether the context still lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, completion = std::move(completion), error] {
                if (guard)
                    completion(std::nullopt, error);
            },
            Qt::QueuedConnection);
        return;
    }
    // The worker gets its own copies of the bytes and the path and touches no widget. If the
    // context dies meanwhile, the file is still written; just the report is dropped.
    runInBackground([pdf, target] { return FileSystem::writeAtomically(target, pdf, true); },
                    [guard, target, completion = std::move(completion)](OptionalError error) {
                        if (!guard)
                            return;
                        if (error)
                            completion(std::nullopt, error);
                        else
                            completion(target, std::nullopt);
                    });
}

// Each stage starts the next from its callback, and the completion is copied along the chain. It
// runs with a path or an error while the owner lives; once the owner is gone the chain stops
// without calling it.
void PdfExport::exportAsPDF(const QString &text, const ContentParameters &parameters, const QString &target,
                            QWidget *owner, Completion completion)
{
    QPointer<QWidget> guard(owner);
    MarkdownUtilities::asyncPreparePreviewFromText(
        text, parameters, owner,
        [guard, parameters, target, completion = std::move(completion)](const std::optional<Error> &error,
                                                                        const QString &page) {
            if (!guard)
                return;
            // An error that comes with a page leaves the page to print.
            if (page.isEmpty()) {
                // An empty page may come without an error; the general message stands in, so that
                // a missing path is still explained.
                completion(std::nullopt, error.value_or(pdfFailure(QStringLiteral("The page could not be made."))));
                return;
            }
            // Read after the page is prepared, so a paper chosen in the meantime still counts. The
            // size is in points: A4 gives about 595.28 by 841.89.
            const QSizeF paper = PaperInfo::sizeFor(PaperInfo::shared().paperSize());
            auto *view = new PrintableWebView(QRectF(QPointF(0, 0), paper), guard);
            const QUrl base = parameters.documentPath.isEmpty()
                ? QUrl()
                : QUrl::fromLocalFile(QFileInfo(parameters.documentPath).absolutePath());
            QPointer<PrintableWebView> printable(view);
            view->load(page, base, [printable, guard, target, completion](const std::optional<QString> &failure) {
                if (!printable)
                    return;
                if (failure) {
                    DIDUDUV_LOG(*failure);
                    // Deleted later, not at once, because this code runs inside a callback of that
                    // same view.
                    printable->deleteLater();
                    if (guard)
                        completion(std::nullopt, pdfFailure(*failure));
                    return;
                }
                printable->whenSettled([printable, guard, target, completion] {
                    if (!printable)
                        return;
                    const CustomPrintPageRenderer renderer(printable->printFormatter());
                    // The web view must stay until the bytes arrive, since they are printed from
                    // its formatter. After that nothing needs it, and it is let go before the file
                    // is written.
                    renderer.pdf([printable, guard, target, completion](const QByteArray &pdf) {
                        if (printable)
                            printable->deleteLater();
                        if (guard)
                            writePdf(pdf, target, guard, completion);
                    });
                });
            });
        });
}

// Sets up an empty view; no PDF is made until render is called. One page shows at a time, scaled
// to fit.
MarkdownPDFView::MarkdownPDFView(const QString &text, const QString &title, const ContentParameters &parameters,
                                 const QString &url, QWidget *parent)
    : QWidget(parent),
      text_(text),
      title_(title),
      parameters_(parameters),
      url_(url)
{
    view_ = new QPdfView(this);
    view_->setPageMode(QPdfView::PageMode::SinglePage);
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

// The view and the document are both children of this widget and are freed after this body.
// Detaching first means the view holds no document, in whatever order they go.
MarkdownPDFView::~MarkdownPDFView() { view_->setDocument(nullptr); }

// 0 until a first rendering has been loaded; after a failed one, still the count of the PDF on
// show.
int MarkdownPDFView::pageCount() const { return document_ ? document_->pageCount() : 0; }

void MarkdownPDFView::render()
{
    // One rendering at a time; asked again meanwhile, one more after it.
    if (loading_) {
        // A flag, not a counter: three requests during one rendering lead to a single further one,
        // which takes the paper as it is by then.
        again_ = true;
        return;
    }
    loading_ = true;
    emit loadingChanged(true);
    QPointer<MarkdownPDFView> self(this);
    // This widget is the owner, so a completion dropped because the owner is gone leaves no live
    // view stuck with loading_ set.
    PdfExport::exportAsPDF(text_, parameters_, url_, this,
                           [self](const std::optional<QString> &path, const std::optional<Error> &) {
                               if (!self)
                                   return;
                               bool shown = false;
                               if (path) {
                                   // Loaded beside the current document, so that a file that fails
                                   // to load leaves the old pages on show.
                                   auto *document = new QPdfDocument(self);
                                   if (document->load(*path) == QPdfDocument::Error::None) {
                                       // The view changes over before the old document is deleted,
                                       // or it would point at freed memory. On the first rendering
                                       // the old one is null, which delete accepts.
                                       self->view_->setDocument(document);
                                       delete self->document_;
                                       self->document_ = document;
                                       shown = true;
                                   } else {
                                       delete document;
                                   }
                               }
                               // Cleared before the signals and the repeat below: with it still
                               // set, render would just note the request in again_ and return.
                               self->loading_ = false;
                               emit self->loadingChanged(false);
                               emit self->rendered(shown);
                               if (self->again_) {
                                   // Reset before the call; left set, it would make every
                                   // rendering start another.
                                   self->again_ = false;
                                   self->render();
                               }
                           });
}

PDFPreviewView::PDFPreviewView(const QString &text, const QString &title, const ContentParameters &parameters,
                               const QString &exportFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pdfPreviewView"));
    setWindowTitle(tr("PDF"));
    ScreenFit::resize(this, QSize(720, 900));
    // The preview writes a real file into the export folder, named after the title. "Export" later
    // copies that file.
    const QString url = QDir(exportFolder).filePath(TextExports::pdfFileName(title));
    pdfView_ = new MarkdownPDFView(text, title, parameters, url, this);
    progress_ = new QProgressBar(this);
    // A range from 0 to 0 makes the bar a busy sign, as the chain reports no measure of progress.
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    // Hidden, not removed: the page keeps its place.
    Views::setHidden(progress_, true, false);
    // Connected before the render call at the end, so that the first loadingChanged is seen.
    connect(pdfView_, &MarkdownPDFView::loadingChanged, this,
            [this](bool loading) { Views::setHidden(progress_, !loading, false); });

    // Both widgets share one cell, which lays the bar over the middle of the page.
    auto *stack = new QGridLayout;
    stack->addWidget(pdfView_, 0, 0);
    stack->addWidget(progress_, 0, 0, Qt::AlignCenter);

    auto *done = new QPushButton(tr("Done"), this);
    QFont bold = done->font();
    bold.setBold(true);
    done->setFont(bold);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    pageSetupButton_ = new QPushButton(QIcon::fromTheme(QStringLiteral("document-page-setup")), tr("Page Setup"), this);
    connect(pageSetupButton_, &QPushButton::clicked, this, &PDFPreviewView::showPageSetup);
    auto *share = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Export"), this);
    connect(share, &QPushButton::clicked, this, [this] {
        // Until a rendering has been written there is no file to copy, and the click does nothing.
        if (QFileInfo::exists(pdfView_->url()))
            FilePreviewController::saveCopyOf(pdfView_->url(), this,
                                              FilePreviewController::defaultSaveLocationPicker());
    });
    auto *bar = new QHBoxLayout;
    bar->addWidget(done);
    bar->addStretch();
    bar->addWidget(pageSetupButton_);
    bar->addWidget(share);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(stack, 1);
    // Tab as the window reads, the bar then the page; the page shows no
    // focus of its own, the buttons only theirs.
    QWidget::setTabOrder(done, pageSetupButton_);
    QWidget::setTabOrder(pageSetupButton_, share);
    QWidget::setTabOrder(share, pdfView_->pdfView());
    new FocusRing(pdfView_);
    Views::withoutDefaultButton(this);
    applyInterfaceStyle(this, ColorScheme::previewTheme());
    pdfView_->render();
}

void PDFPreviewView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Where the keyboard is shows before any Tab, as after one.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// open returns at once, so the new rendering hangs on finished, which comes however the dialog is
// closed. The PDF is therefore made again even when nothing was changed.
void PDFPreviewView::showPageSetup()
{
    auto *options = new PDFPageOptionsView(false, this);
    options->setAttribute(Qt::WA_DeleteOnClose);
    // The setup is saved and announced as the form closes; then the PDF is
    // made again for it.
    QPointer<PDFPreviewView> self(this);
    connect(options, &QDialog::finished, this, [self] {
        if (self)
            self->pdfView_->render();
    });
    options->open();
}
