#pragma once

#include "editor/EditorTextView.h"
#include "editor/SearchMarking.h"

#include <QList>
#include <QObject>
#include <QTextCursor>

#include <optional>

// Search marks as extra selections of a text view (QPlainTextEdit or
// QTextEdit). Only the marks near the visible part of the text are handed
// to the view, and again whenever it scrolls or resizes, so that ten
// thousand matches cost no more than a screenful. Extra selections that
// other code gave the view are kept.
class SearchMarks : public QObject, public SearchMarking {
    Q_OBJECT

public:
    explicit SearchMarks(const EditorTextView &textView, QObject *parent = nullptr);

    void highlightTextAtRanges(const QList<TextRange> &ranges) override;
    void markFocusedMatchRange(TextRange range) override;
    void markRange(TextRange range, int dismissAfterMilliseconds) override;

    const QList<TextRange> &searchHighlightRanges() const { return ranges_; }
    std::optional<TextRange> markedMatchRange() const { return marked_; }
    // The passing marks still shown.
    QList<TextRange> transientRanges() const;
    // How many marks the view holds now (those near the visible text).
    int paintedMarkCount() const { return paintedCount_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    EditorTextView textView_;
    QList<TextRange> ranges_;
    std::optional<TextRange> marked_;
    struct TransientMark {
        QTextCursor cursor;
        int id;
    };
    QList<TransientMark> transient_;
    int nextMarkId_ = 0;
    int paintedCount_ = 0;
    bool refreshPending_ = false;
};
