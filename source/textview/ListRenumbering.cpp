#include "textview/ListRenumbering.h"

#include "markdown/KeptParse.h"
#include "textview/TextLines.h"
#include "textview/TokenWalk.h"

#include <algorithm>
#include <vector>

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

// Gives the markers from `first` on the numbers base, base + 1...; a
// marker reading 0, or the number it should, is left alone. The edits are
// appended last first.
void numberMarkers(const QString &text, const QList<TextRange> &markers, qsizetype first, qint64 base,
                   QList<ListRenumbering::Edit> &edits)
{
    for (qsizetype j = markers.size() - 1; j >= first; --j) {
        const TextRange &marker = markers[j];
        if (marker.length <= 0)
            continue;
        const TextRange number{marker.location, marker.length - 1};
        const qint64 wanted = base + (j - first);
        const qint64 value = integerValue(QStringView(text).sliced(number.location, number.length));
        if (value != 0 && value != wanted)
            edits.append(ListRenumbering::Edit{number, QString::number(wanted)});
    }
}

// The number a list counts from when the marker starts it: the marker's
// own (read from its first 7 characters), 1 for less.
qint64 baseOf(const QString &text, TextRange marker)
{
    const qsizetype digits = std::max<qsizetype>(marker.length - 1, 0);
    return std::max<qint64>(
        integerValue(QStringView(text).sliced(marker.location, digits).first(std::min<qsizetype>(digits, 7))), 1);
}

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
    QList<Edit> edits;
    numberMarkers(text, markers, first, baseOf(text, markers[first]), edits);
    return edits;
}

// The range of the token in the text, its start clipped to the text's end;
// none when it ends beyond the text.
template <typename Token> std::optional<TextRange> rangeIn(const QString &text, const Token *t)
{
    const TextRange range{std::min<qsizetype>(qsizetype(t->start), text.size()), qsizetype(t->len)};
    if (range.end() > text.size())
        return std::nullopt;
    return range;
}

bool isList(unsigned short type)
{
    return type == BLOCK_BULLET_LIST_TIGHT || type == BLOCK_BULLET_LIST_LOOSE || type == BLOCK_ENUMERATED_LIST_TIGHT
        || type == BLOCK_ENUMERATED_LIST_LOOSE;
}

bool isEnumeratedList(unsigned short type)
{
    return type == BLOCK_ENUMERATED_LIST_TIGHT || type == BLOCK_ENUMERATED_LIST_LOOSE;
}

bool isListItem(unsigned short type) { return type == BLOCK_LIST_ITEM_TIGHT || type == BLOCK_LIST_ITEM_LOOSE; }

// The number markers of the list's own items, in order: each item's first
// marker outside the lists nested in it.
template <typename Token> QList<TextRange> itemMarkersOf(const Token *list, const QString &text)
{
    QList<TextRange> markers;
    for (const Token *item = childOf(list); item; item = nextOf(item)) {
        if (!isListItem(item->type))
            continue;
        std::optional<TextRange> marker;
        walkTokens(childOf(item), [&](const Token *t) {
            if (marker || isList(t->type))
                return false;
            if (t->type == ENUMERATED_MARKER) {
                marker = rangeIn(text, t);
                return false;
            }
            return true;
        });
        if (marker)
            markers.append(*marker);
    }
    return markers;
}

template <typename Token>
std::optional<QList<ListRenumbering::Edit>> levelEditsIn(const Token *root, const QString &text, TextRange bound,
                                                         TextRange *listBlockRange)
{
    using ListRenumbering::Edit;
    if (!root || bound.location < 0)
        return std::nullopt;
    const TextRange lines = TextLines::lineRange(text, bound);
    // Each token with the range of the innermost list item holding it.
    struct Pending {
        const Token *token;
        std::optional<TextRange> item;
    };
    std::vector<Pending> pending;
    const auto pushChain = [&](const Token *chain, std::optional<TextRange> item) {
        const size_t from = pending.size();
        for (const Token *t = chain; t; t = nextOf(t))
            pending.push_back({t, item});
        std::reverse(pending.begin() + qsizetype(from), pending.end());
    };
    pushChain(root, std::nullopt);
    bool found = false;
    QList<Edit> edits;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const Token *t = next.token;
        const std::optional<TextRange> range = rangeIn(text, t);
        if (!range)
            continue;
        // A list the edited lines meet, or one in an item they meet (the
        // items after an item that changed level may have changed list).
        if (isEnumeratedList(t->type) && meets(next.item.value_or(*range), lines)) {
            const QList<TextRange> markers = itemMarkersOf(t, text);
            if (!markers.isEmpty()) {
                found = true;
                if (listBlockRange)
                    *listBlockRange = *range;
                // A list inside an item counts from 1, as the preview shows
                // it; a list of its own from its first item's number.
                numberMarkers(text, markers, 0, next.item ? 1 : baseOf(text, markers.first()), edits);
            }
        }
        if (t->type == DOCUMENT || meets(*range, lines))
            pushChain(childOf(t), isListItem(t->type) ? range : next.item);
    }
    if (!found)
        return std::nullopt;
    std::sort(edits.begin(), edits.end(),
              [](const Edit &a, const Edit &b) { return a.range.location > b.range.location; });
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

std::optional<QList<Edit>> levelEditsFor(const token *root, const QString &text, TextRange bound,
                                         TextRange *listBlockRange)
{
    return levelEditsIn(root, text, bound, listBlockRange);
}

std::optional<QList<Edit>> levelEditsFor(const KeptParse &parse, const QString &text, TextRange bound,
                                         TextRange *listBlockRange)
{
    return levelEditsIn(parse.root(), text, bound, listBlockRange);
}

} // namespace ListRenumbering
