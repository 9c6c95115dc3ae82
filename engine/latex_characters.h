// The LaTeX that the writers' preamble declares for each character beyond
// ASCII, by code point, in ascending order. The Latin letters, punctuation
// and text symbols are those LaTeX itself gives its T1, TS1, OMS and OT1
// encodings, so that a declaration never changes how LaTeX would typeset
// them; Cyrillic and Greek letters are those of LaTeX's T2A and LGR input
// definitions and the Vietnamese ones those of vntex's T5, typeset in those
// font encodings (the preamble loads them only for a document that holds
// such letters; LGR has no text form of the symbol variants such as ϑ,
// which stay math symbols); the rest use the math fonts, amssymb and plain
// stand-ins (box drawing as the ASCII lines of a text diagram, so code
// keeps its columns); the few that Latin Modern's typewriter lacks (™, ℠,
// ‱, Ĳ, ĳ, ẞ) take the roman font's, so that code shows them too. A
// ligature of the presentation forms (ﬁ) is its letters. A Latin letter
// the fonts have no glyph for is built: from its letter and the accents of
// its Unicode decomposition (an accent above one already there raised,
// one below set as LaTeX sets a bar below), or a letter with a bar, a
// dot, a hook or a tail, a letter turned over, or the Cyrillic or Greek
// letter of its form (Ə, ɣ); the PDF tells its readers which letter it is. The marks of writing
// direction write nothing, the line and paragraph separators a line
// break. A character without an entry is shown as its code point in a box.
// Every form works in text, in math and as a code listing's literate.
#pragma once
// clang-format off

#include <cstddef>
#include <cstdint>

// The font encoding a character's form is typeset in, beyond the usual
// ones, or a letter built from pieces that a reader of the PDF is told.
enum latex_script : uint8_t { LATEX_LATIN, LATEX_CYRILLIC, LATEX_GREEK, LATEX_VIETNAMESE, LATEX_BUILT };

struct latex_character {
  uint32_t code_point;
  const char *latex;
  latex_script script = LATEX_LATIN;
  const char *math = nullptr;  // a Greek letter's math form, for math mode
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
    {0x00B5, "\\textmu", LATEX_BUILT},  // µ micro sign (told apart from the Greek mu that textalpha sets)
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
    {0x0100, "\\=A", LATEX_BUILT},  // Ā latin capital letter a with macron
    {0x0101, "\\=a", LATEX_BUILT},  // ā latin small letter a with macron
    {0x0102, "\\u A"},  // Ă latin capital letter a with breve
    {0x0103, "\\u a"},  // ă latin small letter a with breve
    {0x0104, "\\k A"},  // Ą latin capital letter a with ogonek
    {0x0105, "\\k a"},  // ą latin small letter a with ogonek
    {0x0106, "\\'C"},  // Ć latin capital letter c with acute
    {0x0107, "\\'c"},  // ć latin small letter c with acute
    {0x0108, "\\^C", LATEX_BUILT},  // Ĉ latin capital letter c with circumflex
    {0x0109, "\\^c", LATEX_BUILT},  // ĉ latin small letter c with circumflex
    {0x010A, "\\.C", LATEX_BUILT},  // Ċ latin capital letter c with dot above
    {0x010B, "\\.c", LATEX_BUILT},  // ċ latin small letter c with dot above
    {0x010C, "\\v C"},  // Č latin capital letter c with caron
    {0x010D, "\\v c"},  // č latin small letter c with caron
    {0x010E, "\\v D"},  // Ď latin capital letter d with caron
    {0x010F, "\\v d"},  // ď latin small letter d with caron
    {0x0110, "\\DJ", LATEX_BUILT},  // Đ latin capital letter d with stroke
    {0x0111, "\\dj", LATEX_BUILT},  // đ latin small letter d with stroke
    {0x0112, "\\=E", LATEX_BUILT},  // Ē latin capital letter e with macron
    {0x0113, "\\=e", LATEX_BUILT},  // ē latin small letter e with macron
    {0x0114, "\\u E", LATEX_BUILT},  // Ĕ latin capital letter e with breve
    {0x0115, "\\u e", LATEX_BUILT},  // ĕ latin small letter e with breve
    {0x0116, "\\.E", LATEX_BUILT},  // Ė latin capital letter e with dot above
    {0x0117, "\\.e", LATEX_BUILT},  // ė latin small letter e with dot above
    {0x0118, "\\k E"},  // Ę latin capital letter e with ogonek
    {0x0119, "\\k e"},  // ę latin small letter e with ogonek
    {0x011A, "\\v E"},  // Ě latin capital letter e with caron
    {0x011B, "\\v e"},  // ě latin small letter e with caron
    {0x011C, "\\^G", LATEX_BUILT},  // Ĝ latin capital letter g with circumflex
    {0x011D, "\\^g", LATEX_BUILT},  // ĝ latin small letter g with circumflex
    {0x011E, "\\u G"},  // Ğ latin capital letter g with breve
    {0x011F, "\\u g"},  // ğ latin small letter g with breve
    {0x0120, "\\.G", LATEX_BUILT},  // Ġ latin capital letter g with dot above
    {0x0121, "\\.g", LATEX_BUILT},  // ġ latin small letter g with dot above
    {0x0122, "\\c G", LATEX_BUILT},  // Ģ latin capital letter g with cedilla
    {0x0123, "\\c g", LATEX_BUILT},  // ģ latin small letter g with cedilla
    {0x0124, "\\^H", LATEX_BUILT},  // Ĥ latin capital letter h with circumflex
    {0x0125, "\\^h", LATEX_BUILT},  // ĥ latin small letter h with circumflex
    {0x0126, "\\strokedletter{H}{.7}{.1}{.8}", LATEX_BUILT},  // Ħ latin capital letter h with stroke
    {0x0127, "\\strokedletter{h}{.7}{.075}{.4}", LATEX_BUILT},  // ħ latin small letter h with stroke
    {0x0128, "\\~I", LATEX_BUILT},  // Ĩ latin capital letter i with tilde
    {0x0129, "\\~\\i", LATEX_BUILT},  // ĩ latin small letter i with tilde
    {0x012A, "\\=I", LATEX_BUILT},  // Ī latin capital letter i with macron
    {0x012B, "\\=\\i", LATEX_BUILT},  // ī latin small letter i with macron
    {0x012C, "\\u I", LATEX_BUILT},  // Ĭ latin capital letter i with breve
    {0x012D, "\\u\\i", LATEX_BUILT},  // ĭ latin small letter i with breve
    {0x012E, "\\k I", LATEX_BUILT},  // Į latin capital letter i with ogonek
    {0x012F, "\\k i", LATEX_BUILT},  // į latin small letter i with ogonek
    {0x0130, "\\.I"},  // İ latin capital letter i with dot above
    {0x0131, "\\i"},  // ı latin small letter dotless i
    {0x0132, "\\textrm{\\IJ}"},  // Ĳ latin capital ligature ij
    {0x0133, "\\textrm{\\ij}"},  // ĳ latin small ligature ij
    {0x0134, "\\^J", LATEX_BUILT},  // Ĵ latin capital letter j with circumflex
    {0x0135, "\\^\\j", LATEX_BUILT},  // ĵ latin small letter j with circumflex
    {0x0136, "\\c K", LATEX_BUILT},  // Ķ latin capital letter k with cedilla
    {0x0137, "\\c k", LATEX_BUILT},  // ķ latin small letter k with cedilla
    {0x0139, "\\'L"},  // Ĺ latin capital letter l with acute
    {0x013A, "\\'l"},  // ĺ latin small letter l with acute
    {0x013B, "\\c L", LATEX_BUILT},  // Ļ latin capital letter l with cedilla
    {0x013C, "\\c l", LATEX_BUILT},  // ļ latin small letter l with cedilla
    {0x013D, "\\v L"},  // Ľ latin capital letter l with caron
    {0x013E, "\\v l"},  // ľ latin small letter l with caron
    {0x013F, "\\ooalign{L\\crcr\\hidewidth\\textperiodcentered\\hidewidth\\crcr}", LATEX_BUILT},  // Ŀ latin capital letter l with middle dot
    {0x0140, "l\\kern-.05em\\textperiodcentered\\kern-.05em", LATEX_BUILT},  // ŀ latin small letter l with middle dot
    {0x0141, "\\L"},  // Ł latin capital letter l with stroke
    {0x0142, "\\l"},  // ł latin small letter l with stroke
    {0x0143, "\\'N"},  // Ń latin capital letter n with acute
    {0x0144, "\\'n"},  // ń latin small letter n with acute
    {0x0145, "\\c N", LATEX_BUILT},  // Ņ latin capital letter n with cedilla
    {0x0146, "\\c n", LATEX_BUILT},  // ņ latin small letter n with cedilla
    {0x0147, "\\v N"},  // Ň latin capital letter n with caron
    {0x0148, "\\v n"},  // ň latin small letter n with caron
    {0x0149, "\\textquoteright n", LATEX_BUILT},  // ŉ latin small letter n preceded by apostrophe
    {0x014A, "\\NG"},  // Ŋ latin capital letter eng
    {0x014B, "\\ng"},  // ŋ latin small letter eng
    {0x014C, "\\=O", LATEX_BUILT},  // Ō latin capital letter o with macron
    {0x014D, "\\=o", LATEX_BUILT},  // ō latin small letter o with macron
    {0x014E, "\\u O", LATEX_BUILT},  // Ŏ latin capital letter o with breve
    {0x014F, "\\u o", LATEX_BUILT},  // ŏ latin small letter o with breve
    {0x0150, "\\H O"},  // Ő latin capital letter o with double acute
    {0x0151, "\\H o"},  // ő latin small letter o with double acute
    {0x0152, "\\OE"},  // Œ latin capital ligature oe
    {0x0153, "\\oe"},  // œ latin small ligature oe
    {0x0154, "\\'R"},  // Ŕ latin capital letter r with acute
    {0x0155, "\\'r"},  // ŕ latin small letter r with acute
    {0x0156, "\\c R", LATEX_BUILT},  // Ŗ latin capital letter r with cedilla
    {0x0157, "\\c r", LATEX_BUILT},  // ŗ latin small letter r with cedilla
    {0x0158, "\\v R"},  // Ř latin capital letter r with caron
    {0x0159, "\\v r"},  // ř latin small letter r with caron
    {0x015A, "\\'S"},  // Ś latin capital letter s with acute
    {0x015B, "\\'s"},  // ś latin small letter s with acute
    {0x015C, "\\^S", LATEX_BUILT},  // Ŝ latin capital letter s with circumflex
    {0x015D, "\\^s", LATEX_BUILT},  // ŝ latin small letter s with circumflex
    {0x015E, "\\c S"},  // Ş latin capital letter s with cedilla
    {0x015F, "\\c s"},  // ş latin small letter s with cedilla
    {0x0160, "\\v S"},  // Š latin capital letter s with caron
    {0x0161, "\\v s"},  // š latin small letter s with caron
    {0x0162, "\\c T"},  // Ţ latin capital letter t with cedilla
    {0x0163, "\\c t"},  // ţ latin small letter t with cedilla
    {0x0164, "\\v T"},  // Ť latin capital letter t with caron
    {0x0165, "\\v t"},  // ť latin small letter t with caron
    {0x0166, "\\strokedletter{T}{.45}{.3}{.4}", LATEX_BUILT},  // Ŧ latin capital letter t with stroke
    {0x0167, "\\strokedletter{t}{.35}{.05}{.75}", LATEX_BUILT},  // ŧ latin small letter t with stroke
    {0x0168, "\\~U", LATEX_BUILT},  // Ũ latin capital letter u with tilde
    {0x0169, "\\~u", LATEX_BUILT},  // ũ latin small letter u with tilde
    {0x016A, "\\=U", LATEX_BUILT},  // Ū latin capital letter u with macron
    {0x016B, "\\=u", LATEX_BUILT},  // ū latin small letter u with macron
    {0x016C, "\\u U", LATEX_BUILT},  // Ŭ latin capital letter u with breve
    {0x016D, "\\u u", LATEX_BUILT},  // ŭ latin small letter u with breve
    {0x016E, "\\r U"},  // Ů latin capital letter u with ring above
    {0x016F, "\\r u"},  // ů latin small letter u with ring above
    {0x0170, "\\H U"},  // Ű latin capital letter u with double acute
    {0x0171, "\\H u"},  // ű latin small letter u with double acute
    {0x0172, "\\k U", LATEX_BUILT},  // Ų latin capital letter u with ogonek
    {0x0173, "\\k u", LATEX_BUILT},  // ų latin small letter u with ogonek
    {0x0174, "\\^W", LATEX_BUILT},  // Ŵ latin capital letter w with circumflex
    {0x0175, "\\^w", LATEX_BUILT},  // ŵ latin small letter w with circumflex
    {0x0176, "\\^Y", LATEX_BUILT},  // Ŷ latin capital letter y with circumflex
    {0x0177, "\\^y", LATEX_BUILT},  // ŷ latin small letter y with circumflex
    {0x0178, "\\\"Y"},  // Ÿ latin capital letter y with diaeresis
    {0x0179, "\\'Z"},  // Ź latin capital letter z with acute
    {0x017A, "\\'z"},  // ź latin small letter z with acute
    {0x017B, "\\.Z"},  // Ż latin capital letter z with dot above
    {0x017C, "\\.z"},  // ż latin small letter z with dot above
    {0x017D, "\\v Z"},  // Ž latin capital letter z with caron
    {0x017E, "\\v z"},  // ž latin small letter z with caron
    {0x0180, "\\strokedletter{b}{.8}{-.1}{.55}", LATEX_BUILT},  // ƀ latin small letter b with stroke
    {0x0181, "\\hookedletter{B}{.17}{-}{.85}", LATEX_BUILT},  // Ɓ latin capital letter b with hook
    {0x0186, "\\turnedletter{C}", LATEX_BUILT},  // Ɔ latin capital letter open o
    {0x0187, "\\hookedletter{C}{.82}{}{.85}", LATEX_BUILT},  // Ƈ latin capital letter c with hook
    {0x0188, "\\hookedletter{c}{.8}{}{.8}", LATEX_BUILT},  // ƈ latin small letter c with hook
    {0x0189, "\\DJ", LATEX_BUILT},  // Ɖ latin capital letter african d
    {0x018A, "\\hookedletter{D}{.17}{-}{.85}", LATEX_BUILT},  // Ɗ latin capital letter d with hook
    {0x018E, "\\reflectbox{E}", LATEX_BUILT},  // Ǝ latin capital letter reversed e
    {0x018F, "\\cyrillicletter{018F}{\\CYRSCHWA}", LATEX_BUILT},  // Ə latin capital letter schwa
    {0x0190, "\\reflectbox{3}", LATEX_BUILT},  // Ɛ latin capital letter open e
    {0x0191, "\\tailedletter{F}{0}", LATEX_BUILT},  // Ƒ latin capital letter f with hook
    {0x0192, "\\textflorin", LATEX_BUILT},  // ƒ latin small letter f with hook
    {0x0194, "\\greekletter{0194}{\\scalebox{1.25}{\\textgamma}}", LATEX_BUILT},  // Ɣ latin capital letter gamma
    {0x0197, "\\strokedletter{I}{.45}{-.1}{1.2}", LATEX_BUILT},  // Ɨ latin capital letter i with stroke
    {0x0198, "\\hookedletter{K}{.13}{}{.85}", LATEX_BUILT},  // Ƙ latin capital letter k with hook
    {0x0199, "\\hookedletter{k}{.1}{}{.85}", LATEX_BUILT},  // ƙ latin small letter k with hook
    {0x019D, "\\tailedletter{N}{-.02}", LATEX_BUILT},  // Ɲ latin capital letter n with left hook
    {0x019F, "\\strokedletter{O}{.5}{.1}{.8}", LATEX_BUILT},  // Ɵ latin capital letter o with middle tilde
    {0x01A0, "\\OHORN", LATEX_VIETNAMESE},  // Ơ latin capital letter o with horn
    {0x01A1, "\\ohorn", LATEX_VIETNAMESE},  // ơ latin small letter o with horn
    {0x01AF, "\\UHORN", LATEX_VIETNAMESE},  // Ư latin capital letter u with horn
    {0x01B0, "\\uhorn", LATEX_VIETNAMESE},  // ư latin small letter u with horn
    {0x01B1, "\\turnedletter{\\textohm}", LATEX_BUILT},  // Ʊ latin capital letter upsilon
    {0x01B2, "\\hookedletter{V}{.92}{-}{.95}", LATEX_BUILT},  // Ʋ latin capital letter v with hook
    {0x01B3, "\\hookedletter{Y}{.88}{}{.9}", LATEX_BUILT},  // Ƴ latin capital letter y with hook
    {0x01B4, "\\hookedletter{y}{.85}{}{.6}", LATEX_BUILT},  // ƴ latin small letter y with hook
    {0x01B5, "\\strokedletter{Z}{.45}{.15}{.7}", LATEX_BUILT},  // Ƶ latin capital letter z with stroke
    {0x01B6, "\\strokedletter{z}{.45}{.15}{.7}", LATEX_BUILT},  // ƶ latin small letter z with stroke
    {0x01B7, "\\ezhletter", LATEX_BUILT},  // Ʒ latin capital letter ezh
    {0x01C0, "\\textbar", LATEX_BUILT},  // ǀ latin letter dental click
    {0x01C1, "\\textbar\\kern.08em\\textbar", LATEX_BUILT},  // ǁ latin letter lateral click
    {0x01C2, "\\ooalign{\\textbar\\cr\\hidewidth\\raisebox{.1ex}{=}\\hidewidth\\cr}", LATEX_BUILT},  // ǂ latin letter alveolar click
    {0x01C3, "!", LATEX_BUILT},  // ǃ latin letter retroflex click
    {0x01C4, "D\\v Z", LATEX_BUILT},  // Ǆ latin capital letter dz with caron
    {0x01C5, "D\\v z", LATEX_BUILT},  // ǅ latin capital letter d with small letter z with caron
    {0x01C6, "d\\v z", LATEX_BUILT},  // ǆ latin small letter dz with caron
    {0x01C7, "LJ", LATEX_BUILT},  // Ǉ latin capital letter lj
    {0x01C8, "Lj", LATEX_BUILT},  // ǈ latin capital letter l with small letter j
    {0x01C9, "lj", LATEX_BUILT},  // ǉ latin small letter lj
    {0x01CA, "NJ", LATEX_BUILT},  // Ǌ latin capital letter nj
    {0x01CB, "Nj", LATEX_BUILT},  // ǋ latin capital letter n with small letter j
    {0x01CC, "nj", LATEX_BUILT},  // ǌ latin small letter nj
    {0x01CD, "\\v A", LATEX_BUILT},  // Ǎ latin capital letter a with caron
    {0x01CE, "\\v a", LATEX_BUILT},  // ǎ latin small letter a with caron
    {0x01CF, "\\v I", LATEX_BUILT},  // Ǐ latin capital letter i with caron
    {0x01D0, "\\v \\i", LATEX_BUILT},  // ǐ latin small letter i with caron
    {0x01D1, "\\v O", LATEX_BUILT},  // Ǒ latin capital letter o with caron
    {0x01D2, "\\v o", LATEX_BUILT},  // ǒ latin small letter o with caron
    {0x01D3, "\\v U", LATEX_BUILT},  // Ǔ latin capital letter u with caron
    {0x01D4, "\\v u", LATEX_BUILT},  // ǔ latin small letter u with caron
    {0x01D5, "\\accentover{9}{\\\"U}", LATEX_BUILT},  // Ǖ latin capital letter u with diaeresis and macron
    {0x01D6, "\\accentover{9}{\\\"u}", LATEX_BUILT},  // ǖ latin small letter u with diaeresis and macron
    {0x01D7, "\\accentover{1}{\\\"U}", LATEX_BUILT},  // Ǘ latin capital letter u with diaeresis and acute
    {0x01D8, "\\accentover{1}{\\\"u}", LATEX_BUILT},  // ǘ latin small letter u with diaeresis and acute
    {0x01D9, "\\accentover{7}{\\\"U}", LATEX_BUILT},  // Ǚ latin capital letter u with diaeresis and caron
    {0x01DA, "\\accentover{7}{\\\"u}", LATEX_BUILT},  // ǚ latin small letter u with diaeresis and caron
    {0x01DB, "\\accentover{0}{\\\"U}", LATEX_BUILT},  // Ǜ latin capital letter u with diaeresis and grave
    {0x01DC, "\\accentover{0}{\\\"u}", LATEX_BUILT},  // ǜ latin small letter u with diaeresis and grave
    {0x01DD, "\\turnedletter{e}", LATEX_BUILT},  // ǝ latin small letter turned e
    {0x01DE, "\\accentover{9}{\\\"A}", LATEX_BUILT},  // Ǟ latin capital letter a with diaeresis and macron
    {0x01DF, "\\accentover{9}{\\\"a}", LATEX_BUILT},  // ǟ latin small letter a with diaeresis and macron
    {0x01E0, "\\accentover{9}{\\.A}", LATEX_BUILT},  // Ǡ latin capital letter a with dot above and macron
    {0x01E1, "\\accentover{9}{\\.a}", LATEX_BUILT},  // ǡ latin small letter a with dot above and macron
    {0x01E2, "\\=\\AE", LATEX_BUILT},  // Ǣ latin capital letter ae with macron
    {0x01E3, "\\=\\ae", LATEX_BUILT},  // ǣ latin small letter ae with macron
    {0x01E4, "\\strokedletter{G}{.3}{.55}{.6}", LATEX_BUILT},  // Ǥ latin capital letter g with stroke
    {0x01E5, "\\strokedletter{g}{.45}{.25}{.8}", LATEX_BUILT},  // ǥ latin small letter g with stroke
    {0x01E6, "\\v G", LATEX_BUILT},  // Ǧ latin capital letter g with caron
    {0x01E7, "\\v g", LATEX_BUILT},  // ǧ latin small letter g with caron
    {0x01E8, "\\v K", LATEX_BUILT},  // Ǩ latin capital letter k with caron
    {0x01E9, "\\v k", LATEX_BUILT},  // ǩ latin small letter k with caron
    {0x01EA, "\\k O", LATEX_BUILT},  // Ǫ latin capital letter o with ogonek
    {0x01EB, "\\k o", LATEX_BUILT},  // ǫ latin small letter o with ogonek
    {0x01EC, "\\k{\\=O}", LATEX_BUILT},  // Ǭ latin capital letter o with ogonek and macron
    {0x01ED, "\\k{\\=o}", LATEX_BUILT},  // ǭ latin small letter o with ogonek and macron
    {0x01EE, "\\accentover{7}{\\ezhletter}", LATEX_BUILT},  // Ǯ latin capital letter ezh with caron
    {0x01EF, "\\accentover{7}{\\raisebox{-.45ex}{\\ezhletter}}", LATEX_BUILT},  // ǯ latin small letter ezh with caron
    {0x01F0, "\\v\\j", LATEX_BUILT},  // ǰ latin small letter j with caron
    {0x01F1, "DZ", LATEX_BUILT},  // Ǳ latin capital letter dz
    {0x01F2, "Dz", LATEX_BUILT},  // ǲ latin capital letter d with small letter z
    {0x01F3, "dz", LATEX_BUILT},  // ǳ latin small letter dz
    {0x01F4, "\\'G", LATEX_BUILT},  // Ǵ latin capital letter g with acute
    {0x01F5, "\\'g", LATEX_BUILT},  // ǵ latin small letter g with acute
    {0x01F8, "\\`N", LATEX_BUILT},  // Ǹ latin capital letter n with grave
    {0x01F9, "\\`n", LATEX_BUILT},  // ǹ latin small letter n with grave
    {0x01FA, "\\accentover{1}{\\r A}", LATEX_BUILT},  // Ǻ latin capital letter a with ring above and acute
    {0x01FB, "\\accentover{1}{\\r a}", LATEX_BUILT},  // ǻ latin small letter a with ring above and acute
    {0x01FC, "\\'\\AE", LATEX_BUILT},  // Ǽ latin capital letter ae with acute
    {0x01FD, "\\'\\ae", LATEX_BUILT},  // ǽ latin small letter ae with acute
    {0x01FE, "\\'\\O", LATEX_BUILT},  // Ǿ latin capital letter o with stroke and acute
    {0x01FF, "\\'\\o", LATEX_BUILT},  // ǿ latin small letter o with stroke and acute
    {0x0218, "\\textcommabelow S", LATEX_BUILT},  // Ș latin capital letter s with comma below
    {0x0219, "\\textcommabelow s", LATEX_BUILT},  // ș latin small letter s with comma below
    {0x021A, "\\textcommabelow T", LATEX_BUILT},  // Ț latin capital letter t with comma below
    {0x021B, "\\textcommabelow t", LATEX_BUILT},  // ț latin small letter t with comma below
    {0x021C, "3", LATEX_BUILT},  // Ȝ latin capital letter yogh
    {0x021D, "\\raisebox{-.45ex}{3}", LATEX_BUILT},  // ȝ latin small letter yogh
    {0x021E, "\\v H", LATEX_BUILT},  // Ȟ latin capital letter h with caron
    {0x021F, "\\v h", LATEX_BUILT},  // ȟ latin small letter h with caron
    {0x0226, "\\.A", LATEX_BUILT},  // Ȧ latin capital letter a with dot above
    {0x0227, "\\.a", LATEX_BUILT},  // ȧ latin small letter a with dot above
    {0x0228, "\\c E", LATEX_BUILT},  // Ȩ latin capital letter e with cedilla
    {0x0229, "\\c e", LATEX_BUILT},  // ȩ latin small letter e with cedilla
    {0x022A, "\\accentover{9}{\\\"O}", LATEX_BUILT},  // Ȫ latin capital letter o with diaeresis and macron
    {0x022B, "\\accentover{9}{\\\"o}", LATEX_BUILT},  // ȫ latin small letter o with diaeresis and macron
    {0x022C, "\\accentover{9}{\\~O}", LATEX_BUILT},  // Ȭ latin capital letter o with tilde and macron
    {0x022D, "\\accentover{9}{\\~o}", LATEX_BUILT},  // ȭ latin small letter o with tilde and macron
    {0x022E, "\\.O", LATEX_BUILT},  // Ȯ latin capital letter o with dot above
    {0x022F, "\\.o", LATEX_BUILT},  // ȯ latin small letter o with dot above
    {0x0230, "\\accentover{9}{\\.O}", LATEX_BUILT},  // Ȱ latin capital letter o with dot above and macron
    {0x0231, "\\accentover{9}{\\.o}", LATEX_BUILT},  // ȱ latin small letter o with dot above and macron
    {0x0232, "\\=Y", LATEX_BUILT},  // Ȳ latin capital letter y with macron
    {0x0233, "\\=y", LATEX_BUILT},  // ȳ latin small letter y with macron
    {0x0237, "\\j"},  // ȷ latin small letter dotless j
    {0x0244, "\\strokedletter{U}{.4}{-.05}{1.1}", LATEX_BUILT},  // Ʉ latin capital letter u bar
    {0x0245, "\\turnedletter{V}", LATEX_BUILT},  // Ʌ latin capital letter turned v
    {0x0253, "\\hookedletter{b}{.1}{}{.85}", LATEX_BUILT},  // ɓ latin small letter b with hook
    {0x0254, "\\turnedletter{c}", LATEX_BUILT},  // ɔ latin small letter open o
    {0x0256, "\\reflectbox{\\tailedletter{\\reflectbox{d}}{-.1}}", LATEX_BUILT},  // ɖ latin small letter d with tail
    {0x0257, "\\hookedletter{d}{.86}{}{.85}", LATEX_BUILT},  // ɗ latin small letter d with hook
    {0x0259, "\\cyrillicletter{0259}{\\cyrschwa}", LATEX_BUILT},  // ə latin small letter schwa
    {0x025B, "\\cyrillicletter{025B}{\\reflectbox{\\cyrz}}", LATEX_BUILT},  // ɛ latin small letter open e
    {0x0263, "\\greekletter{0263}{\\textgamma}", LATEX_BUILT},  // ɣ latin small letter gamma
    {0x0268, "\\strokedletter{i}{.4}{-.15}{1.3}", LATEX_BUILT},  // ɨ latin small letter i with stroke
    {0x0272, "\\tailedletter{n}{-.08}", LATEX_BUILT},  // ɲ latin small letter n with left hook
    {0x0275, "\\strokedletter{o}{.5}{.1}{.8}", LATEX_BUILT},  // ɵ latin small letter barred o
    {0x0289, "\\strokedletter{u}{.45}{-.05}{1.1}", LATEX_BUILT},  // ʉ latin small letter u bar
    {0x028A, "\\turnedletter{\\resizebox{!}{1ex}{\\textohm}}", LATEX_BUILT},  // ʊ latin small letter upsilon
    {0x028B, "\\hookedletter{v}{.9}{-}{.9}", LATEX_BUILT},  // ʋ latin small letter v with hook
    {0x028C, "\\turnedletter{v}", LATEX_BUILT},  // ʌ latin small letter turned v
    {0x0292, "\\raisebox{-.45ex}{\\ezhletter}", LATEX_BUILT},  // ʒ latin small letter ezh
    {0x02C2, "\\ensuremath{<}"},  // ˂ modifier letter left arrowhead
    {0x02C3, "\\ensuremath{>}"},  // ˃ modifier letter right arrowhead
    {0x02C4, "\\ensuremath{\\wedge}"},  // ˄ modifier letter up arrowhead
    {0x02C5, "\\ensuremath{\\vee}"},  // ˅ modifier letter down arrowhead
    {0x02C6, "\\textasciicircum"},  // ˆ modifier letter circumflex accent
    {0x02C7, "\\textasciicaron"},  // ˇ caron
    {0x02D8, "\\textasciibreve"},  // ˘ breve
    {0x02D9, "\\TextOrMath{\\.{}}{\\text{\\.{}}}"},  // ˙ dot above
    {0x02DB, "\\k{}"},  // ˛ ogonek
    {0x02DC, "\\textasciitilde"},  // ˜ small tilde
    {0x02DD, "\\textacutedbl"},  // ˝ double acute accent
    {0x0300, "\\TextOrMath{\\`{}}{\\text{\\`{}}}"},  // combining grave accent
    {0x0301, "\\TextOrMath{\\'{}}{\\text{\\'{}}}"},  // combining acute accent
    {0x0302, "\\TextOrMath{\\^{}}{\\text{\\^{}}}"},  // combining circumflex accent
    {0x0303, "\\TextOrMath{\\~{}}{\\text{\\~{}}}"},  // combining tilde
    {0x0304, "\\TextOrMath{\\={}}{\\text{\\={}}}"},  // combining macron
    {0x0306, "\\TextOrMath{\\u{}}{\\text{\\u{}}}"},  // combining breve
    {0x0307, "\\TextOrMath{\\.{}}{\\text{\\.{}}}"},  // combining dot above
    {0x0308, "\\TextOrMath{\\\"{}}{\\text{\\\"{}}}"},  // combining diaeresis
    {0x030A, "\\TextOrMath{\\r{}}{\\text{\\r{}}}"},  // combining ring above
    {0x030B, "\\TextOrMath{\\H{}}{\\text{\\H{}}}"},  // combining double acute accent
    {0x030C, "\\TextOrMath{\\v{}}{\\text{\\v{}}}"},  // combining caron
    {0x0327, "\\c{}"},  // combining cedilla
    {0x0328, "\\k{}"},  // combining ogonek
    {0x0374, "\\textnumeralsigngreek", LATEX_GREEK},  // ʹ greek numeral sign
    {0x0375, "\\textnumeralsignlowergreek", LATEX_GREEK},  // ͵ greek lower numeral sign
    {0x037A, "\\textcompwordmark\\ypogegrammeni", LATEX_GREEK},  // ͺ greek ypogegrammeni
    {0x037E, "\\texterotimatiko", LATEX_GREEK},  // ; greek question mark
    {0x0384, "\\acctonos{ }", LATEX_GREEK},  // ΄ greek tonos
    {0x0385, "\\accdialytikatonos{ }", LATEX_GREEK},  // ΅ greek dialytika tonos
    {0x0386, "\\ensuregreek{\\acctonos\\textAlpha}", LATEX_GREEK},  // Ά greek capital letter alpha with tonos
    {0x0387, "\\textanoteleia", LATEX_GREEK},  // · greek ano teleia
    {0x0388, "\\ensuregreek{\\acctonos\\textEpsilon}", LATEX_GREEK},  // Έ greek capital letter epsilon with tonos
    {0x0389, "\\ensuregreek{\\acctonos\\textEta}", LATEX_GREEK},  // Ή greek capital letter eta with tonos
    {0x038A, "\\ensuregreek{\\acctonos\\textIota}", LATEX_GREEK},  // Ί greek capital letter iota with tonos
    {0x038C, "\\ensuregreek{\\acctonos\\textOmicron}", LATEX_GREEK},  // Ό greek capital letter omicron with tonos
    {0x038E, "\\ensuregreek{\\acctonos\\textUpsilon}", LATEX_GREEK},  // Ύ greek capital letter upsilon with tonos
    {0x038F, "\\ensuregreek{\\acctonos\\textOmega}", LATEX_GREEK},  // Ώ greek capital letter omega with tonos
    {0x0390, "\\ensuregreek{\\accdialytikatonos\\textiota}", LATEX_GREEK},  // ΐ greek small letter iota with dialytika and tonos
    {0x0391, "\\textAlpha", LATEX_GREEK},  // Α greek capital letter alpha
    {0x0392, "\\textBeta", LATEX_GREEK},  // Β greek capital letter beta
    {0x0393, "\\textGamma", LATEX_GREEK, "\\Gamma"},  // Γ greek capital letter gamma
    {0x0394, "\\textDelta", LATEX_GREEK, "\\Delta"},  // Δ greek capital letter delta
    {0x0395, "\\textEpsilon", LATEX_GREEK},  // Ε greek capital letter epsilon
    {0x0396, "\\textZeta", LATEX_GREEK},  // Ζ greek capital letter zeta
    {0x0397, "\\textEta", LATEX_GREEK},  // Η greek capital letter eta
    {0x0398, "\\textTheta", LATEX_GREEK, "\\Theta"},  // Θ greek capital letter theta
    {0x0399, "\\textIota", LATEX_GREEK},  // Ι greek capital letter iota
    {0x039A, "\\textKappa", LATEX_GREEK},  // Κ greek capital letter kappa
    {0x039B, "\\textLambda", LATEX_GREEK, "\\Lambda"},  // Λ greek capital letter lamda
    {0x039C, "\\textMu", LATEX_GREEK},  // Μ greek capital letter mu
    {0x039D, "\\textNu", LATEX_GREEK},  // Ν greek capital letter nu
    {0x039E, "\\textXi", LATEX_GREEK, "\\Xi"},  // Ξ greek capital letter xi
    {0x039F, "\\textOmicron", LATEX_GREEK},  // Ο greek capital letter omicron
    {0x03A0, "\\textPi", LATEX_GREEK, "\\Pi"},  // Π greek capital letter pi
    {0x03A1, "\\textRho", LATEX_GREEK},  // Ρ greek capital letter rho
    {0x03A3, "\\textSigma", LATEX_GREEK, "\\Sigma"},  // Σ greek capital letter sigma
    {0x03A4, "\\textTau", LATEX_GREEK},  // Τ greek capital letter tau
    {0x03A5, "\\textUpsilon", LATEX_GREEK, "\\Upsilon"},  // Υ greek capital letter upsilon
    {0x03A6, "\\textPhi", LATEX_GREEK, "\\Phi"},  // Φ greek capital letter phi
    {0x03A7, "\\textChi", LATEX_GREEK},  // Χ greek capital letter chi
    {0x03A8, "\\textPsi", LATEX_GREEK, "\\Psi"},  // Ψ greek capital letter psi
    {0x03A9, "\\textOmega", LATEX_GREEK, "\\Omega"},  // Ω greek capital letter omega
    {0x03AA, "\\ensuregreek{\\accdialytika\\textIota}", LATEX_GREEK},  // Ϊ greek capital letter iota with dialytika
    {0x03AB, "\\ensuregreek{\\accdialytika\\textUpsilon}", LATEX_GREEK},  // Ϋ greek capital letter upsilon with dialytika
    {0x03AC, "\\ensuregreek{\\acctonos\\textalpha}", LATEX_GREEK},  // ά greek small letter alpha with tonos
    {0x03AD, "\\ensuregreek{\\acctonos\\textepsilon}", LATEX_GREEK},  // έ greek small letter epsilon with tonos
    {0x03AE, "\\ensuregreek{\\acctonos\\texteta}", LATEX_GREEK},  // ή greek small letter eta with tonos
    {0x03AF, "\\ensuregreek{\\acctonos\\textiota}", LATEX_GREEK},  // ί greek small letter iota with tonos
    {0x03B0, "\\ensuregreek{\\accdialytikatonos\\textupsilon}", LATEX_GREEK},  // ΰ greek small letter upsilon with dialytika and tonos
    {0x03B1, "\\textalpha", LATEX_GREEK, "\\alpha"},  // α greek small letter alpha
    {0x03B2, "\\textbeta", LATEX_GREEK, "\\beta"},  // β greek small letter beta
    {0x03B3, "\\textgamma", LATEX_GREEK, "\\gamma"},  // γ greek small letter gamma
    {0x03B4, "\\textdelta", LATEX_GREEK, "\\delta"},  // δ greek small letter delta
    {0x03B5, "\\textepsilon", LATEX_GREEK, "\\varepsilon"},  // ε greek small letter epsilon
    {0x03B6, "\\textzeta", LATEX_GREEK, "\\zeta"},  // ζ greek small letter zeta
    {0x03B7, "\\texteta", LATEX_GREEK, "\\eta"},  // η greek small letter eta
    {0x03B8, "\\texttheta", LATEX_GREEK, "\\theta"},  // θ greek small letter theta
    {0x03B9, "\\textiota", LATEX_GREEK, "\\iota"},  // ι greek small letter iota
    {0x03BA, "\\textkappa", LATEX_GREEK, "\\kappa"},  // κ greek small letter kappa
    {0x03BB, "\\textlambda", LATEX_GREEK, "\\lambda"},  // λ greek small letter lamda
    {0x03BC, "\\textmu", LATEX_GREEK, "\\mu"},  // μ greek small letter mu
    {0x03BD, "\\textnu", LATEX_GREEK, "\\nu"},  // ν greek small letter nu
    {0x03BE, "\\textxi", LATEX_GREEK, "\\xi"},  // ξ greek small letter xi
    {0x03BF, "\\textomicron", LATEX_GREEK},  // ο greek small letter omicron
    {0x03C0, "\\textpi", LATEX_GREEK, "\\pi"},  // π greek small letter pi
    {0x03C1, "\\textrho", LATEX_GREEK, "\\rho"},  // ρ greek small letter rho
    {0x03C2, "\\textvarsigma", LATEX_GREEK, "\\varsigma"},  // ς greek small letter final sigma
    {0x03C3, "\\textsigma", LATEX_GREEK, "\\sigma"},  // σ greek small letter sigma
    {0x03C4, "\\texttau", LATEX_GREEK, "\\tau"},  // τ greek small letter tau
    {0x03C5, "\\textupsilon", LATEX_GREEK, "\\upsilon"},  // υ greek small letter upsilon
    {0x03C6, "\\textphi", LATEX_GREEK, "\\varphi"},  // φ greek small letter phi
    {0x03C7, "\\textchi", LATEX_GREEK, "\\chi"},  // χ greek small letter chi
    {0x03C8, "\\textpsi", LATEX_GREEK, "\\psi"},  // ψ greek small letter psi
    {0x03C9, "\\textomega", LATEX_GREEK, "\\omega"},  // ω greek small letter omega
    {0x03CA, "\\ensuregreek{\\accdialytika\\textiota}", LATEX_GREEK},  // ϊ greek small letter iota with dialytika
    {0x03CB, "\\ensuregreek{\\accdialytika\\textupsilon}", LATEX_GREEK},  // ϋ greek small letter upsilon with dialytika
    {0x03CC, "\\ensuregreek{\\acctonos\\textomicron}", LATEX_GREEK},  // ό greek small letter omicron with tonos
    {0x03CD, "\\ensuregreek{\\acctonos\\textupsilon}", LATEX_GREEK},  // ύ greek small letter upsilon with tonos
    {0x03CE, "\\ensuregreek{\\acctonos\\textomega}", LATEX_GREEK},  // ώ greek small letter omega with tonos
    {0x03D0, "\\ensuremath{\\beta}"},  // ϐ greek beta symbol
    {0x03D1, "\\ensuremath{\\vartheta}"},  // ϑ greek theta symbol
    {0x03D5, "\\ensuremath{\\phi}"},  // ϕ greek phi symbol
    {0x03D6, "\\ensuremath{\\varpi}"},  // ϖ greek pi symbol
    {0x03D8, "\\textQoppa", LATEX_GREEK},  // Ϙ greek letter archaic koppa
    {0x03D9, "\\textqoppa", LATEX_GREEK},  // ϙ greek small letter archaic koppa
    {0x03DA, "\\textStigma", LATEX_GREEK},  // Ϛ greek letter stigma
    {0x03DB, "\\textstigma", LATEX_GREEK},  // ϛ greek small letter stigma
    {0x03DC, "\\textDigamma", LATEX_GREEK},  // Ϝ greek letter digamma
    {0x03DD, "\\textdigamma", LATEX_GREEK},  // ϝ greek small letter digamma
    {0x03DF, "\\textkoppa", LATEX_GREEK},  // ϟ greek small letter koppa
    {0x03E0, "\\textSampi", LATEX_GREEK},  // Ϡ greek letter sampi
    {0x03E1, "\\textsampi", LATEX_GREEK},  // ϡ greek small letter sampi
    {0x03F0, "\\ensuremath{\\varkappa}"},  // ϰ greek kappa symbol
    {0x03F1, "\\ensuremath{\\varrho}"},  // ϱ greek rho symbol
    {0x03F4, "\\ensuremath{\\Theta}"},  // ϴ greek capital theta symbol
    {0x03F5, "\\ensuremath{\\epsilon}"},  // ϵ greek lunate epsilon symbol
    {0x0400, "\\`\\CYRE", LATEX_CYRILLIC},  // Ѐ cyrillic capital letter ie with grave
    {0x0401, "\\CYRYO", LATEX_CYRILLIC},  // Ё cyrillic capital letter io
    {0x0402, "\\CYRDJE", LATEX_CYRILLIC},  // Ђ cyrillic capital letter dje
    {0x0403, "\\'\\CYRG", LATEX_CYRILLIC},  // Ѓ cyrillic capital letter gje
    {0x0404, "\\CYRIE", LATEX_CYRILLIC},  // Є cyrillic capital letter ukrainian ie
    {0x0405, "\\CYRDZE", LATEX_CYRILLIC},  // Ѕ cyrillic capital letter dze
    {0x0406, "\\CYRII", LATEX_CYRILLIC},  // І cyrillic capital letter byelorussian-ukrainian i
    {0x0407, "\\CYRYI", LATEX_CYRILLIC},  // Ї cyrillic capital letter yi
    {0x0408, "\\CYRJE", LATEX_CYRILLIC},  // Ј cyrillic capital letter je
    {0x0409, "\\CYRLJE", LATEX_CYRILLIC},  // Љ cyrillic capital letter lje
    {0x040A, "\\CYRNJE", LATEX_CYRILLIC},  // Њ cyrillic capital letter nje
    {0x040B, "\\CYRTSHE", LATEX_CYRILLIC},  // Ћ cyrillic capital letter tshe
    {0x040C, "\\'\\CYRK", LATEX_CYRILLIC},  // Ќ cyrillic capital letter kje
    {0x040D, "\\`\\CYRI", LATEX_CYRILLIC},  // Ѝ cyrillic capital letter i with grave
    {0x040E, "\\CYRUSHRT", LATEX_CYRILLIC},  // Ў cyrillic capital letter short u
    {0x040F, "\\CYRDZHE", LATEX_CYRILLIC},  // Џ cyrillic capital letter dzhe
    {0x0410, "\\CYRA", LATEX_CYRILLIC},  // А cyrillic capital letter a
    {0x0411, "\\CYRB", LATEX_CYRILLIC},  // Б cyrillic capital letter be
    {0x0412, "\\CYRV", LATEX_CYRILLIC},  // В cyrillic capital letter ve
    {0x0413, "\\CYRG", LATEX_CYRILLIC},  // Г cyrillic capital letter ghe
    {0x0414, "\\CYRD", LATEX_CYRILLIC},  // Д cyrillic capital letter de
    {0x0415, "\\CYRE", LATEX_CYRILLIC},  // Е cyrillic capital letter ie
    {0x0416, "\\CYRZH", LATEX_CYRILLIC},  // Ж cyrillic capital letter zhe
    {0x0417, "\\CYRZ", LATEX_CYRILLIC},  // З cyrillic capital letter ze
    {0x0418, "\\CYRI", LATEX_CYRILLIC},  // И cyrillic capital letter i
    {0x0419, "\\CYRISHRT", LATEX_CYRILLIC},  // Й cyrillic capital letter short i
    {0x041A, "\\CYRK", LATEX_CYRILLIC},  // К cyrillic capital letter ka
    {0x041B, "\\CYRL", LATEX_CYRILLIC},  // Л cyrillic capital letter el
    {0x041C, "\\CYRM", LATEX_CYRILLIC},  // М cyrillic capital letter em
    {0x041D, "\\CYRN", LATEX_CYRILLIC},  // Н cyrillic capital letter en
    {0x041E, "\\CYRO", LATEX_CYRILLIC},  // О cyrillic capital letter o
    {0x041F, "\\CYRP", LATEX_CYRILLIC},  // П cyrillic capital letter pe
    {0x0420, "\\CYRR", LATEX_CYRILLIC},  // Р cyrillic capital letter er
    {0x0421, "\\CYRS", LATEX_CYRILLIC},  // С cyrillic capital letter es
    {0x0422, "\\CYRT", LATEX_CYRILLIC},  // Т cyrillic capital letter te
    {0x0423, "\\CYRU", LATEX_CYRILLIC},  // У cyrillic capital letter u
    {0x0424, "\\CYRF", LATEX_CYRILLIC},  // Ф cyrillic capital letter ef
    {0x0425, "\\CYRH", LATEX_CYRILLIC},  // Х cyrillic capital letter ha
    {0x0426, "\\CYRC", LATEX_CYRILLIC},  // Ц cyrillic capital letter tse
    {0x0427, "\\CYRCH", LATEX_CYRILLIC},  // Ч cyrillic capital letter che
    {0x0428, "\\CYRSH", LATEX_CYRILLIC},  // Ш cyrillic capital letter sha
    {0x0429, "\\CYRSHCH", LATEX_CYRILLIC},  // Щ cyrillic capital letter shcha
    {0x042A, "\\CYRHRDSN", LATEX_CYRILLIC},  // Ъ cyrillic capital letter hard sign
    {0x042B, "\\CYRERY", LATEX_CYRILLIC},  // Ы cyrillic capital letter yeru
    {0x042C, "\\CYRSFTSN", LATEX_CYRILLIC},  // Ь cyrillic capital letter soft sign
    {0x042D, "\\CYREREV", LATEX_CYRILLIC},  // Э cyrillic capital letter e
    {0x042E, "\\CYRYU", LATEX_CYRILLIC},  // Ю cyrillic capital letter yu
    {0x042F, "\\CYRYA", LATEX_CYRILLIC},  // Я cyrillic capital letter ya
    {0x0430, "\\cyra", LATEX_CYRILLIC},  // а cyrillic small letter a
    {0x0431, "\\cyrb", LATEX_CYRILLIC},  // б cyrillic small letter be
    {0x0432, "\\cyrv", LATEX_CYRILLIC},  // в cyrillic small letter ve
    {0x0433, "\\cyrg", LATEX_CYRILLIC},  // г cyrillic small letter ghe
    {0x0434, "\\cyrd", LATEX_CYRILLIC},  // д cyrillic small letter de
    {0x0435, "\\cyre", LATEX_CYRILLIC},  // е cyrillic small letter ie
    {0x0436, "\\cyrzh", LATEX_CYRILLIC},  // ж cyrillic small letter zhe
    {0x0437, "\\cyrz", LATEX_CYRILLIC},  // з cyrillic small letter ze
    {0x0438, "\\cyri", LATEX_CYRILLIC},  // и cyrillic small letter i
    {0x0439, "\\cyrishrt", LATEX_CYRILLIC},  // й cyrillic small letter short i
    {0x043A, "\\cyrk", LATEX_CYRILLIC},  // к cyrillic small letter ka
    {0x043B, "\\cyrl", LATEX_CYRILLIC},  // л cyrillic small letter el
    {0x043C, "\\cyrm", LATEX_CYRILLIC},  // м cyrillic small letter em
    {0x043D, "\\cyrn", LATEX_CYRILLIC},  // н cyrillic small letter en
    {0x043E, "\\cyro", LATEX_CYRILLIC},  // о cyrillic small letter o
    {0x043F, "\\cyrp", LATEX_CYRILLIC},  // п cyrillic small letter pe
    {0x0440, "\\cyrr", LATEX_CYRILLIC},  // р cyrillic small letter er
    {0x0441, "\\cyrs", LATEX_CYRILLIC},  // с cyrillic small letter es
    {0x0442, "\\cyrt", LATEX_CYRILLIC},  // т cyrillic small letter te
    {0x0443, "\\cyru", LATEX_CYRILLIC},  // у cyrillic small letter u
    {0x0444, "\\cyrf", LATEX_CYRILLIC},  // ф cyrillic small letter ef
    {0x0445, "\\cyrh", LATEX_CYRILLIC},  // х cyrillic small letter ha
    {0x0446, "\\cyrc", LATEX_CYRILLIC},  // ц cyrillic small letter tse
    {0x0447, "\\cyrch", LATEX_CYRILLIC},  // ч cyrillic small letter che
    {0x0448, "\\cyrsh", LATEX_CYRILLIC},  // ш cyrillic small letter sha
    {0x0449, "\\cyrshch", LATEX_CYRILLIC},  // щ cyrillic small letter shcha
    {0x044A, "\\cyrhrdsn", LATEX_CYRILLIC},  // ъ cyrillic small letter hard sign
    {0x044B, "\\cyrery", LATEX_CYRILLIC},  // ы cyrillic small letter yeru
    {0x044C, "\\cyrsftsn", LATEX_CYRILLIC},  // ь cyrillic small letter soft sign
    {0x044D, "\\cyrerev", LATEX_CYRILLIC},  // э cyrillic small letter e
    {0x044E, "\\cyryu", LATEX_CYRILLIC},  // ю cyrillic small letter yu
    {0x044F, "\\cyrya", LATEX_CYRILLIC},  // я cyrillic small letter ya
    {0x0450, "\\`\\cyre", LATEX_CYRILLIC},  // ѐ cyrillic small letter ie with grave
    {0x0451, "\\cyryo", LATEX_CYRILLIC},  // ё cyrillic small letter io
    {0x0452, "\\cyrdje", LATEX_CYRILLIC},  // ђ cyrillic small letter dje
    {0x0453, "\\'\\cyrg", LATEX_CYRILLIC},  // ѓ cyrillic small letter gje
    {0x0454, "\\cyrie", LATEX_CYRILLIC},  // є cyrillic small letter ukrainian ie
    {0x0455, "\\cyrdze", LATEX_CYRILLIC},  // ѕ cyrillic small letter dze
    {0x0456, "\\cyrii", LATEX_CYRILLIC},  // і cyrillic small letter byelorussian-ukrainian i
    {0x0457, "\\cyryi", LATEX_CYRILLIC},  // ї cyrillic small letter yi
    {0x0458, "\\cyrje", LATEX_CYRILLIC},  // ј cyrillic small letter je
    {0x0459, "\\cyrlje", LATEX_CYRILLIC},  // љ cyrillic small letter lje
    {0x045A, "\\cyrnje", LATEX_CYRILLIC},  // њ cyrillic small letter nje
    {0x045B, "\\cyrtshe", LATEX_CYRILLIC},  // ћ cyrillic small letter tshe
    {0x045C, "\\'\\cyrk", LATEX_CYRILLIC},  // ќ cyrillic small letter kje
    {0x045D, "\\`\\cyri", LATEX_CYRILLIC},  // ѝ cyrillic small letter i with grave
    {0x045E, "\\cyrushrt", LATEX_CYRILLIC},  // ў cyrillic small letter short u
    {0x045F, "\\cyrdzhe", LATEX_CYRILLIC},  // џ cyrillic small letter dzhe
    {0x0490, "\\CYRGUP", LATEX_CYRILLIC},  // Ґ cyrillic capital letter ghe with upturn
    {0x0491, "\\cyrgup", LATEX_CYRILLIC},  // ґ cyrillic small letter ghe with upturn
    {0x0492, "\\CYRGHCRS", LATEX_CYRILLIC},  // Ғ cyrillic capital letter ghe with stroke
    {0x0493, "\\cyrghcrs", LATEX_CYRILLIC},  // ғ cyrillic small letter ghe with stroke
    {0x0496, "\\CYRZHDSC", LATEX_CYRILLIC},  // Җ cyrillic capital letter zhe with descender
    {0x0497, "\\cyrzhdsc", LATEX_CYRILLIC},  // җ cyrillic small letter zhe with descender
    {0x0498, "\\CYRZDSC", LATEX_CYRILLIC},  // Ҙ cyrillic capital letter ze with descender
    {0x0499, "\\cyrzdsc", LATEX_CYRILLIC},  // ҙ cyrillic small letter ze with descender
    {0x049A, "\\CYRKDSC", LATEX_CYRILLIC},  // Қ cyrillic capital letter ka with descender
    {0x049B, "\\cyrkdsc", LATEX_CYRILLIC},  // қ cyrillic small letter ka with descender
    {0x049C, "\\CYRKVCRS", LATEX_CYRILLIC},  // Ҝ cyrillic capital letter ka with vertical stroke
    {0x049D, "\\cyrkvcrs", LATEX_CYRILLIC},  // ҝ cyrillic small letter ka with vertical stroke
    {0x04A0, "\\CYRKBEAK", LATEX_CYRILLIC},  // Ҡ cyrillic capital letter bashkir ka
    {0x04A1, "\\cyrkbeak", LATEX_CYRILLIC},  // ҡ cyrillic small letter bashkir ka
    {0x04A2, "\\CYRNDSC", LATEX_CYRILLIC},  // Ң cyrillic capital letter en with descender
    {0x04A3, "\\cyrndsc", LATEX_CYRILLIC},  // ң cyrillic small letter en with descender
    {0x04A4, "\\CYRNG", LATEX_CYRILLIC},  // Ҥ cyrillic capital ligature en ghe
    {0x04A5, "\\cyrng", LATEX_CYRILLIC},  // ҥ cyrillic small ligature en ghe
    {0x04AA, "\\CYRSDSC", LATEX_CYRILLIC},  // Ҫ cyrillic capital letter es with descender
    {0x04AB, "\\cyrsdsc", LATEX_CYRILLIC},  // ҫ cyrillic small letter es with descender
    {0x04AE, "\\CYRY", LATEX_CYRILLIC},  // Ү cyrillic capital letter straight u
    {0x04AF, "\\cyry", LATEX_CYRILLIC},  // ү cyrillic small letter straight u
    {0x04B0, "\\CYRYHCRS", LATEX_CYRILLIC},  // Ұ cyrillic capital letter straight u with stroke
    {0x04B1, "\\cyryhcrs", LATEX_CYRILLIC},  // ұ cyrillic small letter straight u with stroke
    {0x04B2, "\\CYRHDSC", LATEX_CYRILLIC},  // Ҳ cyrillic capital letter ha with descender
    {0x04B3, "\\cyrhdsc", LATEX_CYRILLIC},  // ҳ cyrillic small letter ha with descender
    {0x04B6, "\\CYRCHRDSC", LATEX_CYRILLIC},  // Ҷ cyrillic capital letter che with descender
    {0x04B7, "\\cyrchrdsc", LATEX_CYRILLIC},  // ҷ cyrillic small letter che with descender
    {0x04B8, "\\CYRCHVCRS", LATEX_CYRILLIC},  // Ҹ cyrillic capital letter che with vertical stroke
    {0x04B9, "\\cyrchvcrs", LATEX_CYRILLIC},  // ҹ cyrillic small letter che with vertical stroke
    {0x04BA, "\\CYRSHHA", LATEX_CYRILLIC},  // Һ cyrillic capital letter shha
    {0x04BB, "\\cyrshha", LATEX_CYRILLIC},  // һ cyrillic small letter shha
    {0x04C0, "\\CYRpalochka", LATEX_CYRILLIC},  // Ӏ cyrillic letter palochka
    {0x04C1, "\\U\\CYRZH", LATEX_CYRILLIC},  // Ӂ cyrillic capital letter zhe with breve
    {0x04C2, "\\U\\cyrzh", LATEX_CYRILLIC},  // ӂ cyrillic small letter zhe with breve
    {0x04D0, "\\U\\CYRA", LATEX_CYRILLIC},  // Ӑ cyrillic capital letter a with breve
    {0x04D1, "\\U\\cyra", LATEX_CYRILLIC},  // ӑ cyrillic small letter a with breve
    {0x04D2, "\\\"\\CYRA", LATEX_CYRILLIC},  // Ӓ cyrillic capital letter a with diaeresis
    {0x04D3, "\\\"\\cyra", LATEX_CYRILLIC},  // ӓ cyrillic small letter a with diaeresis
    {0x04D4, "\\CYRAE", LATEX_CYRILLIC},  // Ӕ cyrillic capital ligature a ie
    {0x04D5, "\\cyrae", LATEX_CYRILLIC},  // ӕ cyrillic small ligature a ie
    {0x04D6, "\\U\\CYRE", LATEX_CYRILLIC},  // Ӗ cyrillic capital letter ie with breve
    {0x04D7, "\\U\\cyre", LATEX_CYRILLIC},  // ӗ cyrillic small letter ie with breve
    {0x04D8, "\\CYRSCHWA", LATEX_CYRILLIC},  // Ә cyrillic capital letter schwa
    {0x04D9, "\\cyrschwa", LATEX_CYRILLIC},  // ә cyrillic small letter schwa
    {0x04DA, "\\\"\\CYRSCHWA", LATEX_CYRILLIC},  // Ӛ cyrillic capital letter schwa with diaeresis
    {0x04DB, "\\\"\\cyrschwa", LATEX_CYRILLIC},  // ӛ cyrillic small letter schwa with diaeresis
    {0x04DC, "\\\"\\CYRZH", LATEX_CYRILLIC},  // Ӝ cyrillic capital letter zhe with diaeresis
    {0x04DD, "\\\"\\cyrzh", LATEX_CYRILLIC},  // ӝ cyrillic small letter zhe with diaeresis
    {0x04DE, "\\\"\\CYRZ", LATEX_CYRILLIC},  // Ӟ cyrillic capital letter ze with diaeresis
    {0x04DF, "\\\"\\cyrz", LATEX_CYRILLIC},  // ӟ cyrillic small letter ze with diaeresis
    {0x04E2, "\\=\\CYRI", LATEX_CYRILLIC},  // Ӣ cyrillic capital letter i with macron
    {0x04E3, "\\=\\cyri", LATEX_CYRILLIC},  // ӣ cyrillic small letter i with macron
    {0x04E4, "\\\"\\CYRI", LATEX_CYRILLIC},  // Ӥ cyrillic capital letter i with diaeresis
    {0x04E5, "\\\"\\cyri", LATEX_CYRILLIC},  // ӥ cyrillic small letter i with diaeresis
    {0x04E6, "\\\"\\CYRO", LATEX_CYRILLIC},  // Ӧ cyrillic capital letter o with diaeresis
    {0x04E7, "\\\"\\cyro", LATEX_CYRILLIC},  // ӧ cyrillic small letter o with diaeresis
    {0x04E8, "\\CYROTLD", LATEX_CYRILLIC},  // Ө cyrillic capital letter barred o
    {0x04E9, "\\cyrotld", LATEX_CYRILLIC},  // ө cyrillic small letter barred o
    {0x04EC, "\\\"\\CYREREV", LATEX_CYRILLIC},  // Ӭ cyrillic capital letter e with diaeresis
    {0x04ED, "\\\"\\cyrerev", LATEX_CYRILLIC},  // ӭ cyrillic small letter e with diaeresis
    {0x04EE, "\\=\\CYRU", LATEX_CYRILLIC},  // Ӯ cyrillic capital letter u with macron
    {0x04EF, "\\=\\cyru", LATEX_CYRILLIC},  // ӯ cyrillic small letter u with macron
    {0x04F0, "\\\"\\CYRU", LATEX_CYRILLIC},  // Ӱ cyrillic capital letter u with diaeresis
    {0x04F1, "\\\"\\cyru", LATEX_CYRILLIC},  // ӱ cyrillic small letter u with diaeresis
    {0x04F2, "\\H\\CYRU", LATEX_CYRILLIC},  // Ӳ cyrillic capital letter u with double acute
    {0x04F3, "\\H\\cyru", LATEX_CYRILLIC},  // ӳ cyrillic small letter u with double acute
    {0x04F4, "\\\"\\CYRCH", LATEX_CYRILLIC},  // Ӵ cyrillic capital letter che with diaeresis
    {0x04F5, "\\\"\\cyrch", LATEX_CYRILLIC},  // ӵ cyrillic small letter che with diaeresis
    {0x04F8, "\\\"\\CYRERY", LATEX_CYRILLIC},  // Ӹ cyrillic capital letter yeru with diaeresis
    {0x04F9, "\\\"\\cyrery", LATEX_CYRILLIC},  // ӹ cyrillic small letter yeru with diaeresis
    {0x061C, ""},  // arabic letter mark
    {0x0E3F, "\\textbaht"},  // ฿ thai currency symbol baht
    {0x1E00, "\\accentunder{6}{A}", LATEX_BUILT},  // Ḁ latin capital letter a with ring below
    {0x1E01, "\\accentunder{6}{a}", LATEX_BUILT},  // ḁ latin small letter a with ring below
    {0x1E02, "\\.B", LATEX_BUILT},  // Ḃ latin capital letter b with dot above
    {0x1E03, "\\.b", LATEX_BUILT},  // ḃ latin small letter b with dot above
    {0x1E04, "\\d B", LATEX_BUILT},  // Ḅ latin capital letter b with dot below
    {0x1E05, "\\d b", LATEX_BUILT},  // ḅ latin small letter b with dot below
    {0x1E06, "\\b B", LATEX_BUILT},  // Ḇ latin capital letter b with line below
    {0x1E07, "\\b b", LATEX_BUILT},  // ḇ latin small letter b with line below
    {0x1E08, "\\c{\\'C}", LATEX_BUILT},  // Ḉ latin capital letter c with cedilla and acute
    {0x1E09, "\\c{\\'c}", LATEX_BUILT},  // ḉ latin small letter c with cedilla and acute
    {0x1E0A, "\\.D", LATEX_BUILT},  // Ḋ latin capital letter d with dot above
    {0x1E0B, "\\.d", LATEX_BUILT},  // ḋ latin small letter d with dot above
    {0x1E0C, "\\d D", LATEX_BUILT},  // Ḍ latin capital letter d with dot below
    {0x1E0D, "\\d d", LATEX_BUILT},  // ḍ latin small letter d with dot below
    {0x1E0E, "\\b D", LATEX_BUILT},  // Ḏ latin capital letter d with line below
    {0x1E0F, "\\b d", LATEX_BUILT},  // ḏ latin small letter d with line below
    {0x1E10, "\\c D", LATEX_BUILT},  // Ḑ latin capital letter d with cedilla
    {0x1E11, "\\c d", LATEX_BUILT},  // ḑ latin small letter d with cedilla
    {0x1E12, "\\accentunder{2}{D}", LATEX_BUILT},  // Ḓ latin capital letter d with circumflex below
    {0x1E13, "\\accentunder{2}{d}", LATEX_BUILT},  // ḓ latin small letter d with circumflex below
    {0x1E14, "\\accentover{0}{\\=E}", LATEX_BUILT},  // Ḕ latin capital letter e with macron and grave
    {0x1E15, "\\accentover{0}{\\=e}", LATEX_BUILT},  // ḕ latin small letter e with macron and grave
    {0x1E16, "\\accentover{1}{\\=E}", LATEX_BUILT},  // Ḗ latin capital letter e with macron and acute
    {0x1E17, "\\accentover{1}{\\=e}", LATEX_BUILT},  // ḗ latin small letter e with macron and acute
    {0x1E18, "\\accentunder{2}{E}", LATEX_BUILT},  // Ḙ latin capital letter e with circumflex below
    {0x1E19, "\\accentunder{2}{e}", LATEX_BUILT},  // ḙ latin small letter e with circumflex below
    {0x1E1A, "\\accentunder{3}{E}", LATEX_BUILT},  // Ḛ latin capital letter e with tilde below
    {0x1E1B, "\\accentunder{3}{e}", LATEX_BUILT},  // ḛ latin small letter e with tilde below
    {0x1E1C, "\\c{\\u E}", LATEX_BUILT},  // Ḝ latin capital letter e with cedilla and breve
    {0x1E1D, "\\c{\\u e}", LATEX_BUILT},  // ḝ latin small letter e with cedilla and breve
    {0x1E1E, "\\.F", LATEX_BUILT},  // Ḟ latin capital letter f with dot above
    {0x1E1F, "\\.f", LATEX_BUILT},  // ḟ latin small letter f with dot above
    {0x1E20, "\\=G", LATEX_BUILT},  // Ḡ latin capital letter g with macron
    {0x1E21, "\\=g", LATEX_BUILT},  // ḡ latin small letter g with macron
    {0x1E22, "\\.H", LATEX_BUILT},  // Ḣ latin capital letter h with dot above
    {0x1E23, "\\.h", LATEX_BUILT},  // ḣ latin small letter h with dot above
    {0x1E24, "\\d H", LATEX_BUILT},  // Ḥ latin capital letter h with dot below
    {0x1E25, "\\d h", LATEX_BUILT},  // ḥ latin small letter h with dot below
    {0x1E26, "\\\"H", LATEX_BUILT},  // Ḧ latin capital letter h with diaeresis
    {0x1E27, "\\\"h", LATEX_BUILT},  // ḧ latin small letter h with diaeresis
    {0x1E28, "\\c H", LATEX_BUILT},  // Ḩ latin capital letter h with cedilla
    {0x1E29, "\\c h", LATEX_BUILT},  // ḩ latin small letter h with cedilla
    {0x1E2A, "\\accentunder{8}{H}", LATEX_BUILT},  // Ḫ latin capital letter h with breve below
    {0x1E2B, "\\accentunder{8}{h}", LATEX_BUILT},  // ḫ latin small letter h with breve below
    {0x1E2C, "\\accentunder{3}{I}", LATEX_BUILT},  // Ḭ latin capital letter i with tilde below
    {0x1E2D, "\\accentunder{3}{i}", LATEX_BUILT},  // ḭ latin small letter i with tilde below
    {0x1E2E, "\\accentover{1}{\\\"I}", LATEX_BUILT},  // Ḯ latin capital letter i with diaeresis and acute
    {0x1E2F, "\\accentover{1}{\\\"\\i}", LATEX_BUILT},  // ḯ latin small letter i with diaeresis and acute
    {0x1E30, "\\'K", LATEX_BUILT},  // Ḱ latin capital letter k with acute
    {0x1E31, "\\'k", LATEX_BUILT},  // ḱ latin small letter k with acute
    {0x1E32, "\\d K", LATEX_BUILT},  // Ḳ latin capital letter k with dot below
    {0x1E33, "\\d k", LATEX_BUILT},  // ḳ latin small letter k with dot below
    {0x1E34, "\\b K", LATEX_BUILT},  // Ḵ latin capital letter k with line below
    {0x1E35, "\\b k", LATEX_BUILT},  // ḵ latin small letter k with line below
    {0x1E36, "\\d L", LATEX_BUILT},  // Ḷ latin capital letter l with dot below
    {0x1E37, "\\d l", LATEX_BUILT},  // ḷ latin small letter l with dot below
    {0x1E38, "\\d{\\=L}", LATEX_BUILT},  // Ḹ latin capital letter l with dot below and macron
    {0x1E39, "\\d{\\=l}", LATEX_BUILT},  // ḹ latin small letter l with dot below and macron
    {0x1E3A, "\\b L", LATEX_BUILT},  // Ḻ latin capital letter l with line below
    {0x1E3B, "\\b l", LATEX_BUILT},  // ḻ latin small letter l with line below
    {0x1E3C, "\\accentunder{2}{L}", LATEX_BUILT},  // Ḽ latin capital letter l with circumflex below
    {0x1E3D, "\\accentunder{2}{l}", LATEX_BUILT},  // ḽ latin small letter l with circumflex below
    {0x1E3E, "\\'M", LATEX_BUILT},  // Ḿ latin capital letter m with acute
    {0x1E3F, "\\'m", LATEX_BUILT},  // ḿ latin small letter m with acute
    {0x1E40, "\\.M", LATEX_BUILT},  // Ṁ latin capital letter m with dot above
    {0x1E41, "\\.m", LATEX_BUILT},  // ṁ latin small letter m with dot above
    {0x1E42, "\\d M", LATEX_BUILT},  // Ṃ latin capital letter m with dot below
    {0x1E43, "\\d m", LATEX_BUILT},  // ṃ latin small letter m with dot below
    {0x1E44, "\\.N", LATEX_BUILT},  // Ṅ latin capital letter n with dot above
    {0x1E45, "\\.n", LATEX_BUILT},  // ṅ latin small letter n with dot above
    {0x1E46, "\\d N", LATEX_BUILT},  // Ṇ latin capital letter n with dot below
    {0x1E47, "\\d n", LATEX_BUILT},  // ṇ latin small letter n with dot below
    {0x1E48, "\\b N", LATEX_BUILT},  // Ṉ latin capital letter n with line below
    {0x1E49, "\\b n", LATEX_BUILT},  // ṉ latin small letter n with line below
    {0x1E4A, "\\accentunder{2}{N}", LATEX_BUILT},  // Ṋ latin capital letter n with circumflex below
    {0x1E4B, "\\accentunder{2}{n}", LATEX_BUILT},  // ṋ latin small letter n with circumflex below
    {0x1E4C, "\\accentover{1}{\\~O}", LATEX_BUILT},  // Ṍ latin capital letter o with tilde and acute
    {0x1E4D, "\\accentover{1}{\\~o}", LATEX_BUILT},  // ṍ latin small letter o with tilde and acute
    {0x1E4E, "\\accentover{4}{\\~O}", LATEX_BUILT},  // Ṏ latin capital letter o with tilde and diaeresis
    {0x1E4F, "\\accentover{4}{\\~o}", LATEX_BUILT},  // ṏ latin small letter o with tilde and diaeresis
    {0x1E50, "\\accentover{0}{\\=O}", LATEX_BUILT},  // Ṑ latin capital letter o with macron and grave
    {0x1E51, "\\accentover{0}{\\=o}", LATEX_BUILT},  // ṑ latin small letter o with macron and grave
    {0x1E52, "\\accentover{1}{\\=O}", LATEX_BUILT},  // Ṓ latin capital letter o with macron and acute
    {0x1E53, "\\accentover{1}{\\=o}", LATEX_BUILT},  // ṓ latin small letter o with macron and acute
    {0x1E54, "\\'P", LATEX_BUILT},  // Ṕ latin capital letter p with acute
    {0x1E55, "\\'p", LATEX_BUILT},  // ṕ latin small letter p with acute
    {0x1E56, "\\.P", LATEX_BUILT},  // Ṗ latin capital letter p with dot above
    {0x1E57, "\\.p", LATEX_BUILT},  // ṗ latin small letter p with dot above
    {0x1E58, "\\.R", LATEX_BUILT},  // Ṙ latin capital letter r with dot above
    {0x1E59, "\\.r", LATEX_BUILT},  // ṙ latin small letter r with dot above
    {0x1E5A, "\\d R", LATEX_BUILT},  // Ṛ latin capital letter r with dot below
    {0x1E5B, "\\d r", LATEX_BUILT},  // ṛ latin small letter r with dot below
    {0x1E5C, "\\d{\\=R}", LATEX_BUILT},  // Ṝ latin capital letter r with dot below and macron
    {0x1E5D, "\\d{\\=r}", LATEX_BUILT},  // ṝ latin small letter r with dot below and macron
    {0x1E5E, "\\b R", LATEX_BUILT},  // Ṟ latin capital letter r with line below
    {0x1E5F, "\\b r", LATEX_BUILT},  // ṟ latin small letter r with line below
    {0x1E60, "\\.S", LATEX_BUILT},  // Ṡ latin capital letter s with dot above
    {0x1E61, "\\.s", LATEX_BUILT},  // ṡ latin small letter s with dot above
    {0x1E62, "\\d S", LATEX_BUILT},  // Ṣ latin capital letter s with dot below
    {0x1E63, "\\d s", LATEX_BUILT},  // ṣ latin small letter s with dot below
    {0x1E64, "\\accentover{10}{\\'S}", LATEX_BUILT},  // Ṥ latin capital letter s with acute and dot above
    {0x1E65, "\\accentover{10}{\\'s}", LATEX_BUILT},  // ṥ latin small letter s with acute and dot above
    {0x1E66, "\\accentover{10}{\\v S}", LATEX_BUILT},  // Ṧ latin capital letter s with caron and dot above
    {0x1E67, "\\accentover{10}{\\v s}", LATEX_BUILT},  // ṧ latin small letter s with caron and dot above
    {0x1E68, "\\d{\\.S}", LATEX_BUILT},  // Ṩ latin capital letter s with dot below and dot above
    {0x1E69, "\\d{\\.s}", LATEX_BUILT},  // ṩ latin small letter s with dot below and dot above
    {0x1E6A, "\\.T", LATEX_BUILT},  // Ṫ latin capital letter t with dot above
    {0x1E6B, "\\.t", LATEX_BUILT},  // ṫ latin small letter t with dot above
    {0x1E6C, "\\d T", LATEX_BUILT},  // Ṭ latin capital letter t with dot below
    {0x1E6D, "\\d t", LATEX_BUILT},  // ṭ latin small letter t with dot below
    {0x1E6E, "\\b T", LATEX_BUILT},  // Ṯ latin capital letter t with line below
    {0x1E6F, "\\b t", LATEX_BUILT},  // ṯ latin small letter t with line below
    {0x1E70, "\\accentunder{2}{T}", LATEX_BUILT},  // Ṱ latin capital letter t with circumflex below
    {0x1E71, "\\accentunder{2}{t}", LATEX_BUILT},  // ṱ latin small letter t with circumflex below
    {0x1E72, "\\accentunder{4}{U}", LATEX_BUILT},  // Ṳ latin capital letter u with diaeresis below
    {0x1E73, "\\accentunder{4}{u}", LATEX_BUILT},  // ṳ latin small letter u with diaeresis below
    {0x1E74, "\\accentunder{3}{U}", LATEX_BUILT},  // Ṵ latin capital letter u with tilde below
    {0x1E75, "\\accentunder{3}{u}", LATEX_BUILT},  // ṵ latin small letter u with tilde below
    {0x1E76, "\\accentunder{2}{U}", LATEX_BUILT},  // Ṷ latin capital letter u with circumflex below
    {0x1E77, "\\accentunder{2}{u}", LATEX_BUILT},  // ṷ latin small letter u with circumflex below
    {0x1E78, "\\accentover{1}{\\~U}", LATEX_BUILT},  // Ṹ latin capital letter u with tilde and acute
    {0x1E79, "\\accentover{1}{\\~u}", LATEX_BUILT},  // ṹ latin small letter u with tilde and acute
    {0x1E7A, "\\accentover{4}{\\=U}", LATEX_BUILT},  // Ṻ latin capital letter u with macron and diaeresis
    {0x1E7B, "\\accentover{4}{\\=u}", LATEX_BUILT},  // ṻ latin small letter u with macron and diaeresis
    {0x1E7C, "\\~V", LATEX_BUILT},  // Ṽ latin capital letter v with tilde
    {0x1E7D, "\\~v", LATEX_BUILT},  // ṽ latin small letter v with tilde
    {0x1E7E, "\\d V", LATEX_BUILT},  // Ṿ latin capital letter v with dot below
    {0x1E7F, "\\d v", LATEX_BUILT},  // ṿ latin small letter v with dot below
    {0x1E80, "\\`W", LATEX_BUILT},  // Ẁ latin capital letter w with grave
    {0x1E81, "\\`w", LATEX_BUILT},  // ẁ latin small letter w with grave
    {0x1E82, "\\'W", LATEX_BUILT},  // Ẃ latin capital letter w with acute
    {0x1E83, "\\'w", LATEX_BUILT},  // ẃ latin small letter w with acute
    {0x1E84, "\\\"W", LATEX_BUILT},  // Ẅ latin capital letter w with diaeresis
    {0x1E85, "\\\"w", LATEX_BUILT},  // ẅ latin small letter w with diaeresis
    {0x1E86, "\\.W", LATEX_BUILT},  // Ẇ latin capital letter w with dot above
    {0x1E87, "\\.w", LATEX_BUILT},  // ẇ latin small letter w with dot above
    {0x1E88, "\\d W", LATEX_BUILT},  // Ẉ latin capital letter w with dot below
    {0x1E89, "\\d w", LATEX_BUILT},  // ẉ latin small letter w with dot below
    {0x1E8A, "\\.X", LATEX_BUILT},  // Ẋ latin capital letter x with dot above
    {0x1E8B, "\\.x", LATEX_BUILT},  // ẋ latin small letter x with dot above
    {0x1E8C, "\\\"X", LATEX_BUILT},  // Ẍ latin capital letter x with diaeresis
    {0x1E8D, "\\\"x", LATEX_BUILT},  // ẍ latin small letter x with diaeresis
    {0x1E8E, "\\.Y", LATEX_BUILT},  // Ẏ latin capital letter y with dot above
    {0x1E8F, "\\.y", LATEX_BUILT},  // ẏ latin small letter y with dot above
    {0x1E90, "\\^Z", LATEX_BUILT},  // Ẑ latin capital letter z with circumflex
    {0x1E91, "\\^z", LATEX_BUILT},  // ẑ latin small letter z with circumflex
    {0x1E92, "\\d Z", LATEX_BUILT},  // Ẓ latin capital letter z with dot below
    {0x1E93, "\\d z", LATEX_BUILT},  // ẓ latin small letter z with dot below
    {0x1E94, "\\b Z", LATEX_BUILT},  // Ẕ latin capital letter z with line below
    {0x1E95, "\\b z", LATEX_BUILT},  // ẕ latin small letter z with line below
    {0x1E96, "\\b h", LATEX_BUILT},  // ẖ latin small letter h with line below
    {0x1E97, "\\\"t", LATEX_BUILT},  // ẗ latin small letter t with diaeresis
    {0x1E98, "\\r w", LATEX_BUILT},  // ẘ latin small letter w with ring above
    {0x1E99, "\\r y", LATEX_BUILT},  // ẙ latin small letter y with ring above
    {0x1E9E, "\\textrm{\\SS}", LATEX_BUILT},  // ẞ latin capital letter sharp s
    {0x1EA0, "\\d A", LATEX_VIETNAMESE},  // Ạ latin capital letter a with dot below
    {0x1EA1, "\\d a", LATEX_VIETNAMESE},  // ạ latin small letter a with dot below
    {0x1EA2, "\\h A", LATEX_VIETNAMESE},  // Ả latin capital letter a with hook above
    {0x1EA3, "\\h a", LATEX_VIETNAMESE},  // ả latin small letter a with hook above
    {0x1EA4, "\\'\\ACIRCUMFLEX", LATEX_VIETNAMESE},  // Ấ latin capital letter a with circumflex and acute
    {0x1EA5, "\\'\\acircumflex", LATEX_VIETNAMESE},  // ấ latin small letter a with circumflex and acute
    {0x1EA6, "\\`\\ACIRCUMFLEX", LATEX_VIETNAMESE},  // Ầ latin capital letter a with circumflex and grave
    {0x1EA7, "\\`\\acircumflex", LATEX_VIETNAMESE},  // ầ latin small letter a with circumflex and grave
    {0x1EA8, "\\h\\ACIRCUMFLEX", LATEX_VIETNAMESE},  // Ẩ latin capital letter a with circumflex and hook above
    {0x1EA9, "\\h\\acircumflex", LATEX_VIETNAMESE},  // ẩ latin small letter a with circumflex and hook above
    {0x1EAA, "\\~\\ACIRCUMFLEX", LATEX_VIETNAMESE},  // Ẫ latin capital letter a with circumflex and tilde
    {0x1EAB, "\\~\\acircumflex", LATEX_VIETNAMESE},  // ẫ latin small letter a with circumflex and tilde
    {0x1EAC, "\\d\\ACIRCUMFLEX", LATEX_VIETNAMESE},  // Ậ latin capital letter a with circumflex and dot below
    {0x1EAD, "\\d\\acircumflex", LATEX_VIETNAMESE},  // ậ latin small letter a with circumflex and dot below
    {0x1EAE, "\\'\\ABREVE", LATEX_VIETNAMESE},  // Ắ latin capital letter a with breve and acute
    {0x1EAF, "\\'\\abreve", LATEX_VIETNAMESE},  // ắ latin small letter a with breve and acute
    {0x1EB0, "\\`\\ABREVE", LATEX_VIETNAMESE},  // Ằ latin capital letter a with breve and grave
    {0x1EB1, "\\`\\abreve", LATEX_VIETNAMESE},  // ằ latin small letter a with breve and grave
    {0x1EB2, "\\h\\ABREVE", LATEX_VIETNAMESE},  // Ẳ latin capital letter a with breve and hook above
    {0x1EB3, "\\h\\abreve", LATEX_VIETNAMESE},  // ẳ latin small letter a with breve and hook above
    {0x1EB4, "\\~\\ABREVE", LATEX_VIETNAMESE},  // Ẵ latin capital letter a with breve and tilde
    {0x1EB5, "\\~\\abreve", LATEX_VIETNAMESE},  // ẵ latin small letter a with breve and tilde
    {0x1EB6, "\\d\\ABREVE", LATEX_VIETNAMESE},  // Ặ latin capital letter a with breve and dot below
    {0x1EB7, "\\d\\abreve", LATEX_VIETNAMESE},  // ặ latin small letter a with breve and dot below
    {0x1EB8, "\\d E", LATEX_VIETNAMESE},  // Ẹ latin capital letter e with dot below
    {0x1EB9, "\\d e", LATEX_VIETNAMESE},  // ẹ latin small letter e with dot below
    {0x1EBA, "\\h E", LATEX_VIETNAMESE},  // Ẻ latin capital letter e with hook above
    {0x1EBB, "\\h e", LATEX_VIETNAMESE},  // ẻ latin small letter e with hook above
    {0x1EBC, "\\~E", LATEX_VIETNAMESE},  // Ẽ latin capital letter e with tilde
    {0x1EBD, "\\~e", LATEX_VIETNAMESE},  // ẽ latin small letter e with tilde
    {0x1EBE, "\\'\\ECIRCUMFLEX", LATEX_VIETNAMESE},  // Ế latin capital letter e with circumflex and acute
    {0x1EBF, "\\'\\ecircumflex", LATEX_VIETNAMESE},  // ế latin small letter e with circumflex and acute
    {0x1EC0, "\\`\\ECIRCUMFLEX", LATEX_VIETNAMESE},  // Ề latin capital letter e with circumflex and grave
    {0x1EC1, "\\`\\ecircumflex", LATEX_VIETNAMESE},  // ề latin small letter e with circumflex and grave
    {0x1EC2, "\\h\\ECIRCUMFLEX", LATEX_VIETNAMESE},  // Ể latin capital letter e with circumflex and hook above
    {0x1EC3, "\\h\\ecircumflex", LATEX_VIETNAMESE},  // ể latin small letter e with circumflex and hook above
    {0x1EC4, "\\~\\ECIRCUMFLEX", LATEX_VIETNAMESE},  // Ễ latin capital letter e with circumflex and tilde
    {0x1EC5, "\\~\\ecircumflex", LATEX_VIETNAMESE},  // ễ latin small letter e with circumflex and tilde
    {0x1EC6, "\\d\\ECIRCUMFLEX", LATEX_VIETNAMESE},  // Ệ latin capital letter e with circumflex and dot below
    {0x1EC7, "\\d\\ecircumflex", LATEX_VIETNAMESE},  // ệ latin small letter e with circumflex and dot below
    {0x1EC8, "\\h I", LATEX_VIETNAMESE},  // Ỉ latin capital letter i with hook above
    {0x1EC9, "\\h i", LATEX_VIETNAMESE},  // ỉ latin small letter i with hook above
    {0x1ECA, "\\d I", LATEX_VIETNAMESE},  // Ị latin capital letter i with dot below
    {0x1ECB, "\\d i", LATEX_VIETNAMESE},  // ị latin small letter i with dot below
    {0x1ECC, "\\d O", LATEX_VIETNAMESE},  // Ọ latin capital letter o with dot below
    {0x1ECD, "\\d o", LATEX_VIETNAMESE},  // ọ latin small letter o with dot below
    {0x1ECE, "\\h O", LATEX_VIETNAMESE},  // Ỏ latin capital letter o with hook above
    {0x1ECF, "\\h o", LATEX_VIETNAMESE},  // ỏ latin small letter o with hook above
    {0x1ED0, "\\'\\OCIRCUMFLEX", LATEX_VIETNAMESE},  // Ố latin capital letter o with circumflex and acute
    {0x1ED1, "\\'\\ocircumflex", LATEX_VIETNAMESE},  // ố latin small letter o with circumflex and acute
    {0x1ED2, "\\`\\OCIRCUMFLEX", LATEX_VIETNAMESE},  // Ồ latin capital letter o with circumflex and grave
    {0x1ED3, "\\`\\ocircumflex", LATEX_VIETNAMESE},  // ồ latin small letter o with circumflex and grave
    {0x1ED4, "\\h\\OCIRCUMFLEX", LATEX_VIETNAMESE},  // Ổ latin capital letter o with circumflex and hook above
    {0x1ED5, "\\h\\ocircumflex", LATEX_VIETNAMESE},  // ổ latin small letter o with circumflex and hook above
    {0x1ED6, "\\~\\OCIRCUMFLEX", LATEX_VIETNAMESE},  // Ỗ latin capital letter o with circumflex and tilde
    {0x1ED7, "\\~\\ocircumflex", LATEX_VIETNAMESE},  // ỗ latin small letter o with circumflex and tilde
    {0x1ED8, "\\d\\OCIRCUMFLEX", LATEX_VIETNAMESE},  // Ộ latin capital letter o with circumflex and dot below
    {0x1ED9, "\\d\\ocircumflex", LATEX_VIETNAMESE},  // ộ latin small letter o with circumflex and dot below
    {0x1EDA, "\\'\\OHORN", LATEX_VIETNAMESE},  // Ớ latin capital letter o with horn and acute
    {0x1EDB, "\\'\\ohorn", LATEX_VIETNAMESE},  // ớ latin small letter o with horn and acute
    {0x1EDC, "\\`\\OHORN", LATEX_VIETNAMESE},  // Ờ latin capital letter o with horn and grave
    {0x1EDD, "\\`\\ohorn", LATEX_VIETNAMESE},  // ờ latin small letter o with horn and grave
    {0x1EDE, "\\h\\OHORN", LATEX_VIETNAMESE},  // Ở latin capital letter o with horn and hook above
    {0x1EDF, "\\h\\ohorn", LATEX_VIETNAMESE},  // ở latin small letter o with horn and hook above
    {0x1EE0, "\\~\\OHORN", LATEX_VIETNAMESE},  // Ỡ latin capital letter o with horn and tilde
    {0x1EE1, "\\~\\ohorn", LATEX_VIETNAMESE},  // ỡ latin small letter o with horn and tilde
    {0x1EE2, "\\d\\OHORN", LATEX_VIETNAMESE},  // Ợ latin capital letter o with horn and dot below
    {0x1EE3, "\\d\\ohorn", LATEX_VIETNAMESE},  // ợ latin small letter o with horn and dot below
    {0x1EE4, "\\d U", LATEX_VIETNAMESE},  // Ụ latin capital letter u with dot below
    {0x1EE5, "\\d u", LATEX_VIETNAMESE},  // ụ latin small letter u with dot below
    {0x1EE6, "\\h U", LATEX_VIETNAMESE},  // Ủ latin capital letter u with hook above
    {0x1EE7, "\\h u", LATEX_VIETNAMESE},  // ủ latin small letter u with hook above
    {0x1EE8, "\\'\\UHORN", LATEX_VIETNAMESE},  // Ứ latin capital letter u with horn and acute
    {0x1EE9, "\\'\\uhorn", LATEX_VIETNAMESE},  // ứ latin small letter u with horn and acute
    {0x1EEA, "\\`\\UHORN", LATEX_VIETNAMESE},  // Ừ latin capital letter u with horn and grave
    {0x1EEB, "\\`\\uhorn", LATEX_VIETNAMESE},  // ừ latin small letter u with horn and grave
    {0x1EEC, "\\h\\UHORN", LATEX_VIETNAMESE},  // Ử latin capital letter u with horn and hook above
    {0x1EED, "\\h\\uhorn", LATEX_VIETNAMESE},  // ử latin small letter u with horn and hook above
    {0x1EEE, "\\~\\UHORN", LATEX_VIETNAMESE},  // Ữ latin capital letter u with horn and tilde
    {0x1EEF, "\\~\\uhorn", LATEX_VIETNAMESE},  // ữ latin small letter u with horn and tilde
    {0x1EF0, "\\d\\UHORN", LATEX_VIETNAMESE},  // Ự latin capital letter u with horn and dot below
    {0x1EF1, "\\d\\uhorn", LATEX_VIETNAMESE},  // ự latin small letter u with horn and dot below
    {0x1EF2, "\\`Y", LATEX_BUILT},  // Ỳ latin capital letter y with grave
    {0x1EF3, "\\`y", LATEX_BUILT},  // ỳ latin small letter y with grave
    {0x1EF4, "\\d Y", LATEX_VIETNAMESE},  // Ỵ latin capital letter y with dot below
    {0x1EF5, "\\d y", LATEX_VIETNAMESE},  // ỵ latin small letter y with dot below
    {0x1EF6, "\\h Y", LATEX_VIETNAMESE},  // Ỷ latin capital letter y with hook above
    {0x1EF7, "\\h y", LATEX_VIETNAMESE},  // ỷ latin small letter y with hook above
    {0x1EF8, "\\~Y", LATEX_VIETNAMESE},  // Ỹ latin capital letter y with tilde
    {0x1EF9, "\\~y", LATEX_VIETNAMESE},  // ỹ latin small letter y with tilde
    {0x1F00, "\\ensuregreek{\\accpsili\\textalpha}", LATEX_GREEK},  // ἀ greek small letter alpha with psili
    {0x1F01, "\\ensuregreek{\\accdasia\\textalpha}", LATEX_GREEK},  // ἁ greek small letter alpha with dasia
    {0x1F02, "\\ensuregreek{\\accpsilivaria\\textalpha}", LATEX_GREEK},  // ἂ greek small letter alpha with psili and varia
    {0x1F03, "\\ensuregreek{\\accdasiavaria\\textalpha}", LATEX_GREEK},  // ἃ greek small letter alpha with dasia and varia
    {0x1F04, "\\ensuregreek{\\accpsilioxia\\textalpha}", LATEX_GREEK},  // ἄ greek small letter alpha with psili and oxia
    {0x1F05, "\\ensuregreek{\\accdasiaoxia\\textalpha}", LATEX_GREEK},  // ἅ greek small letter alpha with dasia and oxia
    {0x1F06, "\\ensuregreek{\\accpsiliperispomeni\\textalpha}", LATEX_GREEK},  // ἆ greek small letter alpha with psili and perispomeni
    {0x1F07, "\\ensuregreek{\\accdasiaperispomeni\\textalpha}", LATEX_GREEK},  // ἇ greek small letter alpha with dasia and perispomeni
    {0x1F08, "\\ensuregreek{\\accpsili\\textAlpha}", LATEX_GREEK},  // Ἀ greek capital letter alpha with psili
    {0x1F09, "\\ensuregreek{\\accdasia\\textAlpha}", LATEX_GREEK},  // Ἁ greek capital letter alpha with dasia
    {0x1F0A, "\\ensuregreek{\\accpsilivaria\\textAlpha}", LATEX_GREEK},  // Ἂ greek capital letter alpha with psili and varia
    {0x1F0B, "\\ensuregreek{\\accdasiavaria\\textAlpha}", LATEX_GREEK},  // Ἃ greek capital letter alpha with dasia and varia
    {0x1F0C, "\\ensuregreek{\\accpsilioxia\\textAlpha}", LATEX_GREEK},  // Ἄ greek capital letter alpha with psili and oxia
    {0x1F0D, "\\ensuregreek{\\accdasiaoxia\\textAlpha}", LATEX_GREEK},  // Ἅ greek capital letter alpha with dasia and oxia
    {0x1F0E, "\\ensuregreek{\\accpsiliperispomeni\\textAlpha}", LATEX_GREEK},  // Ἆ greek capital letter alpha with psili and perispomeni
    {0x1F0F, "\\ensuregreek{\\accdasiaperispomeni\\textAlpha}", LATEX_GREEK},  // Ἇ greek capital letter alpha with dasia and perispomeni
    {0x1F10, "\\ensuregreek{\\accpsili\\textepsilon}", LATEX_GREEK},  // ἐ greek small letter epsilon with psili
    {0x1F11, "\\ensuregreek{\\accdasia\\textepsilon}", LATEX_GREEK},  // ἑ greek small letter epsilon with dasia
    {0x1F12, "\\ensuregreek{\\accpsilivaria\\textepsilon}", LATEX_GREEK},  // ἒ greek small letter epsilon with psili and varia
    {0x1F13, "\\ensuregreek{\\accdasiavaria\\textepsilon}", LATEX_GREEK},  // ἓ greek small letter epsilon with dasia and varia
    {0x1F14, "\\ensuregreek{\\accpsilioxia\\textepsilon}", LATEX_GREEK},  // ἔ greek small letter epsilon with psili and oxia
    {0x1F15, "\\ensuregreek{\\accdasiaoxia\\textepsilon}", LATEX_GREEK},  // ἕ greek small letter epsilon with dasia and oxia
    {0x1F18, "\\ensuregreek{\\accpsili\\textEpsilon}", LATEX_GREEK},  // Ἐ greek capital letter epsilon with psili
    {0x1F19, "\\ensuregreek{\\accdasia\\textEpsilon}", LATEX_GREEK},  // Ἑ greek capital letter epsilon with dasia
    {0x1F1A, "\\ensuregreek{\\accpsilivaria\\textEpsilon}", LATEX_GREEK},  // Ἒ greek capital letter epsilon with psili and varia
    {0x1F1B, "\\ensuregreek{\\accdasiavaria\\textEpsilon}", LATEX_GREEK},  // Ἓ greek capital letter epsilon with dasia and varia
    {0x1F1C, "\\ensuregreek{\\accpsilioxia\\textEpsilon}", LATEX_GREEK},  // Ἔ greek capital letter epsilon with psili and oxia
    {0x1F1D, "\\ensuregreek{\\accdasiaoxia\\textEpsilon}", LATEX_GREEK},  // Ἕ greek capital letter epsilon with dasia and oxia
    {0x1F20, "\\ensuregreek{\\accpsili\\texteta}", LATEX_GREEK},  // ἠ greek small letter eta with psili
    {0x1F21, "\\ensuregreek{\\accdasia\\texteta}", LATEX_GREEK},  // ἡ greek small letter eta with dasia
    {0x1F22, "\\ensuregreek{\\accpsilivaria\\texteta}", LATEX_GREEK},  // ἢ greek small letter eta with psili and varia
    {0x1F23, "\\ensuregreek{\\accdasiavaria\\texteta}", LATEX_GREEK},  // ἣ greek small letter eta with dasia and varia
    {0x1F24, "\\ensuregreek{\\accpsilioxia\\texteta}", LATEX_GREEK},  // ἤ greek small letter eta with psili and oxia
    {0x1F25, "\\ensuregreek{\\accdasiaoxia\\texteta}", LATEX_GREEK},  // ἥ greek small letter eta with dasia and oxia
    {0x1F26, "\\ensuregreek{\\accpsiliperispomeni\\texteta}", LATEX_GREEK},  // ἦ greek small letter eta with psili and perispomeni
    {0x1F27, "\\ensuregreek{\\accdasiaperispomeni\\texteta}", LATEX_GREEK},  // ἧ greek small letter eta with dasia and perispomeni
    {0x1F28, "\\ensuregreek{\\accpsili\\textEta}", LATEX_GREEK},  // Ἠ greek capital letter eta with psili
    {0x1F29, "\\ensuregreek{\\accdasia\\textEta}", LATEX_GREEK},  // Ἡ greek capital letter eta with dasia
    {0x1F2A, "\\ensuregreek{\\accpsilivaria\\textEta}", LATEX_GREEK},  // Ἢ greek capital letter eta with psili and varia
    {0x1F2B, "\\ensuregreek{\\accdasiavaria\\textEta}", LATEX_GREEK},  // Ἣ greek capital letter eta with dasia and varia
    {0x1F2C, "\\ensuregreek{\\accpsilioxia\\textEta}", LATEX_GREEK},  // Ἤ greek capital letter eta with psili and oxia
    {0x1F2D, "\\ensuregreek{\\accdasiaoxia\\textEta}", LATEX_GREEK},  // Ἥ greek capital letter eta with dasia and oxia
    {0x1F2E, "\\ensuregreek{\\accpsiliperispomeni\\textEta}", LATEX_GREEK},  // Ἦ greek capital letter eta with psili and perispomeni
    {0x1F2F, "\\ensuregreek{\\accdasiaperispomeni\\textEta}", LATEX_GREEK},  // Ἧ greek capital letter eta with dasia and perispomeni
    {0x1F30, "\\ensuregreek{\\accpsili\\textiota}", LATEX_GREEK},  // ἰ greek small letter iota with psili
    {0x1F31, "\\ensuregreek{\\accdasia\\textiota}", LATEX_GREEK},  // ἱ greek small letter iota with dasia
    {0x1F32, "\\ensuregreek{\\accpsilivaria\\textiota}", LATEX_GREEK},  // ἲ greek small letter iota with psili and varia
    {0x1F33, "\\ensuregreek{\\accdasiavaria\\textiota}", LATEX_GREEK},  // ἳ greek small letter iota with dasia and varia
    {0x1F34, "\\ensuregreek{\\accpsilioxia\\textiota}", LATEX_GREEK},  // ἴ greek small letter iota with psili and oxia
    {0x1F35, "\\ensuregreek{\\accdasiaoxia\\textiota}", LATEX_GREEK},  // ἵ greek small letter iota with dasia and oxia
    {0x1F36, "\\ensuregreek{\\accpsiliperispomeni\\textiota}", LATEX_GREEK},  // ἶ greek small letter iota with psili and perispomeni
    {0x1F37, "\\ensuregreek{\\accdasiaperispomeni\\textiota}", LATEX_GREEK},  // ἷ greek small letter iota with dasia and perispomeni
    {0x1F38, "\\ensuregreek{\\accpsili\\textIota}", LATEX_GREEK},  // Ἰ greek capital letter iota with psili
    {0x1F39, "\\ensuregreek{\\accdasia\\textIota}", LATEX_GREEK},  // Ἱ greek capital letter iota with dasia
    {0x1F3A, "\\ensuregreek{\\accpsilivaria\\textIota}", LATEX_GREEK},  // Ἲ greek capital letter iota with psili and varia
    {0x1F3B, "\\ensuregreek{\\accdasiavaria\\textIota}", LATEX_GREEK},  // Ἳ greek capital letter iota with dasia and varia
    {0x1F3C, "\\ensuregreek{\\accpsilioxia\\textIota}", LATEX_GREEK},  // Ἴ greek capital letter iota with psili and oxia
    {0x1F3D, "\\ensuregreek{\\accdasiaoxia\\textIota}", LATEX_GREEK},  // Ἵ greek capital letter iota with dasia and oxia
    {0x1F3E, "\\ensuregreek{\\accpsiliperispomeni\\textIota}", LATEX_GREEK},  // Ἶ greek capital letter iota with psili and perispomeni
    {0x1F3F, "\\ensuregreek{\\accdasiaperispomeni\\textIota}", LATEX_GREEK},  // Ἷ greek capital letter iota with dasia and perispomeni
    {0x1F40, "\\ensuregreek{\\accpsili\\textomicron}", LATEX_GREEK},  // ὀ greek small letter omicron with psili
    {0x1F41, "\\ensuregreek{\\accdasia\\textomicron}", LATEX_GREEK},  // ὁ greek small letter omicron with dasia
    {0x1F42, "\\ensuregreek{\\accpsilivaria\\textomicron}", LATEX_GREEK},  // ὂ greek small letter omicron with psili and varia
    {0x1F43, "\\ensuregreek{\\accdasiavaria\\textomicron}", LATEX_GREEK},  // ὃ greek small letter omicron with dasia and varia
    {0x1F44, "\\ensuregreek{\\accpsilioxia\\textomicron}", LATEX_GREEK},  // ὄ greek small letter omicron with psili and oxia
    {0x1F45, "\\ensuregreek{\\accdasiaoxia\\textomicron}", LATEX_GREEK},  // ὅ greek small letter omicron with dasia and oxia
    {0x1F48, "\\ensuregreek{\\accpsili\\textOmicron}", LATEX_GREEK},  // Ὀ greek capital letter omicron with psili
    {0x1F49, "\\ensuregreek{\\accdasia\\textOmicron}", LATEX_GREEK},  // Ὁ greek capital letter omicron with dasia
    {0x1F4A, "\\ensuregreek{\\accpsilivaria\\textOmicron}", LATEX_GREEK},  // Ὂ greek capital letter omicron with psili and varia
    {0x1F4B, "\\ensuregreek{\\accdasiavaria\\textOmicron}", LATEX_GREEK},  // Ὃ greek capital letter omicron with dasia and varia
    {0x1F4C, "\\ensuregreek{\\accpsilioxia\\textOmicron}", LATEX_GREEK},  // Ὄ greek capital letter omicron with psili and oxia
    {0x1F4D, "\\ensuregreek{\\accdasiaoxia\\textOmicron}", LATEX_GREEK},  // Ὅ greek capital letter omicron with dasia and oxia
    {0x1F50, "\\ensuregreek{\\accpsili\\textupsilon}", LATEX_GREEK},  // ὐ greek small letter upsilon with psili
    {0x1F51, "\\ensuregreek{\\accdasia\\textupsilon}", LATEX_GREEK},  // ὑ greek small letter upsilon with dasia
    {0x1F52, "\\ensuregreek{\\accpsilivaria\\textupsilon}", LATEX_GREEK},  // ὒ greek small letter upsilon with psili and varia
    {0x1F53, "\\ensuregreek{\\accdasiavaria\\textupsilon}", LATEX_GREEK},  // ὓ greek small letter upsilon with dasia and varia
    {0x1F54, "\\ensuregreek{\\accpsilioxia\\textupsilon}", LATEX_GREEK},  // ὔ greek small letter upsilon with psili and oxia
    {0x1F55, "\\ensuregreek{\\accdasiaoxia\\textupsilon}", LATEX_GREEK},  // ὕ greek small letter upsilon with dasia and oxia
    {0x1F56, "\\ensuregreek{\\accpsiliperispomeni\\textupsilon}", LATEX_GREEK},  // ὖ greek small letter upsilon with psili and perispomeni
    {0x1F57, "\\ensuregreek{\\accdasiaperispomeni\\textupsilon}", LATEX_GREEK},  // ὗ greek small letter upsilon with dasia and perispomeni
    {0x1F59, "\\ensuregreek{\\accdasia\\textUpsilon}", LATEX_GREEK},  // Ὑ greek capital letter upsilon with dasia
    {0x1F5B, "\\ensuregreek{\\accdasiavaria\\textUpsilon}", LATEX_GREEK},  // Ὓ greek capital letter upsilon with dasia and varia
    {0x1F5D, "\\ensuregreek{\\accdasiaoxia\\textUpsilon}", LATEX_GREEK},  // Ὕ greek capital letter upsilon with dasia and oxia
    {0x1F5F, "\\ensuregreek{\\accdasiaperispomeni\\textUpsilon}", LATEX_GREEK},  // Ὗ greek capital letter upsilon with dasia and perispomeni
    {0x1F60, "\\ensuregreek{\\accpsili\\textomega}", LATEX_GREEK},  // ὠ greek small letter omega with psili
    {0x1F61, "\\ensuregreek{\\accdasia\\textomega}", LATEX_GREEK},  // ὡ greek small letter omega with dasia
    {0x1F62, "\\ensuregreek{\\accpsilivaria\\textomega}", LATEX_GREEK},  // ὢ greek small letter omega with psili and varia
    {0x1F63, "\\ensuregreek{\\accdasiavaria\\textomega}", LATEX_GREEK},  // ὣ greek small letter omega with dasia and varia
    {0x1F64, "\\ensuregreek{\\accpsilioxia\\textomega}", LATEX_GREEK},  // ὤ greek small letter omega with psili and oxia
    {0x1F65, "\\ensuregreek{\\accdasiaoxia\\textomega}", LATEX_GREEK},  // ὥ greek small letter omega with dasia and oxia
    {0x1F66, "\\ensuregreek{\\accpsiliperispomeni\\textomega}", LATEX_GREEK},  // ὦ greek small letter omega with psili and perispomeni
    {0x1F67, "\\ensuregreek{\\accdasiaperispomeni\\textomega}", LATEX_GREEK},  // ὧ greek small letter omega with dasia and perispomeni
    {0x1F68, "\\ensuregreek{\\accpsili\\textOmega}", LATEX_GREEK},  // Ὠ greek capital letter omega with psili
    {0x1F69, "\\ensuregreek{\\accdasia\\textOmega}", LATEX_GREEK},  // Ὡ greek capital letter omega with dasia
    {0x1F6A, "\\ensuregreek{\\accpsilivaria\\textOmega}", LATEX_GREEK},  // Ὢ greek capital letter omega with psili and varia
    {0x1F6B, "\\ensuregreek{\\accdasiavaria\\textOmega}", LATEX_GREEK},  // Ὣ greek capital letter omega with dasia and varia
    {0x1F6C, "\\ensuregreek{\\accpsilioxia\\textOmega}", LATEX_GREEK},  // Ὤ greek capital letter omega with psili and oxia
    {0x1F6D, "\\ensuregreek{\\accdasiaoxia\\textOmega}", LATEX_GREEK},  // Ὥ greek capital letter omega with dasia and oxia
    {0x1F6E, "\\ensuregreek{\\accpsiliperispomeni\\textOmega}", LATEX_GREEK},  // Ὦ greek capital letter omega with psili and perispomeni
    {0x1F6F, "\\ensuregreek{\\accdasiaperispomeni\\textOmega}", LATEX_GREEK},  // Ὧ greek capital letter omega with dasia and perispomeni
    {0x1F70, "\\ensuregreek{\\accvaria\\textalpha}", LATEX_GREEK},  // ὰ greek small letter alpha with varia
    {0x1F71, "\\ensuregreek{\\acctonos\\textalpha}", LATEX_GREEK},  // ά greek small letter alpha with oxia
    {0x1F72, "\\ensuregreek{\\accvaria\\textepsilon}", LATEX_GREEK},  // ὲ greek small letter epsilon with varia
    {0x1F73, "\\ensuregreek{\\acctonos\\textepsilon}", LATEX_GREEK},  // έ greek small letter epsilon with oxia
    {0x1F74, "\\ensuregreek{\\accvaria\\texteta}", LATEX_GREEK},  // ὴ greek small letter eta with varia
    {0x1F75, "\\ensuregreek{\\acctonos\\texteta}", LATEX_GREEK},  // ή greek small letter eta with oxia
    {0x1F76, "\\ensuregreek{\\accvaria\\textiota}", LATEX_GREEK},  // ὶ greek small letter iota with varia
    {0x1F77, "\\ensuregreek{\\acctonos\\textiota}", LATEX_GREEK},  // ί greek small letter iota with oxia
    {0x1F78, "\\ensuregreek{\\accvaria\\textomicron}", LATEX_GREEK},  // ὸ greek small letter omicron with varia
    {0x1F79, "\\ensuregreek{\\acctonos\\textomicron}", LATEX_GREEK},  // ό greek small letter omicron with oxia
    {0x1F7A, "\\ensuregreek{\\accvaria\\textupsilon}", LATEX_GREEK},  // ὺ greek small letter upsilon with varia
    {0x1F7B, "\\ensuregreek{\\acctonos\\textupsilon}", LATEX_GREEK},  // ύ greek small letter upsilon with oxia
    {0x1F7C, "\\ensuregreek{\\accvaria\\textomega}", LATEX_GREEK},  // ὼ greek small letter omega with varia
    {0x1F7D, "\\ensuregreek{\\acctonos\\textomega}", LATEX_GREEK},  // ώ greek small letter omega with oxia
    {0x1F80, "\\ensuregreek{\\accpsili\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾀ greek small letter alpha with psili and ypogegrammeni
    {0x1F81, "\\ensuregreek{\\accdasia\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾁ greek small letter alpha with dasia and ypogegrammeni
    {0x1F82, "\\ensuregreek{\\accpsilivaria\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾂ greek small letter alpha with psili and varia and ypogegrammeni
    {0x1F83, "\\ensuregreek{\\accdasiavaria\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾃ greek small letter alpha with dasia and varia and ypogegrammeni
    {0x1F84, "\\ensuregreek{\\accpsilioxia\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾄ greek small letter alpha with psili and oxia and ypogegrammeni
    {0x1F85, "\\ensuregreek{\\accdasiaoxia\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾅ greek small letter alpha with dasia and oxia and ypogegrammeni
    {0x1F86, "\\ensuregreek{\\accpsiliperispomeni\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾆ greek small letter alpha with psili and perispomeni and ypogegrammeni
    {0x1F87, "\\ensuregreek{\\accdasiaperispomeni\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾇ greek small letter alpha with dasia and perispomeni and ypogegrammeni
    {0x1F88, "\\ensuregreek{\\accpsili\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾈ greek capital letter alpha with psili and prosgegrammeni
    {0x1F89, "\\ensuregreek{\\accdasia\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾉ greek capital letter alpha with dasia and prosgegrammeni
    {0x1F8A, "\\ensuregreek{\\accpsilivaria\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾊ greek capital letter alpha with psili and varia and prosgegrammeni
    {0x1F8B, "\\ensuregreek{\\accdasiavaria\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾋ greek capital letter alpha with dasia and varia and prosgegrammeni
    {0x1F8C, "\\ensuregreek{\\accpsilioxia\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾌ greek capital letter alpha with psili and oxia and prosgegrammeni
    {0x1F8D, "\\ensuregreek{\\accdasiaoxia\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾍ greek capital letter alpha with dasia and oxia and prosgegrammeni
    {0x1F8E, "\\ensuregreek{\\accpsiliperispomeni\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾎ greek capital letter alpha with psili and perispomeni and prosgegrammeni
    {0x1F8F, "\\ensuregreek{\\accdasiaperispomeni\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾏ greek capital letter alpha with dasia and perispomeni and prosgegrammeni
    {0x1F90, "\\ensuregreek{\\accpsili\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾐ greek small letter eta with psili and ypogegrammeni
    {0x1F91, "\\ensuregreek{\\accdasia\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾑ greek small letter eta with dasia and ypogegrammeni
    {0x1F92, "\\ensuregreek{\\accpsilivaria\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾒ greek small letter eta with psili and varia and ypogegrammeni
    {0x1F93, "\\ensuregreek{\\accdasiavaria\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾓ greek small letter eta with dasia and varia and ypogegrammeni
    {0x1F94, "\\ensuregreek{\\accpsilioxia\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾔ greek small letter eta with psili and oxia and ypogegrammeni
    {0x1F95, "\\ensuregreek{\\accdasiaoxia\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾕ greek small letter eta with dasia and oxia and ypogegrammeni
    {0x1F96, "\\ensuregreek{\\accpsiliperispomeni\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾖ greek small letter eta with psili and perispomeni and ypogegrammeni
    {0x1F97, "\\ensuregreek{\\accdasiaperispomeni\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ᾗ greek small letter eta with dasia and perispomeni and ypogegrammeni
    {0x1F98, "\\ensuregreek{\\accpsili\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾘ greek capital letter eta with psili and prosgegrammeni
    {0x1F99, "\\ensuregreek{\\accdasia\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾙ greek capital letter eta with dasia and prosgegrammeni
    {0x1F9A, "\\ensuregreek{\\accpsilivaria\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾚ greek capital letter eta with psili and varia and prosgegrammeni
    {0x1F9B, "\\ensuregreek{\\accdasiavaria\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾛ greek capital letter eta with dasia and varia and prosgegrammeni
    {0x1F9C, "\\ensuregreek{\\accpsilioxia\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾜ greek capital letter eta with psili and oxia and prosgegrammeni
    {0x1F9D, "\\ensuregreek{\\accdasiaoxia\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾝ greek capital letter eta with dasia and oxia and prosgegrammeni
    {0x1F9E, "\\ensuregreek{\\accpsiliperispomeni\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾞ greek capital letter eta with psili and perispomeni and prosgegrammeni
    {0x1F9F, "\\ensuregreek{\\accdasiaperispomeni\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ᾟ greek capital letter eta with dasia and perispomeni and prosgegrammeni
    {0x1FA0, "\\ensuregreek{\\accpsili\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾠ greek small letter omega with psili and ypogegrammeni
    {0x1FA1, "\\ensuregreek{\\accdasia\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾡ greek small letter omega with dasia and ypogegrammeni
    {0x1FA2, "\\ensuregreek{\\accpsilivaria\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾢ greek small letter omega with psili and varia and ypogegrammeni
    {0x1FA3, "\\ensuregreek{\\accdasiavaria\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾣ greek small letter omega with dasia and varia and ypogegrammeni
    {0x1FA4, "\\ensuregreek{\\accpsilioxia\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾤ greek small letter omega with psili and oxia and ypogegrammeni
    {0x1FA5, "\\ensuregreek{\\accdasiaoxia\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾥ greek small letter omega with dasia and oxia and ypogegrammeni
    {0x1FA6, "\\ensuregreek{\\accpsiliperispomeni\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾦ greek small letter omega with psili and perispomeni and ypogegrammeni
    {0x1FA7, "\\ensuregreek{\\accdasiaperispomeni\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ᾧ greek small letter omega with dasia and perispomeni and ypogegrammeni
    {0x1FA8, "\\ensuregreek{\\accpsili\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾨ greek capital letter omega with psili and prosgegrammeni
    {0x1FA9, "\\ensuregreek{\\accdasia\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾩ greek capital letter omega with dasia and prosgegrammeni
    {0x1FAA, "\\ensuregreek{\\accpsilivaria\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾪ greek capital letter omega with psili and varia and prosgegrammeni
    {0x1FAB, "\\ensuregreek{\\accdasiavaria\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾫ greek capital letter omega with dasia and varia and prosgegrammeni
    {0x1FAC, "\\ensuregreek{\\accpsilioxia\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾬ greek capital letter omega with psili and oxia and prosgegrammeni
    {0x1FAD, "\\ensuregreek{\\accdasiaoxia\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾭ greek capital letter omega with dasia and oxia and prosgegrammeni
    {0x1FAE, "\\ensuregreek{\\accpsiliperispomeni\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾮ greek capital letter omega with psili and perispomeni and prosgegrammeni
    {0x1FAF, "\\ensuregreek{\\accdasiaperispomeni\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ᾯ greek capital letter omega with dasia and perispomeni and prosgegrammeni
    {0x1FB0, "\\ensuregreek{\\u\\textalpha}", LATEX_GREEK},  // ᾰ greek small letter alpha with vrachy
    {0x1FB1, "\\ensuregreek{\\=\\textalpha}", LATEX_GREEK},  // ᾱ greek small letter alpha with macron
    {0x1FB2, "\\ensuregreek{\\accvaria\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾲ greek small letter alpha with varia and ypogegrammeni
    {0x1FB3, "\\ensuregreek{\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾳ greek small letter alpha with ypogegrammeni
    {0x1FB4, "\\ensuregreek{\\acctonos\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾴ greek small letter alpha with oxia and ypogegrammeni
    {0x1FB6, "\\ensuregreek{\\accperispomeni\\textalpha}", LATEX_GREEK},  // ᾶ greek small letter alpha with perispomeni
    {0x1FB7, "\\ensuregreek{\\accperispomeni\\textalpha\\ypogegrammeni}", LATEX_GREEK},  // ᾷ greek small letter alpha with perispomeni and ypogegrammeni
    {0x1FB8, "\\ensuregreek{\\u\\textAlpha}", LATEX_GREEK},  // Ᾰ greek capital letter alpha with vrachy
    {0x1FB9, "\\ensuregreek{\\=\\textAlpha}", LATEX_GREEK},  // Ᾱ greek capital letter alpha with macron
    {0x1FBA, "\\ensuregreek{\\accvaria\\textAlpha}", LATEX_GREEK},  // Ὰ greek capital letter alpha with varia
    {0x1FBB, "\\ensuregreek{\\acctonos\\textAlpha}", LATEX_GREEK},  // Ά greek capital letter alpha with oxia
    {0x1FBC, "\\ensuregreek{\\textAlpha\\prosgegrammeni}", LATEX_GREEK},  // ᾼ greek capital letter alpha with prosgegrammeni
    {0x1FBD, "\\accpsili{ }", LATEX_GREEK},  // ᾽ greek koronis
    {0x1FBE, "\\textcompwordmark\\prosgegrammeni", LATEX_GREEK},  // ι greek prosgegrammeni
    {0x1FBF, "\\accpsili{ }", LATEX_GREEK},  // ᾿ greek psili
    {0x1FC0, "\\accperispomeni{ }", LATEX_GREEK},  // ῀ greek perispomeni
    {0x1FC1, "\\accdialytikaperispomeni{ }", LATEX_GREEK},  // ῁ greek dialytika and perispomeni
    {0x1FC2, "\\ensuregreek{\\accvaria\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ῂ greek small letter eta with varia and ypogegrammeni
    {0x1FC3, "\\ensuregreek{\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ῃ greek small letter eta with ypogegrammeni
    {0x1FC4, "\\ensuregreek{\\acctonos\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ῄ greek small letter eta with oxia and ypogegrammeni
    {0x1FC6, "\\ensuregreek{\\accperispomeni\\texteta}", LATEX_GREEK},  // ῆ greek small letter eta with perispomeni
    {0x1FC7, "\\ensuregreek{\\accperispomeni\\texteta\\ypogegrammeni}", LATEX_GREEK},  // ῇ greek small letter eta with perispomeni and ypogegrammeni
    {0x1FC8, "\\ensuregreek{\\accvaria\\textEpsilon}", LATEX_GREEK},  // Ὲ greek capital letter epsilon with varia
    {0x1FC9, "\\ensuregreek{\\acctonos\\textEpsilon}", LATEX_GREEK},  // Έ greek capital letter epsilon with oxia
    {0x1FCA, "\\ensuregreek{\\accvaria\\textEta}", LATEX_GREEK},  // Ὴ greek capital letter eta with varia
    {0x1FCB, "\\ensuregreek{\\acctonos\\textEta}", LATEX_GREEK},  // Ή greek capital letter eta with oxia
    {0x1FCC, "\\ensuregreek{\\textEta\\prosgegrammeni}", LATEX_GREEK},  // ῌ greek capital letter eta with prosgegrammeni
    {0x1FCD, "\\accpsilivaria{ }", LATEX_GREEK},  // ῍ greek psili and varia
    {0x1FCE, "\\accpsilioxia{ }", LATEX_GREEK},  // ῎ greek psili and oxia
    {0x1FCF, "\\accpsiliperispomeni{ }", LATEX_GREEK},  // ῏ greek psili and perispomeni
    {0x1FD0, "\\ensuregreek{\\u\\textiota}", LATEX_GREEK},  // ῐ greek small letter iota with vrachy
    {0x1FD1, "\\ensuregreek{\\=\\textiota}", LATEX_GREEK},  // ῑ greek small letter iota with macron
    {0x1FD2, "\\ensuregreek{\\accdialytikavaria\\textiota}", LATEX_GREEK},  // ῒ greek small letter iota with dialytika and varia
    {0x1FD3, "\\ensuregreek{\\accdialytikatonos\\textiota}", LATEX_GREEK},  // ΐ greek small letter iota with dialytika and oxia
    {0x1FD6, "\\ensuregreek{\\accperispomeni\\textiota}", LATEX_GREEK},  // ῖ greek small letter iota with perispomeni
    {0x1FD7, "\\ensuregreek{\\accdialytikaperispomeni\\textiota}", LATEX_GREEK},  // ῗ greek small letter iota with dialytika and perispomeni
    {0x1FD8, "\\ensuregreek{\\u\\textIota}", LATEX_GREEK},  // Ῐ greek capital letter iota with vrachy
    {0x1FD9, "\\ensuregreek{\\=\\textIota}", LATEX_GREEK},  // Ῑ greek capital letter iota with macron
    {0x1FDA, "\\ensuregreek{\\accvaria\\textIota}", LATEX_GREEK},  // Ὶ greek capital letter iota with varia
    {0x1FDB, "\\ensuregreek{\\acctonos\\textIota}", LATEX_GREEK},  // Ί greek capital letter iota with oxia
    {0x1FDD, "\\accdasiavaria{ }", LATEX_GREEK},  // ῝ greek dasia and varia
    {0x1FDE, "\\accdasiaoxia{ }", LATEX_GREEK},  // ῞ greek dasia and oxia
    {0x1FDF, "\\accdasiaperispomeni{ }", LATEX_GREEK},  // ῟ greek dasia and perispomeni
    {0x1FE0, "\\ensuregreek{\\u\\textupsilon}", LATEX_GREEK},  // ῠ greek small letter upsilon with vrachy
    {0x1FE1, "\\ensuregreek{\\=\\textupsilon}", LATEX_GREEK},  // ῡ greek small letter upsilon with macron
    {0x1FE2, "\\ensuregreek{\\accdialytikavaria\\textupsilon}", LATEX_GREEK},  // ῢ greek small letter upsilon with dialytika and varia
    {0x1FE3, "\\ensuregreek{\\accdialytikatonos\\textupsilon}", LATEX_GREEK},  // ΰ greek small letter upsilon with dialytika and oxia
    {0x1FE4, "\\ensuregreek{\\accpsili\\textrho}", LATEX_GREEK},  // ῤ greek small letter rho with psili
    {0x1FE5, "\\ensuregreek{\\accdasia\\textrho}", LATEX_GREEK},  // ῥ greek small letter rho with dasia
    {0x1FE6, "\\ensuregreek{\\accperispomeni\\textupsilon}", LATEX_GREEK},  // ῦ greek small letter upsilon with perispomeni
    {0x1FE7, "\\ensuregreek{\\accdialytikaperispomeni\\textupsilon}", LATEX_GREEK},  // ῧ greek small letter upsilon with dialytika and perispomeni
    {0x1FE8, "\\ensuregreek{\\u\\textUpsilon}", LATEX_GREEK},  // Ῠ greek capital letter upsilon with vrachy
    {0x1FE9, "\\ensuregreek{\\=\\textUpsilon}", LATEX_GREEK},  // Ῡ greek capital letter upsilon with macron
    {0x1FEA, "\\ensuregreek{\\accvaria\\textUpsilon}", LATEX_GREEK},  // Ὺ greek capital letter upsilon with varia
    {0x1FEB, "\\ensuregreek{\\acctonos\\textUpsilon}", LATEX_GREEK},  // Ύ greek capital letter upsilon with oxia
    {0x1FEC, "\\ensuregreek{\\accdasia\\textRho}", LATEX_GREEK},  // Ῥ greek capital letter rho with dasia
    {0x1FED, "\\accdialytikavaria{ }", LATEX_GREEK},  // ῭ greek dialytika and varia
    {0x1FEE, "\\accdialytikatonos{ }", LATEX_GREEK},  // ΅ greek dialytika and oxia
    {0x1FEF, "\\accvaria{ }", LATEX_GREEK},  // ` greek varia
    {0x1FF2, "\\ensuregreek{\\accvaria\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ῲ greek small letter omega with varia and ypogegrammeni
    {0x1FF3, "\\ensuregreek{\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ῳ greek small letter omega with ypogegrammeni
    {0x1FF4, "\\ensuregreek{\\acctonos\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ῴ greek small letter omega with oxia and ypogegrammeni
    {0x1FF6, "\\ensuregreek{\\accperispomeni\\textomega}", LATEX_GREEK},  // ῶ greek small letter omega with perispomeni
    {0x1FF7, "\\ensuregreek{\\accperispomeni\\textomega\\ypogegrammeni}", LATEX_GREEK},  // ῷ greek small letter omega with perispomeni and ypogegrammeni
    {0x1FF8, "\\ensuregreek{\\accvaria\\textOmicron}", LATEX_GREEK},  // Ὸ greek capital letter omicron with varia
    {0x1FF9, "\\ensuregreek{\\acctonos\\textOmicron}", LATEX_GREEK},  // Ό greek capital letter omicron with oxia
    {0x1FFA, "\\ensuregreek{\\accvaria\\textOmega}", LATEX_GREEK},  // Ὼ greek capital letter omega with varia
    {0x1FFB, "\\ensuregreek{\\acctonos\\textOmega}", LATEX_GREEK},  // Ώ greek capital letter omega with oxia
    {0x1FFC, "\\ensuregreek{\\textOmega\\prosgegrammeni}", LATEX_GREEK},  // ῼ greek capital letter omega with prosgegrammeni
    {0x1FFD, "\\acctonos{ }", LATEX_GREEK},  // ´ greek oxia
    {0x1FFE, "\\accdasia{ }", LATEX_GREEK},  // ῾ greek dasia
    {0x2002, "\\enspace"},  // en space
    {0x2003, "\\quad"},  // em space
    {0x2009, "\\thinspace"},  // thin space
    {0x200A, "\\thinspace"},  // hair space
    {0x200B, "\\hspace{0pt}"},  // zero width space
    {0x200C, "\\textcompwordmark"},  // zero width non-joiner
    {0x200D, ""},  // zero width joiner
    {0x200E, ""},  // left-to-right mark
    {0x200F, ""},  // right-to-left mark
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
    {0x2028, "\\TextOrMath{\\leavevmode\\newline}{}"},  // line separator
    {0x2029, "\\TextOrMath{\\leavevmode\\newline}{}"},  // paragraph separator
    {0x202A, ""},  // left-to-right embedding
    {0x202B, ""},  // right-to-left embedding
    {0x202C, ""},  // pop directional formatting
    {0x202D, ""},  // left-to-right override
    {0x202E, ""},  // right-to-left override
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
    {0x2066, ""},  // left-to-right isolate
    {0x2067, ""},  // right-to-left isolate
    {0x2068, ""},  // first strong isolate
    {0x2069, ""},  // pop directional isolate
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
    {0x23CE, "\\ensuremath{\\hookleftarrow}", LATEX_BUILT},  // ⏎ return symbol (read back as itself)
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
    {0xFB00, "ff"},  // ﬀ latin small ligature ff
    {0xFB01, "fi"},  // ﬁ latin small ligature fi
    {0xFB02, "fl"},  // ﬂ latin small ligature fl
    {0xFB03, "ffi"},  // ﬃ latin small ligature ffi
    {0xFB04, "ffl"},  // ﬄ latin small ligature ffl
    {0xFB05, "st"},  // ﬅ latin small ligature long s t
    {0xFB06, "st"},  // ﬆ latin small ligature st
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
