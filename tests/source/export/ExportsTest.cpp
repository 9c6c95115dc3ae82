#include "AppSession.h"
#include "BookTestSupport.h"
#include "PdfTestSupport.h"
#include "TestSupport.h"
#include "preview/PreviewTestSupport.h"

#include "editor/TextEditorViewController.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/EpubExportController.h"
#include "export/EpubExportMenu.h"
#include "export/EpubOptionsController.h"
#include "export/PDFPreviewView.h"
#include "export/PageSetupView.h"
#include "export/PaperInfo.h"
#include "export/PreviewExporter.h"
#include "export/PrintControllerView.h"
#include "export/PrintableWebView.h"
#include "export/WebEnginePrintFormatter.h"
#include "platform/NotificationCenter.h"
#include "platform/Scene.h"
#include "platform/TextDecoding.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewPresenter.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptions.h"
#include "shell/AppRootViewController.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <optional>

#ifndef DIDUDUV_EXPORT_SAMPLES
#define DIDUDUV_EXPORT_SAMPLES ""
#endif

namespace {

const char sampleName[] = "Rich Sample";

// A mail program that takes what it is given.
class FakeMailComposer : public MailComposer {
public:
    Program program = Program::none;
    QString messageFile;
    QString subject;
    QByteArray message;

    void findMailProgram(QObject *, std::function<void(Program)> answer) override { answer(program); }
    bool compose(Program, const QString &file, const QString &title) override
    {
        messageFile = file;
        subject = title;
        message = fileContents(file);
        return true;
    }
};

void setPaper(PaperSize size, const PageAccessory &header, const PageAccessory &footer, double margin = 1.0)
{
    PaperInfo &info = PaperInfo::shared();
    info.setPaperSize(size);
    info.setHeader(header);
    info.setFooter(footer);
    info.setMargins({margin, margin, margin, margin});
}

PageAccessory pageNumbers(PageNumbersAlignment alignment) { return {PageAccessoryType::pageNumber, alignment, {}}; }

// Whether a PDF's pages are the paper's size, to pdfinfo's hundredths of a
// point.
bool onPaper(const QString &pdf, PaperSize paper)
{
    const QSizeF size = pdfPageSize(pdf), expected = PaperInfo::sizeFor(paper);
    return qAbs(size.width() - expected.width()) < 0.01 && qAbs(size.height() - expected.height()) < 0.01;
}

template <typename Result> struct Waited {
    bool called = false;
    Result result;
};

// The characters that Markdown text prints: less its white space, its table
// bars, separator rows, fences, heading marks and caption brackets.
QString printedCharacters(const QString &markdown)
{
    QString text = markdown;
    text.remove(QRegularExpression(QStringLiteral("^```.*$|^\\|[-:| ]+\\|$"), QRegularExpression::MultilineOption));
    text.remove(QRegularExpression(QStringLiteral("[|#\\[\\]\\s]")));
    return text;
}

// The characters of `expected` that `found` lacks, each as often as it lacks
// it.
QString missingCharacters(const QString &found, const QString &expected)
{
    QHash<QChar, int> counts;
    for (QChar c : found)
        ++counts[c];
    QString missing;
    for (QChar c : expected)
        if (--counts[c] < 0)
            missing += c;
    return missing;
}

// The words of a PDF's pages that stand outside the left or right margin
// of an inch, each with where it stands on its page (upright or turned).
QStringList wordsOutsideTheMargins(const QString &pdf, const QList<QList<PdfWord>> &pages)
{
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QStringList outside;
    for (qsizetype page = 0; page < pages.size(); ++page)
        for (const PdfWord &word : pages[page])
            if (word.box.left() < 72 - 0.5 || word.box.right() > sizes.value(page).width() - 72 + 0.5)
                outside << QStringLiteral("'%1' at %2 to %3 of %4 on page %5")
                               .arg(word.text)
                               .arg(word.box.left())
                               .arg(word.box.right())
                               .arg(sizes.value(page).width())
                               .arg(page + 1);
    return outside;
}

// A table of measurements, `columns` wide and `rows` deep, every cell's
// word its own ("r3c17"), and a note of running text in one cell.
QString measurementTable(int columns, int rows)
{
    QString table = QStringLiteral("| Sample |");
    for (int column = 1; column < columns; ++column)
        table += QStringLiteral(" Probe%1 |").arg(column);
    table += QStringLiteral("\n|") + QStringLiteral("---|").repeated(columns) + QLatin1Char('\n');
    for (int row = 1; row <= rows; ++row) {
        table += QStringLiteral("| s%1 |").arg(row);
        for (int column = 1; column < columns; ++column)
            table += row == 2 && column == 3 ? QStringLiteral(" drifted after calibration, measured again |")
                                             : QStringLiteral(" r%1c%2 |").arg(row).arg(column);
        table += QLatin1Char('\n');
    }
    return table;
}

// The text of the preview's LaTeX export; empty when none was written.
QString exportedLatex(MarkdownPreviewController &preview)
{
    Waited<std::optional<QString>> latex;
    preview.savePreviewToLatex([&](const std::optional<QString> &path, const QString &) {
        latex.called = true;
        latex.result = path;
    });
    if (!QTest::qWaitFor([&] { return latex.called; }, slowWorkTimeout) || !latex.result)
        return {};
    return QString::fromUtf8(fileContents(*latex.result));
}

} // namespace

// The export menu of the preview and what its items make of a rich sample:
// text exports, PDF with page numbers, page images, the viewer that shows and
// removes them, the PDF screen that follows the page setup, the e-mail, the
// books and printing.
class ExportsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuItemsInOrder();
    void textSizeSteps_data();
    void textSizeSteps();
    void htmlAndLatexFiles();
    void latexFolderBuildsAnywhere();
    void copyHTML();
    void bytesOfTheFileAreMarked();
    void writersOwnPrivateCharactersStay_data();
    void writersOwnPrivateCharactersStay();
    void email();
    void pdfCarriesPageNumbers_data();
    void pdfCarriesPageNumbers();
    void pageImages_data();
    void pageImages();
    void printingGivesTheSamePages();
    void pdfScreenFollowsThePageSetup();
    void printableViewTakesOneNavigation();
    void printingWaitsForThePageFonts();
    void freshPdfOfTheText();
    void pdfHoldsWideTablesAndLongCode_data();
    void pdfHoldsWideTablesAndLongCode();
    void wideTableReadsOnPaper_data();
    void wideTableReadsOnPaper();
    void wideTablesTurnAndPart_data();
    void wideTablesTurnAndPart();
    void headingsKeepWithWhatFollows();
    void longTableFollowsItsHeading_data();
    void longTableFollowsItsHeading();
    void lineSeparatorsBreakTheLine();
    void rightToLeftTextAndEquationNumbersOnPaper();
    void tableCellsAreRagged();
    void lettersAreWholeOnPaper_data();
    void lettersAreWholeOnPaper();
    void closedDisclosuresOpenOnPaper();
    void bookScreens();
    void bookTakesWhatIsMarkedForIt();
    void bookTableStaysOnThePage();
    void bookThatCannotBeMadeSaysSo();

private:
    void makePreview(const QString &text, bool holdsBytes = false);
    // The PDF of the page the preview shows, or (`fresh`) of a page made
    // afresh off screen.
    std::optional<QString> exportedPdf(bool fresh = false);
    // The PDF that printing the preview to a file gives.
    std::optional<QString> printedPdf();

    std::unique_ptr<TemporaryPreferenceStore> store_;
    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<TestEditor> editor_;
    std::unique_ptr<MarkdownPreviewController> preview_;
};

void ExportsTest::init()
{
    PreviewExporter::install();
    store_ = std::make_unique<TemporaryPreferenceStore>();
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    for (const QString &name : QDir(DIDUDUV_EXPORT_SAMPLES).entryList(QDir::Files))
        QFile::copy(QDir(DIDUDUV_EXPORT_SAMPLES).filePath(name), documents_->filePath(name));
    setPaper(PaperSize::A4, PageAccessory::empty(), PageAccessory::empty());
}

void ExportsTest::cleanup()
{
    preview_.reset();
    editor_.reset();
    documents_.reset();
    data_.reset();
    store_.reset();
}

void ExportsTest::makePreview(const QString &text, bool holdsBytes)
{
    editor_ = std::make_unique<TestEditor>();
    editor_->holdsBytes = holdsBytes;
    editor_->url = QUrl::fromLocalFile(documents_->filePath(QString::fromLatin1(sampleName) + ".md"));
    editor_->title = QString::fromLatin1(sampleName);
    preview_ = std::make_unique<MarkdownPreviewController>();
    preview_->setTextEditorController(editor_.get());
    preview_->resize(700, 600);
    preview_->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview_.get()));
    QVERIFY(loadPage(*preview_, text));
}

std::optional<QString> ExportsTest::exportedPdf(bool fresh)
{
    Waited<std::optional<QString>> pdf;
    const auto done = [&](const std::optional<QString> &path, const std::optional<Error> &) {
        pdf.called = true;
        pdf.result = path;
    };
    if (fresh)
        preview_->exportAsPDF(done);
    else
        preview_->convertPreviewToPDF(done);
    if (!QTest::qWaitFor([&] { return pdf.called; }, slowWorkTimeout))
        return std::nullopt;
    return pdf.result;
}

std::optional<QString> ExportsTest::printedPdf()
{
    const QString printed = documents_->filePath("printed.pdf");
    preview_->performExportAction(MarkdownPreviewController::ExportAction::print);
    const QList<PrintControllerView *> screens = preview_->findChildren<PrintControllerView *>();
    if (screens.isEmpty())
        return std::nullopt;
    PrintControllerView *screen = screens.last();
    screen->printController()->setPrinterPicker([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    QSignalSpy finished(screen->printController(), &PrintInteractionController::finished);
    screen->print();
    const bool printedWell = finished.wait(slowWorkTimeout) && finished.first().first().toBool();
    return printedWell ? std::optional<QString>(printed) : std::nullopt;
}

void ExportsTest::menuItemsInOrder()
{
    makePreview("# Menu\n");
    std::unique_ptr<QMenu> menu(preview_->exportMenu());
    QStringList shown;
    for (QAction *action : menu->actions())
        shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(shown,
             QStringList({"Copy HTML", "E-Mail", "|", "HTML", "PDF", "EPUB", "DOCX", "LaTeX", "Image", "|", "Print"}));
    QStringList symbols;
    for (const auto &item : MarkdownPreviewController::exportItems())
        symbols << QLatin1String(item.symbol);
    QCOMPARE(symbols,
             QStringList({"doc.on.doc", "envelope", "doc.richtext", "doc.richtext", "text.book.closed", "doc.richtext",
                          "doc.plaintext", "photo", "printer"}));
    // The button keeps the menu it was given when the screen was made.
    QVERIFY(preview_->exportButton()->menu());
    QCOMPARE(preview_->exportButton()->menu()->actions().size(), menu->actions().size());
}

void ExportsTest::textSizeSteps_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<float>("expected");
    QTest::addColumn<bool>("posted");
    QTest::newRow("up") << 17.0f << true << 18.0f << true;
    QTest::newRow("down") << 17.0f << false << 16.0f << true;
    QTest::newRow("up at 40") << 40.0f << true << 40.0f << false;
    QTest::newRow("down at 10") << 10.0f << false << 10.0f << false;
    QTest::newRow("up from 39.5") << 39.5f << true << 40.0f << true;
    QTest::newRow("down from 10.5") << 10.5f << false << 10.0f << true;
    // Unset: the editor's size, which is then stored.
    QTest::newRow("unset, up") << 0.0f << true << 11.0f << true;
}

void ExportsTest::textSizeSteps()
{
    QFETCH(float, stored);
    QFETCH(bool, increase);
    QFETCH(float, expected);
    QFETCH(bool, posted);
    UserDefaults::standard().setFloat(kTextFontSizePrefKey, 10);
    if (stored > 0)
        UserDefaults::standard().setFloat(kPreviewFontSizePrefKey, stored);
    MarkdownPreviewController preview;
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewOptionDidChange), &preview,
                                                    [&](const Notification &notification) {
                                                        QCOMPARE(notification.object.data(), &preview);
                                                        ++posts;
                                                    });
    increase ? preview.increaseSize() : preview.decreaseSize();
    QCOMPARE(UserDefaults::standard().floatForKey(kPreviewFontSizePrefKey), expected);
    QCOMPARE(posts, posted ? 1 : 0);
}

// The HTML page and the LaTeX source of the text, in the preview's own
// folder under the document's title; the HTML page shows in the viewer.
void ExportsTest::htmlAndLatexFiles()
{
    makePreview("# First\n");
    Waited<std::optional<QString>> html;
    preview_->performExportAction(MarkdownPreviewController::ExportAction::html);
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview_->previewController()); }, slowWorkTimeout));
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    QCOMPARE(viewer->kind(), FilePreviewController::Kind::html);
    const QString page = viewer->currentItem().toLocalFile();
    QCOMPARE(QFileInfo(page).fileName(), QStringLiteral("Rich Sample.html"));
    QCOMPARE(QFileInfo(page).absolutePath(), QFileInfo(preview_->exportFolder()).absoluteFilePath());
    QVERIFY(!page.startsWith(documents_->path()));
    // The page is shown (its title is the engine's), with its scripts off.
    QCOMPARE(viewer->htmlView()->title(), QStringLiteral("Untitled"));
    QVERIFY(!viewer->htmlView()->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(fileContents(page).contains("<style type=\"text/css\">"));

    // Closing the viewer removes the file.
    viewer->reject();
    QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(page); }, slowWorkTimeout));

    preview_->setSourceText("# Second\n\nText.\n");
    preview_->savePreviewToLatex([&](const std::optional<QString> &path, const QString &name) {
        html.called = true;
        html.result = path;
        QCOMPARE(name, QStringLiteral("Rich Sample.tex"));
    });
    QVERIFY(QTest::qWaitFor([&] { return html.called; }, slowWorkTimeout));
    QVERIFY(html.result);
    QVERIFY(fileContents(*html.result).contains("Second"));

    // Nothing to export: the alert of the item, no viewer.
    preview_->setSourceText(QString());
    QSignalSpy alerts(preview_.get(), &MarkdownPreviewController::alertShown);
    preview_->performExportAction(MarkdownPreviewController::ExportAction::html);
    QVERIFY(alerts.wait(slowWorkTimeout));
    QCOMPARE(alerts.first(), QVariantList({"Export Error.", "HTML Creation Failed."}));
    QVERIFY(!preview_->previewController());
}

// The LaTeX source names its pictures relative to itself, each beside it
// in a folder named after it: an SVG drawing drawn as a PDF, a GIF and a
// WebP picture as PNG, a PNG and a JPEG as they are; one that is not there
// is named as not shown. Kept with "Save As…" in a folder elsewhere, the
// source takes its pictures along into a folder of its new name, and
// builds there, twice, with every picture on its page, once the
// document's folder is gone. Closing the viewer takes the export's
// pictures away with it.
void ExportsTest::latexFolderBuildsAnywhere()
{
    QVERIFY2(QImageWriter::supportedImageFormats().contains("webp"),
             "Qt writes no WebP: the image format plug-ins are missing (scripts/setup.sh installs them)");
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QVERIFY(photo.save(documents_->filePath("photo.jpg"), "JPEG"));
    QVERIFY(photo.save(documents_->filePath("shot.webp"), "WEBP"));
    writeFileContents(documents_->filePath("anim.gif"),
                      QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00"
                                 "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                 43));
    writeFileContents(documents_->filePath("diagram.svg"),
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"60\">"
                      "<rect width=\"120\" height=\"60\" fill=\"#ff0000\"/></svg>");
    makePreview("# Pictures\n\n![The diagram](diagram.svg)\n\nA photo ![photo](photo.jpg), a shot "
                "![shot](shot.webp), ![anim](anim.gif) and ![small](picture.png width=50%).\n\n"
                "Gone: ![gone](nothere.png)\n");
    preview_->performExportAction(MarkdownPreviewController::ExportAction::latex);
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview_->previewController()); }, slowWorkTimeout));
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    const QString exported = viewer->currentItem().toLocalFile();
    const QString exportedPictures = QFileInfo(exported).dir().filePath("Rich Sample pictures");
    QVERIFY(QFileInfo(exportedPictures + "/diagram.pdf").size() > 0);
    const QString exportedText = QString::fromUtf8(fileContents(exported));
    QVERIFY2(exportedText.contains("{Rich Sample pictures/diagram.pdf}"), qPrintable(exportedText.right(2000)));

    QTemporaryDir elsewhere;
    viewer->setSaveLocationPicker([&](const QString &suggested, QWidget *) {
        [&] { QCOMPARE(suggested, QStringLiteral("Rich Sample.tex")); }();
        return elsewhere.filePath("Final.tex");
    });
    QSignalSpy saved(viewer, &FilePreviewController::itemSaved);
    viewer->saveCurrentItemAs();
    QVERIFY(saved.wait(slowWorkTimeout));
    viewer->reject();
    QVERIFY(
        QTest::qWaitFor([&] { return !QFile::exists(exported) && !QFile::exists(exportedPictures); }, slowWorkTimeout));

    const QString tex = QString::fromUtf8(fileContents(elsewhere.filePath("Final.tex")));
    for (const QString &machinePath : {documents_->path(), QDir::tempPath(), QDir::homePath()})
        QVERIFY2(!tex.contains(machinePath), qPrintable(machinePath));
    QCOMPARE(QDir(elsewhere.filePath("Final pictures")).entryList(QDir::Files),
             QStringList({"anim.png", "diagram.pdf", "photo.jpg", "picture.png", "shot.png"}));
    QVERIFY(tex.contains("{Final pictures/shot.png}") && !tex.contains("Rich Sample pictures"));

    // The document's folder is gone: the saved folder builds on its own.
    const QString documents = documents_->path();
    QVERIFY(QDir().rename(documents, documents + "-gone"));
    const auto restore = qScopeGuard([&] { QDir().rename(documents + "-gone", documents); });
    for (int run = 1; run <= 2; ++run) {
        QProcess tex;
        tex.setWorkingDirectory(elsewhere.path());
        tex.start("pdflatex", {"-halt-on-error", "-interaction=nonstopmode", "Final.tex"});
        QVERIFY(tex.waitForFinished(slowWorkTimeout));
        const QString log = QString::fromUtf8(tex.readAllStandardOutput());
        QVERIFY2(tex.exitCode() == 0 && !log.contains(QLatin1String("\n!")), qPrintable(log.right(3000)));
    }
    QProcess images;
    images.start("pdfimages", {"-list", elsewhere.filePath("Final.pdf")});
    QVERIFY(images.waitForFinished(slowWorkTimeout));
    // Four pictures of pixels: the drawing is drawn in lines.
    const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"))).size(), 4);
    QList<QList<PdfWord>> pages = pdfWords(elsewhere.filePath("Final.pdf"));
    QStringList words;
    for (const auto &page : pages)
        for (const PdfWord &word : page)
            words << word.text;
    QVERIFY2(words.join(' ').contains("Picture not shown: nothere.png"), qPrintable(words.join(' ')));
}

void ExportsTest::copyHTML()
{
    makePreview("# Copied\n\nA *word*.\n");
    QGuiApplication::clipboard()->clear();
    preview_->copyHTML();
    QVERIFY(QTest::qWaitFor([&] { return preview_->notificationPopup()->isVisible(); }, slowWorkTimeout));
    QCOMPARE(preview_->notificationPopup()->text(), QStringLiteral("Copied"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->text().contains("<h1 id=\"copied\">Copied</h1>"));
    QVERIFY(!data->hasHtml());
}

// A stray byte of a UTF-8 file, and a carriage return alone among LF line
// ends, are characters of the text that stand for the file's bytes: the
// HTML page and the PDF show each as the editor does, a sign in the text's
// colours reversed, where a character of the private use area would draw
// nothing. In a link's address it is the sign alone. The LaTeX source
// shows the signs too (its fonts have no glyph for the stand-ins either).
void ExportsTest::bytesOfTheFileAreMarked()
{
    const QString stray(QChar(0xEFFF));
    const QString carriageReturn(QChar(TextDecoding::carriageReturnCharacter));
    makePreview(QStringLiteral("# Marked\n\nOne ") + stray + QStringLiteral(" byte, one") + carriageReturn
                    + QStringLiteral("return, [a link](x") + stray + QStringLiteral(".md \"t") + stray
                    + QStringLiteral("\").\n"),
                true);
    preview_->performExportAction(MarkdownPreviewController::ExportAction::html);
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview_->previewController()); }, slowWorkTimeout));
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    const QString page = QString::fromUtf8(fileContents(viewer->currentItem().toLocalFile()));
    viewer->reject();
    QVERIFY2(page.contains(QStringLiteral("One <span class=\"file-byte\">\uFFFD</span> byte, one<span "
                                          "class=\"file-byte\">\u23CE</span>return")),
             qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("title=\"t\uFFFD\"")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral(".file-byte {")));
    QVERIFY(!page.contains(stray) && !page.contains(carriageReturn));

    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    if (const QByteArray folder = qgetenv("DIDUDUV_PICTURES"); !folder.isEmpty())
        QFile::copy(*pdf, QString::fromLocal8Bit(folder) + QStringLiteral("/file-bytes.pdf"));
    QStringList words;
    for (const PdfWord &word : pdfWords(*pdf).value(0))
        words << word.text;
    const QString text = words.join(QLatin1Char(' '));
    QVERIFY2(text.contains(QStringLiteral("One \uFFFD byte, one\u23CEreturn")), qPrintable(text));

    const QString latex = exportedLatex(*preview_);
    QVERIFY2(latex.contains(QStringLiteral("One \uFFFD byte, one\u23CEreturn")), qPrintable(latex));
    QVERIFY(!latex.contains(stray) && !latex.contains(carriageReturn));
}

void ExportsTest::writersOwnPrivateCharactersStay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("html");
    // U+EF80, an icon of the writer's font, in the range the app holds
    // bytes with.
    QTest::newRow("no stray byte") << QByteArray("# Icons\n\nAn icon \xEE\xBE\x80 here.\n")
                                   << QStringLiteral("An icon \uEF80 here.") << QStringLiteral("An icon \uEF80 here.");
    QTest::newRow("a stray byte") << QByteArray("# Icons\n\nAn icon \xEE\xBE\x80 here, a byte \xFF there.\n")
                                  << QStringLiteral("An icon \uEF80 here, a byte \uFFFD there.")
                                  << QStringLiteral(
                                         "An icon \uEF80 here, a byte <span class=\"file-byte\">\uFFFD</span> "
                                         "there.");
    // Noncharacters that the editor's text document would take for line
    // breaks leave the app as themselves, within the paragraph.
    QTest::newRow("the text document's frame marks")
        << QByteArray("# Icons\n\nWord\xEF\xB7\x90joined and\xEF\xB7\x91here.\n")
        << QStringLiteral("Word\uFDD0joined and\uFDD1here.") << QStringLiteral("<p>Word\uFDD0joined and\uFDD1here.</p>");
}

// A private-use character the writer typed (an icon of their font) leaves
// the app as itself in the preview, the HTML page and the Word file of a
// document read from disk, even where it looks like one of the characters
// the app holds bytes with; only a byte the file holds shows as its sign.
void ExportsTest::writersOwnPrivateCharactersStay()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, html);
    AppSession session;
    session.launch(false);
    writeFileContents(session.documentPath(QStringLiteral("Icons.md")), file);
    qobject_cast<AppRootViewController *>(session.window()->rootViewController())
        ->openDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Icons.md"))), false);
    QVERIFY(session.waitForEditor(QStringLiteral("Icons.md")));
    TextEditorViewController *editor = session.editor();
    editor->showMarkdownPreview();
    auto *presenter = dynamic_cast<MarkdownPreviewPresenter *>(editor->previewController());
    QVERIFY(presenter && presenter->previewController());
    MarkdownPreviewController &preview = *presenter->previewController();
    QVERIFY(waitForScript(preview, QStringLiteral("!!document.querySelector('#content h1')")));
    const QString pageText =
        evaluate(preview, QStringLiteral("document.getElementById('content').textContent")).toString();
    QVERIFY2(pageText.contains(shown), qPrintable(pageText));

    preview.performExportAction(MarkdownPreviewController::ExportAction::html);
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview.previewController()); }, slowWorkTimeout));
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    const QString page = QString::fromUtf8(fileContents(viewer->currentItem().toLocalFile()));
    viewer->reject();
    QVERIFY2(page.contains(html), qPrintable(page));

    preview.performExportAction(MarkdownPreviewController::ExportAction::docx);
    auto *menu = preview.findChild<DocxExportMenu *>();
    QVERIFY(menu);
    const QString docx = menu->optionsController()->exportRequest().dstFilePath;
    menu->optionsController()->exportButton()->click();
    QVERIFY(menu->exportController());
    QSignalSpy converted(menu->exportController(), &DocxExportController::conversionFinished);
    QVERIFY(QTest::qWaitFor([&] { return !converted.isEmpty(); }, slowWorkTimeout));
    QString words;
    const QRegularExpression run("<w:t[^>]*>([^<]*)</w:t>");
    for (auto match = run.globalMatch(QString::fromUtf8(zipEntry(docx, "word/document.xml"))); match.hasNext();)
        words += match.next().captured(1);
    QVERIFY2(words.contains(shown), qPrintable(words));
    menu->reject();

    const QString latex = exportedLatex(preview);
    QVERIFY2(latex.contains(shown), qPrintable(latex));
}

void ExportsTest::email()
{
    makePreview("# Mail\n");
    FakeMailComposer composer;
    preview_->setMailComposer(&composer);
    QSignalSpy alerts(preview_.get(), &MarkdownPreviewController::alertShown);
    preview_->sendAsEmail();
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().first().toString(), QStringLiteral("No mail accounts found."));
    QVERIFY(composer.messageFile.isEmpty());

    composer.program = MailComposer::Program::messageFiles;
    preview_->setSourceText("# Mail <Title>\n\nBody & more.\n\n```mermaid\ngraph TD\n  A-->B\n```\n");
    preview_->sendAsEmail();
    QVERIFY(QTest::qWaitFor([&] { return !composer.messageFile.isEmpty(); }, slowWorkTimeout));
    QCOMPARE(QFileInfo(composer.messageFile).fileName(), QStringLiteral("Rich Sample.eml"));
    QVERIFY(composer.messageFile.startsWith(preview_->exportFolder()));
    QCOMPARE(composer.subject, QStringLiteral("Rich Sample"));
    const qsizetype split = composer.message.indexOf("\r\n\r\n");
    const QString body = QString::fromUtf8(QByteArray::fromBase64(composer.message.mid(split + 4).replace("\r\n", "")));
    QVERIFY(body.startsWith("<!DOCTYPE html>"));
    QVERIFY(body.contains("Body &amp; more."));
    // The diagram's source keeps its lines, as in the HTML export.
    QVERIFY2(body.contains("<pre class=\"mermaid\">graph TD\n  A--&gt;B\n</pre>"), qPrintable(body));
    QCOMPARE(alerts.size(), 1);
}

void ExportsTest::pdfCarriesPageNumbers_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("inFooter");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("margin");
    QTest::newRow("A4, footer centre") << 0 << true << 1 << 1.0;
    QTest::newRow("Letter, header right") << 3 << false << 2 << 0.5;
    QTest::newRow("A5, footer left, no margin") << 1 << true << 0 << 0.0;
    QTest::newRow("B5, header centre") << 2 << false << 1 << 0.75;
    QTest::newRow("US Legal, footer right") << 4 << true << 2 << 1.0;
    QTest::newRow("JIS B5, header left") << 5 << false << 0 << 1.5;
}

// The PDF of the shown page on the chosen paper, sound, with its number on
// every page in the chosen band and place, and the page's text as text.
void ExportsTest::pdfCarriesPageNumbers()
{
    QFETCH(int, paper);
    QFETCH(bool, inFooter);
    QFETCH(int, alignment);
    QFETCH(double, margin);
    const QSizeF points = PaperInfo::sizeFor(PaperSize(paper));
    setPaper(PaperSize(paper), inFooter ? PageAccessory::empty() : pageNumbers(PageNumbersAlignment(alignment)),
             inFooter ? pageNumbers(PageNumbersAlignment(alignment)) : PageAccessory::empty(), margin);
    makePreview(QString::fromUtf8(fileContents(documents_->filePath("Rich Sample.md"))));
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    QCOMPARE(QFileInfo(*pdf).fileName(), QStringLiteral("Rich Sample.pdf"));
    QVERIFY(qpdfChecks(*pdf));
    // On the paper exactly (A4 is 595.28 by 841.89 points).
    QVERIFY2(onPaper(*pdf, PaperSize(paper)), qPrintable(pdfInfo(*pdf)));

    const CustomPrintPageRenderer renderer(nullptr);
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    QVERIFY(pages.size() >= 2);
    const qreal left = margin * 72, right = points.width() - margin * 72;
    const qreal footer = renderer.footerHeight();
    const QRectF band = inFooter ? QRectF(0, points.height() - footer, points.width(), footer)
                                 : QRectF(0, 0, points.width(), renderer.headerHeight());
    QStringList text;
    for (int page = 0; page < pages.size(); ++page) {
        const PdfWord *number = nullptr;
        for (const PdfWord &word : pages[page]) {
            text << word.text;
            if (band.contains(word.box.center()))
                number = &word;
        }
        QVERIFY2(number, qPrintable(QStringLiteral("page %1").arg(page + 1)));
        QCOMPARE(number->text, QString::number(page + 1));
        QVERIFY(number->box.top() >= -0.5 && number->box.bottom() <= points.height() + 0.5);
        if (alignment == 0)
            QVERIFY(qAbs(number->box.left() - left) < 4);
        else if (alignment == 1)
            QVERIFY(qAbs(number->box.center().x() - (left + right) / 2) < 4);
        else
            QVERIFY(qAbs(number->box.right() - right) < 4);
    }
    QVERIFY(text.contains("Exports"));
    QVERIFY(text.contains("words."));

    // A second export replaces the first.
    const qint64 first = QFileInfo(*pdf).size();
    preview_->setSourceText("# Short\n");
    preview_->refreshWithFullReload(true);
    QSignalSpy loaded(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QVERIFY(loaded.wait(webEngineTimeout));
    QCOMPARE(exportedPdf(), pdf);
    QVERIFY(QFileInfo(*pdf).size() < first);
    QCOMPARE(pdfPageCount(*pdf), 1);
}

void ExportsTest::pageImages_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("A4") << 0 << QSize(1653, 2338);
    QTest::newRow("US Letter") << 3 << QSize(1700, 2200);
}

// One JPEG a page at 200 dots per inch, named after the PDF; closing the
// viewer removes the images and keeps the PDF.
void ExportsTest::pageImages()
{
    QFETCH(int, paper);
    QFETCH(QSize, pixels);
    setPaper(PaperSize(paper), PageAccessory::empty(), pageNumbers(PageNumbersAlignment::center));
    makePreview(QString::fromUtf8(fileContents(documents_->filePath("Rich Sample.md"))));
    preview_->exportAsImages();
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview_->previewController()) && viewer->isLoaded(); },
                            slowWorkTimeout));
    const QStringList images = preview_->previewItemsURLs();
    const QString pdf = QDir(preview_->exportFolder()).filePath("Rich Sample.pdf");
    QCOMPARE(images.size(), pdfPageCount(pdf));
    QVERIFY(images.size() >= 2);
    for (int page = 0; page < images.size(); ++page) {
        QCOMPARE(QFileInfo(images[page]).fileName(), QStringLiteral("Rich Sample - Page %1.jpeg").arg(page + 1));
        QImageReader reader(images[page]);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), pixels);
    }
    QCOMPARE(viewer->kind(), FilePreviewController::Kind::image);
    QCOMPARE(viewer->itemCount(), images.size());
    QCOMPARE(viewer->imageSize(), pixels);
    viewer->showItemAt(1);
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    QCOMPARE(viewer->currentItem(), QUrl::fromLocalFile(images[1]));

    viewer->reject();
    QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(images.last()); }, slowWorkTimeout));
    for (const QString &image : images)
        QVERIFY(!QFile::exists(image));
    QVERIFY(QFile::exists(pdf));
}

// Printing to a PDF file gives the exported PDF's pages: as many, as large,
// with the same words.
void ExportsTest::printingGivesTheSamePages()
{
    setPaper(PaperSize::usLetter, PageAccessory::empty(), pageNumbers(PageNumbersAlignment::right));
    makePreview(QString::fromUtf8(fileContents(documents_->filePath("Rich Sample.md"))));
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    const std::optional<QString> printedFile = printedPdf();
    QVERIFY(printedFile);
    const QString printed = *printedFile;
    QVERIFY(!preview_->findChild<PrintControllerView *>()->form()->paperPicker());
    QCOMPARE(pdfPageCount(printed), pdfPageCount(*pdf));
    QCOMPARE(pdfPageSize(printed), pdfPageSize(*pdf));
    const auto words = [](const QList<QList<PdfWord>> &pages) {
        QStringList texts;
        for (const auto &page : pages)
            for (const PdfWord &word : page)
                texts << word.text;
        return texts;
    };
    QCOMPARE(words(pdfWords(printed)), words(pdfWords(*pdf)));
}

// The PDF viewer makes the PDF again when the page setup changes, and stops
// once it is closed.
void ExportsTest::pdfScreenFollowsThePageSetup()
{
    setPaper(PaperSize::A4, PageAccessory::empty(), pageNumbers(PageNumbersAlignment::center));
    makePreview(QString::fromUtf8(fileContents(documents_->filePath("Rich Sample.md"))));
    preview_->performExportAction(MarkdownPreviewController::ExportAction::pdf);
    FilePreviewController *viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (viewer = preview_->previewController()) && viewer->isLoaded(); },
                            slowWorkTimeout));
    QCOMPARE(viewer->kind(), FilePreviewController::Kind::pdf);
    const QString pdf = viewer->currentItem().toLocalFile();
    QVERIFY2(onPaper(pdf, PaperSize::A4), qPrintable(pdfInfo(pdf)));

    // Page Setup over the viewer: the paper changes when the form closes.
    QPushButton *pageSetup = viewer->findChild<QPushButton *>("pageSetup");
    QVERIFY(pageSetup);
    pageSetup->click();
    auto *options = viewer->findChild<PDFPageOptionsView *>();
    QVERIFY(options);
    QSignalSpy rerendered(preview_.get(), &MarkdownPreviewController::pdfRerendered);
    QComboBox *paper = options->form()->paperPicker();
    paper->setCurrentIndex(paper->findData(int(PaperSize::usLetter)));
    emit paper->activated(paper->currentIndex());
    options->accept();
    QVERIFY(rerendered.wait(slowWorkTimeout));
    QVERIFY(rerendered.first().first().toBool());
    QVERIFY(QTest::qWaitFor([&] { return viewer->isLoaded(); }, slowWorkTimeout));
    QVERIFY(onPaper(viewer->currentItem().toLocalFile(), PaperSize::usLetter));
    QCOMPARE(UserDefaults::standard().dataForKey(UserDefaults::Key::paperOptions).has_value(), true);

    // Two changes at once: one rendering, then one more, ending on the last.
    rerendered.clear();
    PaperInfo::shared().setPaperSize(PaperSize::A5);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::pageOptionsUpdated));
    PaperInfo::shared().setPaperSize(PaperSize::usLegal);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::pageOptionsUpdated));
    QVERIFY(QTest::qWaitFor([&] { return rerendered.size() == 2; }, slowWorkTimeout));
    QTest::qWait(200);
    QCOMPARE(rerendered.size(), 2);
    QVERIFY(onPaper(pdf, PaperSize::usLegal));

    viewer->reject();
    QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(pdf); }, slowWorkTimeout));
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::pageOptionsUpdated));
    QTest::qWait(500);
    QCOMPARE(rerendered.size(), 2);
}

// The off-screen page loads what it is given, shows the document's pictures
// through its own schemes, and refuses whatever navigation the document
// asks for afterwards; of two loads only the second reports.
void ExportsTest::printableViewTakesOneNavigation()
{
    PrintableWebView view(QRectF(0, 0, 597.6, 842.4));
    QCOMPARE(view.size(), QSize(598, 843));
    const QString page = MarkdownUtilities::preparePreviewFromText(
                             "# Printed\n\n![picture](picture.png)\n\n"
                             "<meta http-equiv=\"refresh\" content=\"0; url=diduduv-page:///other.html\">\n",
                             ContentParameters())
                             .second;
    int first = 0, second = 0;
    view.load("<p>first</p>", QUrl(), [&](const std::optional<QString> &) { ++first; });
    view.load(page, QUrl::fromLocalFile(documents_->path()), [&](const std::optional<QString> &error) {
        QVERIFY(!error);
        ++second;
    });
    QVERIFY(QTest::qWaitFor([&] { return second == 1; }, webEngineTimeout));
    bool settled = false;
    view.whenSettled([&] { settled = true; });
    QVERIFY(QTest::qWaitFor([&] { return settled; }, webEngineTimeout));
    QTest::qWait(500);
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    QVERIFY(view.page()->refusedNavigations() >= 1);
    // The picture comes through the image scheme, and may be drawn a moment
    // after the page settled.
    const auto askPage = [&view] {
        return evaluateIn(*view.page(),
                          "[document.querySelector('h1').textContent, document.querySelector('img').naturalWidth]")
            .toList();
    };
    QVariantList state;
    QVERIFY(QTest::qWaitFor([&] { return (state = askPage()).value(1).toInt() > 0; }, slowWorkTimeout));
    QCOMPARE(state.value(0).toString(), QStringLiteral("Printed"));
}

// The PDF made from the text afresh, off screen, with its formulas drawn;
// and the PDF screen that shows it.
// Text whose font is still on its way is laid out but not drawn: printing
// waits for the page's fonts. Here the page's font comes from a server on
// this machine that answers late, and the text asks for it just before the
// page is printed; its Chinese comes from the desktop's fonts.
void ExportsTest::printingWaitsForThePageFonts()
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    QVERIFY2(font.open(QIODevice::ReadOnly), "fonts-dejavu-core is missing: run scripts/setup.sh");
    const QByteArray fontData = font.readAll();
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&server, fontData] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QTimer::singleShot(1500, socket, [socket, fontData] {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\nAccess-Control-Allow-Origin: *\r\n"
                              "Connection: close\r\nContent-Length: "
                              + QByteArray::number(fontData.size()) + "\r\n\r\n" + fontData);
                socket->disconnectFromHost();
            });
        }
    });
    const QString origin = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());

    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<style>@font-face { font-family: Late; src: url(late.ttf); }</style><body></body>"),
                 QUrl(origin));
    QVERIFY(loaded.wait(slowWorkTimeout));
    evaluateIn(page,
               QStringLiteral("document.body.innerHTML = '<p style=\"font: 60px Late\">Drawn words "
                              "\u4E2D\u6587</p>'; void document.body.offsetHeight; 1"));

    WebEnginePrintFormatter formatter(&page);
    Waited<QByteArray> printed;
    formatter.printToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20)),
                         [&printed](const QByteArray &pdf) {
                             printed.called = true;
                             printed.result = pdf;
                         });
    QVERIFY(QTest::qWaitFor([&] { return printed.called; }, slowWorkTimeout));
    QVERIFY(!printed.result.isEmpty());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fonts.pdf"));
    writeFileContents(path, printed.result);
    const QList<QList<PdfWord>> words = pdfWords(path);
    QVERIFY2(!words.isEmpty() && words[0].size() == 3 && words[0][0].text == QStringLiteral("Drawn"),
             "the words are not on the page");
    // The Chinese in the face the desktop has for it.
    QCOMPARE(words[0][2].text, QStringLiteral("\u4E2D\u6587"));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QImage image(300, 424, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, pdf.render(0, image.size()));
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    QVERIFY2(ink > 100, qPrintable(QStringLiteral("the words are not drawn: %1 dark pixels").arg(ink)));
}

void ExportsTest::freshPdfOfTheText()
{
    setPaper(PaperSize::B5, PageAccessory::empty(), pageNumbers(PageNumbersAlignment::center));
    UserDefaults::standard().setBool(kMathEnabledPrefKey, true);
    makePreview("# Fresh\n\nA formula: $x^2$.\n");
    preview_->setSourceText("# Fresher\n\nA formula: $x^2$. One MathJax shows as typed: $a &= b$.\n");
    const std::optional<QString> pdf = exportedPdf(true);
    QVERIFY(pdf);
    QVERIFY2(onPaper(*pdf, PaperSize::B5), qPrintable(pdfInfo(*pdf)));
    QStringList words;
    for (const PdfWord &word : pdfWords(*pdf).value(0))
        words << word.text;
    QVERIFY2(words.contains("Fresher"), qPrintable(words.join(' ')));
    // MathJax drew the formula: its TeX source is not in the page's text.
    QVERIFY2(!words.join(' ').contains("\\("), qPrintable(words.join(' ')));
    // The one it shows as typed reads as typed.
    QVERIFY2(words.contains("&=") && !words.join(' ').contains("&amp;"), qPrintable(words.join(' ')));

    preview_->presentMarkdownPDFController();
    auto *screen = preview_->findChild<PDFPreviewView *>();
    QVERIFY(screen);
    QVERIFY(screen->pdfView()->isLoading());
    QVERIFY(!screen->progress()->isHidden());
    QSignalSpy rendered(screen->pdfView(), &MarkdownPDFView::rendered);
    QVERIFY(rendered.wait(slowWorkTimeout));
    QVERIFY(rendered.first().first().toBool());
    QVERIFY(screen->progress()->isHidden());
    QCOMPARE(screen->pdfView()->pageCount(), 1);
}

void ExportsTest::pdfHoldsWideTablesAndLongCode_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<int>("paper");
    QTest::newRow("11 columns, shown page, A4") << "Quarterly Report.md" << false << 0;
    QTest::newRow("11 columns, fresh page, A5") << "Quarterly Report.md" << true << 1;
    QTest::newRow("long code lines, shown page, A4") << "Code Tutorial.md" << false << 0;
    QTest::newRow("long code lines, fresh page, A5") << "Code Tutorial.md" << true << 1;
}

// Paper has no scroll bars: a table wider than the page and code lines
// longer than it are printed whole, every character of them inside the
// margins, whichever road the PDF takes.
void ExportsTest::pdfHoldsWideTablesAndLongCode()
{
    QFETCH(QString, document);
    QFETCH(bool, fresh);
    QFETCH(int, paper);
    setPaper(PaperSize(paper), PageAccessory::empty(), PageAccessory::empty(), 1.0);
    UserDefaults::standard().setBool(kHighlightJsEnabledPrefKey, true);
    const QString text = QString::fromUtf8(fileContents(documents_->filePath(document)));
    makePreview(text);
    QVERIFY(waitForPlugins(*preview_));
    const std::optional<QString> pdf = exportedPdf(fresh);
    QVERIFY(pdf);
    QVERIFY(qpdfChecks(*pdf));
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    const QStringList outside = wordsOutsideTheMargins(*pdf, pages);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    QString printed;
    for (const QList<PdfWord> &page : pages)
        for (const PdfWord &word : page)
            printed += word.text;
    const QString missing = missingCharacters(printed, printedCharacters(text));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing '%1' in: %2").arg(missing, printed)));
}

void ExportsTest::wideTableReadsOnPaper_data()
{
    QTest::addColumn<int>("road"); // the shown page, a fresh page, printing
    QTest::addColumn<int>("paper");
    QTest::newRow("shown page, A4") << 0 << 0;
    QTest::newRow("fresh page, A5") << 1 << 1;
    QTest::newRow("shown page, A5") << 0 << 1;
    QTest::newRow("printed, US Letter") << 2 << 3;
}

// The handed-in table of eleven columns, wider than any page at its natural
// width, reads on paper: every word of its cells is a word of the PDF, whole
// (no figure over lines, no word over letters), inside the margins; the
// text around it keeps its size.
void ExportsTest::wideTableReadsOnPaper()
{
    QFETCH(int, road);
    QFETCH(int, paper);
    setPaper(PaperSize(paper), PageAccessory::empty(), PageAccessory::empty(), 1.0);
    const QString text = QString::fromUtf8(fileContents(documents_->filePath("Regional Figures.md")));
    makePreview(text);
    const std::optional<QString> pdf = road == 2 ? printedPdf() : exportedPdf(road == 1);
    QVERIFY(pdf);
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    const QStringList outside = wordsOutsideTheMargins(*pdf, pages);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    QStringList printed;
    qreal bodyHeight = 0;
    for (const QList<PdfWord> &page : pages)
        for (const PdfWord &word : page) {
            printed << word.text;
            if (word.text == QLatin1String("dozen"))
                bodyHeight = word.box.height();
        }
    QStringList broken;
    for (const QString &word : tableWords(text))
        if (!printed.contains(word))
            broken << word;
    QVERIFY2(broken.isEmpty(),
             qPrintable(QStringLiteral("not whole: %1\nin: %2").arg(broken.join(' '), printed.join(' '))));

    // The paragraph after the table is in the body's type, as without the
    // table: the page is not scaled down with it.
    preview_->setSourceText(QStringLiteral("The comment column holds a dozen words per row.\n"));
    preview_->refreshWithFullReload(true);
    QSignalSpy loaded(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QVERIFY(loaded.wait(slowWorkTimeout));
    const std::optional<QString> plain = road == 2 ? printedPdf() : exportedPdf(road == 1);
    QVERIFY(plain);
    qreal plainHeight = 0;
    for (const PdfWord &word : pdfWords(*plain).value(0))
        if (word.text == QLatin1String("dozen"))
            plainHeight = word.box.height();
    QVERIFY2(plainHeight > 0 && qAbs(bodyHeight - plainHeight) < 0.1,
             qPrintable(QStringLiteral("%1 against %2").arg(bodyHeight).arg(plainHeight)));
}

void ExportsTest::wideTablesTurnAndPart_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("road"); // the shown page, a fresh page, printing
    QTest::addColumn<bool>("parted");
    QTest::newRow("20 columns, shown page") << 20 << 0 << false;
    QTest::newRow("20 columns, fresh page") << 20 << 1 << false;
    QTest::newRow("40 columns, shown page") << 40 << 0 << true;
    QTest::newRow("40 columns, printed") << 40 << 2 << true;
}

// A table too wide for the page is set on the paper turned, after and
// before upright pages, its heading with it; one too wide even for that in
// groups of its columns, each repeating the first. No cell's type is
// smaller than about 6 points, and every word of the cells is whole, inside
// the margins of its page.
void ExportsTest::wideTablesTurnAndPart()
{
    QFETCH(int, columns);
    QFETCH(int, road);
    QFETCH(bool, parted);
    setPaper(PaperSize::A4, PageAccessory::empty(), pageNumbers(PageNumbersAlignment::center), 1.0);
    const QString table = measurementTable(columns, 6);
    makePreview(QStringLiteral("Before the table.\n\n## Calibration\n\n") + table
                + QStringLiteral("\nAfter the table.\n"));
    const std::optional<QString> pdf = road == 2 ? printedPdf() : exportedPdf(road == 1);
    QVERIFY(pdf);
    QVERIFY(qpdfChecks(*pdf));
    const QList<QSizeF> sizes = pdfPageSizes(*pdf);
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    QCOMPARE(pages.size(), sizes.size());
    const QStringList outside = wordsOutsideTheMargins(*pdf, pages);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
    QHash<QString, int> pageOf;
    QStringList printed, small;
    for (int page = 0; page < pages.size(); ++page)
        for (const PdfWord &word : pages[page]) {
            printed << word.text;
            pageOf.insert(word.text, page);
            if (word.box.height() < 6)
                small << QStringLiteral("%1 (%2)").arg(word.text).arg(word.box.height());
        }
    QStringList broken;
    for (const QString &word : tableWords(table))
        if (!printed.contains(word))
            broken << word;
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("not whole: %1").arg(broken.join(' '))));
    QVERIFY2(small.isEmpty(),
             qPrintable(QStringLiteral("%1 words too small: %2").arg(small.size()).arg(small.mid(0, 12).join(' '))));
    // The text around the table upright, the table and its heading turned.
    const auto turned = [&](const QString &word) {
        const QSizeF size = sizes.value(pageOf.value(word, -1));
        return size.width() > size.height();
    };
    QVERIFY2(!turned("Before") && !turned("After"), qPrintable(pdfInfo(*pdf)));
    QVERIFY2(turned("Calibration") && turned("r1c1") && turned(QStringLiteral("r6c%1").arg(columns - 1)),
             qPrintable(pdfInfo(*pdf)));
    QCOMPARE(pageOf["Calibration"], pageOf["r1c1"]);
    // Every page's number at the middle of its foot, turned or not.
    for (int page = 0; page < pages.size(); ++page) {
        const PdfWord number = pages[page].value(pages[page].size() - 1);
        QVERIFY2(number.text == QString::number(page + 1) && qAbs(number.box.center().x() - sizes[page].width() / 2) < 3
                     && number.box.top() > sizes[page].height() - 84,
                 qPrintable(QStringLiteral("page %1: '%2' at %3, %4")
                                .arg(page + 1)
                                .arg(number.text)
                                .arg(number.box.center().x())
                                .arg(number.box.top())));
    }
    // Parted, the first column stands in every group.
    QCOMPARE(printed.count("s1") > 1, parted);
    // Printed, the preview's page holds its own blocks again, which it
    // replaces one by one as the text changes.
    if (road != 1)
        QCOMPARE(evaluate(*preview_,
                          "document.querySelectorAll('#content .paper-keep, #content .paper-groups, "
                          "#content .paper-elsewhere, #content [data-paper-run]').length")
                     .toInt(),
                 0);
}

// Text that is justified is not justified in a table's cells, too narrow
// for it: in a narrow column of running text (seven columns of figures
// beside it) the words of every line stand one space apart.
void ExportsTest::tableCellsAreRagged()
{
    QCOMPARE(PreviewTextAlignment::current(), PreviewTextAlignment::justify);
    const QString sentence =
        QStringLiteral("Costs rose sharply in the second quarter as freight and energy prices climbed while the new "
                       "warehouse was still being fitted out for the autumn");
    QString table = QStringLiteral("| A | B | C | D | E | F | G | Note |\n|--:|--:|--:|--:|--:|--:|--:|---|\n|");
    for (int column = 0; column < 7; ++column)
        table += QStringLiteral(" \u20AC%1,210,000 |").arg(column + 1);
    table += QLatin1Char(' ') + sentence + QStringLiteral(" |\n");
    makePreview(table);
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    const QStringList words = sentence.split(' ');
    const QList<PdfWord> page = pdfWords(*pdf).value(0);
    // The sentence's words in order, each after the one before it (words
    // set wide apart read as columns, out of order).
    QList<PdfWord> found;
    for (const PdfWord &word : page)
        if (found.size() < words.size() && word.text == words[found.size()])
            found << word;
    QStringList printed;
    for (const PdfWord &word : page)
        printed << word.text;
    QVERIFY2(found.size() == words.size(), qPrintable(printed.join(' ')));
    // A space apart: the gaps between the words of a line are one size on
    // every line (a justified line stretches its own).
    int lines = 1;
    QList<qreal> gaps;
    for (qsizetype i = 1; i < found.size(); ++i) {
        if (qAbs(found[i].box.top() - found[i - 1].box.top()) > 1)
            ++lines;
        else
            gaps << found[i].box.left() - found[i - 1].box.right();
    }
    QVERIFY(!gaps.isEmpty());
    const auto [least, most] = std::minmax_element(gaps.cbegin(), gaps.cend());
    QVERIFY2(*most - *least < 0.5, qPrintable(QStringLiteral("gaps from %1 to %2 points").arg(*least).arg(*most)));
    QVERIFY2(lines >= 4, qPrintable(QString::number(lines))); // the column is narrow
}

void ExportsTest::lettersAreWholeOnPaper_data()
{
    QTest::addColumn<int>("road"); // the shown page, a fresh page, printing
    QTest::addColumn<int>("font"); // kPreviewFontTypePrefKey
    QTest::newRow("shown page, default font") << 0 << 0;
    QTest::newRow("fresh page, default font") << 1 << 0;
    QTest::newRow("printed, default font") << 2 << 0;
    QTest::newRow("shown page, Helvetica Neue") << 0 << 2;
    QTest::newRow("shown page, Courier") << 0 << 12;
    QTest::newRow("shown page, system") << 0 << 5;
}

// Vietnamese reads whole on paper, in the text and the code of the page,
// whatever font the preview takes: each letter with its marks on it (the
// acute of "ế" is not over the next letter), each word's letters in order,
// the words apart.
void ExportsTest::lettersAreWholeOnPaper()
{
    QFETCH(int, road);
    QFETCH(int, font);
    UserDefaults::standard().setInteger(QLatin1String(kPreviewFontTypePrefKey), font);
    const QString words = QStringLiteral("Ti\u1EBFng Vi\u1EC7t: Nguy\u1EC5n \u0111\u01B0\u1EDDng "
                                         "H\u00E0 N\u1ED9i, ng\u01B0\u1EDDi \u1EDF \u0111\u00E2y.");
    const QString decomposed = words.normalized(QString::NormalizationForm_D);
    makePreview(QStringLiteral("# ") + words + QStringLiteral("\n\n") + words + QStringLiteral("\n\n") + decomposed
                + QStringLiteral("\n\n    ") + words + QStringLiteral("\n"));
    const std::optional<QString> pdf = road == 2 ? printedPdf() : exportedPdf(road == 1);
    QVERIFY(pdf);
    // The page, for a person to look at.
    if (const QByteArray folder = qgetenv("DIDUDUV_PICTURES"); !folder.isEmpty())
        QFile::copy(*pdf,
                    QStringLiteral("%1/letters-%2.pdf").arg(QString::fromLocal8Bit(folder), QTest::currentDataTag()));
    const QList<PdfWord> page = pdfWords(*pdf).value(0);
    QStringList printed;
    for (const PdfWord &word : page)
        printed << word.text.normalized(QString::NormalizationForm_C);
    const QString text = printed.join(' ');
    // The heading, the paragraph (written whole and in pieces) and the code.
    QVERIFY2(text.count(words) == 4, qPrintable(text));
    for (qsizetype i = 1; i < page.size(); ++i)
        if (qAbs(page[i].box.top() - page[i - 1].box.top()) < 1)
            QVERIFY2(page[i].box.left() >= page[i - 1].box.right() - 0.5,
                     qPrintable(page[i - 1].text + " overlaps " + page[i].text));
}

// A heading is never the last thing on a page while the table or the code
// after it starts the next: sections of a table or code block after text
// of every length from one line to a page put some heading near a page's
// foot whatever the fonts; each stands on the page of its block's first
// words.
void ExportsTest::headingsKeepWithWhatFollows()
{
    setPaper(PaperSize::A5, PageAccessory::empty(), PageAccessory::empty(), 1.0);
    QString text;
    for (int section = 1; section <= 24; ++section) {
        text += QStringLiteral("Text");
        for (int word = 0; word < section * 9; ++word)
            text += QStringLiteral(" words");
        text += QStringLiteral(".\n\n## Heading%1\n\n").arg(section);
        if (section % 2)
            text += QStringLiteral("| First%1 | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n| 5 | 6 |\n| 7 | 8 |\n\n")
                        .arg(section);
        else
            text += QStringLiteral("```\nFirst%1 line\nline\nline\nline\nline\nline\n```\n\n").arg(section);
    }
    makePreview(text);
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    QHash<QString, int> pageOf;
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    for (int page = 0; page < pages.size(); ++page)
        for (const PdfWord &word : pages[page])
            pageOf.insert(word.text, page);
    QVERIFY(pages.size() > 4);
    for (int section = 1; section <= 24; ++section) {
        const QString heading = QStringLiteral("Heading%1").arg(section),
                      first = QStringLiteral("First%1").arg(section);
        QVERIFY2(pageOf.contains(heading) && pageOf.contains(first), qPrintable(heading));
        QVERIFY2(pageOf[heading] == pageOf[first],
                 qPrintable(QStringLiteral("%1 on page %2, its block on page %3")
                                .arg(heading)
                                .arg(pageOf[heading] + 1)
                                .arg(pageOf[first] + 1)));
    }
}

void ExportsTest::longTableFollowsItsHeading_data()
{
    QTest::addColumn<int>("road"); // the shown page, a fresh page, printing
    QTest::newRow("shown page") << 0;
    QTest::newRow("printed") << 2;
}

// A heading before a table longer than a page, wherever on its page the
// heading falls, stays with the table's first rows, and the PDF ends with
// the last table's last row: no page holds a heading alone and none is
// empty.
void ExportsTest::longTableFollowsItsHeading()
{
    QFETCH(int, road);
    setPaper(PaperSize::A4, PageAccessory::empty(), PageAccessory::empty(), 1.0);
    QString text;
    const int sections = 8;
    for (int section = 1; section <= sections; ++section)
        text += QStringLiteral("Lead") + QStringLiteral(" words").repeated(section * 23)
            + QStringLiteral(".\n\n## Results%1\n\n").arg(section)
            + measurementTable(4, 70 + section * 7)
                  .replace(QStringLiteral("r1c1 "), QStringLiteral("First%1 ").arg(section))
            + QLatin1Char('\n');
    makePreview(text);
    const std::optional<QString> pdf = road == 2 ? printedPdf() : exportedPdf(road == 1);
    QVERIFY(pdf);
    const QList<QList<PdfWord>> pages = pdfWords(*pdf);
    QVERIFY(pages.size() > sections);
    QHash<QString, int> pageOf;
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY2(pages[page].size() > 1,
                 qPrintable(QStringLiteral("page %1 of %2 holds %3 words")
                                .arg(page + 1)
                                .arg(pages.size())
                                .arg(pages[page].size())));
        for (const PdfWord &word : pages[page])
            pageOf.insert(word.text, page);
    }
    for (int section = 1; section <= sections; ++section) {
        const QString heading = QStringLiteral("Results%1").arg(section),
                      first = QStringLiteral("First%1").arg(section);
        QVERIFY2(pageOf.contains(heading) && pageOf.contains(first) && pageOf[heading] == pageOf[first],
                 qPrintable(QStringLiteral("%1 on page %2, its first row on page %3")
                                .arg(heading)
                                .arg(pageOf.value(heading, -1) + 1)
                                .arg(pageOf.value(first, -1) + 1)));
    }
    QCOMPARE(pageOf.value(QStringLiteral("r%1c3").arg(70 + sections * 7), -1), pages.size() - 1);
}

// A line or paragraph separator breaks the line on paper, in a paragraph
// and in a table's cell: the words on either side stand on lines of their
// own, not glued into one word.
void ExportsTest::lineSeparatorsBreakTheLine()
{
    makePreview(QStringLiteral("Lineone\u2028Linetwo and Linethree\u2029Linefour\n\n"
                               "| Cellone\u2028Celltwo | b |\n|---|---|\n| c | d |\n"));
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    QHash<QString, QRectF> boxes;
    QStringList printed;
    for (const PdfWord &word : pdfWords(*pdf).value(0)) {
        boxes.insert(word.text, word.box);
        printed << word.text;
    }
    for (const auto &[above, below] :
         {std::pair{"Lineone", "Linetwo"}, std::pair{"Linethree", "Linefour"}, std::pair{"Cellone", "Celltwo"}}) {
        QVERIFY2(boxes.contains(above) && boxes.contains(below), qPrintable(printed.join(' ')));
        QVERIFY2(boxes[below].top() >= boxes[above].bottom() - 0.5,
                 qPrintable(QStringLiteral("%1 is not under %2").arg(below, above)));
    }
}

// On paper every part of the document shows: a closed disclosure prints
// what it holds, and the note its paragraph cites is listed once. The
// preview's disclosure is closed again after the printout.
void ExportsTest::closedDisclosuresOpenOnPaper()
{
    makePreview(
        QStringLiteral("<details>\n<summary>Summaryword</summary>\n\nHiddenword paragraph citing a note[^n].\n\n"
                       "<details><summary>Inner</summary>Nestedword</details>\n\n</details>\n\n"
                       "[^n]: Noteword text.\n"));
    for (const bool fresh : {false, true}) {
        const std::optional<QString> pdf = exportedPdf(fresh);
        QVERIFY(pdf);
        QStringList printed;
        for (const QList<PdfWord> &page : pdfWords(*pdf))
            for (const PdfWord &word : page)
                printed << word.text;
        for (const char *word : {"Summaryword", "Hiddenword", "Nestedword"})
            QVERIFY2(printed.contains(QLatin1String(word)), qPrintable(printed.join(' ')));
        QCOMPARE(printed.count(QStringLiteral("Noteword")), 1);
    }
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelectorAll('details[open]').length")).toInt(), 0);
}

// On paper, a Hebrew sentence ends at the right margin, and every line of
// an Arabic quotation ends at the quotation's right edge, its last line
// short of the left; a labelled equation has its number, which its
// reference shows.
void ExportsTest::rightToLeftTextAndEquationNumbersOnPaper()
{
    UserDefaults::standard().setBool(QLatin1String(kMathEnabledPrefKey), true);
    const QString arabic = QStringLiteral("\u0647\u0630\u0627 \u0627\u0642\u062A\u0628\u0627\u0633 \u0637\u0648\u064A\u0644 ");
    makePreview(QStringLiteral("Leftmost words of a long English paragraph run on across the page until its first "
                               "line is full and its words reach the right margin of the page.\n\n"
                               "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.\n\n> \u00AB")
                + arabic.repeated(16)
                + QStringLiteral("\u00BB.\n\n$$a = b \\label{eq:one}$$\n\nEquation $\\eqref{eq:one}$ holds.\n"));
    QVERIFY(waitForScript(*preview_, QStringLiteral("Array.prototype.every.call(document.querySelectorAll('span.math'), "
                                                    "s => s.querySelector('mjx-container'))")));
    const std::optional<QString> pdf = exportedPdf();
    QVERIFY(pdf);
    // The lines of each script: the leftmost and rightmost edges of their
    // words, by the line's top.
    struct Line {
        qreal left = 1e9, right = -1e9;
    };
    QMap<int, Line> latin, hebrew, arabicLines;
    QStringList printed;
    for (const PdfWord &word : pdfWords(*pdf).value(0)) {
        printed << word.text;
        const ushort first = word.text.isEmpty() ? 0 : word.text.at(word.text.size() / 2).unicode();
        QMap<int, Line> &lines = first >= 0x0590 && first < 0x0600 ? hebrew
            : first >= 0x0600 && first < 0x0700                    ? arabicLines
                                                                    : latin;
        Line &line = lines[qRound(word.box.top())];
        line.left = qMin(line.left, word.box.left());
        line.right = qMax(line.right, word.box.right());
    }
    const QString words = printed.join(' ');
    QVERIFY2(!latin.isEmpty() && hebrew.size() == 1 && arabicLines.size() >= 2, qPrintable(words));
    const Line margins = latin.first();
    const Line sentence = hebrew.first();
    QVERIFY2(qAbs(sentence.right - margins.right) < 2 && sentence.left > margins.left + 100,
             qPrintable(QStringLiteral("%1 to %2 in %3 to %4")
                            .arg(sentence.left)
                            .arg(sentence.right)
                            .arg(margins.left)
                            .arg(margins.right)));
    for (const Line &line : arabicLines)
        QVERIFY2(qAbs(line.right - arabicLines.first().right) < 1 && line.right > margins.right - 40, qPrintable(words));
    QVERIFY(arabicLines.last().left > margins.left + 40);
    QVERIFY2(printed.contains(QStringLiteral("(1)")) && !words.contains(QLatin1String("???")), qPrintable(words));
}

// EPUB and DOCX open their screens for the document; the book is made of
// the page the preview shows.
void ExportsTest::bookScreens()
{
    makePreview("# Book\n\n![picture](picture.png)\n");
    preview_->performExportAction(MarkdownPreviewController::ExportAction::docx);
    QVERIFY(preview_->findChild<DocxExportMenu *>());
    const EpubExport epub =
        exportEpub(*preview_, [](EpubOptionsController &options) { options.titleField()->setText("A <Book> & Co"); });
    QVERIFY(epub.succeeded);
    EpubExportController *screen = epub.screen;
    QCOMPARE(QFileInfo(screen->fileURL()).fileName(), QStringLiteral("Rich Sample.epub"));
    const QString page = QString::fromUtf8(zipEntry(screen->fileURL(), "OEBPS/main.xhtml"));
    QVERIFY2(page.contains("<title>Rich Sample</title>"), qPrintable(page));
    QVERIFY(!page.contains("diduduv-img"));
    QVERIFY(isWellFormedXml(zipEntry(screen->fileURL(), "OEBPS/main.xhtml")));
    const QString package = QString::fromUtf8(zipEntry(screen->fileURL(), "OEBPS/main.opf"));
    QVERIFY(package.contains("A &lt;Book&gt; &amp; Co"));
    // The picture the preview showed is in the book.
    QVERIFY(package.contains("media-type=\"image/png\""));
}

// The book holds what is marked for it and not what is marked for the HTML
// page, which the preview shows; its open and done tasks show their boxes
// and its code its colours.
void ExportsTest::bookTakesWhatIsMarkedForIt()
{
    UserDefaults::standard().setBool(kHighlightJsEnabledPrefKey, true);
    makePreview("# Book\n\n```{=epub}\n<p>For the book</p>\n```\n\n```{=html}\n<p>For the page</p>\n```\n\n"
                "Inline `<b>bold</b>`{=epub} and `<i>not</i>`{=html}.\n\n- [ ] open task\n- [x] done task\n\n"
                "```python\ndef answer():\n    return 42\n```\n");
    QVERIFY(waitForPlugins(*preview_));
    QVERIFY(evaluate(*preview_, "document.body.textContent.includes('For the page')").toBool());
    const EpubExport epub = exportEpub(*preview_);
    QVERIFY(epub.succeeded);
    const QByteArray page = zipEntry(epub.screen->fileURL(), "OEBPS/main.xhtml");
    for (const char *kept : {"<p>For the book</p>", "<b>bold</b>", "class=\"hljs-keyword\""})
        QVERIFY2(page.contains(kept), page.constData());
    for (const char *left : {"For the page", "<i>not</i>"})
        QVERIFY2(!page.contains(left), page.constData());

    // The page as a reading system lays it out.
    QWebEnginePage reader;
    QSignalSpy loaded(&reader, &QWebEnginePage::loadFinished);
    reader.setContent(page, "application/xhtml+xml");
    QVERIFY(loaded.wait(webEngineTimeout));
    const QVariantList looks =
        evaluateIn(reader,
                   "(function () {"
                   "  function before(selector) {"
                   "    return getComputedStyle(document.querySelector(selector), '::before').content; }"
                   "  return [before('li.unselected'), before('li.selected'),"
                   "    getComputedStyle(document.querySelector('.hljs-keyword')).color,"
                   "    getComputedStyle(document.querySelector('pre')).color]; })()")
            .toList();
    QCOMPARE(looks.size(), 4);
    QCOMPARE(looks[0].toString(), QString::fromUtf8("\"\u2610\u00a0\""));
    QCOMPARE(looks[1].toString(), QString::fromUtf8("\"\u2611\u00a0\""));
    QVERIFY2(looks[2] != looks[3], qPrintable(looks[2].toString()));
}

// The handed-in table of eleven columns stays on a reader's page 700
// pixels wide: it takes no more than the page's width, showing what does not
// fit by scrolling within it, its comments wrap, and no cell breaks inside
// a word or a figure.
void ExportsTest::bookTableStaysOnThePage()
{
    makePreview(QString::fromUtf8(fileContents(documents_->filePath("Regional Figures.md"))));
    const EpubExport epub = exportEpub(*preview_);
    QVERIFY(epub.succeeded);
    const QByteArray page = zipEntry(epub.screen->fileURL(), "OEBPS/main.xhtml");
    QWebEngineView reader;
    reader.resize(700, 900);
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    QSignalSpy loaded(&reader, &QWebEngineView::loadFinished);
    reader.setContent(page, "application/xhtml+xml");
    QVERIFY(loaded.wait(slowWorkTimeout));
    const QVariantList looks =
        evaluateIn(*reader.page(),
                   "(function () {"
                   "  var table = document.querySelector('table'), box = table.getBoundingClientRect();"
                   "  var overflowing = Array.prototype.filter.call(document.querySelectorAll('td, th'),"
                   "    function (cell) { return cell.scrollWidth > cell.clientWidth + 1; }).length;"
                   "  var comment = document.querySelector('tbody tr td:last-child');"
                   "  var lineHeight = parseFloat(getComputedStyle(comment).lineHeight);"
                   "  return [document.documentElement.scrollWidth, box.right, overflowing,"
                   "    comment.getBoundingClientRect().height / lineHeight]; })()")
            .toList();
    QCOMPARE(looks.size(), 4);
    QVERIFY2(looks[0].toDouble() <= 700, qPrintable(looks[0].toString()));
    QVERIFY2(looks[1].toDouble() <= 700, qPrintable(looks[1].toString()));
    QCOMPARE(looks[2].toInt(), 0);
    // Several words a line: the comment of 14 words takes at most 5 lines.
    QVERIFY2(looks[3].toDouble() >= 2 && looks[3].toDouble() <= 5.5, qPrintable(looks[3].toString()));
}

// A book that cannot be made says so: here the folder it is written into
// is gone when the book is asked for.
void ExportsTest::bookThatCannotBeMadeSaysSo()
{
    makePreview("# Book\n\nText.\n");
    const EpubExport epub = exportEpub(*preview_, [this](EpubOptionsController &) {
        auto *menu = preview_->findChild<EpubExportMenu *>();
        QVERIFY(menu);
        QVERIFY(QDir(QFileInfo(menu->bookMaker()->destination()).absolutePath()).removeRecursively());
    });
    QVERIFY(epub.finished && !epub.succeeded);
    EpubExportController *screen = epub.screen;
    QVERIFY(screen->errorAlert());
    QCOMPARE(screen->errorAlert()->text(), QStringLiteral("EPUB Creation Failed!"));
    QVERIFY(!screen->shareButton()->isEnabled());
    QVERIFY(screen->fileURL().isEmpty());
}

PREVIEW_TEST_MAIN(ExportsTest)
#include "ExportsTest.moc"
