#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The one content page of a book: its HTML body as the preview's plug-ins
// draw it (image addresses as the preview writes them), the style sheet and
// the document's title for its head.
struct EpubPage {
    QByteArray bodyHtml;
    QString styleSheet;
    QString documentTitle;
};

// What a book is made of besides its page.
struct EpubBookOptions {
    QString markdown;       // the document's text: metadata and headers
    QString resourceFolder; // the document's folder; pictures resolve against it (may be empty)
    // The user's choices; an empty or blank text counts as absent.
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> coverPath;
    // Besides the document's folder, where pictures may be read from (the
    // granted folders while access to them is held).
    QStringList allowedFolders;
};

// Writes an EPUB 3 book in one pass with libzip: "mimetype" first and
// stored, then the container document, the package document, the
// navigation document, the page and the pictures it shows. The page is
// written as well-formed XHTML holding only what EPUB 3 allows
// (XhtmlSerializer); the table of contents lists the headings it holds.
//
// Only pictures that are regular files inside the document's folder or an
// allowed folder go in, under new names that keep their type's extension:
// PNG, JPEG, GIF and SVG files as they are, a picture of another kind a
// picture reader knows (WebP, TIFF, BMP...) as a PNG; the manifest lists
// exactly the files of the book. A remote picture is left out of the page
// (its alternative text stays); a local one that cannot go in is named in
// its place ("[Missing picture: NAME]"). Runs on any thread; it reads files.
namespace EpubContainer {

inline constexpr char mimetype[] = "application/epub+zip";
// Largest picture or cover that is read.
inline constexpr qint64 pictureSizeLimit = qint64(64) << 20;

// Writes the book to the destination, replacing what stood there. False
// when any step fails, or when its pages would not be valid EPUB 3
// (contentFault); no file is then left at the destination.
bool convertToEPUB(const EpubPage &page, const EpubBookOptions &options, const QString &destination);

// Why an XHTML content document is not one a book may hold: not
// well-formed XML, or its body holds an element or attribute EPUB 3 does
// not allow there (XhtmlAllowList), an id twice, or a link to a fragment
// that no element names. None for a sound document.
std::optional<QString> contentFault(const QByteArray &document);

// The media type of a picture file by its first bytes ("image/png",
// "image/jpeg", "image/gif", "image/svg+xml"); none for anything else.
std::optional<QString> pictureMediaType(const QByteArray &bytes);

} // namespace EpubContainer
