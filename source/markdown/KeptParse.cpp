#include "markdown/KeptParse.h"

#include "markdown/MarkdownParse.h"

#include "position_map.h"

#include <algorithm>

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
    static constexpr uint32_t none = UINT32_MAX;

    // A chain being kept: its next engine token (for a walk of our own), the
    // last one kept, the type of the last one read, whether its leaves are
    // all kept, whether it lies among the blocks (where code blocks are
    // listed), and where its own links start in links_.
    struct Chain {
        token *next;
        uint32_t previous;
        uint16_t lastType;
        uint16_t parentType;
        bool keepLeaves;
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
        chain.lastType = t->type < KeptToken::noType ? t->type : KeptToken::noType;
        if (leftOut(chain, t, previousType))
            return;
        const auto index = uint32_t(tokens.size());
        KeptToken kept{};
        kept.start = t->start;
        kept.len = t->len;
        kept.type = t->type;
        kept.hasMate = t->mate != nullptr;
        kept.unmatched = t->unmatched;
        kept.hasChild = t->child != nullptr;
        kept.previousType = previousType;
        if (chain.previous != none)
            tokens[chain.previous].nextOffset = index - chain.previous;
        tokens.push_back(kept);
        const bool firstOfChain = chain.previous == none;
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
        chains_.push_back({first, none, KeptToken::noType, parentType, keepLeaves || leaves_ == Leaves::all,
                           amongBlocks, links_.size()});
    }

    // Whether the token is a leaf of text or a line end that no reader can
    // tell from its absence (KeptParse.h says which are kept).
    static bool leftOut(const Chain &chain, const token *t, uint16_t previousType)
    {
        return (t->type == TEXT || t->type == LINE_END) && !chain.keepLeaves && chain.previous != none && !t->child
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
