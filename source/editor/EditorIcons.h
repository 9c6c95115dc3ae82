#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The symbols of the editor's bars and menus, drawn in one colour (they
// take the theme's tint) at any size, so the look needs no image files.
namespace EditorIcons {

enum class Symbol {
    magnifier,   // the search field
    replace,     // the replace field: two turning arrows
    chevronUp,   // previous match
    chevronDown, // next match
    ellipsis,    // options
    close,       // close the bar
    goToSquare,  // "Start" and "End" of the "Go to" menu: a square with a right-pointing triangle
    command,     // the shortcuts grid
    gauge,       // the statistics
    undo,
    redo,
    list,       // "Go to"
    folder,     // back to the documents
    compose,    // a new document: a page and a pencil
    share,      // a box with an arrow out of it
    eye,        // the preview
    textFormat, // the settings of the text: "Aa"
};

QIcon icon(Symbol symbol, const QColor &color, int size = 16);

// A text drawn as an icon (the shortcuts grid's glyphs: "B", "</>", "¶").
QIcon textIcon(const QString &text, const QColor &color, int size = 16, bool bold = false, bool italic = false);
// The same in a rectangle of the size (the text as large as its height
// allows, narrowed to fit the width).
QIcon textIcon(const QString &text, const QColor &color, QSize size, bool bold = false, bool italic = false);

} // namespace EditorIcons
