/*
 * Builds an EPUB 3 file from a rendered page. convertToEPUB drives the work: it parses the
 * Markdown again for the metadata, has the page body written as XHTML while a PictureCollector
 * gathers the pictures it meets, and makes the navigation and package documents from what that
 * pass left behind. The body therefore has to be written before the headings or the picture list
 * are used. Both pages are checked before the archive is opened. A picture or cover that cannot be
 * used does not stop the book, while a faulty page or a failed archive step does.
 */
#include "export/EpubContainer.h"

#include "access/AllowedFolders.h"
#include "export/XhtmlAllowList.h"
#include "export/XhtmlSerializer.h"
#include "export/ZipWriter.h"
#include "markdown/MarkdownParse.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <cstdlib>

namespace {

constexpr char imageScheme[] = "diduduv-img:///";

// A picture ready for the archive. The package document lies in "OEBPS/" too, so the same name
// serves as its href in the manifest.
struct StoredPicture {
    QString name; // inside "OEBPS/"
    QString mediaType;
    QByteArray bytes;
};

// The types that reach this come from pictureMediaType or are the PNG of asPng, so what is left at
// the end is JPEG.
QString extensionFor(const QString &mediaType)
{
    if (mediaType == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (mediaType == QLatin1String("image/gif"))
        return QStringLiteral("gif");
    if (mediaType == QLatin1String("image/svg+xml"))
        return QStringLiteral("svg");
    return QStringLiteral("jpg");
}

// Trims the text and treats blank as absent, so that callers can chain fallbacks: a title of three
// spaces gives way to the next choice.
std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// The bytes of a regular file of at most the limit, or none.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    std::optional<QByteArray> bytes = MarkdownParse::fileBytes(path);
    // An empty file is turned away just like one over the limit.
    if (!bytes || bytes->isEmpty() || bytes->size() > EpubContainer::pictureSizeLimit)
        return std::nullopt;
    return bytes;
}

// A picture of a kind reading systems need not show (WebP, TIFF, BMP) as a
// PNG, which they all show; none when no picture reader knows it.
std::optional<QByteArray> asPng(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The orientation stored with the source is applied to the pixels, so the PNG shows upright
    // without carrying it along.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QByteArray png;
    QBuffer out(&png);
    if (image.isNull() || !out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG"))
        return std::nullopt;
    return png;
}

// Collects the pictures of the page: each local, readable picture inside
// the allowed folders once, under a new name.
class PictureCollector {
public:
    // The roots are resolved once, links and all, because storedName compares them with resolved
    // paths. The document's own folder counts as allowed; a root that is empty or does not exist
    // is dropped.
    PictureCollector(const QString &resourceFolder, const QStringList &allowedFolders) : folder_(resourceFolder)
    {
        for (const QString &root : QStringList(resourceFolder) + allowedFolders)
            if (!root.isEmpty())
                if (char *real = realpath(QFile::encodeName(root).constData(), nullptr)) {
                    roots_.append(QByteArray(real));
                    free(real);
                }
    }

    // A local picture that cannot go in is named in its place; a remote
    // one leaves its alternative text.
    XhtmlSerializer::ImagePlacement placementFor(const QString &source)
    {
        // Three outcomes: a stored name, nothing at all for a remote address, or a visible note.
        // The note also covers a local file that exists but lies outside the roots or cannot be
        // read as a picture.
        const std::optional<QString> path = localPath(source);
        if (const std::optional<QString> name = path ? storedName(*path) : std::nullopt)
            return {name, {}};
        if (isRemote(source))
            return {};
        return {std::nullopt, QStringLiteral("[Missing picture: %1]").arg(shownName(source))};
    }

    const QList<StoredPicture> &pictures() const { return pictures_; }

private:
    // The name the picture at the path is stored under in the book, or none
    // when it cannot go in: outside the allowed folders, not there, or of
    // no kind a picture reader knows.
    std::optional<QString> storedName(const QString &path)
    {
        // Resolving the path first means that a link inside an allowed folder is judged by where
        // it leads, and that two spellings of one file share one entry. The buffer comes from
        // realpath and must be freed here.
        char *real = realpath(QFile::encodeName(path).constData(), nullptr);
        if (!real)
            return std::nullopt;
        const QByteArray realPath(real);
        free(real);
        if (const auto known = byPath_.constFind(realPath); known != byPath_.constEnd())
            return known.value();
        bool inside = false;
        for (const QByteArray &root : roots_)
            inside = inside || MarkdownParse::pathIsWithin(realPath, root);
        if (!inside)
            return std::nullopt;
        // Read by the resolved path, the one that was just checked against the roots, and not by
        // the path as given.
        std::optional<QByteArray> bytes = readRegularFile(QFile::decodeName(realPath));
        std::optional<QString> type = bytes ? EpubContainer::pictureMediaType(*bytes) : std::nullopt;
        // The assignment in the condition swaps the bytes for their PNG form, so type and bytes
        // stay in step. When the conversion fails, type stays unset and the picture is left out.
        if (bytes && !type && (bytes = asPng(*bytes)))
            type = QStringLiteral("image/png");
        if (!type)
            return std::nullopt;
        // A fresh UUID keeps pictures of the same file name in different folders apart, and keeps
        // them clear of the cover's fixed name.
        const QString name =
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') + extensionFor(*type);
        pictures_.append(StoredPicture{name, *type, *bytes});
        // A path is remembered once its picture is in; one that failed is tried anew at its next
        // use.
        byPath_.insert(realPath, name);
        return name;
    }

    // The picture as the document names it.
    static QString shownName(QString source)
    {
        source = source.trimmed();
        if (source.startsWith(QLatin1String(imageScheme)))
            source.remove(0, int(qstrlen(imageScheme)));
        return QUrl::fromPercentEncoding(source.toUtf8());
    }

    static bool isRemote(const QString &source)
    {
        const QString address = source.trimmed();
        // The page's own picture scheme has to be let through first, or the scheme test below
        // would take it for a remote address.
        if (address.startsWith(QLatin1String(imageScheme)))
            return false;
        const QUrl url(address);
        return (!url.scheme().isEmpty() && !url.isLocalFile()) || address.startsWith(QLatin1String("//"));
    }

    // The file a picture address names: remote addresses name none.
    std::optional<QString> localPath(QString source) const
    {
        // Resolves in the order own scheme, file URL, other scheme, absolute path, relative path.
        // With the folder "/notes", "pics/a%20b.png" becomes "/notes/pics/a b.png". The result is
        // a mere candidate: storedName still checks that it exists and is allowed.
        source = source.trimmed();
        if (source.startsWith(QLatin1String(imageScheme)))
            source.remove(0, int(qstrlen(imageScheme)));
        if (source.isEmpty())
            return std::nullopt;
        const QUrl url(source);
        if (url.isLocalFile())
            return url.toLocalFile();
        if (!url.scheme().isEmpty() || source.startsWith(QLatin1String("//")))
            return std::nullopt; // remote, or a scheme that names no file here
        const QString decoded = QUrl::fromPercentEncoding(source.toUtf8());
        if (decoded.startsWith(QLatin1Char('/')))
            return decoded;
        // Without a folder, as for a document that has no path, a relative address has nothing to
        // resolve against.
        if (folder_.isEmpty())
            return std::nullopt;
        return folder_ + QLatin1Char('/') + decoded;
    }

    QString folder_;
    // Resolved allowed folders, as bytes in the file system's encoding.
    QList<QByteArray> roots_;
    // Resolved path to stored name; this is what puts a picture used twice into the book once.
    QHash<QByteArray, QString> byPath_;
    QList<StoredPicture> pictures_;
};

QString containerDocument()
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n"
                          "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                          "<rootfiles>\n"
                          "<rootfile full-path=\"OEBPS/main.opf\" media-type=\"application/oebps-package+xml\" />\n"
                          "</rootfiles>\n"
                          "</container>\n");
}

// The character filter comes before the escaping, because escaping cannot help a character such as
// U+0001, which XML 1.0 does not allow in any form.
QString escaped(const QString &text) { return XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(text)); }

// What the package and navigation documents say about the book. The two titles have different
// sources: title comes from the export request or the file name, navigationTitle from the
// document's metadata.
struct BookFacts {
    QString identifier;
    QString title;
    std::optional<QString> author;
    QString language;
    QString navigationTitle;
};

// The identifier: the document's own when its metadata gives one, else a
// new UUID for this book.
QString identifierFrom(const std::optional<QString> &metadata)
{
    if (const std::optional<QString> given = nonBlank(metadata)) {
        // A value that parses as a UUID is put into one form, without braces and with the URN
        // prefix; anything else, such as "my-book-7", gives a null UUID and is used as written.
        const QUuid uuid(*given);
        return uuid.isNull() ? *given : QStringLiteral("urn:uuid:") + uuid.toString(QUuid::WithoutBraces);
    }
    return QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<BookFacts> bookFacts(const EpubBookOptions &options, const QString &destination)
{
    // The path stack belongs to this function. It is freed right after the parse and before the
    // result is tested, so the failing way out frees it as well.
    stack *allowed = AllowedFolders::makePathStack(options.allowedFolders);
    std::unique_ptr<MarkdownParse> parse =
        MarkdownParse::fromUtf8(options.markdown.toUtf8(), ext::epub_set, 0,
                                MarkdownParse::Transclusion{options.resourceFolder, allowed, FORMAT_HTML});
    AllowedFolders::freePathStack(allowed);
    if (!parse)
        return std::nullopt;
    BookFacts facts;
    facts.identifier = identifierFrom(parse->metadataValue("uuid"));
    // With no title given, the file name serves: "trip.notes.epub" gives "trip.notes", as just the
    // last extension is cut.
    facts.title = nonBlank(options.title).value_or(QFileInfo(destination).completeBaseName());
    facts.author = nonBlank(options.author);
    // The author typed for the export wins over the one in the metadata. With neither, the field
    // stays empty and the package document has no creator element.
    if (!facts.author)
        facts.author = nonBlank(parse->metadataValue("author"));
    facts.language = nonBlank(parse->metadataValue("language")).value_or(QStringLiteral("en"));
    facts.navigationTitle = nonBlank(parse->metadataValue("title")).value_or(QStringLiteral("Untitled"));
    return facts;
}

// The table of contents: the page's headings as written, nested by level,
// each a link to its heading. Made of the page itself, it names only what
// the page holds, in its order, and its labels are plain text.
QString navigationList(const QList<XhtmlSerializer::Heading> &headings)
{
    // The navigation document's list needs at least one entry, so a page without headings gets a
    // single link to its start.
    if (headings.isEmpty())
        return QStringLiteral("<ol>\n<li><a href=\"main.xhtml\">First Page</a></li>\n</ol>\n");
    // The id is percent-encoded because it stands in a URL, then escaped because it stands in XML:
    // the encoding leaves "&" as it is, which the markup would not accept.
    const auto link = [](const XhtmlSerializer::Heading &heading) {
        return QStringLiteral("<li><a href=\"main.xhtml#%1\">%2</a>")
            .arg(escaped(QString::fromUtf8(QUrl::toPercentEncoding(heading.id, "!$&'()*+,;=:@/?"))),
                 escaped(heading.text));
    };
    QString list = QStringLiteral("<ol>\n");
    // Levels rise strictly from first to last. Each item is left open, without its closing tag,
    // until the next heading shows whether a nested list belongs inside it.
    QList<int> levels; // of the open items, outermost first
    for (const XhtmlSerializer::Heading &heading : headings) {
        // A deeper heading opens just one list, however many levels it skips: 1 then 3 nests once,
        // since an empty list between them would not be valid.
        if (!levels.isEmpty() && heading.level > levels.last()) {
            list += QStringLiteral("\n<ol>\n");
            levels.append(heading.level);
        } else {
            if (!levels.isEmpty())
                list += QStringLiteral("</li>\n");
            // Closes lists until the heading fits. Levels 1, 3, 2 leave the 2 beside the 3, as 2
            // is not up to the outer 1; levels 1, 2, 1 close the inner list. The outermost list
            // stays open, so 2 then 1 puts both side by side.
            while (levels.size() > 1 && heading.level <= levels.at(levels.size() - 2)) {
                levels.removeLast();
                list += QStringLiteral("</ol>\n</li>\n");
            }
            if (levels.isEmpty())
                levels.append(heading.level);
            // The open item takes the new heading's level, so later headings are compared with the
            // latest sibling and not the first.
            levels.last() = heading.level;
        }
        list += link(heading);
    }
    list += QStringLiteral("</li>\n");
    // The outermost list is closed by the return below, hence the stop at 1.
    for (qsizetype open = levels.size(); open > 1; --open)
        list += QStringLiteral("</ol>\n</li>\n");
    return list + QStringLiteral("</ol>\n");
}

QString packageDocument(const BookFacts &facts, const QList<StoredPicture> &pictures,
                        const std::optional<StoredPicture> &cover, const QString &pageProperties)
{
    // Taken in UTC, because the "Z" added to the modification time below claims just that.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString opf =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
                       "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"pub-id\">\n"
                       "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    opf += QStringLiteral("<dc:identifier id=\"pub-id\">%1</dc:identifier>\n").arg(escaped(facts.identifier));
    opf += QStringLiteral("<dc:title>%1</dc:title>\n").arg(escaped(facts.title));
    if (facts.author)
        opf += QStringLiteral("<dc:creator>%1</dc:creator>\n").arg(escaped(*facts.author));
    opf += QStringLiteral("<dc:language>%1</dc:language>\n").arg(escaped(facts.language));
    opf += QStringLiteral("<meta property=\"dcterms:modified\">%1</meta>\n")
               .arg(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z'));
    // The cover is declared twice: this meta element is the EPUB 2 way, which older reading
    // systems look for, and the "cover-image" property in the manifest is the EPUB 3 way.
    if (cover)
        opf += QStringLiteral("<meta name=\"cover\" content=\"cover\"/>\n");
    opf += QStringLiteral(
        "</metadata>\n<manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" media-type=\"application/xhtml+xml\"/>\n");
    opf += QStringLiteral("<item id=\"main\" href=\"main.xhtml\"%1 media-type=\"application/xhtml+xml\"/>\n")
               .arg(pageProperties.isEmpty() ? QString() : QStringLiteral(" properties=\"%1\"").arg(pageProperties));
    // Ids are numbered, since a UUID may begin with a digit and an XML id may not.
    for (qsizetype i = 0; i < pictures.size(); ++i)
        opf += QStringLiteral("<item id=\"img%1\" href=\"%2\" media-type=\"%3\"/>\n")
                   .arg(i)
                   .arg(escaped(pictures[i].name), pictures[i].mediaType);
    if (cover)
        opf += QStringLiteral("<item id=\"cover\" href=\"%1\" media-type=\"%2\" properties=\"cover-image\"/>\n")
                   .arg(escaped(cover->name), cover->mediaType);
    opf += QStringLiteral("</manifest>\n<spine>\n<itemref idref=\"main\"/>\n</spine>\n</package>\n");
    return opf;
}

QString navigationDocument(const BookFacts &facts, const QString &list)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
                          "<head>\n<title>%1</title>\n</head>\n<body>\n<nav epub:type=\"toc\">\n"
                          "<h2>Table of Contents</h2>\n%2</nav>\n</body>\n</html>\n")
        .arg(escaped(facts.navigationTitle), list);
}

QString contentDocument(const EpubPage &page, const QString &body, const QString &language)
{
    // All four values go into a single arg call, which fills the places in one pass. With chained
    // calls, a "%2" in the document's own text would be taken for a place to fill. The body is
    // already XHTML and is the one value not escaped.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"%1\" xml:lang=\"%1\">\n"
               "<head>\n<meta charset=\"utf-8\"/>\n<style type=\"text/css\">%2</style>\n<title>%3</title>\n</head>\n"
               "<body>\n%4\n</body>\n</html>\n")
        .arg(escaped(language), escaped(page.styleSheet), escaped(page.documentTitle), body);
}

// What the page holds that reading systems must be told of.
QString pageProperties(const QString &body)
{
    // EPUB 3 wants the manifest to say when a page holds MathML or SVG markup. The namespace
    // declarations in the body are the sign, so an SVG file shown as a picture does not count.
    QStringList properties;
    if (body.contains(QLatin1String(" xmlns=\"http://www.w3.org/1998/Math/MathML\"")))
        properties << QStringLiteral("mathml");
    if (body.contains(QLatin1String(" xmlns=\"http://www.w3.org/2000/svg\"")))
        properties << QStringLiteral("svg");
    return properties.join(QLatin1Char(' '));
}

// Yields no cover when the path is absent or the file cannot be read as a picture; the book is
// then made without one. As in storedName, a kind that pictureMediaType does not know is converted
// to PNG.
std::optional<StoredPicture> coverPicture(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    std::optional<QByteArray> bytes = readRegularFile(*path);
    std::optional<QString> type = bytes ? EpubContainer::pictureMediaType(*bytes) : std::nullopt;
    if (bytes && !type && (bytes = asPng(*bytes)))
        type = QStringLiteral("image/png");
    if (!type)
        return std::nullopt;
    return StoredPicture{QStringLiteral("cover.") + extensionFor(*type), *type, *bytes};
}

} // namespace

namespace EpubContainer {

// Goes by the content and not by the file's extension. None means that the bytes cannot go in as
// they are, and callers then try asPng.
std::optional<QString> pictureMediaType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // An SVG picture must be a well-formed document whose root is "svg".
    if (bytes.left(1024).contains("<svg")) {
        // The search above is a cheap filter that spares other files a parse. The reader then runs
        // to the end even after the root is known, so that an error late in the file is still
        // found.
        QXmlStreamReader reader(bytes);
        bool svgRoot = false;
        bool sawRoot = false;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && !sawRoot) {
                sawRoot = true;
                svgRoot = reader.name() == QLatin1String("svg")
                    && reader.namespaceUri() == QLatin1String("http://www.w3.org/2000/svg");
            }
        }
        if (svgRoot && !reader.hasError())
            return QStringLiteral("image/svg+xml");
    }
    return std::nullopt;
}

// Returns a description of the first fault found in a page, or none when the page holds up. It
// walks the elements with a stack of open ones, asks XhtmlAllowList about what lies in the body,
// and settles links within the page at the end.
std::optional<QString> contentFault(const QByteArray &document)
{
    using XhtmlAllowList::Vocabulary;
    struct Place {
        Vocabulary vocabulary;
        QString name;
    };
    QXmlStreamReader reader(document);
    QList<Place> open;
    // The stack's size with the body on it, or -1 outside: html then body gives 2, and the body's
    // end leaves 1, which is below 2 and resets it. While it is not negative, open has a last
    // element to look at.
    int bodyDepth = -1; // elements outside the body are the book's own
    QSet<QString> ids;
    QStringList fragments;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Whitespace is let through everywhere, as line breaks between list items or table rows
        // are no content.
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace() && bodyDepth >= 0
            && !XhtmlAllowList::allowsText(open.last().vocabulary, open.last().name))
            return QStringLiteral("text in %1").arg(open.last().name);
        if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
            if (int(open.size()) < bodyDepth)
                bodyDepth = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const std::optional<Vocabulary> vocabulary = XhtmlAllowList::vocabularyOf(reader.namespaceUri().toString());
        if (!vocabulary)
            return QStringLiteral("element %1 of namespace %2").arg(name, reader.namespaceUri().toString());
        const bool inBody = bodyDepth >= 0;
        if (inBody && !XhtmlAllowList::allowsElement(*vocabulary, name))
            return QStringLiteral("element %1").arg(name);
        // The parent is checked within one vocabulary; where the vocabulary changes, as for a math
        // element in a paragraph, this test does not apply.
        if (inBody && open.last().vocabulary == *vocabulary
            && !XhtmlAllowList::allowsParent(*vocabulary, name, open.last().name))
            return QStringLiteral("element %1 in %2").arg(name, open.last().name);
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            const QString attributeName = attribute.qualifiedName().toString();
            const QString value = attribute.value().toString();
            // Ids are gathered from the whole document, the head included, since they must be
            // unique across all of it.
            if (attributeName == QLatin1String("id")) {
                if (ids.contains(value))
                    return QStringLiteral("id %1 twice").arg(value);
                ids.insert(value);
            }
            if (!inBody)
                continue;
            if (!XhtmlAllowList::allowsAttribute(*vocabulary, name, attributeName, value))
                return QStringLiteral("attribute %1=\"%2\" of %3").arg(attributeName, value, name);
            // Decoded so that it can be compared with the ids as written: "#caf%C3%A9" has to
            // match the id "café". Links that begin with a file name, as in the navigation, are
            // not followed.
            if ((name == QLatin1String("a") || name == QLatin1String("area")) && value.startsWith(QLatin1Char('#'))
                && (attributeName == QLatin1String("href") || attributeName == QLatin1String("xlink:href")))
                fragments << QUrl::fromPercentEncoding(value.mid(1).toUtf8());
        }
        open.append(Place{*vocabulary, name});
        if (!inBody && *vocabulary == Vocabulary::xhtml && name == QLatin1String("body"))
            bodyDepth = int(open.size());
    }
    // A document that is not well formed ends the loop early, so this comes before the links: the
    // ids gathered by then may be incomplete.
    if (reader.hasError())
        return reader.errorString();
    // Settled after the walk, because a link may point to an element further down the page.
    for (const QString &fragment : fragments)
        if (!ids.contains(fragment))
            return QStringLiteral("link to #%1, which no element names").arg(fragment);
    return std::nullopt;
}

bool convertToEPUB(const EpubPage &page, const EpubBookOptions &options, const QString &destination)
{
    // Done before any check, so that a failed conversion does not leave an earlier book at the
    // destination to be taken for the new one.
    QFile::remove(destination);
    if (destination.isEmpty() || options.markdown.isEmpty())
        return false;
    const std::optional<BookFacts> facts = bookFacts(options, destination);
    if (!facts)
        return false;
    PictureCollector collector(options.resourceFolder, options.allowedFolders);
    QList<XhtmlSerializer::Heading> headings;
    // This call fills both the collector, through the callback, and the headings. The navigation
    // and the package document below depend on it.
    const QString body = XhtmlSerializer::bodyContent(
        page.bodyHtml, [&collector](const QString &source) { return collector.placementFor(source); }, {}, &headings);
    const std::optional<StoredPicture> cover = coverPicture(options.coverPath);
    const QByteArray content = contentDocument(page, body, facts->language).toUtf8();
    const QByteArray navigation = navigationDocument(*facts, navigationList(headings)).toUtf8();
    // A book whose pages are not valid is no book.
    for (const QByteArray *document : {&content, &navigation})
        if (const std::optional<QString> fault = contentFault(*document)) {
            qWarning("[EPUB] A page of the book is not valid: %s", qPrintable(*fault));
            return false;
        }

    ZipWriter zip(destination);
    bool written = zip.isOpen();
    // The container format requires "mimetype" to be the first entry and uncompressed, so that the
    // file's kind can be read at a fixed place. The order of the entries after it is free.
    written = written && zip.add(QStringLiteral("mimetype"), QByteArray(mimetype), ZipWriter::Compression::stored);
    written = written && zip.add(QStringLiteral("META-INF/container.xml"), containerDocument().toUtf8());
    written = written
        && zip.add(QStringLiteral("OEBPS/main.opf"),
                   packageDocument(*facts, collector.pictures(), cover, pageProperties(body)).toUtf8());
    written = written && zip.add(QStringLiteral("OEBPS/nav.xhtml"), navigation);
    written = written && zip.add(QStringLiteral("OEBPS/main.xhtml"), content);
    // The same list that the manifest was made from, so each picture declared there has its entry.
    // After a failed add, written keeps the remaining ones from being tried.
    for (const StoredPicture &picture : collector.pictures())
        written = written && zip.add(QStringLiteral("OEBPS/") + picture.name, picture.bytes);
    if (cover)
        written = written && zip.add(QStringLiteral("OEBPS/") + cover->name, cover->bytes);
    // A failed close removes the partial file; an unclosed writer discards it.
    return written && zip.close();
}

} // namespace EpubContainer
