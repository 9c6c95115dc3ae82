/*
 * Lays out and paints a text document on a fixed line pitch, with one height kept per block so
 * that blocks not laid out yet count with an estimate. heights_ and laidOut_ run by block number;
 * tops_ holds their running sums, summed again from validTops_ on when a caller asks for a
 * position. documentChanged splices these arrays after an edit, while draw, hit testing and line
 * lookup lay out what they touch and correct the heights on the way. Long blocks live apart in
 * longBlocks_ as pieces, which grow on demand or in short timer slices.
 */
#include "textview/LayoutManager.h"

#include "textview/BlockStyle.h"

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <cmath>
#include <numeric>

namespace {

// Changes to this many blocks are laid out at once, so that the repaint of
// an edit is exact; larger ones (a paste, a new text) wait until drawn.
constexpr int eagerLayoutBlocks = 64;

// Corner radius of code-block backgrounds, and how far they reach past the
// text column.
constexpr qreal codeCornerRadius = 5;

// Stands for the whole view in update requests; its height alone serves as "down to the end" where
// the blocks below a change move.
const QRectF everything(0, 0, 1e9, 1e9);

} // namespace

LayoutManager::LayoutManager(QTextDocument *document) : QAbstractTextDocumentLayout(document) {}

LayoutManager::~LayoutManager() = default;

// Wrapping, estimates and tops depend on the metrics, so the cached text option is dropped and the
// blocks start over as estimates.
void LayoutManager::setMetrics(const Metrics &metrics)
{
    metrics_ = metrics;
    optionValid_ = false;
    resetAll();
}

void LayoutManager::setCodeBlocks(QList<CodeBlockItem> blocks)
{
    // Sizes are compared first because std::equal reads as many items from codeBlocks_ as blocks
    // holds. Only the ranges count: an equal list leaves the old items in place, with the
    // rectangles measured for them.
    const bool changed = blocks.size() != codeBlocks_.size()
        || !std::equal(blocks.begin(), blocks.end(), codeBlocks_.begin(),
                       [](const CodeBlockItem &a, const CodeBlockItem &b) { return a.range == b.range; });
    if (!changed)
        return;
    codeBlocks_ = std::move(blocks);
    emit update(everything);
}

// The padding comes off both sides: a page 400 wide with padding 10 leaves 380. The floor of 1
// matters while the page has no width yet, since estimates and longLayoutOf divide by this.
qreal LayoutManager::textWidth() const { return std::max<qreal>(1, width_ - 2 * metrics_.padding); }

qreal LayoutManager::availableLineWidth(const QTextBlock &block) const
{
    // Takes the larger of the two indents, so the result fits the first line as well as the later
    // ones. With a text width of 380, indents of 20 and 30 and a tail indent of -10, it is 380 -
    // 30 - 10 = 340.
    const ParagraphStyle style = paragraphStyleOf(block);
    const qreal indent = std::max<qreal>(std::max(style.firstLineHeadIndent, style.headIndent), 0);
    return std::max<qreal>(1, textWidth() - indent - std::max<qreal>(0, -style.tailIndent));
}

// Gives an empty rectangle for a position on the block's closing separator, in a long block, or
// where no line is found.
QRectF LayoutManager::inlineObjectRect(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || position >= block.position() + block.length() - 1 || isLongBlock(block))
        return QRectF();
    // Must come before the line is looked up: it lays the block out if that has not happened, and
    // without it the layout could have no lines to search.
    const QRectF blockRect = blockBoundingRect(block);
    const int offset = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    if (!line.isValid())
        return QRectF();
    // In right-to-left text the caret place after the object lies left of the one before it, hence
    // the min and the abs below.
    const qreal left = line.cursorToX(offset);
    const qreal right = line.cursorToX(offset + 1);
    // An object stands on the baseline: from the line's top to it.
    const qreal baseline = line.y() + line.ascent();
    const qreal height = objectHeight(block, line);
    return QRectF(blockRect.left() + std::min(left, right), blockRect.top() + baseline - height, std::abs(right - left),
                  height);
}

// The block's own paragraph style goes before the one in the metrics, which serves blocks that
// carry none.
ParagraphStyle LayoutManager::paragraphStyleOf(const QTextBlock &block) const
{
    if (const BlockStyle *style = BlockStyle::of(block); style && style->paragraph)
        return *style->paragraph;
    return metrics_.paragraph;
}

// Keeps one option, the last one built, because neighbouring blocks tend to ask for the same. The
// returned reference is to that member, so a later call with another style or direction changes
// what it shows.
const QTextOption &LayoutManager::textOptionFor(const ParagraphStyle &style, Qt::LayoutDirection direction)
{
    // Tabs and direction are the only things the option takes from its arguments, so styles that
    // differ in indents or spacing can share it.
    const bool sameTabs = optionValid_ && optionStyle_.tabOrigin == style.tabOrigin
        && optionStyle_.tabInterval == style.tabInterval && optionStyle_.tabCount == style.tabCount;
    if (sameTabs && option_.textDirection() == direction)
        return option_;
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Natural alignment: a paragraph's lines stand against the edge its
    // writing starts from, the right one for a right-to-left paragraph.
    option.setTextDirection(direction);
    // Without AlignAbsolute, Qt would mirror left and right for right-to-left text and undo the
    // choice made here.
    option.setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    QList<QTextOption::Tab> tabs;
    // With origin 0, interval 28 and count 3 the stops are 0, 28 and 56; past them the tab stop
    // distance carries on. An interval of 0 or less sets neither and leaves the document's default
    // distance.
    if (style.tabInterval > 0) {
        tabs.reserve(style.tabCount);
        for (int i = 0; i < style.tabCount; ++i)
            tabs.append(QTextOption::Tab(style.tabOrigin + style.tabInterval * i, QTextOption::LeftTab));
        option.setTabStopDistance(style.tabInterval);
    }
    option.setTabs(tabs);
    option_ = option;
    optionStyle_ = style;
    optionValid_ = true;
    return option_;
}

// Undoes textLineShift: a line is placed at its box top plus the shift, so taking the shift off
// gives the box top back. With baselineOffset 18 and ascent 14, a line put at y 4 has its top at
// 0. The two must change together.
qreal LayoutManager::lineTop(const QTextLine &line) const
{
    if (line.ascent() > metrics_.lineHeight)
        return line.y();
    return line.y() - std::max<qreal>(0, metrics_.baselineOffset - line.ascent());
}

qreal LayoutManager::linePitch(const QTextLine &line, const ParagraphStyle &style) const
{
    return std::max(metrics_.lineHeight, line.height() + style.lineSpacing);
}

// Finds the tallest inline object on the line; 0 means there is none, and the callers use that to
// choose between the text rules and the object rules.
qreal LayoutManager::objectHeight(const QTextBlock &block, const QTextLine &line) const
{
    // A line counts from the start of its block, fragments and handlers from the start of the
    // document, so the line's range is turned into document positions first.
    const int start = block.position() + line.textStart();
    const int end = start + line.textLength();
    qreal height = 0;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment part = fragment.fragment();
        // Fragments come in text order, so nothing after this one can be on the line.
        if (part.position() >= end)
            break;
        const QTextCharFormat format = part.charFormat();
        if (format.objectType() == QTextFormat::NoObject || part.position() + part.length() <= start)
            continue;
        QTextObjectInterface *handler = handlerForObject(format.objectType());
        if (!handler)
            continue;
        const QString text = part.text();
        // Neighbouring objects of equal format share one fragment, which may also run over several
        // lines, so its characters are checked one by one.
        for (int i = 0; i < text.size(); ++i) {
            const int position = part.position() + i;
            if (position >= start && position < end && text.at(i) == QChar::ObjectReplacementCharacter)
                height = std::max(height, handler->intrinsicSize(document(), position, format).height());
        }
    }
    return height;
}

qreal LayoutManager::lineTop(const QTextBlock &block, const QTextLine &line) const
{
    // An object line stands on its baseline, the object's height below its top.
    if (const qreal height = objectHeight(block, line); height > 0)
        return line.y() + line.ascent() - height;
    return lineTop(line);
}

qreal LayoutManager::linePitch(const QTextBlock &block, const QTextLine &line, const ParagraphStyle &style) const
{
    // A line holding something taller than a text line (an inline image)
    // keeps its own height.
    if (const qreal height = objectHeight(block, line); height > 0)
        return std::max(metrics_.lineHeight, height + line.descent() + style.lineSpacing);
    return linePitch(line, style);
}

void LayoutManager::resizeInlineObject(QTextInlineObject item, int position, const QTextFormat &format)
{
    // Called first because the base class sizes the object through its handler. The width it sets
    // is kept; the two calls after it overwrite the ascent and descent, and would be lost in the
    // other order.
    QAbstractTextDocumentLayout::resizeInlineObject(item, position, format);
    // The text layout sees objects flat: it would otherwise give the text
    // line before an object the object's height. Their lines get their
    // height here (objectHeight).
    item.setAscent(0);
    item.setDescent(0);
}

// Guesses a height from the character count, without shaping text. With 200 characters of width 8,
// 380 available, line height 24 and spacing 10, 1600 / 380 rounds up to 5 lines, so 5 * 24 + 10 =
// 130. An empty block counts as one line.
qreal LayoutManager::estimateHeight(const QTextBlock &block) const
{
    const ParagraphStyle style = paragraphStyleOf(block);
    const qreal available = std::max<qreal>(1, textWidth() - style.headIndent + std::min<qreal>(style.tailIndent, 0));
    // A block's length includes its closing separator, which takes no room, hence the - 1.
    const qreal width = std::max(0, block.length() - 1) * metrics_.averageCharacterWidth;
    const qreal lines = std::max<qreal>(1, std::ceil(width / available));
    return lines * metrics_.lineHeight + style.paragraphSpacing;
}

// Offsets count from the start of the block and come in ascending order, which the binary search
// in layoutBlock relies on.
QList<int> LayoutManager::inlineObjectsOf(const QTextBlock &block)
{
    QList<int> offsets;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment part = fragment.fragment();
        if (part.charFormat().objectType() == QTextFormat::NoObject)
            continue;
        const QString text = part.text();
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i) == QChar::ObjectReplacementCharacter)
                offsets.append(part.position() - block.position() + i);
    }
    return offsets;
}

qreal LayoutManager::indentFor(const ParagraphStyle &style, bool first)
{
    return first ? style.firstLineHeadIndent : style.headIndent;
}

// For a right-to-left paragraph the head indent shows only through the narrower width from
// lineWidthFor. With text width 380, head indent 30 and tail indent -10 the width is 340: left to
// right a line runs from 30 to 370, right to left from 10 to 350, which leaves the 30 on the
// right.
qreal LayoutManager::lineLeftFor(const ParagraphStyle &style, bool first, Qt::LayoutDirection direction)
{
    // The head indent is on the side the paragraph starts from, the tail
    // indent on the other one.
    return direction == Qt::RightToLeft ? std::max<qreal>(0, -style.tailIndent) : indentFor(style, first);
}

Qt::LayoutDirection LayoutManager::directionOf(const QTextBlock &block) const
{
    if (!isLongBlock(block))
        return block.textDirection();
    // A long block is read no further than its first characters: one of
    // neutral characters alone would otherwise be read whole for each line.
    constexpr int directionReach = 1024;
    const int start = block.position();
    const int end = start + std::min(block.length() - 1, directionReach);
    // The first character with a strong direction decides. Spaces, digits and punctuation are
    // passed over, and a stretch without a strong character counts as left-to-right.
    for (int position = start; position < end; ++position) {
        switch (document()->characterAt(position).direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

// Uses the indent of the line at hand, where availableLineWidth takes the larger of the two. The
// floor of 1 keeps a width to wrap in when the indents use up the column.
qreal LayoutManager::lineWidthFor(const ParagraphStyle &style, bool first) const
{
    return std::max<qreal>(1, textWidth() - indentFor(style, first) - std::max<qreal>(0, -style.tailIndent));
}

qreal LayoutManager::textLineShift(const QTextLine &line) const
{
    // The baseline at the fixed offset; a line taller than a text line
    // keeps its own.
    return line.ascent() > metrics_.lineHeight ? 0 : std::max<qreal>(0, metrics_.baselineOffset - line.ascent());
}

bool LayoutManager::isLongBlock(const QTextBlock &block) const { return BlockStyle::isLong(block); }

// Gives the pieces of a long block, making the entry on first use, and null for a short one.
// longBlocks_ owns the result: the pointer holds until the block turns short, resetAll runs, or
// documentChanged drops the entry.
LongBlockLayout *LayoutManager::longLayoutOf(const QTextBlock &block)
{
    const int number = block.blockNumber();
    const auto found = longBlocks_.find(number);
    if (!isLongBlock(block)) {
        // A block that has become short gives up its pieces here, so callers need not look for
        // stale entries themselves.
        if (found != longBlocks_.end())
            longBlocks_.erase(found);
        return nullptr;
    }
    if (found != longBlocks_.end())
        return found->second.get();
    // Lines the block's own layout kept from when it was short would tell
    // the text edit where its caret is, and have it measure the whole block.
    const_cast<QTextBlock &>(block).layout()->clearLayout();
    // The height an average character adds: the area it covers, spread over the text width. Width
    // 8, line height 24 and text width 384 give 0.5, so 10,000 characters come to about 5,000.
    const qreal characterHeight = metrics_.averageCharacterWidth * metrics_.lineHeight / textWidth();
    return longBlocks_.emplace(number, std::make_unique<LongBlockLayout>(characterHeight)).first->second.get();
}

// Bundles what the pieces need from this class: font, option, how to place a line and how to read
// the text. It describes the block as it is at this moment, so the callers build a new one for
// each use.
LongBlockLayout::Setup LayoutManager::longSetup(const QTextBlock &block)
{
    const ParagraphStyle style = paragraphStyleOf(block);
    const Qt::LayoutDirection direction = directionOf(block);
    LongBlockLayout::Setup setup;
    setup.font = document()->defaultFont();
    setup.option = textOptionFor(style, direction);
    // Style and direction are captured by value because the function outlives this call. Within it
    // the width comes first: a line has its ascent only once it is filled, and both the shift and
    // the returned pitch depend on its measures.
    setup.place = [this, style, direction](QTextLine &line, bool first, qreal y) {
        line.setLineWidth(lineWidthFor(style, first));
        line.setPosition(QPointF(lineLeftFor(style, first, direction), y + textLineShift(line)));
        return linePitch(line, style);
    };
    // A character at a time: the document gives out a part of its text only
    // through a cursor, which measures the whole block it is in.
    setup.read = [document = document(), start = block.position()](int from, int to) {
        QString text(to - from, Qt::Uninitialized);
        QChar *out = text.data();
        for (int position = start + from; position < start + to; ++position)
            *out++ = document->characterAt(position);
        return text;
    };
    return setup;
}

// Returns the height with the paragraph spacing but does not store it; heights_ and laidOut_ are
// left to the caller, which may be in the middle of changing several blocks.
qreal LayoutManager::layoutBlock(const QTextBlock &block)
{
    const ParagraphStyle style = paragraphStyleOf(block);
    if (LongBlockLayout *pieces = longLayoutOf(block)) {
        // Asks for no particular offset or depth; callers that need more of the block extend it
        // afterwards.
        pieces->extend(block, longSetup(block), 0, 0);
        return pieces->height() + style.paragraphSpacing;
    }
    QTextLayout *layout = block.layout();
    const Qt::LayoutDirection direction = directionOf(block);
    layout->setTextOption(textOptionFor(style, direction));
    const QList<int> objects = inlineObjectsOf(block);
    // The text is needed just to count the spaces after an object, so a block without objects is
    // spared the copy.
    const QString text = objects.isEmpty() ? QString() : block.text();
    qreal y = 0;
    layout->beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const qreal left = lineLeftFor(style, index == 0, direction);
        const qreal width = lineWidthFor(style, index == 0);
        line.setLineWidth(width);
        // An inline object stands on a line of its own (with the spaces
        // after it): the text line before it would otherwise take its
        // height.
        const int start = line.textStart();
        // Finds the first object at or after the line's start. For "ab", an object, two spaces and
        // "cd", the object is at 2: the first line would take all 7 characters and is cut to 2,
        // the second starts at the object and takes 3 columns with its spaces, the third holds
        // "cd".
        const auto next = std::lower_bound(objects.begin(), objects.end(), start);
        if (next != objects.end() && *next == start) {
            int count = 1;
            while (start + count < text.size() && text.at(start + count) == QLatin1Char(' '))
                ++count;
            line.setNumColumns(count, width);
        } else if (next != objects.end() && *next <= start + line.textLength()) {
            line.setNumColumns(*next - start, width);
        }
        // Taken after the columns are settled, since the characters on the line decide its height
        // and whether it counts as an object line.
        const qreal pitch = linePitch(block, line, style);
        // From the line's top to where the text layout puts it: the
        // baseline at the fixed offset, or at the bottom of an object.
        const qreal object = objects.isEmpty() ? 0 : objectHeight(block, line);
        // An object 100 high on a line with ascent 5 is shifted by 95, so its baseline is 100
        // below the box top, and lineTop works back to that top.
        const qreal shift = object > 0 ? object - line.ascent() : textLineShift(line);
        line.setPosition(QPointF(left, y + shift));
        y += pitch;
    }
    layout->endLayout();
    // Lines are stored relative to the block's top. Blocks can thus move as heights above them
    // change, without being laid out again.
    layout->setPosition(QPointF(0, 0));
    return y + style.paragraphSpacing;
}

// Lays a block out once and swaps its estimate for the real height. Blocks the arrays do not cover
// are left alone.
void LayoutManager::ensureBlockLaidOut(const QTextBlock &block)
{
    const int number = block.blockNumber();
    if (number < 0 || size_t(number) >= heights_.size() || laidOut_[size_t(number)])
        return;
    const qreal height = layoutBlock(block);
    // Set before setBlockHeight, whose update signal may lead a listener straight back to this
    // block.
    laidOut_[size_t(number)] = 1;
    setBlockHeight(number, height);
}

// Stores a new height and repaints from changedFrom down, or from the block's top when that is
// negative. An unchanged height returns early, so no repaint or size check follows from it.
void LayoutManager::setBlockHeight(int number, qreal height, qreal changedFrom)
{
    const auto at = size_t(number);
    if (at >= heights_.size() || height == heights_[at])
        return;
    // The estimate is corrected: the blocks after this one move, on screen
    // too, and the text's height changes.
    heightSum_ += height - heights_[at];
    // Overwritten after heightSum_ has taken the difference, which needs the old value.
    heights_[at] = height;
    // The block's own top depends on the blocks before it and still stands. When block 5 changes,
    // tops_ stays good up to entry 5 and is summed again from entry 6.
    validTops_ = std::min(validTops_, at);
    const qreal top = changedFrom >= 0 ? changedFrom : blockTop(number);
    emit update(QRectF(0, top, std::max<qreal>(width_, 1), everything.height()));
    postSizeCheck();
}

// Switching this off just clears the flag: a slice already waiting finds it cleared and skips the
// work ahead.
void LayoutManager::setLaysOutLongBlocksAhead(bool ahead)
{
    laysOutAhead_ = ahead;
    if (ahead)
        resumeLayingOutAhead(0);
}

void LayoutManager::resumeLayingOutAhead(int fromBlock)
{
    if (!laysOutAhead_)
        return;
    // The mark moves back here and forward in the slices. The min keeps earlier blocks still to be
    // done from being skipped when a later one is edited.
    aheadBlock_ = std::min(aheadBlock_, std::max(fromBlock, 0));
    startSlices();
}

// Notes the position wanted and the height above it that must be ready too. A later call replaces
// an earlier one, and longBlockLaidOut comes from the timer slice, even when nothing is left to
// lay out.
void LayoutManager::layOutLongBlockUpTo(int position, qreal above)
{
    awaitedPosition_ = position;
    awaitedHeight_ = above;
    startSlices();
}

bool LayoutManager::isWithinReach(int position, qreal above) const
{
    // A few pieces: what a key may lay out and still be answered at once.
    constexpr int reachCharacters = 16 * LongBlockLayout::pieceCharacters;
    return !longBlockToLayOut(position, above, reachCharacters).first.isValid();
}

// Starts at the block of the position and goes upwards, giving the first long block whose laid-out
// part falls short and the offset it should reach. An invalid block means nothing is missing. With
// 4,000 characters laid out and offset 5,000 wanted, slack 0 reports the block and slack 2,000
// lets it pass.
std::pair<QTextBlock, int> LayoutManager::longBlockToLayOut(int position, qreal above, int slack) const
{
    QTextBlock block = document()->findBlock(position);
    int offset = position - block.position();
    qreal height = 0;
    while (block.isValid()) {
        if (isLongBlock(block)) {
            const auto found = longBlocks_.find(block.blockNumber());
            // A long block without an entry has nothing laid out yet. The map is searched directly
            // because longLayoutOf would create the entry, which a mere question should not do.
            const int laidOut = found == longBlocks_.end() ? 0 : found->second->laidOutLength();
            if (laidOut < block.length() - 1 && offset >= laidOut + slack)
                return {block, offset};
        }
        const auto number = size_t(block.blockNumber());
        if (height >= above || number >= heights_.size())
            break;
        height += heights_[number];
        // What lies above shows down to its end.
        block = block.previous();
        offset = block.length() - 1;
    }
    return {};
}

// Makes the timer on first use, with this object as its owner. An interval of 0 lets pending
// events go first, and starting a timer that already runs merely restarts it, so several requests
// end in one slice.
void LayoutManager::startSlices()
{
    if (!sliceTimer_) {
        sliceTimer_ = new QTimer(this);
        sliceTimer_->setSingleShot(true);
        sliceTimer_->setInterval(0);
        connect(sliceTimer_, &QTimer::timeout, this, &LayoutManager::layOutLongBlocksSlice);
    }
    sliceTimer_->start();
}

// Returns true when the block needs nothing more up to offset, which includes short and invalid
// blocks, and otherwise what extendWhile reports. The slices take false as the sign to carry on
// later.
bool LayoutManager::layOutLongBlockWhile(const QTextBlock &block, int offset, const std::function<bool()> &goOn)
{
    if (!block.isValid() || !isLongBlock(block))
        return true;
    // Comes first so that the block is marked as laid out and has its starting height recorded;
    // the height set further down then replaces that one.
    ensureBlockLaidOut(block);
    LongBlockLayout *pieces = longLayoutOf(block);
    const int number = block.blockNumber();
    if (pieces->isComplete(block) || pieces->laidOutLength() > offset)
        return true;
    // Only what lies below the lines laid out so far changes.
    const qreal laidOutBottom = blockTop(number) + pieces->laidOutHeight();
    const bool reached = pieces->extendWhile(block, longSetup(block), offset, goOn);
    // Recorded even when the time ran out, since the part just laid out may already have changed
    // the height. The repaint starts at the bottom measured before the pieces grew.
    setBlockHeight(number, pieces->height() + paragraphStyleOf(block).paragraphSpacing, laidOutBottom);
    return reached;
}

// Does a short stretch of work and, if some is left, starts the timer again. What remains is held
// in members, so the next slice takes up where this one stopped.
void LayoutManager::layOutLongBlocksSlice()
{
    // Short enough that a key pressed meanwhile waits unnoticed: a few
    // pieces.
    constexpr qint64 sliceNanoseconds = 2'000'000;
    QElapsedTimer clock;
    clock.start();
    const auto timeLeft = [&clock] { return clock.nsecsElapsed() < sliceNanoseconds; };
    // The position someone waits for goes before the work ahead, and both share one time budget.
    if (awaitedPosition_ >= 0) {
        for (;;) {
            // Asked afresh on each round: laying out a block changes its height, and with it how
            // many blocks fit in the awaited height above.
            const auto [block, offset] = longBlockToLayOut(awaitedPosition_, awaitedHeight_, 0);
            if (!block.isValid())
                break;
            if (!timeLeft() || !layOutLongBlockWhile(block, offset, timeLeft)) {
                sliceTimer_->start();
                return;
            }
        }
        // Cleared before the signal, so that a listener may ask for another position from its slot
        // without having it wiped here.
        awaitedPosition_ = -1;
        emit longBlockLaidOut();
    }
    if (laysOutAhead_) {
        QTextBlock block = document()->findBlockByNumber(aheadBlock_);
        for (; block.isValid(); block = block.next()) {
            // Noted before the block is worked on, so that a slice cut short returns to this block
            // and not to the next.
            aheadBlock_ = block.blockNumber();
            // A text of many short blocks is gone through a slice at a time
            // too.
            if (!timeLeft() || !layOutLongBlockWhile(block, block.length(), timeLeft)) {
                sliceTimer_->start();
                return;
            }
        }
        // Past the last block, which means nothing is left ahead until resumeLayingOutAhead moves
        // the mark back.
        aheadBlock_ = document()->blockCount();
    }
}

void LayoutManager::postSizeCheck()
{
    // Told from the event loop: the scroll bars that follow the size may
    // scroll, and scrolling restyles, which would change the layout in the
    // middle of a layout pass.
    if (std::exchange(sizeCheckPosted_, true))
        return;
    // One posted call serves the height changes made until it runs. With this object as its
    // context, the call is dropped if the layout is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal goes out, so that heights changed by a listener can post a
            // check of their own.
            sizeCheckPosted_ = false;
            emitSizeIfChanged();
        },
        Qt::QueuedConnection);
}

// For a long block this says that layout has begun, not that it has reached the end.
bool LayoutManager::isLaidOut(int blockNumber) const
{
    return blockNumber >= 0 && size_t(blockNumber) < laidOut_.size() && laidOut_[size_t(blockNumber)];
}

// Throws away the layout state and goes back to estimates for the whole document; blocks are laid
// out again as they are needed.
void LayoutManager::resetAll()
{
    QTextDocument *doc = document();
    // A page size that is not set has a negative width, which is taken as 0.
    width_ = doc->pageSize().width() > 0 ? doc->pageSize().width() : 0;
    const size_t count = size_t(doc->blockCount());
    longBlocks_.clear();
    heights_.assign(count, 0);
    laidOut_.assign(count, 0);
    size_t i = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && i < count; block = block.next(), ++i)
        heights_[i] = estimateHeight(block);
    heightSum_ = std::accumulate(heights_.begin(), heights_.end(), qreal(0));
    // One entry more than there are blocks: the last one is the bottom of the last block. With
    // validTops_ at 0, the first entry alone counts as summed.
    tops_.assign(count + 1, metrics_.topInset);
    validTops_ = 0;
    emit update(everything);
    emitSizeIfChanged();
    resumeLayingOutAhead(0);
}

void LayoutManager::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const qreal pageWidth = doc->pageSize().width() > 0 ? doc->pageSize().width() : 0;
    const int newCount = doc->blockCount();
    const int oldCount = int(heights_.size());
    // Another page width changes where lines wrap, so there is nothing to keep. An empty array
    // means that no layout state exists yet to splice.
    if (pageWidth != width_ || oldCount == 0) {
        resetAll();
        return;
    }
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(from + charsAdded);
    const int firstNumber = first.isValid() ? first.blockNumber() : newCount - 1;
    const int lastNumber = last.isValid() ? last.blockNumber() : newCount - 1;
    const int newSpan = lastNumber - firstNumber + 1;
    // The change in the block count gives the old span. A line break typed into block 3 of 10
    // leaves 11 blocks and a new span of 3 to 4, so 2 - (11 - 10) = 1 old block. Joining two
    // blocks gives 1 - (9 - 10) = 2.
    const int oldSpan = newSpan - (newCount - oldCount);
    // Spans that do not fit the arrays cannot be spliced, so the layout starts over instead.
    if (firstNumber < 0 || newSpan < 1 || oldSpan < 1 || firstNumber + oldSpan > oldCount) {
        resetAll();
        return;
    }
    // A long block edited within itself keeps the pieces the change leaves
    // as they were; the others of the change are made anew, and those after
    // it move with their blocks.
    const bool withinLongBlock = oldSpan == 1 && newSpan == 1 && longBlocks_.count(firstNumber) > 0;
    if (!withinLongBlock || oldSpan != newSpan) {
        // Keys of a map cannot be changed in place, so the entries move to a new one: those before
        // the change keep their number, those after it shift by the difference of the spans, and
        // those inside it are dropped.
        std::map<int, std::unique_ptr<LongBlockLayout>> moved;
        for (auto &[number, pieces] : longBlocks_) {
            if (number < firstNumber)
                moved.emplace(number, std::move(pieces));
            else if (number >= firstNumber + oldSpan)
                moved.emplace(number + newSpan - oldSpan, std::move(pieces));
        }
        longBlocks_ = std::move(moved);
    }
    // Must run before the arrays are spliced: the repaint below starts from the old top, and tops_
    // is still sized for the old blocks.
    updateTops(firstNumber);
    const qreal oldTop = tops_[size_t(firstNumber)];
    qreal oldHeight = 0;
    for (int i = 0; i < oldSpan; ++i)
        oldHeight += heights_[size_t(firstNumber + i)];

    // Only a change in the number of blocks moves the entries after them:
    // an edit within its blocks (most of a Replace All) moves nothing.
    const auto at = size_t(firstNumber);
    // The index just past the entries that old and new span share. One block at 3 turned into two
    // gives 4, so the new entry goes in at index 4 and those after it move down.
    const auto kept = long(at) + std::min(oldSpan, newSpan);
    if (newSpan > oldSpan) {
        heights_.insert(heights_.begin() + kept, size_t(newSpan - oldSpan), 0);
        laidOut_.insert(laidOut_.begin() + kept, size_t(newSpan - oldSpan), 0);
    } else if (oldSpan > newSpan) {
        heights_.erase(heights_.begin() + kept, heights_.begin() + kept + (oldSpan - newSpan));
        laidOut_.erase(laidOut_.begin() + kept, laidOut_.begin() + kept + (oldSpan - newSpan));
    }
    std::fill(laidOut_.begin() + long(at), laidOut_.begin() + long(at) + newSpan, 0);
    tops_.resize(heights_.size() + 1);
    // The entry for the first changed block still holds, since the blocks before it are untouched.
    validTops_ = std::min(validTops_, at);

    qreal newHeight = 0;
    QTextBlock block = first.isValid() ? first : doc->lastBlock();
    for (int i = 0; i < newSpan && block.isValid(); ++i, block = block.next()) {
        const size_t number = at + size_t(i);
        if (withinLongBlock) {
            // The edit may have shortened the block so far that it is no longer long. longLayoutOf
            // then drops its pieces, and it is laid out like other short blocks.
            if (LongBlockLayout *pieces = longLayoutOf(block)) {
                pieces->edit(block, longSetup(block), from - block.position(), charsRemoved, charsAdded);
                heights_[number] = pieces->height() + paragraphStyleOf(block).paragraphSpacing;
            } else {
                heights_[number] = layoutBlock(block);
            }
            laidOut_[number] = 1;
        } else if (newSpan <= eagerLayoutBlocks) {
            // Written straight into the array instead of through setBlockHeight: the sum, the
            // repaint and the size are settled once for the whole span below.
            heights_[number] = layoutBlock(block);
            laidOut_[number] = 1;
        } else {
            // The flag stays 0 from the fill above, so ensureBlockLaidOut replaces this estimate
            // when the block is first needed.
            heights_[number] = estimateHeight(block);
        }
        newHeight += heights_[number];
    }
    heightSum_ += newHeight - oldHeight;
    // With the height unchanged, the blocks below stay where they are and just the edited ones are
    // repainted; otherwise the repaint runs to the end.
    const qreal bottom = newHeight == oldHeight ? oldTop + newHeight : everything.height();
    emit update(QRectF(0, oldTop, std::max<qreal>(width_, 1), bottom - oldTop));
    emitSizeIfChanged();
    // The edit may have taken pieces of a long block away, or made one.
    resumeLayingOutAhead(firstNumber);
}

// Extends the running sums as far as upTo and no further. With validTops_ at 3, a call for 6 fills
// entries 4 to 6, and a call for 2 has nothing to sum.
void LayoutManager::updateTops(int upTo) const
{
    const size_t limit = std::min(size_t(std::max(upTo, 0)), heights_.size());
    if (tops_.size() != heights_.size() + 1) {
        tops_.resize(heights_.size() + 1);
        validTops_ = 0;
    }
    tops_[0] = metrics_.topInset;
    for (size_t i = validTops_; i < limit; ++i)
        tops_[i + 1] = tops_[i] + heights_[i];
    // The max keeps a call for an early block from discarding sums already made further down.
    validTops_ = std::max(validTops_, limit);
}

qreal LayoutManager::blockTop(int blockNumber) const
{
    if (heights_.empty())
        return metrics_.topInset;
    // The count itself is allowed as a number and gives the bottom of the last block.
    blockNumber = std::clamp(blockNumber, 0, int(heights_.size()));
    updateTops(blockNumber);
    return tops_[size_t(blockNumber)];
}

int LayoutManager::blockNumberAt(qreal y) const
{
    if (heights_.empty())
        return -1;
    // The binary search reads the whole array, so the sums must be complete first.
    updateTops(int(heights_.size()));
    const auto end = tops_.begin() + long(heights_.size());
    // Finds the first top beyond y; the block before it is the one wanted. With tops 10, 40 and
    // 70, y 50 finds entry 2 and gives block 1. A y of 5 finds entry 0 and is clamped to block 0,
    // and a y below the text gives the last block.
    const auto after = std::upper_bound(tops_.begin(), end, y);
    return std::clamp(int(after - tops_.begin()) - 1, 0, int(heights_.size()) - 1);
}

qreal LayoutManager::totalHeight() const
{
    // Kept as blocks change, so that the size after each edit costs no walk
    // over the blocks below it.
    return metrics_.topInset + heightSum_ + metrics_.bottomInset;
}

QSizeF LayoutManager::documentSize() const { return QSizeF(width_, totalHeight()); }

void LayoutManager::emitSizeIfChanged()
{
    const QSizeF size = documentSize();
    if (size == lastSize_)
        return;
    // Stored before the signal, so that a listener leading back here with the same size causes no
    // second one.
    lastSize_ = size;
    emit documentSizeChanged(size);
}

// Frames are not told apart: whichever one is asked about gets the whole document.
QRectF LayoutManager::frameBoundingRect(QTextFrame *) const { return QRectF(QPointF(0, 0), documentSize()); }

QRectF LayoutManager::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return QRectF();
    // Qt declares this query const, yet the answer needs the real height, so the block is laid out
    // on demand behind the cast.
    auto *self = const_cast<LayoutManager *>(this);
    self->ensureBlockLaidOut(block);
    const int number = block.blockNumber();
    if (number < 0 || size_t(number) >= heights_.size())
        return QRectF();
    // The width is that of the text column, not of the text in it, and the height includes the
    // paragraph spacing.
    return QRectF(metrics_.padding, blockTop(number), textWidth(), heights_[size_t(number)]);
}

void LayoutManager::ensureLaidOut(const QRectF &rect)
{
    if (heights_.empty())
        return;
    int number = blockNumberAt(rect.top());
    QTextBlock block = document()->findBlockByNumber(number);
    for (; block.isValid(); block = block.next(), ++number) {
        // Read again on each round because laying out the block before may have moved this one. If
        // heights shrink, further blocks come into the rectangle and the loop takes them in.
        const qreal top = blockTop(number);
        if (top >= rect.bottom())
            break;
        ensureBlockLaidOut(block);
        // A long block as far down as the rectangle reaches.
        if (LongBlockLayout *pieces = longLayoutOf(block);
            pieces && pieces->extend(block, longSetup(block), -1, rect.bottom() - top))
            setBlockHeight(number, pieces->height() + paragraphStyleOf(block).paragraphSpacing);
    }
    // Reported at once here; the check that setBlockHeight posted then finds the size unchanged
    // and stays silent.
    emitSizeIfChanged();
}

// Finds the line holding a document position and describes it the same way for short and long
// blocks, so that callers need not tell them apart. The block is laid out as far as needed on the
// way.
LayoutManager::PlacedLine LayoutManager::placedLine(int position) const
{
    auto *self = const_cast<LayoutManager *>(this);
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    const QRectF blockRect = blockBoundingRect(block);
    const int offset = position - block.position();
    if (LongBlockLayout *pieces = self->longLayoutOf(block)) {
        const LongBlockLayout::Line line = pieces->lineAt(block, self->longSetup(block), offset);
        // Finding the line may have extended the pieces, so the height is recorded afterwards.
        self->setBlockHeight(block.blockNumber(), pieces->height() + paragraphStyleOf(block).paragraphSpacing);
        PlacedLine placed = placedBlockLine(block, blockRect, QTextLine());
        if (!line.layout)
            return placed;
        placed.line = line.line;
        placed.layout = line.layout;
        // The line comes from a piece's own layout and counts from that piece's start. textStart
        // is therefore the piece's place in the document, and adding it to a line offset gives a
        // document position.
        placed.textStart = block.position() + line.layoutStart;
        placed.origin = QPointF(blockRect.left(), blockRect.top() + line.layoutTop);
        placed.top = blockRect.top() + line.top;
        placed.pitch = line.pitch;
        placed.first = line.first;
        placed.last = line.last;
        return placed;
    }
    return placedBlockLine(block, blockRect, block.layout()->lineForTextPosition(offset));
}

// Starts with values for a block without a usable line, one text line high at the block's top, and
// replaces them when the line is valid.
LayoutManager::PlacedLine LayoutManager::placedBlockLine(const QTextBlock &block, const QRectF &blockRect,
                                                         const QTextLine &line) const
{
    PlacedLine placed;
    placed.layout = block.layout();
    placed.textStart = block.position();
    placed.origin = blockRect.topLeft();
    placed.top = blockRect.top();
    placed.pitch = metrics_.lineHeight;
    if (!line.isValid())
        return placed;
    placed.line = line;
    placed.top = blockRect.top() + lineTop(block, line);
    placed.pitch = linePitch(block, line, paragraphStyleOf(block));
    placed.first = line.lineNumber() == 0;
    placed.last = line.lineNumber() == placed.layout->lineCount() - 1;
    return placed;
}

LayoutManager::PlacedLine LayoutManager::placedLineAt(const QPointF &point) const
{
    if (heights_.empty())
        return {};
    const QTextBlock block = document()->findBlockByNumber(blockNumberAt(point.y()));
    if (!block.isValid())
        return {};
    const QRectF blockRect = blockBoundingRect(block);
    if (isLongBlock(block)) {
        auto *self = const_cast<LayoutManager *>(this);
        LongBlockLayout *pieces = self->longLayoutOf(block);
        const LongBlockLayout::Line line = pieces->lineAtY(block, self->longSetup(block), point.y() - blockRect.top());
        self->setBlockHeight(block.blockNumber(), pieces->height() + paragraphStyleOf(block).paragraphSpacing);
        // The line found by height is looked up again by position, which fills in the origin, top
        // and pitch in one place. Without a line, the code below answers with an empty one.
        if (line.layout)
            return placedLine(block.position() + line.layoutStart + line.line.textStart());
    }
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return placedBlockLine(block, blockRect, QTextLine());
    const qreal y = point.y() - blockRect.top();
    // Takes the last line whose top is not below y. A point above the text gets the first line,
    // and one in the spacing under the block gets the last.
    QTextLine line = layout->lineAt(0);
    for (int i = 1; i < layout->lineCount(); ++i) {
        const QTextLine next = layout->lineAt(i);
        if (lineTop(block, next) > y)
            break;
        line = next;
    }
    return placedBlockLine(block, blockRect, line);
}

TextRange LayoutManager::characterRangeFor(const QRectF &rect) const
{
    if (heights_.empty() || rect.isEmpty())
        return {};
    const QTextBlock first = document()->findBlockByNumber(blockNumberAt(rect.top()));
    // The half point leaves out a block that merely touches the rectangle. With the bottom at 100
    // and a block starting there, 99.5 still finds the one before it.
    const QTextBlock last = document()->findBlockByNumber(blockNumberAt(rect.bottom() - 0.5));
    if (!first.isValid() || !last.isValid())
        return {};
    int start = first.position();
    // Ends before the block's closing separator.
    int end = last.position() + std::max(0, last.length() - 1);
    // A long block is narrowed to the lines in the rectangle, laid out for
    // it: the whole block could be a megabyte.
    if (isLongBlock(first))
        start = placedLineAt(QPointF(0, rect.top())).start();
    if (isLongBlock(last))
        end = placedLineAt(QPointF(0, rect.bottom() - 0.5)).end();
    // Laid-out blocks narrow the range to their lines.
    if (!isLongBlock(first) && isLaidOut(first.blockNumber())) {
        // Reads a layout that already exists and makes none; a short block not laid out yet counts
        // with its whole text.
        const QTextLayout *layout = first.layout();
        const qreal top = blockTop(first.blockNumber());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Takes the first line whose bottom lies below the rectangle's top; a line that ends
            // exactly on it is left out.
            if (top + lineTop(first, line) + linePitch(first, line, paragraphStyleOf(first)) > rect.top()) {
                start = first.position() + line.textStart();
                break;
            }
        }
    }
    if (!isLongBlock(last) && isLaidOut(last.blockNumber())) {
        const QTextLayout *layout = last.layout();
        const qreal top = blockTop(last.blockNumber());
        for (int i = layout->lineCount() - 1; i >= 0; --i) {
            const QTextLine line = layout->lineAt(i);
            if (top + lineTop(last, line) < rect.bottom()) {
                end = last.position() + line.textStart() + line.textLength();
                break;
            }
        }
    }
    // The two ends are narrowed separately and could cross; this keeps the length from going
    // negative.
    end = std::max(end, start);
    return TextRange{start, end - start};
}

QRectF LayoutManager::lineRectForPosition(int position) const
{
    const PlacedLine placed = placedLine(position);
    if (!placed.layout)
        return QRectF();
    // A block without a valid line still gets a place for the caret: the full column, one text
    // line high.
    if (!placed.line.isValid())
        return QRectF(placed.origin.x(), placed.top, textWidth(), metrics_.lineHeight);
    return QRectF(placed.origin.x() + placed.line.x(), placed.top, placed.line.width(), placed.pitch);
}

// Gives the document position nearest the point. For an exact hit, a point outside the line box or
// beside its text gives -1.
int LayoutManager::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const PlacedLine placed = placedLineAt(point);
    if (!placed.layout)
        return -1;
    const QTextLine &line = placed.line;
    if (!line.isValid())
        return placed.textStart;
    const qreal x = point.x() - placed.origin.x();
    if (accuracy == Qt::ExactHit) {
        // Where the text stands in the line, as it is aligned.
        const QRectF text = line.naturalTextRect();
        if (point.y() < placed.top || point.y() >= placed.top + placed.pitch || x < text.left() || x > text.right())
            return -1;
    }
    int offset = line.xToCursor(x);
    const QTextLayout *layout = placed.layout;
    const int preeditLength = layout->preeditAreaText().length();
    // The layout counts input-method text that the document does not hold. With 3 such characters
    // at 5, offset 9 becomes 6, and offset 6, which lies within them, becomes 5.
    if (preeditLength && offset >= layout->preeditAreaPosition())
        offset = std::max(layout->preeditAreaPosition(), offset - preeditLength);
    return placed.textStart + offset;
}

void LayoutManager::draw(QPainter *painter, const PaintContext &paintContext)
{
    if (heights_.empty())
        return;
    PaintContext steady;
    if (steadyCaret_ != -1) {
        steady = paintContext;
        // A steadyCaret_ other than -1 takes the place of the caret position that was passed in.
        // Values below -1 become -1, which drawLayout does not draw.
        steady.cursorPosition = std::max(steadyCaret_, -1);
    }
    const PaintContext &context = steadyCaret_ != -1 ? steady : paintContext;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    // Must come before the first block is looked up, since laying out moves the tops that the
    // lookup uses.
    ensureLaidOut(clip);
    int number = blockNumberAt(clip.top());
    QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return;
    QTextBlock end = block;
    // Stops at the first block that starts at or below the clip's bottom; it is not drawn itself.
    for (int n = number; end.isValid() && blockTop(n) < clip.bottom(); ++n)
        end = end.next();
    const int endPosition = end.isValid() ? end.position() : document()->characterCount();
    // A code background reaches past its last line: one that ends just
    // above the clip still shows in it, whatever part of the view is drawn.
    const QTextBlock above = document()->findBlockByNumber(blockNumberAt(clip.top() - 2 * codeCornerRadius));
    const int firstPosition = above.isValid() ? above.position() : block.position();
    painter->save();
    // Painted before the blocks, so that selections and text lie on top of the backgrounds.
    drawCodeBackgrounds(painter, firstPosition, endPosition);
    for (; block.isValid() && block != end; block = block.next(), ++number)
        drawBlock(painter, block, blockTop(number), context);
    painter->restore();
}

void LayoutManager::drawCodeBackgrounds(QPainter *painter, int firstPosition, int endPosition)
{
    if (codeBlocks_.isEmpty() || !metrics_.codeBackgroundColor.isValid() || metrics_.codeBackgroundColor.alpha() == 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(metrics_.codeBackgroundColor);
    // Items are taken by reference because codeBackgroundRect stores its measurement in them.
    for (CodeBlockItem &item : codeBlocks_) {
        const qsizetype start = item.range.location;
        const qsizetype stop = item.range.end();
        if (start < 0 || item.range.length <= 0)
            continue;
        // The block starts inside the drawn range, or the drawn range
        // starts inside the block.
        const bool meets =
            (start >= firstPosition && start < endPosition) || (firstPosition >= start && firstPosition < stop);
        if (!meets)
            continue;
        const QRectF background = codeBackgroundRect(item);
        if (!background.isNull())
            painter->drawRoundedRect(background, codeCornerRadius, codeCornerRadius);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

QRectF LayoutManager::codeBackgroundRect(CodeBlockItem &item)
{
    const qsizetype start = item.range.location;
    const qsizetype stop = item.range.end();
    if (start < 0 || item.range.length <= 0)
        return QRectF();
    // Measured again only when the content height changed since.
    const qreal height = totalHeight();
    if (item.boundingRect.isNull() || item.documentHeight != height) {
        const QTextBlock first = document()->findBlock(int(start));
        // The last character inside the range, so that a range ending where the next block starts
        // does not take that block in.
        const QTextBlock last = document()->findBlock(int(std::max(start, stop - 1)));
        if (!first.isValid() || !last.isValid())
            return QRectF();
        const qreal top = blockTop(first.blockNumber());
        const int lastNumber = last.blockNumber();
        // A block's height includes the spacing after it; taking that off ends the rectangle at
        // the last line.
        const qreal bottom =
            blockTop(lastNumber) + heights_[size_t(lastNumber)] - paragraphStyleOf(last).paragraphSpacing;
        item.boundingRect = QRectF(0, top, textWidth(), bottom - top);
        item.documentHeight = height;
    }
    // With no text indent, padding 20 and radius 5 the inset is 15, so in a width of 400 the
    // background is 370 wide and reaches 5 past the column on both sides.
    const qreal inset = metrics_.textIndent + metrics_.padding - codeCornerRadius;
    // A block at 100 with height 80 gives 105 to 190, 10 past its last line. That is the two radii
    // by which draw looks above the clip.
    return QRectF(inset, item.boundingRect.y() + codeCornerRadius, width_ - 2 * inset,
                  item.boundingRect.height() + codeCornerRadius);
}

void LayoutManager::drawBlock(QPainter *painter, const QTextBlock &block, qreal top, const PaintContext &context)
{
    const QPointF origin(metrics_.padding, top);
    const int ownLength = std::max(block.length() - 1, 0);
    if (LongBlockLayout *pieces = longLayoutOf(block)) {
        const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
        // The clip is made relative to the block, so that pieces of a long block outside it can be
        // passed over.
        pieces->forEachPiece(clip.top() - top, clip.bottom() - top, [&](const LongBlockLayout::PieceView &piece) {
            // A piece that reaches the end of the block's text is its last, and so is the one that
            // draws the block's line end.
            const int pieceEnd = piece.start + piece.ownLength;
            drawLayout(painter, piece.layout, piece.lineCount(), block.position() + piece.start, piece.ownLength,
                       pieceEnd >= ownLength, origin + QPointF(0, piece.top),
                       [&piece](int line) {
                           // Line tops count from the piece, whose own top is already in the
                           // origin. The entry after a line's top is its bottom, so the difference
                           // is its pitch.
                           const qreal lineTop = piece.lineTops[size_t(line)];
                           return std::pair{lineTop, piece.lineTops[size_t(line) + 1] - lineTop};
                       },
                       context);
        });
        return;
    }
    QTextLayout *layout = block.layout();
    const ParagraphStyle style = paragraphStyleOf(block);
    drawLayout(painter, *layout, layout->lineCount(), block.position(), ownLength, true, origin,
               [&](int index) {
                   const QTextLine line = layout->lineAt(index);
                   return std::pair{lineTop(block, line), linePitch(block, line, style)};
               },
               context);
}

// Gives the stretches of x that a character range covers on one line, from left to right. Mixed
// directions can split one range into several stretches.
QList<std::pair<qreal, qreal>> LayoutManager::glyphSpans(const QTextLine &line, int from, int to,
                                                         const std::function<QChar(int)> &characterAt)
{
    from = std::max(from, line.textStart());
    to = std::min(to, line.textStart() + line.textLength());
    QList<std::pair<qreal, qreal>> spans;
    if (from >= to)
        return spans;
    // A glyph run per run of one direction (and font): the bidi order
    // puts each where it belongs, the letters of a right-to-left run
    // amid left-to-right text among them.
    for (const QGlyphRun &run : line.glyphRuns(from, to - from)) {
        const QRectF box = run.boundingRect();
        if (box.width() > 0)
            spans.append({box.left(), box.right()});
    }
    // Tabs and inline objects have no glyph; each stands alone at the
    // paragraph's level, between two caret places of its own.
    for (int at = from; at < to; ++at) {
        const QChar character = characterAt(at);
        if (character != u'\t' && character != QChar::ObjectReplacementCharacter)
            continue;
        const qreal a = line.cursorToX(at);
        const qreal b = line.cursorToX(at + 1);
        if (a != b)
            spans.append({std::min(a, b), std::max(a, b)});
    }
    // Sorted by left edge, which lets the loop below compare with the last joined span alone.
    // Spans 0 to 10, 10.3 to 20 and 40 to 50 become 0 to 20 and 40 to 50.
    std::sort(spans.begin(), spans.end());
    QList<std::pair<qreal, qreal>> joined;
    for (const auto &span : spans) {
        // Runs that meet are one span, so that no seam shows between them.
        if (!joined.isEmpty() && span.first <= joined.last().second + 0.5)
            joined.last().second = std::max(joined.last().second, span.second);
        else
            joined.append(span);
    }
    return joined;
}

qreal LayoutManager::caretLeft(const QTextLine &line, int position, int textStart) const
{
    const qreal x = line.cursorToX(position);
    // The text the caret follows on its line sets the side: the character
    // before it, else the one after it; one of no direction of its own (a
    // space, a digit) goes with the paragraph.
    const auto directionAt = [&](int at) -> std::optional<bool> {
        switch (document()->characterAt(textStart + at).direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        case QChar::DirL:
            return false;
        default:
            return std::nullopt;
        }
    };
    const int lineEnd = line.textStart() + line.textLength();
    std::optional<bool> rightToLeft;
    if (position > line.textStart())
        rightToLeft = directionAt(position - 1);
    if (!rightToLeft && position < lineEnd)
        rightToLeft = directionAt(position);
    if (!rightToLeft)
        rightToLeft = document()->findBlock(textStart + position).textDirection() == Qt::RightToLeft;
    // A caret in right-to-left text stands left of its place, on the side of the text it belongs
    // to. For x 100 and width 2 it covers 98 to 100, otherwise 100 to 102.
    return *rightToLeft ? x - metrics_.cursorWidth : x;
}

bool LayoutManager::isRightToLeft(const QTextLayout &layout, int textStart) const
{
    // textOptionFor sets an explicit direction, so the text itself is consulted just for a layout
    // left on automatic.
    switch (layout.textOption().textDirection()) {
    case Qt::LeftToRight:
        return false;
    case Qt::RightToLeft:
        return true;
    default:
        break;
    }
    // A block's layout keeps no text of its own; a long block's piece does.
    const QString text = layout.text();
    return text.isEmpty() ? document()->findBlock(textStart).textDirection() == Qt::RightToLeft : text.isRightToLeft();
}

// Draws one layout, a whole short block or one piece of a long one. The order matters: selection
// bands first, then the text with its lit glyphs, then the caret on top. lineBox gives the top and
// pitch of a line relative to origin.
void LayoutManager::drawLayout(QPainter *painter, const QTextLayout &layout, int lineCount, int textStart,
                               int ownLength, bool endsBlock, const QPointF &origin,
                               const std::function<std::pair<qreal, qreal>(int line)> &lineBox,
                               const PaintContext &context)
{
    const int position = textStart;
    // The block's line end counts as a character of its last layout.
    const int length = ownLength + (endsBlock ? 1 : 0);
    const QPointF &offset = origin;
    const qreal top = origin.y();

    QList<QTextLayout::FormatRange> selections;
    for (const Selection &selection : context.selections) {
        const int start = selection.cursor.selectionStart();
        const int stop = selection.cursor.selectionEnd();
        if (stop <= position || start >= position + length || start == stop)
            continue;
        QTextLayout::FormatRange range;
        // Cut to this layout and counted from its start, as the text layout expects. A selection
        // over several pieces is thus drawn part by part.
        range.start = std::max(start, position) - position;
        range.length = std::min(stop, position + length) - position - range.start;
        range.format = selection.format;
        // Selections keep the colours of the text under them.
        range.format.clearForeground();
        // Without a background there are no bands to fill, so the range goes to the text layout
        // whole.
        if (!selection.format.hasProperty(QTextFormat::BackgroundBrush)) {
            selections.append(range);
            continue;
        }
        const QBrush brush = selection.format.background();
        const int rangeEnd = range.start + range.length;
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = layout.lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const bool lastLine = endsBlock && i == lineCount - 1;
            // A range that starts at a line's end touches that line just when it is the block's
            // last, where the line end itself can be selected.
            if (rangeEnd <= lineStart || range.start > lineEnd || (range.start == lineEnd && !lastLine))
                continue;
            // A range per line, without the line end (drawn below): the
            // text layout lights just the glyphs of a range that starts or
            // ends in a line, where over a line the range runs through it
            // would light the text's rectangle, which reaches past the
            // glyphs of a right-to-left line, and a line end on its right.
            QTextLayout::FormatRange piece = range;
            piece.start = std::max(range.start, lineStart);
            piece.length = std::min(rangeEnd, lineEnd) - piece.start;
            // Empty when the line end alone is selected; that part is painted further down.
            if (piece.length > 0)
                selections.append(piece);
            const auto [rowTop, rowPitch] = lineBox(i);
            const qreal rowBottom = rowTop + rowPitch;
            if (context.clip.isValid()
                && (top + rowBottom <= context.clip.top() || top + rowTop >= context.clip.bottom()))
                continue;
            // The bands of the line box above and below the glyphs, which
            // the text layout leaves out, over the glyphs it lights.
            const QList<std::pair<qreal, qreal>> spans =
                glyphSpans(line, range.start, rangeEnd, [&](int at) { return document()->characterAt(position + at); });
            for (const auto &[x1, x2] : spans) {
                // For a row from 0 to 24 with the line at 4 and 17 high, the bands are 0 to 4 and
                // 21 to 24. The glyph part between them is lit by the text layout, so a
                // translucent brush is not laid on twice.
                const QRectF above(offset.x() + x1, top + rowTop, x2 - x1, line.y() - rowTop);
                const QRectF below(offset.x() + x1, top + line.y() + line.height(), x2 - x1,
                                   rowBottom - line.y() - line.height());
                if (above.height() > 0)
                    painter->fillRect(above, brush);
                if (below.height() > 0)
                    painter->fillRect(below, brush);
            }
            // A selected line end shows as a space's width after the text,
            // on the side where the paragraph's lines end, the whole line
            // box high.
            if (rangeEnd > lineEnd && lastLine) {
                const QRectF text = line.naturalTextRect();
                const qreal x =
                    isRightToLeft(layout, position) ? text.left() - metrics_.averageCharacterWidth : text.right();
                painter->fillRect(QRectF(offset.x() + x, top + rowTop, metrics_.averageCharacterWidth, rowPitch),
                                  brush);
            }
        }
    }

    painter->setPen(metrics_.textColor);
    layout.draw(painter, offset, selections, context.clip.isValid() ? context.clip : QRectF());

    int cursor = context.cursorPosition;
    // Below -1, Qt counts the caret within the input-method text. With that text at 5, a value of
    // -4 gives 5 - (-2) = 7, two characters into it. Other values are document positions and are
    // made relative to this layout.
    if (cursor < -1)
        cursor = layout.preeditAreaPosition() - (cursor + 2);
    else
        cursor -= position;
    // length includes the line end for the block's last layout alone. A caret between two pieces
    // is therefore drawn by the later one, and a caret at the end of the block by the last.
    if (cursor >= 0 && cursor < length) {
        const QTextLine line = layout.lineForTextPosition(cursor);
        if (line.isValid() && line.lineNumber() < lineCount) {
            const qreal x = caretLeft(line, cursor, position);
            const auto [rowTop, rowPitch] = lineBox(line.lineNumber());
            // The caret starts at the top of the line box and is cut to the box's height, so it
            // does not run into the next line.
            const qreal height = std::min(metrics_.cursorHeight, rowPitch);
            painter->fillRect(QRectF(offset.x() + x, top + rowTop, metrics_.cursorWidth, height), metrics_.cursorColor);
        }
    }
}
