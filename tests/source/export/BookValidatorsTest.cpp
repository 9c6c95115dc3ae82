// Real tools read the books the app writes from a rich sample: epubcheck
// finds no error and no warning in the EPUB, also in the book of a document
// with every plug-in's content as the preview draws it; unzip tests both
// archives, xmllint reads every XML part, LibreOffice converts the DOCX and
// its text has the words, list numbers and notes, and python-docx opens it.
// A document holding noncharacters is previewed and exported as the user
// does it, and each file read by its reader.
#include "PdfTestSupport.h"
#include "TestSupport.h"
#include "export/BookTestSupport.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/DocxOptionsController.h"
#include "export/DocxPackage.h"
#include "export/EpubBookMaker.h"
#include "export/EpubContainer.h"
#include "export/PaperInfo.h"
#include "export/PreviewExporter.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewTestSupport.h"
#include "settings/PreferenceKeys.h"
#include "widgets/FilePreviewController.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, int timeout = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(timeout))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Debian's epubcheck is an executable jar, which needs Java to start it.
Run epubcheck(const QString &book)
{
    const QString jar = QStringLiteral("/usr/share/java/epubcheck.jar");
    if (QFile::exists(jar))
        return run("java", {"-jar", jar, book});
    return run("epubcheck", {book});
}

// The system's Python, which has the Debian python3-docx module (a Python
// of the user's own comes first on the path).
QString systemPython()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

void requireTool(const QString &name)
{
    if (QStandardPaths::findExecutable(name).isEmpty())
        QFAIL(qPrintable(name + " is not installed (scripts/setup.sh installs it)"));
}

// Every XML part of the archive passes xmllint.
void checkXmlParts(const QString &archive, const QString &folder)
{
    for (const ZipEntry &entry : zipEntries(archive)) {
        if (!QRegularExpression("\\.(xml|rels|opf|xhtml)$").match(entry.name).hasMatch())
            continue;
        const QString path = folder + "/part";
        writeFileContents(path, entry.bytes);
        const Run lint = run("xmllint", {"--noout", "--nonet", path});
        QVERIFY2(lint.exitCode == 0, qPrintable(entry.name + ": " + lint.output));
    }
}

// The file LibreOffice converts the document into, in a profile of its own.
QString officeConversion(const QString &document, const QString &filter, const QString &folder, const QString &result)
{
    const Run office =
        run("timeout",
            {"600", "soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + folder + "/profile",
             "--convert-to", filter, "--outdir", folder, document},
            650000);
    QFile file(folder + "/" + result);
    if (!file.open(QIODevice::ReadOnly))
        return office.output;
    return QString::fromUtf8(file.readAll());
}

// epubcheck finds no error and no warning in the book, and xmllint reads
// every XML part of it.
void checkValidBook(const QString &book)
{
    const Run check = epubcheck(book);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    QVERIFY2(check.output.contains("No errors or warnings detected"), qPrintable(check.output));
    QTemporaryDir out;
    checkXmlParts(book, out.path());
}

// The book of the text as the user makes it, copied into the folder: the
// preview shows the document (named `name`) with the plug-ins of the keys
// on, they draw (and the script `drawn` is true in its page), and the export
// menu's EPUB screens make the book. Empty, with the reason, when any step
// fails.
QString previewedBook(const QString &name, const QString &text, const QList<const char *> &plugins,
                      const QString &drawn, const QString &folder, QString *failure)
{
    for (const char *key : plugins)
        UserDefaults::standard().setBool(QLatin1String(key), true);
    TestEditor editor;
    editor.url = QUrl::fromLocalFile(QDir(folder).filePath(name + ".md"));
    editor.title = name;
    MarkdownPreviewController preview;
    preview.setTextEditorController(&editor);
    preview.resize(800, 700);
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview) || !loadPage(preview, text) || !waitForPlugins(preview)) {
        *failure = QStringLiteral("the preview did not draw the page");
        return {};
    }
    if (!evaluate(preview, drawn).toBool()) {
        *failure = QStringLiteral("not drawn: ") + drawn;
        return {};
    }
    const EpubExport epub = exportEpub(preview);
    const QString book = QDir(folder).filePath(name + ".epub");
    if (!epub.succeeded || !QFile::copy(epub.screen->fileURL(), book)) {
        *failure = QStringLiteral("no book");
        return {};
    }
    return book;
}

} // namespace

class BookValidatorsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PreviewExporter::install(); }
    void epubPassesEpubcheck();
    void epubOfDrawnPluginsPassesEpubcheck();
    void epubOfUntrustedPagePassesEpubcheck();
    void epubOfScriptedDrawingsAndOddClassesPassesEpubcheck();
    void epubOfReferencesAndRightToLeftTextPassesEpubcheck();
    void epubOfDamagedTextPassesEpubcheck();
    void noncharactersPreviewAndExport();
    void docxOpensInOfficeSoftware();
    void docxTablesReadInOfficeSoftware();
};

// The sample's book, with pictures of the kinds a reading system need not
// show (WebP, TIFF, BMP), which go in as PNG pictures, and one that cannot
// be read, which is named in its place.
void BookValidatorsTest::epubPassesEpubcheck()
{
    requireTool("epubcheck");
    QVERIFY2(QImageWriter::supportedImageFormats().contains("webp"),
             "Qt writes no WebP: the image format plug-ins are missing (scripts/setup.sh installs them)");
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    for (const QString &name : QDir(bookSampleFolder()).entryList(QDir::Files))
        QVERIFY(QFile::copy(bookSampleFolder() + "/" + name, out.filePath(name)));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const char *name : {"shot.webp", "scan.tiff", "plain.bmp"})
        QVERIFY(picture.save(out.filePath(name)));
    writeFileContents(out.filePath("broken.webp"), "RIFF....WEBPVP8 not a picture");
    const QString markdown = bookSampleText()
        + "\n![A shot](shot.webp)\n\nA scan ![scan](scan.tiff), a plain ![plain](plain.bmp) and a broken one "
          "![broken](broken.webp).\n";
    const EpubDocument document{markdown, "Rich Sample", out.filePath("sample.md")};
    EpubBookOptions options;
    options.markdown = document.sourceText;
    options.resourceFolder = out.path();
    options.title = "A Rich Sample";
    options.author = "Someone";
    options.coverPath = out.filePath("shot.webp");
    const QString book = out.filePath("Rich Sample.epub");
    const std::optional<EpubPage> page = EpubBookMaker::pageFromMarkdown(document);
    QVERIFY(page);
    QVERIFY(EpubContainer::convertToEPUB(*page, options, book));

    checkValidBook(book);
    const Run unzip = run("unzip", {"-t", book});
    QVERIFY2(unzip.exitCode == 0 && unzip.output.contains("No errors detected"), qPrintable(unzip.output));
    // The sample's PNG picture and the three others, and the cover.
    QCOMPARE(unzip.output.count(QRegularExpression("OEBPS/[0-9a-f-]{36}\\.png")), 4);
    QVERIFY2(unzip.output.contains("OEBPS/cover.png"), qPrintable(unzip.output));
    const Run content = run("unzip", {"-p", book, "OEBPS/main.xhtml"});
    QVERIFY2(content.output.contains("[Missing picture: broken.webp]"), qPrintable(content.output));
}

// A damaged text (a NUL and control characters from a terminal, in prose,
// a heading, code, a cell, a link and a note): the page shows U+FFFD for
// them, keeps the structure after them, and epubcheck finds nothing.
void BookValidatorsTest::epubOfDamagedTextPassesEpubcheck()
{
    requireTool("epubcheck");
    TemporaryPreferenceStore store;
    const QString texts[] = {
        QStringLiteral("a") + QChar(0) + QStringLiteral(" <b>x</b> & \"q\"\n\n# After\n"),
        QStringLiteral("# Head\u0001ing\n\nText\u000b with\u001b[0m escapes\u007f.\n\n`code\u0002`\n\n"
                       "| a\u0003 | b |\n|---|---|\n| [l](http://x.org/\u0004) | c\u000c |\n\n"
                       "Note[^n].\n\n[^n]: n\u0008.\n\n## After\n"),
    };
    for (const QString &text : texts) {
        QTemporaryDir out;
        const EpubDocument document{text, "Damaged", out.filePath("damaged.md")};
        EpubBookOptions options;
        options.markdown = text;
        options.resourceFolder = out.path();
        const QString book = out.filePath("Damaged.epub");
        const std::optional<EpubPage> page = EpubBookMaker::pageFromMarkdown(document);
        QVERIFY(page);
        QVERIFY(EpubContainer::convertToEPUB(*page, options, book));
        checkValidBook(book);
        if (QTest::currentTestFailed())
            return;
        const QString xhtml = QString::fromUtf8(zipEntry(book, "OEBPS/main.xhtml"));
        QVERIFY2(xhtml.contains(QChar(0xFFFD)), qPrintable(xhtml));
        QVERIFY2(xhtml.contains(QRegularExpression("<h[12][^>]*>After</h[12]>")), qPrintable(xhtml));
    }
}

// U+FFFE and U+FFFF are characters a text may hold (the converter reads
// them): the preview shows the document, with no alert, and the HTML page,
// the LaTeX source, the EPUB book and the DOCX file are written, and read by
// xmllint, pdflatex (twice), epubcheck and LibreOffice, Word's text showing
// U+FFFD for them. The noncharacters XML holds (U+FDD0 to U+FDEF, the last
// two of the other planes) stay in the book.
void BookValidatorsTest::noncharactersPreviewAndExport()
{
    for (const char *tool : {"xmllint", "pdflatex", "epubcheck", "soffice"})
        requireTool(tool);
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    const QString text =
        QStringLiteral("# Non\uFFFEcharacters\n\nBefore\uFFFEafter and \uFFFFalone.\n\n`code\uFFFE`\n\n"
                       "| a\uFFFF | b |\n|---|---|\n| c | d |\n\n"
                       "[a link](https://example.com/ \"t\uFFFE\")\n\nLast words.\n\n"
                       "Kept: a\uFDD0b\uFDEFc\U0001FFFEd.\n");
    TestEditor editor;
    editor.url = QUrl::fromLocalFile(folder.filePath("Odd.md"));
    editor.title = "Odd";
    MarkdownPreviewController preview;
    preview.setTextEditorController(&editor);
    preview.resize(800, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy alerts(&preview, &MarkdownPreviewController::alertShown);
    QVERIFY(loadPage(preview, text));
    QVERIFY(evaluate(preview, "document.getElementById('content').textContent.includes('Last words.')").toBool());
    if (const QByteArray pictures = qgetenv("DIDUDUV_PICTURES"); !pictures.isEmpty())
        preview.grab().save(QString::fromLocal8Bit(pictures) + "/noncharacters-preview.png");

    // HTML and LaTeX as the menu writes them, shown in the viewer.
    const auto exported = [&](MarkdownPreviewController::ExportAction action, const QString &name) -> QString {
        preview.performExportAction(action);
        FilePreviewController *viewer = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    viewer = preview.previewController();
                    return viewer && viewer->currentItem().fileName() == name && viewer->isLoaded();
                },
                slowWorkTimeout))
            return {};
        const QString copy = folder.filePath(name);
        QFile::copy(viewer->currentItem().toLocalFile(), copy);
        viewer->reject();
        return copy;
    };
    const QString page = exported(MarkdownPreviewController::ExportAction::html, "Odd.html");
    QVERIFY(QFileInfo(page).size() > 0);
    const Run lint = run("xmllint", {"--html", "--noout", page});
    QVERIFY2(lint.exitCode == 0 && !lint.output.contains("error"), qPrintable(lint.output));
    QVERIFY(QString::fromUtf8(fileContents(page)).contains("Last words."));

    const QString latex = exported(MarkdownPreviewController::ExportAction::latex, "Odd.tex");
    QVERIFY(QFileInfo(latex).size() > 0);
    for (int pass = 0; pass < 2; ++pass) {
        const Run tex =
            run("pdflatex", {"-halt-on-error", "-interaction=nonstopmode", "-output-directory", folder.path(), latex});
        QVERIFY2(tex.exitCode == 0, qPrintable(tex.output.right(3000)));
    }
    QVERIFY(run("pdftotext", {folder.filePath("Odd.pdf"), "-"}).output.contains("Last words."));

    const EpubExport epub = exportEpub(preview);
    QVERIFY(epub.succeeded);
    checkValidBook(epub.screen->fileURL());
    const QString book = QString::fromUtf8(zipEntry(epub.screen->fileURL(), "OEBPS/main.xhtml"));
    QVERIFY(book.contains("Last words."));
    // XML holds these noncharacters: kept, as in HTML and Word.
    QVERIFY2(book.contains(QStringLiteral("a\uFDD0b\uFDEFc\U0001FFFEd.")), qPrintable(book.right(200)));

    preview.performExportAction(MarkdownPreviewController::ExportAction::docx);
    auto *docxMenu = preview.findChild<DocxExportMenu *>();
    QVERIFY(docxMenu);
    docxMenu->optionsController()->exportButton()->click();
    DocxExportController *docxScreen = docxMenu->exportController();
    QVERIFY(docxScreen);
    QSignalSpy converted(docxScreen, &DocxExportController::conversionFinished);
    QVERIFY(converted.wait(slowWorkTimeout));
    QVERIFY(!converted.first().first().value<OptionalError>());
    const QString docx = folder.filePath("Odd.docx");
    QVERIFY(QFile::copy(docxScreen->fileURL(), docx));
    checkXmlParts(docx, folder.path());
    const QString words = officeConversion(docx, "txt:Text (encoded):UTF8", folder.path(), "Odd.txt");
    for (const char *kept : {"Before", "after and", "alone.", "Last words."})
        QVERIFY2(words.contains(QLatin1String(kept)), qPrintable(words));
    // As the other formats, Word shows each as U+FFFD.
    for (const QString &marked : {QStringLiteral("Before\uFFFDafter"), QStringLiteral("and \uFFFDalone.")})
        QVERIFY2(words.contains(marked), qPrintable(words));

    QVERIFY2(alerts.isEmpty(),
             qPrintable(alerts.value(0).value(0).toString() + ": " + alerts.value(0).value(1).toString()));
}

// The book is made as the user makes it, from the preview whose plug-ins
// have drawn: its page holds the same drawings, formulas, Mermaid diagrams, a
// flowchart and coloured code.
void BookValidatorsTest::epubOfDrawnPluginsPassesEpubcheck()
{
    requireTool("epubcheck");
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    const QString name = QStringLiteral("Markdown Plugin Examples");
    QString failure;
    const QString book =
        previewedBook(name, QString::fromUtf8(fileContents(":/" + name + ".md")),
                      {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey},
                      "['div.mermaid svg', 'div.flow svg', 'mjx-container', 'code.hljs']"
                      ".every(function (drawn) { return document.querySelector(drawn); })",
                      folder.path(), &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    // The drawings are in the book: the diagrams' and flowchart's pictures,
    // the formulas as MathML.
    const QString page = QString::fromUtf8(zipEntry(book, "OEBPS/main.xhtml"));
    QVERIFY(page.count("<svg xmlns=\"http://www.w3.org/2000/svg\"") >= 4);
    QVERIFY(page.contains("<math xmlns=\"http://www.w3.org/1998/Math/MathML\""));
    QVERIFY(page.contains("class=\"hljs-keyword\""));
    checkValidBook(book);
}

// A page that names remote resources in its styles, a flowchart and a
// formula that link to scripts, and raw content for the book and for the
// HTML page: the book, made as the user makes it, holds none of what would
// reach outside it, takes the raw content marked for it, and epubcheck finds
// nothing.
void BookValidatorsTest::epubOfUntrustedPagePassesEpubcheck()
{
    requireTool("epubcheck");
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    QString failure;
    const QString book = previewedBook("Untrusted", QStringLiteral(R"md(# Untrusted

<p style="background: url(https://example.com/a.png); color: navy">Styled from afar.</p>

<div style="background-image:url('http://example.com/b.png')"><span style="border-image: url(http://example.com/c.png) 30">Framed.</span></div>

```flow
st=>start: Start:>javascript:alert(1)
op=>operation: Go on:>http://example.com/go[blank]
e=>end: End:>javascript:void(0)
st->op->e
```

Formulas that link: $\href{javascript:alert(1)}{x} + \href{https://example.com/}{y}$.

```{=epub}
<p>Only in the book.</p>
```

```{=html}
<p>Only in the page.</p>
```

- [x] done
- [ ] open

<details open>
<summary>Disclosed</summary>

Inside the disclosure <span hidden>unseen</span> <input type="checkbox" disabled checked> and an <b>open tag.

</details>

```python
print("coloured")
```
)md"),
                                       {kMathEnabledPrefKey, kFlowchartEnabled, kHighlightJsEnabledPrefKey},
                                       "!!document.querySelector('div.flow svg') && "
                                       "!!document.querySelector('mjx-container')",
                                       folder.path(), &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    const QString page = QString::fromUtf8(zipEntry(book, "OEBPS/main.xhtml"));
    for (const char *kept : {"Styled from afar.", "Framed.", "Only in the book.",
                             "<svg xmlns=", "<math xmlns=", "href=\"https://example.com/\"", "class=\"hljs-string\""})
        QVERIFY2(page.contains(QLatin1String(kept)), kept);
    for (const char *gone : {"javascript:", ".png", "Only in the page.", "&lt;details", "&lt;span", "&lt;input"})
        QVERIFY2(!page.contains(QLatin1String(gone)), gone);
    for (const char *kept : {"<details open=", "<summary>Disclosed</summary>", "Inside the disclosure", "unseen"})
        QVERIFY2(page.contains(QLatin1String(kept)), kept);
    checkValidBook(book);
}

// Drawings that carry scripts and formulas whose classes hold quotes: the
// book, made as the user makes it, leaves the scripts out and keeps only
// classes a reader takes, and epubcheck finds nothing.
void BookValidatorsTest::epubOfScriptedDrawingsAndOddClassesPassesEpubcheck()
{
    requireTool("epubcheck");
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    QString failure;
    const QString text = QString::fromUtf8(
        "# Scripted\n\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"><script>alert(1)</script>"
        "<circle cx=\"10\" cy=\"10\" r=\"8\"/></svg>\n\n"
        "<svg width=\"20\" height=\"20\"><script type=\"text/ecmascript\"><![CDATA[alert(2)]]></script>"
        "<rect width=\"5\" height=\"5\" onclick=\"alert(3)\"/></svg>\n\n"
        "A formula with classes: $\\class{a\"b}{x} + \\class{c'd e}{y}$.\n\n"
        "<math><mi class='f\"g'>z</mi></math>\n");
    const QString book = previewedBook("Scripted", text, {kMathEnabledPrefKey, kHighlightJsEnabledPrefKey},
                                       "!!document.querySelector('mjx-container')", folder.path(), &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    const QString page = QString::fromUtf8(zipEntry(book, "OEBPS/main.xhtml"));
    QVERIFY2(!page.contains(QLatin1String("alert")), qPrintable(page));
    for (const char *kept : {"<circle", "<rect", "<mi class=\"e\">y</mi>", "<mi>z</mi>"})
        QVERIFY2(page.contains(QLatin1String(kept)), qPrintable(page));
    checkValidBook(book);
}

// A book of a paper's references and of Hebrew and Arabic text, made as the
// user makes it: the labelled equations are numbered, their references show
// the numbers or say once why they cannot, the right-to-left blocks say so,
// and epubcheck finds nothing.
void BookValidatorsTest::epubOfReferencesAndRightToLeftTextPassesEpubcheck()
{
    requireTool("epubcheck");
    TemporaryPreferenceStore store;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    QString failure;
    const QString text = QStringLiteral(
        "# References\n\nSee $\\eqref{eq:master}$, $\\eqref{eq:star}$ and $\\ref{eq:nowhere}$.\n\n"
        "$$\\begin{align} \\dot\\rho &= -i[H,\\rho] \\label{eq:master} \\\\ x &= y \\nonumber \\end{align}$$\n\n"
        "$$\\begin{equation*} x = y \\label{eq:star} \\end{equation*}$$\n\n"
        "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.\n\n"
        "> \u00AB\u0647\u0630\u0627 \u0627\u0642\u062A\u0628\u0627\u0633\u00BB\n>\n> English words.\n");
    const QString book = previewedBook("References", text, {kMathEnabledPrefKey, kHighlightJsEnabledPrefKey},
                                       "document.querySelectorAll('mjx-container').length === 5", folder.path(),
                                       &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    const QString page = QString::fromUtf8(zipEntry(book, "OEBPS/main.xhtml"));
    for (const char *kept : {"<mtext>(1)</mtext>", "<p dir=\"rtl\">", "<blockquote dir=\"rtl\">",
                             "<p dir=\"ltr\">English words.</p>"})
        QVERIFY2(page.contains(QLatin1String(kept)), qPrintable(kept + QStringLiteral("\n") + page));
    // The words of a reference without a number stand once, in the formula.
    for (const char *once : {"(no formula is labelled eq:nowhere)", "(eq:star has no number)"})
        QVERIFY2(page.count(QLatin1String(once)) == 1, qPrintable(once + QStringLiteral("\n") + page));
    QVERIFY2(!page.contains(QLatin1String("???")), qPrintable(page));
    checkValidBook(book);
}

void BookValidatorsTest::docxOpensInOfficeSoftware()
{
    requireTool("soffice");
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QString docx = out.filePath("sample.docx");
    DocxPackageSettings settings;
    settings.fontName = "Liberation Serif";
    settings.pageNumbers = true;
    settings.pageNumbersAlignment = 1;
    // The sample's pictures and a drawing, which the package holds drawn.
    const QString pictures = out.filePath("pictures");
    QDir().mkpath(pictures);
    for (const char *picture : {"picture.png", "turned picture.jpg"})
        QFile::copy(bookSampleFolder() + "/" + picture, pictures + "/" + picture);
    writeFileContents(pictures + "/lattice.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"60\">"
                      "<path d=\"M0 0 L120 60\" stroke=\"black\"/></svg>");
    // A WebP picture, which Word before 2019 cannot show: the package holds
    // it as a PNG.
    QVERIFY2(QImageWriter::supportedImageFormats().contains("webp"),
             "Qt writes no WebP: the image format plug-ins are missing (scripts/setup.sh installs them)");
    QImage shot(30, 20, QImage::Format_RGB32);
    shot.fill(Qt::darkGreen);
    QVERIFY(shot.save(pictures + "/shot.webp"));
    const OptionalError error = DocxPackage::convertToDOCX(
        bookSampleText() + "\n![A drawn lattice](lattice.svg)\n\n![A WebP shot](shot.webp)\n", pictures, docx,
        settings);
    QVERIFY2(!error, error ? qPrintable(error->localizedDescription) : "");

    const Run unzip = run("unzip", {"-t", docx});
    QVERIFY2(unzip.exitCode == 0 && unzip.output.contains("No errors detected"), qPrintable(unzip.output));
    checkXmlParts(docx, out.path());

    // python-docx reads the package and finds the paragraphs.
    const Run python = run(systemPython(),
                           {"-c",
                            "import sys, docx\n"
                            "d = docx.Document(sys.argv[1])\n"
                            "print('\\n'.join(p.text for p in d.paragraphs))\n"
                            "print('tables', len(d.tables))\n"
                            "print('font', d.styles['Normal'].font.name)\n",
                            docx});
    QVERIFY2(python.exitCode == 0, qPrintable(python.output));
    for (const char *words :
         {"The First Chapter", "nested number two", "a list in a quote", "The last words.", "tables 1"})
        QVERIFY2(python.output.contains(QLatin1String(words)), qPrintable(python.output));

    // LibreOffice converts it to text, with the list numbers, and to HTML,
    // with the notes.
    const QString converted = officeConversion(docx, "txt:Text (encoded):UTF8", out.path(), "sample.txt");
    for (const char *words :
         {"The First Chapter", "strong words", "as text <div>,", "1. nested number one", "2. nested number two",
          "1. numbered one", "2. numbered two", "a list in a quote", "Cell epsilon", "The last words."})
        QVERIFY2(converted.contains(QLatin1String(words)), qPrintable(QLatin1String(words) + "\n" + converted));
    const QString page = officeConversion(docx, "html", out.path(), "sample.html");
    QString pageText = page;
    pageText.replace(QRegularExpression("<[^>]*>"), " ");
    pageText.replace(QRegularExpression("\\s+"), " ");
    for (const char *words : {"The footnote text.", "a list inside the note", "[Missing picture: missing.png]",
                              "A missing picture", "A drawn lattice"})
        QVERIFY2(pageText.contains(QLatin1String(words)), qPrintable(QLatin1String(words) + "\n" + pageText));
    // The three pictures and the drawing are shown (the formulas are
    // objects of their own), the WebP picture as a PNG.
    QCOMPARE(page.count(QRegularExpression("<img (?![^>]*name=\"Object)")), 4);
    const Run media = run("unzip", {"-l", docx});
    QCOMPARE(media.output.count(QRegularExpression("word/media/[0-9a-f-]{36}\\.png")), 3);
    QVERIFY2(!media.output.contains(".webp"), qPrintable(media.output));
    // The footer holds the page-number field, centred.
    QVERIFY2(QRegularExpression("<div title=\"footer\"><p align=\"center\"[^>]*>\\s*<span[^>]*><sdfield type=PAGE")
                 .match(page)
                 .hasMatch(),
             qPrintable(page));
}

// Wide tables as LibreOffice lays out the DOCX the app writes, in the body
// font the options name and on the paper of the page setup: no cell breaks
// inside a word or a figure, every word within its page's margins, and the
// pages the paper's size: upright where the table fits the line in 7-point
// type, else the table's page the paper turned.
void BookValidatorsTest::docxTablesReadInOfficeSoftware()
{
    requireTool("soffice");
    requireTool("pdftotext");
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const struct {
        const char *document;
        int font; // kDocxFontPrefKey
        PaperSize paper;
        double margin; // inches
        bool upright;
    } cases[] = {
        {"Regional Figures", 0, PaperSize::A4, 1.0, true},
        {"Sample Measurements", 0, PaperSize::A4, 1.0, true},
        {"Regional Figures", 4, PaperSize::usLetter, 0.5, true},
        {"Regional Figures", 2, PaperSize::A5, 0.75, false},
        {"Quarterly Report", 1, PaperSize::B5, 1.0, false},
        {"Sample Measurements", 3, PaperSize::jisB5, 1.5, true},
    };
    QStringList docxFiles;
    for (int index = 0; index < int(std::size(cases)); ++index) {
        const auto &c = cases[index];
        UserDefaults::standard().setInteger(QLatin1String(kDocxFontPrefKey), c.font);
        PaperInfo &paper = PaperInfo::shared();
        paper.setPaperSize(c.paper);
        paper.setMargins({c.margin, c.margin, c.margin, c.margin});
        const QString text =
            QString::fromUtf8(fileContents(QDir(DIDUDUV_EXPORT_SAMPLES).filePath(c.document + QStringLiteral(".md"))));
        const QString docx = out.filePath(QStringLiteral("table%1.docx").arg(index));
        const OptionalError error =
            DocxPackage::convertToDOCX(text, out.path(), docx, DocxPackageSettings::fromPreferences());
        QVERIFY2(!error, error ? qPrintable(error->localizedDescription) : "");
        docxFiles << docx;
    }
    const Run office = run("timeout",
                           QStringList{"600", "soffice", "--headless", "--norestore",
                                       "-env:UserInstallation=file://" + out.path() + "/profile", "--convert-to", "pdf",
                                       "--outdir", out.path()}
                               + docxFiles,
                           650000);
    // The pages, for a person to look at.
    if (const QByteArray folder = qgetenv("DIDUDUV_PICTURES"); !folder.isEmpty())
        for (int index = 0; index < int(std::size(cases)); ++index)
            for (const char *extension : {".pdf", ".docx"})
                QFile::copy(out.filePath(QStringLiteral("table%1").arg(index) + extension),
                            QString::fromLocal8Bit(folder) + QStringLiteral("/docx-table%1").arg(index) + extension);
    for (int index = 0; index < int(std::size(cases)); ++index) {
        const auto &c = cases[index];
        const QString name =
            QStringLiteral("%1, font %2, %3").arg(c.document).arg(c.font).arg(PaperSizes::name(qint64(c.paper)));
        const QString pdf = out.filePath(QStringLiteral("table%1.pdf").arg(index));
        QVERIFY2(QFile::exists(pdf), qPrintable(name + ": " + office.output));
        const QSizeF paper = PaperInfo::sizeFor(c.paper);
        const QList<QSizeF> sizes = pdfPageSizes(pdf);
        const QList<QList<PdfWord>> pages = pdfWords(pdf);
        QVERIFY2(!sizes.isEmpty() && sizes.size() == pages.size(), qPrintable(name + ": " + pdfInfo(pdf)));
        const auto near = [](QSizeF a, QSizeF b) {
            return qAbs(a.width() - b.width()) < 0.1 && qAbs(a.height() - b.height()) < 0.1;
        };
        QVERIFY2(near(sizes.first(), paper), qPrintable(name + ": " + pdfInfo(pdf)));
        QStringList printed;
        const qreal margin = c.margin * 72;
        bool turned = false;
        for (qsizetype index = 0; index < pages.size(); ++index) {
            const QSizeF size = sizes[index];
            QVERIFY2(near(size, paper) || near(size, paper.transposed()), qPrintable(name + ": " + pdfInfo(pdf)));
            turned = turned || !near(size, paper);
            for (const PdfWord &word : pages[index]) {
                printed << word.text;
                QVERIFY2(word.box.left() >= margin - 1 && word.box.right() <= size.width() - margin + 1,
                         qPrintable(QStringLiteral("%1: '%2' at %3 to %4")
                                        .arg(name, word.text)
                                        .arg(word.box.left())
                                        .arg(word.box.right())));
            }
        }
        QVERIFY2(turned == !c.upright, qPrintable(name));
        QStringList broken;
        const QString text =
            QString::fromUtf8(fileContents(QDir(DIDUDUV_EXPORT_SAMPLES).filePath(c.document + QStringLiteral(".md"))));
        for (const QString &word : tableWords(text))
            if (!printed.contains(word))
                broken << word;
        QVERIFY2(
            broken.isEmpty(),
            qPrintable(QStringLiteral("%1: not whole: %2\nin: %3").arg(name, broken.join(' '), printed.join(' '))));
    }
}

PREVIEW_TEST_MAIN(BookValidatorsTest)
#include "BookValidatorsTest.moc"
