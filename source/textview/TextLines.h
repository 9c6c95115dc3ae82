#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QString>

// Lines of a text as the editing commands count them: a line runs to and
// includes its "\n"; the text after the last "\n" is the last line, empty
// when the text ends with one.
namespace TextLines {

// The lines that the range touches, from the start of the first to the end
// of the last (its "\n" included). An empty range touches the line it sits
// on; a range that ends right after a "\n" does not touch the next line.
TextRange lineRange(const QString &text, TextRange range);
// The lines inside the range, each with its "\n"; none for an empty range.
QList<TextRange> linesIn(const QString &text, TextRange range);

} // namespace TextLines
