#pragma once

#include <QString>

// The layout a page is assembled for: the preview fills the width, maximum
// width and insets from its view, then the title and the document's path.
// Only the top inset, the title and the path change the page; the widths
// are carried for the callers.
struct ContentParameters {
    struct Insets {
        qreal top = 0;
        qreal left = 0;
        qreal bottom = 0;
        qreal right = 0;
    };

    qreal width = 0;
    qreal maxWidth = 0;
    Insets insets;
    QString title;
    // The document's file path; transcluded files are looked up next to it.
    QString documentPath;
    // The document's text holds bytes of its file (TextReading::holdsBytes),
    // which the page shows marked.
    bool holdsBytes = false;
};
