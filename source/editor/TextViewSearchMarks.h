#pragma once

#include "editor/SearchMarking.h"

#include <QPointer>

class TextView;

// The marks of search and "Go to" as the editor's text view draws them: the
// text view keeps its own extra selections, so the marks go to it rather
// than to a second owner of its selections.
class TextViewSearchMarks : public SearchMarking {
public:
    explicit TextViewSearchMarks(TextView *textView);

    void highlightTextAtRanges(const QList<TextRange> &ranges) override;
    void markFocusedMatchRange(TextRange range) override;
    void markRange(TextRange range, int dismissAfterMilliseconds) override;

private:
    QPointer<TextView> textView_;
};
