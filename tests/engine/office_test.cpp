// Real office software opens what the office writers produce: LibreOffice
// converts the flat OpenDocument text and the DOCX package of the sample to
// HTML, and the sample's words, headings, list items, table cells and notes
// are all in what it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "equation_numbering_fixture.h"
#include "mathjax_commands.h"
#include "office_test_support.h"
#include "wide_table_fixture.h"

namespace {

// The text of an HTML page: no style sheet, no tags, entities resolved,
// whitespace runs as one space.
std::string page_text(std::string html) {
  html = std::regex_replace(html, std::regex("<style[\\s\\S]*?</style>"), " ");
  html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  const struct {
    const char *entity;
    const char *text;
  } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto &e : entities)
    for (size_t at; (at = html.find(e.entity)) != std::string::npos;)
      html.replace(at, strlen(e.entity), e.text);
  return std::regex_replace(html, std::regex("\\s+"), " ");
}

// The direction the opening tag of the paragraph holding the words gives
// it ("rtl", "ltr"), or "" when it gives none.
std::string paragraph_direction(const std::string &html, const std::string &words) {
  const size_t at = html.find(words);
  if (at == std::string::npos) return "no such words";
  const size_t tag = html.rfind("<p", at);
  if (tag == std::string::npos) return "no paragraph";
  std::smatch direction;
  const std::string opening = html.substr(tag, html.find('>', tag) - tag);
  return std::regex_search(opening, direction, std::regex("dir=\"(\\w+)\"", std::regex::icase))
             ? direction[1].str()
             : "";
}

std::string run(const std::string &command) {
  std::string output;
  if (FILE *pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// Writes a text as "NAME_odt.fodt" and "NAME_docx.docx" in the folder and
// has one LibreOffice run, in a profile of its own, convert both to the
// format into "out". Gives LibreOffice's messages; false on a writer failure.
bool convert_with_libreoffice(const std::string &text, const std::string &name, const fs::path &pictures,
                              const fs::path &folder, const std::string &format, std::string *log) {
  const fs::path odt = folder / (name + "_odt.fodt");
  const fs::path docx = folder / (name + "_docx.docx");
  write_text(odt, flat_odt(text, ext::notes));
  const fs::path parts = folder / "parts";
  fs::create_directories(parts);
  if (!write_docx_parts(text, ext::docx_body_set, pictures, parts) || !assemble_docx(parts, docx))
    return false;
  *log = run("timeout 600 soffice --headless --norestore -env:UserInstallation=file://" +
             (folder / "profile").string() + " --convert-to '" + format + "' --outdir '" +
             (folder / "out").string() + "' '" + odt.string() + "' '" + docx.string() + "'");
  return true;
}

TEST(OfficeSoftware, OpensTheOpenDocumentAndDocxExports) {
  ASSERT_EQ(run("command -v soffice >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) is not installed";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(
      convert_with_libreoffice(office_sample(), "sample", office_sample_folder(), folder.path, "html", &log));
  const fs::path out = folder.path / "out";
  const std::string odt_html = file_text(out / "sample_odt.html");
  const std::string odt_text = page_text(odt_html);
  const std::string docx_html = file_text(out / "sample_docx.html");
  const std::string docx_text = page_text(docx_html);
  ASSERT_FALSE(odt_text.empty()) << log;
  ASSERT_FALSE(docx_text.empty()) << log;

  const char *const expected[] = {
      // headings and paragraph text with its marks
      "Heading One",
      "Second heading",
      "A paragraph with emphasised words",
      "strong words",
      "struck words",
      "AT&T < 3 > 2",
      "The last words.",
      // links, abbreviations and glossary terms
      "A link with the link text",
      "an autolink http://example.com",
      "an address someone@example.com",
      "Hypertext Markup Language (HTML)",
      "Cascading Style Sheets (CSS)",
      // list items, quotes and definitions
      "open task",
      "task done",
      "first bullet",
      "nested number",
      "second number",
      "loose one",
      "loose two",
      "Quoted words with a link",
      "a list in a quote",
      "And nested quoted words.",
      "Term one",
      "Definition text one",
      // table cells and caption
      "Header left",
      "Header centre",
      "Header right",
      "Cell alpha",
      "Cell beta",
      "Cell gamma",
      "Spanning cell delta",
      "Cell epsilon",
      "Caption of the table",
      // code
      "def f(): return \"<x>\" -- let x = 1",
      "indented <code> & more",
      // notes: footnotes with their second paragraphs, glossary and citations
      "The footnote body text with",
      "Its second paragraph.",
      "Inline note body with a link",
      "The glossary definition.",
      "An interface",
      "Smith, J. A Book",
      "Jones, K.",
  };
  for (const char *phrase : expected) {
    EXPECT_NE(odt_text.find(phrase), std::string::npos) << "OpenDocument lacks: " << phrase << "\n"
                                                        << odt_text;
    EXPECT_NE(docx_text.find(phrase), std::string::npos) << "DOCX lacks: " << phrase << "\n" << docx_text;
  }
  EXPECT_NE(odt_text.find("Raw paragraph for this format"), std::string::npos);
  // The DOCX pictures came through: the two in the body and the one in a note
  // (the formulas are objects of their own).
  int pictures = 0, formulas = 0;
  for (size_t at = 0; (at = docx_html.find("<img", at)) != std::string::npos; ++at) {
    const std::string tag = docx_html.substr(at, docx_html.find('>', at) - at);
    ++(tag.find(" name=\"Object") != std::string::npos ? formulas : pictures);
  }
  EXPECT_EQ(pictures, 3) << docx_html;
  EXPECT_EQ(formulas, 4) << docx_html;
  // The Hebrew paragraph and the Arabic quotation read right to left, the
  // English paragraphs left to right.
  for (const auto &[name, html] : {std::pair{"OpenDocument", &odt_html}, std::pair{"DOCX", &docx_html}}) {
    for (const char *words : {"\u05E9\u05DC\u05D5\u05DD", "\u0647\u0630\u0627"})
      EXPECT_EQ(paragraph_direction(*html, words), "rtl") << name << ": " << words << "\n" << *html;
    EXPECT_EQ(paragraph_direction(*html, "The last words."), "") << name << "\n" << *html;
  }
}

// A note that cites itself, cited once, is one note with one mark in the
// running text; a note citing another brings that one note along.
TEST(OfficeSoftware, NotesCitingThemselvesAreOneNoteEach) {
  ASSERT_EQ(run("command -v soffice >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) is not installed";
  const std::string text =
      "A self[^a] text.\n\n[^a]: Alpha note cites itself[^a][^a] and beta[^b].\n\n[^b]: Beta note cites "
      "alpha[^a].\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "notes", folder.path, folder.path, "html", &log));
  for (const char *name : {"notes_odt.html", "notes_docx.html"}) {
    const std::string html = file_text(folder.path / "out" / name);
    ASSERT_FALSE(html.empty()) << name << "\n" << log;
    EXPECT_NE(html.find("sdfootnote2sym"), std::string::npos) << name << "\n" << html;
    EXPECT_EQ(html.find("sdfootnote3sym"), std::string::npos) << name << ": a note written twice\n" << html;
    const std::string words = page_text(html);
    for (const char *note : {"Alpha note", "Beta note"}) {
      EXPECT_NE(words.find(note), std::string::npos) << name << " lacks " << note << "\n" << words;
      EXPECT_EQ(words.find(note), words.rfind(note)) << name << " repeats " << note << "\n" << words;
    }
  }
}

// What pdfimages lists of a PDF's pictures: each one's size as drawn, in
// points, in the order drawn.
std::vector<std::pair<double, double>> drawn_pictures(const fs::path &pdf) {
  std::istringstream lines(run("pdfimages -list '" + pdf.string() + "'"));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  std::vector<std::pair<double, double>> sizes;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, number, type, colour, components, bits, encoding, interpolated, object, id;
    double across = 0, down = 0, x_ppi = 0, y_ppi = 0;
    fields >> page >> number >> type >> across >> down >> colour >> components >> bits >> encoding >>
        interpolated >> object >> id >> x_ppi >> y_ppi;
    if (x_ppi > 0 && y_ppi > 0) sizes.emplace_back(across * 72 / x_ppi, down * 72 / y_ppi);
  }
  return sizes;
}

// Pictures appear whatever their size attribute says: LibreOffice draws each
// one in the PDF, at the size asked for or, where a side is not given, in
// the picture's own proportions (24 by 12 pixels: twice as wide as high).
TEST(OfficeSoftware, PicturesAppearWhateverTheirSize) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdfimages >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdfimages is not installed";
  const struct {
    const char *markdown;
    // Points as drawn; a width of 0 where the text's width decides, the
    // height then the picture's proportions' unless given.
    double width, height;
  } pictures[] = {
      {"![no size](picture.png)", 24, 12},
      {"Inline ![no size](picture.png) picture.", 24, 12},
      {"![half](picture.png width=50%)", 0, 0},
      {"![half quoted](picture.png width=\"50%\")", 0, 0},
      {"![wide](picture.png width=300px)", 300, 150},
      {"![high](picture.png height=60px)", 120, 60},
      {"![both](picture.png width=100px height=20px)", 100, 20},
      {"![centimetres](picture.png width=5cm)", 141.73, 70.87},
      {"![half, not high](picture.png width=\"50%\" height=20px)", 0, 20},
  };
  std::string text;
  for (const auto &p : pictures) text += std::string(p.markdown) + "\n\n";
  temporary_folder folder;
  const fs::path odt = folder.path / "pictures.fodt";
  write_text(odt, flat_odt(text, ext::notes));
  fs::copy_file(office_sample_folder() / "picture.png",
                folder.path / "picture.png");  // where the page finds it
  const std::string log = run("timeout 600 soffice --headless --norestore -env:UserInstallation=file://" +
                              (folder.path / "profile").string() + " --convert-to pdf --outdir '" +
                              folder.path.string() + "' '" + odt.string() + "'");
  // The resolution pdfimages gives is rounded to whole dots an inch, which
  // a tenth covers for these sizes.
  const fs::path pdf = folder.path / "pictures.pdf";
  const std::string list = run("pdfimages -list '" + pdf.string() + "'");
  const auto drawn = drawn_pictures(pdf);
  size_t index = 0;
  for (; index < drawn.size() && index < std::size(pictures); ++index) {
    const auto [width, height] = drawn[index];
    const auto &expected = pictures[index];
    if (expected.width) {
      EXPECT_NEAR(width, expected.width, expected.width / 10) << expected.markdown << "\n" << list;
      EXPECT_NEAR(height, expected.height, expected.height / 10) << expected.markdown << "\n" << list;
    } else {
      EXPECT_GT(width, 100) << expected.markdown << "\n" << list;
      if (expected.height)
        EXPECT_NEAR(height, expected.height, expected.height / 10) << expected.markdown << "\n" << list;
      else
        EXPECT_NEAR(width, 2 * height, width / 10) << expected.markdown << "\n" << list;
    }
  }
  EXPECT_EQ(index, std::size(pictures)) << list << log;
}

// Readers fold runs of spaces and drop the spaces that begin a line: code
// blocks read back from both formats with every space of their indentation.
// A line separator in the prose breaks the line there.
TEST(OfficeSoftware, CodeBlocksKeepTheirIndentationAndProseItsBreaks) {
  ASSERT_EQ(run("command -v soffice >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) is not installed";
  const std::string code =
      "Prose before\u2028the code.\n\n```c\nint f() {\n    if (x)  {\n        y = 1;\n    }\n}\n```\n\n"
      "    indented\n        deeper  two\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(
      convert_with_libreoffice(code, "code", folder.path, folder.path, "txt:Text (encoded):UTF8", &log));
  const fs::path out = folder.path / "out";
  for (const char *name : {"code_odt.txt", "code_docx.txt"}) {
    const std::string text = file_text(out / name);
    ASSERT_FALSE(text.empty()) << name << "\n" << log;
    EXPECT_NE(text.find("int f() {\n    if (x)  {\n        y = 1;\n    }\n}"), std::string::npos)
        << name << "\n"
        << text;
    EXPECT_NE(text.find("indented\n    deeper  two"), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("Prose before\nthe code."), std::string::npos) << name << "\n" << text;
  }
}

// The lines of a text, each as it stands.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Text the reader sees whole: a bracket that is no link and no markup is
// text in Word (OpenDocument leaves every tag out), and a heading's text
// ends at its last word in both formats.
TEST(OfficeSoftware, WordKeepsBracketedTextAndHeadingsEndAtTheirWords) {
  ASSERT_EQ(run("command -v soffice >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) is not installed";
  const struct {
    const char *markdown, *line;
    bool docx_only;
  } cases[] = {
      {"Use <b> for bold.", "Use <b> for bold.", true},
      {"Join a<x>b here.", "Join a<x>b here.", true},
      {"Marked <span>up</span> text.", "Marked up text.", false},
      {"# Closed heading #", "Closed heading", false},
      {"# Sharp C#\t", "Sharp C#", false},
      {"## Escaped hash\\#", "Escaped hash#", false},
  };
  std::string text;
  for (const auto &c : cases) text += std::string(c.markdown) + "\n\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "kept", folder.path, folder.path, "txt:Text (encoded):UTF8", &log));
  for (const char *name : {"kept_odt.txt", "kept_docx.txt"}) {
    std::string read = file_text(folder.path / "out" / name);
    ASSERT_FALSE(read.empty()) << name << "\n" << log;
    if (read.rfind("\xEF\xBB\xBF", 0) == 0) read.erase(0, 3);
    std::vector<std::string> lines = lines_of(read);
    for (std::string &line : lines)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const auto &c : cases) {
      if (c.docx_only && strstr(name, "odt")) continue;
      EXPECT_TRUE(std::find(lines.begin(), lines.end(), c.line) != lines.end())
          << name << " lacks the line «" << c.line << "»:\n" << read;
    }
  }
}

// Formulas read whole in Word's reading, each on the page in the order of
// its characters (pdftotext's reading of the page, blanks aside): TeX's marks
// build the equation and none is eaten; a formula Word cannot show exactly
// reads as its source.
TEST(OfficeSoftware, WordShowsFormulasWhole) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  const struct {
    const char *markdown, *reading;
  } formulas[] = {
      {"$E = mc^2$", "E=mc2"},
      {"$C = a Q^b$", "C=aQb"},
      {"$e^{-x^2}$", "e\u2212x2"},
      {"$$\\int_0^T C(t)\\, Q(t)\\, dt$$", "\u222B0TC(t)Q(t)dt"},
      {"$\\frac{a+b}{2}$", "a+b2"},
      {"$\\sqrt{x^2+y^2}$", "\u221Ax2+y2"},
      {"$\\alpha \\le \\beta \\cdot \\gamma \\ne \\infty$", "\u03B1\u2264\u03B2\u22C5\u03B3\u2260\u221E"},
      {"$\\sin x + \\log_2 n$", "sinx+log2n"},
      // Brackets with a script or a function's argument in them: one
      // delimiter element, the script on the group.
      {"$(a+b)^2$", "(a+b)2"},
      {"$\\sin(x)$", "sin(x)"},
      {"$\\operatorname{Var}(X)$", "Var(X)"},
      {"$\\binom{n}{k}(1-p)^{n-k}$", "(nk)(1\u2212p)n\u2212k"},
      {"$\\lim_{h\\to 0}\\frac{1}{h}$", "limh\u219201h"},
      {"$$\\sum_{i=1}^{n}(x_i-\\bar{x})^2$$", "\u2211i=1n(xi\u2212x)2"},
      {"$x \\in [0, 1)$", "x\u2208[0,1)"},
      {"$\\{x\\}$", "{x}"},
      {"$v = 3\\,\\mathrm{m/s^2}$", "v=3m/s2"},
      {"$\\mathrm{m\\,s}$", "ms"},
      {"$\\sum\\limits_{i=1}^{n} i$", "\u2211i=1ni"},
      {"$\\int\\limits_0^1 f$", "\u222B01f"},
      {"$a \\bmod b$", "amodb"},
      {"$\\operatorname{arg\\,max}_x f(x)$", "argmaxxf(x)"},
      {"$\\operatorname*{arg\\,min}_x f(x)$", "argminxf(x)"},
      {"$|x|$", "|x|"},
      {"$P(A|B)$", "P(A\u2223B)"},
      // Rows and columns: one matrix, in its brackets.
      {"$$A = \\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}$$", "A=(abcd)"},
      {"$$f(x) = \\begin{cases} 1 & x > 0 \\\\ 0 & \\text{else} \\end{cases}$$", "f(x)={1x>00else"},
      {"$$\\begin{aligned} a &= b + c \\\\ d &= e \\end{aligned}$$", "a=b+cd=e"},
      {"$\\mathcal{L} = x^2$", "\u2112=x2"},
      // A chemistry chapter's kinds: charges, a relation that begins a row,
      // a word the reader's own formula language knows ("in", "def"),
      // numbers, sized delimiters, braces, arrows and sets over and under,
      // stacked limits, bold symbols, arrays and plain TeX's matrices.
      {"$\\mathrm{H_3O^+} + \\mathrm{OH^-}$", "H3O++OH\u2212"},
      {"$$\\begin{split} K &= [\\mathrm{H^+}] \\\\ &= 10^{-14} \\end{split}$$", "K=[H+]=10\u221214"},
      {"$$pV = nRT \\tag{4.2}$$", "pV=nRT(4.2)"},
      {"$\\bigl( a \\bigr) \\Big[ b \\Big] \\bigg\\{ c \\bigg\\}$", "(a)[b]{c}"},
      {"$\\underbrace{a+b}_{n} \\overbrace{c}^{m}$", "a+b\u23DFnc\u23DEm"},
      {"$\\mathrm{A} \\xrightarrow{k_1} \\mathrm{B} \\xleftarrow[x]{y} \\mathrm{C}$", "A\u2192k1B\u2190xyC"},
      {"$\\overset{*}{X} \\underset{0}{Y} \\stackrel{def}{=} Z$", "X\u2217Y0=defZ"},
      {"$$\\sum_{\\substack{i<n \\\\ j<m}} a_{ij}$$", "\u2211i<nj<maij"},
      {"$\\boldsymbol{F} = m\\boldsymbol{a}$", "F=ma"},
      {"$$\\begin{gathered} a = b \\\\ c = d \\end{gathered}$$", "a=bc=d"},
      {"$$\\begin{array}{lcr} a & b & c \\\\ d & e & f \\end{array}$$", "abcdef"},
      {"$\\pmatrix{a & b \\\\ c & d}$", "(abcd)"},
      {"$\\mathrm{N_2 + 3H_2 \\rightleftharpoons 2NH_3}$", "N2+3H2\u21CC2NH3"},
      {"$c_{in} = k_{obs}$", "cin=kobs"},
      // A physics paper's kinds: a limit under a function's name, which
      // takes what follows; fraktur; a numbered align and a reference to it;
      // continued fractions; "(mod n)"; a separator in brackets; a norm with
      // a diamond; a function's name in a display.
      {"$\\underset{x}{\\max} f(x)$", "maxxf(x)"},
      {"$\\underset{k \\in K}{\\min} g_k$", "mink\u2208Kgk"},
      {"$\\mathfrak{L} = x^2$", "L=x2"},
      {"$$\\begin{align} a &= b \\label{eq:m} \\\\ c &= d \\nonumber \\end{align}$$", "a=b(1)c=d"},
      {"$\\eqref{eq:m}$", "(1)"},
      {"$\\cfrac{1}{1+\\cfrac{1}{x}}$", "11+1x"},
      {"$a \\equiv b \\pmod{n}$", "a\u2261b(modn)"},
      {"$$\\left\\langle \\psi \\middle| H \\middle| \\psi \\right\\rangle$$", "\u27E8\u03C8|H|\u03C8\u27E9"},
      {"$\\|\\mathcal{L}\\|_{\\diamond}$", "\u2016\u2112\u2016\u22C4"},
      {"$$\\operatorname{Var}(X) = \\langle X^2 \\rangle - \\langle X \\rangle^2$$",
       "Var(X)=\u27E8X2\u27E9\u2212\u27E8X\u27E92"},
      {"$\\ce{H2O} = x^2$", "$\\ce{H2O}=x^2$"},
      // Diagrams with empty cells, which readers that rebuild the equation
      // need filled; a map's colon, double-struck and script letters, the
      // end of a proof, a frame, a relation struck through, a small
      // integral, limits under a name of one's own, colours.
      {"$$\\begin{array}{ccc} A & \\to & B \\\\ \\downarrow & & \\downarrow \\\\ C & \\to & D \\end{array}$$",
       "A\u2192B\u2193\u2193C\u2192D"},
      {"$$0 \\to A \\xrightarrow{f} B \\xrightarrow{g} C \\to 0 \\qquad \\begin{matrix} & & & \\\\ 0 & \\to & K & "
       "\\end{matrix}$$",
       "0\u2192A\u2192fB\u2192gC\u219200\u2192K"},
      {"$f\\colon \\mathbb{R} \\to \\mathbb{R}$", "f:\u211D\u2192\u211D"},
      {"$\\mathbb{E}[X] = \\mathcal{A}$", "E[X]=A"},
      {"$\\blacksquare \\boxed{x+1}$", "\u25A0x+1"},
      {"$a \\not\\equiv b \\pmod{n}$", "a\u2262b(modn)"},
      {"$\\smallint f \\,dx$", "\u222Bfdx"},
      {"$\\operatorname*{argmax}\\limits_x f(x)$", "argmaxxf(x)"},
      {"${\\color{red} a + b} = \\textcolor{blue}{c}$", "a+b=c"},
      // Script letters, Dirac's brackets, struck terms, named limits, a
      // bracket under a term with its script, faces, large operators that
      // the reader knows no operator of, with their limits, AMS relations
      // and arrows struck through.
      {"$\\mathscr{L} = x^2$", "\u2112=x2"},
      {"$\\bra{\\psi} H \\ket{\\phi} = \\braket{\\psi|\\phi}$", "\u27E8\u03C8|H|\u03D5\u27E9=\u27E8\u03C8\u2223\u03D5\u27E9"},
      {"$\\cancel{x} + \\bcancel{y} + \\xcancel{z}$", "x+y+z"},
      {"$\\limsup_{n\\to\\infty} a_n \\le \\liminf_n b_n$", "limsupn\u2192\u221Ean\u2264liminfnbn"},
      {"$\\overparen{AB} \\underbracket{x}_{n}$", "AB\u23DCx\u23B5n"},
      {"$\\mathsf{A} \\mathtt{B} \\mathring{A} \\check{c}$", "ABA\u030Ac\u030C"},
      {"$$\\bigoplus_{i} V_i \\bigcup_{j=1}^n W_j$$", "\u2A01iVi\u22C3j=1nWj"},
      {"$\\nexists x \\lesssim y \\twoheadrightarrow z \\coloneqq \\not\\subseteq \\not\\to$",
       "\u2204x\u2272y\u21A0z\u2254\u2288\u219B"},
      // Numbers as the preview gives them: a labelled equation is numbered,
      // one of a starred environment not; a reference says so, or that no
      // formula has its label, in the preview's words.
      {"$$\\begin{equation*} x = y \\label{eq:star} \\end{equation*}$$", "x=y"},
      {"$$\\begin{equation} a = b \\label{eq:two} \\end{equation}$$", "a=b(2)"},
      {"$\\eqref{eq:star}$, $\\eqref{eq:two}$, $\\ref{eq:two}$, $\\ref{eq:nowhere}$",
       "(eq:starhasnonumber),(2),2,(noformulaislabelledeq:nowhere)"},
  };
  std::string text = "Formulas.\n\n";
  for (size_t i = 0; i < std::size(formulas); ++i)
    text += "F" + std::to_string(i) + ": " + formulas[i].markdown + "\n\n";
  text += "F" + std::to_string(std::size(formulas)) + ": end.\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "formulas", folder.path, folder.path, "pdf", &log));
  std::string read = run("pdftotext -raw -enc UTF-8 '" + (folder.path / "out" / "formulas_docx.pdf").string() + "' -");
  read.erase(std::remove_if(read.begin(), read.end(), [](char c) { return c == ' ' || c == '\n' || c == '\f'; }),
             read.end());
  ASSERT_NE(read.find("Formulas."), std::string::npos) << read << log;
  for (size_t i = 0; i < std::size(formulas); ++i) {
    const std::string from = "F" + std::to_string(i) + ":", to = "F" + std::to_string(i + 1) + ":";
    const size_t start = read.find(from), end = read.find(to);
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos && start < end) << from << "\n" << read;
    EXPECT_EQ(read.substr(start + from.size(), end - start - from.size()), formulas[i].reading)
        << formulas[i].markdown;
  }
}

// Every command and environment the preview's MathJax knows, each in a
// formula of its own with arguments of their kinds (and, where it differs,
// with plain ones; and displayed, with scripts): Word shows it as an
// equation that LibreOffice reads without "¿", or as its source. The formulas go into a few documents,
// which one LibreOffice run reads.
TEST(OfficeSoftware, WordShowsEveryMathJaxCommandOrItsSource) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  mathjax_names names;
  std::string error;
  ASSERT_TRUE(read_mathjax_names(mathjax_bundle_path(), &names, &error)) << error;
  std::vector<std::string> formulas;
  std::set<std::string> listed;
  const auto add = [&](const std::string &formula) {
    if (listed.insert(formula).second) formulas.push_back(formula);
  };
  for (const mathjax_command &command : names.commands) {
    // What MathJax reads only in text stands in a text.
    if (!command.in_preview) continue;
    for (const bool typed : {true, false}) {
      const std::string use = mathjax_use(command, typed);
      add(command.text_mode ? "$\\text{" + use + "}$" : "$" + use + "$");
    }
    // With scripts, which an operator takes as limits.
    if (!command.text_mode) add("$$" + mathjax_use(command) + "_{x}^{y} z$$");
  }
  for (const mathjax_command &environment : names.environments)
    if (environment.in_preview)
      for (const bool typed : {true, false}) add("$$" + mathjax_environment_use(environment, typed) + "$$");
  ASSERT_GT(formulas.size(), 500u);

  // Each formula a paragraph "Mn: ...", in documents of some hundreds.
  constexpr size_t per_document = 400;
  temporary_folder folder;
  std::vector<fs::path> documents;
  for (size_t first = 0; first < formulas.size(); first += per_document) {
    std::string text = "Commands.\n\n";
    const size_t end = std::min(formulas.size(), first + per_document);
    for (size_t i = first; i < end; ++i) text += "M" + std::to_string(i) + ": " + formulas[i] + "\n\n";
    text += "M" + std::to_string(end) + ": end.\n";
    const fs::path parts = folder.path / ("parts" + std::to_string(documents.size()));
    fs::create_directories(parts);
    const fs::path docx = folder.path / ("commands" + std::to_string(documents.size()) + ".docx");
    ASSERT_TRUE(write_docx_parts(text, ext::docx_body_set, folder.path, parts) && assemble_docx(parts, docx));
    documents.push_back(docx);
  }
  std::string command = "timeout 600 soffice --headless --norestore -env:UserInstallation=file://" +
                        (folder.path / "profile").string() + " --convert-to pdf --outdir '" +
                        (folder.path / "out").string() + "'";
  for (const fs::path &docx : documents) command += " '" + docx.string() + "'";
  const std::string log = run(command);

  std::string unreadable;
  for (size_t d = 0; d < documents.size(); ++d) {
    const fs::path pdf = folder.path / "out" / ("commands" + std::to_string(d) + ".pdf");
    std::string read = run("pdftotext -raw -enc UTF-8 '" + pdf.string() + "' -");
    read.erase(std::remove_if(read.begin(), read.end(), [](char c) { return c == '\n' || c == '\f'; }),
               read.end());
    ASSERT_NE(read.find("Commands."), std::string::npos) << pdf << "\n" << log;
    const size_t first = d * per_document, end = std::min(formulas.size(), first + per_document);
    for (size_t i = first; i < end; ++i) {
      const std::string from = "M" + std::to_string(i) + ":", to = "M" + std::to_string(i + 1) + ":";
      const size_t start = read.find(from), stop = read.find(to, start);
      if (start == std::string::npos || stop == std::string::npos) {
        unreadable += formulas[i] + "  (not found)\n";
        continue;
      }
      const std::string shown = read.substr(start + from.size(), stop - start - from.size());
      if (shown.find("\u00BF") != std::string::npos) unreadable += formulas[i] + "  reads  " + shown + "\n";
    }
  }
  EXPECT_EQ(unreadable, "");
}

// Where LibreOffice puts each word of the first page of a PDF it made: the
// left edge and the height (its type's) of the first box of each text
// pdftotext finds.
struct word_box {
  double left, height;
};
std::map<std::string, word_box> word_boxes(const fs::path &pdf) {
  const std::string boxes = run("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -");
  std::map<std::string, word_box> placed;
  const std::regex word(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>");
  for (std::sregex_iterator at(boxes.begin(), boxes.end(), word), end; at != end; ++at)
    placed.emplace((*at)[4].str(),
                   word_box{std::stod((*at)[1].str()), std::stod((*at)[3].str()) - std::stod((*at)[2].str())});
  return placed;
}

// In Word's reading of a list, an item's later paragraph, quote and code
// stand under the item's text, the quote further in; task items show their
// boxes where a bullet stands, their text where an item's text stands; and
// markup for other formats is not on the page. A note's list, quote and
// code, and its paragraph after a quote, are in the note's type and stand
// in from the note's text as the body's blocks do from the margin.
// Word and LaTeX number a text's equations alike, as the preview does (the
// same text and readings are the preview's test's): with numbering off only
// the labelled ones, with it on every display; a reference prints the
// number, or says in words why it cannot.
TEST(OfficeSoftware, WordAndLatexNumberEquationsAlike) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdflatex >/dev/null && command -v pdftotext "
                ">/dev/null && echo found"),
            "found\n")
      << "LibreOffice (soffice), pdflatex or pdftotext is not installed";
  temporary_folder folder;
  std::vector<fs::path> documents;
  for (const auto &reading : equation_numbering_readings) {
    const std::string name = reading.number_every_display ? "every" : "labelled";
    docx_settings settings = default_docx_settings();
    settings.number_every_equation = reading.number_every_display;
    const fs::path parts = folder.path / ("parts-" + name);
    fs::create_directories(parts);
    const fs::path docx = folder.path / (name + ".docx");
    ASSERT_TRUE(write_docx_parts(equation_numbering_text, ext::docx_body_set, folder.path, parts, settings) &&
                assemble_docx(parts, docx));
    documents.push_back(docx);

    parsed p(equation_numbering_text, ext::full_page_set);
    DString *out = dstring_new(nullptr);
    engine_export_with_pictures(out, p.e(), FORMAT_LATEX, &settings, nullptr);
    write_text(folder.path / (name + ".tex"), std::string(out->buffer, out->length));
    dstring_free(out, true);
    // The second run reads the references back, as a finished document.
    const std::string latex = "cd '" + folder.path.string() + "' && pdflatex -interaction=nonstopmode " +
                              name + ".tex >/dev/null && pdflatex -interaction=nonstopmode " + name + ".tex";
    const std::string log = run(latex);
    EXPECT_EQ(log.find("\n!"), std::string::npos) << log;
  }
  std::string command = "timeout 600 soffice --headless --norestore -env:UserInstallation=file://" +
                        (folder.path / "profile").string() + " --convert-to pdf --outdir '" +
                        (folder.path / "out").string() + "'";
  for (const fs::path &docx : documents) command += " '" + docx.string() + "'";
  const std::string log = run(command);

  for (const auto &reading : equation_numbering_readings) {
    const std::string name = reading.number_every_display ? "every" : "labelled";
    for (const fs::path &pdf : {folder.path / "out" / (name + ".pdf"), folder.path / (name + ".pdf")}) {
      SCOPED_TRACE(pdf.string());
      std::string text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
      text.erase(std::remove_if(text.begin(), text.end(),
                                [](char c) { return isspace(static_cast<unsigned char>(c)); }),
                 text.end());
      EXPECT_NE(text.find(reading.references), std::string::npos) << text << "\n" << log;
      for (const char *number : reading.shown) {
        if (!number) continue;
        EXPECT_NE(text.find(number), std::string::npos) << number << " is not shown:\n" << text;
      }
      EXPECT_EQ(text.find(reading.unshown), std::string::npos) << text;
    }
  }
}

TEST(OfficeSoftware, ListItemsKeepTheirBlocksAndTasksTheirBoxes) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  const std::string text =
      "- Itemtext\n\n    Laterpara of the item.\n\n    > Quoteword in the item.\n\n    ```\n    Codeword\n"
      "    ```\n\n- Plainitem\n- [ ] Opentask\n- [x] Donetask\n\n"
      "```{=latex}\n\\clearpage\n```\n\n```{=html}\n<b>Rawhtml</b>\n```\n\nEnd <span>Spanword</span>.\n\n"
      "A mark[^n] here.\n\n[^n]: Notefirst words.\n\n    - Noteitem one\n\n    > Notequote words.\n\n"
      "    Noteafter words.\n\n    ```\n    Notecode\n    ```\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "list", folder.path, folder.path, "pdf", &log));
  const std::map<std::string, word_box> at = word_boxes(folder.path / "out" / "list_docx.pdf");
  ASSERT_FALSE(at.empty()) << log;
  const auto box = [&](const std::string &word) {
    const auto found = at.find(word);
    EXPECT_NE(found, at.end()) << word << " is not on the page";
    return found == at.end() ? word_box{-1.0, -1.0} : found->second;
  };
  const auto left = [&](const std::string &word) { return box(word).left; };
  const auto height = [&](const std::string &word) { return box(word).height; };
  const double item = left("Itemtext");
  EXPECT_NEAR(left("Laterpara"), item, 1.0);
  EXPECT_NEAR(left("Codeword"), item, 1.0);
  EXPECT_GT(left("Quoteword"), item + 10);
  EXPECT_NEAR(left("Opentask"), left("Plainitem"), 1.0);
  EXPECT_NEAR(left("Donetask"), item, 1.0);
  EXPECT_LT(left("\u2610"), item);
  EXPECT_LT(left("\u2612"), item);
  EXPECT_NE(at.find("Spanword."), at.end()) << "the text between HTML tags is not on the page";
  for (const char *absent : {"\\clearpage", "Rawhtml", "<span>Spanword</span>.", "&lt;span&gt;Spanword&lt;/span&gt;."})
    EXPECT_EQ(at.count(absent), 0u) << absent << " is on the page";

  const double note_type = height("Notefirst"), note_text = left("Notefirst");
  EXPECT_LT(note_type, height("Itemtext") - 1);
  for (const char *word : {"Noteitem", "Notequote", "Noteafter"})
    EXPECT_NEAR(height(word), note_type, 0.3) << word << " is not in the note's type";
  EXPECT_LT(height("Notecode"), height("Codeword") - 0.5);
  EXPECT_NEAR(left("Noteitem") - note_text, item - left("End"), 1.0);
  EXPECT_GT(left("Notequote"), note_text + 10);
  EXPECT_NEAR(left("Noteafter"), note_text, 1.0);
  EXPECT_NEAR(left("Notecode"), note_text, 1.0);
}

// A word of a PDF's page with its box, in points.
struct placed_word {
  int page;
  double page_width, page_height;
  double left, top, right;
  std::string text;
};

std::vector<placed_word> placed_words(const fs::path &pdf) {
  const std::string boxes = run("pdftotext -bbox '" + pdf.string() + "' -");
  std::vector<placed_word> words;
  const std::regex item(
      "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([-\\d.]+)\" "
      "yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\"[^>]*>([^<]*)</word>");
  int page = 0;
  double width = 0, height = 0;
  for (std::sregex_iterator at(boxes.begin(), boxes.end(), item), end; at != end; ++at) {
    if ((*at)[1].matched) {
      ++page;
      width = std::stod((*at)[1]);
      height = std::stod((*at)[2]);
      continue;
    }
    words.push_back(
        {page, width, height, std::stod((*at)[3]), std::stod((*at)[4]), std::stod((*at)[5]), (*at)[6]});
  }
  return words;
}

}  // namespace

// A table too wide for the page's width even in the smallest type stands
// in Word on the page turned (a section of its own, the text around it on
// upright pages, its heading with it): every word of its cells whole and on the paper. One too
// wide for the turned page too stands there in groups of its columns, each
// beside the first column, every figure whole.
TEST(OfficeSoftware, WordTurnsThePageForTablesTooWide) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  const std::string sixteen = figures_table(16), forty = figures_table(40);
  const std::string text = "Before the tables.\n\n# Calibration\n\n" + sixteen + "\nBetween the tables.\n\n" +
                           forty + "\nAfter the tables.\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "turned", folder.path, folder.path, "pdf", &log));
  const fs::path pdf = folder.path / "out" / "turned_docx.pdf";
  const std::vector<placed_word> words = placed_words(pdf);
  ASSERT_FALSE(words.empty()) << log;
  const auto page_of = [&](const std::string &word) {
    for (const placed_word &w : words)
      if (w.text == word) return w;
    ADD_FAILURE() << word << " is not on any page";
    return placed_word{};
  };
  const auto upright = [](const placed_word &w) { return w.page_height > w.page_width; };
  EXPECT_TRUE(upright(page_of("Before")));
  EXPECT_TRUE(upright(page_of("Between")));
  EXPECT_TRUE(upright(page_of("After")));
  EXPECT_FALSE(upright(page_of("T15"))) << "the sixteen columns' page";
  // The heading stands over its table, on the turned page.
  EXPECT_FALSE(upright(page_of("Calibration")));
  EXPECT_EQ(page_of("Calibration").page, page_of("T15").page);
  EXPECT_FALSE(upright(page_of("T39"))) << "the forty columns' page";
  EXPECT_LT(page_of("Before").page, page_of("T15").page);
  EXPECT_LT(page_of("T15").page, page_of("Between").page);
  EXPECT_LT(page_of("Between").page, page_of("T39").page);
  EXPECT_LT(page_of("T39").page, page_of("After").page);
  for (const placed_word &w : words)
    EXPECT_TRUE(w.left >= 0 && w.right <= w.page_width) << w.text << " is off page " << w.page;
  const std::string page_text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  for (const std::string &table : {sixteen, forty})
    for (const std::string &word : words_not_whole_in(page_text, wide_table_words(table)))
      ADD_FAILURE() << "«" << word << "» is not whole on the page:\n" << page_text;

  // A text that ends on such a table ends on its turned page: no empty
  // upright page after it.
  ASSERT_TRUE(convert_with_libreoffice("Before.\n\n" + sixteen, "ending", folder.path, folder.path, "pdf", &log));
  const fs::path ending = folder.path / "out" / "ending_docx.pdf";
  const std::string boxes = run("pdftotext -bbox '" + ending.string() + "' -");
  const std::vector<placed_word> ending_words = placed_words(ending);
  ASSERT_FALSE(ending_words.empty()) << log;
  size_t pages = 0;
  for (size_t at = boxes.find("<page "); at != std::string::npos; at = boxes.find("<page ", at + 1)) ++pages;
  EXPECT_EQ(static_cast<size_t>(ending_words.back().page), pages) << boxes;
  EXPECT_FALSE(upright(ending_words.back())) << boxes;
}

// Tables too wide for the turned page as handed in: a head of numbered words
// over figures in thirty columns, long words in sixteen. Every word and
// figure reads whole on the paper in Word.
TEST(OfficeSoftware, WordKeepsEveryWordOfWideTablesWhole) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  std::string thirty = "|", rule = "|", figures = "|";
  for (int c = 1; c <= 30; ++c) {
    thirty += " Heading" + std::to_string(c) + " longword |";
    rule += "---|";
    figures += " 1,234,567.89 |";
  }
  thirty += "\n" + rule + "\n" + figures + "\n" + figures + "\n" + figures + "\n";
  const char *const words[] = {"multiparameter", "turbidimeter", "conductivity", "chlorophyll", "phycocyanin"};
  std::string sixteen = "| Station |";
  rule = "|---|";
  for (int c = 1; c < 16; ++c) sixteen += " Sonde" + std::to_string(c) + " " + words[c % 5] + " |", rule += "---|";
  sixteen += "\n" + rule + "\n";
  for (int r = 0; r < 6; ++r) {
    sixteen += "| Phnom Penh |";
    for (int c = 1; c < 16; ++c) sixteen += std::string(" ") + words[(c + r) % 5] + " 12." + std::to_string(c) + " |";
    sixteen += "\n";
  }
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice("Tables.\n\n" + thirty + "\nBetween.\n\n" + sixteen + "\nAfter.\n", "whole",
                                       folder.path, folder.path, "pdf", &log));
  const fs::path pdf = folder.path / "out" / "whole_docx.pdf";
  const std::string page_text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  ASSERT_NE(page_text.find("After."), std::string::npos) << page_text << log;
  for (const std::string &table : {thirty, sixteen})
    for (const std::string &word : words_not_whole_in(page_text, wide_table_words(table)))
      ADD_FAILURE() << "«" << word << "» is not whole on the page:\n" << page_text;
  for (const placed_word &w : placed_words(pdf))
    EXPECT_TRUE(w.left >= 0 && w.right <= w.page_width) << w.text << " is off page " << w.page;
}

// A long table's head stands at the top of every page it runs on to, and no
// row is split over two pages, however many lines its cells take.
TEST(OfficeSoftware, WordLongTablesRepeatTheirHeadAndKeepTheirRows) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  std::string text = "Before.\n\n| Sample | Level | Remarksheading |\n|---|--:|---|\n";
  for (int r = 1; r <= 120; ++r) {
    const std::string n = std::to_string(r);
    text += "| Row" + n + "first | " + n + ".5 | Begin" + n;
    for (int w = 0; w < (r % 4) * 12; ++w) text += " remark";
    text += " End" + n + " |\n";
  }
  text += "\nAfter.\n";
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "long", folder.path, folder.path, "pdf", &log));
  const std::vector<placed_word> words = placed_words(folder.path / "out" / "long_docx.pdf");
  ASSERT_FALSE(words.empty()) << log;
  std::map<std::string, int> page;
  std::set<int> pages_with_rows, pages_with_head;
  for (const placed_word &w : words) {
    page.emplace(w.text, w.page);
    if (w.text.rfind("Row", 0) == 0) pages_with_rows.insert(w.page);
    if (w.text == "Remarksheading") pages_with_head.insert(w.page);
  }
  EXPECT_GE(pages_with_rows.size(), 3u);
  EXPECT_EQ(pages_with_head, pages_with_rows) << "the head is not on every page of the table";
  for (int r = 1; r <= 120; ++r) {
    const std::string n = std::to_string(r);
    ASSERT_TRUE(page.count("Row" + n + "first") && page.count("End" + n)) << "row " << n << " is not whole";
    EXPECT_EQ(page["Row" + n + "first"], page["End" + n]) << "row " << n << " is split over two pages";
  }
}

// Word shows what other formats show: a picture's caption under it, the
// number of a note cited again, a cell spanning two columns in the place of
// those columns, the line breaks HTML's break asks for in a cell (the
// OpenDocument text too), and a cell's pictures whole at the size asked (24
// by 12 pixels here, 120 points wide), or as wide as their column where they
// ask for more, in their proportions either way (both formats).
TEST(OfficeSoftware, WordShowsCaptionsRepeatedNoteMarksAndSpannedCells) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && command -v pdfimages "
                ">/dev/null && echo found"),
            "found\n")
      << "LibreOffice (soffice), pdftotext or pdfimages is not installed";
  const std::string text =
      "A first mention[^n] and a later one[^n].\n\n[^n]: The note.\n\n![The reading room](picture.png)\n\n"
      "| Item | Cost | Tax |\n|:--|--:|--:|\n| Paper | 10.00 | 2.00 |\n| Total || 12.00 |\n\n"
      "| Step | Picture |\n|---|---|\n| - rinse the flask<br>- dry at 105 C<br/>- cool | "
      "![Flask](picture.png width=120) |\n| Larger | ![Wide](picture.png width=2000) |\n";
  temporary_folder folder;
  fs::copy_file(office_sample_folder() / "picture.png",
                folder.path / "picture.png");  // where the OpenDocument text finds it
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(text, "shown", office_sample_folder(), folder.path, "pdf", &log));
  const fs::path pdf = folder.path / "out" / "shown_docx.pdf";
  const std::string page_text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
  EXPECT_NE(page_text.find("The reading room"), std::string::npos) << page_text << log;
  EXPECT_NE(page_text.find("a later one1."), std::string::npos) << page_text;
  std::map<std::string, double> rights;
  for (const placed_word &w : placed_words(pdf)) rights.emplace(w.text, w.right);
  ASSERT_TRUE(rights.count("2.00") && rights.count("10.00") && rights.count("12.00")) << page_text;
  EXPECT_NEAR(rights["12.00"], rights["2.00"], 1.0) << "the total stands under the tax column";
  EXPECT_GT(rights["12.00"], rights["10.00"] + 20);
  for (const char *name : {"shown_docx.pdf", "shown_odt.pdf"}) {
    const std::string read =
        run("pdftotext -raw -enc UTF-8 '" + (folder.path / "out" / name).string() + "' -");
    EXPECT_NE(read.find("- rinse the flask\n- dry at 105 C\n- cool"), std::string::npos) << name << "\n"
                                                                                         << read;
  }
  for (const char *name : {"shown_docx.pdf", "shown_odt.pdf"}) {
    const auto pictures = drawn_pictures(folder.path / "out" / name);
    ASSERT_EQ(pictures.size(), 3u) << name << "\n" << log;
    EXPECT_NEAR(pictures[1].first, 120, 12) << name;
    EXPECT_NEAR(pictures[1].second, 60, 6) << name;
    // A4 less its margins (an inch in Word, 2 cm in OpenDocument), shared by
    // two columns.
    EXPECT_GT(pictures[2].first, 120) << name;
    EXPECT_LT(pictures[2].first, (595.28 - 113.4) / 2 + 50) << name << ": wider than its column";
    EXPECT_NEAR(pictures[2].first, 2 * pictures[2].second, pictures[2].first / 10)
        << name << ": not in its proportions";
  }
}

// The handed-in table of eleven columns reads on LibreOffice's pages from
// both formats: every word of its cells whole (no figure broken over lines,
// no word over syllables), and the whole table on the page; so does a table
// of six columns of short figures. The DOCX is on the page its tables were
// laid out for, A4 where the caller names none.
TEST(OfficeSoftware, WideTableIsReadable) {
  ASSERT_EQ(run("command -v soffice >/dev/null && command -v pdftotext >/dev/null && echo found"), "found\n")
      << "LibreOffice (soffice) or pdftotext is not installed";
  {
    const std::string markdown = wide_table_document("Sample Measurements");
    temporary_folder folder;
    std::string log;
    ASSERT_TRUE(convert_with_libreoffice(markdown, "figures", folder.path, folder.path, "pdf", &log));
    for (const char *name : {"figures_odt", "figures_docx"}) {
      const fs::path pdf = folder.path / "out" / (std::string(name) + ".pdf");
      const std::string text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
      ASSERT_NE(text.find("Sample"), std::string::npos) << name << "\n" << text << log;
      for (const std::string &word : words_not_whole_in(text, wide_table_words(markdown)))
        ADD_FAILURE() << name << ": «" << word << "» is not whole on the page:\n" << text;
    }
    const std::string info = run("pdfinfo '" + (folder.path / "out" / "figures_docx.pdf").string() + "'");
    EXPECT_NE(info.find("Page size:       595.304 x 841.89 pts (A4)"), std::string::npos) << info;  // twips
  }
  const std::string markdown = wide_table_document();
  const std::vector<std::string> words = wide_table_words(markdown);
  temporary_folder folder;
  std::string log;
  ASSERT_TRUE(convert_with_libreoffice(markdown, "wide", folder.path, folder.path, "pdf", &log));
  for (const char *name : {"wide_odt", "wide_docx"}) {
    SCOPED_TRACE(name);
    const fs::path pdf = folder.path / "out" / (std::string(name) + ".pdf");
    const std::string text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
    ASSERT_NE(text.find("Regional"), std::string::npos) << text << log;
    for (const std::string &word : words_not_whole_in(text, words))
      ADD_FAILURE() << "«" << word << "» is not whole on the page:\n" << text;
    // Every word lies on its page: pdftotext's boxes in points.
    const std::string boxes = run("pdftotext -bbox '" + pdf.string() + "' -");
    const std::regex page_width("<page width=\"([\\d.]+)\""), word("<word xMin=\"([-\\d.]+)\" yMin=\"[-\\d.]+\" "
                                                                     "xMax=\"([-\\d.]+)\"[^>]*>([^<]*)<");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(boxes, found, page_width)) << boxes;
    const double width = std::stod(found[1]);
    // Where each column of the head starts (the first "Revenue" is the
    // head's), and how far the comments reach (a wrapped line may start a
    // space to the left of the first).
    std::map<std::string, double> starts;
    std::vector<std::pair<double, double>> spans;
    for (auto at = std::sregex_iterator(boxes.begin(), boxes.end(), word); at != std::sregex_iterator();
         ++at) {
      const double left = std::stod((*at)[1]), right = std::stod((*at)[2]);
      EXPECT_TRUE(left >= 0 && right <= width) << (*at)[3] << " is off the page";
      starts.emplace((*at)[3], left);
      spans.emplace_back(left, right);
    }
    double comment_end = 0;
    for (const auto &[left, right] : spans)
      if (left >= starts["Comment"] - 3) comment_end = std::max(comment_end, right);
    // The columns take their widths from their text, not equal shares: a
    // figure's column as wide as its figures, the score's narrower, the
    // comment's the widest, several words a line.
    ASSERT_TRUE(starts.count("Region") && starts.count("Change") && starts.count("Score") &&
                starts.count("Comment"))
        << boxes;
    const double revenue = starts["Change"] - starts["Revenue"], score = starts["Comment"] - starts["Score"],
                 comment = comment_end - starts["Comment"];
    EXPECT_LT(score, revenue / 3 * 0.8) << "three revenue columns " << revenue << ", the score's " << score;
    EXPECT_GT(comment, revenue / 3 * 1.2)
        << "three revenue columns " << revenue << ", the comment's " << comment;
  }
}
