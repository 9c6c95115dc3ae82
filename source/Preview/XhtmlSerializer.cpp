/*
 * Turns an HTML fragment into XHTML for a page of a book. The fragment is wrapped in a full
 * document and parsed by gumbo, which repairs it as a browser would; the Writer then walks the
 * body depth first and appends tags and text to one string. The parent's namespace travels down
 * the recursion, so xmlns is written where it changes. HTML elements such as script, style and
 * video are left out, and image addresses pass through the caller's ImageSource. Text and
 * attribute values are first stripped of characters XML forbids, then escaped.
 */
#include "Preview/XhtmlSerializer.h"

#include <QSet>
#include <QStringList>
#include <QUrl>

#include <gumbo.h>

#include <cstring>

namespace {

constexpr char xhtmlNamespace[] = "http://www.w3.org/1999/xhtml";
constexpr char svgNamespace[] = "http://www.w3.org/2000/svg";
constexpr char mathNamespace[] = "http://www.w3.org/1998/Math/MathML";
constexpr char xlinkNamespace[] = "http://www.w3.org/1999/xlink";

// HTML elements without content, written as "<br/>". Others get an end tag even when empty,
// because an HTML parser would take "<p/>" for an open paragraph.
const QSet<QString> &voidElements()
{
    static const QSet<QString> names{"area", "base", "br", "col", "embed", "hr", "img", "input",
                                     "link", "meta", "param", "source", "track", "wbr"};
    return names;
}

// Elements left out with everything inside them.
const QSet<QString> &droppedElements()
{
    static const QSet<QString> names{"script", "noscript", "title", "meta", "link", "base", "style",
                                     "iframe", "frame", "frameset", "embed", "object", "applet", "audio",
                                     "video", "template"};
    return names;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 0x7F;
}

// An XML name without a colon (namespaces are the serialiser's business).
bool isXmlName(const QString &name)
{
    // A digit, hyphen or dot may follow but not lead: "h1" passes, "1h" and "o:p" do not.
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (QChar c : name)
        if (!(isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return true;
}

// Gives the name to write. SVG names get their mixed case back, "lineargradient" becoming
// "linearGradient", because XML tells case apart; known tags use gumbo's own spelling, and unknown
// ones are read from the source text.
QString elementName(const GumboElement &element)
{
    // The piece is a copy, which the next call narrows from the whole tag to its bare name. An
    // element the parser inserted by itself has no source text and is named by its tag number.
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        if (const char *svg = gumbo_normalize_svg_tagname(&piece))
            return QString::fromUtf8(svg);
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    // The length is passed because the piece points into the parsed page and has no terminating
    // zero. HTML names are lowered since HTML ignores their case.
    const QString name = QString::fromUtf8(piece.data, qsizetype(piece.length));
    return element.tag_namespace == GUMBO_NAMESPACE_HTML ? name.toLower() : name;
}

const char *namespaceOf(const GumboElement &element)
{
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG: return svgNamespace;
    case GUMBO_NAMESPACE_MATHML: return mathNamespace;
    default: return xhtmlNamespace;
    }
}

// A link to a local file that the book does not hold: any relative or
// file address that is not a fragment of the page itself.
bool isLocalFileLink(const QString &href, const QStringList &bookFiles)
{
    const QString trimmed = href.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return false;
    const QUrl url(trimmed);
    // path() leaves out query and fragment, so "ch2.xhtml#top" is kept when bookFiles holds
    // "ch2.xhtml".
    if (url.scheme().isEmpty() && bookFiles.contains(url.path()))
        return false;
    // "notes.md" has no scheme and counts as local; an https or mailto address does not.
    return url.scheme().isEmpty() || url.isLocalFile();
}

// Collects the output of one conversion. It keeps references to the image source and the file
// list, so both must outlive it.
class Writer {
public:
    Writer(const XhtmlSerializer::ImageSource &imageSource, const QStringList &bookFiles)
        : imageSource_(imageSource), bookFiles_(bookFiles)
    {
    }

    void children(const GumboVector &nodes, const char *parentNamespace)
    {
        for (unsigned int i = 0; i < nodes.length; ++i)
            node(*static_cast<const GumboNode *>(nodes.data[i]), parentNamespace);
    }

    // Moves the text out, so it is called once, after the walk.
    QString take() { return std::move(out_); }

private:
    void node(const GumboNode &node, const char *parentNamespace)
    {
        switch (node.type) {
        // A template node takes the same path as an element, where its name puts it among the
        // dropped ones.
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(node.v.element, parentNamespace);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // CDATA becomes ordinary escaped text, so the output holds no CDATA sections. The
            // filter runs before the escaping.
            out_ += XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(QString::fromUtf8(node.v.text.text)));
            break;
        default:
            break; // comments and the document type carry nothing a reader sees
        }
    }

    // Attributes are gathered before the tag is written: image() may still drop the element, and
    // whether xlink must be declared is known only after the loop.
    void element(const GumboElement &element, const char *parentNamespace)
    {
        const QString name = elementName(element);
        const bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
        // A name like "o:p" would need a prefix declaration. Its tags go and its children are
        // written under the surrounding namespace.
        if (!isXmlName(name)) {
            children(element.children, parentNamespace); // the content stays
            return;
        }
        // The names apply to HTML only; a title or style inside an SVG drawing is kept.
        if (html && droppedElements().contains(name))
            return;

        QString attributes;
        bool usesXlink = false;
        // When this returns false the alternative text is already in out_, so nothing more may be
        // written for the element.
        if (html && name == QLatin1String("img") && !image(element, &attributes))
            return;
        for (unsigned int i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            QString attributeName = QString::fromUtf8(attribute->name);
            const QString value = QString::fromUtf8(attribute->value);
            // The writer declares namespaces itself, and a second declaration on the same element
            // would break the XML.
            if (attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_XMLNS)
                continue;
            if (attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK) {
                usesXlink = true;
                // Cuts a prefix if there is one: in "xlink:href" the colon is at 5, so 6
                // characters go; without a colon indexOf gives -1 and nothing is removed.
                attributeName.remove(0, attributeName.indexOf(QLatin1Char(':')) + 1);
                appendAttribute(&attributes, QStringLiteral("xlink:") + attributeName, value, attributeName);
                continue;
            }
            if (attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_XML) {
                attributeName.remove(0, attributeName.indexOf(QLatin1Char(':')) + 1);
                appendAttribute(&attributes, QStringLiteral("xml:") + attributeName, value, attributeName);
                continue;
            }
            // Leaves out event handlers, which begin with "on", and a plain xmlns that would
            // repeat the one written below.
            if (attributeName.startsWith(QLatin1String("on"), Qt::CaseInsensitive) || attributeName == QLatin1String("xmlns"))
                continue;
            if (html && name == QLatin1String("img") && attributeName == QLatin1String("src"))
                continue; // written by image()
            // Only the address goes; the element and its text stay.
            if (html && attributeName == QLatin1String("href") && isLocalFileLink(value, bookFiles_))
                continue;
            appendAttribute(&attributes, attributeName, value, attributeName);
        }

        const char *elementNamespace = namespaceOf(element);
        out_ += QLatin1Char('<') + name;
        // An svg inside a paragraph declares the SVG namespace, its paths declare nothing, and a
        // div inside its foreignObject declares XHTML again.
        if (std::strcmp(elementNamespace, parentNamespace) != 0)
            out_ += QStringLiteral(" xmlns=\"%1\"").arg(QLatin1String(elementNamespace));
        if (usesXlink)
            out_ += QStringLiteral(" xmlns:xlink=\"%1\"").arg(QLatin1String(xlinkNamespace));
        out_ += attributes;
        if (html && voidElements().contains(name)) {
            out_ += QStringLiteral("/>");
            return;
        }
        out_ += QLatin1Char('>');
        children(element.children, elementNamespace);
        out_ += QStringLiteral("</") + name + QLatin1Char('>');
    }

    // Checks localName because the colon in a prefixed name would fail the test. An attribute
    // whose name XML does not allow is left out without notice.
    static void appendAttribute(QString *attributes, const QString &name, const QString &value, const QString &localName)
    {
        if (!isXmlName(localName))
            return;
        *attributes += QLatin1Char(' ') + name + QStringLiteral("=\"") +
                       XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(value)) + QLatin1Char('"');
    }

    // Writes the image's new source; false when the image is dropped, its
    // alternative text then written in its place.
    bool image(const GumboElement &element, QString *attributes)
    {
        // With an image source, that function decides the address and, by returning none, that the
        // image goes. Without one the address is kept as written. An image with no src is dropped
        // either way.
        const GumboAttribute *src = gumbo_get_attribute(&element.attributes, "src");
        std::optional<QString> source;
        if (src && imageSource_)
            source = imageSource_(QString::fromUtf8(src->value));
        else if (src)
            source = QString::fromUtf8(src->value);
        if (!source) {
            if (const GumboAttribute *alt = gumbo_get_attribute(&element.attributes, "alt"))
                out_ += XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(QString::fromUtf8(alt->value)));
            return false;
        }
        appendAttribute(attributes, QStringLiteral("src"), *source, QStringLiteral("src"));
        // An alt that exists is copied later by the loop in element(); adding one here too would
        // give the tag two.
        if (!gumbo_get_attribute(&element.attributes, "alt"))
            *attributes += QStringLiteral(" alt=\"\""); // required of every image
        return true;
    }

    const XhtmlSerializer::ImageSource &imageSource_;
    const QStringList &bookFiles_;
    QString out_;
};

// Searches depth first. The node belongs to the gumbo output and is gone once that is destroyed.
const GumboNode *findBody(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    if (node->v.element.tag == GUMBO_TAG_BODY)
        return node;
    const GumboVector &children = node->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i)
        if (const GumboNode *body = findBody(static_cast<const GumboNode *>(children.data[i])))
            return body;
    return nullptr;
}

} // namespace

namespace XhtmlSerializer {

// Gives an empty string when the parser returns no output. The tree points into page, so page must
// stay alive and unchanged until the writer is done.
QString bodyContent(const QByteArray &html, const ImageSource &imageSource, const QStringList &bookFiles)
{
    // A whole document around the text, so that the body's rules apply.
    const QByteArray page = QByteArrayLiteral("<!DOCTYPE html><html><head></head><body>") + html +
                            QByteArrayLiteral("</body></html>");
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    if (!output)
        return QString();
    Writer writer(imageSource, bookFiles);
    if (const GumboNode *body = findBody(output->root))
        writer.children(body->v.element.children, xhtmlNamespace);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return writer.take();
}

// Drops what XML 1.0 does not allow, with no replacement character: "a", 0x0B, "b" gives "ab".
// Surrogates are kept in complete pairs; a lone half is dropped.
QString withXmlCharactersOnly(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                result += text.at(i);
                // Moves past the second half too, or the next round would drop it as a lone one.
                result += text.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD))
            result += text.at(i);
    }
    return result;
}

// Serves both text and double-quoted attribute values. A single pass keeps the ampersands it
// writes from being escaped again; calling it twice would turn "&lt;" into "&amp;lt;".
QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QStringLiteral("&amp;"); break;
        case '<': result += QStringLiteral("&lt;"); break;
        case '>': result += QStringLiteral("&gt;"); break;
        case '"': result += QStringLiteral("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}

} // namespace XhtmlSerializer
