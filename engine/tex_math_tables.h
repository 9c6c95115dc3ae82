// The TeX commands that a Word equation can show exactly, by what each
// becomes: a character, a function name, a large operator, a structure. A
// command not listed here leaves its formula as TeX source.
#pragma once

#include <cstdint>

// How a symbol's character is set: as the formula's letters are (italic for
// a Latin or Greek letter) or upright.
enum tex_symbol_style : uint8_t { TEX_LETTER, TEX_UPRIGHT };

struct tex_symbol {
  const char *name;  // the command without its backslash
  const char *text;  // UTF-8
  tex_symbol_style style;
};

inline constexpr tex_symbol tex_symbols[] = {
    // Greek letters: the small ones italic, the capitals upright, as TeX sets them.
    {"alpha", "\u03B1", TEX_LETTER},
    {"beta", "\u03B2", TEX_LETTER},
    {"gamma", "\u03B3", TEX_LETTER},
    {"delta", "\u03B4", TEX_LETTER},
    {"epsilon", "\u03F5", TEX_LETTER},
    {"varepsilon", "\u03B5", TEX_LETTER},
    {"zeta", "\u03B6", TEX_LETTER},
    {"eta", "\u03B7", TEX_LETTER},
    {"theta", "\u03B8", TEX_LETTER},
    {"vartheta", "\u03D1", TEX_LETTER},
    {"iota", "\u03B9", TEX_LETTER},
    {"kappa", "\u03BA", TEX_LETTER},
    {"lambda", "\u03BB", TEX_LETTER},
    {"mu", "\u03BC", TEX_LETTER},
    {"nu", "\u03BD", TEX_LETTER},
    {"xi", "\u03BE", TEX_LETTER},
    {"pi", "\u03C0", TEX_LETTER},
    {"varpi", "\u03D6", TEX_LETTER},
    {"rho", "\u03C1", TEX_LETTER},
    {"varrho", "\u03F1", TEX_LETTER},
    {"sigma", "\u03C3", TEX_LETTER},
    {"varsigma", "\u03C2", TEX_LETTER},
    {"tau", "\u03C4", TEX_LETTER},
    {"upsilon", "\u03C5", TEX_LETTER},
    {"phi", "\u03D5", TEX_LETTER},
    {"varphi", "\u03C6", TEX_LETTER},
    {"chi", "\u03C7", TEX_LETTER},
    {"psi", "\u03C8", TEX_LETTER},
    {"omega", "\u03C9", TEX_LETTER},
    {"Gamma", "\u0393", TEX_UPRIGHT},
    {"Delta", "\u0394", TEX_UPRIGHT},
    {"Theta", "\u0398", TEX_UPRIGHT},
    {"Lambda", "\u039B", TEX_UPRIGHT},
    {"Xi", "\u039E", TEX_UPRIGHT},
    {"Pi", "\u03A0", TEX_UPRIGHT},
    {"Sigma", "\u03A3", TEX_UPRIGHT},
    {"Upsilon", "\u03A5", TEX_UPRIGHT},
    {"Phi", "\u03A6", TEX_UPRIGHT},
    {"Psi", "\u03A8", TEX_UPRIGHT},
    {"Omega", "\u03A9", TEX_UPRIGHT},
    // Operators, relations and arrows
    {"cdot", "\u22C5", TEX_UPRIGHT},
    {"times", "\u00D7", TEX_UPRIGHT},
    {"div", "\u00F7", TEX_UPRIGHT},
    {"pm", "\u00B1", TEX_UPRIGHT},
    {"mp", "\u2213", TEX_UPRIGHT},
    {"ast", "\u2217", TEX_UPRIGHT},
    {"circ", "\u2218", TEX_UPRIGHT},
    {"bullet", "\u2219", TEX_UPRIGHT},
    {"cap", "\u2229", TEX_UPRIGHT},
    {"cup", "\u222A", TEX_UPRIGHT},
    {"setminus", "\u2216", TEX_UPRIGHT},
    {"le", "\u2264", TEX_UPRIGHT},
    {"leq", "\u2264", TEX_UPRIGHT},
    {"ge", "\u2265", TEX_UPRIGHT},
    {"geq", "\u2265", TEX_UPRIGHT},
    {"ne", "\u2260", TEX_UPRIGHT},
    {"neq", "\u2260", TEX_UPRIGHT},
    {"ll", "\u226A", TEX_UPRIGHT},
    {"gg", "\u226B", TEX_UPRIGHT},
    {"approx", "\u2248", TEX_UPRIGHT},
    {"sim", "\u223C", TEX_UPRIGHT},
    {"simeq", "\u2243", TEX_UPRIGHT},
    {"cong", "\u2245", TEX_UPRIGHT},
    {"equiv", "\u2261", TEX_UPRIGHT},
    {"propto", "\u221D", TEX_UPRIGHT},
    {"in", "\u2208", TEX_UPRIGHT},
    {"notin", "\u2209", TEX_UPRIGHT},
    {"ni", "\u220B", TEX_UPRIGHT},
    {"subset", "\u2282", TEX_UPRIGHT},
    {"supset", "\u2283", TEX_UPRIGHT},
    {"subseteq", "\u2286", TEX_UPRIGHT},
    {"supseteq", "\u2287", TEX_UPRIGHT},
    {"perp", "\u22A5", TEX_UPRIGHT},
    {"parallel", "\u2225", TEX_UPRIGHT},
    {"mid", "\u2223", TEX_UPRIGHT},
    {"to", "\u2192", TEX_UPRIGHT},
    {"rightarrow", "\u2192", TEX_UPRIGHT},
    {"leftarrow", "\u2190", TEX_UPRIGHT},
    {"gets", "\u2190", TEX_UPRIGHT},
    {"leftrightarrow", "\u2194", TEX_UPRIGHT},
    {"Rightarrow", "\u21D2", TEX_UPRIGHT},
    {"Leftarrow", "\u21D0", TEX_UPRIGHT},
    {"Leftrightarrow", "\u21D4", TEX_UPRIGHT},
    {"mapsto", "\u21A6", TEX_UPRIGHT},
    {"longmapsto", "\u27FC", TEX_UPRIGHT},
    {"longrightarrow", "\u27F6", TEX_UPRIGHT},
    {"longleftarrow", "\u27F5", TEX_UPRIGHT},
    {"longleftrightarrow", "\u27F7", TEX_UPRIGHT},
    {"Longrightarrow", "\u27F9", TEX_UPRIGHT},
    {"implies", "\u27F9", TEX_UPRIGHT},
    {"Longleftarrow", "\u27F8", TEX_UPRIGHT},
    {"Longleftrightarrow", "\u27FA", TEX_UPRIGHT},
    {"iff", "\u27FA", TEX_UPRIGHT},
    {"rightleftharpoons", "\u21CC", TEX_UPRIGHT},
    {"leftrightharpoons", "\u21CB", TEX_UPRIGHT},
    {"rightharpoonup", "\u21C0", TEX_UPRIGHT},
    {"rightharpoondown", "\u21C1", TEX_UPRIGHT},
    {"leftharpoonup", "\u21BC", TEX_UPRIGHT},
    {"leftharpoondown", "\u21BD", TEX_UPRIGHT},
    {"rightleftarrows", "\u21C4", TEX_UPRIGHT},
    {"leftrightarrows", "\u21C6", TEX_UPRIGHT},
    {"hookrightarrow", "\u21AA", TEX_UPRIGHT},
    {"hookleftarrow", "\u21A9", TEX_UPRIGHT},
    {"updownarrow", "\u2195", TEX_UPRIGHT},
    {"nearrow", "\u2197", TEX_UPRIGHT},
    {"searrow", "\u2198", TEX_UPRIGHT},
    {"swarrow", "\u2199", TEX_UPRIGHT},
    {"nwarrow", "\u2196", TEX_UPRIGHT},
    {"uparrow", "\u2191", TEX_UPRIGHT},
    {"downarrow", "\u2193", TEX_UPRIGHT},
    {"forall", "\u2200", TEX_UPRIGHT},
    {"exists", "\u2203", TEX_UPRIGHT},
    {"neg", "\u00AC", TEX_UPRIGHT},
    {"lnot", "\u00AC", TEX_UPRIGHT},
    {"land", "\u2227", TEX_UPRIGHT},
    {"wedge", "\u2227", TEX_UPRIGHT},
    {"lor", "\u2228", TEX_UPRIGHT},
    {"vee", "\u2228", TEX_UPRIGHT},
    {"oplus", "\u2295", TEX_UPRIGHT},
    {"bmod", "\u205Fmod\u205F", TEX_UPRIGHT},
    {"otimes", "\u2297", TEX_UPRIGHT},
    {"ominus", "\u2296", TEX_UPRIGHT},
    {"odot", "\u2299", TEX_UPRIGHT},
    {"star", "\u22C6", TEX_UPRIGHT},
    {"diamond", "\u22C4", TEX_UPRIGHT},
    {"dagger", "\u2020", TEX_UPRIGHT},
    {"ddagger", "\u2021", TEX_UPRIGHT},
    {"lt", "<", TEX_UPRIGHT},
    {"gt", ">", TEX_UPRIGHT},
    {"leqslant", "\u2A7D", TEX_UPRIGHT},
    {"geqslant", "\u2A7E", TEX_UPRIGHT},
    {"prec", "\u227A", TEX_UPRIGHT},
    {"succ", "\u227B", TEX_UPRIGHT},
    {"doteq", "\u2250", TEX_UPRIGHT},
    {"therefore", "\u2234", TEX_UPRIGHT},
    {"because", "\u2235", TEX_UPRIGHT},
    {"colon", ":", TEX_UPRIGHT},
    {"smallint", "\u222B", TEX_UPRIGHT},
    // Letter-like symbols and dots
    {"infty", "\u221E", TEX_UPRIGHT},
    {"partial", "\u2202", TEX_UPRIGHT},
    {"nabla", "\u2207", TEX_UPRIGHT},
    {"emptyset", "\u2205", TEX_UPRIGHT},
    {"varnothing", "\u2205", TEX_UPRIGHT},
    {"ell", "\u2113", TEX_UPRIGHT},
    {"hbar", "\u210F", TEX_UPRIGHT},
    {"Re", "\u211C", TEX_UPRIGHT},
    {"Im", "\u2111", TEX_UPRIGHT},
    {"aleph", "\u2135", TEX_UPRIGHT},
    {"angle", "\u2220", TEX_UPRIGHT},
    {"triangle", "\u25B3", TEX_UPRIGHT},
    {"degree", "\u00B0", TEX_UPRIGHT},
    {"blacksquare", "\u25A0", TEX_UPRIGHT},
    {"square", "\u25A1", TEX_UPRIGHT},
    {"Box", "\u25A1", TEX_UPRIGHT},
    {"prime", "\u2032", TEX_UPRIGHT},
    {"ldots", "\u2026", TEX_UPRIGHT},
    {"dots", "\u2026", TEX_UPRIGHT},
    {"cdots", "\u22EF", TEX_UPRIGHT},
    {"vdots", "\u22EE", TEX_UPRIGHT},
    {"ddots", "\u22F1", TEX_UPRIGHT},
    // Delimiters named by commands
    {"langle", "\u27E8", TEX_UPRIGHT},
    {"rangle", "\u27E9", TEX_UPRIGHT},
    {"lfloor", "\u230A", TEX_UPRIGHT},
    {"rfloor", "\u230B", TEX_UPRIGHT},
    {"lceil", "\u2308", TEX_UPRIGHT},
    {"rceil", "\u2309", TEX_UPRIGHT},
    {"vert", "|", TEX_UPRIGHT},
    {"Vert", "\u2016", TEX_UPRIGHT},
    {"lvert", "|", TEX_UPRIGHT},
    {"rvert", "|", TEX_UPRIGHT},
    {"lVert", "\u2016", TEX_UPRIGHT},
    {"rVert", "\u2016", TEX_UPRIGHT},
    {"lbrace", "{", TEX_UPRIGHT},
    {"rbrace", "}", TEX_UPRIGHT},
    // Spaces: thin, medium, thick, a quad, two quads, an interword space
    {",", "\u2009", TEX_UPRIGHT},
    {":", "\u205F", TEX_UPRIGHT},
    {">", "\u205F", TEX_UPRIGHT},
    {";", "\u2004", TEX_UPRIGHT},
    {"quad", "\u2003", TEX_UPRIGHT},
    {"qquad", "\u2003\u2003", TEX_UPRIGHT},
    {" ", "\u00A0", TEX_UPRIGHT},
    {"!", "", TEX_UPRIGHT},  // a negative thin space: the characters meet
    // Escaped characters
    {"{", "{", TEX_UPRIGHT},
    {"}", "}", TEX_UPRIGHT},
    {"|", "\u2016", TEX_UPRIGHT},
    {"%", "%", TEX_UPRIGHT},
    {"$", "$", TEX_UPRIGHT},
    {"#", "#", TEX_UPRIGHT},
    {"&", "&", TEX_UPRIGHT},
    {"_", "_", TEX_UPRIGHT},
};

// The characters that a formula's plain text sets otherwise than typed: a
// hyphen is a minus sign, an apostrophe a prime, a tilde a space that does
// not break, an asterisk the operator.
struct tex_character {
  char typed;
  const char *text;
};
inline constexpr tex_character tex_characters[] = {
    {'-', "\u2212"},
    {'\'', "\u2032"},
    {'~', "\u00A0"},
    {'*', "\u2217"},
};

// Function names, set upright before their argument; those that take
// limits set a lone subscript under the name in a displayed formula.
struct tex_function {
  const char *name;
  bool limits;
};
inline constexpr tex_function tex_functions[] = {
    {"sin", false},    {"cos", false},    {"tan", false},    {"cot", false},  {"sec", false},  {"csc", false},
    {"arcsin", false}, {"arccos", false}, {"arctan", false}, {"sinh", false}, {"cosh", false}, {"tanh", false},
    {"coth", false},   {"log", false},    {"ln", false},     {"lg", false},   {"exp", false},  {"arg", false},
    {"deg", false},    {"dim", false},    {"hom", false},    {"ker", false},  {"lim", true},   {"max", true},
    {"min", true},     {"sup", true},     {"inf", true},     {"det", true},   {"gcd", true},   {"Pr", true},
};

// Large operators: their character, and whether a displayed formula sets
// their limits under and over them (sums) rather than beside (integrals).
struct tex_large_operator {
  const char *name;
  const char *character;
  bool limits_under_in_display;
};
inline constexpr tex_large_operator tex_large_operators[] = {
    {"sum", "\u2211", true},     {"prod", "\u220F", true},    {"coprod", "\u2210", true},
    {"bigcup", "\u22C3", true},  {"bigcap", "\u22C2", true},  {"int", "\u222B", false},
    {"iint", "\u222C", false},   {"iiint", "\u222D", false},  {"oint", "\u222E", false},
};

// A command that sets one character of its own around its argument.
struct tex_command_character {
  const char *name;
  const char *character;
};

// Accents over one argument, as the combining character Word sets over it.
using tex_accent = tex_command_character;
inline constexpr tex_accent tex_accents[] = {
    {"hat", "\u0302"},           {"widehat", "\u0302"},   {"bar", "\u0305"},
    {"vec", "\u20D7"},           {"dot", "\u0307"},       {"ddot", "\u0308"},
    {"tilde", "\u0303"},         {"widetilde", "\u0303"}, {"overrightarrow", "\u20D7"},
    {"overleftarrow", "\u20D6"},
};

// Delimiters that "\left" and "\right" may name, as typed after them (a
// command's name with its backslash) and as set; "." sets none.
struct tex_delimiter {
  const char *typed;
  const char *text;
};
inline constexpr tex_delimiter tex_delimiters[] = {
    {"(", "("},           {")", ")"},           {"[", "["},           {"]", "]"},
    {"|", "|"},           {".", ""},            {"\\{", "{"},         {"\\}", "}"},
    {"\\|", "\u2016"},    {"\\langle", "\u27E8"}, {"\\rangle", "\u27E9"}, {"\\lfloor", "\u230A"},
    {"\\rfloor", "\u230B"}, {"\\lceil", "\u2308"}, {"\\rceil", "\u2309"}, {"\\vert", "|"},
    {"\\Vert", "\u2016"},
};

// The brackets a formula pairs of itself, as typed and as set: an opening
// one with the next closing one of its group, whatever their kinds ("[0,1)"
// is an interval).
struct tex_bracket {
  const char *typed;
  const char *text;
  bool opens;
};
inline constexpr tex_bracket tex_brackets[] = {
    {"(", "(", true},         {")", ")", false},        {"[", "[", true},  {"]", "]", false},
    {"\\{", "{", true},       {"\\}", "}", false},      {"\\lbrace", "{", true},
    {"\\rbrace", "}", false},
};

// Environments of rows and columns: a matrix element (in the environment's
// brackets, "" for none; its columns aligned "c" centred, "l" left, "r"
// right, "" where an argument gives them, as "array{lcr}"), or the rows of
// an equation array, each row its cells run together (the two sides of an
// aligned relation).
enum tex_rows_kind : uint8_t { TEX_MATRIX_ROWS, TEX_EQUATION_ROWS };
// Which equations an environment makes, as the preview numbers them: none
// (its labels and tags are those of the equation around it); rows that are
// no equations of their own, whose labels name no number and which take no
// tag ("aligned"); each row an equation; or the whole environment one. Its
// equations are numbered of themselves, or only by a tag (the starred forms).
enum tex_equations : uint8_t { TEX_NO_EQUATIONS, TEX_UNNUMBERED_ROWS, TEX_EQUATION_EACH_ROW, TEX_ONE_EQUATION };
struct tex_environment {
  const char *name;
  const char *open, *close;
  const char *columns;
  tex_rows_kind rows;
  tex_equations equations;
  bool numbered;
};
inline constexpr tex_environment tex_environments[] = {
    {"matrix", "", "", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"pmatrix", "(", ")", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"bmatrix", "[", "]", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"Bmatrix", "{", "}", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"vmatrix", "|", "|", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"Vmatrix", "\u2016", "\u2016", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"smallmatrix", "", "", "c", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"cases", "{", "", "l", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"array", "", "", "", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"subarray", "", "", "", TEX_MATRIX_ROWS, TEX_NO_EQUATIONS, false},
    {"aligned", "", "", "", TEX_EQUATION_ROWS, TEX_UNNUMBERED_ROWS, false},
    {"split", "", "", "", TEX_EQUATION_ROWS, TEX_UNNUMBERED_ROWS, false},
    {"gathered", "", "", "", TEX_EQUATION_ROWS, TEX_UNNUMBERED_ROWS, false},
    {"align", "", "", "", TEX_EQUATION_ROWS, TEX_EQUATION_EACH_ROW, true},
    {"align*", "", "", "", TEX_EQUATION_ROWS, TEX_EQUATION_EACH_ROW, false},
    {"gather", "", "", "", TEX_EQUATION_ROWS, TEX_EQUATION_EACH_ROW, true},
    {"gather*", "", "", "", TEX_EQUATION_ROWS, TEX_EQUATION_EACH_ROW, false},
    {"multline", "", "", "", TEX_EQUATION_ROWS, TEX_ONE_EQUATION, true},
    {"multline*", "", "", "", TEX_EQUATION_ROWS, TEX_ONE_EQUATION, false},
    {"equation", "", "", "", TEX_EQUATION_ROWS, TEX_ONE_EQUATION, true},
    {"equation*", "", "", "", TEX_EQUATION_ROWS, TEX_ONE_EQUATION, false},
};

// The arrows that stretch under and over a text ("\xrightarrow[under]{over}"),
// as the arrow the text stands over.
using tex_arrow = tex_command_character;
inline constexpr tex_arrow tex_arrows[] = {
    {"xrightarrow", "\u2192"},        {"xleftarrow", "\u2190"},         {"xleftrightarrow", "\u2194"},
    {"xRightarrow", "\u21D2"},        {"xLeftarrow", "\u21D0"},         {"xLeftrightarrow", "\u21D4"},
    {"xrightleftharpoons", "\u21CC"}, {"xleftrightharpoons", "\u21CB"}, {"xmapsto", "\u21A6"},
    {"xhookrightarrow", "\u21AA"},    {"xhookleftarrow", "\u21A9"},     {"xlongequal", "="},
};

// The sizes TeX gives a delimiter ("\bigl(", "\Bigr]", "\bigg|"): an
// equation's delimiters size themselves, so these only mark the delimiter
// after them.
inline constexpr const char *tex_delimiter_sizes[] = {
    "big",  "Big",  "bigg",  "Bigg",  "bigl", "Bigl", "biggl", "Biggl",
    "bigr", "Bigr", "biggr", "Biggr", "bigm", "Bigm", "biggm", "Biggm",
};

// Capitals that "\mathbb" sets as the double-struck letters of their own
// code points (the others sit in a plane not every font covers).
struct tex_styled_letter {
  char letter;
  const char *text;
};
inline constexpr tex_styled_letter tex_double_struck_letters[] = {
    {'C', "\u2102"}, {'H', "\u210D"}, {'N', "\u2115"}, {'P', "\u2119"},
    {'Q', "\u211A"}, {'R', "\u211D"}, {'Z', "\u2124"},
};

// Capitals that "\mathcal" sets as the script letters of their own code
// points, likewise.
inline constexpr tex_styled_letter tex_script_letters[] = {
    {'B', "\u212C"}, {'E', "\u2130"}, {'F', "\u2131"}, {'H', "\u210B"},
    {'I', "\u2110"}, {'L', "\u2112"}, {'M', "\u2133"}, {'R', "\u211B"},
};

// Commands that build a structure of their arguments or set their argument
// in a face of their own.
enum tex_structure_kind : uint8_t {
  TEX_FRACTION,       // \frac{numerator}{denominator}
  TEX_CONTINUED_FRACTION,  // \cfrac[l]{numerator}{denominator}: a fraction, its numerator's side aside
  TEX_BINOMIAL,       // \binom{n}{k}
  TEX_ROOT,           // \sqrt[degree]{radicand}
  TEX_OVERLINE,       // \overline{x}
  TEX_UNDERLINE,      // \underline{x}
  TEX_DELIMITED,      // \left( ... \right)
  TEX_TEXT,           // \text{words}: text, its spaces kept
  TEX_UPRIGHT_FACE,   // \mathrm{d}
  TEX_BOLD_FACE,      // \mathbf{v}
  TEX_ITALIC_FACE,    // \mathit{x}
  TEX_DOUBLE_STRUCK,  // \mathbb{R}
  TEX_SCRIPT,         // \mathcal{L}
  TEX_FRAKTUR,        // \mathfrak{g}
  TEX_OPERATOR_NAME,  // \operatorname{name}: a function name of the writer's
  TEX_BOLD_SYMBOL,    // \boldsymbol{F}: bold, letters italic
  TEX_OVER_SET,       // \overset{over}{base}
  TEX_UNDER_SET,      // \underset{under}{base}
  TEX_UNDER_BRACE,    // \underbrace{x}_{under}
  TEX_OVER_BRACE,     // \overbrace{x}^{over}
  TEX_SUBSTACK,       // \substack{a \\ b}: rows, in a limit
  TEX_PLAIN_MATRIX,   // \pmatrix{a & b \\ c & d}: the environment of that name
  TEX_TAG,            // \tag{4.2}: the equation's number, at its right
  TEX_NO_NUMBER,      // \notag: nothing
  TEX_LABEL,          // \label{name}: nothing set, the number of an equation referred to
  TEX_REFERENCE,      // \eqref{name}: the number of the equation of that label, "(n)"
  TEX_PLAIN_REFERENCE,  // \ref{name}: that number as it is, "n"
  TEX_PARENTHESISED_MOD,  // \pmod{n}: "(mod n)"
  TEX_BOXED,          // \boxed{x}: a frame around it
  TEX_NEGATION,       // \not\equiv: the relation struck through
  TEX_COLOR,          // \color{red}: what follows in its group in that colour
  TEX_TEXT_COLOR,     // \textcolor{red}{x}: its argument in that colour
};
struct tex_structure {
  const char *name;
  tex_structure_kind kind;
};
inline constexpr tex_structure tex_structures[] = {
    {"frac", TEX_FRACTION},
    {"dfrac", TEX_FRACTION},
    {"tfrac", TEX_FRACTION},
    {"cfrac", TEX_CONTINUED_FRACTION},
    {"binom", TEX_BINOMIAL},
    {"sqrt", TEX_ROOT},
    {"overline", TEX_OVERLINE},
    {"underline", TEX_UNDERLINE},
    {"left", TEX_DELIMITED},
    {"text", TEX_TEXT},
    {"textrm", TEX_TEXT},
    {"mbox", TEX_TEXT},
    {"mathrm", TEX_UPRIGHT_FACE},
    {"mathbf", TEX_BOLD_FACE},
    {"mathit", TEX_ITALIC_FACE},
    {"mathbb", TEX_DOUBLE_STRUCK},
    {"mathcal", TEX_SCRIPT},
    {"mathfrak", TEX_FRAKTUR},
    {"operatorname", TEX_OPERATOR_NAME},
    {"boldsymbol", TEX_BOLD_SYMBOL},
    {"bm", TEX_BOLD_SYMBOL},
    {"overset", TEX_OVER_SET},
    {"stackrel", TEX_OVER_SET},
    {"underset", TEX_UNDER_SET},
    {"underbrace", TEX_UNDER_BRACE},
    {"overbrace", TEX_OVER_BRACE},
    {"substack", TEX_SUBSTACK},
    {"matrix", TEX_PLAIN_MATRIX},
    {"pmatrix", TEX_PLAIN_MATRIX},
    {"tag", TEX_TAG},
    {"notag", TEX_NO_NUMBER},
    {"nonumber", TEX_NO_NUMBER},
    {"label", TEX_LABEL},
    {"eqref", TEX_REFERENCE},
    {"ref", TEX_PLAIN_REFERENCE},
    {"pmod", TEX_PARENTHESISED_MOD},
    {"boxed", TEX_BOXED},
    {"not", TEX_NEGATION},
    {"color", TEX_COLOR},
    {"textcolor", TEX_TEXT_COLOR},
};

// The relations "\not" strikes through, as typed after it and as the
// character of the relation struck through.
struct tex_negation {
  const char *typed;
  const char *text;
};
inline constexpr tex_negation tex_negations[] = {
    {"=", "\u2260"},           {"<", "\u226E"},           {">", "\u226F"},
    {"\\equiv", "\u2262"},    {"\\in", "\u2209"},       {"\\ni", "\u220C"},
    {"\\subset", "\u2284"},   {"\\supset", "\u2285"},   {"\\subseteq", "\u2288"},
    {"\\supseteq", "\u2289"}, {"\\le", "\u2270"},       {"\\leq", "\u2270"},
    {"\\ge", "\u2271"},       {"\\geq", "\u2271"},      {"\\sim", "\u2241"},
    {"\\simeq", "\u2244"},    {"\\approx", "\u2249"},   {"\\cong", "\u2247"},
    {"\\mid", "\u2224"},      {"\\parallel", "\u2226"}, {"\\prec", "\u2280"},
    {"\\succ", "\u2281"},     {"\\exists", "\u2204"},   {"\\asymp", "\u226D"},
};

// The colours a formula may name, as the preview knows them: the names of
// the dvips driver (their case counts), and those of CSS that formulas use
// most; as the hexadecimal red, green and blue of a run's colour.
struct tex_color {
  const char *name;
  const char *rgb;
};
inline constexpr tex_color tex_colors[] = {
    {"Apricot", "FBB982"},     {"Aquamarine", "00B5BE"},    {"Bittersweet", "C04F17"}, {"Black", "221E1F"},
    {"Blue", "2D2F92"},        {"BlueGreen", "00B3B8"},     {"BlueViolet", "473992"},  {"BrickRed", "B6321C"},
    {"Brown", "792500"},       {"BurntOrange", "F7921D"},   {"CadetBlue", "74729A"},   {"CarnationPink", "F282B4"},
    {"Cerulean", "00A2E3"},    {"CornflowerBlue", "41B0E4"}, {"Cyan", "00AEEF"},       {"Dandelion", "FDBC42"},
    {"DarkOrchid", "A4538A"},  {"Emerald", "00A99D"},       {"ForestGreen", "009B55"}, {"Fuchsia", "8C368C"},
    {"Goldenrod", "FFDF42"},   {"Gray", "949698"},          {"Green", "00A64F"},       {"GreenYellow", "DFE674"},
    {"JungleGreen", "00A99A"}, {"Lavender", "F49EC4"},      {"LimeGreen", "8DC73E"},   {"Magenta", "EC008C"},
    {"Mahogany", "A9341F"},    {"Maroon", "AF3235"},        {"Melon", "F89E7B"},       {"MidnightBlue", "006795"},
    {"Mulberry", "A93C93"},    {"NavyBlue", "006EB8"},      {"OliveGreen", "3C8031"},  {"Orange", "F58137"},
    {"OrangeRed", "ED135A"},   {"Orchid", "AF72B0"},        {"Peach", "F7965A"},       {"Periwinkle", "7977B8"},
    {"PineGreen", "008B72"},   {"Plum", "92268F"},          {"ProcessBlue", "00B0F0"}, {"Purple", "99479B"},
    {"RawSienna", "974006"},   {"Red", "ED1B23"},           {"RedOrange", "F26035"},   {"RedViolet", "A1246B"},
    {"Rhodamine", "EF559F"},   {"RoyalBlue", "0071BC"},     {"RoyalPurple", "613F99"}, {"RubineRed", "ED017D"},
    {"Salmon", "F69289"},      {"SeaGreen", "3FBC9D"},      {"Sepia", "671800"},       {"SkyBlue", "46C5DD"},
    {"SpringGreen", "C6DC67"}, {"Tan", "DA9D76"},           {"TealBlue", "00AEB3"},    {"Thistle", "D883B7"},
    {"Turquoise", "00B4CE"},   {"Violet", "58429B"},        {"VioletRed", "EF58A0"},   {"White", "FFFFFF"},
    {"WildStrawberry", "EE2967"}, {"Yellow", "FFF200"},     {"YellowGreen", "98CC70"}, {"YellowOrange", "FAA21A"},
    {"black", "000000"},       {"white", "FFFFFF"},         {"red", "FF0000"},         {"green", "008000"},
    {"blue", "0000FF"},        {"yellow", "FFFF00"},        {"cyan", "00FFFF"},        {"magenta", "FF00FF"},
    {"gray", "808080"},        {"grey", "808080"},          {"orange", "FFA500"},      {"purple", "800080"},
    {"brown", "A52A2A"},       {"pink", "FFC0CB"},          {"violet", "EE82EE"},      {"lime", "00FF00"},
    {"olive", "808000"},       {"teal", "008080"},          {"navy", "000080"},        {"maroon", "800000"},
    {"silver", "C0C0C0"},      {"aqua", "00FFFF"},          {"fuchsia", "FF00FF"},     {"gold", "FFD700"},
    {"darkgray", "A9A9A9"},    {"lightgray", "D3D3D3"},     {"darkblue", "00008B"},    {"darkgreen", "006400"},
    {"darkred", "8B0000"},     {"indigo", "4B0082"},
};

// Words that LibreOffice reads, in any case, as commands of the formula
// language it rebuilds an equation in ("in", "def", "to", "or", "sum"), in
// the order of their bytes: where a run holds one as a word of its letters
// ("c_{in}", "\stackrel{def}{=}"), it is a literal run of its own, which Word
// sets as it was and LibreOffice as text instead of an error.
inline constexpr const char *tex_reader_keywords[] = {
    "abs",       "acute",        "aleph",      "alignb",      "alignc",      "alignl",      "alignm",
    "alignr",    "alignt",       "and",        "approx",      "backepsilon", "bar",         "binom",
    "bold",      "boper",        "breve",      "bslash",      "cdot",        "check",       "circ",
    "circle",    "color",        "coprod",     "csub",        "csup",        "dddot",       "ddot",
    "def",       "div",          "divides",    "dlarrow",     "dlrarrow",    "dot",         "dotsaxis",
    "dotsdiag",  "dotsdown",     "dotslow",    "dotsup",      "dotsvert",    "downarrow",   "drarrow",
    "emptyset",  "equiv",        "evaluate",   "exists",      "fact",        "fixed",       "font",
    "forall",    "fourier",      "frac",       "from",        "func",        "ge",          "geslant",
    "gg",        "grave",        "gt",         "harpoon",     "hat",         "hbar",        "hex",
    "iiint",     "iint",         "im",         "in",          "infinity",    "infty",       "int",
    "intd",      "intersection", "it",         "ital",        "italic",      "lambdabar",   "langle",
    "laplace",   "lbrace",       "lceil",      "ldbracket",   "ldline",      "le",          "left",
    "leftarrow", "leslant",      "lfloor",     "lim",         "liminf",      "limsup",      "lint",
    "ll",        "lline",        "llint",      "lllint",      "lsub",        "lsup",        "lt",
    "matrix",    "minusplus",    "mline",      "nabla",       "nbold",       "ndivides",    "neg",
    "neq",       "newline",      "ni",         "nitalic",     "none",        "nospace",     "notexists",
    "notin",     "nprec",        "nroot",      "nsubset",     "nsubseteq",   "nsucc",       "nsupset",
    "nsupseteq", "odivide",      "odot",       "ominus",      "oper",        "oplus",       "or",
    "ortho",     "otimes",       "over",       "overbrace",   "overline",    "overstrike",  "owns",
    "parallel",  "partial",      "phantom",    "plusminus",   "prec",        "preccurlyeq", "precsim",
    "prod",      "prop",         "rangle",     "rbrace",      "rceil",       "rdbracket",   "rdline",
    "re",        "rfloor",       "right",      "rightarrow",  "rline",       "rsub",        "rsup",
    "sans",      "serif",        "setc",       "setminus",    "setn",        "setq",        "setquotient",
    "setr",      "setz",         "sim",        "simeq",       "size",        "slash",       "sqrt",
    "stack",     "sub",          "subset",     "subseteq",    "succ",        "succcurlyeq", "succsim",
    "sum",       "sup",          "supset",     "supseteq",    "tilde",       "times",       "to",
    "toward",    "transl",       "transr",     "underbrace",  "underline",   "union",       "uoper",
    "uparrow",   "vec",          "widebslash", "wideharpoon", "widehat",     "wideslash",   "widetilde",
    "widevec",   "wp",
};
