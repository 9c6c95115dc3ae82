// A text whose equations and references every format numbers alike: the
// preview's MathJax, the PDF and the book made from its page, Word and
// LaTeX. Each reading gives what the references print, with the numbers
// the displays show (and the first number none shows). Word shows the
// "alignat" environment as its source, its number beside it. The messages
// stand on lines of their own: a formula does not break.
#pragma once

inline constexpr char equation_numbering_text[] =
    "Labelled $$a = 1 \\label{first}$$ and unlabelled $$b = 2$$ displays.\n\n"
    "$$\\begin{align} c &= 3 \\\\ d &= 4 \\label{second} \\end{align}$$\n\n"
    "$$e = 5 \\label{third}$$\n\n"
    "$$\\begin{equation*} g = 7 \\label{star} \\end{equation*}$$\n\n"
    "$$h = 8 \\label{none} \\nonumber$$\n\n"
    "$$\\begin{alignat}{1} i &= 9 \\label{fourth} \\end{alignat}$$\n\n"
    "Refs: $\\eqref{first}$, $\\eqref{second}$, $\\ref{third}$, $\\eqref{fourth}$,  \n"
    "$\\eqref{star}$,  \n$\\eqref{none}$,  \n$\\eqref{missing}$.\n";

struct equation_numbering_reading {
  bool number_every_display;  // the preview's setting
  const char *references;     // the line of references, without its blanks
  const char *shown[6];       // the numbers the displays show
  const char *unshown;        // the next number, which none shows
};

inline constexpr equation_numbering_reading equation_numbering_readings[] = {
    {false,
     "Refs:(1),(2),3,(4),(starhasnonumber),(nonehasnonumber),(noformulaislabelledmissing).",
     {"(1)", "(2)", "(3)", "(4)"},
     "(5)"},
    {true,
     "Refs:(1),(4),5,(6),(starhasnonumber),(nonehasnonumber),(noformulaislabelledmissing).",
     {"(1)", "(2)", "(3)", "(4)", "(5)", "(6)"},
     "(7)"},
};
