// Whether the document the LaTeX writer exports defines what a formula
// names: each command and environment known to its preamble (or to the
// packages it loads for the formulas that need them), each with the
// arguments it takes, where it may stand. A formula that names anything
// else would stop pdflatex (or vanish from a slide without a word); the
// writer shows it as typed instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "string_table.h"

// What the check knows besides the table of the preamble's commands.
struct latex_formula_names {
  // Commands the document's own preamble lines define ("LaTeX Header"), by
  // name without the backslash: taken as known, their arguments unchecked.
  const string_table *defined;
  // The packages the preamble loads for formulas (a bit per
  // latex_math_package); a command of another one is unknown.
  uint32_t packages;
};

// Whether TeX reads the formula (as the writer gives it) to its end: its
// braces balance, each \begin meets the \end of its name and each \left
// its \right, in the order opened and not too deep for TeX; no comment
// takes the closing delimiter, no parameter character, blank line or math
// delimiter stands in it.
bool latex_formula_is_sound(const char *text, size_t length);

// Whether every command and environment of the formula is known, with its
// arguments, where it stands. `display`: the formula is a display (on a line
// of its own); `bare`: it is a display environment written without
// delimiters (align, equation...), which it must be as a whole;
// `in_argument`: it stands in a macro's argument (a heading, a note), which
// some commands break.
bool latex_formula_is_known(const char *text, size_t length, bool display, bool bare, bool in_argument,
                            const latex_formula_names &names);

// The packages (bits) whose commands the text names: the preamble loads
// them. Every control sequence of the text counts, formula or not.
uint32_t latex_formula_packages(const char *text, size_t length);

// Commands that the preamble lines define (\newcommand, \def,
// \DeclareMathOperator...), added to `defined`; false when the lines load a
// package or a file, whose commands cannot be known.
bool latex_preamble_definitions(const char *lines, string_table *defined);
