// A user's way through the PDF export on a real display: the preview of a
// rich document, its export menu, the PDF in the viewer, page numbers in
// the footer and then another paper from Page Setup, the PDF made again
// each time. Saves a picture of each step and the last PDF into the folder
// given.
// Usage: exports_flow_host SAMPLE_FOLDER OUTPUT_FOLDER
#include "PdfTestSupport.h"
#include "TestSupport.h"
#include "preview/PreviewTestSupport.h"

#include "export/PDFPreviewView.h"
#include "export/PageSetupView.h"
#include "export/PaperInfo.h"
#include "export/PreviewExporter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <cstdio>

namespace {

bool fail(const char *what)
{
    std::fprintf(stderr, "exports flow: %s\n", what);
    return false;
}

// The whole screen: menus and dialogs are windows of their own.
bool picture(const QString &path)
{
    QTest::qWait(600);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// Shows the end of the first page and the top of the second, where the
// footer's number is.
void showPageBreak(FilePreviewController *viewer)
{
    QPdfView *view = viewer->pdfView();
    QTest::qWait(300);
    if (!view || !view->document() || view->document()->pageCount() < 2)
        return;
    // The pages are of one size: the first ends a page's share down the
    // whole height.
    QScrollBar *bar = view->verticalScrollBar();
    const int whole = bar->maximum() + bar->pageStep();
    bar->setValue(whole / view->document()->pageCount() - bar->pageStep() / 2);
}

// Opens Page Setup over the viewer, lets `change` edit the form, closes it
// with Done and waits for the PDF made again.
bool changePageSetup(MarkdownPreviewController &preview, FilePreviewController *viewer,
                     const std::function<void(PageSetupView *)> &change, const QString &formPicture)
{
    auto *button = viewer->findChild<QPushButton *>("pageSetup");
    if (!button)
        return fail("no Page Setup button");
    QTest::mouseClick(button, Qt::LeftButton);
    auto *options = viewer->findChild<PDFPageOptionsView *>();
    if (!options || !QTest::qWaitForWindowExposed(options))
        return fail("no page setup form");
    change(options->form());
    if (!formPicture.isEmpty() && !picture(formPicture))
        return fail("no picture of the page setup");
    QSignalSpy rerendered(&preview, &MarkdownPreviewController::pdfRerendered);
    QTest::mouseClick(options->findChild<QDialogButtonBox *>()->buttons().first(), Qt::LeftButton);
    if (!rerendered.wait(slowWorkTimeout) || !rerendered.first().first().toBool())
        return fail("the PDF was not made again");
    if (!QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout))
        return fail("the new PDF is not shown");
    return true;
}

bool run(const QString &samples, const QString &output)
{
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir documents;
    for (const QString &name : QDir(samples).entryList(QDir::Files))
        QFile::copy(QDir(samples).filePath(name), documents.filePath(name));
    UserDefaults &defaults = UserDefaults::standard();
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey})
        defaults.setBool(QLatin1String(key), true);
    PaperInfo::shared().setPaperSize(PaperSize::A4);

    TestEditor editor;
    editor.url = QUrl::fromLocalFile(documents.filePath("Rich Sample.md"));
    editor.title = QStringLiteral("Rich Sample");
    MarkdownPreviewController preview;
    preview.setTextEditorController(&editor);
    preview.resize(900, 760);
    preview.move(20, 20);
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview))
        return fail("the preview is not shown");
    if (!loadPage(preview, QString::fromUtf8(fileContents(editor.url.toLocalFile())), 60000))
        return fail("the page did not load");
    for (const char *drawn : {"document.querySelectorAll('mjx-container').length > 0",
                              "document.querySelectorAll('div.mermaid svg').length > 0",
                              "document.querySelectorAll('code.hljs').length > 0"})
        if (!waitForScript(preview, QLatin1String(drawn), slowWorkTimeout))
            return fail("the page's plug-ins did not draw");

    // The export menu, open.
    QMenu *menu = preview.exportButton()->menu();
    menu->popup(preview.exportButton()->mapToGlobal(QPoint(0, preview.exportButton()->height())));
    if (!picture(output + "/export-menu.png"))
        return fail("no picture of the export menu");
    QAction *pdfItem = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QLatin1String("PDF"))
            pdfItem = action;
    if (!pdfItem)
        return fail("no PDF item");
    pdfItem->trigger();
    menu->hide();

    FilePreviewController *viewer = nullptr;
    if (!QTest::qWaitFor([&] { return (viewer = preview.previewController()) && viewer->isLoaded(); }, slowWorkTimeout))
        return fail("the PDF is not shown");
    viewer->resize(760, 740);
    showPageBreak(viewer);
    if (!picture(output + "/pdf-a4.png"))
        return fail("no picture of the PDF");

    // Page numbers in the footer, centred.
    if (!changePageSetup(
            preview, viewer,
            [](PageSetupView *form) {
                QCheckBox *numbers = form->footerNumbers();
                QTest::mouseClick(numbers, Qt::LeftButton, {}, QPoint(8, numbers->height() / 2));
                QComboBox *alignment = form->footerAlignment();
                alignment->setCurrentIndex(alignment->findData(int(PageNumbersAlignment::center)));
                emit alignment->activated(alignment->currentIndex());
            },
            output + "/page-setup-footer.png"))
        return false;
    showPageBreak(viewer);
    if (!picture(output + "/pdf-a4-footer.png"))
        return fail("no picture of the PDF with page numbers");
    const QString pdf = viewer->currentItem().toLocalFile();
    const QSizeF a4 = PaperInfo::sizeFor(PaperSize::A4), size = pdfPageSize(pdf);
    if (qAbs(size.width() - a4.width()) > 0.01 || qAbs(size.height() - a4.height()) > 0.01)
        return fail("the PDF is not A4");

    // Another paper.
    if (!changePageSetup(
            preview, viewer,
            [](PageSetupView *form) {
                QComboBox *paper = form->paperPicker();
                paper->setCurrentIndex(paper->findData(int(PaperSize::usLetter)));
                emit paper->activated(paper->currentIndex());
            },
            output + "/page-setup-letter.png"))
        return false;
    showPageBreak(viewer);
    if (!picture(output + "/pdf-letter.png"))
        return fail("no picture of the PDF on US Letter");
    if (pdfPageSize(pdf) != QSizeF(612, 792))
        return fail("the PDF is not US Letter");
    QFile::remove(output + "/exported.pdf");
    if (!QFile::copy(pdf, output + "/exported.pdf"))
        return fail("the PDF could not be kept");

    // Closing the viewer removes the PDF.
    viewer->reject();
    if (!QTest::qWaitFor([&] { return !QFile::exists(pdf) && !preview.previewController(); }, slowWorkTimeout))
        return fail("the PDF stayed after the viewer closed");

    // The HTML page and the LaTeX source in the viewer.
    for (const auto &[action, name] : {std::pair{MarkdownPreviewController::ExportAction::html, "html-viewer"},
                                       std::pair{MarkdownPreviewController::ExportAction::latex, "latex-viewer"}}) {
        preview.performExportAction(action);
        if (!QTest::qWaitFor([&] { return (viewer = preview.previewController()) && viewer->isLoaded(); }, slowWorkTimeout))
            return fail("an exported file is not shown");
        viewer->resize(760, 740);
        if (!picture(output + "/" + name + ".png"))
            return fail("no picture of the viewer");
        viewer->reject();
        if (!QTest::qWaitFor([&] { return !preview.previewController(); }, slowWorkTimeout))
            return fail("the viewer stayed");
    }

    // The screen that makes the document's PDF afresh.
    preview.presentMarkdownPDFController();
    auto *screen = preview.findChild<PDFPreviewView *>();
    if (!screen)
        return fail("no PDF screen");
    QSignalSpy rendered(screen->pdfView(), &MarkdownPDFView::rendered);
    if (!rendered.wait(slowWorkTimeout) || !rendered.first().first().toBool())
        return fail("the PDF screen shows no PDF");
    if (!picture(output + "/pdf-screen.png"))
        return fail("no picture of the PDF screen");
    screen->accept();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    return webEngineHostMain(argc, argv, 2, "exports_flow_host SAMPLE_FOLDER OUTPUT_FOLDER",
                             [](const QStringList &arguments) {
                                 PreviewExporter::install();
                                 QDir().mkpath(arguments[1]);
                                 return run(arguments[0], arguments[1]) ? 0 : 1;
                             });
}
