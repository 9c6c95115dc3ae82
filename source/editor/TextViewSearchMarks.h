#pragma once

#include "editor/SearchMarking.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class TextView;

// The marks of search and "Go to" as the editor's text view draws them: the
// text view keeps its own extra selections, so the marks go to it rather
// than to a second owner of its selections. Only the matches near the
// visible part of the text are handed to it, and again whenever it scrolls
// or resizes, so that thousands of matches cost no more than a screenful.
class TextViewSearchMarks : public QObject, public SearchMarking {
    Q_OBJECT

public:
    explicit TextViewSearchMarks(TextView *textView, QObject *parent = nullptr);

    void highlightTextAtRanges(const QList<TextRange> &ranges) override;
    void markFocusedMatchRange(TextRange range) override;
    void markRange(TextRange range, int dismissAfterMilliseconds) override;

    // Every match, shown or not.
    const QList<TextRange> &searchHighlightRanges() const { return ranges_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hands the text view the matches near what it shows.
    void showNearbyMarks();
    void scheduleNearbyMarks();

    QPointer<TextView> textView_;
    QList<TextRange> ranges_;
    std::optional<TextRange> marked_;
    // The part of the text whose matches the text view holds now.
    std::optional<TextRange> shown_;
    bool refreshPending_ = false;
};
