#include "preview/MarkdownUtilities.h"

#include "access/AllowedFolders.h"
#include "markdown/MarkdownParse.h"
#include "platform/TextDecoding.h"
#include "util/Strings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QString corruptedSymbolsMessage()
{
    return QCoreApplication::translate("MarkdownUtilities", "The text contains corrupted symbols.");
}

Error conversionFailed() { return Error::posix(0, QStringLiteral("Error converting Markdown to HTML.")); }

} // namespace

std::optional<qsizetype> MarkdownUtilities::firstInvalidUTF8Sequence(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        if (data[at] < 0x80) {
            ++at;
            continue;
        }
        // U+FFFE and U+FFFF are sound UTF-8: the writers carry them, or
        // write U+FFFD for them where the format has no place for them.
        const int length = TextDecoding::wellFormedSequenceLength(data + at, size - at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether every element the HTML opens it also closes, in order, so that it
// parses alone as it would inside the whole body. Void elements, comments
// and self-closed tags stand alone; anything unclear counts as unbalanced.
bool isBalancedHTML(const QByteArray &html)
{
    static const QList<QByteArray> voidElements{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                "input", "link", "meta", "param", "source", "track", "wbr"};
    QList<QByteArray> open;
    const qsizetype size = html.size();
    qsizetype at = 0;
    while ((at = html.indexOf('<', at)) >= 0) {
        if (html.mid(at, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", at + 4);
            if (end < 0)
                return false;
            at = end + 3;
            continue;
        }
        const bool closing = at + 1 < size && html.at(at + 1) == '/';
        qsizetype nameStart = at + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < size
               && (isAsciiLetter(html.at(nameEnd))
                   || (nameEnd > nameStart && html.at(nameEnd) >= '0' && html.at(nameEnd) <= '9')))
            ++nameEnd;
        if (nameEnd == nameStart) { // not a tag: text
            ++at;
            continue;
        }
        QByteArray name = html.mid(nameStart, nameEnd - nameStart);
        for (char &c : name)
            c = asciiLower(c);
        const qsizetype end = html.indexOf('>', nameEnd);
        if (end < 0)
            return false;
        const bool selfClosed = html.at(end - 1) == '/';
        at = end + 1;
        if (closing) {
            if (open.isEmpty() || open.last() != name)
                return false;
            open.removeLast();
        } else if (!selfClosed && !voidElements.contains(name)) {
            // Raw text: its content holds no tags.
            if (name == "script" || name == "style" || name == "textarea") {
                const qsizetype close = html.indexOf("</" + name, at);
                if (close < 0)
                    return false;
                at = close;
            }
            open.append(name);
        }
    }
    return open.isEmpty();
}

// The top-level blocks of the written body: each block token's output, and
// what follows the last one (the notes). A block of raw HTML that leaves an
// element open (a comment or a <details> that spans blank lines) takes the
// blocks after it until the group closes, so that each block parses alone as
// it would inside the whole body.
std::optional<QList<QByteArray>> topLevelBlocks(const MarkdownParse &parse, const QByteArray &output)
{
    // Past this many blocks an open group just takes the rest.
    constexpr int longestGroup = 64;
    QList<QByteArray> blocks;
    qsizetype end = 0;
    qsizetype groupStart = -1; // the open group's first byte
    int grouped = 0;
    for (const token *t = parse.root() ? parse.root()->child : nullptr; t; t = t->next) {
        if (t->out_len == 0)
            continue;
        const qsizetype start = qsizetype(t->out_start);
        if (start < end || start + qsizetype(t->out_len) > output.size())
            return std::nullopt;
        end = start + qsizetype(t->out_len);
        if (groupStart >= 0) {
            if (grouped < longestGroup && isBalancedHTML(output.mid(groupStart, end - groupStart))) {
                blocks.append(output.mid(groupStart, end - groupStart).trimmed());
                groupStart = -1;
            } else {
                ++grouped;
            }
            continue;
        }
        const QByteArray block = output.mid(start, end - start).trimmed();
        if (t->type == BLOCK_HTML && !isBalancedHTML(block)) {
            groupStart = start;
            grouped = 1;
            continue;
        }
        blocks.append(block);
    }
    if (groupStart >= 0) {
        blocks.append(output.mid(groupStart).trimmed());
        return blocks;
    }
    const QByteArray rest = output.mid(end).trimmed();
    if (!rest.isEmpty())
        blocks.append(rest);
    return blocks;
}

} // namespace

QString MarkdownUtilities::markBytesOfTheFile(const QString &html)
{
    const auto held = [](QChar character) { return TextDecoding::standsForByte(character.unicode()); };
    if (std::none_of(html.begin(), html.end(), held))
        return html;
    const auto sign = &TextDecoding::signOfByte;
    QString marked;
    marked.reserve(html.size() + 64);
    // Where the writer's HTML is: in text, in a tag (and in which of its
    // quotes), or in content that is not markup until its end.
    enum class Place { text, tag, notMarkup } place = Place::text;
    QChar quote;
    QString end;
    const QStringView view(html);
    for (qsizetype at = 0; at < view.size(); ++at) {
        const QChar character = view[at];
        if (place == Place::notMarkup && view.mid(at).startsWith(end, Qt::CaseInsensitive)) {
            end.clear();
            place = Place::text;
        }
        if (held(character)) {
            // One of the file's own characters, held as its bytes.
            if (const std::optional<TextDecoding::SpelledCharacter> spelled =
                    TextDecoding::spelledCharacterAt(view, at)) {
                marked += spelled->character;
                at += spelled->length - 1;
                continue;
            }
            if (place == Place::text)
                marked += QStringLiteral("<span class=\"file-byte\">") + sign(character) + QStringLiteral("</span>");
            else
                marked += sign(character);
            continue;
        }
        marked += character;
        switch (place) {
        case Place::text:
            if (character != QLatin1Char('<'))
                break;
            if (view.mid(at).startsWith(QLatin1String("<!--"))) {
                place = Place::notMarkup;
                end = QStringLiteral("-->");
                break;
            }
            place = Place::tag;
            quote = QChar();
            // The elements whose content is text, not markup.
            for (const QLatin1String name :
                 {QLatin1String("script"), QLatin1String("style"), QLatin1String("title"), QLatin1String("textarea")}) {
                const QStringView after = view.mid(at + 1 + name.size(), 1);
                if (view.mid(at + 1).startsWith(name, Qt::CaseInsensitive)
                    && (after.isEmpty() || after[0] == QLatin1Char('>') || after[0] == QLatin1Char('/')
                        || after[0].isSpace()))
                    end = QStringLiteral("</") + name;
            }
            break;
        case Place::tag:
            if (!quote.isNull()) {
                if (character == quote)
                    quote = QChar();
            } else if (character == QLatin1Char('"') || character == QLatin1Char('\'')) {
                quote = character;
            } else if (character == QLatin1Char('>')) {
                place = end.isEmpty() ? Place::text : Place::notMarkup;
            }
            break;
        case Place::notMarkup:
            break;
        }
    }
    return marked;
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdown(const QString &text, uint64_t extensions,
                                                                 output_format_code format, const QString &filePath,
                                                                 bool holdsBytes)
{
    return convert(text, extensions, format, filePath, holdsBytes, nullptr);
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdown(const QString &text, uint64_t extensions,
                                                                 output_format_code format, const QString &filePath,
                                                                 bool holdsBytes, const PictureCopier &copier,
                                                                 bool numberEveryEquation)
{
    return convert(text, extensions, format, filePath, holdsBytes, nullptr, std::nullopt, &copier, numberEveryEquation);
}

namespace {

// The engine's call for a picture copy: the path of the copy as a new C
// string, or none.
char *copyPicture(const char *path, void *context)
{
    const auto &copier = *static_cast<const MarkdownUtilities::PictureCopier *>(context);
    const std::optional<QString> copy = copier(QString::fromUtf8(path));
    return copy ? strdup(copy->toUtf8().constData()) : nullptr;
}

} // namespace

MarkdownUtilities::Conversion MarkdownUtilities::convert(const QString &text, uint64_t extensions,
                                                         output_format_code format, const QString &filePath,
                                                         bool holdsBytes, std::optional<QStringList> *blocks,
                                                         std::optional<output_format_code> rawFormat,
                                                         const PictureCopier *copier, bool numberEveryEquation)
{
    if (text.isEmpty())
        return {};
    const QString folder = filePath.isEmpty() ? QString() : QFileInfo(filePath).path();

    std::unique_ptr<MarkdownParse> parse;
    std::optional<QByteArray> output;
    {
        // Transcluded files and pictures may lie in folders the user granted:
        // hold their access while the engine reads them.
        AllowedFolders allowed;
        parse = MarkdownParse::fromWritersText(text, holdsBytes, extensions, 0,
                                               MarkdownParse::Transclusion{folder, allowed.folders(), format});
        if (!parse)
            return {std::nullopt, conversionFailed()};
        // Without a document's folder no picture file is read: the writer
        // names every picture of the document's files as not shown.
        if (copier) {
            docx_settings pictures{false, 0, nullptr, nullptr, allowed.folders()};
            pictures.copy_picture = &copyPicture;
            pictures.copy_context = const_cast<PictureCopier *>(copier);
            pictures.number_every_equation = numberEveryEquation;
            output = parse->exportWithPictures(format, pictures, folder.toUtf8());
        } else {
            output = parse->exportAs(format, rawFormat);
        }
    }
    if (!output)
        return {std::nullopt, conversionFailed()};
    if (blocks) {
        // Blocks begin and end at the writer's tags, so each is whole UTF-8.
        blocks->reset();
        if (const std::optional<QList<QByteArray>> parts = topLevelBlocks(*parse, *output)) {
            QStringList texts;
            texts.reserve(parts->size());
            for (const QByteArray &part : *parts)
                texts.append(QString::fromUtf8(part));
            *blocks = std::move(texts);
        }
    }
    // The HTML writer writes U+FFFD for bytes that are not UTF-8; the text
    // itself still tells that a transcluded file held some.
    const QByteArrayView written =
        format == FORMAT_HTML ? QByteArrayView(parse->source(), parse->sourceLength()) : QByteArrayView(*output);
    const std::optional<qsizetype> invalid = firstInvalidUTF8Sequence(written);
    // At most 50 bytes from the refused one.
    QByteArray shown =
        invalid ? written.sliced(*invalid, qMin(qsizetype(50), written.size() - *invalid)).toByteArray() : QByteArray();
    parse.reset();
    output->append('\n');

    // Unsound bytes become replacement characters; the rest of the text stays.
    QString result = QString::fromUtf8(*output);
    if (format == FORMAT_HTML && holdsBytes) {
        result = markBytesOfTheFile(result);
        if (blocks && *blocks)
            for (QString &block : **blocks)
                block = markBytesOfTheFile(block);
    }
    if (!invalid)
        return {std::move(result), std::nullopt};
    if (const qsizetype end = shown.indexOf('\0'); end >= 0)
        shown.truncate(end);
    const QString description =
        corruptedSymbolsMessage() + QStringLiteral(" [") + QString::fromUtf8(shown) + QLatin1Char(']');
    return {std::move(result), Error::posix(0, description)};
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdownToBodyBlocks(const QString &text,
                                                                             const QString &filePath,
                                                                             std::optional<QStringList> *blocks,
                                                                             bool holdsBytes)
{
    return convert(text, bodyExtensions, FORMAT_HTML, filePath, holdsBytes, blocks);
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdownToFullHTML(const QString &text, const QString &filePath,
                                                                           bool holdsBytes)
{
    return convertMarkdown(text, fullPageExtensions, FORMAT_HTML, filePath, holdsBytes);
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdownToBodyHTML(const QString &text, const QString &filePath,
                                                                           bool holdsBytes)
{
    return convertMarkdown(text, bodyExtensions, FORMAT_HTML, filePath, holdsBytes);
}

MarkdownUtilities::Conversion MarkdownUtilities::convertMarkdownToBookBodyHTML(const QString &text,
                                                                               const QString &filePath, bool holdsBytes)
{
    return convert(text, bodyExtensions, FORMAT_HTML, filePath, holdsBytes, nullptr, FORMAT_EPUB);
}

QString MarkdownUtilities::wrapTransclusionItemsInSource(const QString &text)
{
    static const QRegularExpression marker = Strings::icuRegularExpression(QStringLiteral("(\\{{2}(?!TOC).+?\\}{2})"));
    QString result = text;
    return result.replace(marker, QStringLiteral("\n\n<span class='trans-wrapper'>\n\n\\1\n\n</span>\n"));
}

// ---- Anchors ----

QString MarkdownUtilities::AnchorItem::debugDescription() const
{
    return QStringLiteral("ElementType %1, range {%2, %3}, label %4")
        .arg(elementType)
        .arg(range.location)
        .arg(range.length)
        .arg(label ? QStringLiteral("Optional(\"%1\")").arg(*label) : QStringLiteral("nil"));
}

namespace {

bool isTopLevelAnchor(int type)
{
    switch (type) {
    case BLOCK_BLOCKQUOTE:
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED:
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_THEMATIC_BREAK:
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE:
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2:
        return true;
    default:
        return false;
    }
}

// The token's text less `head` characters at its start and `tail` at its
// end; empty when there is not that much.
QString innerText(const QString &text, const token *t, qsizetype head, qsizetype tail)
{
    const qsizetype length = qsizetype(t->len) - head - tail;
    if (length <= 0)
        return {};
    return text.mid(qsizetype(t->start) + head, length);
}

} // namespace

std::optional<QList<MarkdownUtilities::AnchorItem>> MarkdownUtilities::anchorElementsFromSource(const QString &text)
{
    const std::unique_ptr<MarkdownParse> parse = MarkdownParse::fromEditorText(text, ext::anchors_set);
    if (!parse)
        return std::nullopt;
    QList<AnchorItem> items;
    QStringList referenceLabels;

    // Depth-first over the tree with an explicit stack: a hostile nesting
    // depth cannot exhaust the call stack. Top-level blocks have depth 1.
    struct Pending {
        const token *t;
        int depth;
    };
    std::vector<Pending> pending;
    if (parse->root() && parse->root()->child)
        pending.push_back({parse->root()->child, 1});
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        const token *t = current.t;
        if (t->next)
            pending.push_back({t->next, current.depth});

        const TextRange range{qsizetype(t->start), qsizetype(t->len)};
        switch (t->type) {
        case PAIR_TRANSCLUSION:
            items.append({t->type, range, false, std::nullopt});
            break;
        case PAIR_BRACKET_IMAGE: {
            const token *next = t->next;
            if (next && next->type == PAIR_PARENTHESES) {
                items.append({t->type, range, false, std::nullopt});
            } else {
                const QString label =
                    next && next->type == PAIR_BRACKET ? innerText(text, next, 1, 1) : innerText(text, t, 2, 1);
                items.append({t->type, range, true, Strings::refImageLabelString(label)});
            }
            break;
        }
        case BLOCK_LINK_DEFINITION:
            if (t->child && t->child->next && t->child->next->type == COLON) {
                const QString label = Strings::refImageLabelString(innerText(text, t->child, 1, 1));
                if (!label.isEmpty())
                    referenceLabels.append(label);
            }
            break;
        default:
            if (current.depth == 1 && isTopLevelAnchor(t->type))
                items.append({t->type, range, false, std::nullopt});
            break;
        }
        // Children after the siblings' turn would reorder the items: take
        // the children first.
        if (t->child)
            pending.push_back({t->child, current.depth + 1});
    }

    QList<AnchorItem> kept;
    for (AnchorItem &item : items) {
        if (item.isSkippable && item.label && referenceLabels.contains(*item.label))
            item.isSkippable = false;
        if (!item.isSkippable)
            kept.append(item);
    }
    return kept;
}
