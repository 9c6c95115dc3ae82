#pragma once

#include <QFont>
#include <QList>
#include <QTextLayout>
#include <QTextOption>

#include <functional>
#include <memory>
#include <vector>

class QTextBlock;

// The lines of one long paragraph (a megabyte of minified data pasted as one
// line), laid out in pieces of a few thousand characters, each a text layout
// of its own. The text layout of Qt measures a paragraph as one text, which
// at that length takes seconds after each change; here a change lays out
// again only the pieces from the line before it until its lines fall where
// they fell before, and the paragraph is laid out only as far as it is
// asked for (or ahead, a few pieces at a time while the app is idle, see
// LayoutManager::setLaysOutLongBlocksAhead and layOutLongBlockUpTo): what
// lies beyond counts with an estimated height until then.
//
// A piece starts where a line of the whole paragraph starts, so that it
// wraps exactly as the paragraph does (a line's breaks depend on the text
// from its start). Its layout may hold one more line, cut by the piece's
// end: that line is placed out of sight and is not one of its own.
class LongBlockLayout {
public:
    // Sets the line's width and position (y is its top in the paragraph)
    // as the layout places a line of a block; its pitch.
    using PlaceLine = std::function<qreal(QTextLine &line, bool firstOfParagraph, qreal y)>;
    // The paragraph's characters [from, to): a piece reads its own, never
    // the whole paragraph (a copy of megabytes for each call).
    using ReadText = std::function<QString(int from, int to)>;

    struct Setup {
        QFont font;
        QTextOption option;
        PlaceLine place;
        ReadText read;
    };

    // A line of the paragraph and the layout holding it.
    struct Line {
        const QTextLayout *layout = nullptr;
        QTextLine line;
        int layoutStart = 0; // in the paragraph: where the layout's text starts
        qreal layoutTop = 0; // of the layout's origin, from the paragraph's top
        qreal top = 0;       // of the line's box, from the paragraph's top
        qreal pitch = 0;     // the box's height
        bool first = false;  // the paragraph's first line
        bool last = false;   // the paragraph's last line
    };
    // A piece laid out: its layout, where its text starts (in the
    // paragraph), and the boxes of its own lines (from the piece's top; one
    // more entry, its height, closes them).
    struct PieceView {
        const QTextLayout &layout;
        int start;
        int ownLength; // the characters of its own lines
        qreal top;
        const std::vector<qreal> &lineTops;
        int lineCount() const { return int(lineTops.size()) - 1; }
    };

    // Characters of a piece; and of the paragraphs laid out this way.
    static constexpr int pieceCharacters = 4096;

    explicit LongBlockLayout(qreal estimatedCharacterHeight) : characterHeight_(estimatedCharacterHeight) {}

    // The paragraph's height: its laid-out lines, and an estimate for the
    // rest.
    qreal height() const { return coveredHeight_ + restHeight_; }
    bool isComplete(const QTextBlock &block) const;
    // The characters from the paragraph's start laid out so far, and their
    // height.
    int laidOutLength() const { return covered(); }
    qreal laidOutHeight() const { return coveredHeight_; }

    // Lays out the paragraph at least up to the position (in it) and down to
    // y (from its top); false when nothing more was laid out.
    bool extend(const QTextBlock &block, const Setup &setup, int position, qreal y);
    // Lays out a piece after another while goOn says so, until the position
    // (in the paragraph) is laid out; whether it is.
    bool extendWhile(const QTextBlock &block, const Setup &setup, int position, const std::function<bool()> &goOn);
    // The characters [at, at + removed) of the paragraph became
    // [at, at + added) (or only their formats changed, when both are
    // equal): the lines from the one before them are laid out again, until
    // they fall as before, and at most a few pieces further.
    void edit(const QTextBlock &block, const Setup &setup, int at, int removed, int added);

    // The line holding the position (in the paragraph); at least the lines
    // up to it are laid out first. Invalid for a paragraph without lines.
    Line lineAt(const QTextBlock &block, const Setup &setup, int position);
    // The line at y (from the paragraph's top), the last one above it, or
    // the first.
    Line lineAtY(const QTextBlock &block, const Setup &setup, qreal y);

    // Calls the function for each piece laid out that meets [top, bottom)
    // (from the paragraph's top).
    void forEachPiece(qreal top, qreal bottom, const std::function<void(const PieceView &piece)> &visit) const;

private:
    struct Piece {
        int start = 0;  // in the paragraph
        int length = 0; // the characters of its own lines
        qreal top = 0;  // from the paragraph's top
        // Its own lines' tops from the piece's top, then its height.
        std::vector<qreal> lineTops;
        std::unique_ptr<QTextLayout> layout;
        qreal height() const { return lineTops.back(); }
        int lines() const { return int(lineTops.size()) - 1; }
    };
    class Text;

    int covered() const { return pieces_.empty() ? 0 : pieces_.back().start + pieces_.back().length; }
    // Lays out the piece that starts at the position; where a line starts
    // at one of the sorted positions, the piece ends there.
    static Piece layOutPiece(Text &text, const Setup &setup, int start, const std::vector<int> &stops);
    bool extendText(Text &text, const Setup &setup, int position, qreal y);
    // Appends pieces while there is text left and `more` says so; whether
    // any was.
    bool growWhile(Text &text, const Setup &setup, const std::function<bool()> &more);
    void append(Piece piece);
    void estimateRest(int length);
    size_t pieceAt(int position) const;
    size_t pieceAtY(qreal y) const;
    Line lineOf(size_t pieceIndex, int lineIndex, int length) const;

    std::vector<Piece> pieces_;
    qreal coveredHeight_ = 0;
    qreal restHeight_ = 0;
    // The height of a character, for the estimate of what is not laid out:
    // the average of the lines laid out, once there are some.
    qreal characterHeight_;
};
