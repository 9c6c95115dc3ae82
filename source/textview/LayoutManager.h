#pragma once

#include "textview/CodeBlockItem.h"
#include "textview/LongBlockLayout.h"
#include "textview/ParagraphStyle.h"
#include "util/TextRange.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QList>
#include <QTextOption>

#include <functional>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QTextBlock;
class QTextLine;
class QTimer;

// The editor's document layout. It places every line of a block at a fixed
// pitch (the text line height, or more for a taller line such as an inline
// image) with the baseline at the same height in each line, indents the
// first and the following lines of a block by its paragraph style (hanging
// markers), gives the empty last line a full line's height, and paints a
// rounded background behind each code block across the text column.
//
// Large texts stay fast because only the blocks that are drawn, hit or
// measured are laid out; the others count with an estimated height until
// then, and an edit lays out again only the blocks it touched.
class LayoutManager : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    // What the text view derives from the preferences and the theme.
    struct Metrics {
        qreal lineHeight = 20;     // every line is at least this tall
        qreal baselineOffset = 15; // from a line's top to its baseline
        qreal padding = 15;        // the text column's margin on either side
        qreal topInset = 8;
        qreal bottomInset = 8;
        qreal averageCharacterWidth = 8; // for estimated heights
        qreal cursorHeight = 20;
        qreal cursorWidth = 2;
        // The height of an inline image's line box.
        qreal imageHeight = 100;
        // The typing attributes' first-line head indent: code backgrounds
        // keep it free on both sides.
        qreal textIndent = 0;
        // Of the blocks the highlighter has not styled.
        ParagraphStyle paragraph;
        QColor textColor = Qt::black;
        QColor cursorColor = Qt::black;
        QColor codeBackgroundColor = Qt::transparent;
    };

    explicit LayoutManager(QTextDocument *document);
    ~LayoutManager() override;

    const Metrics &metrics() const { return metrics_; }
    // Lays everything out again with the new metrics (lazily).
    void setMetrics(const Metrics &metrics);

    // The code blocks of the last highlighting pass, in text order.
    const QList<CodeBlockItem> &codeBlocks() const { return codeBlocks_; }
    void setCodeBlocks(QList<CodeBlockItem> blocks);

    // Lays out the blocks that meet the rectangle (document coordinates),
    // so that drawing it changes no height.
    void ensureLaidOut(const QRectF &rect);
    // Tells the document's size now rather than from the event loop, for
    // a scroll to a place a layout just measured; not while laying out.
    void flushDocumentSize() { emitSizeIfChanged(); }
    // While on, the long blocks are laid out to their ends a short slice
    // at a time whenever the event loop is idle, and again after an edit
    // took pieces away: a jump far into one (to a match of the search)
    // then finds it laid out instead of laying out a megabyte first.
    void setLaysOutLongBlocksAhead(bool ahead);
    // Lays out what a view showing the position, and the height above it,
    // would lay out of long blocks (the one holding it up to it, those
    // above to their ends), a short slice at a time whenever the event loop
    // is idle, then emits longBlockLaidOut: a view that waits to show the
    // position (the caret at the end of a megabyte pasted as one line)
    // answers keys meanwhile.
    void layOutLongBlockUpTo(int position, qreal above);
    // Whether that view would lay out no more than a key can wait for; with
    // no height, whether the line holding the position is found so.
    bool isWithinReach(int position, qreal above = 0) const;
    // The characters of the blocks that meet the rectangle, from the
    // heights known now (no additional layout).
    TextRange characterRangeFor(const QRectF &rect) const;
    // The line box (full pitch) of the line holding the position, in
    // document coordinates; null for a position outside the text.
    QRectF lineRectForPosition(int position) const;
    // A laid-out line and the layout that holds it: a block's, or for a long
    // block one of its pieces (LongBlockLayout).
    struct PlacedLine {
        QTextLine line; // invalid when there is none
        const QTextLayout *layout = nullptr;
        int textStart = 0; // the document position of the layout's first character
        QPointF origin;    // of the layout, in document coordinates
        qreal top = 0;     // the line's box, in document coordinates
        qreal pitch = 0;
        bool first = false; // the block's first line
        bool last = false;  // the block's last line
        int start() const { return textStart + line.textStart(); }
        int end() const { return textStart + line.textStart() + line.textLength(); }
    };
    // The line holding the position; the line at the point (document
    // coordinates), or the nearest one in its block.
    PlacedLine placedLine(int position) const;
    PlacedLine placedLineAt(const QPointF &point) const;
    // The left edge of the caret's box at the position (a position in the
    // layout, whose first character is at textStart in the document), in
    // the layout's coordinates: the box lies on the side where the text
    // typed there goes, after the caret's place as the text runs. In
    // right-to-left text that is left of the place, so that the caret at
    // a word's end stands beside its last letter, not over it.
    qreal caretLeft(const QTextLine &line, int position, int textStart) const;
    // Whether the block is laid out a piece at a time (a paragraph longer
    // than BlockStyle::longBlockLength, without inline objects).
    bool isLongBlock(const QTextBlock &block) const;
    bool hasLongBlocks() const { return !longBlocks_.empty(); }
    // The caret drawn at the position whatever the paint asks (noCaret:
    // none; -1: as it asks): in a long block the view blinks the caret
    // itself, since the text edit's blink would measure the whole block.
    static constexpr int noCaret = -2;
    void setSteadyCaret(int position) { steadyCaret_ = position; }
    // Where the line shows its characters from..to (positions in its
    // layout), in the layout's coordinates, left to right: the glyphs of
    // those characters wherever the bidi order put them, joined where they
    // meet, so that two letters of a right-to-left run amid left-to-right
    // text are just those two. characterAt reads the layout's characters.
    static QList<std::pair<qreal, qreal>> glyphSpans(const QTextLine &line, int from, int to,
                                                     const std::function<QChar(int)> &characterAt);
    // The y of the block's top, and the text column's left edge.
    qreal blockTop(int blockNumber) const;
    qreal textWidth() const;
    // The width every line of the block may fill: the text column less the
    // block's indents.
    qreal availableLineWidth(const QTextBlock &block) const;
    // The rectangle (document coordinates) of the inline object at the
    // position, as drawn; null when there is none.
    QRectF inlineObjectRect(int position) const;
    // The rounded rectangle the code block's background fills (document
    // coordinates); it spans the text column.
    QRectF codeBackgroundRect(CodeBlockItem &item);
    // Whether the block has been laid out since it last changed.
    bool isLaidOut(int blockNumber) const;

    // The pitch of a line of the block's layout, and its top relative to the
    // block's top; those without the block are for lines of text.
    qreal lineTop(const QTextBlock &block, const QTextLine &line) const;
    qreal linePitch(const QTextBlock &block, const QTextLine &line, const ParagraphStyle &style) const;
    qreal lineTop(const QTextLine &line) const;
    qreal linePitch(const QTextLine &line, const ParagraphStyle &style) const;
    // The height of the tallest inline object of the line; 0 without one.
    qreal objectHeight(const QTextBlock &block, const QTextLine &line) const;
    ParagraphStyle paragraphStyleOf(const QTextBlock &block) const;

    // QAbstractTextDocumentLayout
    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

signals:
    // The block holding the position asked for by layOutLongBlockUpTo is
    // laid out up to it.
    void longBlockLaidOut();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int position, const QTextFormat &format) override;

private:
    void resetAll();
    qreal estimateHeight(const QTextBlock &block) const;
    // The offsets of the block's inline objects, in order.
    static QList<int> inlineObjectsOf(const QTextBlock &block);
    // Lays out one block; its new height.
    qreal layoutBlock(const QTextBlock &block);
    void ensureBlockLaidOut(const QTextBlock &block);
    void updateTops(int upTo) const;
    int blockNumberAt(qreal y) const;
    qreal totalHeight() const;
    void emitSizeIfChanged();
    void postSizeCheck();
    // The options a block of the style and direction is laid out with.
    const QTextOption &textOptionFor(const ParagraphStyle &style, Qt::LayoutDirection direction);
    // The direction a block's lines run in: its first strong character's.
    Qt::LayoutDirection directionOf(const QTextBlock &block) const;
    void drawCodeBackgrounds(QPainter *painter, int firstPosition, int endPosition);
    void drawBlock(QPainter *painter, const QTextBlock &block, qreal top, const PaintContext &context);
    // Draws the layout's first lineCount lines at the origin, with the
    // selections and the caret of the context: the layout's text starts at
    // textStart in the document, and its own characters are ownLength
    // (then the block's line end, when it ends the block). The lines'
    // boxes (their top and pitch from the origin) come from lineBox.
    void drawLayout(QPainter *painter, const QTextLayout &layout, int lineCount, int textStart, int ownLength,
                    bool endsBlock, const QPointF &origin,
                    const std::function<std::pair<qreal, qreal>(int line)> &lineBox, const PaintContext &context);
    // Whether the paragraph the layout (starting at textStart) shows runs
    // from right to left.
    bool isRightToLeft(const QTextLayout &layout, int textStart) const;
    // The width a line may fill and its indent, and how far below the top
    // of its box the text layout puts a line of text.
    qreal lineWidthFor(const ParagraphStyle &style, bool first) const;
    static qreal indentFor(const ParagraphStyle &style, bool first);
    // Where a line starts in its layout: after the head indent, or for a
    // right-to-left paragraph after the tail indent, its lines aligned to
    // the right.
    static qreal lineLeftFor(const ParagraphStyle &style, bool first, Qt::LayoutDirection direction);
    qreal textLineShift(const QTextLine &line) const;
    // The long block's pieces, made when the block is long; none otherwise.
    LongBlockLayout *longLayoutOf(const QTextBlock &block);
    LongBlockLayout::Setup longSetup(const QTextBlock &block);
    // The block layout's line (invalid: none) as a placed line.
    PlacedLine placedBlockLine(const QTextBlock &block, const QRectF &blockRect, const QTextLine &line) const;
    // The block's height changed (laid out, or more of a long block): what
    // lies from changedFrom down (document y; the block's top when
    // negative) is drawn again.
    void setBlockHeight(int number, qreal height, qreal changedFrom = -1);
    // The nearest long block that a view showing the position and the
    // height above it lays out more than slack characters of, and the
    // offset in it the view needs laid out; an invalid block when none.
    std::pair<QTextBlock, int> longBlockToLayOut(int position, qreal above, int slack) const;
    void startSlices();
    void layOutLongBlocksSlice();
    // Lays the long block out a piece after another while goOn says so,
    // until the offset (in it) is laid out; whether it is (or the block is
    // not long).
    bool layOutLongBlockWhile(const QTextBlock &block, int offset, const std::function<bool()> &goOn);
    void resumeLayingOutAhead(int fromBlock);

    Metrics metrics_;
    QList<CodeBlockItem> codeBlocks_;
    // Per block number: height (paragraph spacing included), laid out.
    std::vector<qreal> heights_;
    // The sum of heights_.
    qreal heightSum_ = 0;
    std::vector<char> laidOut_;
    // tops_[i] is the y of block i; tops_[count] the end of the last one.
    mutable std::vector<qreal> tops_;
    mutable size_t validTops_ = 0; // tops_[0..validTops_] are right
    qreal width_ = 0;              // the page width the layout was made for
    QSizeF lastSize_;
    bool sizeCheckPosted_ = false;
    // The text option of the last paragraph style asked for.
    ParagraphStyle optionStyle_;
    QTextOption option_;
    bool optionValid_ = false;
    // The long blocks' pieces, by block number.
    std::map<int, std::unique_ptr<LongBlockLayout>> longBlocks_;
    int steadyCaret_ = -1;
    // Lays out long blocks a slice at a time: all of them while laying
    // out ahead (from the block to go on from), and up to the position a
    // view waits for.
    QTimer *sliceTimer_ = nullptr;
    bool laysOutAhead_ = false;
    int aheadBlock_ = 0;
    int awaitedPosition_ = -1;
    qreal awaitedHeight_ = 0;
};
