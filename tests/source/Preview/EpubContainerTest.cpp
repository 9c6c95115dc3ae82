/*
 * Builds books from Markdown in temporary folders and reads their zip entries back to check them.
 * makeBook() is the common path: a page from the Markdown, a container written to disk, its
 * entries unpacked and the four text parts kept as strings. The serialiser test alone writes no
 * book and compares XHTML text directly. Each test that writes a book first makes its own
 * TemporaryPreferenceStore, so the settings in force are not those of another test.
 */
#include "Preview/BookTestSupport.h"
#include "Preview/EpubBookMaker.h"
#include "Preview/EpubContainer.h"
#include "Preview/XhtmlSerializer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A part the book lacks leaves its string empty, so a check that some text is absent means
// something only beside a check that the book was written.
struct Book {
    bool written = false;
    QList<ZipEntry> entries;
    QString opf, nav, page, container;

    QStringList names() const
    {
        QStringList result;
        for (const ZipEntry &entry : entries)
            result << entry.name;
        return result;
    }
};

// Writes the book to path and reads it back from there. The folder serves twice, as the resource
// folder for pictures and as the place of a doc.md that is named but never created here. The
// markdown and resourceFolder of choices are overwritten in a copy. If pageFromMarkdown() gives
// nothing, an empty page is passed on, so convertToEPUB() still decides the result.
Book makeBook(const QString &path, const QString &markdown, const QString &folder,
              const EpubBookOptions &choices = {}, const QString &documentTitle = QStringLiteral("Doc"))
{
    EpubBookOptions options = choices;
    options.markdown = markdown;
    options.resourceFolder = folder;
    const EpubDocument document{markdown, documentTitle, folder + QStringLiteral("/doc.md")};
    Book book;
    book.written = EpubContainer::convertToEPUB(EpubBookMaker::pageFromMarkdown(document).value_or(EpubPage{}), options, path);
    book.entries = zipEntries(path);
    for (const ZipEntry &entry : book.entries) {
        if (entry.name == QLatin1String("OEBPS/main.opf"))
            book.opf = QString::fromUtf8(entry.bytes);
        else if (entry.name == QLatin1String("OEBPS/nav.xhtml"))
            book.nav = QString::fromUtf8(entry.bytes);
        else if (entry.name == QLatin1String("OEBPS/main.xhtml"))
            book.page = QString::fromUtf8(entry.bytes);
        else if (entry.name == QLatin1String("META-INF/container.xml"))
            book.container = QString::fromUtf8(entry.bytes);
    }
    return book;
}

// The id goes into the pattern unescaped, so a caller may pass a pattern: "img[01]" finds the line
// of img0 or img1, whichever comes first. The match runs to the end of the line, which relies on
// one item per line. No match gives an empty string.
QString manifestLine(const QString &opf, const QString &id)
{
    const QRegularExpression line(QStringLiteral("<item id=\"%1\"[^\n]*").arg(id));
    return line.match(opf).captured(0);
}

} // namespace

// Qt Test feeds the rows of a slot ending in _data to the slot of the same name without it. Each
// slot makes its own temporary files, so none depends on another having run.
class EpubContainerTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheContainerInOrder();
    void manifestListsExactlyTheFilesOfTheBook();
    void packageMetadata_data();
    void packageMetadata();
    void identifierIsNewForEachBookUnlessGiven();
    void coverIsMarkedAndKeepsItsKind();
    void picturesComeOnlyFromAllowedImageFiles();
    void navigationListsTheHeaders();
    void serialisesWellFormedXhtml_data();
    void serialisesWellFormedXhtml();
    void failureLeavesNoFile();
    void pageTakesTheRawContentMarkedForTheBook();
};

void EpubContainerTest::writesTheContainerInOrder()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Book book = makeBook(out.filePath("book.epub"), bookSampleText(), bookSampleFolder());
    QVERIFY(book.written);
    QVERIFY(book.entries.size() >= 5);
    // The EPUB container format wants this entry first and uncompressed, so that the type can be
    // read without unpacking anything.
    QCOMPARE(book.entries[0].name, QStringLiteral("mimetype"));
    QVERIFY(book.entries[0].stored);
    QCOMPARE(book.entries[0].bytes, QByteArray("application/epub+zip"));
    // The mimetype's data starts at byte 38, as reading systems look for it.
    QFile file(out.filePath("book.epub"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A zip entry starts with a header of 30 bytes, then come the 8 bytes of the name and the 20
    // of the data, 58 in all. Finding the two texts side by side also proves that no extra field
    // lies between them.
    QCOMPARE(file.read(58).mid(30), QByteArray("mimetypeapplication/epub+zip"));
    // Only the first five entries have a fixed order here; pictures and a cover may follow in any.
    QCOMPARE(book.names().mid(1, 4), QStringList({"META-INF/container.xml", "OEBPS/main.opf", "OEBPS/nav.xhtml",
                                                  "OEBPS/main.xhtml"}));
    QVERIFY(book.container.contains(
        "<rootfile full-path=\"OEBPS/main.opf\" media-type=\"application/oebps-package+xml\" />"));
    QVERIFY(book.container.contains("xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\""));
    for (const ZipEntry &entry : book.entries) {
        if (!entry.name.endsWith(".xml") && !entry.name.endsWith(".opf") && !entry.name.endsWith(".xhtml"))
            continue;
        QString error;
        QVERIFY2(isWellFormedXml(entry.bytes, &error), qPrintable(entry.name + ": " + error));
    }
}

void EpubContainerTest::manifestListsExactlyTheFilesOfTheBook()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    EpubBookOptions choices;
    choices.coverPath = bookSampleFolder() + "/cover.png";
    const Book book = makeBook(out.filePath("book.epub"), bookSampleText(), bookSampleFolder(), choices);
    QVERIFY(book.written);
    QSet<QString> listed;
    const QRegularExpression href("<item [^\n]*href=\"([^\"]+)\"");
    // The links are relative to the package file, so its folder is put in front to compare them
    // with the names in the zip.
    for (auto match = href.globalMatch(book.opf); match.hasNext();)
        listed.insert("OEBPS/" + match.next().captured(1));
    const QStringList names = book.names();
    QSet<QString> stored(names.begin(), names.end());
    // The mimetype, the container file and the package file itself have no place in a manifest.
    // What is left is the navigation, the page, two pictures and the cover, which makes five.
    stored -= QSet<QString>{"mimetype", "META-INF/container.xml", "OEBPS/main.opf"};
    QCOMPARE(listed, stored);
    // Two pictures of the page go in (one named with an escaped space), the
    // remote and the missing one do not; the cover goes in.
    QCOMPARE(stored.size(), 5);
    QVERIFY(!book.opf.contains("http://example.com"));
    QVERIFY(!book.page.contains("remote.gif"));
    QVERIFY(!book.page.contains("missing.png"));
    QVERIFY(book.page.contains("A remote picture")); // the alternative text stays
    // A picture is stored under a new name of 36 characters, not under its file's name, so the
    // alternative text is what tells here which pictures were taken.
    const QRegularExpression pictures("<img src=\"([0-9a-f-]{36})\\.(png|jpg)\" alt=\"(A local picture|A picture with a space)\"/>");
    QCOMPARE(book.page.count(pictures), 2);
    for (auto match = pictures.globalMatch(book.page); match.hasNext();) {
        const auto picture = match.next();
        const QString name = picture.captured(1) + "." + picture.captured(2);
        QVERIFY(stored.contains("OEBPS/" + name));
        // manifestLine() gives only the first picture's line, which may belong to the other
        // picture. The second condition therefore looks for this picture's own name followed by
        // its media type.
        QVERIFY(manifestLine(book.opf, "img[01]").contains(picture.captured(2) == "png" ? "image/png" : "image/jpeg") ||
                book.opf.contains(name + "\" media-type=\"" + (picture.captured(2) == "png" ? "image/png" : "image/jpeg")));
    }
    // The bytes stored are the files' own.
    QFile picture(bookSampleFolder() + "/turned picture.jpg");
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();
    // The entry's name says nothing of its source, so the picture is looked for by its kind and
    // its bytes.
    bool found = false;
    for (const ZipEntry &entry : book.entries)
        found = found || (entry.name.endsWith(".jpg") && entry.bytes == bytes);
    QVERIFY(found);
}

// A null title or author leaves the option unset, while an empty or blank one sets it, so the rows
// can tell the two apart. The expected title "book" is the base name of the file written, neither
// the "Doc" that makeBook() passes nor the title in the metadata.
void EpubContainerTest::packageMetadata_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("metadata with the options absent")
        << "Title: Meta Title\nAuthor: Meta Author\nLanguage: de\n\nText.\n" << QString() << QString()
        << QStringList{"<dc:title>book</dc:title>", "<dc:creator>Meta Author</dc:creator>", "<dc:language>de</dc:language>"}
        << QStringList{"Meta Title"};
    QTest::newRow("options win")
        << "Author: Meta Author\n\nText.\n" << "Chosen" << "Writer"
        << QStringList{"<dc:title>Chosen</dc:title>", "<dc:creator>Writer</dc:creator>", "<dc:language>en</dc:language>"}
        << QStringList{"Meta Author"};
    // Markup characters must come out as entities, or the package file would no longer be
    // well-formed XML.
    QTest::newRow("escaped")
        << "Text.\n" << "Tom & <Jerry>" << "A \"B\""
        << QStringList{"<dc:title>Tom &amp; &lt;Jerry&gt;</dc:title>", "<dc:creator>A &quot;B&quot;</dc:creator>"}
        << QStringList{"Tom & <"};
    // Here the title is set to two spaces and the author to an empty text: the title falls back as
    // if unset, and no creator element is written at all.
    QTest::newRow("blank fields count as absent")
        << "Text.\n" << "  " << "" << QStringList{"<dc:title>book</dc:title>"} << QStringList{"<dc:creator>"};
}

void EpubContainerTest::packageMetadata()
{
    QFETCH(QString, markdown);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    EpubBookOptions choices;
    // The test is for null, not for empty: the last row needs its empty author to arrive as an
    // option that is set.
    if (!title.isNull())
        choices.title = title;
    if (!author.isNull())
        choices.author = author;
    const Book book = makeBook(out.filePath("book.epub"), markdown, out.path(), choices);
    QVERIFY(book.written);
    for (const QString &text : present)
        QVERIFY2(book.opf.contains(text), qPrintable(text + "\n" + book.opf));
    for (const QString &text : absent)
        QVERIFY2(!book.opf.contains(text), qPrintable(text + "\n" + book.opf));
    // EPUB wants this time in UTC and to the second, with the closing Z, so fractions or an offset
    // must not appear.
    QVERIFY(QRegularExpression("<meta property=\"dcterms:modified\">\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ</meta>")
                .match(book.opf)
                .hasMatch());
    // The reading order refers to the page by its manifest id, not by its file name.
    QVERIFY(book.opf.contains("<itemref idref=\"main\"/>"));
}

void EpubContainerTest::identifierIsNewForEachBookUnlessGiven()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QRegularExpression identifier("<dc:identifier id=\"pub-id\">([^<]*)</dc:identifier>");
    const QString first = identifier.match(makeBook(out.filePath("a.epub"), "Text.\n", out.path()).opf).captured(1);
    const QString second = identifier.match(makeBook(out.filePath("b.epub"), "Text.\n", out.path()).opf).captured(1);
    // The 4 that opens the third group marks a random UUID, which is why two books of the same
    // text differ.
    QVERIFY(QRegularExpression("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$").match(first).hasMatch());
    QVERIFY(first != second);
    // An identifier in the metadata is kept, but brought to one form: lower case, with urn:uuid:
    // in front.
    const QString given = "uuid: 0C3D7A5E-1B2C-4D5E-8F90-A1B2C3D4E5F6\n\nText.\n";
    QCOMPARE(identifier.match(makeBook(out.filePath("c.epub"), given, out.path()).opf).captured(1),
             QStringLiteral("urn:uuid:0c3d7a5e-1b2c-4d5e-8f90-a1b2c3d4e5f6"));
}

void EpubContainerTest::coverIsMarkedAndKeepsItsKind()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    EpubBookOptions choices;
    choices.coverPath = bookSampleFolder() + "/cover.png";
    Book book = makeBook(out.filePath("book.epub"), "Text.\n", out.path(), choices);
    QCOMPARE(manifestLine(book.opf, "cover"),
             QStringLiteral("<item id=\"cover\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>"));
    QVERIFY(book.names().contains("OEBPS/cover.png"));

    // A cover that is no picture is left out, and so is its manifest line.
    writeFileContents(out.filePath("fake.png"), "not a picture");
    choices.coverPath = out.filePath("fake.png");
    // This goes to the same path as the book before, so the new one must replace it entirely for
    // the checks below to hold.
    book = makeBook(out.filePath("book.epub"), "Text.\n", out.path(), choices);
    QVERIFY(book.written);
    QVERIFY(!book.opf.contains("cover"));
    // Just the fixed parts: mimetype, container file, package, navigation and page.
    QCOMPARE(book.entries.size(), 5);

    // No cover: no cover line, no cover entry.
    book = makeBook(out.filePath("book.epub"), "Text.\n", out.path());
    QVERIFY(!book.opf.contains("cover"));
}

// Seven uses of six paths. The pictures a and g lie inside the folder; b leaves it by "..", c by
// an absolute path and d through a symbolic link; e is text with a picture's ending and f a pipe.
// At first only a and g may pass; once the other folder is allowed, b, c and d join them, while e
// and f stay out.
void EpubContainerTest::picturesComeOnlyFromAllowedImageFiles()
{
    TemporaryPreferenceStore store;
    QTemporaryDir root;
    const QString folder = root.filePath("document");
    const QString elsewhere = root.filePath("elsewhere");
    QDir().mkpath(folder);
    QDir().mkpath(elsewhere);
    QFile::copy(bookSampleFolder() + "/picture.png", elsewhere + "/outside.png");
    QFile::copy(bookSampleFolder() + "/picture.png", folder + "/inside.png");
    QFile::link(elsewhere + "/outside.png", folder + "/link.png");
    writeFileContents(folder + "/text.png", "just text");
    // Opening a pipe that has no writer for plain reading blocks, so code that opened it before
    // looking at its kind would hang this test.
    QVERIFY(mkfifo(QFile::encodeName(folder + "/pipe.png").constData(), 0600) == 0);
    const QString markdown = "![a](inside.png) ![b](../elsewhere/outside.png) ![c](" + elsewhere +
                             "/outside.png) ![d](link.png) ![e](text.png) ![f](pipe.png) ![g](inside.png)\n";
    Book book = makeBook(root.filePath("book.epub"), markdown, folder);
    QVERIFY(book.written);
    // Only the picture inside the folder, once for its two uses.
    QCOMPARE(book.page.count("<img "), 2);
    // The five fixed parts and one picture.
    QCOMPARE(book.entries.size(), 6);
    QCOMPARE(book.opf.count("<item id=\"img"), 1);

    // A granted folder admits its pictures.
    EpubBookOptions choices;
    choices.allowedFolders = {elsewhere};
    book = makeBook(root.filePath("book.epub"), markdown, folder, choices);
    // The uses b, c and d all lead to the same outside.png, which is stored once: two items,
    // inside and outside, for the five uses a, b, c, d and g.
    QCOMPARE(book.opf.count("<item id=\"img"), 2);
    QCOMPARE(book.page.count("<img "), 5);
}

void EpubContainerTest::navigationListsTheHeaders()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    Book book = makeBook(out.filePath("book.epub"), "Title: Nav & Title\n\n# One\n\n## Two\n\n# Three\n", out.path());
    QVERIFY(book.nav.contains("<title>Nav &amp; Title</title>"));
    QVERIFY(book.nav.contains("<nav epub:type=\"toc\">"));
    QVERIFY(book.nav.contains("<h2>Table of Contents</h2>"));
    // Two is a level below One, so its list opens inside One's item, before that item is closed.
    QVERIFY2(book.nav.contains("<li><a href=\"main.xhtml#one\">One</a>\n<ol>\n<li><a href=\"main.xhtml#two\">Two</a></li>"),
             qPrintable(book.nav));
    // Every target exists in the page.
    for (const char *id : {"one", "two", "three"})
        QVERIFY2(book.page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id))), qPrintable(book.page));

    // A navigation list may not be empty, so a page without headers gets one entry that leads to
    // its start. The title falls back to "Untitled" even though the document is called "Doc" here.
    book = makeBook(out.filePath("book.epub"), "No headers.\n", out.path());
    QVERIFY(book.nav.contains("<title>Untitled</title>"));
    QVERIFY(book.nav.contains("<li><a href=\"main.xhtml\">First Page</a></li>"));
}

// Each row pairs HTML as a page may hold it with the XHTML expected for it. Repairs an HTML parser
// makes are part of the result: a table gains its tbody, and open p and b elements are closed.
void EpubContainerTest::serialisesWellFormedXhtml_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("xhtml");
    QTest::newRow("void elements") << QByteArray("a<br>b<hr><input type=checkbox checked>")
                                   << "a<br/>b<hr/><input type=\"checkbox\" checked=\"\"/>";
    QTest::newRow("table columns") << QByteArray("<table><colgroup><col><col style=\"x\"></colgroup><tr><td>1</td></tr></table>")
                                   << "<table><colgroup><col/><col style=\"x\"/></colgroup><tbody><tr><td>1</td></tr></tbody></table>";
    QTest::newRow("entities") << QByteArray("&nbsp;&amp;&lt;div&gt;&copy;") << QString::fromUtf8("\u00a0&amp;&lt;div&gt;\u00a9");
    QTest::newRow("unclosed elements") << QByteArray("<p>one<p>two<b>bold") << "<p>one</p><p>two<b>bold</b></p>";
    QTest::newRow("scripts and handlers") << QByteArray("<p onclick=\"x()\">a<script>alert(1)</script></p>")
                                          << "<p>a</p>";
    // The prefix in a:b would need a declared namespace, and @ cannot begin an XML name. Those
    // attributes are dropped and the element stays.
    QTest::newRow("names XML cannot hold") << QByteArray("<p a:b=\"1\" @x=\"2\" data-ok=\"3\">t</p>")
                                           << "<p data-ok=\"3\">t</p>";
    // A file beside the document is not in the book, so that link loses its target but keeps its
    // element and text; fragments and web links stay whole.
    QTest::newRow("local file links") << QByteArray("<a href=\"other.md\">o</a><a href=\"#n\">n</a><a href=\"https://x.org/\">x</a>")
                                      << "<a>o</a><a href=\"#n\">n</a><a href=\"https://x.org/\">x</a>";
    // Names in XML are case-sensitive, so the SVG names must get their capitals back, and the
    // element needs its namespace.
    QTest::newRow("svg") << QByteArray("<svg viewbox=\"0 0 1 1\"><foreignobject></foreignobject></svg>")
                         << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><foreignObject></foreignObject></svg>";
    // The literal is split because \x would otherwise take the b as one more hex digit. XML 1.0
    // does not allow U+0001, so the replacement character stands for it.
    QTest::newRow("control characters") << QByteArray("a\x01" "b") << QString::fromUtf8("a\ufffdb");
}

void EpubContainerTest::serialisesWellFormedXhtml()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, xhtml);
    const QString body = XhtmlSerializer::bodyContent(html);
    QCOMPARE(body, xhtml);
    // A body may have several nodes at its top level, but an XML document has one root, hence the
    // div around it.
    QVERIFY(isWellFormedXml(("<div xmlns=\"http://www.w3.org/1999/xhtml\">" + body + "</div>").toUtf8()));
}

void EpubContainerTest::failureLeavesNoFile()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QString path = out.filePath("book.epub");
    // With a book already at the path, its absence afterwards shows that a failed conversion
    // removes the old file, not merely that it writes none.
    writeFileContents(path, "an earlier book");
    QVERIFY(!makeBook(path, QString(), out.path()).written);
    QVERIFY(!QFile::exists(path));
    // A missing parent folder is a failure and is not created on the way.
    QVERIFY(!makeBook(out.filePath("missing/book.epub"), "Text.\n", out.path()).written);
    QVERIFY(!QFile::exists(out.filePath("missing/book.epub")));
    // A folder standing where the book goes: nothing is written.
    QDir().mkpath(out.filePath("folder.epub"));
    QVERIFY(!makeBook(out.filePath("folder.epub"), "Text.\n", out.path()).written);
}

// The book's page takes what is marked "{=epub}", not what is marked for
// the HTML page.
void EpubContainerTest::pageTakesTheRawContentMarkedForTheBook()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    // Both raw forms, the fenced block and the inline code, are tried for each of the two formats.
    const Book book = makeBook(out.filePath("book.epub"),
                               "```{=epub}\n<p>For the book</p>\n```\n\n```{=html}\n<p>For the page</p>\n```\n\n"
                               "Inline `<b>bold</b>`{=epub} and `<i>not</i>`{=html}.\n",
                               out.path());
    QVERIFY(book.written);
    QVERIFY2(book.page.contains("<p>For the book</p>"), qPrintable(book.page));
    QVERIFY2(book.page.contains("<b>bold</b>"), qPrintable(book.page));
    QVERIFY2(!book.page.contains("For the page"), qPrintable(book.page));
    QVERIFY2(!book.page.contains("<i>not</i>"), qPrintable(book.page));
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below for
// the program to link.
QTEST_MAIN(EpubContainerTest)
#include "EpubContainerTest.moc"
