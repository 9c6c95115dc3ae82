#include "markdown/KeptParse.h"

#include "markdown/MarkdownParse.h"

#include "position_map.h"

#include <algorithm>
#include <optional>

namespace {

bool isHeading(uint16_t type)
{
    return (type >= BLOCK_H1 && type <= BLOCK_H6) || type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
}

// Tokens whose children are all read, and the token after them: brackets
// of every kind (images among them), parentheses and a heading's label.
bool isBracketLike(uint16_t type)
{
    return (type >= PAIR_BRACKET && type <= PAIR_BRACKET_VARIABLE) || type == PAIR_PARENTHESES || type == MANUAL_LABEL;
}

// Whether the token after one of the type is read.
bool readsNext(uint16_t type) { return isBracketLike(type) || type == LONE_BACKSLASH; }

bool isCodeBlock(uint16_t type) { return type == BLOCK_CODE_FENCED || type == BLOCK_CODE_INDENTED; }

// Blocks styled from their text, whose children are read no further than
// the first (a fence line) and the last (the closing fence).
bool isReadAtItsEnds(uint16_t type) { return isCodeBlock(type) || type == BLOCK_HTML; }

// Whether a fence line names a language whose code is styled from its
// tokens (formulas, diagrams), in any case.
bool namesTokenStyledCode(const char *line, size_t length)
{
    const QLatin1StringView text(line, qsizetype(length));
    return text.contains(QLatin1StringView("latex"), Qt::CaseInsensitive)
        || text.contains(QLatin1StringView("mermaid"), Qt::CaseInsensitive);
}

// A heading of the "# ..." form: one line, which ends every block open above
// it, and which the lines after it cannot make anything else.
bool isAtxHeading(uint16_t type) { return type >= BLOCK_H1 && type <= BLOCK_H6; }

// No token: a chain with none kept yet, a block with none before it.
constexpr uint32_t noIndex = UINT32_MAX;

// A type as a kept token's `previousType` holds it.
uint16_t asPreviousType(uint16_t type) { return type < KeptToken::noType ? type : KeptToken::noType; }

// Room for a kept token every three characters, more than most texts keep
// (a denser one grows it). What stays unused of the reserve is never
// touched, and so costs no memory.
size_t reserveFor(qsizetype sourceLength) { return std::min<size_t>(size_t(sourceLength / 3), size_t(1) << 22) + 16; }

} // namespace

// Keeps the tree in one walk down it, without recursion (deep nesting cannot
// overflow the stack): each engine token is read once, in the order of a
// walk down the tree, its own walk or the engine's walk that frees the tree.
class KeptParse::Builder {
public:
    Builder(KeptParse &kept, MarkdownParse &parse, Leaves leaves) : kept_(kept), parse_(parse), leaves_(leaves) {}

    // Keeps the chain and all below it, leaving the tree as it is.
    void build(token *first)
    {
        open(first, false, true);
        while (!chains_.empty()) {
            token *t = chains_.back().next;
            if (!t) {
                endChain();
                continue;
            }
            chains_.back().next = t->next;
            keep(t);
        }
    }

    // The same, in the walk that frees the chain and all below it.
    void buildFreeing(token *first)
    {
        open(first, false, true);
        const token_visitor visitor{[](void *builder, token *t) { static_cast<Builder *>(builder)->keep(t); },
                                    [](void *builder) { static_cast<Builder *>(builder)->endChain(); }, this};
        token_chain_free_visiting(first, &visitor);
    }

private:
    // A chain being kept: its next engine token (for a walk of our own), its
    // first and last ones kept, the type of the last one read, whether its
    // leaves are all kept, whether only its first and last tokens are,
    // whether it lies among the blocks (where code blocks are listed), and
    // where its own links start in links_.
    struct Chain {
        token *next;
        uint32_t first;
        uint32_t previous;
        uint16_t lastType;
        uint16_t parentType;
        bool keepLeaves;
        bool keepEnds;
        bool amongBlocks;
        size_t links;
    };
    // That `from` leads to `to`, a token further on in the same chain, not
    // kept yet. Told by its address alone: in the walk that frees the tree,
    // the tokens read before are gone.
    struct Link {
        Links *links;
        uint32_t from;
        const token *to;
    };

    // The next token of the innermost chain open; its own children open a
    // chain of their own, which the walk goes down next.
    void keep(token *t)
    {
        std::vector<KeptToken> &tokens = kept_.tokens_;
        Chain &chain = chains_.back();
        const uint16_t previousType = chain.lastType;
        chain.lastType = asPreviousType(t->type);
        if (leftOut(chain, t, previousType))
            return;
        if (chain.keepEnds && chain.previous != noIndex && chain.previous != chain.first) {
            // The token kept last is not the chain's last after all.
            dropFrom(chain.previous);
            chain.previous = chain.first;
        }
        const auto index = uint32_t(tokens.size());
        KeptToken kept{};
        kept.start = t->start;
        kept.len = t->len;
        kept.type = t->type;
        kept.hasMate = t->mate != nullptr;
        kept.unmatched = t->unmatched;
        kept.hasChild = t->child != nullptr;
        kept.previousType = previousType;
        if (chain.previous != noIndex)
            tokens[chain.previous].nextOffset = index - chain.previous;
        tokens.push_back(kept);
        const bool firstOfChain = chain.previous == noIndex;
        if (firstOfChain) {
            chain.first = index;
            if (chain.keepEnds && chain.parentType == BLOCK_CODE_FENCED
                && namesTokenStyledCode(parse_.source() + t->start, t->len))
                chain.keepEnds = false;
        }
        chain.previous = index;
        for (size_t i = chain.links; i < links_.size(); ++i)
            if (links_[i].to == t) {
                links_[i].links->emplace_back(links_[i].from, index);
                links_[i] = links_.back();
                links_.pop_back();
                break;
            }
        if (t->mate && t->type == BRACKET_OPEN)
            links_.push_back({&kept_.mates_, index, t->mate});
        if (t->type == BULLET_MARKER || t->type == ENUMERATED_MARKER)
            if (const token *box = find_task_marker(t, parse_.source())) {
                links_.push_back({&kept_.taskMarkers_, index, box});
                chain.keepLeaves = true; // what follows the box is read
            }
        if (chain.amongBlocks && isCodeBlock(t->type))
            kept_.codeBlocks_.push_back(index);
        // The label is retyped before its chain is kept.
        token *label = isHeading(t->type) ? parse_.headerManualLabel(t) : nullptr;
        if (t->child) {
            // A fence line is a code block's first child.
            const bool readChildren =
                isBracketLike(t->type) || isCodeBlock(t->type) || (firstOfChain && isCodeBlock(chain.parentType));
            const bool amongBlocks = chain.amongBlocks && !isCodeBlock(t->type) && mayHoldCodeBlocks(t->type);
            open(t->child, readChildren, amongBlocks, t->type); // `chain` is not used after this
            if (label)
                links_.push_back({&kept_.labels_, index, label});
        }
    }

    void open(token *first, bool keepLeaves, bool amongBlocks, uint16_t parentType = DOCUMENT)
    {
        const bool all = leaves_ == Leaves::all;
        chains_.push_back({first, noIndex, noIndex, KeptToken::noType, parentType, keepLeaves || all,
                           !all && isReadAtItsEnds(parentType), amongBlocks, links_.size()});
    }

    // Takes back the tokens from `cut` on (a token and all below it, the
    // last kept) with their links: those made since it was kept, which lead
    // to it or further.
    void dropFrom(uint32_t cut)
    {
        kept_.tokens_.resize(cut);
        for (Links *links : {&kept_.labels_, &kept_.taskMarkers_, &kept_.mates_})
            while (!links->empty() && links->back().second >= cut)
                links->pop_back();
        while (!kept_.codeBlocks_.empty() && kept_.codeBlocks_.back() >= cut)
            kept_.codeBlocks_.pop_back();
        const auto pending = links_.begin() + qsizetype(chains_.back().links);
        links_.erase(std::remove_if(pending, links_.end(), [cut](const Link &link) { return link.from >= cut; }),
                     links_.end());
    }

    // Whether the token is a leaf of text or a line end that no reader can
    // tell from its absence (KeptParse.h says which are kept).
    static bool leftOut(const Chain &chain, const token *t, uint16_t previousType)
    {
        return (t->type == TEXT || t->type == LINE_END) && !chain.keepLeaves && chain.previous != noIndex && !t->child
            && !t->mate && !readsNext(previousType);
    }

    // The innermost chain open has ended: a link whose token it did not
    // keep leads nowhere.
    void endChain()
    {
        links_.resize(chains_.back().links);
        chains_.pop_back();
    }

    KeptParse &kept_;
    MarkdownParse &parse_;
    const Leaves leaves_;
    std::vector<Chain> chains_;
    std::vector<Link> links_;
};

std::unique_ptr<KeptParse> KeptParse::from(MarkdownParse &parse, token *first, Leaves leaves)
{
    if (!first)
        first = const_cast<token *>(parse.root());
    std::unique_ptr<KeptParse> kept = prepared(parse, first != nullptr, nullptr);
    if (first) {
        Builder(*kept, parse, leaves).build(first);
        kept->finish();
    }
    return kept;
}

std::unique_ptr<KeptParse> KeptParse::takenFrom(MarkdownParse &parse, std::unique_ptr<KeptParse> spare)
{
    token *root = parse.takeTree();
    std::unique_ptr<KeptParse> kept = prepared(parse, root != nullptr, std::move(spare));
    if (root) {
        Builder(*kept, parse, Leaves::read).buildFreeing(root);
        kept->finish();
    }
    return kept;
}

std::unique_ptr<KeptParse> KeptParse::prepared(const MarkdownParse &parse, bool hasTree,
                                               std::unique_ptr<KeptParse> spare)
{
    std::unique_ptr<KeptParse> kept(new KeptParse);
    kept->generation_ = parse.generation();
    kept->sourceLength_ = parse.sourceLength();
    if (!hasTree)
        return kept;
    if (spare && spare->servesAsSpareFor(kept->sourceLength_)) {
        // Grown only when this text needs more tokens than the last did.
        kept->tokens_ = std::move(spare->tokens_);
        kept->tokens_.clear();
    } else {
        kept->tokens_.reserve(reserveFor(kept->sourceLength_));
    }
    return kept;
}

bool KeptParse::servesAsSpareFor(qsizetype sourceLength) const
{
    // Its tokens were touched, and so take memory, as far as they were used.
    return sourceLength <= 2 * sourceLength_ && sourceLength_ <= 2 * sourceLength;
}

void KeptParse::finish()
{
    // Made as chains ended, an inner one before the one holding it.
    for (Links *links : {&labels_, &taskMarkers_, &mates_}) {
        std::sort(links->begin(), links->end());
        links->shrink_to_fit();
    }
    codeBlocks_.shrink_to_fit();
}

TextEdit TextEdit::followedBy(qsizetype from, qsizetype removed, qsizetype added) const
{
    TextEdit joined = *this;
    const qsizetype end = from + removed;
    if (end > joined.newEnd) {
        joined.oldEnd += end - joined.newEnd;
        joined.newEnd = end;
    }
    joined.start = std::min(joined.start, from);
    joined.newEnd += added - removed;
    return joined;
}

bool KeptParse::updateForEdit(QStringView text, const TextEdit &edit, uint64_t extensions, uint64_t generation,
                              qsizetype longestStretch)
{
    const KeptToken *root = this->root();
    if (!root || !root->child() || edit.start < 0 || edit.start > edit.oldEnd || edit.oldEnd > sourceLength_
        || edit.newEnd < edit.start || text.size() != sourceLength_ + edit.shift())
        return false;
    std::vector<uint32_t> blocks; // the top-level ones, by index
    for (const KeptToken *block = root->child(); block; block = block->next())
        blocks.push_back(uint32_t(block - root));
    const auto startOf = [&](size_t block) { return qsizetype(tokens_[blocks[block]].start); };
    // A heading that starts its line with its "#": one indented or after a
    // quote's marker may be read otherwise once the lines above change.
    // Positions before the edit are those of both texts; the heading after
    // is looked up in the text after.
    const auto isHeadingBlock = [&](size_t block) {
        const KeptToken &heading = tokens_[blocks[block]];
        const qsizetype at = heading.start >= edit.oldEnd ? heading.start + edit.shift() : heading.start;
        return isAtxHeading(heading.type) && at < text.size() && text[at] == u'#' && (at == 0 || text[at - 1] == u'\n');
    };

    size_t edited = 0; // the block the edit starts in
    while (edited + 1 < blocks.size() && startOf(edited + 1) <= edit.start)
        ++edited;
    std::optional<size_t> before;
    for (size_t block = edited; block-- > 0;)
        if (isHeadingBlock(block)) {
            before = block;
            break;
        }
    // The heading after must lie wholly after the edit, the line end before
    // it included.
    std::optional<size_t> after;
    for (size_t block = edited + 1; block < blocks.size(); ++block)
        if (startOf(block) > edit.oldEnd && isHeadingBlock(block)) {
            after = block;
            break;
        }
    if (!before && !after)
        return false;
    const qsizetype stretchStart = before ? startOf(*before) : 0;
    // The heading after is parsed too, with what follows it up to the next
    // block, so that the stretch's parse tells what it is.
    const qsizetype oldStretchEnd = after && *after + 1 < blocks.size() ? startOf(*after + 1) : sourceLength_;
    const qsizetype stretchEnd = oldStretchEnd + edit.shift();
    if (stretchEnd - stretchStart > longestStretch || stretchEnd < stretchStart)
        return false;

    // Metadata is read from the first line up to the first empty line: a
    // stretch after one holds none.
    if (stretchStart > 0 && !text.first(stretchStart).startsWith(u'\n') && !text.first(stretchStart).contains(u"\n\n"))
        return false;
    const uint64_t stretchExtensions = stretchStart > 0 ? extensions | ext::no_metadata : extensions;
    std::unique_ptr<KeptParse> stretch;
    if (auto made =
            MarkdownParse::fromEditorText(text.sliced(stretchStart, stretchEnd - stretchStart), stretchExtensions))
        stretch = takenFrom(*made);
    MarkdownParse::releaseTokenMemory();
    if (stretchEnd > stretchStart && (!stretch || !stretch->root()))
        return false;

    // The stretch's blocks taken: those before the heading after.
    uint32_t taken = 1;
    uint32_t lastTaken = 0;
    if (stretch && stretch->root()) {
        const KeptToken *stretchRoot = stretch->root();
        taken = uint32_t(stretch->tokens_.size());
        const KeptToken *heading = after ? &tokens_[blocks[*after]] : nullptr;
        const qsizetype headingAt = heading ? heading->start + edit.shift() - stretchStart : -1;
        bool found = false;
        for (const KeptToken *block = stretchRoot->child(); block; block = block->next()) {
            if (heading && qsizetype(block->start) >= headingAt) {
                if (qsizetype(block->start) != headingAt || block->type != heading->type || block->len != heading->len)
                    return false;
                taken = uint32_t(block - stretchRoot);
                found = true;
                break;
            }
            lastTaken = uint32_t(block - stretchRoot);
        }
        if (heading && !found)
            return false;
    } else if (after) {
        return false;
    }

    const size_t firstReplaced = before.value_or(0);
    splice(blocks[firstReplaced], after ? blocks[*after] : uint32_t(tokens_.size()),
           firstReplaced > 0 ? blocks[firstReplaced - 1] : noIndex, stretch.get(), taken, lastTaken, stretchStart,
           edit.shift());
    sourceLength_ = text.size();
    generation_ = generation;
    return true;
}

void KeptParse::splice(uint32_t from, uint32_t to, uint32_t previous, const KeptParse *stretch, uint32_t taken,
                       uint32_t lastTaken, qsizetype stretchStart, qsizetype shift)
{
    // The stretch's tokens from its first block up to `taken`, its root aside.
    const uint32_t added = stretch ? taken - 1 : 0;
    const uint32_t removed = to - from;
    const size_t oldSize = tokens_.size();
    if (added > removed) {
        tokens_.resize(oldSize + added - removed);
        std::move_backward(tokens_.begin() + to, tokens_.begin() + qsizetype(oldSize), tokens_.end());
    } else if (added < removed) {
        std::move(tokens_.begin() + to, tokens_.end(), tokens_.begin() + from + added);
        tokens_.resize(oldSize - (removed - added));
    }
    if (stretch)
        std::copy_n(stretch->tokens_.begin() + 1, added, tokens_.begin() + from);
    for (uint32_t i = from; i < from + added; ++i)
        tokens_[i].start += uint32_t(stretchStart);
    const uint32_t tail = from + added;
    for (size_t i = tail; i < tokens_.size(); ++i)
        tokens_[i].start = uint32_t(qsizetype(tokens_[i].start) + shift);
    // The document ends where its last line does: in the stretch when the
    // stretch runs to the end.
    if (tail < tokens_.size())
        tokens_[0].len = uint32_t(qsizetype(tokens_[0].len) + shift);
    else
        tokens_[0].len = uint32_t(stretchStart + (stretch ? qsizetype(stretch->tokens_[0].len) : 0));

    // The top-level chain through the new blocks.
    const uint32_t next = tail < tokens_.size() ? tail : noIndex;
    uint32_t last = previous;
    if (added > 0) {
        tokens_[from].previousType = previous != noIndex ? asPreviousType(tokens_[previous].type) : KeptToken::noType;
        if (previous != noIndex)
            tokens_[previous].nextOffset = from - previous;
        last = from + lastTaken - 1;
    }
    if (last != noIndex)
        tokens_[last].nextOffset = next != noIndex ? next - last : 0;
    if (next != noIndex)
        tokens_[next].previousType = last != noIndex ? asPreviousType(tokens_[last].type) : KeptToken::noType;
    tokens_[0].hasChild = tokens_.size() > 1;

    // Links and code blocks: those of the tokens replaced go, the stretch's
    // come, those after move with their tokens.
    const auto moved = [&](uint32_t index) { return index >= to ? index + added - removed : index; };
    const auto isTaken = [&](uint32_t index) { return index >= 1 && index < 1 + added; };
    for (auto [links, stretchLinks] : {std::pair{&labels_, stretch ? &stretch->labels_ : nullptr},
                                       std::pair{&taskMarkers_, stretch ? &stretch->taskMarkers_ : nullptr},
                                       std::pair{&mates_, stretch ? &stretch->mates_ : nullptr}}) {
        Links spliced;
        spliced.reserve(links->size());
        for (const auto &[source, target] : *links)
            if (source < from)
                spliced.emplace_back(source, target);
        if (stretchLinks)
            for (const auto &[source, target] : *stretchLinks)
                if (isTaken(source) && isTaken(target))
                    spliced.emplace_back(source - 1 + from, target - 1 + from);
        for (const auto &[source, target] : *links)
            if (source >= to)
                spliced.emplace_back(moved(source), moved(target));
        *links = std::move(spliced);
    }
    std::vector<uint32_t> codeBlocks;
    codeBlocks.reserve(codeBlocks_.size());
    for (const uint32_t index : codeBlocks_)
        if (index < from)
            codeBlocks.push_back(index);
    if (stretch)
        for (const uint32_t index : stretch->codeBlocks_)
            if (isTaken(index))
                codeBlocks.push_back(index - 1 + from);
    for (const uint32_t index : codeBlocks_)
        if (index >= to)
            codeBlocks.push_back(moved(index));
    codeBlocks_ = std::move(codeBlocks);
}

const KeptToken *KeptParse::find(const Links &links, const KeptToken *from) const
{
    if (!from || tokens_.empty())
        return nullptr;
    const auto index = uint32_t(from - tokens_.data());
    const auto at = std::lower_bound(links.begin(), links.end(), std::pair<uint32_t, uint32_t>{index, 0});
    if (at == links.end() || at->first != index)
        return nullptr;
    return tokens_.data() + at->second;
}

std::vector<const KeptToken *> KeptParse::codeBlocks() const
{
    std::vector<const KeptToken *> blocks;
    blocks.reserve(codeBlocks_.size());
    for (const uint32_t index : codeBlocks_)
        blocks.push_back(tokens_.data() + index);
    return blocks;
}

bool KeptParse::mayHoldCodeBlocks(uint16_t type)
{
    return type == DOCUMENT || (type >= BLOCK_BLOCKQUOTE && type <= BLOCK_TOC);
}

size_t KeptParse::memoryUse() const
{
    return sizeof(*this) + tokens_.size() * sizeof(KeptToken)
        + (labels_.size() + taskMarkers_.size() + mates_.size()) * sizeof(Links::value_type)
        + codeBlocks_.size() * sizeof(uint32_t);
}
