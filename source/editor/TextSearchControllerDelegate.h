#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

// What the search bar asks of the screen around it (the editor): paint the
// matches, show the current one, make the replacements, place the bar and
// take it down. Every operation is optional: one a delegate does not
// override does nothing.
class TextSearchControllerDelegate {
public:
    virtual ~TextSearchControllerDelegate() = default;

    // The matches of the last search, in ascending order; an empty list
    // removes every search mark.
    virtual void textSearchControllerDidUpdateWithMatches(const QList<TextRange> &matches) { (void)matches; }
    // Shows the match; none when there is nothing to show (the editor then
    // says "No Results Found").
    virtual void textSearchControllerMoveToMatchPositionAt(const std::optional<TextRange> &range, bool animated)
    {
        (void)range;
        (void)animated;
    }
    virtual void textSearchControllerReplace(const QString &string, TextRange range)
    {
        (void)string;
        (void)range;
    }
    // The ranges, in ascending order, each replaced by the string, all as one
    // change the user undoes at once.
    virtual void textSearchControllerReplaceAll(const QString &string, const QList<TextRange> &ranges)
    {
        (void)string;
        (void)ranges;
    }
    virtual void dismissTextSearchControllerAnimated(bool animated) { (void)animated; }
    // The bar changed its height (replace fields shown or hidden).
    virtual void textSearchControllerSizeDidChange() {}
};
