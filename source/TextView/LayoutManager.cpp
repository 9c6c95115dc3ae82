/*
 * Lays out a text document as one column of blocks, breaking a block into lines when it is drawn,
 * measured or touched by a small edit. Each block has an entry in heights_ and laidOut_; its
 * height is an estimate until it is laid out. Running sums of the heights in tops_ place the
 * blocks and are extended on demand. Edits arrive in documentChanged, which replaces the touched
 * entries or falls back to resetAll. Queries find a block by its top, then work inside its
 * QTextLayout. Drawing lays out the clip first and paints code backgrounds under the text.
 */
#include "TextView/LayoutManager.h"

#include "TextView/BlockStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Changes to this many blocks are laid out at once, so that the repaint of
// an edit is exact; larger ones (a paste, a new text) wait until drawn.
constexpr int eagerLayoutBlocks = 64;

// Corner radius of code-block backgrounds, and how far they reach past the
// text column.
constexpr qreal codeCornerRadius = 5;

// The repaint area when a change may reach to the end of the text; far taller than a document.
const QRectF everything(0, 0, 1e9, 1e9);

} // namespace

// The arrays start empty, and until they are filled hitTest gives -1 and blockTop the top inset.
// The first documentChanged finds no entries and resets.
LayoutManager::LayoutManager(QTextDocument *document) : QAbstractTextDocumentLayout(document) {}

LayoutManager::~LayoutManager() = default;

// Metrics enter into heights and column width, so the blocks start again from estimates. The
// cached text option is dropped as well, because textOptionFor compares only tab settings.
void LayoutManager::setMetrics(const Metrics &metrics)
{
    metrics_ = metrics;
    optionValid_ = false;
    resetAll();
}

// Compares ranges alone. When they are equal the old list stays, with the rectangles already
// measured for it, and nothing is repainted.
void LayoutManager::setCodeBlocks(QList<CodeBlockItem> blocks)
{
    // The sizes are compared first because std::equal reads as many old items as there are new
    // ones.
    const bool changed = blocks.size() != codeBlocks_.size()
        || !std::equal(blocks.begin(), blocks.end(), codeBlocks_.begin(),
                       [](const CodeBlockItem &a, const CodeBlockItem &b) { return a.range == b.range; });
    if (!changed)
        return;
    codeBlocks_ = std::move(blocks);
    emit update(everything);
}

qreal LayoutManager::textWidth() const
{
    // Padding counts on both sides: a width of 600 with a padding of 20 leaves 560. The floor of 1
    // keeps the column positive on a page narrower than its padding.
    return std::max<qreal>(1, width_ - 2 * metrics_.padding);
}

ParagraphStyle LayoutManager::paragraphStyleOf(const QTextBlock &block) const
{
    if (const BlockStyle *style = BlockStyle::of(block); style && style->paragraph)
        return *style->paragraph;
    return metrics_.paragraph;
}

// Keeps a single option, for the tab settings asked for last. The returned reference is to that
// cache, so a later call with other tabs changes what it refers to.
const QTextOption &LayoutManager::textOptionFor(const ParagraphStyle &style)
{
    // These three fields are all that the option takes from the style; other differences between
    // styles need no new one.
    const bool sameTabs = optionValid_ && optionStyle_.tabOrigin == style.tabOrigin
        && optionStyle_.tabInterval == style.tabInterval && optionStyle_.tabCount == style.tabCount;
    if (sameTabs)
        return option_;
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QList<QTextOption::Tab> tabs;
    if (style.tabInterval > 0) {
        tabs.reserve(style.tabCount);
        // An origin of 10, an interval of 40 and a count of 3 give stops at 10, 50 and 90.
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

// Top of the line's row, relative to the block. Undoes the shift from layoutBlock: with a
// baselineOffset of 18 and an ascent of 14 the line was placed 4 lower, so the row starts at y -
// 4. The test for tall lines must stay the same in both places.
qreal LayoutManager::lineTop(const QTextLine &line) const
{
    if (line.ascent() > metrics_.lineHeight)
        return line.y();
    return line.y() - std::max<qreal>(0, metrics_.baselineOffset - line.ascent());
}

// Distance from the top of this row to the top of the next. A height of 17 with a spacing of 2
// gives 19, raised to a lineHeight of 24; a height of 26 gives 28.
qreal LayoutManager::linePitch(const QTextLine &line, const ParagraphStyle &style) const
{
    const qreal natural = line.height() + style.lineSpacing;
    // A line taller than a text line (an inline image) keeps its own height.
    if (line.ascent() > metrics_.lineHeight)
        return natural;
    return std::max(metrics_.lineHeight, natural);
}

// Guesses the height from the character count, without shaping text. 100 characters of average
// width 8 take 800; in 300 of available width that is 2.67, rounded up to 3 lines, plus the
// paragraph spacing.
qreal LayoutManager::estimateHeight(const QTextBlock &block) const
{
    const ParagraphStyle style = paragraphStyleOf(block);
    const qreal available = std::max<qreal>(1, textWidth() - style.headIndent + std::min<qreal>(style.tailIndent, 0));
    // length() counts the block separator, hence the minus one. An empty block comes to 0 here and
    // is raised to one line below.
    const qreal width = std::max(0, block.length() - 1) * metrics_.averageCharacterWidth;
    const qreal lines = std::max<qreal>(1, std::ceil(width / available));
    return lines * metrics_.lineHeight + style.paragraphSpacing;
}

// Breaks the block into lines and returns its height with paragraph spacing. Line positions are
// relative to the block, so an edit further up does not force a new layout. The result is not
// stored here: callers set heights_ and laidOut_ themselves.
qreal LayoutManager::layoutBlock(const QTextBlock &block)
{
    const ParagraphStyle style = paragraphStyleOf(block);
    QTextLayout *layout = block.layout();
    layout->setTextOption(textOptionFor(style));
    const qreal column = textWidth();
    // A negative tailIndent is a distance from the right edge; zero or a positive one leaves the
    // full column.
    const qreal right = std::max<qreal>(0, -style.tailIndent);
    qreal y = 0;
    layout->beginLayout();
    for (int index = 0;; ++index) {
        // Qt gives a first line even for empty text, so an empty block is still one row high. An
        // invalid line means the text is used up.
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const qreal indent = index == 0 ? style.firstLineHeadIndent : style.headIndent;
        // Setting the width is what fills the line with text; ascent and height, read below, mean
        // nothing before it.
        line.setLineWidth(std::max<qreal>(1, column - indent - right));
        const qreal pitch = linePitch(line, style);
        // Puts the baseline at baselineOffset below the row's top whatever the font's ascent, so
        // rows with mixed fonts stay even. A tall line starts at the row's top.
        const qreal shift =
            line.ascent() > metrics_.lineHeight ? 0 : std::max<qreal>(0, metrics_.baselineOffset - line.ascent());
        line.setPosition(QPointF(indent, y + shift));
        y += pitch;
    }
    layout->endLayout();
    // The layout itself stays at the origin; drawBlock adds the block's place in the document when
    // painting.
    layout->setPosition(QPointF(0, 0));
    return y + style.paragraphSpacing;
}

// Replaces the estimate of one block by its measured height. A block already laid out returns at
// once, so callers may ask freely.
void LayoutManager::ensureBlockLaidOut(const QTextBlock &block)
{
    const int number = block.blockNumber();
    if (number < 0 || size_t(number) >= heights_.size() || laidOut_[size_t(number)])
        return;
    const qreal height = layoutBlock(block);
    laidOut_[size_t(number)] = 1;
    if (height != heights_[size_t(number)]) {
        heights_[size_t(number)] = height;
        validTops_ = std::min(validTops_, size_t(number) + 1);
    }
}

bool LayoutManager::isLaidOut(int blockNumber) const
{
    return blockNumber >= 0 && size_t(blockNumber) < laidOut_.size() && laidOut_[size_t(blockNumber)];
}

// Forgets what was measured and fills the arrays with estimates, so a long text costs one pass
// over its blocks and no line breaking. Blocks get their lines later, as they are needed.
void LayoutManager::resetAll()
{
    QTextDocument *doc = document();
    width_ = doc->pageSize().width() > 0 ? doc->pageSize().width() : 0;
    const size_t count = size_t(doc->blockCount());
    heights_.assign(count, 0);
    laidOut_.assign(count, 0);
    size_t i = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && i < count; block = block.next(), ++i)
        heights_[i] = estimateHeight(block);
    tops_.assign(count + 1, metrics_.topInset);
    validTops_ = 0;
    emit update(everything);
    emitSizeIfChanged();
}

// Qt calls this after each change, with positions in the new text. The entries of the old blocks
// touched are replaced by entries for the new ones; the rest keep their measured heights.
void LayoutManager::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const qreal pageWidth = doc->pageSize().width() > 0 ? doc->pageSize().width() : 0;
    const int newCount = doc->blockCount();
    const int oldCount = int(heights_.size());
    // A new page width also arrives through this call, and it changes the line breaks of all
    // blocks.
    if (pageWidth != width_ || oldCount == 0) {
        resetAll();
        return;
    }
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(from + charsAdded);
    const int firstNumber = first.isValid() ? first.blockNumber() : newCount - 1;
    const int lastNumber = last.isValid() ? last.blockNumber() : newCount - 1;
    const int newSpan = lastNumber - firstNumber + 1;
    // The number of old blocks follows from the change in the count. Enter pressed inside block 4
    // of 10 gives 11 blocks: blocks 4 and 5 are new, a span of 2, so the old span is 2 - 1 = 1.
    const int oldSpan = newSpan - (newCount - oldCount);
    // If the spans do not fit the stored entries, the arrays and the document disagree, and
    // splicing would damage them.
    if (firstNumber < 0 || newSpan < 1 || oldSpan < 1 || firstNumber + oldSpan > oldCount) {
        resetAll();
        return;
    }
    Q_UNUSED(charsRemoved);
    // The old top and height must be read before the entries are replaced below; they decide how
    // much is repainted.
    updateTops(firstNumber);
    const qreal oldTop = tops_[size_t(firstNumber)];
    qreal oldHeight = 0;
    for (int i = 0; i < oldSpan; ++i)
        oldHeight += heights_[size_t(firstNumber + i)];

    const auto at = size_t(firstNumber);
    heights_.erase(heights_.begin() + long(at), heights_.begin() + long(at) + oldSpan);
    laidOut_.erase(laidOut_.begin() + long(at), laidOut_.begin() + long(at) + oldSpan);
    heights_.insert(heights_.begin() + long(at), size_t(newSpan), 0);
    laidOut_.insert(laidOut_.begin() + long(at), size_t(newSpan), 0);
    tops_.resize(heights_.size() + 1);
    // Tops up to and including the first changed block depend only on blocks before it and stay
    // valid.
    validTops_ = std::min(validTops_, at);

    qreal newHeight = 0;
    QTextBlock block = first.isValid() ? first : doc->lastBlock();
    for (int i = 0; i < newSpan && block.isValid(); ++i, block = block.next()) {
        const size_t number = at + size_t(i);
        // For a larger change the flags stay 0, so the blocks hold estimates until something asks
        // for their lines.
        if (newSpan <= eagerLayoutBlocks) {
            heights_[number] = layoutBlock(block);
            laidOut_[number] = 1;
        } else {
            heights_[number] = estimateHeight(block);
        }
        newHeight += heights_[number];
    }
    // With an unchanged height the blocks below have not moved and only the edited strip is
    // repainted; otherwise everything from the old top down is.
    const qreal bottom = newHeight == oldHeight ? oldTop + newHeight : everything.height();
    emit update(QRectF(0, oldTop, std::max<qreal>(width_, 1), bottom - oldTop));
    emitSizeIfChanged();
}

// Adds up block tops from where the last call stopped, as far as upTo. A top inset of 10 and
// heights of 20, 30 and 25 give 10, 30, 60 and 85; the last is the end of the text, which is why
// tops_ has one entry more than there are blocks.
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
    validTops_ = std::max(validTops_, limit);
}

// The block count itself is a valid argument and gives the bottom of the last block; numbers
// beyond either end are clamped.
qreal LayoutManager::blockTop(int blockNumber) const
{
    if (heights_.empty())
        return metrics_.topInset;
    blockNumber = std::clamp(blockNumber, 0, int(heights_.size()));
    updateTops(blockNumber);
    return tops_[size_t(blockNumber)];
}

// Finds the last block that starts at or above y. With tops 10, 30 and 60, y = 35 gives block 1; y
// = 5 lies above the text and gives 0, and a y below the text gives the last block. Only an empty
// layout gives -1.
int LayoutManager::blockNumberAt(qreal y) const
{
    if (heights_.empty())
        return -1;
    updateTops(int(heights_.size()));
    const auto end = tops_.begin() + long(heights_.size());
    const auto after = std::upper_bound(tops_.begin(), end, y);
    return std::clamp(int(after - tops_.begin()) - 1, 0, int(heights_.size()) - 1);
}

// Adds measured and estimated heights alike, so the total shifts while the user scrolls into
// blocks not yet laid out.
qreal LayoutManager::totalHeight() const
{
    updateTops(int(heights_.size()));
    return tops_[heights_.size()] + metrics_.bottomInset;
}

QSizeF LayoutManager::documentSize() const { return QSizeF(width_, totalHeight()); }

// Called after each draw as well, so the comparison keeps an unchanged size from being signalled
// again and again.
void LayoutManager::emitSizeIfChanged()
{
    const QSizeF size = documentSize();
    if (size == lastSize_)
        return;
    lastSize_ = size;
    emit documentSizeChanged(size);
}

QRectF LayoutManager::frameBoundingRect(QTextFrame *) const { return QRectF(QPointF(0, 0), documentSize()); }

QRectF LayoutManager::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return QRectF();
    // The interface is const, yet the measured height is needed here, so the block is laid out on
    // demand. heights_ may change during this call.
    auto *self = const_cast<LayoutManager *>(this);
    self->ensureBlockLaidOut(block);
    const int number = block.blockNumber();
    if (number < 0 || size_t(number) >= heights_.size())
        return QRectF();
    return QRectF(metrics_.padding, blockTop(number), textWidth(), heights_[size_t(number)]);
}

// Goes down from the block at the top of rect to the first one that starts at or below its bottom.
// The size is signalled once at the end, not for each block.
void LayoutManager::ensureLaidOut(const QRectF &rect)
{
    if (heights_.empty())
        return;
    int number = blockNumberAt(rect.top());
    QTextBlock block = document()->findBlockByNumber(number);
    for (; block.isValid(); block = block.next(), ++number) {
        if (blockTop(number) >= rect.bottom())
            break;
        ensureBlockLaidOut(block);
    }
    emitSizeIfChanged();
}

// Lays nothing out itself. A block without lines counts whole, so the range may reach beyond rect
// but still covers the text in it.
TextRange LayoutManager::characterRangeFor(const QRectF &rect) const
{
    if (heights_.empty() || rect.isEmpty())
        return {};
    const QTextBlock first = document()->findBlockByNumber(blockNumberAt(rect.top()));
    // The half pixel keeps a rect that ends exactly on a block boundary from taking in the next
    // block.
    const QTextBlock last = document()->findBlockByNumber(blockNumberAt(rect.bottom() - 0.5));
    if (!first.isValid() || !last.isValid())
        return {};
    int start = first.position();
    int end = last.position() + std::max(0, last.length() - 1);
    // Laid-out blocks narrow the range to their lines.
    if (isLaidOut(first.blockNumber())) {
        const QTextLayout *layout = first.layout();
        const qreal top = blockTop(first.blockNumber());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The first row whose bottom lies below the top of rect is the first one visible, even
            // if only in part.
            if (top + lineTop(line) + linePitch(line, paragraphStyleOf(first)) > rect.top()) {
                start = first.position() + line.textStart();
                break;
            }
        }
    }
    if (isLaidOut(last.blockNumber())) {
        const QTextLayout *layout = last.layout();
        const qreal top = blockTop(last.blockNumber());
        for (int i = layout->lineCount() - 1; i >= 0; --i) {
            const QTextLine line = layout->lineAt(i);
            if (top + lineTop(line) < rect.bottom()) {
                end = last.position() + line.textStart() + line.textLength();
                break;
            }
        }
    }
    end = std::max(end, start);
    return TextRange{start, end - start};
}

QRectF LayoutManager::lineRectForPosition(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return QRectF();
    // This call lays the block out, so it must come before the line lookup, which would find no
    // lines otherwise.
    const QRectF blockRect = blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return QRectF(blockRect.left(), blockRect.top(), textWidth(), metrics_.lineHeight);
    return QRectF(blockRect.left() + line.x(), blockRect.top() + lineTop(line), line.width(),
                  linePitch(line, paragraphStyleOf(block)));
}

// Gives the document position nearest to the point or, for an exact hit, -1 when the point is not
// on a line's text.
int LayoutManager::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (heights_.empty())
        return -1;
    const int number = blockNumberAt(point.y());
    const QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return -1;
    const QRectF blockRect = blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return block.position();
    const qreal y = point.y() - blockRect.top();
    QTextLine line = layout->lineAt(0);
    // Picks the last row that starts at or above y, so the paragraph spacing below the text
    // belongs to the last line.
    for (int i = 1; i < layout->lineCount(); ++i) {
        const QTextLine next = layout->lineAt(i);
        if (lineTop(next) > y)
            break;
        line = next;
    }
    const qreal x = point.x() - blockRect.left();
    if (accuracy == Qt::ExactHit) {
        const qreal top = lineTop(line);
        if (y < top || y >= top + linePitch(line, paragraphStyleOf(block)) || x < line.x()
            || x > line.x() + line.naturalTextWidth())
            return -1;
    }
    int offset = line.xToCursor(x);
    const int preeditLength = layout->preeditAreaText().length();
    // Text still being composed by an input method is in the layout but not in the document. With
    // 3 such characters at 5, offset 10 becomes 7, and offset 7, inside them, becomes 5.
    if (preeditLength && offset >= layout->preeditAreaPosition())
        offset = std::max(layout->preeditAreaPosition(), offset - preeditLength);
    return block.position() + offset;
}

void LayoutManager::draw(QPainter *painter, const PaintContext &context)
{
    if (heights_.empty())
        return;
    // Without a clip the whole document is drawn, and so laid out.
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    ensureLaidOut(clip);
    int number = blockNumberAt(clip.top());
    QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return;
    const int firstPosition = block.position();
    QTextBlock end = block;
    // Leaves end at the first block below the clip, or invalid at the end of the text.
    for (int n = number; end.isValid() && blockTop(n) < clip.bottom(); ++n)
        end = end.next();
    const int endPosition = end.isValid() ? end.position() : document()->characterCount();
    painter->save();
    // Backgrounds come first, over the whole range, since a code block can span several text
    // blocks and would cover text already drawn.
    drawCodeBackgrounds(painter, firstPosition, endPosition);
    for (; block.isValid() && block != end; block = block.next(), ++number)
        drawBlock(painter, block, blockTop(number), context);
    painter->restore();
}

void LayoutManager::drawCodeBackgrounds(QPainter *painter, int firstPosition, int endPosition)
{
    if (codeBlocks_.isEmpty() || !metrics_.codeBackgroundColor.isValid()
        || metrics_.codeBackgroundColor.alpha() == 0)
        return;
    // Smooths the rounded corners only; it is switched off again before the rectangles of
    // selections and cursor are filled.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(metrics_.codeBackgroundColor);
    // Not a const reference: codeBackgroundRect stores what it measures in the item.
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
        // Looks up the last character inside the range, because stop may already be the start of
        // the next block.
        const QTextBlock last = document()->findBlock(int(std::max(start, stop - 1)));
        if (!first.isValid() || !last.isValid())
            return QRectF();
        const qreal top = blockTop(first.blockNumber());
        const int lastNumber = last.blockNumber();
        // The spacing after the last paragraph is taken off, so the background ends with the code.
        const qreal bottom =
            blockTop(lastNumber) + heights_[size_t(lastNumber)] - paragraphStyleOf(last).paragraphSpacing;
        item.boundingRect = QRectF(0, top, textWidth(), bottom - top);
        item.documentHeight = height;
    }
    // The background starts one corner radius to the left of the indented text and ends as far
    // from the right edge: with an indent of 5 and a padding of 20 the inset is 20.
    const qreal inset = metrics_.textIndent + metrics_.padding - codeCornerRadius;
    return QRectF(inset, item.boundingRect.y() + codeCornerRadius, width_ - 2 * inset,
                  item.boundingRect.height() + codeCornerRadius);
}

// Paints selection bands, then the text with its selections, then the cursor on top. Row bounds
// come from lineTop and linePitch, as in the hit test, so what is painted matches what a click
// finds.
void LayoutManager::drawBlock(QPainter *painter, const QTextBlock &block, qreal top, const PaintContext &context)
{
    QTextLayout *layout = block.layout();
    const int position = block.position();
    const int length = block.length();
    const ParagraphStyle style = paragraphStyleOf(block);
    const QPointF offset(metrics_.padding, top);

    QList<QTextLayout::FormatRange> selections;
    for (const Selection &selection : context.selections) {
        const int start = selection.cursor.selectionStart();
        const int stop = selection.cursor.selectionEnd();
        if (stop <= position || start >= position + length || start == stop)
            continue;
        QTextLayout::FormatRange range;
        range.start = std::max(start, position) - position;
        // Cuts the selection to the block and makes it relative. For a block at 100 of length 20,
        // a selection from 110 to 130 starts at 10 and has length 10, the separator included.
        range.length = std::min(stop, position + length) - position - range.start;
        range.format = selection.format;
        // Selections keep the colours of the text under them.
        range.format.clearForeground();
        selections.append(range);
        // The bands of the line box above and below the glyphs, which the
        // text layout leaves out.
        if (selection.format.hasProperty(QTextFormat::BackgroundBrush)) {
            const QBrush brush = selection.format.background();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineStart = line.textStart();
                const int lineEnd = lineStart + line.textLength();
                const int rangeEnd = range.start + range.length;
                const bool lastLine = i == layout->lineCount() - 1;
                // A selection that starts at the end of a wrapped line belongs to the next line;
                // on the last line it is kept, since it may hold just the separator.
                if (rangeEnd <= lineStart || range.start > lineEnd || (range.start == lineEnd && !lastLine))
                    continue;
                const qreal x1 = range.start > lineStart ? line.cursorToX(range.start) : line.x();
                const qreal x2 = rangeEnd < lineEnd ? line.cursorToX(rangeEnd) : line.x() + line.naturalTextWidth();
                const qreal rowTop = lineTop(line);
                const qreal rowBottom = rowTop + linePitch(line, style);
                // A selected line end shows as a space's width after the
                // text, the whole line box high.
                if (rangeEnd > lineEnd && lastLine)
                    painter->fillRect(QRectF(offset.x() + std::max(x1, x2), top + rowTop,
                                             metrics_.averageCharacterWidth, rowBottom - rowTop),
                                      brush);
                const QRectF above(offset.x() + x1, top + rowTop, x2 - x1, line.y() - rowTop);
                const QRectF below(offset.x() + x1, top + line.y() + line.height(), x2 - x1,
                                   rowBottom - line.y() - line.height());
                if (above.height() > 0)
                    painter->fillRect(above, brush);
                if (below.height() > 0)
                    painter->fillRect(below, brush);
            }
        }
    }

    painter->setPen(metrics_.textColor);
    layout->draw(painter, offset, selections, context.clip.isValid() ? context.clip : QRectF());

    int cursor = context.cursorPosition;
    // Values below -1 are Qt's way to place the cursor in composed text: -2 is its start, -3 one
    // character further. -1 means no cursor and stays negative in the other branch.
    if (cursor < -1)
        cursor = layout->preeditAreaPosition() - (cursor + 2);
    else
        cursor -= position;
    // length includes the separator, so a cursor after the last character still belongs to this
    // block.
    if (cursor >= 0 && cursor < length) {
        const QTextLine line = layout->lineForTextPosition(cursor);
        if (line.isValid()) {
            const qreal x = line.cursorToX(cursor);
            const qreal rowTop = lineTop(line);
            // The cursor starts at the top of the row and is kept from reaching into the row
            // below.
            const qreal height = std::min(metrics_.cursorHeight, linePitch(line, style));
            painter->fillRect(QRectF(offset.x() + x, top + rowTop, metrics_.cursorWidth, height), metrics_.cursorColor);
        }
    }
}
