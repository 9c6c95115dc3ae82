#include "editor/TextViewSearchMarks.h"

#include "TextView/TextView.h"

#include <QTimer>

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

TextViewSearchMarks::TextViewSearchMarks(TextView *textView) : textView_(textView) {}

void TextViewSearchMarks::highlightTextAtRanges(const QList<TextRange> &ranges)
{
    if (textView_)
        textView_->highlightTextAtRanges(ranges);
    repaint(textView_);
}

void TextViewSearchMarks::markFocusedMatchRange(TextRange range)
{
    if (textView_)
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
    QTimer::singleShot(std::max(0, dismissAfterMilliseconds) + 1, textView_,
                       [view = textView_] { repaint(view); });
}
