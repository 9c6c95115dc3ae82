#include "editor/TextViewSearchMarks.h"

#include "TextView/TextView.h"

TextViewSearchMarks::TextViewSearchMarks(TextView *textView) : textView_(textView) {}

void TextViewSearchMarks::highlightTextAtRanges(const QList<TextRange> &ranges)
{
    if (textView_)
        textView_->highlightTextAtRanges(ranges);
}

void TextViewSearchMarks::markFocusedMatchRange(TextRange range)
{
    if (textView_)
        textView_->markFocusedMatchRange(range);
}

void TextViewSearchMarks::markRange(TextRange range, int dismissAfterMilliseconds)
{
    if (textView_)
        textView_->markRange(range, dismissAfterMilliseconds);
}
