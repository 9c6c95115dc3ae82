// A TeX formula as an Office Math equation (the m: elements of
// WordprocessingML), for the formulas Word can show exactly: letters,
// figures and operators, sub- and superscripts, fractions, roots, Greek
// letters, large operators with their limits, function names, accents,
// stretching delimiters, bracket pairs (each one element, so that a script
// after one belongs to the whole group), TeX's spaces, braces and arrows
// with texts under and over them, stacked limits, matrices and arrays,
// rows of equations, their numbers and references to them, frames and
// colours. The commands it knows are the tables of tex_math_tables.h; a
// formula holding anything else is left to the caller to show as its
// source. What it writes also reads back whole in LibreOffice, which
// rebuilds an equation in a formula language of its own.
#pragma once

#include <cstddef>

#include "dstring.h"

// The equations of a document's formulas and their numbers, as the preview
// numbers them: an equation's own "\tag"; else, counting 1, 2, 3 in the
// order of the text, each displayed equation that is numbered of itself
// (a row of "align", an "equation" environment, a displayed formula without
// such environments; not their starred forms, nor a row "\nonumber" leaves
// without): every one where every displayed equation is numbered, else those
// a "\label" names. References ("\eqref{name}", "\ref{name}") print the
// number of the equation of their label, or say in words that it has none or
// that no formula has that label.
struct tex_equation_labels;
tex_equation_labels *tex_equation_labels_new(bool number_every_display);
void tex_equation_labels_free(tex_equation_labels *labels);
// Reads the equations and labels of one formula, in the order of the text;
// a formula that cannot be built adds nothing. Then, once every formula is
// read, numbering gives the equations their numbers. A formula is known by
// where its text stands (`tex`): the same place when it is written.
void tex_math_read_labels(tex_equation_labels *labels, const char *tex, size_t length, bool display);
void tex_equation_labels_number(tex_equation_labels *labels);

// Appends the equation's elements (what an m:oMath holds) for the TeX text
// between a formula's delimiters. `display` for a formula set apart (limits
// under sums), `run_properties` what the w:rPr of every run holds (a table's
// type size), or none; `labels` the document's numbered equations, or none
// (no equation has a number, no label is known). False, with nothing
// appended, for a formula that is empty or holds anything the tables do not
// give exactly.
bool tex_math_to_omml(DString *out, const char *tex, size_t length, bool display, const char *run_properties,
                      const tex_equation_labels *labels);

// The numbers of the equations of a formula the tables cannot build, which
// the writer shows as its source: each as " (7)" after an em space, as
// text; nothing for a formula without numbers.
void tex_math_put_unbuilt_numbers(DString *out, const tex_equation_labels *labels, const char *tex);
