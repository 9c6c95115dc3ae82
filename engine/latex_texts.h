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
    "\\part{",          "\\chapter{",   "\\section{",      "\\subsection{",
    "\\subsubsection{", "\\paragraph{", "\\subparagraph{",
};
constexpr int LATEX_FIRST_HEADER_SUM = 2;

// Beamer's commands by level plus base header level (2 to 4).
inline constexpr const char *beamer_header_commands[] = {"\\part{", "\\section{", "\\frametitle{"};

// A frame runs on over as many slides as its text needs; the option is
// left out of a frame that shows its text step by step, which Beamer does
// not do in a frame that runs on (it shows only the first step).
inline constexpr const char beamer_frame_opening[] = "\\begin{frame}[fragile";
inline constexpr const char beamer_frame_breaks_option[] = ",allowframebreaks";
// The commands that show text step by step: "\pause" and "\onslide"
// alone, the others with an overlay ("<2->") after their name. An
// environment's overlay follows its \begin{...}, a list's default one is
// an option "[<+->]".
inline constexpr const char *beamer_stepping_commands[] = {"onslide", "pause"};
inline constexpr const char *beamer_overlay_commands[] = {
    "action",    "alert",     "alt",    "color",   "emph",    "hyperlink", "includegraphics",
    "invisible", "item",      "label",  "note",    "only",    "structure", "temporal",
    "textbf",    "textcolor", "textit", "textmd",  "textrm",  "textsc",    "textsf",
    "textsl",    "texttt",    "textup", "uncover", "visible",
};

// Document classes by output format: article-like text with chapters,
// slides, books.
inline constexpr const char latex_class_text[] = "\\documentclass[12pt]{report}\n";
inline constexpr const char beamer_class_text[] = "\\documentclass[12pt]{beamer}\n";
// Memoir's running heads keep the headers' case: images and links in them
// keep their options. Formulas may switch fonts as plain TeX does (\rm,
// \bf), which Memoir takes only when asked.
inline constexpr const char memoir_class_text[] =
    "\\documentclass[12pt,oldfontcommands]{memoir}\n\\nouppercaseheads\n";

// The packages and commands that everything the writers emit relies on:
// UTF-8 input and the fonts of its characters, strike-through, listings,
// math and its bold symbols (\bm), graphics, tables, floats kept in place,
// colour, citations, links, glossaries and acronyms.
inline constexpr const char latex_packages_text[] =
    "\\usepackage[utf8]{inputenc}\n"
    "\\usepackage[T1]{fontenc}\n"
    "\\usepackage{textcomp}\n"
    "\\usepackage{lmodern}\n"
    // Quotes in code stand upright, as typed, so that code copied from the
    // page still runs.
    "\\usepackage{upquote}\n"
    "\\usepackage[normalem]{ulem}\n"
    "\\usepackage{listings}\n"
    "\\usepackage{amsmath}\n"
    "\\usepackage{mathtools}\n"
    "\\usepackage{amssymb}\n"
    "\\usepackage{bm}\n"
    "\\usepackage{graphicx}\n"
    "\\usepackage{tabulary}\n"
    "\\usepackage{array}\n"
    "\\usepackage{longtable}\n"
    "\\usepackage{pdflscape}\n"
    "\\usepackage{afterpage}\n"
    "\\usepackage{booktabs}\n"
    "\\usepackage{float}\n"
    "\\usepackage{xcolor}\n"
    "\\usepackage[numbers]{natbib}\n"
    "\\usepackage{hyperref}\n"
    "\\usepackage{glossaries}\n"
    "\\usepackage{etoolbox}\n"
    // Formulas written for web pages name < and > so.
    "\\providecommand{\\lt}{<}\n"
    "\\providecommand{\\gt}{>}\n"
    // A code block may name any language: one that listings does not know
    // is a warning, not an error.
    "\\makeatletter\n"
    "\\def\\lst@softerror#1#2{\\PackageWarning{Listings}{#1}}\n"
    "\\patchcmd{\\lst@Require}{\\PackageError{Listings}}{\\lst@softerror}{}{}\n"
    "\\patchcmd{\\lst@LAS}{\\PackageError{Listings}}{\\lst@softerror}{}{}\n"
    // Code is typewriter text whose long lines break, each continuation
    // marked with an arrow. Listings breaks only between the words it reads,
    // so a word longer than 24 characters is read as several.
    "\\lstset{basicstyle=\\ttfamily,columns=fullflexible,keepspaces=true,showstringspaces=false,upquote=true,"
    "breaklines=true,"
    "postbreak=\\mbox{$\\hookrightarrow$\\space}}\n"
    "\\def\\lst@Append#1{\\advance\\lst@length\\@ne\\lst@token=\\expandafter{\\the\\lst@token#1}"
    "\\ifnum\\lst@length>23 \\expandafter\\lst@OutputLongWord\\fi}\n"
    "\\def\\lst@OutputLongWord{\\lst@ifletter\\expandafter\\lst@Output\\else\\expandafter\\lst@"
    "OutputOther\\fi}\n"
    // The characters of file names that TeX reads as commands, as
    // themselves: a picture's name may hold them, also where it is read
    // as a macro's argument.
    "\\edef\\filehash{\\expandafter\\@gobble\\string\\#}\n"
    "\\edef\\filepercent{\\expandafter\\@gobble\\string\\%}\n"
    "\\edef\\fileampersand{\\expandafter\\@gobble\\string\\&}\n"
    "\\edef\\filetilde{\\expandafter\\@gobble\\string\\~}\n"
    "\\edef\\fileunderscore{\\expandafter\\@gobble\\string\\_}\n"
    "\\edef\\filecaret{\\expandafter\\@gobble\\string\\^}\n"
    "\\edef\\filedollar{\\expandafter\\@gobble\\string\\$}\n"
    "\\edef\\filelbrace{\\expandafter\\@gobble\\string\\{}\n"
    "\\edef\\filerbrace{\\expandafter\\@gobble\\string\\}}\n"
    "\\edef\\filebackslash{\\expandafter\\@gobble\\string\\\\}\n"
    "\\makeatother\n"
    // A picture in a table's cell is no wider than its column: the width
    // its attributes ask (#1) down to the line's, and its height (#2) in
    // proportion.
    "\\newcommand*{\\fitpicturewidth}[1]{\\ifdim\\dimexpr#1\\relax>\\linewidth\\linewidth\\else\\dimexpr#"
    "1\\relax\\fi}\n"
    "\\newcommand*{\\fitpictureheight}[2]{\\ifdim\\dimexpr#1\\relax>\\linewidth"
    "\\dimexpr#2*\\linewidth/\\dimexpr#1\\relax\\relax\\else\\dimexpr#2\\relax\\fi}\n"
    // A picture that asks for no size is set at its own, but no wider than
    // the line and no taller than most of a page.
    "\\newsavebox{\\naturalpicturebox}\n"
    "\\DeclareRobustCommand{\\naturalpicture}[1]{\\sbox{\\naturalpicturebox}{#1}%\n"
    "\\ifdim\\wd\\naturalpicturebox>\\linewidth"
    "\\sbox{\\naturalpicturebox}{\\resizebox{\\linewidth}{!}{\\usebox{\\naturalpicturebox}}}\\fi\n"
    "\\ifdim\\dimexpr\\ht\\naturalpicturebox+\\dp\\naturalpicturebox\\relax>0.75\\textheight"
    "\\sbox{\\naturalpicturebox}{\\resizebox*{!}{0.75\\textheight}{\\usebox{\\naturalpicturebox}}}\\fi\n"
    "\\usebox{\\naturalpicturebox}}\n"
    // What is wider than the line (a table) is scaled down to fit it, and
    // what is taller than most of a page or slide to fit that: a float
    // cannot break across pages, and a frame cuts off what overflows it.
    // On a portrait page, a table so wide that its type would come out
    // smaller than about 7 points is turned a quarter, to run up the page,
    // which may take most of it.
    "\\newsavebox{\\fitwidthbox}\n"
    "\\newlength{\\fittablewidth}\n"
    "\\newlength{\\fitheight}\n"
    "\\newenvironment{fitwidth}{\\begin{lrbox}{\\fitwidthbox}}{\\end{lrbox}%\n"
    "\\setlength{\\fitheight}{0.7\\textheight}%\n"
    "\\ifdim\\wd\\fitwidthbox>1.55\\linewidth\\ifdim\\textheight>1.2\\linewidth"
    "\\sbox{\\fitwidthbox}{\\rotatebox{90}{\\usebox{\\fitwidthbox}}}"
    "\\setlength{\\fitheight}{0.85\\textheight}\\fi\\fi\n"
    "\\ifdim\\wd\\fitwidthbox>\\linewidth"
    "\\sbox{\\fitwidthbox}{\\resizebox{\\linewidth}{!}{\\usebox{\\fitwidthbox}}}\\fi\n"
    "\\ifdim\\dimexpr\\ht\\fitwidthbox+\\dp\\fitwidthbox\\relax>\\fitheight"
    "\\sbox{\\fitwidthbox}{\\resizebox*{!}{\\fitheight}{\\usebox{\\fitwidthbox}}}\\fi\n"
    "\\usebox{\\fitwidthbox}}\n"
    // A table in the text runs over pages, its head repeated (slides and
    // macro arguments keep the box above). Its type size and its columns'
    // widths come from the columns' measures, in thousandths of an em of
    // the measure's face, that \fittedtable takes before the table: the
    // columns, their narrowest widths together, the same with the short
    // cells whole, and what the columns of short cells and those of text
    // lack to stand on one line. The type is the body's where the columns
    // fit the line with their short cells (names, figures) whole, else
    // smaller in half points down to 7 points. A table too wide for that is
    // turned, on landscape pages after the current one, and set there with
    // its short cells whole at 7 points or more, or else at the size its
    // narrowest columns need, 2 points at the least. A column has half a
    // unit of space on either side. The room left goes to the columns of
    // short cells first, to the columns of text then, each in proportion
    // to what it lacks (\tablecolumn). A thousand of the measure's units
    // are an em of the type, or more where the type is wider (small sizes
    // of Latin Modern are): \tableunit, taken from the letters and figures
    // below, 35899 units in the measure. Registers, not lengths: a length's
    // assignment would read on for a "plus".
    "\\makeatletter\n"
    "\\newif\\iftableturned\n"
    "\\newdimen\\tableem\n"
    "\\newdimen\\tableunit\n"
    "\\newdimen\\table@room\n"
    "\\newdimen\\tablegrows\n"
    "\\newdimen\\tablegrowt\n"
    "\\newcount\\tablelacks\n"
    "\\newcount\\tablelackt\n"
    "\\def\\table@unit{\\setbox\\z@\\hbox{\\fontsize{\\strip@pt\\tableem}{\\strip@pt\\tableem}\\selectfont\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789}%\n"
    "\\tableunit=\\dimexpr\\wd\\z@*1000/35899\\relax\\ifdim\\tableunit<\\tableem\\tableunit=\\tableem\\fi}\n"
    // The largest size in half points, the body's at most and 2 points at
    // least, at which #1 columns of #2 units together, each with half a
    // unit of space on either side, fit the line.
    "\\def\\table@size#1#2{\\tableem=\\f@size\\p@\\relax\\table@room=\\linewidth\n"
    "\\expandafter\\table@shrink\\expandafter{\\number\\numexpr#2+1000*(#1-1)\\relax}}\n"
    "\\def\\table@shrink#1{\\table@unit\\let\\table@next\\@gobble\n"
    "\\ifdim\\dimexpr\\tableunit*#1/1000\\relax>\\table@room\\ifdim\\tableem>2\\p@\n"
    "\\dimen@=\\dimexpr\\tableem*\\numexpr\\table@room\\relax"
    "/\\numexpr\\dimexpr\\tableunit*#1/1000\\relax\\relax\\relax\n"
    "\\dimen@=\\dimexpr.5\\p@*\\numexpr(\\dimen@-16383)/32768\\relax\\relax\n"
    "\\ifdim\\dimen@<\\tableem\\else\\dimen@=\\dimexpr\\tableem-.5\\p@\\relax\\fi\n"
    "\\ifdim\\dimen@<2\\p@\\dimen@=2\\p@\\fi\n"
    "\\tableem=\\dimen@\\let\\table@next\\table@shrink\\fi\\fi\\table@next{#1}}\n"
    "\\def\\table@grow#1#2{#1=\\dimexpr\\tableunit*#2/1000\\relax\n"
    "\\ifdim#1>\\table@room#1=\\table@room\\fi\\ifdim#1<\\z@#1=\\z@\\fi\\advance\\table@room-#1\\relax}\n"
    "\\def\\table@set#1#2#3#4#5{\\normalsize\\table@size{#1}{#3}%\n"
    "\\ifdim\\tableem<7\\p@\\table@size{#1}{#2}\\ifdim\\tableem>7\\p@\\tableem=7\\p@\\table@unit\\fi\\fi\n"
    "\\fontsize{\\strip@pt\\tableem}{\\strip@pt\\dimexpr1.2\\tableem\\relax}\\selectfont\n"
    "\\tabcolsep=.5\\tableunit\n"
    "\\table@room=\\dimexpr\\linewidth-2\\tabcolsep*(#1-1)-\\tableunit*#2/1000\\relax\n"
    "\\tablelacks=#4\\relax\\tablelackt=#5\\relax\\table@grow\\tablegrows{#4}\\table@grow\\tablegrowt{#5}%\n"
    "\\LTleft=\\@totalleftmargin plus1fill\\relax\\LTright=\\z@ plus1fill\\relax\\hyphenpenalty\\@M}\n"
    "\\newcommand{\\fittedtable}[6]{\\par\\begingroup\\normalsize\\table@size{#1}{#3}%\n"
    "\\ifdim\\tableem<7\\p@\\ifdim\\textheight>1.2\\linewidth\\tableturnedtrue\\fi\\fi\n"
    "\\iftableturned\\expandafter\\@firstoftwo\\else\\expandafter\\@secondoftwo\\fi\n"
    "{\\endgroup\\afterpage{\\begin{landscape}\\@totalleftmargin\\z@\\table@set{#1}{#2}{#3}{#4}{#5}#6"
    "\\end{landscape}}}%\n"
    "{\\ifx\\AP@\\relax\\expandafter\\@firstoftwo\\else\\expandafter\\@secondoftwo\\fi\n"
    "{\\table@set{#1}{#2}{#3}{#4}{#5}#6\\endgroup}%\n"
    "{\\endgroup\\table@later{\\table@set{#1}{#2}{#3}{#4}{#5}#6}}}\\par}\n"
    // A table that follows a turned one still waiting for its page waits
    // behind it, so that the tables keep the text's order; it is set as
    // wide as the line it was written in.
    "\\long\\def\\table@later#1{\\edef\\table@context{\\linewidth\\the\\linewidth\\relax"
    "\\@totalleftmargin\\the\\@totalleftmargin\\relax}%\n"
    "\\expandafter\\table@queue\\expandafter{\\table@context}{#1}}\n"
    "\\long\\def\\table@queue#1#2{\\afterpage{\\begingroup#1#2\\endgroup}}\n"
    // LaTeX clears a page again from inside the output routine where the
    // page holds nothing but notes: a turned table waiting for the next
    // page would be set there, inside the output routine, where a long
    // table is lost without a word. It waits for the clearing that the
    // text asked for.
    "\\let\\table@clearpage\\clearpage\n"
    "\\def\\clearpage{\\ifinner\\expandafter\\AP@clearpage\\else\\expandafter\\table@clearpage\\fi}\n"
    // The page that a turned table waits for may end inside a group: a
    // figure half placed (its float in the list, its second penalty still
    // to come), a long table's start, a code block. Set there, the turned
    // table's clearing lost the figure with an error, its rows went into
    // the other table's alignment, or it was lost with the code's settings
    // without a word. It waits for a page that ends in the body itself or
    // between the items of a list or the paragraphs of a quote.
    "\\AtBeginDocument{\\edef\\table@safelevel{\\the\\currentgrouplevel}}\n"
    "\\def\\table@listlevel{\\edef\\table@safelevel{\\the\\currentgrouplevel}}\n"
    "\\AddToHook{env/itemize/begin}{\\table@listlevel}\\AddToHook{env/enumerate/begin}{\\table@listlevel}\n"
    "\\AddToHook{env/description/begin}{\\table@listlevel}\\AddToHook{env/quote/begin}{\\table@listlevel}\n"
    "\\let\\table@afterpage\\AP@@\n"
    "\\def\\table@waitpage{\\global\\output{\\the\\AP@output\\ifnum\\outputpenalty>-\\@Mi"
    "\\global\\output\\expandafter{\\the\\AP@output}\\aftergroup\\AP@@\\fi}}\n"
    "\\def\\AP@@{\\let\\table@pagenext\\table@waitpage\\ifx\\@currlist\\@empty"
    "\\ifnum\\currentgrouplevel=\\table@safelevel\\relax\\let\\table@pagenext\\table@afterpage\\fi\\fi"
    "\\table@pagenext}\n"
    // A long table counts as a table, captioned or not: one without a
    // caption counts apart, with anchors of its own.
    "\\newcounter{uncaptionedtable}\n"
    "\\def\\tablewithoutcaption{\\let\\c@table\\c@uncaptionedtable"
    "\\def\\theHtable{uncaptioned.\\arabic{table}}}\n"
    // A column's width: the narrowest (#1), and its share by what it lacks
    // (#2) of what its kind (#3, s or t) is given.
    "\\newcommand*{\\tablecolumn}[3]{\\dimexpr\\tableunit*#1/1000"
    "\\ifnum#2>\\z@+\\csname tablegrow#3\\endcsname*#2/\\csname tablelack#3\\endcsname\\fi\\relax}\n"
    "\\newcommand*{\\tablecell}[1]{\\csname\\ifx r#1raggedleft\\else\\ifx c#1centering"
    "\\else raggedright\\fi\\fi\\endcsname\\arraybackslash}\n"
    // A long table starts on a page only where its head and its first #1
    // rows (lines of its type) fit, else on the next, so that no row stands
    // alone under its head; a short one only where all its rows fit, as
    // they are set (one taller than a page as a long one). A page never
    // ends between a table's last two rows: a finite penalty would not
    // hold them, as every break between rows leaves a page as short of its
    // goal.
    "\\newdimen\\table@keep\n"
    "\\newif\\iftablewhole\n"
    "\\patchcmd{\\LT@start}{\\advance\\dimen@ -\\pagegoal}"
    "{\\iftablewhole\\ifdim\\dimexpr\\ht\\z@+\\dp\\z@\\relax<\\textheight"
    "\\table@keep=\\dimexpr\\ht\\z@+\\dp\\z@-\\ht\\tw@-\\dp\\tw@\\relax\\fi\\fi\n"
    "\\advance\\dimen@\\table@keep\\advance\\dimen@ -\\pagegoal}{}{}\n"
    "\\newcommand*{\\tablekeeprows}[1]{\\table@keep=\\dimexpr\\baselineskip*(#1-1)\\relax}\n"
    "\\newcommand*{\\tablekeepwhole}{\\tablekeeprows{3}\\tablewholetrue}\n"
    "\\newcommand*{\\tablekeep}{\\noalign{\\penalty\\@M}}\n"
    // A table is typeset more than once (a box's trial runs, a repeated
    // head): in its cells a note stands as a mark, the number the #1th note
    // after the counter gets, and its text follows the row or the table.
    "\\DeclareRobustCommand{\\tablenotemark}[1]{{\\advance\\c@footnote#1\\relax"
    "\\textsuperscript{\\thefootnote}}}\n"
    // The text of a note whose mark stands elsewhere, numbered next, with
    // an anchor of its own for the links.
    "\\newcommand{\\nextfootnotetext}{\\stepcounter{footnote}%\n"
    "\\ifcsname c@Hfootnote\\endcsname\\stepcounter{Hfootnote}%\n"
    "\\global\\let\\Hy@saved@currentHref\\@currentHref\\hyper@makecurrent{Hfootnote}%\n"
    "\\global\\let\\Hy@footnote@currentHref\\@currentHref"
    "\\global\\let\\@currentHref\\Hy@saved@currentHref\\fi\n"
    "\\footnotetext}\n"
    "\\makeatother\n"
    // Footnotes, strike-outs and highlights also stand in headers and
    // captions; the bookmarks take their plain text.
    "\\MakeRobust\\footnote\n"
    "\\MakeRobust\\sout\n"
    "\\MakeRobust\\nocite\n"
    "\\DeclareRobustCommand{\\hl}[1]{\\bgroup\\markoverwith{\\textcolor{yellow}{\\rule[-.5ex]{2pt}{2.5ex}}}"
    "\\ULon{#1}}\n"
    "\\DeclareRobustCommand{\\cmnote}[1]{\\textsf{[#1]}}\n"
    // A character the fonts lack stands as its code point in a box; a line
    // may break after each box, as text without spaces (CJK) has no other
    // place to break, and stretch there to fill the line.
    "\\DeclareRobustCommand{\\codepointbox}[1]{{\\fboxsep=1pt\\fbox{\\scriptsize U+#1}}\\hskip0pt "
    "plus3pt\\relax}\n"
    // A formula TeX cannot read is shown as typed, in typewriter type, its
    // line free to break after each brace and then end short of the margin.
    // The glue is that of registers, which every break shares: a long
    // formula's source holds many.
    "\\newskip\\sourcebreakfill\\sourcebreakfill=0pt plus1fil\n"
    "\\newskip\\sourcebreakback\\sourcebreakback=0pt plus-1fil\n"
    "\\DeclareRobustCommand{\\sourcebreak}{\\hskip\\sourcebreakfill\\penalty0\\hskip\\sourcebreakback\\relax}"
    "\n"
    "\\pdfstringdefDisableCommands{\\def\\footnote#1{}\\def\\naturalpicture#1{}\\def\\sourcebreak{}"
    "\\def\\sout#1{#1}\\def\\hl#1{#1}\\def\\cmnote#1{}"
    "\\def\\nocite#1{}\\def\\tablenotemark#1{}"
    "\\def\\codepointbox#1{U+#1}}\n";

// Cyrillic letters are typeset in the T2A encoding, Greek ones in LGR, each
// loaded only for a document that holds such letters. Latin Modern has no
// Cyrillic: its families take Computer Modern's. Where TeX lacks an
// encoding's definitions, its letters stand as their code points in boxes.
// Their words are not hyphenated: a paragraph that finds no good breaks
// may stretch its spaces rather than run past the margin.
inline constexpr const char latex_scripts_text[] = "\\setlength{\\emergencystretch}{3em}\n";
inline constexpr const char latex_cyrillic_text[] =
    "\\newif\\ifcyrillicfonts\n"
    "\\IfFileExists{t2aenc.def}{\\cyrillicfontstrue}{}\n"
    "\\ifcyrillicfonts\n"
    "\\usepackage[T2A,T1]{fontenc}\n"
    "\\DeclareFontFamilySubstitution{T2A}{lmr}{cmr}\n"
    "\\DeclareFontFamilySubstitution{T2A}{lmss}{cmss}\n"
    "\\DeclareFontFamilySubstitution{T2A}{lmtt}{cmtt}\n"
    "\\DeclareRobustCommand{\\cyrillicletter}[2]{\\TextOrMath{{\\fontencoding{T2A}\\selectfont#2}}"
    "{\\text{\\fontencoding{T2A}\\selectfont#2}}}\n"
    "\\else\n"
    "\\DeclareRobustCommand{\\cyrillicletter}[2]{\\codepointbox{#1}}\n"
    "\\fi\n"
    "\\pdfstringdefDisableCommands{\\def\\cyrillicletter#1#2{#2}}\n";
inline constexpr const char latex_greek_text[] =
    "\\newif\\ifgreekfonts\n"
    "\\IfFileExists{textalpha.sty}{\\greekfontstrue}{}\n"
    "\\ifgreekfonts\n"
    "\\usepackage{textalpha}\n"
    "\\DeclareRobustCommand{\\greekletter}[2]{\\TextOrMath{#2}{\\text{#2}}}\n"
    "\\else\n"
    "\\DeclareRobustCommand{\\greekletter}[2]{\\codepointbox{#1}}\n"
    "\\fi\n"
    "\\pdfstringdefDisableCommands{\\def\\greekletter#1#2{#2}\\def\\TextOrMath#1#2{#1}}\n";

// Vietnamese letters are typeset in vntex's T5 encoding, whose Latin Modern
// fonts lmodern has.
inline constexpr const char latex_vietnamese_text[] =
    "\\newif\\ifvietnamesefonts\n"
    "\\IfFileExists{t5enc.def}{\\vietnamesefontstrue}{}\n"
    "\\ifvietnamesefonts\n"
    "\\usepackage[T5,T1]{fontenc}\n"
    "\\DeclareRobustCommand{\\vietnameseletter}[2]{\\TextOrMath{{\\fontencoding{T5}\\selectfont#2}}"
    "{\\text{\\fontencoding{T5}\\selectfont#2}}}\n"
    "\\else\n"
    "\\DeclareRobustCommand{\\vietnameseletter}[2]{\\codepointbox{#1}}\n"
    "\\fi\n"
    "\\pdfstringdefDisableCommands{\\def\\vietnameseletter#1#2{#2}}\n";

// A letter the fonts have no glyph for is built from pieces, which a PDF
// reader would take for several characters (an "h" and a period for ḥ): the
// PDF names the letter they make, so that the text is copied and searched
// as written. A mark of no width at either end gives the name the letter's
// place on the line. The pieces are set in a group, so that no setting of
// theirs outlives the letter (\ooalign's line skip limit would set every
// later table's rows over each other). An accent above one the letter has
// is raised by the height that one adds; an accent below is set under the
// letter as LaTeX sets a dot below, brought down from where it stands over
// a small letter; a stroke is a rule at #2 of the letter's height, from #3
// of its width and #4 of its width long. A letter may be another turned
// over; a tail is a dotless j's, under the letter from #2 of its width; a
// hook is drawn from the stem at #2 of the letter's width, from #4 of its
// height, bending to the right (#3 empty) or to the left (#3 "-"); an ezh
// is a 3 under a Z's top. In the PDF's outline a built letter is its
// letter with the accents the outline's encoding knows.
inline constexpr const char latex_built_text[] =
    "\\usepackage{accsupp}\n"
    "\\usepackage{pict2e}\n"
    "\\usepackage{trimclip}\n"
    "\\makeatletter\n"
    "\\DeclareRobustCommand{\\builtletter}[2]{\\TextOrMath{\\built@letter{#1}{#2}}"
    "{\\text{\\built@letter{#1}{#2}}}}\n"
    "\\def\\built@letter#1#2{\\leavevmode\\BeginAccSupp{method=hex,unicode,ActualText=#1}"
    "\\textcompwordmark{#2}\\textcompwordmark\\EndAccSupp{}}\n"
    "\\DeclareRobustCommand{\\accentover}[2]{\\hmode@bgroup\\setbox\\z@\\hbox{#2}"
    "\\dimen@=\\dimexpr\\ht\\z@-1ex\\relax\n"
    "\\ooalign{\\box\\z@\\crcr\\hidewidth\\kern\\strip@pt\\fontdimen1\\font\\dimen@"
    "\\kern\\strip@pt\\fontdimen1\\font\\dimen@\n"
    "\\raise\\dimen@\\hbox{\\char#1}\\hidewidth\\crcr}\\egroup}\n"
    "\\DeclareRobustCommand{\\accentunder}[2]{\\hmode@bgroup\\setbox\\tw@\\hbox{\\lower1ex\\hbox{\\char#1}}"
    "\\dp\\tw@\\z@\n"
    "\\o@lign{\\relax#2\\crcr\\hidewidth\\ltx@sh@ft{-1ex}\\box\\tw@\\hidewidth}\\egroup}\n"
    "\\DeclareRobustCommand{\\strokedletter}[4]{\\hmode@bgroup\\vphantom{#1}\\sbox\\z@{#1}"
    "\\ooalign{#1\\cr\\kern#3\\wd\\z@\n"
    "\\vrule height\\dimexpr#2\\ht\\z@+.1ex\\relax depth-#2\\ht\\z@ width#4\\wd\\z@\\hidewidth\\cr}"
    "\\egroup}\n"
    "\\DeclareRobustCommand{\\turnedletter}[1]{\\rotatebox[origin=c]{180}{#1}}\n"
    "\\DeclareRobustCommand{\\tailedletter}[2]{\\hmode@bgroup\\sbox\\z@{#1}\\ooalign{#1\\cr\\kern#2\\wd\\z@\\j\\hidewidth\\cr}"
    "\\egroup}\n"
    "\\DeclareRobustCommand{\\hookedletter}[4]{\\hmode@bgroup\\sbox\\z@{#1}\\ooalign{#1\\cr\\kern#2\\wd\\z@\n"
    "\\setlength{\\unitlength}{\\ht\\z@}\\begin{picture}(0,0)\\linethickness{.055\\ht\\z@}\\qbezier(0,#4)(0,1.1)(#3.3,1.05)"
    "\\put(#3.3,1.05){\\circle*{.12}}\\end{picture}\\hidewidth\\cr}\\egroup}\n"
    "\\newbox\\built@piece\n"
    "\\DeclareRobustCommand{\\ezhletter}{\\hmode@bgroup\\setbox\\built@piece\\hbox{3}"
    "\\edef\\built@height{\\the\\ht\\built@piece}\\edef\\built@width{\\the\\wd\\built@piece}%\n"
    "\\rlap{\\clipbox{0pt 0pt 0pt {.5\\dimexpr\\built@height\\relax}}{3}}"
    "\\raisebox{.5\\dimexpr\\built@height\\relax}{\\clipbox{0pt {.5\\dimexpr\\built@height\\relax} 0pt 0pt}"
    "{\\resizebox{\\built@width}{\\built@height}{Z}}}\\egroup}\n"
    "\\makeatother\n"
    "\\pdfstringdefDisableCommands{\\def\\builtletter#1#2{#2}\\def\\accentunder#1#2{#2}"
    "\\def\\accentover#1{\\ifcase#1 \\`\\or\\'\\or\\^\\or\\~\\or\\\"\\or\\H\\or\\r\\or\\v\\or\\u\\or\\=\\or\\.\\fi}"
    "\\def\\strokedletter#1#2#3#4{#1}\\def\\hookedletter#1#2#3#4{#1}\\def\\tailedletter#1#2{#1}"
    "\\def\\turnedletter#1{#1}\\def\\ezhletter{3}}\n";

// Beamer's footnotes may hold several paragraphs, as elsewhere. A frame's
// title is marked "(cont.)" on the slides it runs on to, not on its first.
inline constexpr const char beamer_packages_text[] =
    "\\setbeamertemplate{frametitle continuation}[from second]\n"
    "\\makeatletter\n"
    "\\long\\def\\@makefntext#1{\\def\\insertfootnotetext{#1}\\def\\insertfootnotemark{\\@makefnmark}"
    "\\usebeamertemplate***{footnote}}\n"
    "\\makeatother\n";

// The environments that are a display of their own: a formula that is one
// is written without delimiters.
inline constexpr const char *latex_display_environments[] = {
    "equation", "equation*", "align",    "align*",    "alignat",  "alignat*",  "flalign",     "flalign*",
    "gather",   "gather*",   "multline", "multline*", "eqnarray", "eqnarray*", "displaymath",
};

// The display environments that number their equations: each row, or the
// whole (their starred forms number none).
inline constexpr const char *latex_numbered_row_environments[] = {"align",   "alignat", "eqnarray",
                                                                  "flalign", "gather",  "xalignat"};
inline constexpr const char *latex_numbered_whole_environments[] = {"equation", "multline"};

// Plain TeX's matrix forms ("\pmatrix{a&b\cr c&d}") and the amsmath
// environments written in their place. In \cases the second column is text.
struct latex_old_matrix_form {
  const char *command;
  const char *environment;
  const char *end;
  bool cases;
};
inline constexpr latex_old_matrix_form latex_old_matrix_forms[] = {
    {"pmatrix", "pmatrix", "\\end{pmatrix}", false},
    {"matrix", "matrix", "\\end{matrix}", false},
    {"cases", "cases", "\\end{cases}", true},
};

// The characters of a picture's file name that TeX reads as commands,
// groups, comments or parameters, each written as the command of the
// preamble that stands for the character itself.
struct latex_file_name_character {
  char character;
  const char *command;
};
inline constexpr latex_file_name_character latex_file_name_characters[] = {
    {'#', "\\filehash"},       {'%', "\\filepercent"},    {'&', "\\fileampersand"}, {'~', "\\filetilde"},
    {'_', "\\fileunderscore"}, {'^', "\\filecaret"},      {'$', "\\filedollar"},    {'{', "\\filelbrace"},
    {'}', "\\filerbrace"},     {'\\', "\\filebackslash"},
};

// The extensions of the picture files pdflatex reads, as graphicx compares
// them (case counts); EPS through its conversion to PDF.
inline constexpr const char *latex_picture_extensions[] = {
    "pdf", "png", "jpg", "mps", "jpeg", "jbig2", "jb2", "PDF", "PNG", "JPG", "JPEG", "JBIG2", "JB2", "eps",
};

// What stands in place of a picture pdflatex cannot read (its name follows
// in typewriter type).
inline constexpr const char latex_picture_not_shown[] = "\\fbox{\\textit{Picture not shown:} \\texttt{";

// Metadata keys that configure the export and define nothing.
inline constexpr const char *latex_silent_keys[] = {
    "baseheaderlevel", "css",
    "htmlfooter",      "htmlheader",
    "htmlheaderlevel", "language",
    "latexbegin",      "latexconfig",
    "latexfooter",     "latexheaderlevel",
    "latexinput",      "latexleader",
    "latexmode",       "mdfooter",
    "mdheader",        "odfheader",
    "quoteslanguage",  "transcludebase",
    "xhtmlheader",     "xhtmlheaderlevel",
};
