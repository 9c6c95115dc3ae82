#pragma once

#include "settings/FontManager.h"

#include <QString>

// The @font-face rules under which the page draws every letter whole.
//
// Chromium draws a letter its font lacks ready-made (the "ế" of Vietnamese
// in DejaVu Sans Mono) from the font's base letter and combining marks
// where the font has those, and a font whose marks are not made to sit on a
// letter (a monospaced one's take a cell of their own) puts the mark over
// the next letter: "Tiếng" reads "Tiêńg". Each face of a family the page
// names is defined again, from the same installed face, for just the
// characters it has ready-made and without combining marks: a letter
// outside them comes whole from a font that has it (as in Qt's own text),
// and a letter followed by combining marks comes with its marks.
namespace WholeLetterFaces {

// How the page names a shown font: its style-sheet family list, and the
// rules for the family's regular, bold, italic and bold italic faces (those
// installed). A family whose marks sit on their letters keeps its list and
// needs no rules. Read from the fonts once for each family.
struct Page {
    QString families;
    QString rules;
};
Page forFont(const FontManager::ShownFont &font);

} // namespace WholeLetterFaces
