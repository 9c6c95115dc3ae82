// A TeX formula as an Office Math equation (the m: elements of
// WordprocessingML), for the formulas Word can show exactly: letters,
// figures and operators, sub- and superscripts, fractions, roots, Greek
// letters, large operators with their limits, function names, accents,
// stretching delimiters, bracket pairs (each one element, so that a script
// after one belongs to the whole group), TeX's spaces, braces and arrows
// with texts under and over them, stacked limits, matrices and arrays,
// rows of equations, their numbers and references to them. The commands it
// knows are the tables of tex_math_tables.h; a formula holding anything else
// is left to the caller to show as its source. What it writes also reads
// back whole in LibreOffice, which rebuilds an equation in a formula
// language of its own.
#pragma once

#include <cstddef>

#include "dstring.h"

// The equations a document's formulas label and the numbers their
// references ("\eqref{name}") print: an equation's own "\tag", else, for an
// equation a reference names, the next of 1, 2, 3 in the order of the text,
// which the equation then shows at its right as a tag. An equation nothing
// refers to has no number, as none without a tag has had.
struct tex_equation_labels;
tex_equation_labels *tex_equation_labels_new();
void tex_equation_labels_free(tex_equation_labels *labels);
// Reads the labels, tags and references of one formula, in the order of the
// text; a formula that cannot be built adds nothing. Then, once every
// formula is read, numbering gives the equations referred to their numbers.
void tex_math_read_labels(tex_equation_labels *labels, const char *tex, size_t length, bool display);
void tex_equation_labels_number(tex_equation_labels *labels);

// Appends the equation's elements (what an m:oMath holds) for the TeX text
// between a formula's delimiters. `display` for a formula set apart (limits
// under sums), `run_properties` the w:rPr every run carries (a table's type
// size), or none; `labels` the numbered labels of the document, or none (no
// reference resolves). False, with nothing appended, for a formula that is
// empty or holds anything the tables do not give exactly, or a reference to
// a label that has no number.
bool tex_math_to_omml(DString *out, const char *tex, size_t length, bool display, const char *run_properties,
                      const tex_equation_labels *labels);
