/*
 * Works out where the caret lands around a paragraph laid out in pieces, asking only the pieces
 * near the position instead of the whole paragraph. A key event first becomes a Move through
 * moveFor or deletionFor; target then turns that Move and a document position into a new document
 * position. Nothing here keeps state or moves the caret itself, and nullopt hands the move back to
 * the caller. A piece's layout counts from its own textStart, so horizontal moves subtract that
 * before asking the layout and add it back to the answer.
 */
#include "textview/LongBlockCaret.h"

#include "textview/LayoutManager.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace LongBlockCaret {

namespace {

struct Key {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move op;
};

const Key keys[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::right},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::left},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::wordRight},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::wordLeft},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::lineStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::lineEnd},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::down},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::up},
};

// A word's end: the pieces' text ends where a piece was cut, which may be
// inside a word: the search goes on in the next piece.
constexpr int piecesSearched = 4;

std::optional<int> vertical(const LayoutManager &layout, const QTextBlock &block, int position, bool down,
                            double goalX)
{
    const LayoutManager::PlacedLine placed = layout.placedLine(position);
    const QTextBlock neighbour = down ? block.next() : block.previous();
    const bool leaves = down ? placed.last : placed.first;
    // An ordinary block counts too when the move leaves its edge line into a long neighbour, since
    // the landing line is then found in the pieces.
    if (!layout.isLongBlock(block) && !(leaves && neighbour.isValid() && layout.isLongBlock(neighbour)))
        return std::nullopt;
    if (leaves && !neighbour.isValid())
        return position;
    // Half a pixel into the line above or below.
    qreal y;
    // With a line at top 100 and pitch 20, down probes y 120.5 and up probes 99.5. Leaving the
    // block, the probe is taken from a block's top instead.
    if (!leaves)
        y = down ? placed.top + placed.pitch + 0.5 : placed.top - 0.5;
    else
        y = down ? layout.blockTop(neighbour.blockNumber()) + 0.5 : layout.blockTop(block.blockNumber()) - 0.5;
    const int hit = layout.hitTest(QPointF(goalX, y), Qt::FuzzyHit);
    return hit < 0 ? position : hit;
}

} // namespace

std::optional<Move> moveFor(const QKeyEvent *event, bool *select)
{
    for (const Key &key : keys) {
        if (event->matches(key.move) || event->matches(key.select)) {
            *select = event->matches(key.select);
            return key.op;
        }
    }
    return std::nullopt;
}

// Only forward and word deletions are mapped; any other key, plain Backspace included, gives
// nullopt.
std::optional<Move> deletionFor(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete))
        return Move::right;
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return Move::wordRight;
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return Move::wordLeft;
    return std::nullopt;
}

std::optional<int> target(const LayoutManager &layout, int position, Move move, double goalX)
{
    const QTextDocument *document = layout.document();
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    // Must come before the long-block check below, which would turn away an ordinary block
    // bordering a long one.
    if (move == Move::up || move == Move::down)
        return vertical(layout, block, position, move == Move::down, goalX);
    if (!layout.isLongBlock(block))
        return std::nullopt;
    const int blockStart = block.position();
    // A block's length counts its separator: start 100 and length 51 give 150, the last caret
    // position in the block.
    const int blockEnd = blockStart + block.length() - 1;
    const int textEnd = document->characterCount() - 1;
    switch (move) {
    case Move::right: {
        // At the block's end the step crosses the separator into the next block, held at the
        // document's last position.
        if (position >= blockEnd)
            return std::min(position + 1, textEnd);
        const LayoutManager::PlacedLine placed = layout.placedLine(position);
        if (!placed.layout)
            return position;
        return placed.textStart + placed.layout->nextCursorPosition(position - placed.textStart);
    }
    case Move::left: {
        if (position <= blockStart)
            return std::max(position - 1, 0);
        // Looks up the character before the caret: at a piece's first position, the piece itself
        // has nothing to the left, while the one before it does.
        const LayoutManager::PlacedLine placed = layout.placedLine(position - 1);
        if (!placed.layout)
            return position;
        return placed.textStart + placed.layout->previousCursorPosition(position - placed.textStart);
    }
    case Move::wordRight: {
        int at = position;
        for (int piece = 0; piece < piecesSearched; ++piece) {
            // Only a move that starts at the block's end crosses into the next block; one that
            // reaches it in a later round stops there.
            if (at >= blockEnd)
                return piece == 0 ? std::min(at + 1, textEnd) : at;
            const LayoutManager::PlacedLine placed = layout.placedLine(at);
            if (!placed.layout)
                break;
            const int next = placed.layout->nextCursorPosition(at - placed.textStart, QTextLayout::SkipWords);
            at = placed.textStart + next;
            // Stopping short of the piece's text means a word boundary was found. Reaching its
            // end, say 4096 of 4096, proves nothing, so the next round goes on from there.
            if (next < placed.layout->text().size())
                break;
        }
        return at;
    }
    case Move::wordLeft: {
        int at = position;
        for (int piece = 0; piece < piecesSearched; ++piece) {
            if (at <= blockStart)
                return piece == 0 ? std::max(at - 1, 0) : at;
            const LayoutManager::PlacedLine placed = layout.placedLine(at - 1);
            if (!placed.layout)
                break;
            const int previous = placed.layout->previousCursorPosition(at - placed.textStart, QTextLayout::SkipWords);
            at = placed.textStart + previous;
            if (previous > 0)
                break;
        }
        return at;
    }
    case Move::lineStart:
        return layout.placedLine(position).start();
    case Move::lineEnd: {
        // Before the space a wrapped line ends with, as the text edit does.
        const LayoutManager::PlacedLine placed = layout.placedLine(position);
        // Keeps the caret before the block's separator on the last line.
        int end = std::min(placed.end(), blockEnd);
        // A wrapped line over 200 to 280 with a space at 279 gives 279, as 280 is already the next
        // line's start.
        if (!placed.last && end > placed.start() && document->characterAt(end - 1).isSpace())
            --end;
        return end;
    }
    default:
        return std::nullopt;
    }
}

} // namespace LongBlockCaret
