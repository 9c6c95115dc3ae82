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
    // Spaces and signs of its packages, and delimiters as characters.
    {"enspace", "\u2002", TEX_UPRIGHT},
    {"thinspace", "\u2009", TEX_UPRIGHT},
    {"nobreakspace", "\u00A0", TEX_UPRIGHT},
    {"space", "\u00A0", TEX_UPRIGHT},
    {"negthinspace", "", TEX_UPRIGHT},
    {"negmedspace", "", TEX_UPRIGHT},
    {"negthickspace", "", TEX_UPRIGHT},
    {"ohm", "\u2126", TEX_UPRIGHT},
    {"celsius", "\u2103", TEX_UPRIGHT},
    {"micro", "\u00B5", TEX_UPRIGHT},
    {"perthousand", "\u2030", TEX_UPRIGHT},
    {"coloneqq", "\u2254", TEX_UPRIGHT},
    {"eqqcolon", "\u2255", TEX_UPRIGHT},
    {"Coloneqq", "\u2A74", TEX_UPRIGHT},
    {"dblcolon", "\u2237", TEX_UPRIGHT},
    {"Uparrow", "\u21D1", TEX_UPRIGHT},
    {"Downarrow", "\u21D3", TEX_UPRIGHT},
    {"Updownarrow", "\u21D5", TEX_UPRIGHT},
    {"lgroup", "\u27EE", TEX_UPRIGHT},
    {"rgroup", "\u27EF", TEX_UPRIGHT},
    {"lmoustache", "\u23B0", TEX_UPRIGHT},
    {"rmoustache", "\u23B1", TEX_UPRIGHT},
    {"ulcorner", "\u231C", TEX_UPRIGHT},
    {"urcorner", "\u231D", TEX_UPRIGHT},
    {"llcorner", "\u231E", TEX_UPRIGHT},
    {"lrcorner", "\u231F", TEX_UPRIGHT},
    {"arrowvert", "\u23D0", TEX_UPRIGHT},
    {"Arrowvert", "\u2016", TEX_UPRIGHT},
    {"bracevert", "\u23AA", TEX_UPRIGHT},
    // The other characters of the preview's TeX tables (its letters, the
    // AMS symbols, relations and arrows), set as the preview sets them.
    {"omicron", "\u03BF", TEX_LETTER},
    {"S", "\u00A7", TEX_UPRIGHT},
    {"imath", "\u0131", TEX_LETTER},
    {"jmath", "\u0237", TEX_LETTER},
    {"wp", "\u2118", TEX_UPRIGHT},
    {"top", "\u22A4", TEX_UPRIGHT},
    {"bot", "\u22A5", TEX_UPRIGHT},
    {"backslash", "\u2216", TEX_UPRIGHT},
    {"flat", "\u266D", TEX_UPRIGHT},
    {"natural", "\u266E", TEX_UPRIGHT},
    {"sharp", "\u266F", TEX_UPRIGHT},
    {"clubsuit", "\u2663", TEX_UPRIGHT},
    {"diamondsuit", "\u2662", TEX_UPRIGHT},
    {"heartsuit", "\u2661", TEX_UPRIGHT},
    {"spadesuit", "\u2660", TEX_UPRIGHT},
    {"And", "&", TEX_UPRIGHT},
    {"digamma", "\u03DD", TEX_LETTER},
    {"varkappa", "\u03F0", TEX_LETTER},
    {"varGamma", "\u0393", TEX_LETTER},
    {"varDelta", "\u0394", TEX_LETTER},
    {"varTheta", "\u0398", TEX_LETTER},
    {"varLambda", "\u039B", TEX_LETTER},
    {"varXi", "\u039E", TEX_LETTER},
    {"varPi", "\u03A0", TEX_LETTER},
    {"varSigma", "\u03A3", TEX_LETTER},
    {"varUpsilon", "\u03A5", TEX_LETTER},
    {"varPhi", "\u03A6", TEX_LETTER},
    {"varPsi", "\u03A8", TEX_LETTER},
    {"varOmega", "\u03A9", TEX_LETTER},
    {"beth", "\u2136", TEX_LETTER},
    {"gimel", "\u2137", TEX_LETTER},
    {"daleth", "\u2138", TEX_LETTER},
    {"backprime", "\u2035", TEX_UPRIGHT},
    {"hslash", "\u210F", TEX_LETTER},
    {"blacktriangle", "\u25B4", TEX_UPRIGHT},
    {"triangledown", "\u25BD", TEX_UPRIGHT},
    {"blacktriangledown", "\u25BE", TEX_UPRIGHT},
    {"lozenge", "\u25CA", TEX_UPRIGHT},
    {"Diamond", "\u25CA", TEX_UPRIGHT},
    {"blacklozenge", "\u29EB", TEX_UPRIGHT},
    {"circledS", "\u24C8", TEX_UPRIGHT},
    {"bigstar", "\u2605", TEX_UPRIGHT},
    {"sphericalangle", "\u2222", TEX_UPRIGHT},
    {"measuredangle", "\u2221", TEX_UPRIGHT},
    {"nexists", "\u2204", TEX_UPRIGHT},
    {"complement", "\u2201", TEX_UPRIGHT},
    {"mho", "\u2127", TEX_UPRIGHT},
    {"eth", "\u00F0", TEX_UPRIGHT},
    {"Finv", "\u2132", TEX_LETTER},
    {"diagup", "\u2571", TEX_UPRIGHT},
    {"Game", "\u2141", TEX_UPRIGHT},
    {"diagdown", "\u2572", TEX_UPRIGHT},
    {"yen", "\u00A5", TEX_UPRIGHT},
    {"circledR", "\u00AE", TEX_UPRIGHT},
    {"checkmark", "\u2713", TEX_UPRIGHT},
    {"maltese", "\u2720", TEX_UPRIGHT},
    {"surd", "\u221A", TEX_UPRIGHT},
    {"triangleleft", "\u25C3", TEX_UPRIGHT},
    {"triangleright", "\u25B9", TEX_UPRIGHT},
    {"bigtriangleup", "\u25B3", TEX_UPRIGHT},
    {"bigtriangledown", "\u25BD", TEX_UPRIGHT},
    {"sqcap", "\u2293", TEX_UPRIGHT},
    {"sqcup", "\u2294", TEX_UPRIGHT},
    {"uplus", "\u228E", TEX_UPRIGHT},
    {"amalg", "\u2A3F", TEX_UPRIGHT},
    {"wr", "\u2240", TEX_UPRIGHT},
    {"divsymbol", "\u00F7", TEX_UPRIGHT},
    {"oslash", "\u2298", TEX_UPRIGHT},
    {"bigcirc", "\u25EF", TEX_UPRIGHT},
    {"sqsubseteq", "\u2291", TEX_UPRIGHT},
    {"sqsupseteq", "\u2292", TEX_UPRIGHT},
    {"dashv", "\u22A3", TEX_UPRIGHT},
    {"vdash", "\u22A2", TEX_UPRIGHT},
    {"succeq", "\u2AB0", TEX_UPRIGHT},
    {"preceq", "\u2AAF", TEX_UPRIGHT},
    {"owns", "\u220B", TEX_UPRIGHT},
    {"asymp", "\u224D", TEX_UPRIGHT},
    {"smile", "\u2323", TEX_UPRIGHT},
    {"frown", "\u2322", TEX_UPRIGHT},
    {"bowtie", "\u22C8", TEX_UPRIGHT},
    {"models", "\u22A8", TEX_UPRIGHT},
    {"notChar", "\u29F8", TEX_UPRIGHT},
    {"dotsc", "\u2026", TEX_UPRIGHT},
    {"dotsb", "\u22EF", TEX_UPRIGHT},
    {"dotsm", "\u22EF", TEX_UPRIGHT},
    {"dotsi", "\u22EF", TEX_UPRIGHT},
    {"dotso", "\u2026", TEX_UPRIGHT},
    {"ldotp", ".", TEX_UPRIGHT},
    {"cdotp", "\u22C5", TEX_UPRIGHT},
    {"dotplus", "\u2214", TEX_UPRIGHT},
    {"ltimes", "\u22C9", TEX_UPRIGHT},
    {"smallsetminus", "\u2216", TEX_UPRIGHT},
    {"rtimes", "\u22CA", TEX_UPRIGHT},
    {"Cap", "\u22D2", TEX_UPRIGHT},
    {"doublecap", "\u22D2", TEX_UPRIGHT},
    {"leftthreetimes", "\u22CB", TEX_UPRIGHT},
    {"Cup", "\u22D3", TEX_UPRIGHT},
    {"doublecup", "\u22D3", TEX_UPRIGHT},
    {"rightthreetimes", "\u22CC", TEX_UPRIGHT},
    {"barwedge", "\u22BC", TEX_UPRIGHT},
    {"curlywedge", "\u22CF", TEX_UPRIGHT},
    {"veebar", "\u22BB", TEX_UPRIGHT},
    {"curlyvee", "\u22CE", TEX_UPRIGHT},
    {"doublebarwedge", "\u2A5E", TEX_UPRIGHT},
    {"boxminus", "\u229F", TEX_UPRIGHT},
    {"circleddash", "\u229D", TEX_UPRIGHT},
    {"boxtimes", "\u22A0", TEX_UPRIGHT},
    {"circledast", "\u229B", TEX_UPRIGHT},
    {"boxdot", "\u22A1", TEX_UPRIGHT},
    {"circledcirc", "\u229A", TEX_UPRIGHT},
    {"boxplus", "\u229E", TEX_UPRIGHT},
    {"centerdot", "\u22C5", TEX_UPRIGHT},
    {"divideontimes", "\u22C7", TEX_UPRIGHT},
    {"intercal", "\u22BA", TEX_UPRIGHT},
    {"leqq", "\u2266", TEX_UPRIGHT},
    {"geqq", "\u2267", TEX_UPRIGHT},
    {"eqslantless", "\u2A95", TEX_UPRIGHT},
    {"eqslantgtr", "\u2A96", TEX_UPRIGHT},
    {"lesssim", "\u2272", TEX_UPRIGHT},
    {"gtrsim", "\u2273", TEX_UPRIGHT},
    {"lessapprox", "\u2A85", TEX_UPRIGHT},
    {"gtrapprox", "\u2A86", TEX_UPRIGHT},
    {"approxeq", "\u224A", TEX_UPRIGHT},
    {"lessdot", "\u22D6", TEX_UPRIGHT},
    {"gtrdot", "\u22D7", TEX_UPRIGHT},
    {"lll", "\u22D8", TEX_UPRIGHT},
    {"llless", "\u22D8", TEX_UPRIGHT},
    {"ggg", "\u22D9", TEX_UPRIGHT},
    {"gggtr", "\u22D9", TEX_UPRIGHT},
    {"lessgtr", "\u2276", TEX_UPRIGHT},
    {"gtrless", "\u2277", TEX_UPRIGHT},
    {"lesseqgtr", "\u22DA", TEX_UPRIGHT},
    {"gtreqless", "\u22DB", TEX_UPRIGHT},
    {"lesseqqgtr", "\u2A8B", TEX_UPRIGHT},
    {"gtreqqless", "\u2A8C", TEX_UPRIGHT},
    {"doteqdot", "\u2251", TEX_UPRIGHT},
    {"Doteq", "\u2251", TEX_UPRIGHT},
    {"eqcirc", "\u2256", TEX_UPRIGHT},
    {"risingdotseq", "\u2253", TEX_UPRIGHT},
    {"circeq", "\u2257", TEX_UPRIGHT},
    {"fallingdotseq", "\u2252", TEX_UPRIGHT},
    {"triangleq", "\u225C", TEX_UPRIGHT},
    {"backsim", "\u223D", TEX_UPRIGHT},
    {"thicksim", "\u223C", TEX_UPRIGHT},
    {"backsimeq", "\u22CD", TEX_UPRIGHT},
    {"thickapprox", "\u2248", TEX_UPRIGHT},
    {"subseteqq", "\u2AC5", TEX_UPRIGHT},
    {"supseteqq", "\u2AC6", TEX_UPRIGHT},
    {"Subset", "\u22D0", TEX_UPRIGHT},
    {"Supset", "\u22D1", TEX_UPRIGHT},
    {"sqsubset", "\u228F", TEX_UPRIGHT},
    {"sqsupset", "\u2290", TEX_UPRIGHT},
    {"preccurlyeq", "\u227C", TEX_UPRIGHT},
    {"succcurlyeq", "\u227D", TEX_UPRIGHT},
    {"curlyeqprec", "\u22DE", TEX_UPRIGHT},
    {"curlyeqsucc", "\u22DF", TEX_UPRIGHT},
    {"precsim", "\u227E", TEX_UPRIGHT},
    {"succsim", "\u227F", TEX_UPRIGHT},
    {"precapprox", "\u2AB7", TEX_UPRIGHT},
    {"succapprox", "\u2AB8", TEX_UPRIGHT},
    {"vartriangleleft", "\u22B2", TEX_UPRIGHT},
    {"lhd", "\u22B2", TEX_UPRIGHT},
    {"vartriangleright", "\u22B3", TEX_UPRIGHT},
    {"rhd", "\u22B3", TEX_UPRIGHT},
    {"trianglelefteq", "\u22B4", TEX_UPRIGHT},
    {"unlhd", "\u22B4", TEX_UPRIGHT},
    {"trianglerighteq", "\u22B5", TEX_UPRIGHT},
    {"unrhd", "\u22B5", TEX_UPRIGHT},
    {"vDash", "\u22A8", TEX_UPRIGHT},
    {"Vdash", "\u22A9", TEX_UPRIGHT},
    {"Vvdash", "\u22AA", TEX_UPRIGHT},
    {"smallsmile", "\u2323", TEX_UPRIGHT},
    {"shortmid", "\u2223", TEX_UPRIGHT},
    {"smallfrown", "\u2322", TEX_UPRIGHT},
    {"shortparallel", "\u2225", TEX_UPRIGHT},
    {"bumpeq", "\u224F", TEX_UPRIGHT},
    {"between", "\u226C", TEX_UPRIGHT},
    {"Bumpeq", "\u224E", TEX_UPRIGHT},
    {"pitchfork", "\u22D4", TEX_UPRIGHT},
    {"varpropto", "\u221D", TEX_UPRIGHT},
    {"backepsilon", "\u220D", TEX_UPRIGHT},
    {"blacktriangleleft", "\u25C2", TEX_UPRIGHT},
    {"blacktriangleright", "\u25B8", TEX_UPRIGHT},
    {"eqsim", "\u2242", TEX_UPRIGHT},
    {"vartriangle", "\u25B3", TEX_UPRIGHT},
    {"Join", "\u22C8", TEX_UPRIGHT},
    {"nless", "\u226E", TEX_UPRIGHT},
    {"ngtr", "\u226F", TEX_UPRIGHT},
    {"nleq", "\u2270", TEX_UPRIGHT},
    {"ngeq", "\u2271", TEX_UPRIGHT},
    {"nleqslant", "\u2A87", TEX_UPRIGHT},
    {"ngeqslant", "\u2A88", TEX_UPRIGHT},
    {"nleqq", "\u2270", TEX_UPRIGHT},
    {"ngeqq", "\u2271", TEX_UPRIGHT},
    {"lneq", "\u2A87", TEX_UPRIGHT},
    {"gneq", "\u2A88", TEX_UPRIGHT},
    {"lneqq", "\u2268", TEX_UPRIGHT},
    {"gneqq", "\u2269", TEX_UPRIGHT},
    {"lvertneqq", "\u2268", TEX_UPRIGHT},
    {"gvertneqq", "\u2269", TEX_UPRIGHT},
    {"lnsim", "\u22E6", TEX_UPRIGHT},
    {"gnsim", "\u22E7", TEX_UPRIGHT},
    {"lnapprox", "\u2A89", TEX_UPRIGHT},
    {"gnapprox", "\u2A8A", TEX_UPRIGHT},
    {"nprec", "\u2280", TEX_UPRIGHT},
    {"nsucc", "\u2281", TEX_UPRIGHT},
    {"npreceq", "\u22E0", TEX_UPRIGHT},
    {"nsucceq", "\u22E1", TEX_UPRIGHT},
    {"precneqq", "\u2AB5", TEX_UPRIGHT},
    {"succneqq", "\u2AB6", TEX_UPRIGHT},
    {"precnsim", "\u22E8", TEX_UPRIGHT},
    {"succnsim", "\u22E9", TEX_UPRIGHT},
    {"precnapprox", "\u2AB9", TEX_UPRIGHT},
    {"succnapprox", "\u2ABA", TEX_UPRIGHT},
    {"nsim", "\u2241", TEX_UPRIGHT},
    {"ncong", "\u2247", TEX_UPRIGHT},
    {"nshortmid", "\u2224", TEX_UPRIGHT},
    {"nshortparallel", "\u2226", TEX_UPRIGHT},
    {"nmid", "\u2224", TEX_UPRIGHT},
    {"nparallel", "\u2226", TEX_UPRIGHT},
    {"nvdash", "\u22AC", TEX_UPRIGHT},
    {"nvDash", "\u22AD", TEX_UPRIGHT},
    {"nVdash", "\u22AE", TEX_UPRIGHT},
    {"nVDash", "\u22AF", TEX_UPRIGHT},
    {"ntriangleleft", "\u22EA", TEX_UPRIGHT},
    {"ntriangleright", "\u22EB", TEX_UPRIGHT},
    {"ntrianglelefteq", "\u22EC", TEX_UPRIGHT},
    {"ntrianglerighteq", "\u22ED", TEX_UPRIGHT},
    {"nsubseteq", "\u2288", TEX_UPRIGHT},
    {"nsupseteq", "\u2289", TEX_UPRIGHT},
    {"nsubseteqq", "\u2288", TEX_UPRIGHT},
    {"nsupseteqq", "\u2289", TEX_UPRIGHT},
    {"subsetneq", "\u228A", TEX_UPRIGHT},
    {"supsetneq", "\u228B", TEX_UPRIGHT},
    {"varsubsetneq", "\u228A", TEX_UPRIGHT},
    {"varsupsetneq", "\u228B", TEX_UPRIGHT},
    {"subsetneqq", "\u2ACB", TEX_UPRIGHT},
    {"supsetneqq", "\u2ACC", TEX_UPRIGHT},
    {"varsubsetneqq", "\u2ACB", TEX_UPRIGHT},
    {"varsupsetneqq", "\u2ACC", TEX_UPRIGHT},
    {"leftleftarrows", "\u21C7", TEX_UPRIGHT},
    {"rightrightarrows", "\u21C9", TEX_UPRIGHT},
    {"Lleftarrow", "\u21DA", TEX_UPRIGHT},
    {"Rrightarrow", "\u21DB", TEX_UPRIGHT},
    {"twoheadleftarrow", "\u219E", TEX_UPRIGHT},
    {"twoheadrightarrow", "\u21A0", TEX_UPRIGHT},
    {"leftarrowtail", "\u21A2", TEX_UPRIGHT},
    {"rightarrowtail", "\u21A3", TEX_UPRIGHT},
    {"looparrowleft", "\u21AB", TEX_UPRIGHT},
    {"looparrowright", "\u21AC", TEX_UPRIGHT},
    {"curvearrowleft", "\u21B6", TEX_UPRIGHT},
    {"curvearrowright", "\u21B7", TEX_UPRIGHT},
    {"circlearrowleft", "\u21BA", TEX_UPRIGHT},
    {"circlearrowright", "\u21BB", TEX_UPRIGHT},
    {"Lsh", "\u21B0", TEX_UPRIGHT},
    {"Rsh", "\u21B1", TEX_UPRIGHT},
    {"upuparrows", "\u21C8", TEX_UPRIGHT},
    {"downdownarrows", "\u21CA", TEX_UPRIGHT},
    {"upharpoonleft", "\u21BF", TEX_UPRIGHT},
    {"upharpoonright", "\u21BE", TEX_UPRIGHT},
    {"downharpoonleft", "\u21C3", TEX_UPRIGHT},
    {"restriction", "\u21BE", TEX_UPRIGHT},
    {"multimap", "\u22B8", TEX_UPRIGHT},
    {"downharpoonright", "\u21C2", TEX_UPRIGHT},
    {"leftrightsquigarrow", "\u21AD", TEX_UPRIGHT},
    {"rightsquigarrow", "\u21DD", TEX_UPRIGHT},
    {"leadsto", "\u21DD", TEX_UPRIGHT},
    {"dashrightarrow", "\u21E2", TEX_UPRIGHT},
    {"dashleftarrow", "\u21E0", TEX_UPRIGHT},
    {"nleftarrow", "\u219A", TEX_UPRIGHT},
    {"nrightarrow", "\u219B", TEX_UPRIGHT},
    {"nLeftarrow", "\u21CD", TEX_UPRIGHT},
    {"nRightarrow", "\u21CF", TEX_UPRIGHT},
    {"nleftrightarrow", "\u21AE", TEX_UPRIGHT},
    {"nLeftrightarrow", "\u21CE", TEX_UPRIGHT},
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
// limits set a lone subscript under the name in a displayed formula. A name
// of two words is set with a thin space between them.
struct tex_function {
  const char *name;
  bool limits;
  const char *shown = nullptr;  // the name as set, where it is not the command's
};
inline constexpr tex_function tex_functions[] = {
    {"sin", false},    {"cos", false},    {"tan", false},    {"cot", false},  {"sec", false},  {"csc", false},
    {"arcsin", false}, {"arccos", false}, {"arctan", false}, {"sinh", false}, {"cosh", false}, {"tanh", false},
    {"coth", false},   {"log", false},    {"ln", false},     {"lg", false},   {"exp", false},  {"arg", false},
    {"deg", false},    {"dim", false},    {"hom", false},    {"ker", false},  {"lim", true},   {"max", true},
    {"min", true},     {"sup", true},     {"inf", true},     {"det", true},   {"gcd", true},   {"Pr", true},
    {"liminf", true, "lim\u2009inf"},       {"limsup", true, "lim\u2009sup"},
    {"injlim", true, "inj\u2009lim"},       {"projlim", true, "proj\u2009lim"},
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
    {"bigvee", "\u22C1", true},
    {"bigwedge", "\u22C0", true},
    {"biguplus", "\u2A04", true},
    {"intop", "\u222B", true},
    {"bigotimes", "\u2A02", true},
    {"bigoplus", "\u2A01", true},
    {"bigodot", "\u2A00", true},
    {"bigsqcup", "\u2A06", true},
    {"iiiint", "\u2A0C", false},
    {"bigtimes", "\u2A09", true},
};

// The large operators that readers rebuilding the equation in LibreOffice's
// formula language know as operators; any other is set as its character
// with its limits, which they read too.
inline constexpr const char *tex_reader_large_operators[] = {
    "\u2211", "\u220F", "\u2210", "\u222B", "\u222C", "\u222D", "\u222E", "\u222F", "\u2230",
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
    {"overleftarrow", "\u20D6"}, {"mathring", "\u030A"},  {"dddot", "\u20DB"},
    {"ddddot", "\u20DC"},        {"acute", "\u0301"},     {"grave", "\u0300"},
    {"breve", "\u0306"},         {"check", "\u030C"},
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
    {"\\Vert", "\u2016"},     {"\\lvert", "|"},        {"\\rvert", "|"},        {"\\lVert", "\u2016"},
    {"\\rVert", "\u2016"},    {"\\lbrace", "{"},       {"\\rbrace", "}"},       {"\\lbrack", "["},
    {"\\rbrack", "]"},        {"\\lparen", "("},       {"\\rparen", ")"},       {"/", "/"},
    {"\\uparrow", "\u2191"},   {"\\downarrow", "\u2193"}, {"\\updownarrow", "\u2195"},
    {"\\Uparrow", "\u21D1"},   {"\\Downarrow", "\u21D3"}, {"\\Updownarrow", "\u21D5"},
    {"\\lgroup", "\u27EE"},    {"\\rgroup", "\u27EF"},    {"\\lmoustache", "\u23B0"},
    {"\\rmoustache", "\u23B1"}, {"\\ulcorner", "\u231C"},  {"\\urcorner", "\u231D"},
    {"\\llcorner", "\u231E"},  {"\\lrcorner", "\u231F"},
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
    {"\\rbrace", "}", false}, {"\\lbrack", "[", true},  {"\\rbrack", "]", false}, {"\\lparen", "(", true},
    {"\\rparen", ")", false},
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
// code points (the others sit in a plane not every font covers: they are
// the letters themselves, in the equation font's double-struck alphabet).
struct tex_styled_letter {
  char letter;
  const char *text;
};
inline constexpr tex_styled_letter tex_double_struck_letters[] = {
    {'C', "\u2102"}, {'H', "\u210D"}, {'N', "\u2115"}, {'P', "\u2119"},
    {'Q', "\u211A"}, {'R', "\u211D"}, {'Z', "\u2124"},
};

// Capitals that "\mathcal" and "\mathscr" set as the script letters of
// their own code points, likewise.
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
  TEX_SANS_FACE,      // \mathsf{A}
  TEX_MONOSPACE_FACE,  // \mathtt{A}
  TEX_OVER_SET,       // \overset{over}{base}
  TEX_UNDER_SET,      // \underset{under}{base}
  TEX_UNDER_BRACE,    // \underbrace{x}_{under}
  TEX_OVER_BRACE,     // \overbrace{x}^{over}
  TEX_UNDER_PAREN,    // \underparen{x}: likewise, a parenthesis
  TEX_OVER_PAREN,     // \overparen{x}
  TEX_UNDER_BRACKET,  // \underbracket{x}: likewise, a bracket
  TEX_OVER_BRACKET,   // \overbracket{x}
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
  TEX_CANCEL,         // \cancel{x}: struck through from bottom left to top right
  TEX_BACK_CANCEL,    // \bcancel{x}: from top left to bottom right
  TEX_CROSS_CANCEL,   // \xcancel{x}: both
  TEX_BRA,            // \bra{x}: ⟨x|
  TEX_KET,            // \ket{x}: |x⟩
  TEX_BRAKET,         // \braket{x}: ⟨x⟩
  TEX_SET,            // \set{x}: {x}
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
    {"tbinom", TEX_BINOMIAL},
    {"dbinom", TEX_BINOMIAL},
    {"sqrt", TEX_ROOT},
    {"overline", TEX_OVERLINE},
    {"underline", TEX_UNDERLINE},
    {"left", TEX_DELIMITED},
    {"text", TEX_TEXT},
    {"textup", TEX_TEXT},
    {"textnormal", TEX_TEXT},
    {"textrm", TEX_TEXT},
    {"mbox", TEX_TEXT},
    {"mathrm", TEX_UPRIGHT_FACE},
    {"mathup", TEX_UPRIGHT_FACE},
    {"mathbfup", TEX_BOLD_FACE},
    {"mathbfit", TEX_BOLD_SYMBOL},
    {"mathsf", TEX_SANS_FACE},
    {"mathtt", TEX_MONOSPACE_FACE},
    {"Bbb", TEX_DOUBLE_STRUCK},
    {"mathscr", TEX_SCRIPT},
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
    {"underparen", TEX_UNDER_PAREN},
    {"overparen", TEX_OVER_PAREN},
    {"underbracket", TEX_UNDER_BRACKET},
    {"overbracket", TEX_OVER_BRACKET},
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
    {"cancel", TEX_CANCEL},
    {"bcancel", TEX_BACK_CANCEL},
    {"xcancel", TEX_CROSS_CANCEL},
    {"bra", TEX_BRA},
    {"Bra", TEX_BRA},
    {"ket", TEX_KET},
    {"Ket", TEX_KET},
    {"braket", TEX_BRAKET},
    {"Braket", TEX_BRAKET},
    {"set", TEX_SET},
    {"Set", TEX_SET},
};

// The relations "\not" strikes through: the character of a relation, and
// that of the relation struck through.
struct tex_negation {
  const char *relation;
  const char *struck;
};
inline constexpr tex_negation tex_negations[] = {
    {"\u2190", "\u219A"}, {"\u2192", "\u219B"}, {"\u2194", "\u21AE"}, {"\u21D0", "\u21CD"},
    {"\u21D2", "\u21CF"}, {"\u21D4", "\u21CE"}, {"\u2208", "\u2209"}, {"\u220B", "\u220C"},
    {"\u2223", "\u2224"}, {"\u2225", "\u2226"}, {"\u223C", "\u2241"},
    {"\u2243", "\u2244"}, {"\u2245", "\u2247"}, {"\u2248", "\u2249"}, {"\u224D", "\u226D"},
    {"=", "\u2260"}, {"\u2261", "\u2262"}, {"<", "\u226E"}, {">", "\u226F"},
    {"\u2264", "\u2270"}, {"\u2265", "\u2271"}, {"\u2272", "\u2274"}, {"\u2273", "\u2275"},
    {"\u2276", "\u2278"}, {"\u2277", "\u2279"}, {"\u227A", "\u2280"}, {"\u227B", "\u2281"},
    {"\u2282", "\u2284"}, {"\u2283", "\u2285"}, {"\u2286", "\u2288"}, {"\u2287", "\u2289"},
    {"\u22A2", "\u22AC"}, {"\u22A8", "\u22AD"}, {"\u22A9", "\u22AE"}, {"\u22AB", "\u22AF"},
    {"\u227C", "\u22E0"}, {"\u227D", "\u22E1"}, {"\u2291", "\u22E2"}, {"\u2292", "\u22E3"},
    {"\u22B2", "\u22EA"}, {"\u22B3", "\u22EB"}, {"\u22B4", "\u22EC"}, {"\u22B5", "\u22ED"},
    {"\u2203", "\u2204"},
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
