// Every writer keeps the user's text: what a reader of the HTML, LaTeX,
// OpenDocument and DOCX outputs sees holds every line of the document, its
// line breaks and the spaces of its code.
#include <gtest/gtest.h>

#include <regex>

#include "docx_test_support.h"
#include "export_test_support.h"

namespace {

std::string resolve_entities(std::string text) {
  const struct {
    const char *entity, *text;
  } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto &e : entities)
    for (size_t at; (at = text.find(e.entity)) != std::string::npos;)
      text.replace(at, strlen(e.entity), e.text);
  return text;
}

// The text an OpenDocument reader shows: line breaks, tabs and counted
// spaces as characters, one line per paragraph or heading, other markup gone.
std::string odf_text(std::string xml) {
  xml = std::regex_replace(xml, std::regex(">\\s*\n\\s*<"), "><");
  xml = std::regex_replace(xml, std::regex("</text:(p|h)>"), "\n");
  xml = std::regex_replace(xml, std::regex("<text:line-break/>"), "\n");
  xml = std::regex_replace(xml, std::regex("<text:tab/>"), "\t");
  xml = std::regex_replace(xml, std::regex("<text:s/>"), " ");
  std::smatch counted;
  while (std::regex_search(xml, counted, std::regex("<text:s text:c=\"([0-9]+)\"/>")))
    xml.replace(static_cast<size_t>(counted.position(0)), static_cast<size_t>(counted.length(0)),
                std::string(std::stoul(counted[1]), ' '));
  return resolve_entities(std::regex_replace(xml, std::regex("<[^>]*>"), ""));
}

// The text a WordprocessingML reader shows: the runs' texts, breaks and
// tabs, one line per paragraph.
std::string docx_text(const std::string &markdown) {
  docx_output out(markdown);
  const std::string &xml = out.document();
  std::string text;
  const std::regex pieces("<w:t(?: [^>]*)?>([^<]*)</w:t>|<w:br/>|<w:tab/>|</w:p>");
  for (std::sregex_iterator at(xml.begin(), xml.end(), pieces), end; at != end; ++at) {
    const std::string piece = at->str();
    text += piece == "<w:br/>"    ? "\n"
            : piece == "<w:tab/>" ? "\t"
            : piece == "</w:p>"   ? "\n"
                                  : (*at)[1].str();
  }
  return resolve_entities(text);
}

struct kept_case {
  const char *markdown;
  const char *html, *latex;  // fragments of the output
  const char *office;        // text an office reader shows, OpenDocument and DOCX alike
  const char *outline = nullptr;  // the text of the document's first outline, where a heading gives one
};

const kept_case cases[] = {
    // A line with a "|" in prose is a line like any other: its line end is kept.
    {"Para\nx | y\nmore text\n", "x | y\nmore text", "x \\textbar{} y\nmore text", "x | y\nmore text"},
    {"- item\n  a | b\n  more\n", "a | b\nmore", "a \\textbar{} b\nmore", "a | b\nmore"},
    {"> quote\n> c | d\n> more\n", "c | d\nmore", "c \\textbar{} d\nmore", "c | d\nmore"},
    {"a | b\nc | d\n", "a | b\nc | d", "a \\textbar{} b\nc \\textbar{} d", "a | b\nc | d"},
    // A line after a link definition is text; a quoted title line is not.
    {"[a]: http://x.org\nSee [a] here.\n", "See <a href=\"http://x.org\">a</a> here.", "here.",
     "See a here."},
    {"[a]: http://x.org\n  \"T\"\nSee [a].\n", "See <a href=\"http://x.org\" title=\"T\">a</a>.", "See ",
     "See a."},
    {"[a]: http://x.org \"T\"\n\"U\"\n[a]\n", "&quot;U&quot;", "''U''", "\"U\"\n"},
    {"[a]: http://x.org\n(not a title)\n", "(not a title)", "(not a title)", "(not a title)"},
    // A definition whose title does not close is text.
    {"[a]: http://x.org \"one\ntwo\n\nSee.\n", "[a]: http://x.org &quot;one\ntwo", "x.org ''one\ntwo",
     "[a]: http://x.org \"one\ntwo"},
    {"[a]: http://x.org 'one\ntwo", "[a]: http://x.org 'one\ntwo", "x.org 'one\ntwo",
     "[a]: http://x.org 'one\ntwo"},
    {"[a]: http://x.org (one\n# two)\n", "[a]: http://x.org (one</p>", "x.org (one",
     "[a]: http://x.org (one"},
    // A "#" glued to a heading's last word is its text; only hashes after a space close it.
    {"# C#\n", ">C#</h1>", "{C\\#}", "C#"},
    {"## Learn F# ##\n", ">Learn F#</h2>", "{Learn F\\#}", "Learn F#"},
    // A heading's text ends at its last word: no blank before the closing
    // hashes or after a glued "#"; an escaped final "#" is a "#".
    {"# foo #\n", ">foo</h1>", "{foo}", "foo\n", "foo"},
    {"# C#\t\n", ">C#</h1>", "{C\\#}", "C#\n", "C#"},
    {"## Learn F# \t##\n", ">Learn F#</h2>", "{Learn F\\#}", "Learn F#\n", "Learn F#"},
    {"# foo\\#\n", ">foo#</h1>", "{foo\\#}", "foo#\n", "foo#"},
    {"# a \\# b \\#\n", ">a # b #</h1>", "{a \\# b \\#}", "a # b #\n", "a # b #"},
    // Nor does a line break (a backslash, blanks) or the tabs, spaces and
    // no-break spaces before it belong to the text.
    {"# A & B\\\n", ">A &amp; B</h1>", "{A \\& B}", "A & B\n", "A &amp; B"},
    {"# A\t \t\\\n", ">A</h1>", "{A}", "A\n", "A"},
    {"# A\u00a0\u00a0\n", ">A</h1>", "{A}", "A\n", "A"},
    // A line separator in a heading breaks its line, in the outline too.
    {"# A\u2028B\n", ">A<br />B</h1>", "{A\u2028B}", "A\nB\n", "A&#10;B"},
    // A line or paragraph separator breaks the line where it stands.
    {"first\u2028second and\u2029third\n", "first<br />second and<br />third",
     "first\u2028second and\u2029third", "first\nsecond and\nthird"},
    {"| a\u2028b | c |\n|---|---|\n| d | e\u2028f |\n", "a<br />b", "e\u2028f", "e\nf"},
    // Code keeps its indentation, its runs of spaces and its Markdown marks.
    {"```\nif (x)  {\n    y = 1;\n\t}\n```\n", "if (x)  {\n    y = 1;\n\t}", "if (x)  {\n    y = 1;\n\t}",
     "if (x)  {\n    y = 1;\n\t}"},
    {"    a\n        b  c\n", "a\n    b  c", "a\n    b  c", "a\n    b  c"},
    {"```sh\n# comment\n- item\n> quote\n1. one\n```\n", "# comment\n- item\n> quote\n1. one",
     "# comment\n- item\n> quote\n1. one", "# comment\n- item\n> quote\n1. one"},
};

// A title and attributes on the line after a link definition's address
// belong to the definition, in every writer: the link carries them and no
// paragraph shows them.
TEST(WritersKeepTheText, LinkDefinitionTitleLineIsTheDefinitions) {
  const struct {
    const char *markdown, *address;
  } cases[] = {
      {"[r]: http://x.org\n    \"T\" width=30\n\nSee [r].\n", "http://x.org"},
      {"[r]: http://x.org\n\"T\" width=30\nSee [r].\n", "http://x.org"},
      // An address in angle brackets may hold a space.
      {"[r]: <http://x.org/a b>\n\"T\" width=30\n\nSee [r].\n", "http://x.org/a b"},
  };
  for (const auto &[markdown, address] : cases) {
    const std::string html = exported(markdown, ext::preview_body_set);
    EXPECT_NE(html.find("<a href=\"" + std::string(address) + "\" title=\"T\" width=\"30\">r</a>"),
              std::string::npos)
        << markdown << "\nHTML:\n" << html;
    for (const std::string &out : {html, exported(markdown, ext::full_page_set, FORMAT_LATEX),
                                   odf_text(exported(markdown, ext::notes, FORMAT_ODF)), docx_text(markdown)})
      EXPECT_EQ(out.find("width=30"), std::string::npos) << markdown << "\nshows the title line:\n" << out;
  }
}

// A reference in a link's target is the character it names, in every
// writer: each escapes the target once, as its format needs.
TEST(WritersKeepTheText, LinkTargetsHoldTheCharactersTheirReferencesName) {
  const std::string markdown = "See [a](/a?x=1&amp;y=2) and [r].\n\n[r]: /r?x=1&amp;y=&#X41;\n";
  const std::string latex = exported(markdown, ext::full_page_set, FORMAT_LATEX);
  const std::string odf = exported(markdown, ext::notes, FORMAT_ODF);
  const std::string docx = docx_output(markdown).relationships();
  for (const std::string &out : {latex, odf, docx}) EXPECT_EQ(out.find("amp;amp;"), std::string::npos) << out;
  EXPECT_NE(latex.find("{/a?x=1&y=2}"), std::string::npos) << latex;
  EXPECT_NE(latex.find("{/r?x=1&y=A}"), std::string::npos) << latex;
  EXPECT_NE(odf.find("xlink:href=\"/a?x=1&amp;y=2\""), std::string::npos) << odf;
  EXPECT_NE(odf.find("xlink:href=\"/r?x=1&amp;y=A\""), std::string::npos) << odf;
  EXPECT_NE(docx.find("Target=\"/a?x=1&amp;y=2\""), std::string::npos) << docx;
  EXPECT_NE(docx.find("Target=\"/r?x=1&amp;y=A\""), std::string::npos) << docx;
}

TEST(WritersKeepTheText, InEveryFormat) {
  for (const kept_case &c : cases) {
    const std::string html = exported(c.markdown, ext::preview_body_set);
    EXPECT_NE(html.find(c.html), std::string::npos) << c.markdown << "\nHTML:\n" << html;
    const std::string latex = exported(c.markdown, ext::full_page_set, FORMAT_LATEX);
    EXPECT_NE(latex.find(c.latex), std::string::npos) << c.markdown << "\nLaTeX:\n" << latex;
    const std::string odf = odf_text(exported(c.markdown, ext::notes, FORMAT_ODF));
    EXPECT_NE(odf.find(c.office), std::string::npos) << c.markdown << "\nOpenDocument text:\n" << odf;
    const std::string docx = docx_text(c.markdown);
    EXPECT_NE(docx.find(c.office), std::string::npos) << c.markdown << "\nDOCX text:\n" << docx;
    if (!c.outline) continue;
    const std::string opml = exported(c.markdown, 0, FORMAT_OPML);
    EXPECT_NE(opml.find("<outline text=\"" + std::string(c.outline) + "\" "), std::string::npos)
        << c.markdown << "\nOPML:\n" << opml;
  }
}

// Readers fold a run of plain spaces into one and drop the spaces that begin
// a line: code carries its spaces as counted space elements, prose keeps its
// single spaces plain.
TEST(WritersKeepTheText, OpenDocumentCodeSpacesAreElements) {
  const std::string odf = exported("```\n  a  b c\n```\n\nplain words\n", 0, FORMAT_ODF);
  EXPECT_NE(odf.find("<text:s text:c=\"2\"/>a<text:s text:c=\"2\"/>b c"), std::string::npos) << odf;
  EXPECT_NE(odf.find("plain words"), std::string::npos) << odf;
  EXPECT_NE(exported("`x  y`\n", 0, FORMAT_ODF).find("x<text:s text:c=\"2\"/>y"), std::string::npos);
}

// A NUL byte (a damaged file, a paste from a terminal) is read as U+FFFD:
// the text after it keeps its structure in every writer, and no writer
// writes the byte.
TEST(WritersKeepTheText, NulByteLeavesTheRestOfTheDocumentAlone) {
  using namespace std::string_literals;
  const std::string markdown = "a\0 <b>x</b> & \"q\"\n\n# H\n"s;
  const struct {
    const char *format;
    std::string output;
    std::regex heading;
  } outputs[] = {
      {"HTML", exported(markdown, ext::preview_body_set), std::regex("<h1[^>]*>H</h1>")},
      {"EPUB", exported(markdown, ext::epub_set, FORMAT_EPUB), std::regex("<h1[^>]*>H</h1>")},
      {"LaTeX", exported(markdown, ext::full_page_set, FORMAT_LATEX),
       std::regex("\\\\(part|chapter|section)\\{H\\}")},
      {"OpenDocument", exported(markdown, ext::notes, FORMAT_ODF),
       std::regex("<text:h [^>]*>(<[^>]*>)*H</text:h>")},
      {"DOCX", docx_output(markdown).document(),
       std::regex("<w:pStyle w:val=\"Heading1\"/>[\\s\\S]*?<w:t[^>]*>H</w:t>")},
      {"OPML", exported(markdown, 0, FORMAT_OPML), std::regex("<outline text=\"H\"")},
  };
  for (const auto &[format, output, heading] : outputs) {
    EXPECT_TRUE(std::regex_search(output, heading)) << format << ":\n" << output;
    EXPECT_EQ(output.find('\0'), std::string::npos) << format << ":\n" << output;
    EXPECT_NE(output.find("a\xEF\xBF\xBD"), std::string::npos) << format << ":\n" << output;
  }
}

// A line separator breaks a heading's line but is no part of its name: the
// HTML id and the OpenDocument and Word bookmarks are the label that a link
// to the heading names.
TEST(WritersKeepTheText, HeadingNamesLeaveLineSeparatorsOut) {
  const std::string markdown = "# A\u2028B\u2029C\n\nSee [it](#abc).\n";
  const std::string outputs[] = {exported(markdown, ext::preview_body_set),
                                 exported(markdown, ext::notes, FORMAT_ODF),
                                 docx_output(markdown).document()};
  for (const std::string &output : outputs) {
    EXPECT_TRUE(std::regex_search(output, std::regex("(id|text:name|w:name)=\"abc\""))) << output;
    EXPECT_EQ(output.find("b\u2029c"), std::string::npos) << output;
  }
}

}  // namespace
