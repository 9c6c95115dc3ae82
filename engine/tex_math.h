// A TeX formula as an Office Math equation (the m: elements of
// WordprocessingML), for the formulas Word can show exactly: letters,
// figures and operators, sub- and superscripts, fractions, roots, Greek
// letters, large operators with their limits, function names, accents,
// stretching delimiters, bracket pairs (each one element, so that a script
// after one belongs to the whole group), TeX's spaces, braces and arrows
// with texts under and over them, stacked limits, matrices and arrays,
// rows of equations and their numbers. The commands it knows are the tables
// of tex_math_tables.h; a formula holding anything else is left to the
// caller to show as its source. What it writes also reads back whole in
// LibreOffice, which rebuilds an equation in a formula language of its own.
#pragma once

#include <cstddef>

#include "dstring.h"

// Appends the equation's elements (what an m:oMath holds) for the TeX text
// between a formula's delimiters. `display` for a formula set apart (limits
// under sums), `run_properties` the w:rPr every run carries (a table's type
// size), or none. False, with nothing appended, for a formula that is empty
// or holds anything the tables do not give exactly.
bool tex_math_to_omml(DString *out, const char *tex, size_t length, bool display, const char *run_properties);
