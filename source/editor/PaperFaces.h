#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

// The faces the plain text's pages draw a character in where the face of its
// format would draw nothing, or draw it badly.
//
// A PDF carries outlines: a colour emoji face's bitmaps reach it as empty
// glyphs, and a pictograph no face has is a box. And a face whose combining
// marks take a cell of their own (a monospaced one's), or sit at a small
// letter's height over a capital, draws "Ọ̀" of Yoruba as "Ọ`" or with the
// grave in the letter.
namespace PaperFaces {

// The face pictographs fall back to on paper: outlines of the emoji and
// symbols (the setup installs it).
inline constexpr char pictographFamily[] = "Symbola";

// Whether the face stacks combining marks over their letter: in a capital
// with a mark below and another above, as the face shapes it, each mark lies
// clear below or above the letter and within its width.
bool stacksMarks(const QFont &face);

// Formats to lay over the block's own (later ones win): the pictographs that
// the face of their format lacks in the pictograph face; a letter with
// combining marks, where its face does not stack them, in a face of the same
// kind that does and has all of the letter's characters. `font` is the
// text's font, which `formats` refine.
QList<QTextLayout::FormatRange> formatsFor(const QString &text, const QFont &font,
                                           const QList<QTextLayout::FormatRange> &formats);

} // namespace PaperFaces
