#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

struct StylingContext;

// The styles of a whole text as the editor's highlighter gives the part on
// screen, made apart from the editor from a parse of their own: for a copy
// of the text that is printed, all of which must look as the screen would.
namespace WholeTextStyle {

// The layout formats of every paragraph of the text (its lines, which end
// in LF), in order. Any thread: nothing the editor holds is read.
QList<QList<QTextLayout::FormatRange>> paragraphFormats(const QString &text, const StylingContext &context);

} // namespace WholeTextStyle
