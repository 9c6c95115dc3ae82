#include "textview/LongBlockLayout.h"

#include "textview/BlockStyle.h"

#include <QTextBlock>

#include <algorithm>
#include <optional>

namespace {

// Where a layout's line that is not one of its piece's own is put: out of
// every view and clip.
constexpr qreal outOfSight = 1e7;

// Pieces laid out again after a change whose lines do not fall as before
// (text that wraps anywhere, where every line after an insertion moves):
// more than a screen. What lies beyond is laid out again when asked for.
constexpr int piecesPerEdit = 4;

} // namespace

// The paragraph's length and the highlighter's formats over it, read once
// for all the pieces one call lays out.
class LongBlockLayout::Text {
public:
    explicit Text(const QTextBlock &block) : block_(block) {}

    int length() const { return std::max(block_.length() - 1, 0); }
    // The formats over [from, to), from `from` on.
    QList<QTextLayout::FormatRange> formats(int from, int to)
    {
        if (!formats_)
            formats_ = BlockStyle::formatsOf(block_);
        QList<QTextLayout::FormatRange> clipped;
        for (const QTextLayout::FormatRange &range : *formats_) {
            const int start = std::max(range.start, from);
            const int end = std::min(range.start + range.length, to);
            if (end > start)
                clipped.append({start - from, end - start, range.format});
        }
        return clipped;
    }

private:
    const QTextBlock &block_;
    std::optional<QList<QTextLayout::FormatRange>> formats_;
};

bool LongBlockLayout::isComplete(const QTextBlock &block) const
{
    return covered() >= std::max(block.length() - 1, 0);
}

LongBlockLayout::Piece LongBlockLayout::layOutPiece(Text &text, const Setup &setup, int start,
                                                    const std::vector<int> &stops)
{
    const int length = text.length();
    for (int characters = pieceCharacters;; characters *= 2) {
        const int end = std::min(length, start + characters);
        const bool reachesEnd = end >= length;
        Piece piece;
        piece.start = start;
        piece.length = end - start;
        piece.layout = std::make_unique<QTextLayout>(setup.read(start, end), setup.font);
        QTextLayout &layout = *piece.layout;
        layout.setTextOption(setup.option);
        layout.setFormats(text.formats(start, end));
        layout.setCacheEnabled(false);
        qreal y = 0;
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const int lineStart = line.textStart();
            // A line of the text as it was starts here: the lines after it
            // fall as they did, in the pieces already made.
            if (!piece.lineTops.empty() && std::binary_search(stops.begin(), stops.end(), start + lineStart)) {
                line.setNumColumns(1);
                line.setPosition(QPointF(0, outOfSight));
                piece.length = lineStart;
                break;
            }
            const qreal pitch = setup.place(line, start == 0 && piece.lineTops.empty(), y);
            // A line that runs to the piece's end may go on beyond it.
            if (!reachesEnd && lineStart + line.textLength() >= end - start) {
                line.setPosition(QPointF(0, outOfSight));
                piece.length = lineStart;
                break;
            }
            piece.lineTops.push_back(y);
            y += pitch;
        }
        layout.endLayout();
        // A line longer than the piece (no break for thousands of
        // characters): the piece grows until it holds one.
        if (piece.lineTops.empty() && !reachesEnd)
            continue;
        piece.lineTops.push_back(y);
        return piece;
    }
}

void LongBlockLayout::append(Piece piece)
{
    piece.top = coveredHeight_;
    coveredHeight_ += piece.height();
    pieces_.push_back(std::move(piece));
}

void LongBlockLayout::estimateRest(int length)
{
    const int done = covered();
    if (done > 0)
        characterHeight_ = coveredHeight_ / done;
    restHeight_ = std::max(length - done, 0) * characterHeight_;
}

bool LongBlockLayout::extend(const QTextBlock &block, const Setup &setup, int position, qreal y)
{
    Text text(block);
    return extendText(text, setup, position, y);
}

bool LongBlockLayout::extendWhile(const QTextBlock &block, const Setup &setup, int position,
                                  const std::function<bool()> &goOn)
{
    Text text(block);
    growWhile(text, setup, [&] { return covered() <= position && goOn(); });
    return covered() >= text.length() || covered() > position;
}

bool LongBlockLayout::extendText(Text &text, const Setup &setup, int position, qreal y)
{
    return growWhile(text, setup, [&] { return covered() <= position || coveredHeight_ <= y; });
}

bool LongBlockLayout::growWhile(Text &text, const Setup &setup, const std::function<bool()> &more)
{
    const int length = text.length();
    bool grew = false;
    while (covered() < length && more()) {
        append(layOutPiece(text, setup, covered(), {}));
        grew = true;
    }
    if (grew || pieces_.empty())
        estimateRest(length);
    return grew;
}

void LongBlockLayout::edit(const QTextBlock &block, const Setup &setup, int at, int removed, int added)
{
    Text text(block);
    const int length = text.length();
    const int delta = added - removed;
    if (pieces_.empty() || at > covered()) {
        estimateRest(length);
        return;
    }
    size_t first = pieceAt(at);
    // A change in a piece's first line may let the line before it take
    // more of the text (a long word split by a space) or less.
    if (first > 0) {
        const Piece &piece = pieces_[first];
        const QTextLine line = piece.layout->lineAt(0);
        if (at <= piece.start + line.textStart() + line.textLength())
            --first;
    }
    // Where the pieces after the change start, in the new text: a line
    // starting at one of them has found the lines as they were.
    std::vector<Piece> after;
    std::vector<int> stops;
    for (size_t i = first + 1; i < pieces_.size(); ++i) {
        if (pieces_[i].start < at + removed)
            continue;
        pieces_[i].start += delta;
        stops.push_back(pieces_[i].start);
        after.push_back(std::move(pieces_[i]));
    }
    int start = pieces_[first].start;
    pieces_.erase(pieces_.begin() + long(first), pieces_.end());
    coveredHeight_ = pieces_.empty() ? 0 : pieces_.back().top + pieces_.back().height();

    for (int made = 0; start < length; ++made) {
        if (made >= piecesPerEdit && start >= at + added)
            break;
        append(layOutPiece(text, setup, start, stops));
        start = covered();
        const auto found = std::find_if(after.begin(), after.end(), [start](const Piece &p) { return p.start == start; });
        if (found != after.end()) {
            for (auto piece = found; piece != after.end(); ++piece)
                append(std::move(*piece));
            break;
        }
    }
    estimateRest(length);
}

size_t LongBlockLayout::pieceAt(int position) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), position,
                                        [](int value, const Piece &piece) { return value < piece.start; });
    return after == pieces_.begin() ? 0 : size_t(after - pieces_.begin()) - 1;
}

size_t LongBlockLayout::pieceAtY(qreal y) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), y,
                                        [](qreal value, const Piece &piece) { return value < piece.top; });
    return after == pieces_.begin() ? 0 : size_t(after - pieces_.begin()) - 1;
}

LongBlockLayout::Line LongBlockLayout::lineOf(size_t pieceIndex, int lineIndex, int length) const
{
    const Piece &piece = pieces_[pieceIndex];
    Line found;
    found.layout = piece.layout.get();
    found.line = piece.layout->lineAt(lineIndex);
    found.layoutStart = piece.start;
    found.layoutTop = piece.top;
    found.top = piece.top + piece.lineTops[size_t(lineIndex)];
    found.pitch = piece.lineTops[size_t(lineIndex) + 1] - piece.lineTops[size_t(lineIndex)];
    found.first = piece.start == 0 && lineIndex == 0;
    found.last = lineIndex == piece.lines() - 1 && piece.start + piece.length >= length;
    return found;
}

LongBlockLayout::Line LongBlockLayout::lineAt(const QTextBlock &block, const Setup &setup, int position)
{
    Text text(block);
    extendText(text, setup, position, -1);
    if (pieces_.empty())
        return {};
    const size_t index = pieceAt(position);
    const Piece &piece = pieces_[index];
    if (piece.lines() == 0)
        return {};
    const int offset = position - piece.start;
    int line = 0;
    for (int low = 0, high = piece.lines() - 1; low <= high;) {
        const int middle = (low + high) / 2;
        if (piece.layout->lineAt(middle).textStart() <= offset) {
            line = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return lineOf(index, line, text.length());
}

LongBlockLayout::Line LongBlockLayout::lineAtY(const QTextBlock &block, const Setup &setup, qreal y)
{
    Text text(block);
    extendText(text, setup, 0, y);
    if (pieces_.empty())
        return {};
    const size_t index = pieceAtY(y);
    const Piece &piece = pieces_[index];
    if (piece.lines() == 0)
        return {};
    const auto tops = piece.lineTops.begin();
    const auto after = std::upper_bound(tops, tops + piece.lines(), y - piece.top);
    const int line = std::max(int(after - tops) - 1, 0);
    return lineOf(index, line, text.length());
}

void LongBlockLayout::forEachPiece(qreal top, qreal bottom, const std::function<void(const PieceView &piece)> &visit) const
{
    if (pieces_.empty())
        return;
    for (size_t i = pieceAtY(top); i < pieces_.size() && pieces_[i].top < bottom; ++i) {
        const Piece &piece = pieces_[i];
        if (piece.top + piece.height() <= top)
            continue;
        visit(PieceView{*piece.layout, piece.start, piece.length, piece.top, piece.lineTops});
    }
}
