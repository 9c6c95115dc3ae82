#pragma once

#include <QStringView>
#include <QtGlobal>

// The engine's tokens and their types, which the kept ones mirror.
#include "token.h"
#include "token_types.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class MarkdownParse;

// Where a text changed, in characters: the text before and the text after
// agree up to `start`, and from `oldEnd` in the one before on with from
// `newEnd` in the one after on.
struct TextEdit {
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;

    qsizetype shift() const { return newEnd - oldEnd; }
    // This edit, then `removed` characters at `from` of the text it left
    // replaced by `added` ones: the two as one.
    TextEdit followedBy(qsizetype from, qsizetype removed, qsizetype added) const;
};

// One token of a KeptParse: the engine token's type, place and pairing, in
// 16 bytes instead of the engine's 64. Tokens lie in the order of a walk
// down the tree (a token's first child right after it), which is the order
// the engine made them in.
struct KeptToken {
    uint32_t start;
    uint32_t len;
    // How many tokens on the next token of the chain lies; 0 when it ends.
    uint32_t nextOffset;
    uint16_t type;
    uint16_t hasMate : 1;   // paired
    uint16_t unmatched : 1; // not paired yet, as the engine left it
    uint16_t hasChild : 1;
    uint16_t : 5;
    // The type of the token before it in its chain (below noType); noType
    // when it starts the chain or that type is beyond this byte.
    uint16_t previousType : 8;

    static constexpr uint16_t noType = 0xFF;

    const KeptToken *next() const { return nextOffset ? this + nextOffset : nullptr; }
    const KeptToken *child() const { return hasChild ? this + 1 : nullptr; }
    // Whether the token before it in its chain is of the type.
    bool follows(uint16_t other) const { return other < noType && previousType == other; }
    // The last token of the chain this one starts.
    const KeptToken *tail() const
    {
        const KeptToken *last = this;
        while (last->nextOffset)
            last += last->nextOffset;
        return last;
    }
};
static_assert(sizeof(KeptToken) == 16);

inline const KeptToken *nextOf(const KeptToken *t) { return t->next(); }
inline const KeptToken *childOf(const KeptToken *t) { return t->child(); }

// What the editor keeps of a parse of its text between changes: the token
// tree in compact form, with the answers of the engine's queries its readers
// make (a heading's manual label, a list item's task box, a bracket's
// partner).
// The highlighter restyles from it as text comes into view, renumbers lists
// with it, and the "Go to" menu reads its headings; the engine's own tree is
// freed as soon as this is made.
//
// Offsets are those of the parse: UTF-16 positions of the editor's text.
//
// Leaves of plain text and line ends (TEXT and LINE_END tokens without
// children), four in ten tokens, are left out where no reader can tell:
// every one is kept that starts a chain, is a child of brackets,
// parentheses, a code block or its fence line, comes right after brackets,
// an image, parentheses or a lone backslash, is paired, or follows a task
// box in its chain. A token's `previousType` is that of the engine's
// previous token all the same, left out or not. Code blocks and HTML blocks
// are styled from their text: of their children, only the first (a fence
// line, with all below it) and the last (the closing fence) are kept, a
// third of the tokens in a technical text.
class KeptParse {
public:
    // Which tokens are kept: those read, or all of them.
    enum class Leaves { read, all };

    // The tree of the parse, from the chain `first` (its root when none).
    // The headings' trailing "[label]"s are retyped as manual labels in the
    // parse's tree, as the styling rules and the outline read them.
    static std::unique_ptr<KeptParse> from(MarkdownParse &parse, token *first = nullptr, Leaves leaves = Leaves::read);
    // The same, from the root, made in the walk that frees the parse's tree
    // (the parse holds none after): each engine token is read once, where
    // the walk that frees it is. `spare`, a kept parse no longer wanted,
    // lends its memory when it serves (servesAsSpareFor: a parse of the text
    // before its last change), so that typing does not take fresh memory
    // from the system at every change; it is freed otherwise.
    static std::unique_ptr<KeptParse> takenFrom(MarkdownParse &parse, std::unique_ptr<KeptParse> spare = nullptr);

    uint64_t generation() const { return generation_; }
    // The length of the text parsed.
    qsizetype sourceLength() const { return sourceLength_; }
    // The first token of the kept chain (the document token); none when the
    // parse gave none.
    const KeptToken *root() const { return tokens_.empty() ? nullptr : tokens_.data(); }

    // The heading's trailing "[label]"; none when it has none.
    const KeptToken *headerManualLabel(const KeptToken *heading) const { return find(labels_, heading); }
    // The "[ ]" or "[x]" box after a list item's marker; none when it has none.
    const KeptToken *taskMarker(const KeptToken *marker) const { return find(taskMarkers_, marker); }
    // The token paired with an opening bracket, when it lies in the same
    // chain (a task box's "]"); none for other tokens, whose pairing is
    // `hasMate`.
    const KeptToken *mateOf(const KeptToken *t) const { return find(mates_, t); }

    // Brings the parse up to date with an edit of its text, parsing again
    // only the stretch the edit can reach: from the heading ("# ...", at the
    // top level) before the edited block to the first such heading after the
    // edit, which must still be one, with the same extent; what lies before
    // and after is moved, not parsed. Returns false, changing nothing, where
    // no such headings bound the edit, the stretch is longer than
    // `longestStretch` characters, or the heading after is no longer one (a
    // fence or a comment opened above it): the whole text is parsed then.
    // `text` is the text after the edit, `extensions` those of the parse.
    bool updateForEdit(QStringView text, const TextEdit &edit, uint64_t extensions, uint64_t generation,
                       qsizetype longestStretch);

    // Whether its memory serves a parse of a text of the length, as a spare:
    // when the texts are about as long.
    bool servesAsSpareFor(qsizetype sourceLength) const;

    // The code blocks (fenced and indented) that sit among the blocks, in
    // text order: those the layout draws behind.
    std::vector<const KeptToken *> codeBlocks() const;
    // Whether a token of the type may hold code blocks among its children:
    // the document and the blocks. A paragraph's inline tokens hold none.
    static bool mayHoldCodeBlocks(uint16_t type);

    // Bytes its tokens and links take (its reserve aside, which is not
    // touched).
    size_t memoryUse() const;

private:
    using Links = std::vector<std::pair<uint32_t, uint32_t>>; // from index to index, by from index
    class Builder;

    KeptParse() = default;
    static std::unique_ptr<KeptParse> prepared(const MarkdownParse &parse, bool hasTree,
                                               std::unique_ptr<KeptParse> spare);
    void finish();
    const KeptToken *find(const Links &links, const KeptToken *from) const;
    // Puts the tokens of `stretch` (a parse of the text from `stretchStart`
    // on) up to index `taken` in place of those from `from` to `to`, the
    // top-level blocks between `previous` and the block at `to`, whose
    // tokens and all after move by `shift` characters; `lastTaken` is the
    // index of the stretch's last top-level block taken.
    void splice(uint32_t from, uint32_t to, uint32_t previous, const KeptParse *stretch, uint32_t taken,
                uint32_t lastTaken, qsizetype stretchStart, qsizetype shift);

    uint64_t generation_ = 0;
    qsizetype sourceLength_ = 0;
    std::vector<KeptToken> tokens_;
    Links labels_;
    Links taskMarkers_;
    Links mates_;
    std::vector<uint32_t> codeBlocks_; // indices of tokens
};
