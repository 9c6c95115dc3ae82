#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Turns HTML, as a browser or the engine writes it, into well-formed XHTML:
// the HTML is parsed by an HTML5 parser (Gumbo) into a tree and the tree is
// written out as XML. Void elements are closed, text and attribute values
// are escaped, entities become characters, and characters XML does not
// allow are left out. Names that XML cannot hold are dropped.
//
// What a book page cannot carry is left out too: scripts and event-handler
// attributes (a document is untrusted), head-only elements inside the body,
// embedded players and frames, and links to local files that are not in the
// book (their text stays). Elements and attributes are kept only as EPUB 3
// allows them (XhtmlAllowList): an element that may not stand where it
// stands gives way to its content, an attribute that may not is left out, a
// second element of an id gets a new one, and a link to a fragment no
// element names loses its address.
namespace XhtmlSerializer {

// Where a picture goes in the book: its address there, or none to drop the
// image, the words that stand in its place then (its alternative text
// stays as text where there are none).
struct ImagePlacement {
    std::optional<QString> source;
    QString standIn;
};
// Decides the place of a picture, given an image's "src" (entities
// decoded).
using ImageSource = std::function<ImagePlacement(const QString &source)>;

// A heading as written: its level (1 to 6), its id and its text.
struct Heading {
    int level;
    QString id;
    QString text;
};

// The children of the body of the HTML text, as XHTML content in the XHTML
// namespace (the caller's enclosing elements declare it). Links to the
// `bookFiles` (names relative to the page) stay. The headings written with
// an id and some text are added to `headings`, in their order.
QString bodyContent(const QByteArray &html, const ImageSource &imageSource = {}, const QStringList &bookFiles = {},
                    QList<Heading> *headings = nullptr);

// The text with the characters of the XML 1.0 character range only.
QString withXmlCharactersOnly(const QString &text);
// "&", "<", ">" and the double quote as entities.
QString escaped(const QString &text);

} // namespace XhtmlSerializer
