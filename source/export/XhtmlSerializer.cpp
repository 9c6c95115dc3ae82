#include "export/XhtmlSerializer.h"

#include "export/XhtmlAllowList.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <gumbo.h>

#include <algorithm>

namespace {

using XhtmlAllowList::Vocabulary;

constexpr char xlinkNamespace[] = "http://www.w3.org/1999/xlink";

const QSet<QString> &voidElements()
{
    static const QSet<QString> names{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                     "input", "link", "meta", "param", "source", "track", "wbr"};
    return names;
}

// Elements left out with everything inside them.
const QSet<QString> &droppedElements()
{
    static const QSet<QString> names{"script", "noscript", "title", "meta",   "link",   "base",  "style", "iframe",
                                     "frame",  "frameset", "embed", "object", "applet", "audio", "video", "template"};
    return names;
}

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 0x7F; }

// An XML name without a colon (namespaces are the serialiser's business).
bool isXmlName(const QString &name)
{
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (QChar c : name)
        if (!(isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return true;
}

QString elementName(const GumboElement &element)
{
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        if (const char *svg = gumbo_normalize_svg_tagname(&piece))
            return QString::fromUtf8(svg);
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    const QString name = QString::fromUtf8(piece.data, qsizetype(piece.length));
    return element.tag_namespace == GUMBO_NAMESPACE_HTML ? name.toLower() : name;
}

Vocabulary vocabularyOf(const GumboElement &element)
{
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG:
        return Vocabulary::svg;
    case GUMBO_NAMESPACE_MATHML:
        return Vocabulary::mathml;
    default:
        return Vocabulary::xhtml;
    }
}

// Where a hyperlink may lead from a book: a place in the page, a file of the
// book, or a web or mail address (written as a valid URL). None for anything
// else: local files the book does not hold, and schemes a reading system
// must not follow (scripts, data, files).
std::optional<QString> hyperlinkTarget(const QString &href, const QStringList &bookFiles)
{
    const QString trimmed = href.trimmed();
    if (trimmed.startsWith(QLatin1Char('#')))
        return href;
    const QUrl url(trimmed);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return !trimmed.isEmpty() && bookFiles.contains(url.path()) ? std::optional<QString>(href) : std::nullopt;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return std::nullopt;
    return QString::fromUtf8(url.toEncoded());
}

// Whether a piece of CSS names a resource outside the page: a "url()" that
// is not a fragment of the page, an image set (whose bare strings are
// addresses) or an import. A backslash could spell any of them in escapes,
// so it counts too.
bool reachesOutside(QStringView css)
{
    if (css.contains(QLatin1Char('\\')) || css.contains(QLatin1String("@import"), Qt::CaseInsensitive)
        || css.contains(QLatin1String("image-set("), Qt::CaseInsensitive))
        return true;
    for (qsizetype at = css.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = css.indexOf(QLatin1String("url("), at + 1, Qt::CaseInsensitive)) {
        QStringView target = css.mid(at + 4).trimmed();
        if (target.startsWith(QLatin1Char('"')) || target.startsWith(QLatin1Char('\'')))
            target = target.mid(1);
        if (!target.startsWith(QLatin1Char('#')))
            return true;
    }
    return false;
}

// The CSS (the declarations of a style attribute, or a style sheet) less its
// comments and the statements that reach outside the page; a rule whose
// selector or prelude does goes whole. A book holds no remote or loose
// resources, and its reading system fetches none for the document.
QString withinPageStyle(const QString &css)
{
    QString result;
    QString statement;
    QChar quote;
    int parentheses = 0;
    int skippedBlocks = 0; // nesting inside a rule that goes whole
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (!quote.isNull()) {
            statement += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < css.size() && css.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? css.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quote = c;
        else if (c == QLatin1Char('('))
            ++parentheses;
        else if (c == QLatin1Char(')') && parentheses > 0)
            --parentheses;
        const bool end = parentheses == 0 && quote.isNull()
            && (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'));
        if (!end) {
            statement += c;
            continue;
        }
        if (skippedBlocks > 0) {
            skippedBlocks += c == QLatin1Char('{') ? 1 : c == QLatin1Char('}') ? -1 : 0;
        } else if (c == QLatin1Char('{') && reachesOutside(statement)) {
            skippedBlocks = 1;
        } else if (!reachesOutside(statement)) {
            result += statement + c;
        } else if (c != QLatin1Char(';')) {
            result += c; // the block's brace stays, its statement goes
        }
        statement.clear();
    }
    // An unclosed string or block ends the text as CSS ends it.
    if (skippedBlocks == 0 && !reachesOutside(statement))
        result += statement;
    return result;
}

// Whether an element is the preview's drawing of a formula that holds its
// MathML beside it: a book shows the MathML, which reading systems
// typeset. The drawing's letters are drawn by its style sheet, but where it
// sets text in the page's fonts (a message's words, a character its fonts
// lack) that text would stand in the book a second time.
bool isDrawingBesideItsMathMl(const GumboNode &node)
{
    if (node.type != GUMBO_NODE_ELEMENT || elementName(node.v.element) != QLatin1String("mjx-math") || !node.parent
        || node.parent->type != GUMBO_NODE_ELEMENT)
        return false;
    const GumboVector &siblings = node.parent->v.element.children;
    for (unsigned int i = 0; i < siblings.length; ++i) {
        const auto *sibling = static_cast<const GumboNode *>(siblings.data[i]);
        if (sibling->type != GUMBO_NODE_ELEMENT
            || elementName(sibling->v.element) != QLatin1String("mjx-assistive-mml"))
            continue;
        const GumboVector &inside = sibling->v.element.children;
        for (unsigned int k = 0; k < inside.length; ++k) {
            const auto *math = static_cast<const GumboNode *>(inside.data[k]);
            if (math->type == GUMBO_NODE_ELEMENT && math->v.element.tag_namespace == GUMBO_NAMESPACE_MATHML)
                return true;
        }
    }
    return false;
}

// Where an element is written: its vocabulary and name.
struct Place {
    Vocabulary vocabulary;
    QString name;
};

class Writer {
public:
    Writer(const XhtmlSerializer::ImageSource &imageSource, const QStringList &bookFiles,
           QList<XhtmlSerializer::Heading> *headings)
        : imageSource_(imageSource),
          bookFiles_(bookFiles),
          headings_(headings)
    {
    }

    void children(const GumboVector &nodes, const Place &parent)
    {
        for (unsigned int i = 0; i < nodes.length; ++i)
            node(*static_cast<const GumboNode *>(nodes.data[i]), parent);
    }

    // The text written, less the links to fragments that no element of it
    // names.
    QString take()
    {
        for (auto link = links_.crbegin(); link != links_.crend(); ++link)
            if (!ids_.contains(link->fragment))
                out_.remove(link->position, link->length);
        return std::move(out_);
    }

private:
    struct Attribute {
        QString name;
        QString value;
    };
    // An attribute written in the text that links to a fragment of the page.
    struct FragmentLink {
        qsizetype position;
        qsizetype length;
        QString fragment;
    };

    void node(const GumboNode &node, const Place &parent)
    {
        switch (node.type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            if (!isDrawingBesideItsMathMl(node))
                element(node.v.element, parent);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            QString text = XhtmlSerializer::withXmlCharactersOnly(QString::fromUtf8(node.v.text.text));
            // A drawing's or formula's part that shows no text holds none:
            // the text of a part left out there goes with it.
            if (!XhtmlAllowList::allowsText(parent.vocabulary, parent.name) && !text.trimmed().isEmpty())
                break;
            // A drawing's style sheet (a diagram's theme, which a document
            // can add to) names nothing outside the page.
            if (parent.vocabulary == Vocabulary::svg && parent.name == QLatin1String("style"))
                text = withinPageStyle(text);
            out_ += XhtmlSerializer::escaped(text);
            if (headingText_)
                *headingText_ += text;
            break;
        }
        default:
            break; // comments and the document type carry nothing a reader sees
        }
    }

    void element(const GumboElement &element, const Place &parent)
    {
        const QString name = elementName(element);
        const Vocabulary vocabulary = vocabularyOf(element);
        const bool html = vocabulary == Vocabulary::xhtml;
        // Scripts are left out in drawings too.
        if ((html && droppedElements().contains(name)) || name == QLatin1String("script"))
            return;
        // An element a page may not hold, or not there, gives way to its
        // content.
        if (!isXmlName(name) || !XhtmlAllowList::allowsElement(vocabulary, name)
            || (vocabulary == parent.vocabulary && !XhtmlAllowList::allowsParent(vocabulary, name, parent.name))) {
            children(element.children, parent);
            return;
        }

        QList<Attribute> kept;
        if (html && name == QLatin1String("img") && !image(element, &kept))
            return;
        for (unsigned int i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            if (std::optional<Attribute> written = keptAttribute(*attribute, vocabulary, name))
                kept.append(*written);
        }
        if (html && (name == QLatin1String("td") || name == QLatin1String("th")))
            markRunningText(element, &kept);
        // A drawing's picture or reuse of a shape from outside the page
        // shows nothing in a book.
        const auto link = std::find_if(kept.cbegin(), kept.cend(), [](const Attribute &attribute) {
            return attribute.name == QLatin1String("xlink:href");
        });
        const bool linked = link != kept.cend();
        if (vocabulary == Vocabulary::svg && (name == QLatin1String("image") || name == QLatin1String("use"))
            && !linked)
            return;
        // A drawing's link that leads nowhere gives way to what it draws; one
        // that leads somewhere carries a title for readers to announce.
        if (vocabulary == Vocabulary::svg && name == QLatin1String("a")) {
            if (!linked) {
                children(element.children, parent);
                return;
            }
            if (!hasTitle(element, kept)) {
                const QString text = textOf(element.children).simplified();
                kept.append({QStringLiteral("xlink:title"), text.isEmpty() ? link->value : text});
            }
        }

        out_ += QLatin1Char('<') + name;
        if (vocabulary != parent.vocabulary)
            out_ += QStringLiteral(" xmlns=\"%1\"").arg(XhtmlAllowList::namespaceOf(vocabulary));
        if (std::any_of(kept.cbegin(), kept.cend(),
                        [](const Attribute &attribute) { return attribute.name.startsWith(QLatin1String("xlink:")); }))
            out_ += QStringLiteral(" xmlns:xlink=\"%1\"").arg(QLatin1String(xlinkNamespace));
        for (const Attribute &attribute : kept) {
            const qsizetype position = out_.size();
            out_ += QLatin1Char(' ') + attribute.name + QStringLiteral("=\"")
                + XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(attribute.value)) + QLatin1Char('"');
            const bool link = attribute.name == QLatin1String("href") || attribute.name == QLatin1String("xlink:href");
            if (link && (name == QLatin1String("a") || name == QLatin1String("area"))
                && attribute.value.startsWith(QLatin1Char('#')))
                links_.append(
                    {position, out_.size() - position, QUrl::fromPercentEncoding(attribute.value.mid(1).toUtf8())});
        }
        if (html && voidElements().contains(name)) {
            out_ += QStringLiteral("/>");
            return;
        }
        out_ += QLatin1Char('>');
        const int level = html ? headingLevel(name) : 0;
        QString text;
        if (level > 0 && headings_ && !headingText_)
            headingText_ = &text;
        children(element.children, Place{vocabulary, name});
        out_ += QStringLiteral("</") + name + QLatin1Char('>');
        if (headingText_ == &text) {
            headingText_ = nullptr;
            const auto id = std::find_if(kept.cbegin(), kept.cend(), [](const Attribute &attribute) {
                return attribute.name == QLatin1String("id");
            });
            if (id != kept.cend() && !text.simplified().isEmpty())
                headings_->append({level, id->value, text.simplified()});
        }
    }

    // A table cell of running text, more than a short cell (a name, a
    // figure) holds, is marked as such ("running-text"): the book's style
    // sheet keeps its column a few words wide where the table is wider than
    // the page.
    static void markRunningText(const GumboElement &element, QList<Attribute> *kept)
    {
        const QString text = textOf(element.children).simplified();
        if (text.size() <= 22 || !text.contains(QLatin1Char(' ')))
            return;
        const auto existing = std::find_if(kept->begin(), kept->end(), [](const Attribute &attribute) {
            return attribute.name == QLatin1String("class");
        });
        if (existing == kept->end())
            kept->append({QStringLiteral("class"), QStringLiteral("running-text")});
        else
            existing->value += QStringLiteral(" running-text");
    }

    // Whether a drawing's link is named: by its title attribute or a title
    // element of its own.
    static bool hasTitle(const GumboElement &element, const QList<Attribute> &kept)
    {
        if (std::any_of(kept.cbegin(), kept.cend(),
                        [](const Attribute &attribute) { return attribute.name == QLatin1String("xlink:title"); }))
            return true;
        for (unsigned int i = 0; i < element.children.length; ++i) {
            const auto *child = static_cast<const GumboNode *>(element.children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && elementName(child->v.element) == QLatin1String("title"))
                return true;
        }
        return false;
    }

    // The text the nodes hold, as written.
    static QString textOf(const GumboVector &nodes)
    {
        QString text;
        for (unsigned int i = 0; i < nodes.length; ++i) {
            const auto *node = static_cast<const GumboNode *>(nodes.data[i]);
            if (node->type == GUMBO_NODE_ELEMENT)
                text += textOf(node->v.element.children);
            else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA)
                text += QString::fromUtf8(node->v.text.text);
        }
        return XhtmlSerializer::withXmlCharactersOnly(text);
    }

    static int headingLevel(const QString &name)
    {
        if (name.size() != 2 || name.at(0) != QLatin1Char('h') || name.at(1) < QLatin1Char('1')
            || name.at(1) > QLatin1Char('6'))
            return 0;
        return name.at(1).digitValue();
    }

    // The attribute as the page writes it, or none when it is left out.
    std::optional<Attribute> keptAttribute(const GumboAttribute &attribute, Vocabulary vocabulary,
                                           const QString &element)
    {
        QString name = QString::fromUtf8(attribute.name);
        QString value = QString::fromUtf8(attribute.value);
        if (attribute.attr_namespace == GUMBO_ATTR_NAMESPACE_XMLNS || name == QLatin1String("xmlns"))
            return std::nullopt;
        if (attribute.attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK
            || (vocabulary == Vocabulary::svg && name == QLatin1String("href"))) {
            // SVG 1.1 knows its links by their XLink name only.
            name = QStringLiteral("xlink:") + name.mid(name.indexOf(QLatin1Char(':')) + 1);
        } else if (attribute.attr_namespace == GUMBO_ATTR_NAMESPACE_XML) {
            name = QStringLiteral("xml:") + name.mid(name.indexOf(QLatin1Char(':')) + 1);
        }
        const bool html = vocabulary == Vocabulary::xhtml;
        if (html && element == QLatin1String("img") && name == QLatin1String("src"))
            return std::nullopt; // written by image()
        // Drawings and formulas keep the classes they can name (a formula's
        // class may be any text the document gave it).
        if (name == QLatin1String("class")) {
            value = XhtmlAllowList::allowedClasses(vocabulary, value);
            if (value.isEmpty())
                return std::nullopt;
        }
        if (!isXmlName(name.mid(name.indexOf(QLatin1Char(':')) + 1))
            || !XhtmlAllowList::allowsAttribute(vocabulary, element, name, value))
            return std::nullopt;
        if (name == QLatin1String("href") || name == QLatin1String("xlink:href") || name == QLatin1String("cite")) {
            const std::optional<QString> target = linkTarget(vocabulary, element, name, value);
            if (!target)
                return std::nullopt;
            return Attribute{name, *target};
        }
        if (name == QLatin1String("style")) {
            const QString style = withinPageStyle(value);
            if (style.trimmed().isEmpty())
                return std::nullopt;
            return Attribute{name, style};
        }
        // Drawings paint with gradients and patterns of their own only.
        if (vocabulary == Vocabulary::svg && reachesOutside(value))
            return std::nullopt;
        if (name == QLatin1String("id")) {
            // The first element of a name keeps it; the others get names
            // of their own.
            QString id = value;
            for (int number = 2; ids_.contains(id); ++number)
                id = value + QLatin1Char('-') + QString::number(number);
            ids_.insert(id);
            return Attribute{name, id};
        }
        return Attribute{name, value};
    }

    // Where a link attribute may point: hyperlinks (of XHTML and SVG links,
    // and of MathML, which links any element) as a book may follow them, a
    // quotation's source only on the web, and what a drawing uses only
    // inside the page.
    std::optional<QString> linkTarget(Vocabulary vocabulary, const QString &element, const QString &name,
                                      const QString &value) const
    {
        if (name == QLatin1String("cite")) {
            const QUrl url(value.trimmed());
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
                return std::nullopt;
            return QString::fromUtf8(url.toEncoded());
        }
        const bool hyperlink =
            vocabulary == Vocabulary::mathml || element == QLatin1String("a") || element == QLatin1String("area");
        if (hyperlink)
            return hyperlinkTarget(value, bookFiles_);
        if (value.trimmed().startsWith(QLatin1Char('#')))
            return value;
        return std::nullopt;
    }

    // The image's new source; false when the image is dropped, the words
    // that stand for it, or else its alternative text, written in its place.
    bool image(const GumboElement &element, QList<Attribute> *attributes)
    {
        const GumboAttribute *src = gumbo_get_attribute(&element.attributes, "src");
        XhtmlSerializer::ImagePlacement placement;
        if (src && imageSource_)
            placement = imageSource_(QString::fromUtf8(src->value));
        else if (src)
            placement.source = QString::fromUtf8(src->value);
        const std::optional<QString> &source = placement.source;
        if (!source) {
            const GumboAttribute *alt = gumbo_get_attribute(&element.attributes, "alt");
            const QString words = !placement.standIn.isEmpty() ? placement.standIn
                : alt                                          ? QString::fromUtf8(alt->value)
                                                               : QString();
            out_ += XhtmlSerializer::escaped(XhtmlSerializer::withXmlCharactersOnly(words));
            return false;
        }
        attributes->append({QStringLiteral("src"), *source});
        if (!gumbo_get_attribute(&element.attributes, "alt"))
            attributes->append({QStringLiteral("alt"), QString()}); // required of every image
        return true;
    }

    const XhtmlSerializer::ImageSource &imageSource_;
    const QStringList &bookFiles_;
    QString out_;
    QList<XhtmlSerializer::Heading> *headings_;
    // The text of the heading being written, while there is one.
    QString *headingText_ = nullptr;
    QSet<QString> ids_;
    QList<FragmentLink> links_;
};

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

// The HTML parser reads the noncharacters U+FDD0 to U+FDEF and the last
// two code points of each plane as U+FFFD, though XML holds those of the
// planes above the first, and all of U+FDD0 to U+FDEF: they pass it as a
// private character of plane 16 that introduces one of plane 15 naming
// them (the introducer itself as a name of its own), and are put back after.
constexpr char32_t passIntroducer = 0x10FFFD;
constexpr char32_t passNames = 0xF0000;
constexpr char32_t introducerName = passNames + 0xFF;

std::optional<char32_t> passNameOf(char32_t character)
{
    if (character >= 0xFDD0 && character <= 0xFDEF)
        return passNames + (character - 0xFDD0);
    if (character > 0xFFFF && (character & 0xFFFE) == 0xFFFE)
        return passNames + 32 + 2 * ((character >> 16) - 1) + (character & 1);
    if (character == passIntroducer)
        return introducerName;
    return std::nullopt;
}

char32_t characterOfPassName(char32_t name)
{
    const char32_t index = name - passNames;
    if (name == introducerName)
        return passIntroducer;
    if (index < 32)
        return 0xFDD0 + index;
    return (((index - 32) / 2 + 1) << 16) | 0xFFFE | ((index - 32) & 1);
}

QString passingNoncharacters(const QString &text)
{
    QString passing;
    passing.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (const std::optional<char32_t> name = passNameOf(character)) {
            passing += QChar::fromUcs4(passIntroducer);
            passing += QChar::fromUcs4(*name);
        } else {
            passing += QChar::fromUcs4(character);
        }
    }
    return passing;
}

QString withNoncharactersBack(const QString &text)
{
    QString introducer;
    introducer += QChar::fromUcs4(passIntroducer);
    if (!text.contains(introducer))
        return text;
    QString back;
    back.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (QStringView(text).sliced(at).startsWith(introducer) && at + 3 < text.size()) {
            back += QChar::fromUcs4(characterOfPassName(QChar::surrogateToUcs4(text[at + 2], text[at + 3])));
            at += 3;
        } else {
            back += text[at];
        }
    }
    return back;
}

} // namespace

namespace XhtmlSerializer {

QString bodyContent(const QByteArray &html, const ImageSource &imageSource, const QStringList &bookFiles,
                    QList<Heading> *headings)
{
    // A whole document around the text, so that the body's rules apply.
    const QByteArray page = QByteArrayLiteral("<!DOCTYPE html><html><head></head><body>")
        + passingNoncharacters(QString::fromUtf8(html)).toUtf8() + QByteArrayLiteral("</body></html>");
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    if (!output)
        return QString();
    const qsizetype headingsBefore = headings ? headings->size() : 0;
    Writer writer(imageSource, bookFiles, headings);
    if (const GumboNode *body = findBody(output->root))
        writer.children(body->v.element.children, Place{Vocabulary::xhtml, QStringLiteral("body")});
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    if (headings)
        for (qsizetype index = headingsBefore; index < headings->size(); ++index) {
            Heading &heading = (*headings)[index];
            heading.id = withNoncharactersBack(heading.id);
            heading.text = withNoncharactersBack(heading.text);
        }
    return withNoncharactersBack(writer.take());
}

QString withXmlCharactersOnly(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                result += text.at(i);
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

QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            result += QStringLiteral("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace XhtmlSerializer
