// Equation numbers for the LaTeX writers, as the preview numbers them (and
// the DOCX writer): each displayed equation that is numbered of itself (a
// row of "align", "gather" or "eqnarray", the whole of "equation" or
// "multline", a displayed formula without such environments; not their
// starred forms, nor one "\nonumber" leaves without) takes the next of 1,
// 2, 3 in the order of the text: every one where every displayed equation
// is numbered, else those a "\label" names. An equation's "\tag" is its
// number instead. A label inside an environment of the display ("aligned",
// "split", a matrix) or in a formula in the line names no numbered
// equation. The writer writes the numbers itself, so that they are the
// preview's whatever the document class counts, and a reference prints its
// label's number, or says in words that the label's equation has none or
// that no formula has that label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dstring.h"
#include "token.h"

// One equation of a formula.
struct latex_equation {
  size_t end;                   // where its number goes in the formula's text: before its row's end
  size_t tag_from, tag_length;  // its "\tag"'s text, when `tagged`
  bool tagged;
  bool tag_starred;  // "\tag*": the text without parentheses
  bool no_number;    // "\nonumber" or "\notag"
  bool empty;        // a row of blanks after the last row's end
  bool native;       // its environment numbers it unless it says "\notag"
  bool labelled;
  bool numbered;  // takes the next number
};

struct latex_equation_label {
  size_t from, length;  // the name in the formula's text
  int equation;         // the equation it names; -1 for none
};

struct latex_formula_equations {
  std::vector<latex_equation> equations;
  std::vector<latex_equation_label> labels;
  bool eqnarray = false;  // its environment takes no \tag: its own numbers are set
};

// The equations and labels of a formula's text (between its delimiters).
// `display` for a formula set apart; `number_every_display` as the document.
void latex_read_formula_equations(const char *text, size_t length, bool display, bool number_every_display,
                                  latex_formula_equations *formula);

// The numbers of a document's equations and the labels that name them.
struct latex_equation_numbers;
latex_equation_numbers *latex_number_equations(const char *source, const token *root,
                                               bool number_every_display);
void latex_equation_numbers_free(latex_equation_numbers *numbers);
bool latex_numbers_every_display(const latex_equation_numbers *numbers);
// The number of the first numbered equation of the formula whose text
// begins at `formula_from` in the source (the others follow it); 0 when the
// document numbers none of its equations.
uint32_t latex_formula_first_number(const latex_equation_numbers *numbers, uint64_t formula_from);
// What a reference to the label prints, as text in a formula: "(7)"
// (`parenthesised`) or "7", an equation's tag, or "(name has no number)",
// "(no formula is labelled name)". `numbers` may be none: no label is
// known.
void latex_put_reference(DString *out, const latex_equation_numbers *numbers, const char *name, size_t length,
                         bool parenthesised);
