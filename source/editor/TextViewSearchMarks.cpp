#include "editor/TextViewSearchMarks.h"

#include "textview/TextView.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// A mark is drawn a full line pitch tall, a little above the line's own
// box, which is all the text view repaints when its marks change: the
// whole viewport is painted again so that no strip of an old mark stays.
void repaint(TextView *textView)
{
    if (textView)
        textView->viewport()->update();
}

} // namespace

TextViewSearchMarks::TextViewSearchMarks(TextView *textView, QObject *parent) : QObject(parent), textView_(textView)
{
    textView->viewport()->installEventFilter(this);
    connect(textView->verticalScrollBar(), &QScrollBar::valueChanged, this, &TextViewSearchMarks::scheduleNearbyMarks);
}

void TextViewSearchMarks::highlightTextAtRanges(const QList<TextRange> &ranges)
{
    ranges_ = ranges;
    marked_.reset();
    shown_.reset();
    showNearbyMarks();
}

void TextViewSearchMarks::markFocusedMatchRange(TextRange range)
{
    marked_ = range;
    if (!textView_)
        return;
    // The view scrolled to the match: the marks around it first.
    const TextRange visible = textView_->documentVisibleRange();
    if (!shown_ || range.location < shown_->location || range.end() > shown_->end()
        || visible.location < shown_->location || visible.end() > shown_->end())
        showNearbyMarks();
    else
        textView_->markFocusedMatchRange(range);
    repaint(textView_);
}

void TextViewSearchMarks::markRange(TextRange range, int dismissAfterMilliseconds)
{
    if (!textView_)
        return;
    textView_->markRange(range, dismissAfterMilliseconds);
    repaint(textView_);
    // Once more when the mark has gone by.
    QTimer::singleShot(std::max(0, dismissAfterMilliseconds) + 1, textView_, [view = textView_] { repaint(view); });
}

void TextViewSearchMarks::showNearbyMarks()
{
    refreshPending_ = false;
    if (!textView_)
        return;
    // A screenful above and below what is shown, so that a short scroll
    // finds its marks in place.
    const TextRange visible = textView_->documentVisibleRange();
    const qsizetype margin = std::max<qsizetype>(visible.length, 2000);
    const TextRange nearby{std::max<qsizetype>(0, visible.location - margin), visible.length + 2 * margin};
    shown_ = nearby;
    // The matches are in ascending order and do not overlap.
    const auto first = std::lower_bound(ranges_.cbegin(), ranges_.cend(), nearby.location,
                                        [](const TextRange &range, qsizetype at) { return range.end() < at; });
    const auto last = std::upper_bound(first, ranges_.cend(), nearby.end(),
                                       [](qsizetype at, const TextRange &range) { return at < range.location; });
    textView_->highlightTextAtRanges(QList<TextRange>(first, last));
    if (marked_)
        textView_->markFocusedMatchRange(*marked_);
    repaint(textView_);
}

void TextViewSearchMarks::scheduleNearbyMarks()
{
    if (ranges_.isEmpty() || refreshPending_)
        return;
    // Past the part whose marks the view holds.
    const TextRange visible = textView_ ? textView_->documentVisibleRange() : TextRange{};
    if (shown_ && visible.location >= shown_->location && visible.end() <= shown_->end())
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, &TextViewSearchMarks::showNearbyMarks);
}

bool TextViewSearchMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        scheduleNearbyMarks();
    return QObject::eventFilter(watched, event);
}
