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

// Accents over one argument, as the combining character Word sets over it.
struct tex_accent {
  const char *name;
  const char *character;
};
inline constexpr tex_accent tex_accents[] = {
    {"hat", "\u0302"}, {"widehat", "\u0302"}, {"bar", "\u0305"},   {"vec", "\u20D7"},
    {"dot", "\u0307"}, {"ddot", "\u0308"},    {"tilde", "\u0303"}, {"widetilde", "\u0303"},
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

// Environments of rows and columns, as one matrix element: the brackets
// around it ("" for none) and how its columns align ("c" centred, "l" left;
// "rl", a relation's two sides, makes each row one equation of an array).
struct tex_environment {
  const char *name;
  const char *open, *close;
  const char *columns;
};
inline constexpr tex_environment tex_environments[] = {
    {"matrix", "", "", "c"},          {"pmatrix", "(", ")", "c"},      {"bmatrix", "[", "]", "c"},
    {"Bmatrix", "{", "}", "c"},       {"vmatrix", "|", "|", "c"},      {"Vmatrix", "\u2016", "\u2016", "c"},
    {"smallmatrix", "", "", "c"},     {"cases", "{", "", "l"},         {"aligned", "", "", "rl"},
    {"gathered", "", "", "c"},        {"split", "", "", "rl"},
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
  TEX_OPERATOR_NAME,  // \operatorname{name}: a function name of the writer's
};
struct tex_structure {
  const char *name;
  tex_structure_kind kind;
};
inline constexpr tex_structure tex_structures[] = {
    {"frac", TEX_FRACTION},         {"dfrac", TEX_FRACTION},         {"tfrac", TEX_FRACTION},
    {"binom", TEX_BINOMIAL},        {"sqrt", TEX_ROOT},              {"overline", TEX_OVERLINE},
    {"underline", TEX_UNDERLINE},   {"left", TEX_DELIMITED},         {"text", TEX_TEXT},
    {"textrm", TEX_TEXT},           {"mbox", TEX_TEXT},              {"mathrm", TEX_UPRIGHT_FACE},
    {"mathbf", TEX_BOLD_FACE},      {"mathit", TEX_ITALIC_FACE},     {"mathbb", TEX_DOUBLE_STRUCK},
    {"mathcal", TEX_SCRIPT},
    {"operatorname", TEX_OPERATOR_NAME},
};
