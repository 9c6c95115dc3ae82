/*
 * Exercises the EPUB export end to end and its two XHTML helpers on their own. The book tests
 * write a real archive into a temporary folder through makeBook(), which reads it back and hands
 * over its entries and decoded text parts, so checks are made on what landed on disk. The
 * serialiser tests feed HTML to XhtmlSerializer::bodyContent() and then pass the result to
 * EpubContainer::contentFault(), which ties the two together: what one writes, the other must
 * accept. The contentFaults rows cover the opposite case, markup that has to be refused, with the
 * wording of each report.
 */
#include "export/EpubContainer.h"
#include "TestSupport.h"
#include "export/BookTestSupport.h"
#include "export/EpubBookMaker.h"
#include "export/XhtmlSerializer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A book as read back from its archive. The text members stay null when the archive has no such
// entry, so a check that some text is absent also holds for a book that was never written; pair
// such checks with one on written or on text that must be present.
struct Book {
    bool written = false;
    QList<ZipEntry> entries;
    QString opf, nav, page, container;

    // Keeps the order in which zipEntries() returned the entries, which
    // writesTheContainerInOrder() relies on when it compares positions.
    QStringList names() const
    {
        QStringList result;
        for (const ZipEntry &entry : entries)
            result << entry.name;
        return result;
    }
};

// Runs the two steps of an export, Markdown to page and page to archive, then reads the file back.
// The markdown and folder arguments overwrite those fields of choices, so setting them there has
// no effect. The same path may be used again within a test, as the book is read into memory before
// returning.
Book makeBook(const QString &path, const QString &markdown, const QString &folder, const EpubBookOptions &choices = {},
              const QString &documentTitle = QStringLiteral("Doc"))
{
    EpubBookOptions options = choices;
    options.markdown = markdown;
    options.resourceFolder = folder;
    // The document is given a path inside the resource folder, though no doc.md is created here;
    // the text comes from the markdown argument.
    const EpubDocument document{markdown, documentTitle, folder + QStringLiteral("/doc.md")};
    Book book;
    // A page that could not be made is replaced by an empty one, so convertToEPUB() is called
    // either way and its result alone decides written.
    book.written =
        EpubContainer::convertToEPUB(EpubBookMaker::pageFromMarkdown(document).value_or(EpubPage{}), options, path);
    // The archive is read even when writing failed, so callers that expect a failure look at
    // written and not at the entries.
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

// Returns the manifest item from its opening up to the end of the line, or a null string if none
// matches. It counts on the package file putting each item on a line of its own with id as the
// first attribute.
QString manifestLine(const QString &opf, const QString &id)
{
    // The id goes into the pattern unescaped, so a caller may pass a pattern: "img[01]" finds the
    // first line whose id is img0 or img1.
    const QRegularExpression line(QStringLiteral("<item id=\"%1\"[^\n]*").arg(id));
    return line.match(opf).captured(0);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the slot of the same name without that ending. The two names must therefore change
// together.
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
    void contentFaults_data();
    void contentFaults();
    void failureLeavesNoFile();
    void pageTakesTheRawContentMarkedForTheBook();
};

// The first entry has to be the uncompressed mimetype, since EPUB readers recognise the format by
// fixed byte positions at the start of the file.
void EpubContainerTest::writesTheContainerInOrder()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Book book = makeBook(out.filePath("book.epub"), bookSampleText(), bookSampleFolder());
    QVERIFY(book.written);
    QVERIFY(book.entries.size() >= 5);
    QCOMPARE(book.entries[0].name, QStringLiteral("mimetype"));
    QVERIFY(book.entries[0].stored);
    QCOMPARE(book.entries[0].bytes, QByteArray("application/epub+zip"));
    // The mimetype's data starts at byte 38, as reading systems look for it.
    QFile file(out.filePath("book.epub"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A ZIP local header takes 30 bytes, the name "mimetype" 8 more, and the content 20, hence 58
    // bytes read and the first 30 skipped. An extra field in the header would push the content
    // away from byte 38 and fail this comparison, even if the archive still unpacked properly.
    QCOMPARE(file.read(58).mid(30), QByteArray("mimetypeapplication/epub+zip"));
    QCOMPARE(book.names().mid(1, 4),
             QStringList({"META-INF/container.xml", "OEBPS/main.opf", "OEBPS/nav.xhtml", "OEBPS/main.xhtml"}));
    QVERIFY(book.container.contains(
        "<rootfile full-path=\"OEBPS/main.opf\" media-type=\"application/oebps-package+xml\" />"));
    QVERIFY(book.container.contains("xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\""));
    // Covers each XML part whatever its number, and puts the entry's name into the message, as the
    // loop alone would not tell which part failed.
    for (const ZipEntry &entry : book.entries) {
        if (!entry.name.endsWith(".xml") && !entry.name.endsWith(".opf") && !entry.name.endsWith(".xhtml"))
            continue;
        QString error;
        QVERIFY2(isWellFormedXml(entry.bytes, &error), qPrintable(entry.name + ": " + error));
    }
}

// Compares the manifest with the archive in both directions by using sets: a file stored but not
// listed fails just as a listed file that was not stored.
void EpubContainerTest::manifestListsExactlyTheFilesOfTheBook()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    EpubBookOptions choices;
    choices.coverPath = bookSampleFolder() + "/cover.png";
    const Book book = makeBook(out.filePath("book.epub"), bookSampleText(), bookSampleFolder(), choices);
    QVERIFY(book.written);
    QSet<QString> listed;
    // The space after "<item" keeps the spine's "<itemref" elements out. The href values are
    // relative to the package file, so "OEBPS/" is put in front before they are compared with
    // entry names.
    const QRegularExpression href("<item [^\n]*href=\"([^\"]+)\"");
    for (auto match = href.globalMatch(book.opf); match.hasNext();)
        listed.insert("OEBPS/" + match.next().captured(1));
    const QStringList names = book.names();
    QSet<QString> stored(names.begin(), names.end());
    // These three are the archive's own framework and are not listed in the manifest. What remains
    // is the navigation, the page, the cover and two pictures, the five counted below.
    stored -= QSet<QString>{"mimetype", "META-INF/container.xml", "OEBPS/main.opf"};
    QCOMPARE(listed, stored);
    // Two pictures of the page go in (one named with an escaped space), the
    // remote and the missing one do not, the missing one named in its
    // place; the cover goes in.
    QCOMPARE(stored.size(), 5);
    QVERIFY(!book.opf.contains("http://example.com"));
    QVERIFY(!book.page.contains("remote.gif"));
    QVERIFY(!book.page.contains("src=\"missing.png"));
    QVERIFY(book.page.contains("[Missing picture: missing.png]"));
    QVERIFY(book.page.contains("A remote picture")); // the alternative text stays
    // Stored pictures do not keep their own file names: each gets 36 characters of hexadecimal
    // digits and hyphens, with only the extension carried over. The alternative texts are spelled
    // out so that no other image can make up the count of two.
    const QRegularExpression pictures(
        "<img src=\"([0-9a-f-]{36})\\.(png|jpg)\" alt=\"(A local picture|A picture with a space)\"/>");
    QCOMPARE(book.page.count(pictures), 2);
    for (auto match = pictures.globalMatch(book.page); match.hasNext();) {
        const auto picture = match.next();
        const QString name = picture.captured(1) + "." + picture.captured(2);
        QVERIFY(stored.contains("OEBPS/" + name));
        // manifestLine() returns only the first picture's line, whichever kind that is. The second
        // half of the condition looks up the media type right behind the picture's own name, which
        // also covers the picture on the other line.
        QVERIFY(manifestLine(book.opf, "img[01]").contains(picture.captured(2) == "png" ? "image/png" : "image/jpeg")
                || book.opf.contains(name + "\" media-type=\""
                                     + (picture.captured(2) == "png" ? "image/png" : "image/jpeg")));
    }
    // The bytes stored are the files' own.
    QFile picture(bookSampleFolder() + "/turned picture.jpg");
    // Comparing whole contents shows that the JPEG is stored without being decoded and written
    // anew. The entry is found by its bytes because its name is generated.
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();
    bool found = false;
    for (const ZipEntry &entry : book.entries)
        found = found || (entry.name.endsWith(".jpg") && entry.bytes == bytes);
    QVERIFY(found);
}

void EpubContainerTest::packageMetadata_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The null strings leave both options unset. Author and language then come from the text's
    // metadata, but the title does not: it is "book", after the file book.epub, and "Meta Title"
    // must not show up in the package.
    QTest::newRow("metadata with the options absent")
        << "Title: Meta Title\nAuthor: Meta Author\nLanguage: de\n\nText.\n"
        << QString() << QString()
        << QStringList{"<dc:title>book</dc:title>", "<dc:creator>Meta Author</dc:creator>",
                       "<dc:language>de</dc:language>"}
        << QStringList{"Meta Title"};
    // The text names no language here, so the row also fixes the default, "en".
    QTest::newRow("options win") << "Author: Meta Author\n\nText.\n"
                                 << "Chosen"
                                 << "Writer"
                                 << QStringList{"<dc:title>Chosen</dc:title>", "<dc:creator>Writer</dc:creator>",
                                                "<dc:language>en</dc:language>"}
                                 << QStringList{"Meta Author"};
    QTest::newRow("escaped") << "Text.\n"
                             << "Tom & <Jerry>"
                             << "A \"B\""
                             << QStringList{"<dc:title>Tom &amp; &lt;Jerry&gt;</dc:title>",
                                            "<dc:creator>A &quot;B&quot;</dc:creator>"}
                             << QStringList{"Tom & <"};
    // Two spaces and an empty string are not null, so packageMetadata() does set these options.
    // They must still give the same result as unset ones: the file's name as title, and no creator
    // element rather than an empty one.
    QTest::newRow("blank fields count as absent")
        << "Text.\n"
        << "  "
        << "" << QStringList{"<dc:title>book</dc:title>"} << QStringList{"<dc:creator>"};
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
    // The null test, and not isEmpty(), separates "option not given" from "given but blank"; with
    // isEmpty() the last row's empty author would never reach the export.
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
    // Only the form is checked, as the time differs on each run: whole seconds, with the Z that
    // marks UTC.
    QVERIFY(QRegularExpression("<meta property=\"dcterms:modified\">\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ</meta>")
                .match(book.opf)
                .hasMatch());
    QVERIFY(book.opf.contains("<itemref idref=\"main\"/>"));
}

// Two books made from the same text must differ in their identifier, so it cannot be derived from
// the content. A uuid in the text's metadata takes its place, which lets a later edition keep the
// identity of an earlier one.
void EpubContainerTest::identifierIsNewForEachBookUnlessGiven()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QRegularExpression identifier("<dc:identifier id=\"pub-id\">([^<]*)</dc:identifier>");
    const QString first = identifier.match(makeBook(out.filePath("a.epub"), "Text.\n", out.path()).opf).captured(1);
    const QString second = identifier.match(makeBook(out.filePath("b.epub"), "Text.\n", out.path()).opf).captured(1);
    // The 4 that starts the third group is the version digit of a random UUID.
    QVERIFY(QRegularExpression("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$")
                .match(first)
                .hasMatch());
    QVERIFY(first != second);
    // The identifier is given in capitals and expected in small letters behind "urn:uuid:", so the
    // value is normalised and not copied as typed.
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
    // The whole line is compared because "cover-image" is what marks the picture as the cover for
    // EPUB 3; the entry keeps the name cover.png, unlike pictures of the page.
    QCOMPARE(
        manifestLine(book.opf, "cover"),
        QStringLiteral("<item id=\"cover\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>"));
    QVERIFY(book.names().contains("OEBPS/cover.png"));

    // A cover that is no picture is left out, and so is its manifest line.
    writeFileContents(out.filePath("fake.png"), "not a picture");
    // The extension claims a PNG but the content is plain text, so a check by file name alone
    // would let it in. The export still succeeds, leaving the five entries every book has:
    // mimetype, container, package, navigation and page.
    choices.coverPath = out.filePath("fake.png");
    book = makeBook(out.filePath("book.epub"), "Text.\n", out.path(), choices);
    QVERIFY(book.written);
    QVERIFY(!book.opf.contains("cover"));
    QCOMPARE(book.entries.size(), 5);

    // No cover: no cover line, no cover entry.
    book = makeBook(out.filePath("book.epub"), "Text.\n", out.path());
    QVERIFY(!book.opf.contains("cover"));
}

// Builds one folder with a proper picture and several that must be refused, then uses the same
// text twice, without and with a granted folder, so that the difference comes from the grant
// alone.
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
    // The link lies inside the document's folder but leads outside it, so it is refused only if
    // the check follows links to the real file.
    QFile::link(elsewhere + "/outside.png", folder + "/link.png");
    writeFileContents(folder + "/text.png", "just text");
    // Opening a named pipe for reading normally blocks until something writes to it. An export
    // that opened the file before looking at its kind would hang here instead of failing a check.
    QVERIFY(mkfifo(QFile::encodeName(folder + "/pipe.png").constData(), 0600) == 0);
    // Seven uses of six paths: inside.png appears twice, and outside.png is reached by a relative
    // path, by an absolute path and through the link.
    const QString markdown = "![a](inside.png) ![b](../elsewhere/outside.png) ![c](" + elsewhere
        + "/outside.png) ![d](link.png) ![e](text.png) ![f](pipe.png) ![g](inside.png)\n";
    Book book = makeBook(root.filePath("book.epub"), markdown, folder);
    QVERIFY(book.written);
    // Only the picture inside the folder, once for its two uses; the others
    // are named.
    QCOMPARE(book.page.count("<img "), 2);
    // The five fixed entries and one picture, although two image elements refer to it.
    QCOMPARE(book.entries.size(), 6);
    QCOMPARE(book.opf.count("<item id=\"img"), 1);
    for (const char *name : {"../elsewhere/outside.png", "link.png", "text.png", "pipe.png"})
        QVERIFY2(book.page.contains(QStringLiteral("[Missing picture: %1]").arg(QLatin1String(name))),
                 qPrintable(book.page));

    // A granted folder admits its pictures.
    EpubBookOptions choices;
    // The grant covers where a picture lies, not what it is: text.png and pipe.png are still left
    // out.
    choices.allowedFolders = {elsewhere};
    book = makeBook(root.filePath("book.epub"), markdown, folder, choices);
    // The relative path, the absolute path and the link all end at one file, so they share one
    // item and inside.png has the other. Both files are copies of the same picture, which shows
    // that sharing goes by file and not by content.
    QCOMPARE(book.opf.count("<item id=\"img"), 2);
    // Uses a, b, c, d and g now show a picture; e and f do not.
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
    // A lower heading's list sits inside its parent's list item, before that item is closed, as
    // the navigation format requires.
    QVERIFY2(
        book.nav.contains("<li><a href=\"main.xhtml#one\">One</a>\n<ol>\n<li><a href=\"main.xhtml#two\">Two</a></li>"),
        qPrintable(book.nav));
    // Every target exists in the page.
    for (const char *id : {"one", "two", "three"})
        QVERIFY2(book.page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id))), qPrintable(book.page));

    // The list is the page's headings: labels of plain text, each target
    // once, in the page's order, the levels nested as they come.
    book = makeBook(out.filePath("book.epub"),
                    "# One [link](https://x.org/)\n\n### Three\n\n## Two\n\n# One [link](https://x.org/)\n\n# Four\n",
                    out.path());
    QVERIFY(book.written);
    QVERIFY2(book.nav.contains("<ol>\n<li><a href=\"main.xhtml#onelinkhttps:x.org\">One link</a>\n<ol>\n"
                               "<li><a href=\"main.xhtml#three\">Three</a></li>\n"
                               "<li><a href=\"main.xhtml#two\">Two</a></li>\n</ol>\n</li>\n"
                               "<li><a href=\"main.xhtml#onelinkhttps:x.org-2\">One link</a></li>\n"
                               "<li><a href=\"main.xhtml#four\">Four</a></li>\n</ol>\n"),
             qPrintable(book.nav));
    // The repeated heading gets "-2" in the page as well as in the list; were the two numbered
    // apart, the second entry would lead nowhere.
    QVERIFY2(book.page.contains("<h1 id=\"onelinkhttps:x.org-2\">One <a href=\"https://x.org/\">link</a></h1>"),
             qPrintable(book.page));

    // Without headings the list still gets one item, pointing at the page itself without a
    // fragment, since an empty list is not valid in EPUB navigation. The title falls back to
    // "Untitled", not to the "Doc" passed by makeBook().
    book = makeBook(out.filePath("book.epub"), "No headers.\n", out.path());
    QVERIFY(book.nav.contains("<title>Untitled</title>"));
    QVERIFY(book.nav.contains("<li><a href=\"main.xhtml\">First Page</a></li>"));
}

void EpubContainerTest::serialisesWellFormedXhtml_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("xhtml");
    // XML has no attributes without a value, so checked is written with an empty one.
    QTest::newRow("void elements") << QByteArray("a<br>b<hr><input type=checkbox checked>")
                                   << "a<br/>b<hr/><input type=\"checkbox\" checked=\"\"/>";
    // The tbody is not in the input: HTML parsing adds it, so the output reflects the parsed tree
    // and not the source text.
    QTest::newRow("table columns")
        << QByteArray("<table><colgroup><col><col style=\"x\"></colgroup><tr><td>1</td></tr></table>")
        << "<table><colgroup><col/><col style=\"x\"/></colgroup><tbody><tr><td>1</td></tr></tbody></table>";
    // The HTML parser would read these noncharacters as U+FFFD; XML holds
    // them, and characters beyond the first plane too.
    QTest::newRow("noncharacters XML holds")
        << QStringLiteral("<p title=\"t\uFDD1\">a\uFDD0b\uFDEF \U0001FFFE\U0010FFFF \U0001F600 \U0010FFFD</p>").toUtf8()
        << QStringLiteral("<p title=\"t\uFDD1\">a\uFDD0b\uFDEF \U0001FFFE\U0010FFFF \U0001F600 \U0010FFFD</p>");
    // XML predefines only five entities, so nbsp and copy must come out as the characters
    // themselves, while the ampersand and angle brackets stay escaped.
    QTest::newRow("entities") << QByteArray("&nbsp;&amp;&lt;div&gt;&copy;")
                              << QString::fromUtf8("\u00a0&amp;&lt;div&gt;\u00a9");
    QTest::newRow("unclosed elements") << QByteArray("<p>one<p>two<b>bold") << "<p>one</p><p>two<b>bold</b></p>";
    QTest::newRow("scripts and handlers")
        << QByteArray("<p onclick=\"x()\">a<script>alert(1)</script></p>") << "<p>a</p>";
    // The "@" cannot appear in an XML name, and the prefix in "a:b" is bound to no namespace. Only
    // the offending attributes go; the element and its title stay.
    QTest::newRow("names XML cannot hold")
        << QByteArray("<p a:b=\"1\" @x=\"2\" title=\"3\">t</p>") << "<p title=\"3\">t</p>";
    // The file other.md is not part of the book, so the link loses its href but keeps its text.
    // "#n" survives because the last element carries that id.
    QTest::newRow("local file links") << QByteArray(
        "<a href=\"other.md\">o</a><a href=\"#n\">n</a><a href=\"https://x.org/\">x</a><b id=\"n\"></b>")
                                      << "<a>o</a><a href=\"#n\">n</a><a href=\"https://x.org/\">x</a><b id=\"n\"></b>";
    // SVG names are case-sensitive in XML, so the small letters of the input have to become
    // viewBox and foreignObject.
    QTest::newRow("svg")
        << QByteArray("<svg viewbox=\"0 0 1 1\"><foreignobject></foreignobject></svg>")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><foreignObject></foreignObject></svg>";
    // The literal is split because "\x01b" would be read as one hexadecimal escape, 0x1b, and
    // swallow the letter b.
    QTest::newRow("control characters") << QByteArray("a\x01"
                                                      "b")
                                        << QString::fromUtf8("a\ufffdb");

    // Only what EPUB 3 allows, where it allows it.
    QTest::newRow("diagram")
        << QByteArray(
               "<div class=\"mermaid\" data-processed=\"true\"><svg role=\"graphics-document document\" "
               "aria-roledescription=\"flowchart-v2\" width=\"100%\" viewBox=\"0 0 9 9\" style=\"max-width: 9px;\">"
               "<g data-id=\"A\" x=\"1\" transform=\"translate(1, 1)\"><text font=\"10px Arial\" "
               "font-family=\"sans-serif\" x=\"2\">A</text><a href=\"#e\"><use href=\"#e\"></use></a></g>"
               "<foreignObject width=\"9\" requiredExtensions=\"x\"><div><span class=\"nodeLabel\"><p>B</p>"
               "</span></div></foreignObject></svg></div>")
        << "<div class=\"mermaid\"><svg xmlns=\"http://www.w3.org/2000/svg\" aria-roledescription=\"flowchart-v2\" "
           "width=\"100%\" viewBox=\"0 0 9 9\" style=\"max-width: 9px;\"><g transform=\"translate(1, 1)\">"
           "<text font-family=\"sans-serif\" x=\"2\">A</text><a xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xlink:title=\"#e\">"
           "<use xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"#e\"></use></a></g><foreignObject "
           "width=\"9\"><div xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<span class=\"nodeLabel\">B</span></div></foreignObject></svg></div>";
    // MathJax's drawn form uses elements that XHTML does not know, so only the MathML it carries
    // for assistive tools is kept, without the data- attribute.
    QTest::newRow("typeset formula")
        << QByteArray(
               "<span class=\"math\"><mjx-container class=\"MathJax\" jax=\"CHTML\"><mjx-math><mjx-mi>"
               "<mjx-c class=\"mjx-c1D434\"></mjx-c></mjx-mi></mjx-math><mjx-assistive-mml unselectable=\"on\" "
               "display=\"inline\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi data-mjx-auto-op=\"false\""
               " mathvariant=\"normal\">A</mi></math></mjx-assistive-mml></mjx-container></span>")
        << "<span class=\"math\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi mathvariant=\"normal\">A</mi>"
           "</math></span>";
    // An element that may not stand where it is gets unwrapped and not deleted: its tags go and
    // its text stays, as the loose li and dd show with "bc".
    QTest::newRow("elements out of place")
        << QByteArray("<span><p>a</p></span><li>b</li><dd>c</dd><h1><div>d</div></h1>") << "<span>a</span>bc<h1>d</h1>";
    QTest::newRow("obsolete presentation")
        << QByteArray("<center><font color=\"red\">a</font></center><table border=\"1\"><tr><td align=\"left\" "
                      "colspan=\"2\">b</td></tr></table>")
        << "a<table><tbody><tr><td colspan=\"2\">b</td></tr></tbody></table>";
    // The first holder keeps the id and the second becomes "a-2", so "#a" still leads to the first
    // paragraph. A link to an id that nobody has loses only its href.
    QTest::newRow("ids and fragments")
        << QByteArray("<p id=\"a\">1</p><p id=\"a\">2</p><a href=\"#a\">x</a><a href=\"#gone\" title=\"t\">y</a>")
        << "<p id=\"a\">1</p><p id=\"a-2\">2</p><a href=\"#a\">x</a><a title=\"t\">y</a>";
    // Nothing that reaches outside the page, and no link a book must not
    // follow.
    QTest::newRow("remote resources in styles")
        << QByteArray("<p style=\"color: red; background: url(http://x.org/a.png)\">a</p>"
                      "<span style=\"background-image: URL( 'https://x.org/b' ); font-weight: bold\">b</span>"
                      "<b style=\"content: '\\75 rl(x)'; list-style: image-set('c.png' 1x)\">c</b>"
                      "<i style=\"color: green /* url(http://x.org/) */; fill: url(#g)\">d</i>")
        << "<p style=\"color: red;\">a</p><span style=\" font-weight: bold\">b</span><b>c</b>"
           "<i style=\"color: green ; fill: url(#g)\">d</i>";
    // An HTML link with a refused scheme stays as a bare a element, and a cite address is held to
    // the same rule. The space in an accepted address is written as %20.
    QTest::newRow("links a book must not follow")
        << QByteArray("<a href=\"javascript:alert(1)\">j</a><a href=\"data:text/html,x\">d</a>"
                      "<a href=\"file:///etc/passwd\">f</a><a href=\"http://x.org/a b\">w</a>"
                      "<a href=\"mailto:me@x.org\">m</a><blockquote cite=\"javascript:x\">q</blockquote>"
                      "<q cite=\"https://x.org/\">r</q>")
        << "<a>j</a><a>d</a><a>f</a><a href=\"http://x.org/a%20b\">w</a><a href=\"mailto:me@x.org\">m</a>"
           "<blockquote>q</blockquote><q cite=\"https://x.org/\">r</q>";
    // Style rules are cut as finely as possible: .b loses one declaration and keeps its stroke,
    // but .c goes entirely because the address is in its selector. A drawing's link with a refused
    // target is unwrapped, leaving the rect, whereas the accepted one gains a title from its text.
    QTest::newRow("drawing reaching outside")
        << QByteArray("<svg viewBox=\"0 0 9 9\"><style>@import url(http://x.org/s.css); .a{fill:red} "
                      ".b{background:url('https://x.org/i.png');stroke:blue} .c[x=url(http://x.org/)]{fill:red}"
                      "</style><a href=\"javascript:alert(1)\"><rect fill=\"url(http://x.org/p#g)\" "
                      "stroke=\"url(#g)\"></rect></a><a xlink:href=\"https://x.org/\"><text>t</text></a>"
                      "<image href=\"http://x.org/i.png\" width=\"1\" height=\"1\"></image>"
                      "<use href=\"other.svg#e\"></use></svg>")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 9 9\"><style> .a{fill:red} .b{stroke:blue}</style>"
           "<rect stroke=\"url(#g)\"></rect><a xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xlink:href=\"https://x.org/\" xlink:title=\"t\"><text>t</text></a></svg>";
    // MathML allows href on any element, so the link rules must reach beyond a. The second row's
    // style held nothing but a remote address, so the whole attribute goes.
    QTest::newRow("formula links") << QByteArray(
        "<math><mrow href=\"javascript:alert(1)\"><mi>a</mi></mrow>"
        "<mrow href=\"https://x.org/\" style=\"background: url(https://x.org/)\"><mi>b</mi></mrow>"
        "</math>")
                                   << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mrow><mi>a</mi></mrow>"
                                      "<mrow href=\"https://x.org/\"><mi>b</mi></mrow></math>";
    // Inside a drawing, text is kept only in elements that show it. Elements without content get a
    // separate end tag there, unlike HTML's void elements.
    QTest::newRow("a drawing's script, and text where a drawing shows none")
        << QByteArray("<svg><script>alert(1)</script><g>stray<circle r=\"1\"/></g><text>kept</text></svg>")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><g><circle r=\"1\"></circle></g><text>kept</text></svg>";
    // Class lists are filtered name by name: 'a"b ok' keeps "ok", and a list with nothing left
    // loses the attribute. An HTML paragraph may keep the same quote, escaped.
    QTest::newRow("classes a formula or a drawing cannot name")
        << QByteArray("<math><mi class='a\"b ok'>x</mi><mi class=\"'\">y</mi></math>"
                      "<svg><rect class=\"c&lt;d e\"/></svg><p class='a\"b'>z</p>")
        << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi class=\"ok\">x</mi><mi>y</mi></math>"
           "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect class=\"e\"></rect></svg><p class=\"a&quot;b\">z</p>";
    // Values that do not fit the attribute's type are dropped one at a time: "x" is no number,
    // "50%" no whole pixel count, "up" no direction, while -2 is fine for value. The image also
    // gains an empty alt, which it must have.
    QTest::newRow("values of fixed form")
        << QByteArray("<ol start=\"x\" type=\"q\" reversed><li value=\"-2\" dir=\"up\">a</li></ol>"
                      "<img src=\"p.png\" width=\"50%\" height=\"20\" aria-hidden=\"yes\">")
        << "<ol reversed=\"\"><li value=\"-2\">a</li></ol><img src=\"p.png\" alt=\"\" height=\"20\"/>";
}

// Each row passes three checks: the exact text, then well-formedness, then the book's own content
// check. A new row that matches its expected text can therefore still fail if that text is not
// allowed in a book.
void EpubContainerTest::serialisesWellFormedXhtml()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, xhtml);
    const QString body = XhtmlSerializer::bodyContent(html);
    QCOMPARE(body, xhtml);
    // The result may have several top-level nodes or bare text, so it needs one root element
    // before an XML parser accepts it.
    QVERIFY(isWellFormedXml(("<div xmlns=\"http://www.w3.org/1999/xhtml\">" + body + "</div>").toUtf8()));
    // What the page is written as, the book's check finds sound.
    const QString page =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body>" + body + "</body></html>";
    const std::optional<QString> fault = EpubContainer::contentFault(page.toUtf8());
    QVERIFY2(!fault, qPrintable(fault.value_or(QString())));
}

// Each row is the body of a page and the exact report expected for it. The reports name the
// element, attribute or id at fault, so rewording a message in contentFault() means changing its
// row here.
void EpubContainerTest::contentFaults_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fault"); // empty: none
    QTest::newRow("sound") << QByteArray(
        "<p id=\"a\"><a href=\"#a\">a</a></p><svg xmlns=\"http://www.w3.org/2000/svg\" "
        "viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/></svg>")
                           << QString();
    QTest::newRow("unknown element") << QByteArray("<p><mjx-math>x</mjx-math></p>") << "element mjx-math";
    QTest::newRow("element out of place") << QByteArray("<span><div>x</div></span>") << "element div in span";
    // The serialiser drops role from a drawing, and the check refuses it, so both sides hold the
    // same rule.
    QTest::newRow("attribute") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\"/>")
                               << "attribute role=\"img\" of svg";
    QTest::newRow("id twice") << QByteArray("<p id=\"a\"/><p id=\"a\"/>") << "id a twice";
    QTest::newRow("fragment") << QByteArray("<a href=\"#b\">b</a>") << "link to #b, which no element names";
    QTest::newRow("other namespace") << QByteArray("<x:y xmlns:x=\"urn:x\"/>") << "element y of namespace urn:x";
    // This is the state a drawing's script would leave behind if only its tags were removed and
    // its text kept.
    QTest::newRow("text in a drawing's group")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><g>alert(1)</g></svg>") << "text in g";
    QTest::newRow("text in a formula's row")
        << QByteArray("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mrow>x</mrow></math>") << "text in mrow";
    // The report shows the value as parsed, so the escaped quote appears as a plain one inside the
    // quotes of the message.
    QTest::newRow("a formula's class with a quote")
        << QByteArray("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi class=\"a&quot;b\">x</mi></math>")
        << "attribute class=\"a\"b\" of mi";
    QTest::newRow("not well-formed") << QByteArray("<p>") << "*"; // the XML reader's words
}

void EpubContainerTest::contentFaults()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, fault);
    // The head is the book's own and is not looked at.
    const QByteArray document = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                "<meta charset=\"utf-8\"/><title>T</title></head><body>"
        + body + "</body></html>";
    const std::optional<QString> found = EpubContainer::contentFault(document);
    // The XML reader's wording is not fixed here, so for this row any report at all is enough.
    if (fault == QLatin1String("*"))
        QVERIFY(found);
    else
        QCOMPARE(found.value_or(QString()), fault);
}

// Three ways to fail: no text, no parent folder, and a folder in the place of the file.
void EpubContainerTest::failureLeavesNoFile()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QString path = out.filePath("book.epub");
    writeFileContents(path, "an earlier book");
    // The earlier file must be gone as well, so that a failed export cannot be mistaken for a
    // finished book by whoever opens the path.
    QVERIFY(!makeBook(path, QString(), out.path()).written);
    QVERIFY(!QFile::exists(path));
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
    // Both forms of raw content are tried, fenced block and inline code, each once for the book
    // and once for the HTML page. The absent texts matter as much as the present ones, since
    // content for the page must not even appear as literal text.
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

// Supplies main() with an application object and runs the slots above. The .moc file has to be
// included because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(EpubContainerTest)
#include "EpubContainerTest.moc"
