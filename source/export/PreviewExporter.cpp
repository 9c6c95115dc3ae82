/*
 * Carries the preview's export commands to the classes that do the work: TextExports for HTML,
 * LaTeX and email files, PdfExport and a print renderer for PDF, and a screen for each set of
 * options. install() registers one instance for the process, and as it has no fields, the calls
 * share no state here. Text files are reported by return value, PDFs through the completion passed
 * in, and the present methods open a screen and report nothing.
 */
#include "export/PreviewExporter.h"

#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/EpubExportMenu.h"
#include "export/EpubPageDrawing.h"
#include "export/PDFPreviewView.h"
#include "export/PageSetupView.h"
#include "export/PrintControllerView.h"
#include "export/TextExports.h"
#include "export/WebEnginePrintFormatter.h"
#include "platform/FileSystem.h"
#include "preview/MarkdownPreviewController.h"

#include <QDir>
#include <QPointer>

void PreviewExporter::install()
{
    // Static, because only its address is handed over: it lasts until the process ends, and a
    // second install() passes the same one.
    static const PreviewExporter exporter;
    MarkdownPreviewController::setExports(&exporter);
}

QString PreviewExporter::htmlStyle() const { return TextExports::htmlCSS(); }

PreviewExports::WrittenFile PreviewExporter::writeHTML(const QString &text, const QString &documentPath,
                                                       const QString &folder, const QString &title, const QString &css,
                                                       bool holdsBytes) const
{
    const TextExports::FileResult result = TextExports::writeHTML(text, documentPath, folder, title, css, holdsBytes);
    return {result.path, result.fileName};
}

PreviewExports::WrittenFile PreviewExporter::writeLatex(const QString &text, const QString &documentPath,
                                                        const QString &folder, const QString &title, bool holdsBytes,
                                                        bool numberEveryEquation) const
{
    const TextExports::FileResult result =
        TextExports::writeLatex(text, documentPath, folder, title, holdsBytes, numberEveryEquation);
    return {result.path, result.fileName};
}

// The optional holds the error's text, so none means success, the reverse of writeEmail(), where
// the value is the path and none means failure.
std::optional<QString> PreviewExporter::saveLatexCopy(const QString &texPath, const QString &target) const
{
    if (const OptionalError error = TextExports::saveLatexCopy(texPath, target))
        return error->localizedDescription;
    return std::nullopt;
}

QStringList PreviewExporter::filesBeside(const QString &file) const
{
    // At most one path, the one latexPicturesOf() gives; an empty list where it gives none.
    if (const std::optional<QString> pictures = TextExports::latexPicturesOf(file))
        return {*pictures};
    return {};
}

std::optional<QString> PreviewExporter::writeEmail(const QString &folder, const QString &title,
                                                   const QString &html) const
{
    const QString target = QDir(folder).filePath(TextExports::fileName(title, QStringLiteral("eml")));
    const QByteArray message = TextExports::emailMessage(title, TextExports::emailPage(html));
    // The empty folder is tested first, so nothing is written then; QDir would take it for the
    // current directory. A true value from writeAtomically() counts as an error here.
    if (folder.isEmpty() || FileSystem::writeAtomically(target, message, true))
        return std::nullopt;
    return target;
}

QString PreviewExporter::pdfFileName(const QString &title) const { return TextExports::pdfFileName(title); }

std::shared_ptr<PrintFormatter> PreviewExporter::printFormatter(QWebEnginePage *page) const
{
    return std::make_shared<WebEnginePrintFormatter>(page);
}

void PreviewExporter::printPdf(PrintFormatter *formatter, const QString &target, QObject *context,
                               PdfCompletion completion) const
{
    // Goes null when context is destroyed. If that happens before the PDF is ready, nothing is
    // written and the completion is not called.
    QPointer<QObject> owner(context);
    const CustomPrintPageRenderer renderer(formatter);
    renderer.pdf([owner, target, completion = std::move(completion)](const QByteArray &pdf) {
        if (owner)
            PdfExport::writePdf(pdf, target, owner, completion);
    });
}

void PreviewExporter::exportAsPDF(const QString &text, const ContentParameters &parameters, const QString &target,
                                  QWidget *owner, PdfCompletion completion) const
{
    PdfExport::exportAsPDF(text, parameters, target, owner, std::move(completion));
}

void PreviewExporter::presentEpubOptions(QWidget *parent, const QString &text, const QString &title,
                                         const QString &documentPath, bool holdsBytes) const
{
    const EpubDocument document{text, title, documentPath, holdsBytes};
    EpubExportMenu *menu = EpubExportMenu::present(parent, document);
    // The book's page is drawn as the preview draws its page, its formulas,
    // diagrams and code with the plug-ins, but of the body a book holds: the
    // preview's own page shows what is marked for the HTML page instead.
    EpubBookMaker *maker = menu->bookMaker();
    // The lambda keeps its own copy of document, as the parameters are references that may be gone
    // when it runs. The maker is a plain pointer, so the lambda must not run after it is
    // destroyed.
    maker->setPageSource([document, maker](EpubBookMaker::PageReply reply) {
        EpubPageDrawing::draw(document, maker, std::move(reply));
    });
}

void PreviewExporter::presentDocxOptions(QWidget *parent, const QString &text, const QString &resourceFolder,
                                         const QString &title, bool holdsBytes) const
{
    // The flag is set once present() returns, so it is not yet known while the menu is being
    // built.
    DocxExportMenu::present(parent, text, resourceFolder, title)->optionsController()->holdsBytes = holdsBytes;
}

void PreviewExporter::presentPrint(QWidget *parent, const QString &title, PrintFormatter *formatter) const
{
    // The print dialog always offers printing to a PDF file: printing is
    // never unavailable here.
    auto *screen = new PrintControllerView(title, formatter, parent);
    // No pointer to the screen is kept, so it must delete itself; otherwise each closed one would
    // stay until its parent goes.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
}

void PreviewExporter::presentPageOptions(QWidget *parent) const
{
    auto *options = new PDFPageOptionsView(false, parent);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->open();
}

void PreviewExporter::presentPdfPreview(QWidget *parent, const QString &text, const QString &title,
                                        const ContentParameters &parameters, const QString &folder) const
{
    auto *screen = new PDFPreviewView(text, title, parameters, folder, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
}
