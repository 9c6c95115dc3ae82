// The LaTeX that the writers' preamble declares for each character beyond
// ASCII, by code point, in ascending order. The Latin letters, punctuation
// and text symbols are those LaTeX itself gives its T1, TS1, OMS and OT1
// encodings, so that a declaration never changes how LaTeX would typeset
// them; the rest use the math fonts, amssymb and plain stand-ins (box
// drawing as the ASCII lines of a text diagram, so code keeps its columns);
// the few that Latin Modern's typewriter lacks (™, ℠, ‱, Ĳ, ĳ, ẞ) take the
// roman font's, so that code shows them too. A character without an entry
// is shown as its code point in a box. Every
// form works in text, in math and as a code listing's literate.
#pragma once
// clang-format off

#include <cstddef>
#include <cstdint>

struct latex_character {
  uint32_t code_point;
  const char *latex;
};

inline constexpr latex_character latex_characters[] = {
    {0x00A0, "\\nobreakspace"},  // no-break space
    {0x00A1, "\\textexclamdown"},  // ¡ inverted exclamation mark
    {0x00A2, "\\textcent"},  // ¢ cent sign
    {0x00A3, "\\textsterling"},  // £ pound sign
    {0x00A4, "\\textcurrency"},  // ¤ currency sign
    {0x00A5, "\\textyen"},  // ¥ yen sign
    {0x00A6, "\\textbrokenbar"},  // ¦ broken bar
    {0x00A7, "\\textsection"},  // § section sign
    {0x00A8, "\\textasciidieresis"},  // ¨ diaeresis
    {0x00A9, "\\textcopyright"},  // © copyright sign
    {0x00AA, "\\textordfeminine"},  // ª feminine ordinal indicator
    {0x00AB, "\\guillemetleft"},  // « left-pointing double angle quotation mark
    {0x00AC, "\\textlnot"},  // ¬ not sign
    {0x00AD, "\\-"},  // soft hyphen
    {0x00AE, "\\textregistered"},  // ® registered sign
    {0x00AF, "\\textasciimacron"},  // ¯ macron
    {0x00B0, "\\textdegree"},  // ° degree sign
    {0x00B1, "\\textpm"},  // ± plus-minus sign
    {0x00B2, "\\texttwosuperior"},  // ² superscript two
    {0x00B3, "\\textthreesuperior"},  // ³ superscript three
    {0x00B4, "\\textasciiacute"},  // ´ acute accent
    {0x00B6, "\\textparagraph"},  // ¶ pilcrow sign
    {0x00B7, "\\textperiodcentered"},  // · middle dot
    {0x00B8, "\\c\\ "},  // ¸ cedilla
    {0x00B9, "\\textonesuperior"},  // ¹ superscript one
    {0x00BA, "\\textordmasculine"},  // º masculine ordinal indicator
    {0x00BB, "\\guillemetright"},  // » right-pointing double angle quotation mark
    {0x00BC, "\\textonequarter"},  // ¼ vulgar fraction one quarter
    {0x00BD, "\\textonehalf"},  // ½ vulgar fraction one half
    {0x00BE, "\\textthreequarters"},  // ¾ vulgar fraction three quarters
    {0x00BF, "\\textquestiondown"},  // ¿ inverted question mark
    {0x00C0, "\\`A"},  // À latin capital letter a with grave
    {0x00C1, "\\'A"},  // Á latin capital letter a with acute
    {0x00C2, "\\^A"},  // Â latin capital letter a with circumflex
    {0x00C3, "\\~A"},  // Ã latin capital letter a with tilde
    {0x00C4, "\\\"A"},  // Ä latin capital letter a with diaeresis
    {0x00C5, "\\r A"},  // Å latin capital letter a with ring above
    {0x00C6, "\\AE"},  // Æ latin capital letter ae
    {0x00C7, "\\c C"},  // Ç latin capital letter c with cedilla
    {0x00C8, "\\`E"},  // È latin capital letter e with grave
    {0x00C9, "\\'E"},  // É latin capital letter e with acute
    {0x00CA, "\\^E"},  // Ê latin capital letter e with circumflex
    {0x00CB, "\\\"E"},  // Ë latin capital letter e with diaeresis
    {0x00CC, "\\`I"},  // Ì latin capital letter i with grave
    {0x00CD, "\\'I"},  // Í latin capital letter i with acute
    {0x00CE, "\\^I"},  // Î latin capital letter i with circumflex
    {0x00CF, "\\\"I"},  // Ï latin capital letter i with diaeresis
    {0x00D0, "\\DH"},  // Ð latin capital letter eth
    {0x00D1, "\\~N"},  // Ñ latin capital letter n with tilde
    {0x00D2, "\\`O"},  // Ò latin capital letter o with grave
    {0x00D3, "\\'O"},  // Ó latin capital letter o with acute
    {0x00D4, "\\^O"},  // Ô latin capital letter o with circumflex
    {0x00D5, "\\~O"},  // Õ latin capital letter o with tilde
    {0x00D6, "\\\"O"},  // Ö latin capital letter o with diaeresis
    {0x00D7, "\\texttimes"},  // × multiplication sign
    {0x00D8, "\\O"},  // Ø latin capital letter o with stroke
    {0x00D9, "\\`U"},  // Ù latin capital letter u with grave
    {0x00DA, "\\'U"},  // Ú latin capital letter u with acute
    {0x00DB, "\\^U"},  // Û latin capital letter u with circumflex
    {0x00DC, "\\\"U"},  // Ü latin capital letter u with diaeresis
    {0x00DD, "\\'Y"},  // Ý latin capital letter y with acute
    {0x00DE, "\\TH"},  // Þ latin capital letter thorn
    {0x00DF, "\\ss"},  // ß latin small letter sharp s
    {0x00E0, "\\`a"},  // à latin small letter a with grave
    {0x00E1, "\\'a"},  // á latin small letter a with acute
    {0x00E2, "\\^a"},  // â latin small letter a with circumflex
    {0x00E3, "\\~a"},  // ã latin small letter a with tilde
    {0x00E4, "\\\"a"},  // ä latin small letter a with diaeresis
    {0x00E5, "\\r a"},  // å latin small letter a with ring above
    {0x00E6, "\\ae"},  // æ latin small letter ae
    {0x00E7, "\\c c"},  // ç latin small letter c with cedilla
    {0x00E8, "\\`e"},  // è latin small letter e with grave
    {0x00E9, "\\'e"},  // é latin small letter e with acute
    {0x00EA, "\\^e"},  // ê latin small letter e with circumflex
    {0x00EB, "\\\"e"},  // ë latin small letter e with diaeresis
    {0x00EC, "\\`\\i"},  // ì latin small letter i with grave
    {0x00ED, "\\'\\i"},  // í latin small letter i with acute
    {0x00EE, "\\^\\i"},  // î latin small letter i with circumflex
    {0x00EF, "\\\"\\i"},  // ï latin small letter i with diaeresis
    {0x00F0, "\\dh"},  // ð latin small letter eth
    {0x00F1, "\\~n"},  // ñ latin small letter n with tilde
    {0x00F2, "\\`o"},  // ò latin small letter o with grave
    {0x00F3, "\\'o"},  // ó latin small letter o with acute
    {0x00F4, "\\^o"},  // ô latin small letter o with circumflex
    {0x00F5, "\\~o"},  // õ latin small letter o with tilde
    {0x00F6, "\\\"o"},  // ö latin small letter o with diaeresis
    {0x00F7, "\\textdiv"},  // ÷ division sign
    {0x00F8, "\\o"},  // ø latin small letter o with stroke
    {0x00F9, "\\`u"},  // ù latin small letter u with grave
    {0x00FA, "\\'u"},  // ú latin small letter u with acute
    {0x00FB, "\\^u"},  // û latin small letter u with circumflex
    {0x00FC, "\\\"u"},  // ü latin small letter u with diaeresis
    {0x00FD, "\\'y"},  // ý latin small letter y with acute
    {0x00FE, "\\th"},  // þ latin small letter thorn
    {0x00FF, "\\\"y"},  // ÿ latin small letter y with diaeresis
    {0x0100, "\\=A"},  // Ā latin capital letter a with macron
    {0x0101, "\\=a"},  // ā latin small letter a with macron
    {0x0102, "\\u A"},  // Ă latin capital letter a with breve
    {0x0103, "\\u a"},  // ă latin small letter a with breve
    {0x0104, "\\k A"},  // Ą latin capital letter a with ogonek
    {0x0105, "\\k a"},  // ą latin small letter a with ogonek
    {0x0106, "\\'C"},  // Ć latin capital letter c with acute
    {0x0107, "\\'c"},  // ć latin small letter c with acute
    {0x0108, "\\^C"},  // Ĉ latin capital letter c with circumflex
    {0x0109, "\\^c"},  // ĉ latin small letter c with circumflex
    {0x010A, "\\.C"},  // Ċ latin capital letter c with dot above
    {0x010B, "\\.c"},  // ċ latin small letter c with dot above
    {0x010C, "\\v C"},  // Č latin capital letter c with caron
    {0x010D, "\\v c"},  // č latin small letter c with caron
    {0x010E, "\\v D"},  // Ď latin capital letter d with caron
    {0x010F, "\\v d"},  // ď latin small letter d with caron
    {0x0110, "\\DJ"},  // Đ latin capital letter d with stroke
    {0x0111, "\\dj"},  // đ latin small letter d with stroke
    {0x0112, "\\=E"},  // Ē latin capital letter e with macron
    {0x0113, "\\=e"},  // ē latin small letter e with macron
    {0x0114, "\\u E"},  // Ĕ latin capital letter e with breve
    {0x0115, "\\u e"},  // ĕ latin small letter e with breve
    {0x0116, "\\.E"},  // Ė latin capital letter e with dot above
    {0x0117, "\\.e"},  // ė latin small letter e with dot above
    {0x0118, "\\k E"},  // Ę latin capital letter e with ogonek
    {0x0119, "\\k e"},  // ę latin small letter e with ogonek
    {0x011A, "\\v E"},  // Ě latin capital letter e with caron
    {0x011B, "\\v e"},  // ě latin small letter e with caron
    {0x011C, "\\^G"},  // Ĝ latin capital letter g with circumflex
    {0x011D, "\\^g"},  // ĝ latin small letter g with circumflex
    {0x011E, "\\u G"},  // Ğ latin capital letter g with breve
    {0x011F, "\\u g"},  // ğ latin small letter g with breve
    {0x0120, "\\.G"},  // Ġ latin capital letter g with dot above
    {0x0121, "\\.g"},  // ġ latin small letter g with dot above
    {0x0122, "\\c G"},  // Ģ latin capital letter g with cedilla
    {0x0123, "\\c g"},  // ģ latin small letter g with cedilla
    {0x0124, "\\^H"},  // Ĥ latin capital letter h with circumflex
    {0x0125, "\\^h"},  // ĥ latin small letter h with circumflex
    {0x0128, "\\~I"},  // Ĩ latin capital letter i with tilde
    {0x0129, "\\~\\i"},  // ĩ latin small letter i with tilde
    {0x012A, "\\=I"},  // Ī latin capital letter i with macron
    {0x012B, "\\=\\i"},  // ī latin small letter i with macron
    {0x012C, "\\u I"},  // Ĭ latin capital letter i with breve
    {0x012D, "\\u\\i"},  // ĭ latin small letter i with breve
    {0x012E, "\\k I"},  // Į latin capital letter i with ogonek
    {0x012F, "\\k i"},  // į latin small letter i with ogonek
    {0x0130, "\\.I"},  // İ latin capital letter i with dot above
    {0x0131, "\\i"},  // ı latin small letter dotless i
    {0x0132, "\\textrm{\\IJ}"},  // Ĳ latin capital ligature ij
    {0x0133, "\\textrm{\\ij}"},  // ĳ latin small ligature ij
    {0x0134, "\\^J"},  // Ĵ latin capital letter j with circumflex
    {0x0135, "\\^\\j"},  // ĵ latin small letter j with circumflex
    {0x0136, "\\c K"},  // Ķ latin capital letter k with cedilla
    {0x0137, "\\c k"},  // ķ latin small letter k with cedilla
    {0x0139, "\\'L"},  // Ĺ latin capital letter l with acute
    {0x013A, "\\'l"},  // ĺ latin small letter l with acute
    {0x013B, "\\c L"},  // Ļ latin capital letter l with cedilla
    {0x013C, "\\c l"},  // ļ latin small letter l with cedilla
    {0x013D, "\\v L"},  // Ľ latin capital letter l with caron
    {0x013E, "\\v l"},  // ľ latin small letter l with caron
    {0x0141, "\\L"},  // Ł latin capital letter l with stroke
    {0x0142, "\\l"},  // ł latin small letter l with stroke
    {0x0143, "\\'N"},  // Ń latin capital letter n with acute
    {0x0144, "\\'n"},  // ń latin small letter n with acute
    {0x0145, "\\c N"},  // Ņ latin capital letter n with cedilla
    {0x0146, "\\c n"},  // ņ latin small letter n with cedilla
    {0x0147, "\\v N"},  // Ň latin capital letter n with caron
    {0x0148, "\\v n"},  // ň latin small letter n with caron
    {0x014A, "\\NG"},  // Ŋ latin capital letter eng
    {0x014B, "\\ng"},  // ŋ latin small letter eng
    {0x014C, "\\=O"},  // Ō latin capital letter o with macron
    {0x014D, "\\=o"},  // ō latin small letter o with macron
    {0x014E, "\\u O"},  // Ŏ latin capital letter o with breve
    {0x014F, "\\u o"},  // ŏ latin small letter o with breve
    {0x0150, "\\H O"},  // Ő latin capital letter o with double acute
    {0x0151, "\\H o"},  // ő latin small letter o with double acute
    {0x0152, "\\OE"},  // Œ latin capital ligature oe
    {0x0153, "\\oe"},  // œ latin small ligature oe
    {0x0154, "\\'R"},  // Ŕ latin capital letter r with acute
    {0x0155, "\\'r"},  // ŕ latin small letter r with acute
    {0x0156, "\\c R"},  // Ŗ latin capital letter r with cedilla
    {0x0157, "\\c r"},  // ŗ latin small letter r with cedilla
    {0x0158, "\\v R"},  // Ř latin capital letter r with caron
    {0x0159, "\\v r"},  // ř latin small letter r with caron
    {0x015A, "\\'S"},  // Ś latin capital letter s with acute
    {0x015B, "\\'s"},  // ś latin small letter s with acute
    {0x015C, "\\^S"},  // Ŝ latin capital letter s with circumflex
    {0x015D, "\\^s"},  // ŝ latin small letter s with circumflex
    {0x015E, "\\c S"},  // Ş latin capital letter s with cedilla
    {0x015F, "\\c s"},  // ş latin small letter s with cedilla
    {0x0160, "\\v S"},  // Š latin capital letter s with caron
    {0x0161, "\\v s"},  // š latin small letter s with caron
    {0x0162, "\\c T"},  // Ţ latin capital letter t with cedilla
    {0x0163, "\\c t"},  // ţ latin small letter t with cedilla
    {0x0164, "\\v T"},  // Ť latin capital letter t with caron
    {0x0165, "\\v t"},  // ť latin small letter t with caron
    {0x0168, "\\~U"},  // Ũ latin capital letter u with tilde
    {0x0169, "\\~u"},  // ũ latin small letter u with tilde
    {0x016A, "\\=U"},  // Ū latin capital letter u with macron
    {0x016B, "\\=u"},  // ū latin small letter u with macron
    {0x016C, "\\u U"},  // Ŭ latin capital letter u with breve
    {0x016D, "\\u u"},  // ŭ latin small letter u with breve
    {0x016E, "\\r U"},  // Ů latin capital letter u with ring above
    {0x016F, "\\r u"},  // ů latin small letter u with ring above
    {0x0170, "\\H U"},  // Ű latin capital letter u with double acute
    {0x0171, "\\H u"},  // ű latin small letter u with double acute
    {0x0172, "\\k U"},  // Ų latin capital letter u with ogonek
    {0x0173, "\\k u"},  // ų latin small letter u with ogonek
    {0x0174, "\\^W"},  // Ŵ latin capital letter w with circumflex
    {0x0175, "\\^w"},  // ŵ latin small letter w with circumflex
    {0x0176, "\\^Y"},  // Ŷ latin capital letter y with circumflex
    {0x0177, "\\^y"},  // ŷ latin small letter y with circumflex
    {0x0178, "\\\"Y"},  // Ÿ latin capital letter y with diaeresis
    {0x0179, "\\'Z"},  // Ź latin capital letter z with acute
    {0x017A, "\\'z"},  // ź latin small letter z with acute
    {0x017B, "\\.Z"},  // Ż latin capital letter z with dot above
    {0x017C, "\\.z"},  // ż latin small letter z with dot above
    {0x017D, "\\v Z"},  // Ž latin capital letter z with caron
    {0x017E, "\\v z"},  // ž latin small letter z with caron
    {0x0192, "\\textflorin"},  // ƒ latin small letter f with hook
    {0x01C4, "D\\v Z"},  // Ǆ latin capital letter dz with caron
    {0x01C5, "D\\v z"},  // ǅ latin capital letter d with small letter z with caron
    {0x01C6, "d\\v z"},  // ǆ latin small letter dz with caron
    {0x01C7, "LJ"},  // Ǉ latin capital letter lj
    {0x01C8, "Lj"},  // ǈ latin capital letter l with small letter j
    {0x01C9, "lj"},  // ǉ latin small letter lj
    {0x01CA, "NJ"},  // Ǌ latin capital letter nj
    {0x01CB, "Nj"},  // ǋ latin capital letter n with small letter j
    {0x01CC, "nj"},  // ǌ latin small letter nj
    {0x01CD, "\\v A"},  // Ǎ latin capital letter a with caron
    {0x01CE, "\\v a"},  // ǎ latin small letter a with caron
    {0x01CF, "\\v I"},  // Ǐ latin capital letter i with caron
    {0x01D0, "\\v \\i"},  // ǐ latin small letter i with caron
    {0x01D1, "\\v O"},  // Ǒ latin capital letter o with caron
    {0x01D2, "\\v o"},  // ǒ latin small letter o with caron
    {0x01D3, "\\v U"},  // Ǔ latin capital letter u with caron
    {0x01D4, "\\v u"},  // ǔ latin small letter u with caron
    {0x01E2, "\\=\\AE"},  // Ǣ latin capital letter ae with macron
    {0x01E3, "\\=\\ae"},  // ǣ latin small letter ae with macron
    {0x01E6, "\\v G"},  // Ǧ latin capital letter g with caron
    {0x01E7, "\\v g"},  // ǧ latin small letter g with caron
    {0x01E8, "\\v K"},  // Ǩ latin capital letter k with caron
    {0x01E9, "\\v k"},  // ǩ latin small letter k with caron
    {0x01EA, "\\k O"},  // Ǫ latin capital letter o with ogonek
    {0x01EB, "\\k o"},  // ǫ latin small letter o with ogonek
    {0x01F0, "\\v\\j"},  // ǰ latin small letter j with caron
    {0x01F4, "\\'G"},  // Ǵ latin capital letter g with acute
    {0x01F5, "\\'g"},  // ǵ latin small letter g with acute
    {0x0218, "\\textcommabelow S"},  // Ș latin capital letter s with comma below
    {0x0219, "\\textcommabelow s"},  // ș latin small letter s with comma below
    {0x021A, "\\textcommabelow T"},  // Ț latin capital letter t with comma below
    {0x021B, "\\textcommabelow t"},  // ț latin small letter t with comma below
    {0x0232, "\\=Y"},  // Ȳ latin capital letter y with macron
    {0x0233, "\\=y"},  // ȳ latin small letter y with macron
    {0x0237, "\\j"},  // ȷ latin small letter dotless j
    {0x02C2, "\\ensuremath{<}"},  // ˂ modifier letter left arrowhead
    {0x02C3, "\\ensuremath{>}"},  // ˃ modifier letter right arrowhead
    {0x02C4, "\\ensuremath{\\wedge}"},  // ˄ modifier letter up arrowhead
    {0x02C5, "\\ensuremath{\\vee}"},  // ˅ modifier letter down arrowhead
    {0x02C6, "\\textasciicircum"},  // ˆ modifier letter circumflex accent
    {0x02C7, "\\textasciicaron"},  // ˇ caron
    {0x02D8, "\\textasciibreve"},  // ˘ breve
    {0x02D9, "\\.{}"},  // ˙ dot above
    {0x02DB, "\\k{}"},  // ˛ ogonek
    {0x02DC, "\\textasciitilde"},  // ˜ small tilde
    {0x02DD, "\\textacutedbl"},  // ˝ double acute accent
    {0x0300, "\\`{}"},  // combining grave accent
    {0x0301, "\\'{}"},  // combining acute accent
    {0x0302, "\\^{}"},  // combining circumflex accent
    {0x0303, "\\~{}"},  // combining tilde
    {0x0304, "\\={}"},  // combining macron
    {0x0306, "\\u{}"},  // combining breve
    {0x0307, "\\.{}"},  // combining dot above
    {0x0308, "\\\"{}"},  // combining diaeresis
    {0x030A, "\\r{}"},  // combining ring above
    {0x030B, "\\H{}"},  // combining double acute accent
    {0x030C, "\\v{}"},  // combining caron
    {0x0327, "\\c{}"},  // combining cedilla
    {0x0328, "\\k{}"},  // combining ogonek
    {0x0391, "A"},  // Α greek capital letter alpha
    {0x0392, "B"},  // Β greek capital letter beta
    {0x0393, "\\ensuremath{\\Gamma}"},  // Γ greek capital letter gamma
    {0x0394, "\\ensuremath{\\Delta}"},  // Δ greek capital letter delta
    {0x0395, "E"},  // Ε greek capital letter epsilon
    {0x0396, "Z"},  // Ζ greek capital letter zeta
    {0x0397, "H"},  // Η greek capital letter eta
    {0x0398, "\\ensuremath{\\Theta}"},  // Θ greek capital letter theta
    {0x0399, "I"},  // Ι greek capital letter iota
    {0x039A, "K"},  // Κ greek capital letter kappa
    {0x039B, "\\ensuremath{\\Lambda}"},  // Λ greek capital letter lamda
    {0x039C, "M"},  // Μ greek capital letter mu
    {0x039D, "N"},  // Ν greek capital letter nu
    {0x039E, "\\ensuremath{\\Xi}"},  // Ξ greek capital letter xi
    {0x039F, "O"},  // Ο greek capital letter omicron
    {0x03A0, "\\ensuremath{\\Pi}"},  // Π greek capital letter pi
    {0x03A1, "P"},  // Ρ greek capital letter rho
    {0x03A3, "\\ensuremath{\\Sigma}"},  // Σ greek capital letter sigma
    {0x03A4, "T"},  // Τ greek capital letter tau
    {0x03A5, "\\ensuremath{\\Upsilon}"},  // Υ greek capital letter upsilon
    {0x03A6, "\\ensuremath{\\Phi}"},  // Φ greek capital letter phi
    {0x03A7, "X"},  // Χ greek capital letter chi
    {0x03A8, "\\ensuremath{\\Psi}"},  // Ψ greek capital letter psi
    {0x03A9, "\\ensuremath{\\Omega}"},  // Ω greek capital letter omega
    {0x03B1, "\\ensuremath{\\alpha}"},  // α greek small letter alpha
    {0x03B2, "\\ensuremath{\\beta}"},  // β greek small letter beta
    {0x03B3, "\\ensuremath{\\gamma}"},  // γ greek small letter gamma
    {0x03B4, "\\ensuremath{\\delta}"},  // δ greek small letter delta
    {0x03B5, "\\ensuremath{\\varepsilon}"},  // ε greek small letter epsilon
    {0x03B6, "\\ensuremath{\\zeta}"},  // ζ greek small letter zeta
    {0x03B7, "\\ensuremath{\\eta}"},  // η greek small letter eta
    {0x03B8, "\\ensuremath{\\theta}"},  // θ greek small letter theta
    {0x03B9, "\\ensuremath{\\iota}"},  // ι greek small letter iota
    {0x03BA, "\\ensuremath{\\kappa}"},  // κ greek small letter kappa
    {0x03BB, "\\ensuremath{\\lambda}"},  // λ greek small letter lamda
    {0x03BC, "\\ensuremath{\\mu}"},  // μ greek small letter mu
    {0x03BD, "\\ensuremath{\\nu}"},  // ν greek small letter nu
    {0x03BE, "\\ensuremath{\\xi}"},  // ξ greek small letter xi
    {0x03BF, "\\ensuremath{o}"},  // ο greek small letter omicron
    {0x03C0, "\\ensuremath{\\pi}"},  // π greek small letter pi
    {0x03C1, "\\ensuremath{\\rho}"},  // ρ greek small letter rho
    {0x03C2, "\\ensuremath{\\varsigma}"},  // ς greek small letter final sigma
    {0x03C3, "\\ensuremath{\\sigma}"},  // σ greek small letter sigma
    {0x03C4, "\\ensuremath{\\tau}"},  // τ greek small letter tau
    {0x03C5, "\\ensuremath{\\upsilon}"},  // υ greek small letter upsilon
    {0x03C6, "\\ensuremath{\\varphi}"},  // φ greek small letter phi
    {0x03C7, "\\ensuremath{\\chi}"},  // χ greek small letter chi
    {0x03C8, "\\ensuremath{\\psi}"},  // ψ greek small letter psi
    {0x03C9, "\\ensuremath{\\omega}"},  // ω greek small letter omega
    {0x03D1, "\\ensuremath{\\vartheta}"},  // ϑ greek theta symbol
    {0x03D5, "\\ensuremath{\\phi}"},  // ϕ greek phi symbol
    {0x03D6, "\\ensuremath{\\varpi}"},  // ϖ greek pi symbol
    {0x03F1, "\\ensuremath{\\varrho}"},  // ϱ greek rho symbol
    {0x03F5, "\\ensuremath{\\epsilon}"},  // ϵ greek lunate epsilon symbol
    {0x0E3F, "\\textbaht"},  // ฿ thai currency symbol baht
    {0x1E02, "\\.B"},  // Ḃ latin capital letter b with dot above
    {0x1E03, "\\.b"},  // ḃ latin small letter b with dot above
    {0x1E0D, "\\d d"},  // ḍ latin small letter d with dot below
    {0x1E1E, "\\.F"},  // Ḟ latin capital letter f with dot above
    {0x1E1F, "\\.f"},  // ḟ latin small letter f with dot above
    {0x1E20, "\\=G"},  // Ḡ latin capital letter g with macron
    {0x1E21, "\\=g"},  // ḡ latin small letter g with macron
    {0x1E25, "\\d h"},  // ḥ latin small letter h with dot below
    {0x1E30, "\\'K"},  // Ḱ latin capital letter k with acute
    {0x1E31, "\\'k"},  // ḱ latin small letter k with acute
    {0x1E37, "\\d l"},  // ḷ latin small letter l with dot below
    {0x1E43, "\\d m"},  // ṃ latin small letter m with dot below
    {0x1E45, "\\.n"},  // ṅ latin small letter n with dot above
    {0x1E47, "\\d n"},  // ṇ latin small letter n with dot below
    {0x1E5B, "\\d r"},  // ṛ latin small letter r with dot below
    {0x1E63, "\\d s"},  // ṣ latin small letter s with dot below
    {0x1E6D, "\\d t"},  // ṭ latin small letter t with dot below
    {0x1E8E, "\\.Y"},  // Ẏ latin capital letter y with dot above
    {0x1E8F, "\\.y"},  // ẏ latin small letter y with dot above
    {0x1E90, "\\^Z"},  // Ẑ latin capital letter z with circumflex
    {0x1E91, "\\^z"},  // ẑ latin small letter z with circumflex
    {0x1E9E, "\\textrm{\\SS}"},  // ẞ latin capital letter sharp s
    {0x1EF2, "\\`Y"},  // Ỳ latin capital letter y with grave
    {0x1EF3, "\\`y"},  // ỳ latin small letter y with grave
    {0x2002, "\\enspace"},  // en space
    {0x2003, "\\quad"},  // em space
    {0x2009, "\\thinspace"},  // thin space
    {0x200A, "\\thinspace"},  // hair space
    {0x200B, "\\hspace{0pt}"},  // zero width space
    {0x200C, "\\textcompwordmark"},  // zero width non-joiner
    {0x200D, ""},  // zero width joiner
    {0x2010, "-"},  // ‐ hyphen
    {0x2011, "\\mbox{-}"},  // ‑ non-breaking hyphen
    {0x2012, "\\textendash"},  // ‒ figure dash
    {0x2013, "\\textendash"},  // – en dash
    {0x2014, "\\textemdash"},  // — em dash
    {0x2015, "\\textemdash"},  // ― horizontal bar
    {0x2016, "\\textbardbl"},  // ‖ double vertical line
    {0x2018, "\\textquoteleft"},  // ‘ left single quotation mark
    {0x2019, "\\textquoteright"},  // ’ right single quotation mark
    {0x201A, "\\quotesinglbase"},  // ‚ single low-9 quotation mark
    {0x201C, "\\textquotedblleft"},  // “ left double quotation mark
    {0x201D, "\\textquotedblright"},  // ” right double quotation mark
    {0x201E, "\\quotedblbase"},  // „ double low-9 quotation mark
    {0x2020, "\\textdagger"},  // † dagger
    {0x2021, "\\textdaggerdbl"},  // ‡ double dagger
    {0x2022, "\\textbullet"},  // • bullet
    {0x2026, "\\textellipsis"},  // … horizontal ellipsis
    {0x202F, "\\nobreak\\thinspace"},  // narrow no-break space
    {0x2030, "\\textperthousand"},  // ‰ per mille sign
    {0x2031, "\\textrm{\\textpertenthousand}"},  // ‱ per ten thousand sign
    {0x2032, "\\ensuremath{\\prime}"},  // ′ prime
    {0x2033, "\\ensuremath{\\prime\\prime}"},  // ″ double prime
    {0x2039, "\\guilsinglleft"},  // ‹ single left-pointing angle quotation mark
    {0x203A, "\\guilsinglright"},  // › single right-pointing angle quotation mark
    {0x203B, "\\textreferencemark"},  // ※ reference mark
    {0x203C, "!!"},  // ‼ double exclamation mark
    {0x203D, "\\textinterrobang"},  // ‽ interrobang
    {0x2044, "\\textfractionsolidus"},  // ⁄ fraction slash
    {0x204E, "\\textasteriskcentered"},  // ⁎ low asterisk
    {0x2052, "\\textdiscount"},  // ⁒ commercial minus sign
    {0x2060, "\\nobreak"},  // word joiner
    {0x2070, "\\textsuperscript{0}"},  // ⁰ superscript zero
    {0x2071, "\\textsuperscript{i}"},  // ⁱ superscript latin small letter i
    {0x2074, "\\textsuperscript{4}"},  // ⁴ superscript four
    {0x2075, "\\textsuperscript{5}"},  // ⁵ superscript five
    {0x2076, "\\textsuperscript{6}"},  // ⁶ superscript six
    {0x2077, "\\textsuperscript{7}"},  // ⁷ superscript seven
    {0x2078, "\\textsuperscript{8}"},  // ⁸ superscript eight
    {0x2079, "\\textsuperscript{9}"},  // ⁹ superscript nine
    {0x207A, "\\textsuperscript{+}"},  // ⁺ superscript plus sign
    {0x207B, "\\ensuremath{^{-}}"},  // ⁻ superscript minus
    {0x207F, "\\textsuperscript{n}"},  // ⁿ superscript latin small letter n
    {0x2080, "\\textsubscript{0}"},  // ₀ subscript zero
    {0x2081, "\\textsubscript{1}"},  // ₁ subscript one
    {0x2082, "\\textsubscript{2}"},  // ₂ subscript two
    {0x2083, "\\textsubscript{3}"},  // ₃ subscript three
    {0x2084, "\\textsubscript{4}"},  // ₄ subscript four
    {0x2085, "\\textsubscript{5}"},  // ₅ subscript five
    {0x2086, "\\textsubscript{6}"},  // ₆ subscript six
    {0x2087, "\\textsubscript{7}"},  // ₇ subscript seven
    {0x2088, "\\textsubscript{8}"},  // ₈ subscript eight
    {0x2089, "\\textsubscript{9}"},  // ₉ subscript nine
    {0x20A1, "\\textcolonmonetary"},  // ₡ colon sign
    {0x20A4, "\\textlira"},  // ₤ lira sign
    {0x20A6, "\\textnaira"},  // ₦ naira sign
    {0x20A9, "\\textwon"},  // ₩ won sign
    {0x20AB, "\\textdong"},  // ₫ dong sign
    {0x20AC, "\\texteuro"},  // € euro sign
    {0x20B1, "\\textpeso"},  // ₱ peso sign
    {0x2102, "\\ensuremath{\\mathbb{C}}"},  // ℂ double-struck capital c
    {0x2103, "\\textcelsius"},  // ℃ degree celsius
    {0x210B, "\\ensuremath{\\mathcal{H}}"},  // ℋ script capital h
    {0x2111, "\\ensuremath{\\Im}"},  // ℑ black-letter capital i
    {0x2113, "\\ensuremath{\\ell}"},  // ℓ script small l
    {0x2115, "\\ensuremath{\\mathbb{N}}"},  // ℕ double-struck capital n
    {0x2116, "\\textnumero"},  // № numero sign
    {0x2117, "\\textcircledP"},  // ℗ sound recording copyright
    {0x2118, "\\ensuremath{\\wp}"},  // ℘ script capital p
    {0x211A, "\\ensuremath{\\mathbb{Q}}"},  // ℚ double-struck capital q
    {0x211C, "\\ensuremath{\\Re}"},  // ℜ black-letter capital r
    {0x211D, "\\ensuremath{\\mathbb{R}}"},  // ℝ double-struck capital r
    {0x211E, "\\textrecipe"},  // ℞ prescription take
    {0x2120, "\\textrm{\\textservicemark}"},  // ℠ service mark
    {0x2122, "\\textrm{\\texttrademark}"},  // ™ trade mark sign
    {0x2124, "\\ensuremath{\\mathbb{Z}}"},  // ℤ double-struck capital z
    {0x2126, "\\textohm"},  // Ω ohm sign
    {0x2127, "\\textmho"},  // ℧ inverted ohm sign
    {0x212E, "\\textestimated"},  // ℮ estimated symbol
    {0x2135, "\\ensuremath{\\aleph}"},  // ℵ alef symbol
    {0x2190, "\\textleftarrow"},  // ← leftwards arrow
    {0x2191, "\\textuparrow"},  // ↑ upwards arrow
    {0x2192, "\\textrightarrow"},  // → rightwards arrow
    {0x2193, "\\textdownarrow"},  // ↓ downwards arrow
    {0x2194, "\\ensuremath{\\leftrightarrow}"},  // ↔ left right arrow
    {0x2195, "\\ensuremath{\\updownarrow}"},  // ↕ up down arrow
    {0x2196, "\\ensuremath{\\nwarrow}"},  // ↖ north west arrow
    {0x2197, "\\ensuremath{\\nearrow}"},  // ↗ north east arrow
    {0x2198, "\\ensuremath{\\searrow}"},  // ↘ south east arrow
    {0x2199, "\\ensuremath{\\swarrow}"},  // ↙ south west arrow
    {0x21A6, "\\ensuremath{\\mapsto}"},  // ↦ rightwards arrow from bar
    {0x21A9, "\\ensuremath{\\hookleftarrow}"},  // ↩ leftwards arrow with hook
    {0x21AA, "\\ensuremath{\\hookrightarrow}"},  // ↪ rightwards arrow with hook
    {0x21D0, "\\ensuremath{\\Leftarrow}"},  // ⇐ leftwards double arrow
    {0x21D1, "\\ensuremath{\\Uparrow}"},  // ⇑ upwards double arrow
    {0x21D2, "\\ensuremath{\\Rightarrow}"},  // ⇒ rightwards double arrow
    {0x21D3, "\\ensuremath{\\Downarrow}"},  // ⇓ downwards double arrow
    {0x21D4, "\\ensuremath{\\Leftrightarrow}"},  // ⇔ left right double arrow
    {0x2200, "\\ensuremath{\\forall}"},  // ∀ for all
    {0x2202, "\\ensuremath{\\partial}"},  // ∂ partial differential
    {0x2203, "\\ensuremath{\\exists}"},  // ∃ there exists
    {0x2205, "\\ensuremath{\\emptyset}"},  // ∅ empty set
    {0x2207, "\\ensuremath{\\nabla}"},  // ∇ nabla
    {0x2208, "\\ensuremath{\\in}"},  // ∈ element of
    {0x2209, "\\ensuremath{\\notin}"},  // ∉ not an element of
    {0x220B, "\\ensuremath{\\ni}"},  // ∋ contains as member
    {0x220F, "\\ensuremath{\\prod}"},  // ∏ n-ary product
    {0x2211, "\\ensuremath{\\sum}"},  // ∑ n-ary summation
    {0x2212, "\\ensuremath{-}"},  // − minus sign
    {0x2213, "\\ensuremath{\\mp}"},  // ∓ minus-or-plus sign
    {0x2215, "/"},  // ∕ division slash
    {0x2217, "\\ensuremath{\\ast}"},  // ∗ asterisk operator
    {0x2218, "\\ensuremath{\\circ}"},  // ∘ ring operator
    {0x2219, "\\ensuremath{\\bullet}"},  // ∙ bullet operator
    {0x221A, "\\ensuremath{\\surd}"},  // √ square root
    {0x221D, "\\ensuremath{\\propto}"},  // ∝ proportional to
    {0x221E, "\\ensuremath{\\infty}"},  // ∞ infinity
    {0x2220, "\\ensuremath{\\angle}"},  // ∠ angle
    {0x2223, "\\ensuremath{\\mid}"},  // ∣ divides
    {0x2225, "\\ensuremath{\\parallel}"},  // ∥ parallel to
    {0x2227, "\\ensuremath{\\wedge}"},  // ∧ logical and
    {0x2228, "\\ensuremath{\\vee}"},  // ∨ logical or
    {0x2229, "\\ensuremath{\\cap}"},  // ∩ intersection
    {0x222A, "\\ensuremath{\\cup}"},  // ∪ union
    {0x222B, "\\ensuremath{\\int}"},  // ∫ integral
    {0x222E, "\\ensuremath{\\oint}"},  // ∮ contour integral
    {0x2234, "\\ensuremath{\\therefore}"},  // ∴ therefore
    {0x2235, "\\ensuremath{\\because}"},  // ∵ because
    {0x2236, ":"},  // ∶ ratio
    {0x223C, "\\ensuremath{\\sim}"},  // ∼ tilde operator
    {0x2243, "\\ensuremath{\\simeq}"},  // ≃ asymptotically equal to
    {0x2245, "\\ensuremath{\\cong}"},  // ≅ approximately equal to
    {0x2248, "\\ensuremath{\\approx}"},  // ≈ almost equal to
    {0x2260, "\\ensuremath{\\neq}"},  // ≠ not equal to
    {0x2261, "\\ensuremath{\\equiv}"},  // ≡ identical to
    {0x2264, "\\ensuremath{\\leq}"},  // ≤ less-than or equal to
    {0x2265, "\\ensuremath{\\geq}"},  // ≥ greater-than or equal to
    {0x2266, "\\ensuremath{\\leqq}"},  // ≦ less-than over equal to
    {0x2267, "\\ensuremath{\\geqq}"},  // ≧ greater-than over equal to
    {0x226A, "\\ensuremath{\\ll}"},  // ≪ much less-than
    {0x226B, "\\ensuremath{\\gg}"},  // ≫ much greater-than
    {0x2282, "\\ensuremath{\\subset}"},  // ⊂ subset of
    {0x2283, "\\ensuremath{\\supset}"},  // ⊃ superset of
    {0x2286, "\\ensuremath{\\subseteq}"},  // ⊆ subset of or equal to
    {0x2287, "\\ensuremath{\\supseteq}"},  // ⊇ superset of or equal to
    {0x2295, "\\ensuremath{\\oplus}"},  // ⊕ circled plus
    {0x2296, "\\ensuremath{\\ominus}"},  // ⊖ circled minus
    {0x2297, "\\ensuremath{\\otimes}"},  // ⊗ circled times
    {0x2299, "\\ensuremath{\\odot}"},  // ⊙ circled dot operator
    {0x22A2, "\\ensuremath{\\vdash}"},  // ⊢ right tack
    {0x22A4, "\\ensuremath{\\top}"},  // ⊤ down tack
    {0x22A5, "\\ensuremath{\\perp}"},  // ⊥ up tack
    {0x22C5, "\\ensuremath{\\cdot}"},  // ⋅ dot operator
    {0x22EF, "\\ensuremath{\\cdots}"},  // ⋯ midline horizontal ellipsis
    {0x2308, "\\ensuremath{\\lceil}"},  // ⌈ left ceiling
    {0x2309, "\\ensuremath{\\rceil}"},  // ⌉ right ceiling
    {0x230A, "\\ensuremath{\\lfloor}"},  // ⌊ left floor
    {0x230B, "\\ensuremath{\\rfloor}"},  // ⌋ right floor
    {0x2329, "\\textlangle"},  // 〈 left-pointing angle bracket
    {0x232A, "\\textrangle"},  // 〉 right-pointing angle bracket
    {0x2422, "\\textblank"},  // ␢ blank symbol
    {0x2423, "\\textvisiblespace"},  // ␣ open box
    {0x2500, "-{}"},  // ─ box drawings light horizontal
    {0x2501, "-{}"},  // ━ box drawings heavy horizontal
    {0x2502, "\\textbar{}"},  // │ box drawings light vertical
    {0x2503, "\\textbar{}"},  // ┃ box drawings heavy vertical
    {0x2504, "-{}"},  // ┄ box drawings light triple dash horizontal
    {0x2505, "-{}"},  // ┅ box drawings heavy triple dash horizontal
    {0x2506, "\\textbar{}"},  // ┆ box drawings light triple dash vertical
    {0x2507, "\\textbar{}"},  // ┇ box drawings heavy triple dash vertical
    {0x2508, "-{}"},  // ┈ box drawings light quadruple dash horizontal
    {0x2509, "-{}"},  // ┉ box drawings heavy quadruple dash horizontal
    {0x250A, "\\textbar{}"},  // ┊ box drawings light quadruple dash vertical
    {0x250B, "\\textbar{}"},  // ┋ box drawings heavy quadruple dash vertical
    {0x250C, "+"},  // ┌ box drawings light down and right
    {0x250D, "+"},  // ┍ box drawings down light and right heavy
    {0x250E, "+"},  // ┎ box drawings down heavy and right light
    {0x250F, "+"},  // ┏ box drawings heavy down and right
    {0x2510, "+"},  // ┐ box drawings light down and left
    {0x2511, "+"},  // ┑ box drawings down light and left heavy
    {0x2512, "+"},  // ┒ box drawings down heavy and left light
    {0x2513, "+"},  // ┓ box drawings heavy down and left
    {0x2514, "+"},  // └ box drawings light up and right
    {0x2515, "+"},  // ┕ box drawings up light and right heavy
    {0x2516, "+"},  // ┖ box drawings up heavy and right light
    {0x2517, "+"},  // ┗ box drawings heavy up and right
    {0x2518, "+"},  // ┘ box drawings light up and left
    {0x2519, "+"},  // ┙ box drawings up light and left heavy
    {0x251A, "+"},  // ┚ box drawings up heavy and left light
    {0x251B, "+"},  // ┛ box drawings heavy up and left
    {0x251C, "+"},  // ├ box drawings light vertical and right
    {0x251D, "+"},  // ┝ box drawings vertical light and right heavy
    {0x251E, "+"},  // ┞ box drawings up heavy and right down light
    {0x251F, "+"},  // ┟ box drawings down heavy and right up light
    {0x2520, "+"},  // ┠ box drawings vertical heavy and right light
    {0x2521, "+"},  // ┡ box drawings down light and right up heavy
    {0x2522, "+"},  // ┢ box drawings up light and right down heavy
    {0x2523, "+"},  // ┣ box drawings heavy vertical and right
    {0x2524, "+"},  // ┤ box drawings light vertical and left
    {0x2525, "+"},  // ┥ box drawings vertical light and left heavy
    {0x2526, "+"},  // ┦ box drawings up heavy and left down light
    {0x2527, "+"},  // ┧ box drawings down heavy and left up light
    {0x2528, "+"},  // ┨ box drawings vertical heavy and left light
    {0x2529, "+"},  // ┩ box drawings down light and left up heavy
    {0x252A, "+"},  // ┪ box drawings up light and left down heavy
    {0x252B, "+"},  // ┫ box drawings heavy vertical and left
    {0x252C, "+"},  // ┬ box drawings light down and horizontal
    {0x252D, "+"},  // ┭ box drawings left heavy and right down light
    {0x252E, "+"},  // ┮ box drawings right heavy and left down light
    {0x252F, "+"},  // ┯ box drawings down light and horizontal heavy
    {0x2530, "+"},  // ┰ box drawings down heavy and horizontal light
    {0x2531, "+"},  // ┱ box drawings right light and left down heavy
    {0x2532, "+"},  // ┲ box drawings left light and right down heavy
    {0x2533, "+"},  // ┳ box drawings heavy down and horizontal
    {0x2534, "+"},  // ┴ box drawings light up and horizontal
    {0x2535, "+"},  // ┵ box drawings left heavy and right up light
    {0x2536, "+"},  // ┶ box drawings right heavy and left up light
    {0x2537, "+"},  // ┷ box drawings up light and horizontal heavy
    {0x2538, "+"},  // ┸ box drawings up heavy and horizontal light
    {0x2539, "+"},  // ┹ box drawings right light and left up heavy
    {0x253A, "+"},  // ┺ box drawings left light and right up heavy
    {0x253B, "+"},  // ┻ box drawings heavy up and horizontal
    {0x253C, "+"},  // ┼ box drawings light vertical and horizontal
    {0x253D, "+"},  // ┽ box drawings left heavy and right vertical light
    {0x253E, "+"},  // ┾ box drawings right heavy and left vertical light
    {0x253F, "+"},  // ┿ box drawings vertical light and horizontal heavy
    {0x2540, "+"},  // ╀ box drawings up heavy and down horizontal light
    {0x2541, "+"},  // ╁ box drawings down heavy and up horizontal light
    {0x2542, "+"},  // ╂ box drawings vertical heavy and horizontal light
    {0x2543, "+"},  // ╃ box drawings left up heavy and right down light
    {0x2544, "+"},  // ╄ box drawings right up heavy and left down light
    {0x2545, "+"},  // ╅ box drawings left down heavy and right up light
    {0x2546, "+"},  // ╆ box drawings right down heavy and left up light
    {0x2547, "+"},  // ╇ box drawings down light and up horizontal heavy
    {0x2548, "+"},  // ╈ box drawings up light and down horizontal heavy
    {0x2549, "+"},  // ╉ box drawings right light and left vertical heavy
    {0x254A, "+"},  // ╊ box drawings left light and right vertical heavy
    {0x254B, "+"},  // ╋ box drawings heavy vertical and horizontal
    {0x254C, "-{}"},  // ╌ box drawings light double dash horizontal
    {0x254D, "-{}"},  // ╍ box drawings heavy double dash horizontal
    {0x254E, "\\textbar{}"},  // ╎ box drawings light double dash vertical
    {0x254F, "\\textbar{}"},  // ╏ box drawings heavy double dash vertical
    {0x2550, "="},  // ═ box drawings double horizontal
    {0x2551, "\\textbardbl{}"},  // ║ box drawings double vertical
    {0x2552, "+"},  // ╒ box drawings down single and right double
    {0x2553, "+"},  // ╓ box drawings down double and right single
    {0x2554, "+"},  // ╔ box drawings double down and right
    {0x2555, "+"},  // ╕ box drawings down single and left double
    {0x2556, "+"},  // ╖ box drawings down double and left single
    {0x2557, "+"},  // ╗ box drawings double down and left
    {0x2558, "+"},  // ╘ box drawings up single and right double
    {0x2559, "+"},  // ╙ box drawings up double and right single
    {0x255A, "+"},  // ╚ box drawings double up and right
    {0x255B, "+"},  // ╛ box drawings up single and left double
    {0x255C, "+"},  // ╜ box drawings up double and left single
    {0x255D, "+"},  // ╝ box drawings double up and left
    {0x255E, "+"},  // ╞ box drawings vertical single and right double
    {0x255F, "+"},  // ╟ box drawings vertical double and right single
    {0x2560, "+"},  // ╠ box drawings double vertical and right
    {0x2561, "+"},  // ╡ box drawings vertical single and left double
    {0x2562, "+"},  // ╢ box drawings vertical double and left single
    {0x2563, "+"},  // ╣ box drawings double vertical and left
    {0x2564, "+"},  // ╤ box drawings down single and horizontal double
    {0x2565, "+"},  // ╥ box drawings down double and horizontal single
    {0x2566, "+"},  // ╦ box drawings double down and horizontal
    {0x2567, "+"},  // ╧ box drawings up single and horizontal double
    {0x2568, "+"},  // ╨ box drawings up double and horizontal single
    {0x2569, "+"},  // ╩ box drawings double up and horizontal
    {0x256A, "+"},  // ╪ box drawings vertical single and horizontal double
    {0x256B, "+"},  // ╫ box drawings vertical double and horizontal single
    {0x256C, "+"},  // ╬ box drawings double vertical and horizontal
    {0x256D, "+"},  // ╭ box drawings light arc down and right
    {0x256E, "+"},  // ╮ box drawings light arc down and left
    {0x256F, "+"},  // ╯ box drawings light arc up and left
    {0x2570, "+"},  // ╰ box drawings light arc up and right
    {0x2571, "/"},  // ╱ box drawings light diagonal upper right to lower left
    {0x2572, "\\textbackslash{}"},  // ╲ box drawings light diagonal upper left to lower right
    {0x2573, "X"},  // ╳ box drawings light diagonal cross
    {0x25A0, "\\ensuremath{\\blacksquare}"},  // ■ black square
    {0x25A1, "\\ensuremath{\\square}"},  // □ white square
    {0x25B2, "\\ensuremath{\\blacktriangle}"},  // ▲ black up-pointing triangle
    {0x25B3, "\\ensuremath{\\triangle}"},  // △ white up-pointing triangle
    {0x25B6, "\\ensuremath{\\blacktriangleright}"},  // ▶ black right-pointing triangle
    {0x25B7, "\\ensuremath{\\triangleright}"},  // ▷ white right-pointing triangle
    {0x25BC, "\\ensuremath{\\blacktriangledown}"},  // ▼ black down-pointing triangle
    {0x25BD, "\\ensuremath{\\triangledown}"},  // ▽ white down-pointing triangle
    {0x25C0, "\\ensuremath{\\blacktriangleleft}"},  // ◀ black left-pointing triangle
    {0x25C1, "\\ensuremath{\\triangleleft}"},  // ◁ white left-pointing triangle
    {0x25C6, "\\ensuremath{\\blacklozenge}"},  // ◆ black diamond
    {0x25CA, "\\ensuremath{\\lozenge}"},  // ◊ lozenge
    {0x25CB, "\\ensuremath{\\bigcirc}"},  // ○ white circle
    {0x25CF, "\\ensuremath{\\bullet}"},  // ● black circle
    {0x25E6, "\\textopenbullet"},  // ◦ white bullet
    {0x25EF, "\\textbigcircle"},  // ◯ large circle
    {0x2605, "\\ensuremath{\\bigstar}"},  // ★ black star
    {0x2660, "\\ensuremath{\\spadesuit}"},  // ♠ black spade suit
    {0x2661, "\\ensuremath{\\heartsuit}"},  // ♡ white heart suit
    {0x2662, "\\ensuremath{\\diamondsuit}"},  // ♢ white diamond suit
    {0x2663, "\\ensuremath{\\clubsuit}"},  // ♣ black club suit
    {0x2665, "\\ensuremath{\\heartsuit}"},  // ♥ black heart suit
    {0x2666, "\\ensuremath{\\diamondsuit}"},  // ♦ black diamond suit
    {0x266A, "\\textmusicalnote"},  // ♪ eighth note
    {0x266D, "\\ensuremath{\\flat}"},  // ♭ music flat sign
    {0x266E, "\\ensuremath{\\natural}"},  // ♮ music natural sign
    {0x266F, "\\ensuremath{\\sharp}"},  // ♯ music sharp sign
    {0x2713, "\\ensuremath{\\checkmark}"},  // ✓ check mark
    {0x2714, "\\ensuremath{\\checkmark}"},  // ✔ heavy check mark
    {0x2717, "\\ensuremath{\\times}"},  // ✗ ballot x
    {0x2718, "\\ensuremath{\\times}"},  // ✘ heavy ballot x
    {0x27E8, "\\textlangle"},  // ⟨ mathematical left angle bracket
    {0x27E9, "\\textrangle"},  // ⟩ mathematical right angle bracket
    {0x27F5, "\\ensuremath{\\longleftarrow}"},  // ⟵ long leftwards arrow
    {0x27F6, "\\ensuremath{\\longrightarrow}"},  // ⟶ long rightwards arrow
    {0x27F7, "\\ensuremath{\\longleftrightarrow}"},  // ⟷ long left right arrow
    {0x27F8, "\\ensuremath{\\Longleftarrow}"},  // ⟸ long leftwards double arrow
    {0x27F9, "\\ensuremath{\\Longrightarrow}"},  // ⟹ long rightwards double arrow
    {0x27FA, "\\ensuremath{\\Longleftrightarrow}"},  // ⟺ long left right double arrow
    {0x3008, "\\textlangle"},  // 〈 left angle bracket
    {0x3009, "\\textrangle"},  // 〉 right angle bracket
    {0xFE0E, ""},  // variation selector-15
    {0xFE0F, ""},  // variation selector-16
    {0xFEFF, "\\ifhmode\\nobreak\\fi"},  // zero width no-break space
};

constexpr bool latex_characters_ascending() {
  for (size_t i = 1; i < sizeof latex_characters / sizeof *latex_characters; ++i)
    if (latex_characters[i - 1].code_point >= latex_characters[i].code_point) return false;
  return true;
}
static_assert(latex_characters_ascending(), "the lookup searches the table by halves");
