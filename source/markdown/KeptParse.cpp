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
    return (type >= PAIR_BRACKET && type <= PAIR_BRACKET_VARIABLE) || type == PAIR_PARENTHESES
        || type == MANUAL_LABEL;
}

// Whether the token after one of the type is read.
bool readsNext(uint16_t type) { return isBracketLike(type) || type == LONE_BACKSLASH; }

bool isCodeBlock(uint16_t type) { return type == BLOCK_CODE_FENCED || type == BLOCK_CODE_INDENTED; }

} // namespace

// Keeps the tree in one walk down it, without recursion (deep nesting cannot
// overflow the stack), in the order the engine laid its tokens out in
// memory: each engine token is read once, where the next one is at hand.
class KeptParse::Builder {
public:
    Builder(KeptParse &kept, MarkdownParse &parse, Leaves leaves) : kept_(kept), parse_(parse), leaves_(leaves) {}

    void build(token *first, qsizetype sourceLength)
    {
        // About one token for every four characters; a denser text grows it.
        // What stays unused of the reserve is never touched, and so costs no
        // memory.
        std::vector<KeptToken> &tokens = kept_.tokens_;
        tokens.reserve(std::min<size_t>(size_t(sourceLength / 3), size_t(1) << 22) + 16);
        open(first, false);
        while (!chains_.empty()) {
            Chain &chain = chains_.back();
            token *t = chain.next;
            if (!t) {
                close(chain);
                chains_.pop_back();
                continue;
            }
            chain.next = t->next;
            const uint16_t previousType = chain.lastType;
            chain.lastType = t->type < KeptToken::noType ? t->type : KeptToken::noType;
            if (leftOut(chain, t, previousType))
                continue;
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
            siblings_.emplace_back(t, index);
            if (t->mate && t->type == BRACKET_OPEN)
                links_.push_back({&kept_.mates_, index, t->mate});
            if (t->type == BULLET_MARKER || t->type == ENUMERATED_MARKER)
                if (const token *box = find_task_marker(t, parse_.source())) {
                    links_.push_back({&kept_.taskMarkers_, index, box});
                    chain.keepLeaves = true; // what follows the box is read
                }
            // The label is retyped before its chain is kept.
            token *label = isHeading(t->type) ? parse_.headerManualLabel(t) : nullptr;
            if (t->child) {
                // A fence line is a code block's first child.
                const bool readChildren = isBracketLike(t->type) || isCodeBlock(t->type)
                    || (firstOfChain && isCodeBlock(chain.parentType));
                open(t->child, readChildren, t->type); // `chain` is not used after this
                if (label)
                    links_.push_back({&kept_.labels_, index, label});
            }
        }
    }

private:
    static constexpr uint32_t none = UINT32_MAX;

    // A chain being kept: its next engine token, the last one kept, the
    // type of the last one read, whether its leaves are all kept, and where
    // its own entries start in siblings_ and links_.
    struct Chain {
        token *next;
        uint32_t previous;
        uint16_t lastType;
        uint16_t parentType;
        bool keepLeaves;
        size_t siblings;
        size_t links;
    };
    // That `from` leads to `to`, a token of the same chain.
    struct Link {
        Links *links;
        uint32_t from;
        const token *to;
    };

    void open(token *first, bool keepLeaves, uint16_t parentType = DOCUMENT)
    {
        chains_.push_back({first, none, KeptToken::noType, parentType, keepLeaves || leaves_ == Leaves::all,
                           siblings_.size(), links_.size()});
    }

    // Whether the token is a leaf of text or a line end that no reader can
    // tell from its absence (KeptParse.h says which are kept).
    static bool leftOut(const Chain &chain, const token *t, uint16_t previousType)
    {
        return (t->type == TEXT || t->type == LINE_END) && !chain.keepLeaves && chain.previous != none && !t->child
            && !t->mate && !readsNext(previousType);
    }

    // The chain is kept whole: its links find their targets among its tokens.
    void close(const Chain &chain)
    {
        const auto begin = siblings_.begin() + qsizetype(chain.siblings);
        for (size_t i = chain.links; i < links_.size(); ++i) {
            const Link &link = links_[i];
            // A chain runs in text order: the target is among the tokens
            // that start where it does, unless the order was broken.
            auto at = std::lower_bound(begin, siblings_.end(), link.to->start,
                                       [](const auto &sibling, uint32_t start) { return sibling.first->start < start; });
            while (at != siblings_.end() && at->first->start == link.to->start && at->first != link.to)
                ++at;
            if (at == siblings_.end() || at->first != link.to)
                at = std::find_if(begin, siblings_.end(), [&](const auto &sibling) { return sibling.first == link.to; });
            if (at != siblings_.end())
                link.links->emplace_back(link.from, at->second);
        }
        siblings_.resize(chain.siblings);
        links_.resize(chain.links);
    }

    KeptParse &kept_;
    MarkdownParse &parse_;
    const Leaves leaves_;
    std::vector<Chain> chains_;
    std::vector<std::pair<const token *, uint32_t>> siblings_;
    std::vector<Link> links_;
};

std::unique_ptr<KeptParse> KeptParse::from(MarkdownParse &parse, token *first, Leaves leaves)
{
    std::unique_ptr<KeptParse> kept(new KeptParse);
    kept->generation_ = parse.generation();
    kept->sourceLength_ = parse.sourceLength();
    if (!first)
        first = const_cast<token *>(parse.root());
    if (first) {
        Builder(*kept, parse, leaves).build(first, kept->sourceLength_);
        // Made as chains ended, an inner one before the one holding it.
        for (Links *links : {&kept->labels_, &kept->taskMarkers_, &kept->mates_}) {
            std::sort(links->begin(), links->end());
            links->shrink_to_fit();
        }
    }
    return kept;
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

size_t KeptParse::memoryUse() const
{
    return sizeof(*this) + tokens_.size() * sizeof(KeptToken)
        + (labels_.size() + taskMarkers_.size() + mates_.size()) * sizeof(Links::value_type);
}
