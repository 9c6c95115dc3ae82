// Fixed texts of the LaTeX writers: typographic quotes per quotation style,
// sectioning commands by level, the document classes and the preamble of a
// complete document.
#pragma once

#include <cstdint>

// By quotation style (english, dutch, french, german, germanguillemets,
// spanish, swedish), then opening single, closing single, opening double,
// closing double: TeX ligatures or UTF-8 characters.
inline constexpr const char *latex_quotes[7][4] = {
    {"`", "'", "``", "''"},
    {"`", "'", "\xE2\x80\x9E", "''"},
    {"'", "'", "\xC2\xAB", "\xC2\xBB"},
    {"\xE2\x80\x9A", "`", "\xE2\x80\x9E", "``"},
    {"\xE2\x80\xBA", "\xE2\x80\xB9", "\xC2\xBB", "\xC2\xAB"},
    {"`", "'", "\xC2\xAB", "\xC2\xBB"},
    {"'", "'", "''", "''"},
};

// Sectioning commands by header level plus base header level (2 to 8).
inline constexpr const char *latex_header_commands[] = {
    "\\part{", "\\chapter{", "\\section{", "\\subsection{", "\\subsubsection{", "\\paragraph{", "\\subparagraph{",
};
constexpr int LATEX_FIRST_HEADER_SUM = 2;

// Beamer's commands by level plus base header level (2 to 4).
inline constexpr const char *beamer_header_commands[] = {"\\part{", "\\section{", "\\frametitle{"};

// Document classes by output format: article-like text with chapters,
// slides, books.
inline constexpr const char latex_class_text[] = "\\documentclass[12pt]{report}\n";
inline constexpr const char beamer_class_text[] = "\\documentclass[12pt]{beamer}\n";
// Memoir's running heads keep the headers' case: images and links in them
// keep their options.
inline constexpr const char memoir_class_text[] = "\\documentclass[12pt]{memoir}\n\\nouppercaseheads\n";

// The packages and commands that everything the writers emit relies on:
// strike-through, listings, math, graphics, tables, floats kept in place,
// colour, citations, links, glossaries and acronyms.
inline constexpr const char latex_packages_text[] =
    "\\usepackage[T1]{fontenc}\n"
    "\\usepackage{lmodern}\n"
    "\\usepackage[normalem]{ulem}\n"
    "\\usepackage{listings}\n"
    "\\usepackage{amsmath}\n"
    "\\usepackage{graphicx}\n"
    "\\usepackage{tabulary}\n"
    "\\usepackage{booktabs}\n"
    "\\usepackage{float}\n"
    "\\usepackage{xcolor}\n"
    "\\usepackage[numbers]{natbib}\n"
    "\\usepackage{hyperref}\n"
    "\\usepackage{glossaries}\n"
    "\\usepackage{etoolbox}\n"
    // A code block may name any language: one that listings does not know
    // is a warning, not an error.
    "\\makeatletter\n"
    "\\def\\lst@softerror#1#2{\\PackageWarning{Listings}{#1}}\n"
    "\\patchcmd{\\lst@Require}{\\PackageError{Listings}}{\\lst@softerror}{}{}\n"
    "\\patchcmd{\\lst@LAS}{\\PackageError{Listings}}{\\lst@softerror}{}{}\n"
    "\\makeatother\n"
    // Listings reads bytes: the common non-ASCII characters are typeset
    // through their LaTeX names.
    "\\lstset{literate="
    "{ }{{~}}1 {¡}{{\\textexclamdown}}1 {¢}{{\\textcent}}1 {£}{{\\pounds}}1 {¤}{{\\textcurrency}}1 "
    "{¥}{{\\textyen}}1 {¦}{{\\textbrokenbar}}1 {§}{{\\S}}1 {¨}{{\\textasciidieresis}}1 "
    "{©}{{\\textcopyright}}1 {ª}{{\\textordfeminine}}1 {«}{{\\guillemotleft}}1 {¬}{{\\textlnot}}1 "
    "{®}{{\\textregistered}}1 {¯}{{\\textasciimacron}}1 {°}{{\\textdegree}}1 {±}{{\\textpm}}1 "
    "{²}{{\\texttwosuperior}}1 {³}{{\\textthreesuperior}}1 {´}{{\\textasciiacute}}1 {µ}{{\\textmu}}1 "
    "{¶}{{\\P}}1 {·}{{\\textperiodcentered}}1 {¸}{{\\c{}}}1 {¹}{{\\textonesuperior}}1 "
    "{º}{{\\textordmasculine}}1 {»}{{\\guillemotright}}1 {¼}{{\\textonequarter}}1 {½}{{\\textonehalf}}1 "
    "{¾}{{\\textthreequarters}}1 {¿}{{\\textquestiondown}}1 {À}{{\\`A}}1 {Á}{{\\'A}}1 {Â}{{\\^A}}1 "
    "{Ã}{{\\~A}}1 {Ä}{{\\\"A}}1 {Å}{{\\r{A}}}1 {Æ}{{\\AE}}1 {Ç}{{\\c{C}}}1 {È}{{\\`E}}1 {É}{{\\'E}}1 {Ê}{{\\^E}}1 "
    "{Ë}{{\\\"E}}1 {Ì}{{\\`I}}1 {Í}{{\\'I}}1 {Î}{{\\^I}}1 {Ï}{{\\\"I}}1 {Ð}{{\\DH}}1 {Ñ}{{\\~N}}1 {Ò}{{\\`O}}1 "
    "{Ó}{{\\'O}}1 {Ô}{{\\^O}}1 {Õ}{{\\~O}}1 {Ö}{{\\\"O}}1 {×}{{\\texttimes}}1 {Ø}{{\\O}}1 {Ù}{{\\`U}}1 "
    "{Ú}{{\\'U}}1 {Û}{{\\^U}}1 {Ü}{{\\\"U}}1 {Ý}{{\\'Y}}1 {Þ}{{\\TH}}1 {ß}{{\\ss}}1 {à}{{\\`a}}1 {á}{{\\'a}}1 "
    "{â}{{\\^a}}1 {ã}{{\\~a}}1 {ä}{{\\\"a}}1 {å}{{\\r{a}}}1 {æ}{{\\ae}}1 {ç}{{\\c{c}}}1 {è}{{\\`e}}1 {é}{{\\'e}}1 "
    "{ê}{{\\^e}}1 {ë}{{\\\"e}}1 {ì}{{\\`{\\i}}}1 {í}{{\\'{\\i}}}1 {î}{{\\^{\\i}}}1 {ï}{{\\\"{\\i}}}1 {ð}{{\\dh}}1 "
    "{ñ}{{\\~n}}1 {ò}{{\\`o}}1 {ó}{{\\'o}}1 {ô}{{\\^o}}1 {õ}{{\\~o}}1 {ö}{{\\\"o}}1 {÷}{{\\textdiv}}1 {ø}{{\\o}}1 "
    "{ù}{{\\`u}}1 {ú}{{\\'u}}1 {û}{{\\^u}}1 {ü}{{\\\"u}}1 {ý}{{\\'y}}1 {þ}{{\\th}}1 {ÿ}{{\\\"y}}1 {Œ}{{\\OE}}1 "
    "{œ}{{\\oe}}1 {–}{{\\textendash}}1 {—}{{\\textemdash}}1 {‘}{{\\textquoteleft}}1 {’}{{\\textquoteright}}1 "
    "{‚}{{\\quotesinglbase}}1 {“}{{\\textquotedblleft}}1 {”}{{\\textquotedblright}}1 {„}{{\\quotedblbase}}1 "
    "{•}{{\\textbullet}}1 {…}{{\\dots}}1 {‹}{{\\guilsinglleft}}1 {›}{{\\guilsinglright}}1 {€}{{\\texteuro}}1 "
    "}\n"
    // Footnotes, strike-outs and highlights also stand in headers and
    // captions; the bookmarks take their plain text.
    "\\MakeRobust\\footnote\n"
    "\\MakeRobust\\sout\n"
    "\\MakeRobust\\nocite\n"
    "\\DeclareRobustCommand{\\hl}[1]{\\bgroup\\markoverwith{\\textcolor{yellow}{\\rule[-.5ex]{2pt}{2.5ex}}}\\ULon{#1}}\n"
    "\\DeclareRobustCommand{\\cmnote}[1]{\\textsf{[#1]}}\n"
    "\\pdfstringdefDisableCommands{\\def\\footnote#1{}\\def\\sout#1{#1}\\def\\hl#1{#1}\\def\\cmnote#1{}\\def\\nocite#1{}}\n";

// Beamer's footnotes may hold several paragraphs, as elsewhere.
inline constexpr const char beamer_packages_text[] =
    "\\makeatletter\n"
    "\\long\\def\\@makefntext#1{\\def\\insertfootnotetext{#1}\\def\\insertfootnotemark{\\@makefnmark}"
    "\\usebeamertemplate***{footnote}}\n"
    "\\makeatother\n";

// Metadata keys that configure the export and define nothing.
inline constexpr const char *latex_silent_keys[] = {
    "baseheaderlevel", "css",         "htmlfooter",  "htmlheader",       "htmlheaderlevel", "language",
    "latexbegin",      "latexconfig", "latexfooter", "latexheaderlevel", "latexinput",      "latexleader",
    "latexmode",       "mdfooter",    "mdheader",    "odfheader",        "quoteslanguage",  "transcludebase",
    "xhtmlheader",     "xhtmlheaderlevel",
};
