#include "textview/ListRenumbering.h"

#include "markdown/KeptParse.h"
#include "textview/TextLines.h"
#include "textview/TokenWalk.h"

namespace {


// The leading integer of the text, as a number's own reading does: blanks,
// a sign, then digits up to the first other character.
qint64 integerValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value > 99'999'999'999'999LL)
            break; // beyond any list's count: left as it is
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

struct Collector {
    const QString &text;
    TextRange bound;
    TextRange listBlockRange;
    QList<TextRange> markers;

    template <typename Token> void walk(const Token *first)
    {
        walkTokens(first, [this](const Token *t) {
            const qsizetype length = text.size();
            const TextRange range{std::min<qsizetype>(qsizetype(t->start), length), qsizetype(t->len)};
            if (range.end() > length)
                return false;
            if (t->type == BLOCK_ENUMERATED_LIST_TIGHT || t->type == BLOCK_ENUMERATED_LIST_LOOSE) {
                if (!meets(range, bound))
                    return false;
                markers.clear();
                listBlockRange = range;
            } else if (t->type == ENUMERATED_MARKER) {
                if (meets(range, listBlockRange))
                    markers.append(range);
                return false;
            }
            // A list that meets the bound lies inside blocks that meet it,
            // and its markers inside it: the rest of the tree holds nothing
            // to collect.
            return t->type == DOCUMENT || meets(range, bound) || meets(range, listBlockRange);
        });
    }
};

template <typename Token>
std::optional<QList<ListRenumbering::Edit>> editsIn(const Token *root, const QString &text, TextRange bound,
                                                    TextRange *listBlockRange)
{
    using ListRenumbering::Edit;
    if (!root || bound.location < 0)
        return std::nullopt;
    Collector collector{text, bound, listBlockRange ? *listBlockRange : TextRange{}, {}};
    collector.walk(root);
    if (listBlockRange)
        *listBlockRange = collector.listBlockRange;
    const QList<TextRange> &markers = collector.markers;
    if (markers.isEmpty())
        return std::nullopt;
    const TextRange lines = TextLines::lineRange(text, bound);
    qsizetype first = 0;
    for (qsizetype i = 1; i < markers.size(); ++i)
        if (meets(markers[i], lines)) {
            first = i;
            break;
        }
    const TextRange &start = markers[first];
    const qint64 base =
        std::max<qint64>(integerValue(QStringView(text)
                                          .sliced(start.location, std::max<qsizetype>(start.length - 1, 0))
                                          .first(std::min<qsizetype>(std::max<qsizetype>(start.length - 1, 0), 7))),
                         1);
    QList<Edit> edits;
    for (qsizetype j = markers.size() - 1; j >= first; --j) {
        const TextRange &marker = markers[j];
        if (marker.length <= 0)
            continue;
        const TextRange number{marker.location, marker.length - 1};
        const qint64 wanted = base + (j - first);
        const qint64 value = integerValue(QStringView(text).sliced(number.location, number.length));
        if (value != 0 && value != wanted)
            edits.append(Edit{number, QString::number(wanted)});
    }
    return edits;
}

} // namespace

namespace ListRenumbering {

std::optional<QList<Edit>> editsFor(const token *root, const QString &text, TextRange bound, TextRange *listBlockRange)
{
    return editsIn(root, text, bound, listBlockRange);
}

std::optional<QList<Edit>> editsFor(const KeptParse &parse, const QString &text, TextRange bound,
                                    TextRange *listBlockRange)
{
    return editsIn(parse.root(), text, bound, listBlockRange);
}

} // namespace ListRenumbering
