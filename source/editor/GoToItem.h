#pragma once

#include "util/TextRange.h"

#include <QString>

// A row of the "Go to" menu: a heading, or the "Start" or "End" of the
// text.
struct GoToItem {
    GoToItem(int elementType, TextRange range, QString label)
        : label(std::move(label)),
          elementType(elementType),
          range(range)
    {
    }

    // The text shown.
    QString label;
    // The heading's token type (62 to 67 for "#" to "######", 78 and 79 for
    // headings underlined with "=" and "-"); 0 for "Start" and "End".
    int elementType;
    // The heading's text in the editor's text; its location is where
    // choosing the row goes.
    TextRange range;

    QString description() const { return label; }
    friend bool operator==(const GoToItem &, const GoToItem &) = default;
};
