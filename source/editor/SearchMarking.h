#pragma once

#include "util/TextRange.h"

#include <QList>

// The marks that search and "Go to" put over the editor's text: every
// match, the current match, and a passing mark that goes by itself. They
// are drawn over the text, never stored in it, so the text's own styling
// (code backgrounds among it) stays as it is.
class SearchMarking {
public:
    virtual ~SearchMarking() = default;

    // Marks every range (in the theme's search highlight colour), replacing
    // the marks of the last call; an empty list removes them all.
    virtual void highlightTextAtRanges(const QList<TextRange> &ranges) = 0;
    // The range becomes the current match (the marked colour); the range
    // marked before goes back to the highlight colour.
    virtual void markFocusedMatchRange(TextRange range) = 0;
    // Marks the range in the theme's search base colour for the time.
    virtual void markRange(TextRange range, int dismissAfterMilliseconds) = 0;
};
