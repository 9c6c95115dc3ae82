/*
 * Answers questions about text, visible range and scroll position from a text edit, and scrolls
 * it. Without an editor the queries give empty or zero values, the view counts as fitting and the
 * scroll calls do nothing. Scroll positions are in lines, so heights and offsets are converted
 * through textLineHeight, while lineRectFor and characterRangeFor work in viewport coordinates.
 */
#include "preview/PlainTextPreviewView.h"

#include "textview/ImageAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

PlainTextPreviewView::PlainTextPreviewView(QTextEdit *editor) : editor_(editor) {}

QString PlainTextPreviewView::previewText() const { return editor_ ? charactersOf(editor_->document()) : QString(); }

qsizetype PlainTextPreviewView::selectionLocation() const
{
    return editor_ ? editor_->textCursor().selectionStart() : 0;
}

bool PlainTextPreviewView::contentFitsInView() const
{
    return !editor_ || editor_->verticalScrollBar()->maximum() == 0;
}

bool PlainTextPreviewView::isAtTop() const
{
    return !editor_ || editor_->verticalScrollBar()->value() == editor_->verticalScrollBar()->minimum();
}

bool PlainTextPreviewView::isAtBottom() const
{
    return !editor_ || editor_->verticalScrollBar()->value() == editor_->verticalScrollBar()->maximum();
}

QRectF PlainTextPreviewView::adjustedVisibleRect() const
{
    return editor_ ? QRectF(editor_->viewport()->rect()) : QRectF();
}

TextRange PlainTextPreviewView::characterRangeFor(const QRectF &rect) const
{
    if (!editor_)
        return TextRange{-1, 0};
    const QTextCursor first = editor_->cursorForPosition(rect.topLeft().toPoint());
    const QTextCursor last = editor_->cursorForPosition(rect.bottomRight().toPoint());
    if (first.isNull())
        return TextRange{-1, 0};
    // Cursors at 12 and 40 give location 12 and length 28; a last position before the first gives
    // length 0.
    return TextRange{first.position(), std::max(0, last.position() - first.position())};
}

QRectF PlainTextPreviewView::lineRectFor(TextRange range) const
{
    if (!editor_)
        return {};
    // Only the start of the range counts; its length is not used.
    const QTextBlock block = editor_->document()->findBlock(int(range.location));
    if (!block.isValid())
        return {};
    // The whole paragraph, as wrapped, in viewport coordinates.
    const QRect cursor = editor_->cursorRect(QTextCursor(block));
    const qreal height = block.layout() ? block.layout()->boundingRect().height() : cursor.height();
    return QRectF(0, cursor.top(), editor_->viewport()->width(), height);
}

qreal PlainTextPreviewView::textLineHeight() const
{
    return editor_ ? std::ceil(editor_->fontMetrics().lineSpacing()) : 0;
}

qreal PlainTextPreviewView::paragraphSpacing() const { return 0; }

qreal PlainTextPreviewView::contentHeight() const
{
    if (!editor_)
        return 0;
    const QScrollBar *bar = editor_->verticalScrollBar();
    // The scroll bar counts lines; the view shows pageStep of them.
    return double(bar->maximum() + bar->pageStep()) * textLineHeight();
}

QRectF PlainTextPreviewView::boundingRectForLine(qsizetype line) const
{
    // Lines count from zero and are taken as one row per paragraph, measured from the top of the
    // document.
    if (!editor_ || line < 0 || line >= editor_->document()->blockCount())
        return {};
    return QRectF(0, double(line) * textLineHeight(), editor_->viewport()->width(), textLineHeight());
}

void PlainTextPreviewView::scrollToTop(bool)
{
    if (editor_)
        editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->minimum());
}

void PlainTextPreviewView::setContentOffsetY(qreal y, bool)
{
    if (!editor_ || textLineHeight() <= 0)
        return;
    editor_->verticalScrollBar()->setValue(int(y / textLineHeight()));
}
