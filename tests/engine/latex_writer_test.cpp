#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docx_writer.h"

#include "export_test_support.h"

namespace {

constexpr uint64_t notes = ext::notes;
constexpr uint64_t smart = ext::smart_typography;
constexpr uint64_t critic = ext::critic_markup | ext::notes;
constexpr uint64_t document = ext::complete_document | ext::notes;

struct latex_case {
  const char *markdown;
  uint64_t extensions;
  int16_t format;
  const char *latex;  // the whole output, or a part of it when `part` is set
  bool part = false;
};

void expect_latex(std::initializer_list<latex_case> cases) {
  for (const auto &c : cases) {
    const std::string out = exported(c.markdown, c.extensions, c.format);
    if (c.part)
      EXPECT_NE(out.find(c.latex), std::string::npos) << "markdown: «" << c.markdown << "»\nlatex:\n" << out;
    else
      EXPECT_EQ(out, c.latex) << "markdown: «" << c.markdown << "»";
  }
}

void expect_absent(const std::string &markdown, uint64_t extensions, int16_t format, const char *text) {
  const std::string out = exported(markdown, extensions, format);
  EXPECT_EQ(out.find(text), std::string::npos) << "markdown: «" << markdown << "»\nlatex:\n" << out;
}

std::string repeated(const std::string &text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

TEST(LatexWriter, Escaping) {
  expect_latex({
      {"x # $ % & _ { } ^ ~ < > | / x\n", notes, FORMAT_LATEX,
       "x \\# \\$ \\% \\& \\_ \\{ \\} \\^{} \\ensuremath{\\sim} < > \\textbar{} \\slash{} x"},
      {"\\# \\$ \\% \\& \\_ \\{ \\} \\\\ \\^ \\~ \\< \\> \\| a\\ b\n", notes, FORMAT_LATEX,
       "\\# \\$ \\% \\& \\_ \\{ \\} \\textbackslash{} \\^{} \\ensuremath{\\sim} $<$ $>$ \\textbar{} a~b"},
      // Entities are the characters they name; one that names none, and
      // those in code, are shown as typed.
      {"a#b ## c &copy; &#169; &#xA9; &amp; &lt; &nosuch; &#1; `&copy;`\n", notes, FORMAT_LATEX,
       "a\\#b \\#\\# c \u00A9 \u00A9 \u00A9 \\& < \\&nosuch; \\&\\#1; \\texttt{\\&copy;}"},
      // Openers that stand alone are text: nothing opens math, a comment or a group.
      {"[^ [# [% {= \\\\( $ $$\n", 0, FORMAT_LATEX, "[\\^{} [\\# [\\% \\{= \\textbackslash{}( \\$ \\$\\$"},
      {"{=latex} alone\n", 0, FORMAT_LATEX, "\\{=latex\\} alone"},
      {"x^2^ and H~2~O and ~~gone~~\n", 0, FORMAT_LATEX,
       "x\\textsuperscript{2} and H\\textsubscript{2}O and \\sout{gone}"},
      {"*em* **strong** `a_b {c} % \\ ^`\n", 0, FORMAT_LATEX,
       "\\emph{em} \\textbf{strong} \\texttt{a\\_b \\{c\\} \\% \\textbackslash{} \\^{}}"},
      {"Line one  \nline two\n", 0, FORMAT_LATEX, "Line one\\\\\nline two"},
      // Metadata values are escaped, with "<" and ">" as math.
      {"Title: a_b & 50%\nAuthor: <x> {y}\n\nText\n", notes, FORMAT_LATEX,
       "\\def\\mytitle{a\\_b \\& 50\\%}\n\\def\\myauthor{$<$x$>$ \\{y\\}}\n", true},
      {"Keywords: a\\b\n\n[%keywords]\n", notes, FORMAT_LATEX, "\n\na\\textbackslash{}b\n", true},
  });
}

TEST(LatexWriter, SmartTypography) {
  expect_latex({
      {"\"a\" 'b' -- --- ...\n", smart, FORMAT_LATEX, "``a'' `b' -- --- {\\ldots}"},
      {"\"a\" 'b' -- ---\n", 0, FORMAT_LATEX, "''a'' 'b' -- ---"},
      {"Quotes Language: dutch\n\n\"a\"\n", smart, FORMAT_LATEX,
       "\xE2\x80\x9E"
       "a''"},
      {"Quotes Language: french\n\n\"a\" 'b'\n", smart, FORMAT_LATEX,
       "\xC2\xAB"
       "a"
       "\xC2\xBB 'b'"},
      {"Language: de\n\n\"a\" 'b'\n", smart, FORMAT_LATEX,
       "\xE2\x80\x9E"
       "a`` "
       "\xE2\x80\x9A"
       "b`"},
      {"Quotes Language: germanguillemets\n\n\"a\" 'b'\n", smart, FORMAT_LATEX,
       "\xC2\xBB"
       "a"
       "\xC2\xAB "
       "\xE2\x80\xBA"
       "b"
       "\xE2\x80\xB9"},
      {"Quotes Language: swedish\n\n\"a\"\n", smart, FORMAT_LATEX, "''a''"},
  });
}

TEST(LatexWriter, Headers) {
  expect_latex({
      {"# Title\n", notes, FORMAT_LATEX, "\\part{Title}\n\\label{title}"},
      {"## Two\n\n### Three\n", notes, FORMAT_LATEX,
       "\\chapter{Two}\n\\label{two}\n\n\\section{Three}\n\\label{three}"},
      {"#### a\n\n##### b\n\n###### c\n", notes, FORMAT_LATEX,
       "\\subsection{a}\n\\label{a}\n\n\\subsubsection{b}\n\\label{b}\n\n\\paragraph{c}\n\\label{c}"},
      {"Title\n=====\n\nSub\n---\n", notes, FORMAT_LATEX,
       "\\part{Title}\n\\label{title}\n\n\\chapter{Sub}\n\\label{sub}"},
      {"# Intro [start]\n", notes, FORMAT_LATEX, "\\part{Intro}\n\\label{start}"},
      {"# Title  \n", notes | ext::no_labels, FORMAT_LATEX, "\\part{Title}"},
      {"Base Header Level: 2\n\n# One\n", notes, FORMAT_LATEX, "\\chapter{One}\n\\label{one}"},
      {"LaTeX Header Level: 3\nBase Header Level: 1\n\n# One\n", notes, FORMAT_LATEX,
       "\\section{One}\n\\label{one}"},
      // Past the last sectioning command the text stays in a group.
      {"Base Header Level: 3\n\n###### Six\n", notes, FORMAT_LATEX, "{Six}\n\\label{six}"},
      // A header is a macro argument: an image in it stays inline.
      {"# A ![i](p.png)\n", notes, FORMAT_LATEX, "\\part{A \\naturalpicture{\\includegraphics{p.png}}}", true},
      // An ASCII byte before a stray continuation byte is no character of a
      // label; the stray byte itself is written as U+FFFD.
      {"# a\"\x80}b\n", notes, FORMAT_LATEX, "\\part{a''\xEF\xBF\xBD\\}b}\n\\label{ab}"},
      {"# a\"\x80>b\n", notes, FORMAT_HTML, "<h1 id=\"ab\">", true},
  });
}

TEST(LatexWriter, ListsAndBlocks) {
  expect_latex({
      {"- a\n- b\n", 0, FORMAT_LATEX, "\\begin{itemize}\n\\item a\n\n\\item b\n\n\\end{itemize}"},
      {"1. a\n\n2. b\n", 0, FORMAT_LATEX, "\\begin{enumerate}\n\\item a\n\n\\item b\n\n\\end{enumerate}"},
      {"> q\n", 0, FORMAT_LATEX, "\\begin{quote}\nq\n\\end{quote}"},
      {"Term\n: Def\n", 0, FORMAT_LATEX, "\\begin{description}\n\\item[Term]\n\n Def\n\\end{description}\n"},
      // A "]" in a term would end the optional argument of \item.
      {"Term [x]\n: Def\n", 0, FORMAT_LATEX, "\\item[{Term {[x]}}]", true},
      {"***\n", 0, FORMAT_LATEX, "\\begin{center}\\rule{3in}{0.4pt}\\end{center}"},
      {"{{TOC}}\n", 0, FORMAT_LATEX, "\\tableofcontents"},
      {"{{TOC:3}}\n", 0, FORMAT_LATEX, "\\setcounter{tocdepth}{1}\n\\tableofcontents"},
      {"{{TOC:2-4}}\n", 0, FORMAT_LATEX, "\\setcounter{tocdepth}{2}\n\\tableofcontents"},
      {"<div>\n*raw*\n</div>\n\nafter\n", 0, FORMAT_LATEX, "after"},
  });
}

// A task item's box is drawn as a box, in place of a bullet or before the
// text of a numbered item, also where the document defines a link "[x]".
TEST(LatexWriter, TaskBoxes) {
  for (const char *references : {"", "\n[x]: http://example.com/x\n[ ]: http://example.com/blank\n"}) {
    const std::string markdown = std::string("- [x] done\n- [ ] open\n- plain\n\n1. [X] first\n2. [ ] second\n") +
                                 references;
    expect_latex({
        {markdown.c_str(), notes, FORMAT_LATEX,
         "\\begin{itemize}\n\\item[$\\boxtimes$] done\n\n\\item[$\\square$] open\n\n\\item plain\n\n"
         "\\end{itemize}\n\n\\begin{enumerate}\n\\item $\\boxtimes$ first\n\n\\item $\\square$ second\n\n"
         "\\end{enumerate}"},
    });
  }
  // A link or a reference right after the marker is no box.
  expect_latex({
      // Two characters make a ticked box; three are the item's words.
      {"- [ab] two\n- [abc] three\n", notes, FORMAT_LATEX,
       "\\item[$\\boxtimes$] two\n\n\\item {[abc]} three", true},
      {"- [x](http://example.com) link\n", notes, FORMAT_LATEX, "\\item \\href{http://example.com}{x}", true},
      {"- [x][] link\n\n[x]: http://example.com\n", notes, FORMAT_LATEX, "\\item \\href{http://example.com}{x}",
       true},
  });
}

TEST(LatexWriter, Code) {
  expect_latex({
      {"```tex\na % ^ ~ \\x {\n```\n", 0, FORMAT_LATEX,
       "\\begin{lstlisting}[language=tex]\na % ^ ~ \\x {\n\\end{lstlisting}"},
      // Code without a language is a listing too: its long lines break.
      {"```\nb\n```\n", 0, FORMAT_LATEX, "\\begin{lstlisting}\nb\n\\end{lstlisting}"},
      {"```mermaid\nc\n```\n", 0, FORMAT_LATEX,
       "\\begin{lstlisting}[language=mermaid]\nc\n\\end{lstlisting}"},
      {"    d %\n", 0, FORMAT_LATEX, "\\begin{lstlisting}\nd %\n\\end{lstlisting}"},
      {"```{=latex}\n\\textbf{raw}\n```\n", 0, FORMAT_LATEX, "\\textbf{raw}\n"},
      {"```{=html}\n<b>x</b>\n```\n", 0, FORMAT_LATEX, ""},
      {"`\\emph{x}`{=latex} and `<b>`{=html}.\n", 0, FORMAT_LATEX, "\\emph{x} and ."},
      // Code cannot end its environment, nor bring options into listings.
      {"```\n\\end{lstlisting}\\input{x}\n```\n", 0, FORMAT_LATEX,
       "\\begin{lstlisting}\n\\end{lstlisting }\\input{x}\n\\end{lstlisting}"},
      {"```c,escapechar=!\nx\n```\n", 0, FORMAT_LATEX, "\\begin{lstlisting}[language=cescapechar]\n", true},
      // The end marker stands on its own line; an empty listing keeps a line.
      {"```c\n```\n", 0, FORMAT_LATEX, "\\begin{lstlisting}[language=c]\n\n\\end{lstlisting}"},
      {"```c\nx", 0, FORMAT_LATEX, "\\begin{lstlisting}[language=c]\nx\n\\end{lstlisting}"},

  });
}

// Quotes in code stand upright, as typed: code copied from the page runs.
TEST(LatexWriter, CodeQuotesStayUpright) {
  expect_latex({
      {"``sed 's/a/b/' `x` ``\n", 0, FORMAT_LATEX,
       "\\texttt{sed \\textquotesingle{}s\\slash{}a\\slash{}b\\slash{}\\textquotesingle{} "
       "\\textasciigrave{}x\\textasciigrave{}}"},
      {"Text\n", document, FORMAT_LATEX, "\\usepackage{upquote}\n", true},
      {"Text\n", document, FORMAT_LATEX, "showstringspaces=false,upquote=true,", true},
      // Where code cannot be a listing (slides' article-only text), it is typewriter text.
      {"### S\n\n#### A\n\n```\n'q'\n```\n", 0, FORMAT_BEAMER, "\\textquotesingle{}q\\textquotesingle{}",
       true},
  });
}

TEST(LatexWriter, ControlCharactersAreLeftOut) {
  // TeX refuses them, also in verbatim text.
  EXPECT_EQ(exported("```\na\x01"
                     "b\x7f\n```\n",
                     0, FORMAT_LATEX),
            "\\begin{lstlisting}\nab\n\\end{lstlisting}");
  EXPECT_EQ(exported(std::string("a\x01\x7f b\n", 6), 0, FORMAT_LATEX), "a b");
}

// A displayed formula is amsmath's display: it may hold a tag and the
// alignment environments only a display holds; a display environment
// stands alone. Plain TeX's matrix forms are amsmath's environments, the
// text column of \cases as text.
TEST(LatexWriter, Math) {
  expect_latex({
      {"$x^2$ and \\\\(y\\\\) and \\\\[z\\\\] and $$w$$\n", 0, FORMAT_LATEX,
       "$x^2$ and \\(y\\) and \\[z\\] and \\[w\\]"},
      {"$$\\begin{align}a &= b\\end{align}$$\n", 0, FORMAT_LATEX, "\\begin{align}a &= b \\notag\\end{align}"},
      {"$$ \\begin{gather*}a\\end{gather*} $$\n", 0, FORMAT_LATEX, " \\begin{gather*}a\\end{gather*} "},
      {"$$ E = mc^2 \\tag{4.2} $$\n", 0, FORMAT_LATEX, "\\[ E = mc^2 \\tag{4.2} \\]"},
      {"$$\\begin{split} a &= b \\\\ &= c \\end{split}$$\n", 0, FORMAT_LATEX,
       "\\[\\begin{split} a &= b \\\\ &= c \\end{split}\\]"},
      {"$\\begin{aligned}a\\end{aligned}$\n", 0, FORMAT_LATEX, "$\\begin{aligned}a\\end{aligned}$"},
      {"$$\\pmatrix{a&b\\cr c&d}$$\n", 0, FORMAT_LATEX, "\\[\\begin{pmatrix}a&b\\\\ c&d\\end{pmatrix}\\]"},
      {"$\\matrix {x\\cr \\pmatrix{1\\crcr 2}} \\matrixx{y}$\n", 0, FORMAT_LATEX,
       "$\\begin{matrix}x\\\\ \\begin{pmatrix}1\\\\ 2\\end{pmatrix}\\end{matrix} \\matrixx{y}$"},
      {"$$\\cases{1 & if {a & b}\\cr 0 &  \\text{else}\\ \\cr}$$\n", 0, FORMAT_LATEX,
       "\\[\\begin{cases}1 &\\text{if {a & b}}\\\\ 0 &\\text{\\text{else}\\ }\\\\\\end{cases}\\]"},
      // A form whose brace is never closed ends with the formula.
      {"$\\pmatrix{a$ and $\\cases x$\n", 0, FORMAT_LATEX,
       "$\\begin{pmatrix}a\\end{pmatrix}$ and $\\cases x$"},
      // Where a display cannot stand, the formula is inline in display
      // style, its tag beside it.
      {"| $$a \\tag{1}$$ | $$\\begin{split}b\\end{split}\\tag*{x}$$ |\n|---|---|\n", 0, FORMAT_LATEX,
       " \\(\\displaystyle a \\qquad(1)\\) & \\(\\displaystyle \\begin{aligned}b\\end{aligned}\\qquad{x}\\) "
       "\\\\",
       true},
      {"# $$a\\tag{2}$$\n", 0, FORMAT_LATEX, "\\part{\\(\\displaystyle a\\qquad(2)\\)}", true},
  });
}

// A formula TeX cannot read to its end would stop the run and lose the
// whole document: it is shown as typed, in typewriter type, a line break
// allowed after each brace. Its environments, braces and \left and
// \right must close in the order opened, and nest no deeper than TeX's
// groups allow; a comment must not take its closing delimiter.
TEST(LatexWriter, FormulasTeXCannotReadAreShownAsTyped) {
  const std::string deep_matrix = "$$" + repeated("\\pmatrix{", 1000) + "x" + repeated("}", 1000) + "$$\n";
  const std::string deep_braces = "$" + repeated("{", 250) + "x" + repeated("}", 250) + "$\n";
  expect_latex({
      // A display's source stands apart, as the display would.
      {"$$\\begin{split} a &= b \\\\ &= d$$\n", 0, FORMAT_LATEX,
       "\\begin{center}\n\\texttt{\\$\\$\\textbackslash{}begin\\{\\sourcebreak{}split\\}\\sourcebreak{} a "
       "\\&= b "
       "\\textbackslash{}\\textbackslash{} \\&= d\\$\\$}\n\\end{center}"},
      {"$\\frac{a}{b$ and \\\\(\\left( x\\\\)\n", 0, FORMAT_LATEX,
       "\\texttt{\\$\\textbackslash{}frac\\{\\sourcebreak{}a\\}\\sourcebreak{}\\{\\sourcebreak{}b\\$} and "
       "\\texttt{\\textbackslash{}\\textbackslash{}(\\textbackslash{}left( x\\textbackslash{}\\textbackslash{})}"},
      {"$\\begin{aligned} x \\end{align}$ $a}{b$ $\\left( {x \\right)}$ $\\middle| x$\n", 0, FORMAT_LATEX,
       "\\texttt{\\$\\textbackslash{}begin\\{\\sourcebreak{}aligned\\}\\sourcebreak{} x \\textbackslash{}end\\{\\sourcebreak{}align\\}\\sourcebreak{}\\$} "
       "\\texttt{\\$a\\}\\sourcebreak{}\\{\\sourcebreak{}b\\$} "
       "\\texttt{\\$\\textbackslash{}left( \\{\\sourcebreak{}x \\textbackslash{}right)\\}\\sourcebreak{}\\$} "
       "\\texttt{\\$\\textbackslash{}middle| x\\$}"},
      // A comment to the formula's end, a parameter character, a math
      // delimiter and a blank line; lines run on, dashes stay apart.
      {"$50%$ $a # b$ $$a \\] b$$ $$a\n\nb$$ $$a --\nb$$\n", 0, FORMAT_LATEX,
       "\\texttt{\\$50\\%\\$} \\texttt{\\$a \\# b\\$} \\begin{center}\n\\texttt{\\$\\$a \\textbackslash{}] "
       "b\\$\\$}\n\\end{center}",
       true},
      {deep_matrix.c_str(), 0, FORMAT_LATEX,
       "\\texttt{\\$\\$\\textbackslash{}pmatrix\\{\\sourcebreak{}\\textbackslash{}pmatrix\\{", true},
      {deep_braces.c_str(), 0, FORMAT_LATEX, "\\texttt{\\$\\{\\sourcebreak{}\\{", true},
      // In a table's cell and a header too.
      {"| $\\frac{a$ |\n|---|\n", 0, FORMAT_LATEX,
       " \\texttt{\\$\\textbackslash{}frac\\{\\sourcebreak{}a\\$} \\\\", true},
      {"# $$\\begin{split}a$$\n", 0, FORMAT_LATEX,
       "\\part{\\texttt{\\$\\$\\textbackslash{}begin\\{\\sourcebreak{}split\\}\\sourcebreak{}a\\$\\$}}", true},
      // What TeX reads stays a formula: a comment that ends its line, a
      // \middle between \left and \right, escaped braces and deep nesting
      // within TeX's bounds.
      {"$$a % note\nb$$ $\\left( \\frac{a}{b} \\middle| \\{c\\} \\right)$\n", 0, FORMAT_LATEX,
       "\\[a % note\nb\\] $\\left( \\frac{a}{b} \\middle| \\{c\\} \\right)$"},
  });
  const std::string nested = repeated("\\pmatrix{", 30) + "x" + repeated("}", 30);
  EXPECT_EQ(exported("$$" + nested + "$$\n", 0, FORMAT_LATEX),
            "\\[" + repeated("\\begin{pmatrix}", 30) + "x" + repeated("\\end{pmatrix}", 30) + "\\]");
  const std::string braces = repeated("{", 150) + "x" + repeated("}", 150);
  EXPECT_EQ(exported("$" + braces + "$\n", 0, FORMAT_LATEX), "$" + braces + "$");
}

// In a whole document, whose preamble the writer writes, a formula naming
// a command or an environment that preamble does not define, or one with
// arguments it does not take, or where it cannot stand, is shown as typed:
// pdflatex would stop at it, or a slide drop it without a word.
TEST(LatexWriter, FormulasTheDocumentCannotTypesetAreShownAsTyped) {
  const struct {
    const char *formula;
    bool typeset;
  } cases[] = {
      {"\\frac{1}{2}", true},
      {"\\foo(x)", false},
      {"\\mycmd{a}", false},
      {"\\begin{mymatrix}x\\end{mymatrix}", false},
      {"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", true},
      // Arguments of the wrong kind.
      {"\\hspace{1em}", true},
      {"\\hspace{x}", false},
      {"\\color{red} x", true},
      {"\\color{x} x", false},
      {"\\big( x \\big)", true},
      {"\\big{x}", false},
      {"\\sqrt[3]{x}", true},
      {"\\kern1em x \\mkern 3mu", true},
      {"\\mkern 3pt", false},
      // Where a command may stand.
      {"\\sum\\limits_a", true},
      {"x\\limits_a", false},
      {"{a \\over b}", true},
      {"a \\over b \\over c", false},
      {"\\frac{a \\over b}{c}", false},
      {"x^a_b", true},
      {"x^a^b", false},
      {"x'^a", true},
      {"x^a'", false},
      {"\\begin{cases}a&b\\end{cases}", true},
      {"\\begin{cases}a&b&c\\end{cases}", false},
      {"\\begin{array}{cc}a&b\\\\\\hline c&d\\end{array}", true},
      {"\\begin{array}{c}a&b\\end{array}", false},
      {"a & b", false},
      {"a \\\\ b", false},
      {"\\hline", false},
      {"\\text{\\alpha}", false},
      {"\\text{if \\(x\\)}", false},
      {"\\text{a \\textbf{b}}", true},
      {"\\alpha\\textbackslash", false},
  };
  for (const auto &c : cases) {
    const std::string formula = std::string("$") + c.formula + "$";
    const std::string out = exported("Text " + formula + " end.\n", document, FORMAT_LATEX);
    EXPECT_EQ(out.find("Text " + formula + " end."), c.typeset ? out.find("Text $") : std::string::npos)
        << formula << ":\n"
        << out.substr(out.find("\\begin{document}"));
    EXPECT_EQ(out.find("\\texttt{"), c.typeset ? std::string::npos : out.find("Text \\texttt{") + 5)
        << formula;
  }

  expect_latex({
      // Packages that give a formula's commands are loaded for it.
      {"$\\cancel{x} \\upalpha \\degree \\bra{x}$\n", document, FORMAT_LATEX,
       "\\usepackage{cancel}\n\\usepackage{upgreek}\n\\usepackage{gensymb}\n\\usepackage{braket}\n", true},
      // The document's own preamble lines define commands and
      // environments; lines that load a package may define anything.
      {"LaTeX Header: \\newcommand{\\mycmd}[1]{#1} \\DeclareMathOperator*{\\argmax}{arg\\,max}\n\n"
       "$\\mycmd{a} \\argmax_x$\n",
       document, FORMAT_LATEX, "$\\mycmd{a} \\argmax_x$", true},
      {"LaTeX Header: \\newenvironment{mymatrix}{}{}\n\n$\\begin{mymatrix}\\foo\\end{mymatrix}$\n", document,
       FORMAT_LATEX, "$\\begin{mymatrix}\\foo\\end{mymatrix}$", true},
      {"LaTeX Header: \\usepackage{physics}\n\n$\\dv{x}{y}$\n", document, FORMAT_LATEX, "$\\dv{x}{y}$", true},
      // A preamble of the author's own, and a body without one, are not
      // the writer's to know.
      {"LaTeX Config: article\n\n$\\foo(x)$\n", document, FORMAT_LATEX, "$\\foo(x)$", true},
      {"$\\foo(x)$\n", 0, FORMAT_LATEX, "$\\foo(x)$"},
      // Slides and books alike.
      {"### Slide\n\n$\\foo(x)$\n", document, FORMAT_BEAMER, "\\texttt{\\$\\textbackslash{}foo(x)\\$}", true},
      {"$\\foo(x)$\n", document, FORMAT_MEMOIR, "\\texttt{\\$\\textbackslash{}foo(x)\\$}", true},
      // A display's source stands apart from the text around it; a
      // display environment stands only where a display can.
      {"Before.\n$$\\foo{1}$$\nAfter.\n", document, FORMAT_LATEX,
       "Before.\n\\begin{center}\n\\texttt{\\$\\$\\textbackslash{}foo\\{\\sourcebreak{}1\\}\\sourcebreak{}\\$"
       "\\$}\n"
       "\\end{center}\nAfter.",
       true},
      {"| $$\\begin{align}a\\end{align}$$ |\n|---|\n", document, FORMAT_LATEX,
       " \\texttt{\\$\\$\\textbackslash{}begin\\{\\sourcebreak{}align", true},
      // A heading's formula: the outline shows it as typed; what breaks in
      // a heading is shown as typed there.
      {"# Rate $\\frac{a}{b}$\n", document, FORMAT_LATEX,
       "\\part{Rate \\texorpdfstring{$\\frac{a}{b}$}{\\$\\textbackslash{}frac\\{a\\}\\{b\\}\\$}}", true},
      {"# $\\overbrace{a}$\n\n$\\overbrace{a}$\n", document, FORMAT_LATEX,
       "\\part{\\texttt{\\$\\textbackslash{}overbrace\\{\\sourcebreak{}a\\}\\sourcebreak{}\\$}}", true},
      // An inline formula's tag stands beside it.
      {"$a \\tag{2}$ and $\\begin{split}a&=b\\end{split}$\n", document, FORMAT_LATEX,
       "$a \\qquad(2)$ and $\\begin{aligned}a&=b\\end{aligned}$", true},
  });
}

// Formulas as they are commonly written stay formulas.
TEST(LatexWriter, CommonFormulasAreTypeset) {
  for (const char *formula : {"x^2",
                              "\\sum_{i=1}^n i",
                              "\\int_0^1 f(x)\\,dx",
                              "\\mathbb{R}",
                              "\\left(\\frac{a}{b}\\right)",
                              "\\text{if } x",
                              "\\bm{x}",
                              "\\lim_{x\\to0} f",
                              "\\operatorname{sgn}(x)",
                              "\\overline{AB}",
                              "\\{x \\mid x>0\\}",
                              "a \\pmod{n}",
                              "\\binom{n}{k}",
                              "\\|x\\|",
                              "f''(x)",
                              "\\lt \\gt",
                              "\\rm d",
                              "\\underbrace{a+b}_{n}",
                              "x_{i,j}^{2}",
                              "\\xrightarrow{f}",
                              "\\langle x, y \\rangle",
                              "\\mathbf{x}^\\top",
                              "1{,}000",
                              "\\Re z",
                              "\\div",
                              "\\begin{aligned} f(x) &= x^2 \\\\ &\\le 1 \\end{aligned}"}) {
    const std::string out = exported(std::string("$") + formula + "$\n", document, FORMAT_LATEX);
    EXPECT_NE(out.find(std::string("$") + formula + "$"), std::string::npos) << formula;
  }
  // Their equations numbered as the preview numbers them.
  for (const auto &[typed, written] :
       {std::pair{"\\begin{align}a&=b\\\\c&=d \\label{d}\\end{align}",
                  "\\begin{align}a&=b \\notag\\\\c&=d \\label{d} \\tag{1}\\end{align}"},
        std::pair{"\\begin{equation} a = b \\label{b} \\end{equation}",
                  "\\begin{equation} a = b \\label{b}  \\tag{1}\\end{equation}"}}) {
    const std::string out = exported(std::string("$$") + typed + "$$\n", document, FORMAT_LATEX);
    EXPECT_NE(out.find(written), std::string::npos) << typed << "\n" << out;
  }
  for (const char *display : {"\\begin{cases}1&x>0\\\\0&\\text{else}\\end{cases}", "x \\tag{1}",
                              "\\begin{split}a&=b\\\\&=c\\end{split}",
                              "\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}"}) {
    const std::string out = exported(std::string("$$") + display + "$$\n", document, FORMAT_LATEX);
    EXPECT_NE(out.find(std::string("\\[") + display + "\\]"), std::string::npos) << display;
  }
}

// The LaTeX of a text whose every displayed equation is numbered (the
// preview's setting).
std::string exported_numbering_every_display(const std::string &text, uint64_t extensions) {
  docx_settings settings{false, 0, nullptr, nullptr, nullptr};
  settings.number_every_equation = true;
  parsed p(text, extensions);
  DString *out = dstring_new(nullptr);
  engine_export_with_pictures(out, p.e(), FORMAT_LATEX, &settings, nullptr);
  const std::string latex(out->buffer, out->length);
  dstring_free(out, true);
  return latex;
}

// Equations are numbered as the preview numbers them, whatever the class
// counts: those a label names (or every displayed one, with the setting),
// each its own number as a tag, 1, 2, 3 in the order of the text; an
// environment's other rows say \notag. A reference prints the number, or
// says why it cannot, in the preview's words.
TEST(LatexWriter, EquationsAreNumberedAsThePreviewNumbersThem) {
  const char references[] =
      "See $\\eqref{x}$ and $\\ref{r}$ first.\n\n$$a \\label{x}$$\n\n$$b$$\n\n"
      "$$\\begin{align} c \\\\ d \\label{r} \\\\ e \\nonumber \\\\ f \\notag \\end{align}$$\n\n"
      "$$\\begin{multline} g \\\\ h \\end{multline}$$ $$\\begin{gather} i \\label{s} \\\\ j \\\\ "
      "\\end{gather}$$\n\n"
      "$$\\begin{equation*} k \\label{u} \\end{equation*}$$ $l \\label{v}$ $$\\begin{aligned} m \\label{w} "
      "\\end{aligned}$$\n\n$$n \\tag{4.2} \\label{t}$$ $$o \\tag*{A} \\label{a}$$\n\n"
      "Then $\\eqref{s} \\ref{u} \\eqref{v} \\eqref{w} \\eqref{t} \\ref{t} \\eqref{a} \\eqref{none} "
      "\\ref{a_b#}$.\n";
  expect_latex({
      {references, 0, FORMAT_LATEX, "See $\\text{(1)}$ and $\\text{2}$ first.", true},
      {references, 0, FORMAT_LATEX, "\\[a \\label{x} \\tag{1}\\]\n\n\\[b\\]", true},
      {references, 0, FORMAT_LATEX,
       "\\begin{align} c  \\notag\\\\ d \\label{r}  \\tag{2}\\\\ e \\nonumber \\\\ f \\notag \\end{align}",
       true},
      {references, 0, FORMAT_LATEX,
       "\\begin{multline} g \\\\ h  \\notag\\end{multline} \\begin{gather} i \\label{s}  \\tag{3}\\\\ j  "
       "\\notag\\\\  \\notag\\end{gather}",
       true},
      {references, 0, FORMAT_LATEX, "\\begin{equation*} k \\label{u} \\end{equation*}", true},
      {references, 0, FORMAT_LATEX,
       "Then $\\text{(3)} \\text{(u has no number)} \\text{(v has no number)} \\text{(w has no number)} "
       "\\text{(4.2)} \\text{4.2} \\text{A} \\text{(no formula is labelled none)} "
       "\\text{(no formula is labelled a\\_b\\#)}$.",
       true},
      // Where no display can stand, the number is set beside the formula.
      {"| $$v \\label{c}$$ |\n|---|\n\n$\\eqref{c}$\n", 0, FORMAT_LATEX,
       "\\(\\displaystyle v \\label{c} \\qquad(1)\\)", true},
      // An equation array takes no tag: it counts on from its first number.
      {"$$a \\label{a}$$ $$\\begin{eqnarray} b &=& c \\label{b} \\\\ d &=& e \\end{eqnarray}$$\n", 0,
       FORMAT_LATEX,
       "{\\renewcommand{\\theequation}{\\arabic{equation}}\\setcounter{equation}{1}\\begin{eqnarray} b &=& c "
       "\\label{b} \\\\ d &=& e  \\notag\\end{eqnarray}}",
       true},
      // A formula shown as typed shows its number beside it.
      {"$$\\unknowncommand \\label{f}$$ $\\eqref{f}$\n", document, FORMAT_LATEX,
       "\\$\\$\\textnormal{\\quad(1)}}\n\\end{center} $\\text{(1)}$", true},
  });
  const std::string every = exported_numbering_every_display(
      "$$a$$\n\n$$\\begin{align} b \\\\ c \\nonumber \\\\ d \\label{d} \\end{align}$$\n\n"
      "$$\\begin{align*} e \\end{align*}$$\n\n$$f \\tag{A}$$\n\nIn the line $g$, $\\eqref{d}$.\n",
      0);
  for (const char *written :
       {"\\[a \\tag{1}\\]", "\\begin{align} b  \\tag{2}\\\\ c \\nonumber \\\\ d \\label{d}  \\tag{3}",
        "\\begin{align*} e \\end{align*}", "\\[f \\tag{A}\\]", "$g$, $\\text{(3)}$"})
    EXPECT_NE(every.find(written), std::string::npos) << written << "\n" << every;
}

// TeX reads a line into a buffer of 200,000 bytes: lines longer than a
// few thousand bytes are broken where the line end reads as what stood
// there, a code line too long for a listing is typewriter text.
TEST(LatexWriter, LongLinesAreBroken) {
  std::string paragraph, formula = "$$", deep = "$" + repeated("{", 10000) + "x" + repeated("}", 10000) + "$",
                         code = "```\n" + repeated("a", 250000) + "\n```\n";
  for (int i = 0; i < 40000; ++i) paragraph += "word" + std::to_string(i % 10) + (i % 7 ? " " : "_% ");
  for (int i = 0; i < 90000; ++i) formula += (i ? "+x_{" : "x_{") + std::to_string(i) + "}";
  formula += "$$";
  for (const std::string &markdown : {paragraph, formula, deep, code}) {
    const std::string out = exported(markdown + "\n", document, FORMAT_LATEX);
    size_t longest = 0;
    for (size_t at = 0; at < out.size();) {
      const size_t end = std::min(out.find('\n', at), out.size());
      longest = std::max(longest, end - at);
      at = end + 1;
    }
    EXPECT_LE(longest, 10001u) << markdown.substr(0, 40);
  }
  // A space becomes the line end; elsewhere a comment joins the lines.
  const std::string out = exported(paragraph + "\n", 0, FORMAT_LATEX);
  std::string joined;
  for (size_t at = 0; at < out.size(); ++at) {
    if (out.compare(at, 2, "%\n") == 0 && (at == 0 || out[at - 1] != '\\')) {
      ++at;
      continue;
    }
    joined += out[at] == '\n' ? ' ' : out[at];
  }
  std::string escaped;
  for (const char c : paragraph) escaped += c == '_' || c == '%' ? std::string("\\") + c : std::string(1, c);
  EXPECT_EQ(joined, escaped.substr(0, escaped.size() - 1));
  EXPECT_NE(exported(code, document, FORMAT_LATEX).find("{\\ttfamily\\raggedright\n\\mbox{}aaaa"),
            std::string::npos);
}

// A picture pdflatex cannot read (an SVG drawing) is the copy the caller
// makes of it, or else named in the text as not shown.
TEST(LatexWriter, PicturesPdflatexCannotRead) {
  expect_latex({
      {"![Lattice](lattice.svg)\n", document, FORMAT_LATEX,
       "\\centering\n\\fbox{\\textit{Picture not shown:} \\texttt{lattice.svg}}\n\\caption{Lattice}", true},
      {"A ![dot](a%20dot.gif) b\n", 0, FORMAT_LATEX,
       "A \\fbox{\\textit{Picture not shown:} \\texttt{a dot.gif}} b"},
      {"A ![dot](dot.png) b\n", 0, FORMAT_LATEX, "A \\naturalpicture{\\includegraphics{dot.png}} b"},
  });

  const char *tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/latex-pictures-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string drawing = folder + "/lattice.svg";
  FILE *file = fopen(drawing.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>", file);
  fclose(file);
  std::string asked;
  docx_settings settings{false, 0, nullptr, nullptr, nullptr};
  settings.copy_picture = [](const char *path, void *context) -> char * {
    *static_cast<std::string *>(context) = path;
    return strdup("/copies/lattice 1.pdf");
  };
  settings.copy_context = &asked;
  parsed p("![Lattice](lattice.svg) and ![Gone](gone.svg)\n", 0);
  DString *out = dstring_new(nullptr);
  engine_export_with_pictures(out, p.e(), FORMAT_LATEX, &settings, folder.c_str());
  const std::string latex(out->buffer, out->length);
  dstring_free(out, true);
  char *real = realpath(drawing.c_str(), nullptr);
  EXPECT_EQ(asked, real);
  free(real);
  EXPECT_NE(latex.find("\\includegraphics{/copies/lattice 1.pdf}"), std::string::npos) << latex;
  EXPECT_NE(latex.find("\\texttt{gone.svg}"), std::string::npos) << latex;

  // Where the export knows the document's files, a picture missing there
  // is not shown either, and a caller that copies is handed every picture
  // (a name without an extension completed as graphicx completes it).
  const std::string photo = folder + "/photo.png";
  file = fopen(photo.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  const auto export_with = [&](const docx_settings &pictures) {
    parsed shown("![a](photo.png) ![b](photo) ![c](gone.png) ![d](gone.jpg) ![e](gone)\n", 0);
    DString *written = dstring_new(nullptr);
    engine_export_with_pictures(written, shown.e(), FORMAT_LATEX, &pictures, folder.c_str());
    std::string text(written->buffer, written->length);
    dstring_free(written, true);
    return text;
  };
  const std::string copied = export_with(settings);
  real = realpath(photo.c_str(), nullptr);
  EXPECT_EQ(asked, real);
  free(real);
  EXPECT_EQ(copied,
            "\\naturalpicture{\\includegraphics{/copies/lattice 1.pdf}} "
            "\\naturalpicture{\\includegraphics{/copies/lattice 1.pdf}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone.png}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone.jpg}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone}}");
  const std::string as_written = export_with(docx_settings{false, 0, nullptr, nullptr, nullptr});
  EXPECT_EQ(as_written,
            "\\naturalpicture{\\includegraphics{photo.png}} \\naturalpicture{\\includegraphics{photo}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone.png}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone.jpg}} "
            "\\fbox{\\textit{Picture not shown:} \\texttt{gone}}");
  unlink(photo.c_str());
  unlink(drawing.c_str());
  rmdir(folder.c_str());
}

// A table in the text is a long table: it runs over pages, its head on
// each. Its columns are paragraphs whose widths \tablecolumn takes from the
// columns' measures (in thousandths of an em): the narrowest, and what the
// column lacks to stand on one line; \fittedtable gets the columns, the
// sums of the narrowest, the same with short cells whole, and of what the
// short and the text columns lack.
TEST(LatexWriter, Tables) {
  expect_latex({
      {"| a | b | c |\n|:-|:-:|-:|\n| 1 | 2 | 3 |\n", 0, FORMAT_LATEX,
       "\\fittedtable{3}{1756}{1756}{0}{0}{%\n\\tablewithoutcaption\n\\tablekeepwhole\n"
       "\\begin{longtable}{@{}>{\\tablecell l}p{\\tablecolumn{600}{0}s}"
       ">{\\tablecell c}p{\\tablecolumn{600}{0}s}>{\\tablecell r}p{\\tablecolumn{556}{0}s}@{}}\n"
       "\\toprule\n a & b & c \\\\\n\\midrule\n\\endfirsthead\n"
       "\\toprule\n a & b & c \\\\\n\\midrule\n\\endhead\n"
       " 1 & 2 & 3 \\\\\n\\bottomrule\n\\end{longtable}}"},
      {"| a || b |\n|:-|-:|:-:|\n", 0, FORMAT_LATEX, "\\multicolumn{2}{l}{ a }& b \\\\\n", true},
      {"| a | b |\n|--|--|\n| x || y |\n", 0, FORMAT_LATEX, "\\multicolumn{2}{c}{ x }& y \\\\\n", true},
      // The alignment row's upper case asks for a column of text.
      {"| a |\n|:-:+|\n", 0, FORMAT_LATEX, "{@{}>{\\tablecell c}p{\\tablecolumn{600}{0}t}@{}}", true},
      // A row wider than the alignment row widens the table.
      {"| a | b |\n|--|--|\n| 1 | 2 | 3 |\n", 0, FORMAT_LATEX, "p{\\tablecolumn{556}{0}s}@{}}", true},
      // Figures and short cells may stand whole (here the first two
      // columns); a column with a long cell wraps, at least 8 ems wide (a
      // link's target is not shown), and lacks 8.9 ems of its line.
      {"| Region | Q1 2024 | Note |\n|:-|--:|--|\n| North | \u20AC1,210.50 | up by 12,345.67 on a "
       "[substantial](http://example.com/a/long/address) base |\n",
       0, FORMAT_LATEX,
       "\\fittedtable{3}{15910}{15910}{0}{8900}{%\n\\tablewithoutcaption\n\\tablekeepwhole\n"
       "\\begin{longtable}{@{}>{\\tablecell l}p{\\tablecolumn{3418}{0}s}"
       ">{\\tablecell r}p{\\tablecolumn{4492}{0}s}>{\\tablecell l}p{\\tablecolumn{8000}{8900}t}@{}}",
       true},
      {"| a |\n|--|\n| `a_long_name_without_breaks` and more words here |\n", 0, FORMAT_LATEX,
       "p{\\tablecolumn{15600}{9726}t}", true},
      // The caption opens the first page's head; a table without one
      // counts apart.
      {"| a | b |\n|--|--|\n| 1 | 2 |\n\n[Caption *one*][tab]\n", 0, FORMAT_LATEX,
       "{%\n\\tablekeepwhole\n\\begin{longtable}{@{}>{\\tablecell l}p{\\tablecolumn{600}{0}s}>{\\tablecell l}p{\\tablecolumn{600}{0}s}@{}}\n"
       "\\caption[tab]{Caption \\emph{one}}\n\\label{tab}\n\\\\\n\\toprule\n a & b \\\\\n",
       true},
      {"| a | b |\n|--|--|\n| 1 | 2 |\n\n[Caption]\n", 0, FORMAT_LATEX,
       "\\caption{Caption}\n\\label{caption}\n", true},
      // Code in a cell may break after its punctuation; elsewhere it stays whole.
      {"| `a.b(c, d:e)` |\n|--|\n", 0, FORMAT_LATEX,
       "\\texttt{a.\\allowbreak{}b(\\allowbreak{}c,\\allowbreak{} d:\\allowbreak{}e)}", true},
      {"`a.b(c)`\n", 0, FORMAT_LATEX, "\\texttt{a.b(c)}"},
      // Slides hold a table as a box: tabulary sets its columns, and it is
      // scaled or turned where it is wider than the line.
      {"| a | b | c |\n|:-|:-:|-:|\n| 1 | 2 | 3 |\n", 0, FORMAT_BEAMER,
       "\\begin{table}[htbp]\n\\begin{minipage}{\\linewidth}\n\\setlength{\\tymax}{0.5\\linewidth}"
       "\n\\centering\n"
       "\\small\n\\setlength{\\fittablewidth}{\\linewidth}\n\\begin{fitwidth}\n"
       "\\begin{tabulary}{\\fittablewidth}{@{}lcr@{}} \\toprule\n a & b & c \\\\\n"
       "\\midrule\n\n 1 & 2 & 3 \\\\\n"
       "\\bottomrule\n\n\\end{tabulary}\n\\end{fitwidth}\n\\end{minipage}\n\\end{table}",
       true},
      {"| Region | Q1 2024 | Note |\n|:-|--:|--|\n| North | \u20AC1,210.50 | up by 12,345.67 on a "
       "[substantial](http://example.com/a/long/address) base |\n",
       0, FORMAT_BEAMER,
       "\\setlength{\\tymin}{8.000em}\n"
       "\\setlength{\\fittablewidth}{\\dimexpr15.910em+6\\tabcolsep\\relax}\n"
       "\\ifdim\\fittablewidth<\\linewidth\\setlength{\\fittablewidth}{\\linewidth}\\fi\n"
       "\\begin{fitwidth}\n\\begin{tabulary}{\\fittablewidth}{@{}lrL@{}}",
       true},
      {"| a | b |\n|:-:+|--|\n| 1 | 2 |\n", 0, FORMAT_BEAMER, "\\setlength{\\tymin}{0.600em}\n", true},
      {"| a | b |\n|:-:+|--|\n| 1 | 2 |\n", 0, FORMAT_BEAMER, "\\begin{tabulary}{\\fittablewidth}{@{}Cl@{}}",
       true},
      {"| a | b |\n|--|--|\n| 1 | 2 |\n\n[Caption *one*][tab]\n", 0, FORMAT_BEAMER,
       "\\small\n\\caption[tab]{Caption \\emph{one}}\n\\label{tab}\n\\setlength{\\fittablewidth}", true},
  });
  expect_absent("| a | b |\n|--|--|\n| 1 | 2 |\n\n[Caption]\n\nafter\n", 0, FORMAT_LATEX, "\n\nCaption");
}

// A long table's unit, a thousand of the measure's units, is read from a
// line of letters and figures in the table's type: the preamble names that
// line's measure, which is the measure's own (here in three words, the
// column as wide as all of them and two spaces, 278 units each).
TEST(LatexWriter, TableUnitReadFromTheMeasuresLetters) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string table = exported("| x |\n|--|\n| " + letters.substr(0, 26) + " " +
                                         letters.substr(26, 26) + " " + letters.substr(52) + " |\n",
                                     0, FORMAT_LATEX);
  unsigned long least = 0, lack = 0;
  const size_t column = table.find("p{\\tablecolumn{");
  ASSERT_NE(column, std::string::npos) << table;
  ASSERT_EQ(sscanf(table.c_str() + column, "p{\\tablecolumn{%lu}{%lu}t}", &least, &lack), 2) << table;
  EXPECT_EQ(least + lack, 35899u + 2 * 278u) << table;
  const std::string document = exported("x\n", ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(document.find(letters + "}%\n\\tableunit=\\dimexpr\\wd\\z@*1000/35899\\relax"), std::string::npos)
      << document;
}

// A word in a cell longer than any column breaks after every 16
// characters, its column measured by the pieces; a cell's text too long to
// stand on one line is a paragraph where its table measures it on one
// line; what columns lack beyond any line is scaled into TeX's lengths.
TEST(LatexWriter, LongCellTextIsBroken) {
  const std::string word(40, 'x');
  std::string words;
  for (int i = 0; i < 700; ++i) words += " word" + std::to_string(i);
  const struct {
    std::string markdown;
    int16_t format;
    std::string part;
  } cases[] = {
      {"| a |\n|--|\n| " + word + " and `" + word + "` |\n", FORMAT_LATEX,
       " xxxxxxxxxxxxxxxx\\allowbreak{}xxxxxxxxxxxxxxxx\\allowbreak{}xxxxxxxx and "
       "\\texttt{xxxxxxxxxxxxxxxx\\allowbreak{}xxxxxxxxxxxxxxxx\\allowbreak{}xxxxxxxx}"},
      {"| a |\n|--|\n| " + std::string(32, 'y') + " |\n", FORMAT_LATEX, " " + std::string(32, 'y') + " \\\\"},
      {"### S\n\n| a | b |\n|--|--|\n|" + words + " | b |\n", FORMAT_BEAMER,
       "\\parbox[t]{\\linewidth}{\\raggedright  word0 word1"},
      {"| a | b |\n|--|--|\n|" + words + " || \n", FORMAT_LATEX,
       "\\multicolumn{2}{c}{\\parbox[t]{\\linewidth}{\\centering  word0 word1"},
  };
  for (const auto &c : cases) {
    const std::string out = exported(c.markdown, 0, c.format);
    EXPECT_NE(out.find(c.part), std::string::npos) << c.part << "\nin\n" << out.substr(0, 3000);
  }
  const std::string table =
      exported("| a | b |\n|--|--|\n|" + words + " | " + std::string(3000, 'z') + " |\n", 0, FORMAT_LATEX);
  unsigned long long columns, narrowest, whole, short_lack, text_lack;
  ASSERT_EQ(
      sscanf(table.c_str() + table.find("\\fittedtable{"), "\\fittedtable{%llu}{%llu}{%llu}{%llu}{%llu}",
             &columns, &narrowest, &whole, &short_lack, &text_lack),
      5)
      << table.substr(0, 3000);
  EXPECT_LT(narrowest, 20000u);
  EXPECT_GT(text_lack, 900000u);
  EXPECT_LE(text_lack, 1000000u);
}

// A long table starts where its head and three rows fit, a table of ten
// rows or fewer where all of them do; a page never ends between the last
// two rows.
TEST(LatexWriter, LongTableRowsKeptAtItsEnds) {
  std::string markdown = "| a |\n|--|\n";
  for (int row = 1; row <= 11; ++row) markdown += "| " + std::to_string(row) + " |\n";
  const std::string out = exported(markdown, 0, FORMAT_LATEX);
  EXPECT_NE(out.find("\\tablekeeprows{3}\n\\begin{longtable}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\endhead\n 1 \\\\\n 2 \\\\\n 3 \\\\\n 4 \\\\\n 5 \\\\\n 6 \\\\\n 7 \\\\\n 8 \\\\\n 9 \\\\\n"
                     " 10 \\\\\n\\tablekeep\n 11 \\\\\n\\bottomrule"),
            std::string::npos)
      << out;
  markdown.resize(markdown.rfind("| 11"));
  EXPECT_NE(exported(markdown, 0, FORMAT_LATEX).find("\\tablekeepwhole\n"), std::string::npos);
}

// A table is typeset more than once (its head on every page, a box's trial
// runs): a note in a cell stands there as a mark, numbered after the notes
// so far, and its text follows the row, or the head, or the boxed table,
// once; a short table's notes all follow the table, set with it (on its
// pages where it is turned). A glossary entry or an acronym defined in a
// cell is defined before the table.
TEST(LatexWriter, NotesInTablesWrittenOnce) {
  const char markdown[] =
      "| Name[^h] | Value |\n|---|---|\n| Alpha[^a] | one [link](http://x.org)[^b] |\n"
      "| Beta[^a] | [?(widget) A small device.] and [>(BTO) Build to order] |\n\n"
      "[^h]: Head note.\n\n[^a]: Note alpha.\n\n[^b]: Note beta.\n";
  std::string long_table = markdown;
  for (int row = 0; row < 9; ++row) long_table.insert(long_table.find("\n\n"), "\n| x | y |");
  expect_latex({
      {markdown, notes, FORMAT_LATEX,
       "\\newglossaryentry{widget}{name=widget, description={A small device.}}\n"
       "\\newacronym{BTO}{BTO}{Build to order}\n\\fittedtable{",
       true},
      {long_table.c_str(), notes, FORMAT_LATEX,
       "\\toprule\n Name\\tablenotemark{1} & Value \\\\\n\\midrule\n\\endfirsthead\n"
       "\\toprule\n Name\\tablenotemark{1} & Value \\\\\n\\midrule\n\\endhead\n"
       "\\noalign{\\nextfootnotetext{\\label{Footnote:1}Head note.}}\n"
       " Alpha\\tablenotemark{1} & one \\href{http://x.org}{link}\\tablenotemark{2}\\tablenotemark{3} \\\\\n"
       "\\noalign{\\nextfootnotetext{\\label{Footnote:2}Note alpha.}"
       "\\nextfootnotetext{\\href{http://x.org}{http:\\slash{}\\slash{}x.org}}"
       "\\nextfootnotetext{\\label{Footnote:3}Note beta.}}\n"
       " Beta\\textsuperscript{\\ref{Footnote:2}} & \\gls{widget} and \\gls{BTO} \\\\\n x & y \\\\\n",
       true},
      {markdown, notes, FORMAT_LATEX,
       "\\endhead\n"
       " Alpha\\tablenotemark{2} & one \\href{http://x.org}{link}\\tablenotemark{3}\\tablenotemark{4} \\\\\n"
       "\\tablekeep\n"
       " Beta\\textsuperscript{\\ref{Footnote:2}} & \\gls{widget} and \\gls{BTO} \\\\\n\\bottomrule\n"
       "\\end{longtable}\n\\nextfootnotetext{\\label{Footnote:1}Head note.}"
       "\\nextfootnotetext{\\label{Footnote:2}Note alpha.}"
       "\\nextfootnotetext{\\href{http://x.org}{http:\\slash{}\\slash{}x.org}}"
       "\\nextfootnotetext{\\label{Footnote:3}Note beta.}}",
       true},
      {markdown, notes, FORMAT_BEAMER,
       "\\end{table}\n\\nextfootnotetext{\\label{Footnote:1}Head note.}\\nextfootnotetext{\\label{Footnote:2}Note "
       "alpha.}",
       true},
  });
  expect_absent(markdown, notes, FORMAT_BEAMER, "\\footnote{");
}

TEST(LatexWriter, LinksAndImages) {
  expect_latex({
      {"[text](http://x.com/a_b)\n", 0, FORMAT_LATEX,
       "\\href{http://x.com/a_b}{text}\\footnote{\\href{http://x.com/"
       "a_b}{http:\\slash{}\\slash{}x.com\\slash{}"
       "a\\_b}}"},
      {"# Intro\n\nSee [the intro](#intro) and [](#intro).\n", 0, FORMAT_LATEX,
       "See the intro (\\autoref{intro}) and \\autoref{intro}.", true},
      {"[ref] and [undefined]\n\n[ref]: http://x.org\n", 0, FORMAT_LATEX,
       "\\href{http://x.org}{ref}\\footnote{\\href{http://x.org}{http:\\slash{}\\slash{}x.org}} and "
       "{[undefined]}"},
      {"<http://x.com/~u> <a@b.org>\n", 0, FORMAT_LATEX,
       "\\href{http://x.com/~u}{http:\\slash{}\\slash{}x.com\\slash{}\\ensuremath{\\sim}u} "
       "\\href{mailto:a@b.org}{a@b.org}"},
      {"a <!-- \\textit{raw} --> b\n", 0, FORMAT_LATEX, "a  b"},
      // Targets keep to their argument.
      {"[x](http://x.com/%20#frag)\n", 0, FORMAT_LATEX, "\\href{http://x.com/\\%20\\#frag}{x}", true},
      {"[x](http://x.com/}\\evil{)\n", 0, FORMAT_LATEX, "\\href{http://x.com/\\%7D\\%5Cevil\\%7B}{x}", true},
      {"[x](#a}b%c)\n", 0, FORMAT_LATEX, "\\autoref{abc}", true},
      {"![alt](pic.png width=\"50%\")\n", 0, FORMAT_LATEX,
       "\\begin{figure}[htbp]\n\\centering\n"
       "\\includegraphics[keepaspectratio,width=0.5000\\textwidth,height=0.75\\textheight]{pic.png}\n"
       "\\caption{alt}\n\\end{figure}"},
      {"![alt](pic.png width=300px height=200px)\n", 0, FORMAT_LATEX,
       "\\includegraphics[width=300pt,height=200pt]{pic.png}", true},
      // A percentage unquoted, in the image or in its definition, is a fraction too.
      {"A ![a](p.png width=50% height=30%) and ![b][r]\n\n[r]: r.png width=25%\n", 0, FORMAT_LATEX,
       "A \\includegraphics[width=0.5000\\textwidth,height=0.3000\\textheight]{p.png} and "
       "\\includegraphics[keepaspectratio,width=0.2500\\textwidth,height=0.75\\textheight]{r.png}",
       true},
      {"![alt](pic.png \"Short\" height=\"3IN\")\n", 0, FORMAT_LATEX,
       "\\naturalpicture{\\includegraphics[keepaspectratio,width=\\textwidth,height=3in]{pic.png}}\n"
       "\\caption[Short]{alt}",
       true},
      // Sizes TeX cannot take: nothing is the picture's own size, next to
      // nothing a point or a hundredth, more than any page a page's worth
      // in proportion, more than the whole the whole.
      {"![a](p.png width=\"0\") ![b](p.png height=0px) ![c](p.png width=\"0%\")\n", 0, FORMAT_LATEX,
       "\\naturalpicture{\\includegraphics{p.png}} \\naturalpicture{\\includegraphics{p.png}} "
       "\\naturalpicture{\\includegraphics{p.png}}",
       true},
      {"A ![a](p.png width=99999999px height=50px) ![b](p.png width=0.0001px) ![c](p.png height=0.001%) "
       "![d](p.png width=250% height=9999999em)\n",
       0, FORMAT_LATEX,
       "A \\naturalpicture{\\includegraphics[width=4000.0000pt,height=1.0000pt]{p.png}} "
       "\\naturalpicture{\\includegraphics[keepaspectratio,width=1.0000pt,height=0.75\\textheight]{p.png}} "
       "\\includegraphics[keepaspectratio,width=\\textwidth,height=0.0100\\textheight]{p.png} "
       "\\naturalpicture{\\includegraphics[width=1.0000\\textwidth,height=4000.0000pt]{p.png}}",
       true},
      // pdflatex reads no address.
      {"![a](http://x.org/p.png) ![b](//x.org/q.png) ![c](data:image/png;base64,AAAA)\n", 0, FORMAT_LATEX,
       "\\fbox{\\textit{Picture not shown:} \\texttt{http://x.org/p.png}} "
       "\\fbox{\\textit{Picture not shown:} \\texttt{//x.org/q.png}} "
       "\\fbox{\\textit{Picture not shown:} \\texttt{data:image/png;base64,AAAA}}",
       true},
      {"![alt][pic]\n\n[pic]: pic.png\n", 0, FORMAT_LATEX, "\\caption{alt}\n\\label{pic}\n\\end{figure}",
       true},
      // An inline picture that asks for no size keeps its own, within the line.
      {"Inline ![i](p.png) image.\n", 0, FORMAT_LATEX,
       "Inline \\naturalpicture{\\includegraphics{p.png}} image."},
      // A size LaTeX cannot read is left out; a bare number counts in points.
      {"![a](p.png width=\"1in]{x}\\input{y}\" height=\"40\")\n", 0, FORMAT_LATEX,
       "\\includegraphics[keepaspectratio,width=\\textwidth,height=40pt]{p.png}", true},
      // A picture's path is the file's name: its escapes decoded, and
      // every character TeX would read otherwise standing as itself.
      {"![a](<p}\\input{y}{.png>)\n", 0, FORMAT_LATEX,
       "]{p\\filerbrace \\filebackslash input\\filelbrace y\\filerbrace \\filelbrace .png}", true},
      {"A ![x](my%20file.png) ![y](rate%232.png) ![z](a%20%20b_c~d&e%25f%20100%25%20.png) "
       "![w](%C3%A9%20%zz.png)\n",
       0, FORMAT_LATEX,
       "{my file.png}} "
       "\\naturalpicture{\\includegraphics{rate\\filehash "
       "2.png}} \\naturalpicture{\\includegraphics{a \\space "
       "b\\fileunderscore c\\filetilde d\\fileampersand e\\filepercent f 100\\filepercent \\space .png}} "
       "\\naturalpicture{\\includegraphics{\xC3\xA9 \\filepercent "
       "zz.png}}",
       true},
      // TeX's file search would take a leading "~" for a home folder.
      {"A ![t](~t.png) ![u](%7Eu.png) ![v](a~v.png)\n", 0, FORMAT_LATEX,
       "{./\\filetilde t.png}} \\naturalpicture{\\includegraphics{./\\filetilde u.png}} "
       "\\naturalpicture{\\includegraphics{a\\filetilde v.png}}",
       true},
  });
}

// A picture in a table's cell is sized by its attributes, but never wider
// than its column, and its column is made as wide where the line allows;
// the picture never makes the table wider than the line.
TEST(LatexWriter, PicturesInCells) {
  expect_latex({
      {"| a | b | c | d |\n|---|---|---|---|\n| ![p](p.png width=120) | ![q](q.png) | ![r](r.png height=1cm) "
       "| "
       "![s](s.png width=60px height=30px) |\n",
       0, FORMAT_LATEX,
       " \\raisebox{\\dimexpr\\ht\\strutbox-\\height\\relax}{\\includegraphics[keepaspectratio,"
       "width=\\fitpicturewidth{120pt},height=0.75\\textheight]{p.png}} & "
       "\\raisebox{\\dimexpr\\ht\\strutbox-\\height\\relax}{\\naturalpicture{\\includegraphics{q.png}}} & "
       "\\raisebox{\\dimexpr\\ht\\strutbox-\\height\\relax}{\\includegraphics[keepaspectratio,width="
       "\\linewidth,"
       "height=1cm]{r.png}} & "
       "\\raisebox{\\dimexpr\\ht\\strutbox-\\height\\relax}{\\includegraphics[width=\\fitpicturewidth{60pt},"
       "height=\\fitpictureheight{60pt}{30pt}]{s.png}} \\\\",
       true},
      // The picture asks for 120 points, ten ems of the body's type: its
      // column lacks them beyond its narrowest width (its head's letter).
      {"| a |\n|---|\n| ![p](p.png width=120) |\n", 0, FORMAT_LATEX, "p{\\tablecolumn{600}{9400}s}", true},
      // A picture alone in its cell is no figure: a float cannot stand there.
      {"| a |\n|---|\n|![p](p.png width=50%)|\n", 0, FORMAT_LATEX,
       "\\includegraphics[keepaspectratio,width=\\fitpicturewidth{0.5000\\linewidth},height=0.75\\textheight]"
       "{p.png}}"
       "\\\\",
       true},
  });
  expect_absent("| a |\n|---|\n|![p](p.png)|\n", 0, FORMAT_LATEX, "figure");
}

// "<br>" breaks the line, in a table's cell (the one way to break one
// there) and elsewhere; a column of a boxed table whose cells break lines
// wraps, as a column set on one line would lose the breaks.
TEST(LatexWriter, LineBreakTags) {
  expect_latex({
      {"| a |\n|---|\n| - rinse the flask<br>- dry at 105 C<br/>x<BR />y<Br  >z |\n", 0, FORMAT_LATEX,
       " - rinse the flask\\leavevmode\\newline{}- dry at 105 "
       "C\\leavevmode\\newline{}x\\leavevmode\\newline{}y"
       "\\leavevmode\\newline{}z \\\\",
       true},
      {"a<br>b <bra> <b>\n", 0, FORMAT_LATEX, "a\\leavevmode\\newline{}b  "},
      {"### S\n\n| a | b |\n|---|---|\n| x<br>y | z |\n", 0, FORMAT_BEAMER,
       "\\begin{tabulary}{\\fittablewidth}{@{}Ll@{}}", true},
  });
}

TEST(LatexWriter, NotesAndCitations) {
  expect_latex({
      // A footnote is written once; later citations show its number.
      {"a[^1] b[^1]\n\n[^1]: note\n", notes, FORMAT_LATEX,
       "a\\footnote{\\label{Footnote:1}note} b\\textsuperscript{\\ref{Footnote:1}}"},
      {"a[^inline note]\n", notes, FORMAT_LATEX, "a\\footnote{\\label{Footnote:1}inline note}"},
      // A note cannot stand in another's text: one first cited there
      // follows it, and a note citing itself shows its own number.
      {"a[^1] c[^3]\n\n[^1]: one[^2][^1]\n\n[^2]: two[^1][^3]\n\n[^3]: three\n", notes, FORMAT_LATEX,
       "a\\footnote{\\label{Footnote:1}one\\textsuperscript{\\ref{Footnote:2}}\\textsuperscript{\\ref{"
       "Footnote:1}}}"
       "\\nextfootnotetext{\\label{Footnote:2}two\\textsuperscript{\\ref{Footnote:1}}"
       "\\textsuperscript{\\ref{Footnote:3}}}"
       "\\nextfootnotetext{\\label{Footnote:3}three} "
       "c\\textsuperscript{\\ref{Footnote:3}}"},
      {"a[^1]\n", 0, FORMAT_LATEX, "a{[\\^{}1]}"},
      // The document's own bibliography names no authors: a textual
      // citation of one of its entries is its number, as a numbered style
      // gives it ("\\citet" would print "(author?)").
      {"[#key;] [p. 5][#key] [notcited][#key] [#key]\n\n[#key]: The Book.\n", notes, FORMAT_LATEX,
       "\\citep{key} ~\\citep[p. 5]{key} ~\\nocite{key} ~\\citep{key}\n\n"
       "\\begin{thebibliography}{0}\n\n\\bibitem{key}\nThe Book.\n\\end{thebibliography}"},
      {"[see\\]\\[p. 5][#key]\n\n[#key]: B.\n", notes, FORMAT_LATEX, "~\\citep[see][p. 5]{key}", true},
      // The locator stays in its optional argument.
      {"[see [x] 5%][#key]\n\n[#key]: B.\n", notes, FORMAT_LATEX, "~\\citep[see {[}x{]} 5\\%]{key}", true},
      // With a bibliography file an undefined key is cited as written, a
      // textual citation by the authors its entry there names.
      {"Bibtex: refs.bib\n\n[#Smith;] [#Jo}n]\n", notes, FORMAT_LATEX, "\\citet{Smith} ~\\citep{Jon}", true},
      // "_" is kept in keys and labels, as in the label form; typeset, it is escaped.
      {"[#und_ef] [#a_b;]\n\n[#und_ef]: Und_ef.\n", notes, FORMAT_LATEX,
       "~\\citep{und_ef} \\citep{a_b}\n\n\\begin{thebibliography}{0}\n\n\\bibitem{und_ef}\nUnd\\_ef.", true},
      {"[p. 5][#key;]\n\n[#key]: B.\n", notes, FORMAT_LATEX, "\\citep[p. 5]{key}", true},
      {"Bibtex: refs.bib\n\n[#und_ef] [notcited][#x_y]\n", notes, FORMAT_LATEX,
       "~\\citep{und_ef} ~\\nocite{x_y}", true},
      {"# Step_2 [lab_one]\n\nSee [the step](#lab_one).\n", notes, FORMAT_LATEX,
       "\\part{Step\\_2}\n\\label{lab_one}\n\nSee the step (\\autoref{lab_one}).", true},
      {"Bibtex: refs.bib\n\n[#Smith]\n", notes | ext::complete_document, FORMAT_LATEX,
       "\\def\\bibliocommand{\\bibliography{refs.bib}}\n", true},
  });
  expect_absent("No citation.\n", notes, FORMAT_LATEX, "thebibliography");
}

// The bibliography holds every cited entry, also past the 32,767 that a
// 16-bit count holds.
TEST(LatexWriter, TheBibliographyHoldsEveryCitation) {
  constexpr int count = 32770;
  std::string text, definitions;
  for (int i = 1; i <= count; ++i) {
    text += "[#c" + std::to_string(i) + "] ";
    definitions += "[#c" + std::to_string(i) + "]: C.\n\n";
  }
  const std::string latex = exported(text + "\n\n" + definitions, notes, FORMAT_LATEX);
  size_t items = 0;
  for (size_t at = 0; (at = latex.find("\\bibitem{", at)) != std::string::npos; ++at) ++items;
  EXPECT_EQ(items, size_t{count});
  EXPECT_NE(latex.find("\\bibitem{c" + std::to_string(count) + "}"), std::string::npos);
}

TEST(LatexWriter, NotesCitingNotesGrowWithTheInput) {
  for (const note_shape &shape : note_shapes())
    for (int16_t format : {int16_t{FORMAT_LATEX}, int16_t{FORMAT_BEAMER}, int16_t{FORMAT_MEMOIR}})
      EXPECT_LE(exported(shape.markdown, document, format).size(), linear_output_bound(shape.markdown.size()))
          << shape.name << " in format " << format;
}

TEST(LatexWriter, GlossaryAndAcronyms) {
  expect_latex({
      {"[?term] and [?term]\n\n[?term]: A term.\n", notes, FORMAT_LATEX, "\\gls{term} and \\gls{term}"},
      {"[?(word) A word.] and [?word]\n", notes, FORMAT_LATEX,
       "\\newglossaryentry{word}{name=word, description={A word.}}\\gls{word} and \\gls{word}"},
      {"[?undefined]\n", notes, FORMAT_LATEX, "{[?undefined]}"},
      {"[>HTML] [>HTML]\n\n[>HTML]: Hypertext Markup Language\n", notes, FORMAT_LATEX,
       "\\gls{HTML} \\gls{HTML}"},
      {"[>(CSS) Cascading Style Sheets] [>CSS]\n", notes, FORMAT_LATEX,
       "\\newacronym{CSS}{CSS}{Cascading Style Sheets}\\gls{CSS} \\gls{CSS}"},
      {"[>XYZ]\n", notes, FORMAT_LATEX, "{[>XYZ]}"},
      // The definitions stand in the preamble, sorted by term.
      {"[?zeta] [?alpha]\n\n[?zeta]: Last.\n\n[?alpha]: First.\n\n[>HTML]: Hypertext\n", document,
       FORMAT_LATEX,
       "\\longnewglossaryentry{alpha}{name=alpha}{First.}\n\n\\longnewglossaryentry{zeta}{name=zeta}{Last.}"
       "\n\n"
       "\\newacronym{HTML}{HTML}{Hypertext}\n\n\\begin{document}",
       true},
      // Keys are letters, digits and hexadecimal escapes; names are escaped.
      {"[?C++ & co, ltd]\n\n[?C++ & co, ltd]: A firm.\n", document, FORMAT_LATEX,
       "\\longnewglossaryentry{C-2b-2b-20-26-20co-2c-20ltd}{name={C++ \\& co, ltd}}{A firm.}", true},
      {"[?C++ & co, ltd]\n\n[?C++ & co, ltd]: A firm.\n", document, FORMAT_LATEX,
       "\\gls{C-2b-2b-20-26-20co-2c-20ltd}", true},
      // The entries are printed after the text, by term, each name the
      // target of its references; also one defined where it is used.
      {"[?zeta] [?(beta) Middle.]\n\n[?zeta]: Last.\n\n[?alpha]: First.\n", document, FORMAT_LATEX,
       "\\def\\glossarytoctitle{\\glossaryname}\n\\glossarysection[\\glossarytoctitle]{\\glossaryname}\n"
       "\\begin{description}\n"
       "\\item[\\glstarget{alpha}{\\glossentryname{alpha}}] \\glossentrydesc{alpha}\n"
       "\\item[\\glstarget{beta}{\\glossentryname{beta}}] \\glossentrydesc{beta}\n"
       "\\item[\\glstarget{zeta}{\\glossentryname{zeta}}] \\glossentrydesc{zeta}\n"
       "\\end{description}\n\n\\end{document}",
       true},
      {"### S\n\n[?a]\n\n[?a]: An a.\n", document, FORMAT_BEAMER,
       "\\begin{frame}[allowframebreaks]\n\\frametitle{\\glossaryname}\n\\begin{description}\n"
       "\\item[\\glstarget{a}{\\glossentryname{a}}] \\glossentrydesc{a}\n\\end{description}\n\\end{frame}",
       true},
      // The acronyms follow, in order of definition, each name the target
      // of its references; one whose key a glossary entry took is that
      // entry's.
      {"[>HTML] [?CSS] [>(BTO) Build to order]\n\n[>HTML]: Hypertext\n\n[>CSS]: Cascading Style Sheets\n\n"
       "[?CSS]: Styles.\n",
       document, FORMAT_LATEX,
       "\\item[\\glstarget{CSS}{\\glossentryname{CSS}}] \\glossentrydesc{CSS}\n\\end{description}\n\n"
       "\\def\\glossarytoctitle{\\acronymname}\n\\glossarysection[\\glossarytoctitle]{\\acronymname}\n"
       "\\begin{description}\n"
       "\\item[\\glstarget{HTML}{\\glossentryname{HTML}}] \\glossentrydesc{HTML}\n"
       "\\item[\\glstarget{BTO}{\\glossentryname{BTO}}] \\glossentrydesc{BTO}\n"
       "\\end{description}\n\n\\end{document}",
       true},
      {"### S\n\n[>HTML]\n\n[>HTML]: Hypertext\n", document, FORMAT_BEAMER,
       "\\begin{frame}[allowframebreaks]\n\\frametitle{\\acronymname}\n\\begin{description}\n"
       "\\item[\\glstarget{HTML}{\\glossentryname{HTML}}] \\glossentrydesc{HTML}\n\\end{description}\n"
       "\\end{frame}",
       true},
  });
  // Without glossary entries no glossary; without the preamble that
  // defines the entries, no list.
  expect_absent("[>HTML]\n\n[>HTML]: Hypertext\n", document, FORMAT_LATEX, "glossaryname");
  expect_absent("[?a]\n\n[?a]: An a.\n", notes, FORMAT_LATEX, "glossentry");
  expect_absent("[>HTML]\n\n[>HTML]: Hypertext\n", notes, FORMAT_LATEX, "glossentry");
}

TEST(LatexWriter, CriticMarkup) {
  const char *text = "{++add++} {--del--} {~~old~>new~~} {>>note<<} {==mark==}\n";
  expect_latex({
      {text, critic, FORMAT_LATEX,
       "\\underline{add} \\sout{del} \\sout{old}\\underline{new} \\cmnote{note} \\hl{mark}"},
      {text, critic | ext::critic_accept, FORMAT_LATEX, "add  new  mark"},
      {text, critic | ext::critic_reject, FORMAT_LATEX, " del old  mark"},
      {"{++add++} {>>note<<}\n", 0, FORMAT_LATEX, "\\{++add++\\} \\{>>note<<\\}"},
  });
}

TEST(LatexWriter, DocumentFrame) {
  const std::string frame = exported("Title: T\n\n# A\n", notes, FORMAT_LATEX);
  // Class, packages, definitions, then the document.
  const size_t cls = frame.find("\\documentclass[12pt]{report}\n");
  const size_t packages = frame.find("\\usepackage{glossaries}\n");
  const size_t definition = frame.find("\\def\\mytitle{T}\n");
  const size_t begin = frame.find("\\begin{document}\n\n");
  EXPECT_EQ(cls, 0u);
  EXPECT_LT(cls, packages);
  EXPECT_LT(packages, definition);
  EXPECT_LT(definition, begin);
  EXPECT_NE(frame.find("\\part{A}\n\\label{a}\n\n\\end{document}"), std::string::npos) << frame;

  expect_latex({
      {"Title: T\n\nx\n", notes | ext::snippet, FORMAT_LATEX, "x"},
      {"x\n", ext::complete_document, FORMAT_MEMOIR, "\\documentclass[12pt,oldfontcommands]{memoir}\n", true},
      {"x\n", ext::complete_document, FORMAT_BEAMER, "\\documentclass[12pt]{beamer}\n", true},
      {"x\n", ext::complete_document, FORMAT_BEAMER, "\\begin{document}\n\n\\mode*\n\n", true},
      // A leader or begin file brings the class and the preamble.
      {"latex config: article\n\nx\n", notes, FORMAT_LATEX,
       "\\input{md-article-leader}\n\\input{md-article-begin}\n\\begin{document}\n\n\nx\n\n"
       "\\input{md-article-footer}\n\\end{document}"},
      {"LaTeX Leader: lead\nLaTeX Begin: start\nLaTeX Footer: foot\n\nx\n", notes, FORMAT_LATEX,
       "\\input{lead}\n\\input{start}\n\\begin{document}\n\n\nx\n\n\\input{foot}\n\n\\end{document}"},
      {"LaTeX Leader: a}\\input{b\n\nx\n", notes, FORMAT_LATEX, "\\input{ainputb}\n", true},
      {"LaTeX Header: \\usepackage{x}\nLaTeX Title: \\emph{T}\n\nx\n", notes, FORMAT_LATEX,
       "\\usepackage{x}\n\\def\\latextitle{\\emph{T}}\n", true},
      // Other keys become macros that never replace a command LaTeX has.
      {"Keywords: a, b\nEnd: x\nMy Key2: y\n\nz\n", notes, FORMAT_LATEX,
       "\\ifcsname keywords\\endcsname\\else\\expandafter\\def\\csname keywords\\endcsname{a, b}\\fi\n"
       "\\ifcsname end\\endcsname\\else\\expandafter\\def\\csname end\\endcsname{x}\\fi\n"
       "\\ifcsname mykey2\\endcsname\\else\\expandafter\\def\\csname mykey2\\endcsname{y}\\fi\n",
       true},
      {"Title: }\\input{x}{\n\nz\n", notes, FORMAT_LATEX,
       "\\def\\mytitle{\\}\\textbackslash{}input\\{x\\}\\{}\n", true},
  });
}

// A complete document declares each character beyond ASCII that it holds,
// for the text and for code listings; the body keeps the characters.
TEST(LatexWriter, CharactersBeyondAscii) {
  const std::string frame = exported("x \u2264 \u00E9 \U0001F600\n", ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {
           "\\DeclareUnicodeCharacter{00E9}{\\'e}\n",
           "\\DeclareUnicodeCharacter{2264}{\\ensuremath{\\leq}}\n",
           "\\DeclareUnicodeCharacter{1F600}{\\codepointbox{1F600}}\n",
           "\\lstset{literate=\n{\u00E9}{{\\'e}}1\n{\u2264}{{\\ensuremath{\\leq}}}1\n{\U0001F600}{{"
           "\\codepointbox{1F600}}}6}\n",
           "\\begin{document}\n\n\nx \u2264 \u00E9 \U0001F600",
       })
    EXPECT_NE(frame.find(expected), std::string::npos) << expected << "\nin:\n" << frame;
  EXPECT_LT(frame.find("\\DeclareUnicodeCharacter"), frame.find("\\begin{document}"));

  // Quotes the writer adds are declared too; ASCII text declares nothing else.
  const std::string german =
      exported("Language: de\n\n\"a\"\n", ext::complete_document | smart, FORMAT_LATEX);
  EXPECT_NE(german.find("\\DeclareUnicodeCharacter{201E}{\\quotedblbase}\n"), std::string::npos) << german;
  // So are the characters that entities name.
  const std::string entities = exported("&copy; &alpha;\n", ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {"\\DeclareUnicodeCharacter{00A9}{", "\\DeclareUnicodeCharacter{03B1}{"})
    EXPECT_NE(entities.find(expected), std::string::npos) << expected << "\nin:\n" << entities;
  // A NUL inside what looks like an entity names none: the name a lookup
  // would stop at ("mp", "amp") is not taken for the whole.
  const char nul_text[] = "&mp\0\0b; &amp\0; &copy;\n";
  const std::string with_nul =
      exported(std::string(nul_text, sizeof nul_text - 1), ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(with_nul.find("\\DeclareUnicodeCharacter{00A9}{"), std::string::npos) << with_nul;
  expect_absent("x\n", ext::complete_document, FORMAT_LATEX, "\\DeclareUnicodeCharacter");
  expect_absent("x\n", ext::complete_document, FORMAT_LATEX, "\\lstset{literate");
  // U+FFFE and U+FFFF are no characters: each shows as U+FFFD, in text
  // and code, as in the other formats, and only U+FFFD is declared.
  const std::string noncharacters =
      exported("a\uFFFE b\uFFFF `c\uFFFE`\n", ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(noncharacters.find("a\uFFFD b\uFFFD \\texttt{c\uFFFD}"), std::string::npos) << noncharacters;
  EXPECT_NE(noncharacters.find("\\DeclareUnicodeCharacter{FFFD}{"), std::string::npos) << noncharacters;
  for (const char *absent : {"\uFFFE", "\uFFFF", "{FFFE}", "{FFFF}"})
    EXPECT_EQ(noncharacters.find(absent), std::string::npos) << absent << "\nin:\n" << noncharacters;
  // Cyrillic and Greek letters are typeset in their font encodings, loaded
  // only for a document that holds them; a Greek letter keeps its math form.
  const std::string scripts = exported("\u0436 \u03B1 \u1F00\n", ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {
           "\\ifcyrillicfonts\n\\usepackage[T2A,T1]{fontenc}\n",
           "\\ifgreekfonts\n\\usepackage{textalpha}\n",
           "\\DeclareUnicodeCharacter{0436}{\\cyrillicletter{0436}{\\cyrzh}}\n",
           "\\DeclareUnicodeCharacter{03B1}{\\TextOrMath{\\greekletter{03B1}{\\textalpha}}{\\alpha}}\n",
           "\\DeclareUnicodeCharacter{1F00}{\\greekletter{1F00}{\\ensuregreek{\\accpsili\\textalpha}}}\n",
       })
    EXPECT_NE(scripts.find(expected), std::string::npos) << expected << "\nin:\n" << scripts;
  // Latin letters of living languages that the fonts lack are built: the
  // schwa and gamma from the Cyrillic and Greek letters of their form,
  // whose encodings the document then loads, the hooked ones drawn.
  const std::string built = exported("\u018F\u0259 \u0263 \u0253\n", ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {
           "\\ifcyrillicfonts\n\\usepackage[T2A,T1]{fontenc}\n",
           "\\ifgreekfonts\n\\usepackage{textalpha}\n",
           "\\DeclareUnicodeCharacter{018F}{\\builtletter{018F}{\\cyrillicletter{018F}{\\CYRSCHWA}}}\n",
           "\\DeclareUnicodeCharacter{0263}{\\builtletter{0263}{\\greekletter{0263}{\\textgamma}}}\n",
           "\\DeclareUnicodeCharacter{0253}{\\builtletter{0253}{\\hookedletter{b}{.1}{}{.85}}}\n",
       })
    EXPECT_NE(built.find(expected), std::string::npos) << expected << "\nin:\n" << built;
  for (const char *absent : {"fontenc}\n\\Declare", "textalpha", "cyrillicletter", "greekletter", "T5"})
    expect_absent("x \u2264 \u00E9\n", ext::complete_document, FORMAT_LATEX, absent);
  // Vietnamese letters likewise, in vntex's T5; ligatures are their letters.
  const std::string vietnamese =
      exported("Ti\u1EBFng Vi\u1EC7t \u01B0 \uFB01sh\n", ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {
           "\\ifvietnamesefonts\n\\usepackage[T5,T1]{fontenc}\n",
           "\\DeclareUnicodeCharacter{01B0}{\\vietnameseletter{01B0}{\\uhorn}}\n",
           "\\DeclareUnicodeCharacter{1EBF}{\\vietnameseletter{1EBF}{\\'\\ecircumflex}}\n",
           "\\DeclareUnicodeCharacter{1EC7}{\\vietnameseletter{1EC7}{\\d\\ecircumflex}}\n",
           "\\DeclareUnicodeCharacter{FB01}{fi}\n",
       })
    EXPECT_NE(vietnamese.find(expected), std::string::npos) << expected << "\nin:\n" << vietnamese;
  // A leader file brings its own preamble: the writer declares nothing there.
  expect_absent("LaTeX Leader: lead\n\nx \u2264\n", notes, FORMAT_LATEX, "\\DeclareUnicodeCharacter");
  expect_latex({
      {"x \u2264\n", ext::complete_document, FORMAT_BEAMER, "\\DeclareUnicodeCharacter{2264}", true},
      {"x \u2264\n", ext::complete_document, FORMAT_MEMOIR, "\\DeclareUnicodeCharacter{2264}", true},
  });
  // Characters after a NUL byte reach the output, so they are declared too.
  const std::string nul = exported(std::string("a\0b \u2264\n", 8), ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(nul.find("\\DeclareUnicodeCharacter{2264}"), std::string::npos) << nul;

  // A byte that is not UTF-8 (here Latin-1) becomes the replacement character.
  const std::string latin1 = exported("caf\xE9 `\xE9` \xFF\n", ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(latin1.find("\\DeclareUnicodeCharacter{FFFD}{\\codepointbox{FFFD}}\n"), std::string::npos)
      << latin1;
  EXPECT_NE(latin1.find("caf\uFFFD \\texttt{\uFFFD} \uFFFD"), std::string::npos) << latin1;
  EXPECT_EQ(exported("caf\xE9\n", 0, FORMAT_LATEX), "caf\uFFFD");
}

// A letter written with combining accents after it is the letter the
// accents compose to, whatever order the accents of a letter come in; a
// letter with no such character is built from the letter and its accents
// (over a dotless i), named for the PDF. So in text, code spans, math (not
// in a command's name) and metadata, and in code listings through a
// literate of each such letter as written. A pile of more accents, and
// accents after a letter of no form, stay as written.
TEST(LatexWriter, LettersWithCombiningAccents) {
  expect_latex({
      {"cafe\u0301 n\u0303o A\u030A\n", 0, FORMAT_LATEX, "caf\u00E9 \u00F1o \u00C5"},
      {"Vie\u0323\u0302t vie\u0302\u0323t\n", 0, FORMAT_LATEX, "Vi\u1EC7t vi\u1EC7t"},
      {"u\u0308\u0304 \u03B1\u0301\n", 0, FORMAT_LATEX, "\u01D6 \u03AC"},
      {"q\u0303 i\u030A\n", 0, FORMAT_LATEX,
       "\\builtletter{00710303}{\\accentover{3}{q}} \\builtletter{0069030A}{\\accentover{6}{\\i{}}}"},
      {"x\u0323\u0301 \u0435\u0301\n", 0, FORMAT_LATEX,
       "\\builtletter{007803230301}{\\accentover{1}{\\d{x}}} "
       "\\builtletter{04350301}{\\accentover{1}{\\cyrillicletter{0435}{\\cyre}}}"},
      {"`e\u0301 q\u0303` # e\u0301\n", 0, FORMAT_LATEX,
       "\\texttt{\u00E9 \\builtletter{00710303}{\\accentover{3}{q}}} \\# \u00E9"},
      {"$x\u0301 + \\alpha\u0301$\n", 0, FORMAT_LATEX,
       "$\\builtletter{00780301}{\\accentover{1}{x}} + \\alpha\u0301$"},
      {"Title: Cafe\u0301\n\nx\n", ext::complete_document, FORMAT_LATEX, "\\def\\mytitle{Caf\u00E9}", true},
      {"a\u0301\u0301\u0301\u0301\u0301 \u4E2D\u0301 #\u0301\n", 0, FORMAT_LATEX,
       "a\u0301\u0301\u0301\u0301\u0301 \u4E2D\u0301 \\#\u0301"},
  });
  const std::string frame = exported("cafe\u0301 q\u0303\n\n```\ncafe\u0301 q\u0303\n```\n",
                                     ext::complete_document, FORMAT_LATEX);
  for (const char *expected : {
           "\\usepackage{accsupp}\n",
           "\\DeclareUnicodeCharacter{00E9}{\\'e}\n",
           "\n{e\u0301}{{\\'e}}1",
           "\n{q\u0303}{{\\builtletter{00710303}{\\accentover{3}{q}}}}1",
           "\\begin{lstlisting}\ncafe\u0301 q\u0303\n\\end{lstlisting}",
       })
    EXPECT_NE(frame.find(expected), std::string::npos) << expected << "\nin:\n" << frame;
  // The marks of writing direction that isolate text write nothing.
  const std::string isolates = exported("x\u2066y\u2069\n", ext::complete_document, FORMAT_LATEX);
  EXPECT_NE(isolates.find("\\DeclareUnicodeCharacter{2066}{}\n"), std::string::npos) << isolates;
}

// The table of compositions is what its generator makes of Unicode's
// character data, where that data is at hand.
TEST(LatexWriter, CompositionsAreUnicodes) {
  const char data[] = "/usr/share/unicode/UnicodeData.txt";
  if (access(data, R_OK) != 0 || std::system("python3 --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no Unicode character data (Debian's unicode-data) or no python3 here";
  const std::string command =
      std::string("python3 '") + DIDUDUV_SOURCE_DIR + "/tools/latex_compositions.py' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "engine/latex_compositions.h is not what " << command << " makes";
}

TEST(BeamerWriter, Frames) {
  expect_latex({
      {"# A\n\n## B\n\n### C\n\ntext\n\n### D\n\ntext\n", 0, FORMAT_BEAMER,
       "\\part{A}\n\\label{a}\n\n\\section{B}\n\\label{b}\n\n\\begin{frame}[fragile,allowframebreaks]\n"
       "\\frametitle{C}\n\\label{c}\n\ntext\n\n\\end{frame}\n\n\\begin{frame}[fragile,allowframebreaks]\n"
       "\\frametitle{D}\n\\label{d}\n\ntext\n\\end{frame}\n\n"},
      {"### C\n\ntext\n\n#### D\n\nmore\n\n### E\n", 0, FORMAT_BEAMER,
       "\\frametitle{C}\n\\label{c}\n\ntext\n\n\\mode<article>{\\emph{D}\n\\label{d}\n\nmore\n\n}\n\n\\end{"
       "frame}\n\n"
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{E}",
       true},
      {"### C\n\n#### D\n\nmore\n", 0, FORMAT_BEAMER, "more\n}\n\n\\end{frame}\n\n", true},
      {"Base Header Level: 2\n\n## F\n\ntext\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{F}\n\\label{f}\n\ntext\n\\end{frame}\n\n"},
      {"latexmode: Beamer\n\n### F\n", 0, FORMAT_LATEX,
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{F}", true},
      {"### F [manual]\n", 0, FORMAT_BEAMER, "\\frametitle{F}\n\\label{manual}", true},
      // Code in an article block is the argument of \mode: no verbatim there.
      {"### C\n\n#### D\n\n```\n{ x\n```\n", 0, FORMAT_BEAMER,
       "{\\ttfamily\\raggedright\n\\mbox{}\\{\\ x\\par}", true},
      // A header inside a quote does not end the frame around it.
      {"### C\n\n> ### Q\n", 0, FORMAT_BEAMER,
       "\\begin{quote}\n\\emph{Q}\n\\label{q}\n\\end{quote}\n\\end{frame}", true},
      {"### C\n\n```\n\\end{frame}\n```\n", 0, FORMAT_BEAMER,
       "\\begin{lstlisting}\n\\end{frame }\n\\end{lstlisting}", true},
      // Text outside frames is in a frame of its own, titled by the part or
      // section right above it; slides show only what stands in frames.
      {"Intro\n\n# A\n\nUnder the part.\n\n- item\n\n## B\n\n```\n\\end{x\n```\n\n### C\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\nIntro\n\n\\end{frame}\n\n\\part{A}\n\\label{a}\n\n"
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{\\insertpart}\nUnder the part.\n\n"
       "\\begin{itemize}\n\\item item\n\n\\end{itemize}\n\n\\end{frame}\n\n\\section{B}\n\\label{b}\n\n"
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{\\insertsection}\n\\begin{lstlisting}\n\\end{"
       "x\n"
       "\\end{lstlisting}\n\n\\end{frame}\n\n\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{C}"
       "\n\\label{c}"
       "\n\\end{frame}\n\n"},
      // A header at a level that makes no frame, where none is open, is the
      // title of one; deeper headers stand in it, one of its level or above
      // ends it.
      {"#### D\n\nd\n\n##### E\n\ne\n\n#### F\n\nf\n\n### G\n\n#### H\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{D}\n\\label{d}\n\nd\n\n\\emph{E}\n\\label{e}"
       "\n\ne\n\n"
       "\\end{frame}\n\n\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{F}\n\\label{f}\n\nf\n\n"
       "\\end{frame}\n\n\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{G}\n\\label{g}\n\n"
       "\\mode<article>{\\emph{H}\n\\label{h}\n}\n\n\\end{frame}\n\n"},
      {"Base Header Level: 0\n\n# A\n\ntext\n\n### B\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\n\\frametitle{A}\n\\label{a}\n\ntext\n\n\\end{frame}\n\n"
       "\\section{B}",
       true},
      // Blocks that write nothing open no frame; raw LaTeX opens none, and
      // one holding frames of its own ends the frame of text before it.
      {"[x]: http://e.com\n\n<div>a</div>\n\ntext\n\n```{=latex}\n\\begin{frame}{R}r\\end{frame}\n```\n\n"
       "```{=latex}\n\\AtBeginSection{}\n```\n",
       0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\ntext\n\\end{frame}\n\n\\begin{frame}{R}r\\end{frame}\n\n"
       "\\AtBeginSection{}\n"},
      // A frame that shows its text step by step does not run on over more
      // slides: Beamer would show only its first step there.
      {"### S\n\nOne `\\pause`{=latex} two\n", 0, FORMAT_BEAMER, "\\begin{frame}[fragile]\n\\frametitle{S}",
       true},
      {"### S\n\n```{=latex}\n\\begin{itemize}[<+->]\n\\item a\n\\end{itemize}\n```\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile]\n", true},
      {"### S\n\n```{=latex}\n\\only <2>{a}\n```\n", 0, FORMAT_BEAMER, "\\begin{frame}[fragile]\n", true},
      {"### S\n\n```{=latex}\n\\begin{block}<2>{T}a\\end{block}\n```\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile]\n", true},
      {"### S\n\n$\\alpha < \\beta$, a < b and \\\\pause\n", 0, FORMAT_BEAMER,
       "\\begin{frame}[fragile,allowframebreaks]\n", true},
  });
  expect_absent("latexmode: Beamer\n\n### F\n", 0, FORMAT_HTML, "frame");
  expect_absent("# A\n\n## B\n", 0, FORMAT_BEAMER, "frame");
}

TEST(BeamerWriter, Bibliography) {
  expect_latex({
      {"### C\n\n[#key]\n\n[#key]: The Book.\n", notes, FORMAT_BEAMER,
       "\\end{frame}\n\n\\part{Bibliography}\n\\begin{frame}[allowframebreaks]\n\\frametitle{Bibliography}\n"
       "\\def\\newblock{}\n\\begin{thebibliography}{0}\n\n\\bibitem{key}\nThe "
       "Book.\n\\end{thebibliography}\n\\end{frame}",
       true},
      {"x\n", ext::complete_document, FORMAT_BEAMER, "\n\n\\mode<all>\n\\end{document}\\mode*\n", true},
      {"LaTeX Footer: foot\nlatex config: c\n\nx\n", 0, FORMAT_BEAMER,
       "\\mode<all>\n\\input{foot}\n\n\\end{document}\\mode*\n", true},
  });
  expect_absent("### C\n\nno citation\n", notes, FORMAT_BEAMER, "Bibliography");
}

TEST(MemoirWriter, CodeBlocks) {
  expect_latex({
      {"# H\n\n```tex\na\n```\n\n    d\n", 0, FORMAT_MEMOIR,
       "\\part{H}\n\\label{h}\n\n\\begin{adjustwidth}{2.5em}{2.5em}\n\\begin{lstlisting}[language=tex]\na\n"
       "\\end{lstlisting}\n\\end{adjustwidth}\n\n\\begin{adjustwidth}{2.5em}{2.5em}\\begin{lstlisting}\nd\n"
       "\\end{lstlisting}\n\\end{adjustwidth}"},
      {"```\nb\n```\n", 0, FORMAT_MEMOIR,
       "\\begin{adjustwidth}{2.5em}{2.5em}\n\\begin{lstlisting}\nb\n\\end{lstlisting}\n\\end{adjustwidth}"},
      {"```{=latex}\n\\x\n```\n\n```{=html}\n<x>\n```\n", 0, FORMAT_MEMOIR, "\\x\n\n"},
      {"latexmode: memoir\n\n- ```c\n  x\n  ```\n", 0, FORMAT_LATEX, "\\begin{adjustwidth}", true},
  });
}

TEST(LatexWriter, UnknownTokenKeepsGoing) {
  parsed p("a\n\nb\n", 0);
  token *first = p.root()->child;
  const uint16_t type = first->type;
  first->type = 230;
  DString *out = dstring_new(nullptr);
  testing::internal::CaptureStderr();
  engine_export(out, p.e(), FORMAT_LATEX);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Unknown token type: 230\n"), std::string::npos);
  EXPECT_EQ(std::string(out->buffer, out->length).find("b"), 0u) << out->buffer;
  dstring_free(out, true);
  first->type = type;
}

TEST(LatexWriter, DeepNestingIsCut) {
  std::string deep(3000, '>');
  deep += " x\n";
  EXPECT_EQ(exported(deep, 0, FORMAT_LATEX).find("x"), std::string::npos);
}

}  // namespace
