#pragma once

#include <optional>

class LayoutManager;
class QKeyEvent;

// Where the caret goes in and around a long block, which the layout lays out
// in pieces (LongBlockLayout): by the characters, words and lines of its
// pieces. The text edit's own moves measure the block as a whole, which
// takes seconds for each move in a megabyte-long paragraph.
namespace LongBlockCaret {

enum class Move { left, right, wordLeft, wordRight, lineStart, lineEnd, up, down };

// The move the key asks for, and whether it selects; none for other keys.
std::optional<Move> moveFor(const QKeyEvent *event, bool *select);
// The deletion the key asks for, as the move over what it deletes.
std::optional<Move> deletionFor(const QKeyEvent *event);
// Where the caret goes from the position: none when no long block meets the
// move, which the text edit then makes. Vertical moves keep to goalX
// (document coordinates).
std::optional<int> target(const LayoutManager &layout, int position, Move move, double goalX);

} // namespace LongBlockCaret
