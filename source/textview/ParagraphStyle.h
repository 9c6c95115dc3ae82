#pragma once

#include <QtGlobal>

// How the lines of one paragraph (a text block) are placed: indents from the
// text column's edges, the space added to each line and after the
// paragraph, and the tab stops. Widths in the app's points (pixels).
struct ParagraphStyle {
    qreal firstLineHeadIndent = 0;
    qreal headIndent = 0;
    // Zero or negative: the distance kept from the column's right edge.
    qreal tailIndent = 0;
    qreal lineSpacing = 0;
    qreal paragraphSpacing = 0;
    // Stops at tabOrigin + tabInterval × i for i below tabCount, then every
    // tabInterval.
    qreal tabOrigin = 0;
    qreal tabInterval = 0;
    int tabCount = 0;

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};
