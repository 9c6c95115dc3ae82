/*
 * Feeds titles, HTML and Markdown to TextExports and compares the names, text and files that come
 * out. String conversions are checked for exact output, including whitespace. File exports go to
 * temporary folders and are read back, and their results carry an optional path, an optional error
 * and the file name. Two tests change the process's working folder to prove that nothing is
 * written to or read from it by accident, so they restore it before checking anything that could
 * end them early. The mail test takes a message apart and decodes it again.
 */
#include "TestSupport.h"

#include "export/TextExports.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

// The exports' file names, the style sheets and style block of an exported
// page, the preview's body made ready for a book, the exported files and
// the message of an e-mail.
class TextExportsTest : public QObject {
    Q_OBJECT

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("plain") << "Notes"
                               << "Notes.html"
                               << "Notes.pdf";
        // A PDF name does not get its extension twice, whatever its case. The HTML name is always
        // extended, so the title's own ending stays visible.
        QTest::newRow("ends in .pdf") << "Scan.pdf"
                                      << "Scan.pdf.html"
                                      << "Scan.pdf";
        QTest::newRow("ends in .PDF") << "Scan.PDF"
                                      << "Scan.PDF.html"
                                      << "Scan.PDF";
        QTest::newRow("empty") << ""
                               << "Untitled.html"
                               << "Untitled.pdf";
        // A slash would make the first part of the title a folder, so it becomes a dash.
        QTest::newRow("a separator") << "a/b"
                                     << "a-b.html"
                                     << "a-b.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, html);
        QFETCH(QString, pdf);
        QCOMPARE(TextExports::fileName(title, "html"), html);
        QCOMPARE(TextExports::pdfFileName(title), pdf);
    }

    void convertToXHTML_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("xhtml");
        // XML needs each element closed. The space before the bracket is part of the expected
        // text, as the comparison is exact.
        QTest::newRow("col") << "<colgroup><col></colgroup>"
                             << "<colgroup><col ></col></colgroup>";
        QTest::newRow("br and hr") << "a<br>b<hr>"
                                   << "a<br />b<hr />";
        QTest::newRow("image") << "<img src=\"a.png\" alt=\"A\">"
                               << "<img src=\"a.png\" alt=\"A\"></img>";
        QTest::newRow("input") << "<input type=\"checkbox\" checked>"
                               << "<input type=\"checkbox\" checked></input>";
        // XML itself knows only five named entities, and nbsp is not among them, so the character
        // is written by its number.
        QTest::newRow("nbsp") << "a&nbsp;b"
                              << "a&#160;b";
        // The scheme goes together with its three slashes, which leaves a path relative to the
        // page.
        QTest::newRow("image scheme") << "<img src=\"diduduv-img:///pictures/a.png\">"
                                      << "<img src=\"pictures/a.png\"></img>";
        QTest::newRow("line break ends a match") << "<img\nsrc=\"a.png\">"
                                                 << "<img\nsrc=\"a.png\">";
    }
    void convertToXHTML()
    {
        QFETCH(QString, html);
        QFETCH(QString, xhtml);
        QCOMPARE(TextExports::convertToXHTML(html), xhtml);
    }

    void styleBlockGoesBeforeTheHead()
    {
        // The page holds two closing head tags, and the block goes in before the first alone.
        // Inserting at each match would give the styles twice.
        QCOMPARE(TextExports::withStyleBlock("<html><head><title>T</title></head></head>", "p {}"),
                 QStringLiteral("<html><head><title>T</title>\t<style type=\"text/css\">\np {}\n\t</style>\n"
                                "</head></head>"));
        // A page without a head comes back unchanged.
        QCOMPARE(TextExports::withStyleBlock("<p>no head</p>", "p {}"), QStringLiteral("<p>no head</p>"));
    }

    void styleSheets()
    {
        TemporaryPreferenceStore store;
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setFloat(kPreviewFontSizePrefKey, 17);
        defaults.setInteger(kPreviewHeaderAlignmentPrefKey, 1);
        defaults.setInteger(kPreviewTextAlignmentPrefKey, 3);
        defaults.setInteger(font_type_pref_key, 2); // Iowan Old Style, drawn here with its stand-in
        defaults.setInteger(kCodeFontTypePrefKey, 2);
        const QString css = TextExports::htmlCSS();
        // The variables have to come first in the sheet. The message is cut to 200 characters,
        // which is enough to show them.
        QVERIFY2(css.startsWith(":root { --html-font-name: \"DejaVu Serif\", serif; "
                                "--code-font-name: \"Liberation Mono\", monospace; "),
                 qPrintable(css.left(200)));
        QVERIFY(css.contains("--html-font-size: 17px; --html-header-alignment: center; --html-text-align: end; }"));
        QVERIFY(css.contains("var(--html-font-name)")); // html.css
        QVERIFY(css.contains("#content {"));            // common.css
        QVERIFY(css.endsWith("\n"));
        // Table cells are set ragged where the text is justified, as
        // justified they would stand their words far apart.
        QVERIFY(!css.contains("th, td { text-align"));
        defaults.setInteger(kPreviewTextAlignmentPrefKey, 0);
        // Standing last, this rule wins over earlier ones of the same specificity. With the value
        // 3 above, which aligns text to the end, it is absent.
        QVERIFY(TextExports::htmlCSS().endsWith("th, td { text-align: start; }\n"));
        const QString epub = TextExports::epubCSS();
        QVERIFY(epub.contains("img { max-width: 100%; height: auto; }"));
        // The book's style sheet is a single line, unlike the HTML one, which ends in a line
        // break.
        QVERIFY(!epub.contains('\n'));
    }

    // The file holds only the latest export of its name; a failed write is
    // reported with the name.
    void writtenFiles()
    {
        TemporaryPreferenceStore store;
        QTemporaryDir folder;
        const auto first = TextExports::writeHTML("# One\n", QString(), folder.path(), "Notes", "p { color: red; }");
        QCOMPARE(first.path, QDir(folder.path()).filePath("Notes.html"));
        QCOMPARE(first.fileName, QStringLiteral("Notes.html"));
        QVERIFY(!first.error);
        // Same folder and name as the first export, so it must replace that file's contents and
        // not add to them.
        const auto second = TextExports::writeHTML("# Two\n", QString(), folder.path(), "Notes", "p { color: red; }");
        const QString page = QString::fromUtf8(fileContents(*second.path));
        QVERIFY(page.contains("Two") && !page.contains("One"));
        QVERIFY(page.contains("<style type=\"text/css\">\np { color: red; }\n\t</style>\n</head>"));

        const auto latex = TextExports::writeLatex("# One\n\nText.\n", QString(), folder.path(), "Notes");
        QCOMPARE(latex.fileName, QStringLiteral("Notes.tex"));
        QVERIFY(QString::fromUtf8(fileContents(*latex.path)).contains("\\begin{document}"));

        // A missing folder is not created. The result has an error in place of a path, but still
        // the file name, so that a message can mention it.
        const auto nowhere = TextExports::writeLatex("# One\n", QString(), folder.filePath("missing"), "Notes");
        QVERIFY(!nowhere.path);
        QVERIFY(nowhere.error);
        QCOMPARE(nowhere.fileName, QStringLiteral("Notes.tex"));
        // Without its folder nothing is written, not into the working folder.
        const QString working = QDir::currentPath();
        // A file name joined to an empty folder path would be relative to the working folder.
        // Moving that to the temporary folder makes a stray file turn up where the check below
        // looks for it.
        QVERIFY(QDir::setCurrent(folder.path()));
        const auto noFolder = TextExports::writeHTML("# One\n", QString(), QString(), "Unfoldered", QString());
        // Restored before the checks, because a failing one returns from the test at once and
        // would leave later tests in a folder that is then deleted.
        QDir::setCurrent(working);
        QVERIFY(!noFolder.path);
        QVERIFY(noFolder.error == TextExports::noExportFolder());
        QVERIFY(!QFile::exists(folder.filePath("Unfoldered.html")));
        // An empty document is an error too, although its folder exists.
        const auto empty = TextExports::writeHTML(QString(), QString(), folder.path(), "Empty", QString());
        QVERIFY(!empty.path && empty.error);
    }

    // A LaTeX file's pictures stand in a folder named after it, without the
    // characters TeX would read in a path as commands, and a copy kept
    // under another name names its own; a document without a folder has no
    // pictures to show, not even from the working folder.
    void latexPictureFolders()
    {
        QTemporaryDir documents, folder, elsewhere;
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(documents.filePath("a.png")));
        // The same picture is used twice, so two references must lead to one copied file.
        const QString text = "![A](a.png) and ![B](a.png)\n";
        // The name holds characters TeX treats specially and a double space. The hash, underscore
        // and braces are dropped and the spaces run together, which gives "Lab 2final draft" for
        // the picture folder.
        const auto latex =
            TextExports::writeLatex(text, documents.filePath("Lab.md"), folder.path(), "Lab #2_final  {draft}");
        // Checked before the path is dereferenced below.
        QVERIFY(latex.path);
        const QString written = QString::fromUtf8(fileContents(*latex.path));
        QCOMPARE(written.count("{Lab 2final draft pictures/a.png}"), 2);
        QVERIFY(QFile::exists(folder.filePath("Lab 2final draft pictures/a.png")));
        QCOMPARE(TextExports::latexPicturesOf(*latex.path), folder.filePath("Lab 2final draft pictures"));

        const QString copy = elsewhere.filePath("Report ~1.tex");
        // A false result means there was no error. The copy gets a picture folder named after
        // itself, "Report 1" with the tilde gone, and its references are rewritten to match, so it
        // does not depend on the first export's folder.
        QVERIFY(!TextExports::saveLatexCopy(*latex.path, copy));
        const QString saved = QString::fromUtf8(fileContents(copy));
        QCOMPARE(saved.count("{Report 1 pictures/a.png}"), 2);
        QVERIFY(!saved.contains("Lab 2final"));
        // Pictures are copied byte for byte, not encoded again.
        QCOMPARE(fileContents(elsewhere.filePath("Report 1 pictures/a.png")), fileContents(documents.filePath("a.png")));

        const QString working = QDir::currentPath();
        // The working folder now does hold an a.png, so a lookup relative to it would succeed. The
        // notice in the text shows that no such lookup was made.
        QVERIFY(QDir::setCurrent(documents.path()));
        const auto unfoldered = TextExports::writeLatex(text, QString(), folder.path(), "Unfoldered");
        QDir::setCurrent(working);
        QVERIFY(QString::fromUtf8(fileContents(*unfoldered.path)).contains("Picture not shown:} \\texttt{a.png}"));
        // No picture was copied, so there is no folder to report.
        QVERIFY(!TextExports::latexPicturesOf(*unfoldered.path));
    }

    // A mail's diagrams keep their source's lines as preformatted text;
    // code, and a division of the document's own HTML, stay as they are.
    void emailPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("page");
        // In HTML a division runs its lines together, while a pre element keeps the line breaks
        // the diagram source needs. The escaped characters stay escaped.
        QTest::newRow("mermaid") << "<p>a</p>\n<div class=\"mermaid\">graph TD\n  A--&gt;B\n</div>\n"
                                 << "<p>a</p>\n<pre class=\"mermaid\">graph TD\n  A--&gt;B\n</pre>\n";
        QTest::newRow("flowchart") << "<div class=\"flowchart\">st=&gt;start: Go\nst-&gt;e\n</div>"
                                   << "<pre class=\"flowchart\">st=&gt;start: Go\nst-&gt;e\n</pre>";
        // Each match must end at its own closing tag. One reaching on to the last would swallow
        // the code block between the two diagrams.
        QTest::newRow("two, and code between")
            << "<div class=\"flow\">a\nb</div><pre><code>x\ny</code></pre><div class=\"mermaid\">c\nd</div>"
            << "<pre class=\"flow\">a\nb</pre><pre><code>x\ny</code></pre><pre class=\"mermaid\">c\nd</pre>";
        // Diagram source is escaped text, so a tag inside the division marks it as the document's
        // own HTML, which is left alone despite its class.
        QTest::newRow("the document's own division")
            << "<div class=\"mermaid\"><b>bold</b>\n</div>" << "<div class=\"mermaid\"><b>bold</b>\n</div>";
    }
    void emailPage()
    {
        QFETCH(QString, html);
        QFETCH(QString, page);
        QCOMPARE(TextExports::emailPage(html), page);
    }

    // The subject is encoded whole, so a title cannot add a header; the
    // body is the page.
    void emailMessage()
    {
        // The line break and Bcc would begin a new header if they were written out plainly. The 40
        // Chinese characters take 120 bytes in UTF-8 and 160 in Base64, too long for one line, so
        // the subject has to be folded.
        const QString subject =
            QStringLiteral("Notes\r\nBcc: someone@example.com \u00e9t\u00e9 ") + QString(40, QChar(0x4E2D));
        const QString html = QStringLiteral("<html><body><p>\u00c0 bient\u00f4t</p></body></html>");
        const QByteArray message = TextExports::emailMessage(subject, html);
        const qsizetype split = message.indexOf("\r\n\r\n");
        // The cut drops the line break of the last header. The two checks below include a line
        // break, so they need another header to follow the one they look for.
        const QByteArray headers = message.left(split);
        QVERIFY(headers.contains("X-Unsent: 1\r\n"));
        QVERIFY(headers.contains("Content-Type: text/html; charset=UTF-8\r\n"));
        QVERIFY(!headers.contains("Bcc"));
        // Every header line is short and every line after the first of a
        // header is a continuation.
        QByteArray decoded;
        const QRegularExpression word("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=");
        for (const QByteArray &line : headers.split('\n')) {
            // Splitting at the line feed leaves the carriage return on the line, so it counts
            // towards the 78.
            QVERIFY(line.size() <= 78);
            for (auto match = word.globalMatch(QString::fromLatin1(line)); match.hasNext();)
                decoded += QByteArray::fromBase64(match.next().captured(1).toLatin1());
        }
        // The pieces are joined as bytes before being read as UTF-8, so it does not matter here
        // where the encoder cut them. Equality also shows that the subject alone uses encoded
        // words.
        QCOMPARE(QString::fromUtf8(decoded), subject);
        // Skips the four bytes of the blank line. The Base64 body is wrapped, so its line breaks
        // are taken out before decoding.
        QByteArray body = message.mid(split + 4);
        body.replace("\r\n", "");
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(body)), html);
    }
};

QTEST_MAIN(TextExportsTest)
#include "TextExportsTest.moc"
