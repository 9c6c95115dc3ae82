// The OpenDocument content writer: what it writes for Markdown, as a table
// of fragments that must (or must not) appear.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "export_test_support.h"
#include "office_test_support.h"

namespace {

struct odf_case {
  const char *markdown;
  uint64_t extensions;
  const char *fragment;
  bool present;
  int16_t format = FORMAT_ODF;
};

constexpr uint64_t NOTES = ext::notes;
constexpr uint64_t CRITIC = ext::critic_markup;

const odf_case cases[] = {
    // Headings: level from the base level, a bookmark, no trailing tab.
    {"## Title\t\n", 0, "<text:h text:outline-level=\"2\"><text:bookmark text:name=\"title\"/>Title</text:h>",
     true},
    {"Base Header Level: 2\n\n# Title\n", 0, "<text:h text:outline-level=\"2\">", true},
    {"# Title\n", ext::no_labels, "<text:h text:outline-level=\"1\">Title</text:h>", true},
    // The table of contents lists the headings within its levels.
    {"{{TOC:2-3}}\n\n# One\n\n## Two\n\n### Three\n\n#### Four\n", 0,
     "<text:p text:style-name=\"TOC_Item\"><text:a xlink:type=\"simple\" xlink:href=\"#two\" "
     "text:style-name=\"Index_20_Link\" "
     "text:visited-style-name=\"Index_20_Link\">Two <text:tab/>1</text:a></text:p>\n"
     "<text:p text:style-name=\"TOC_Item\"><text:a xlink:type=\"simple\" xlink:href=\"#three\"",
     true},
    {"{{TOC:2-3}}\n\n# One\n\n## Two\n\n### Three\n\n#### Four\n", 0, "xlink:href=\"#one\"", false},
    {"{{TOC:2-3}}\n\n# One\n\n## Two\n\n### Three\n\n#### Four\n", 0, "xlink:href=\"#four\"", false},
    // Paragraph styles by container.
    {"> quoted\n", 0, "<text:p text:style-name=\"Quotations\">quoted</text:p>", true},
    {"a[^n]\n\n[^n]: Note.\n", NOTES,
     "<text:note text:id=\"fn1\" text:note-class=\"footnote\"><text:note-body>", true},
    {"a[^n]\n\n[^n]: Note.\n", NOTES,
     "<text:p text:style-name=\"Footnote\">Note.</text:p></text:note-body></text:note>", true},
    // A note is written once; a later citation is a reference to it.
    {"a[^n] b[^n]\n\n[^n]: Note.\n", NOTES,
     "</text:note> b<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref "
     "text:note-class=\"footnote\" "
     "text:reference-format=\"text\" text:ref-name=\"fn1\">1</text:note-ref></text:span>",
     true},
    {"Term\n: Meaning\n", 0, "<text:p><text:span text:style-name=\"MD-Bold\">Term</text:span></text:p>",
     true},
    {"Term\n: Meaning\n", 0, "<text:p text:style-name=\"Quotations\"> Meaning</text:p>", true},
    // Typography.
    {"'a' \"b\" -- c\n", 0, "'a' &quot;b&quot; -- c", true},
    {"Quotes Language: french\n\n\"b\" it's\n", ext::smart_typography, "&#171;b&#187; it&#8217;s", true},
    {"a\\ b\n", 0,
     "a\xC2\xA0"
     "b",
     true},
    {"a\\ b\n", ext::compatibility_mode, "a b", true},
    // Tables.
    {"| a | b |\n|--:|:-:|\n| c ||| \n", 0,
     "<table:table-cell table:number-columns-spanned=\"3\">\n<text:p text:style-name=\"MD-Table-Right\"> c "
     "</text:p>",
     true},
    {"| a | b |\n|--:|:-:|\n| c | d |\n", 0, "<text:p text:style-name=\"MD-Table-Center\"> d </text:p>",
     true},
    {"| a | b |\n|--:|:-:|\n| c | d |\n", 0, "<text:p text:style-name=\"Table_20_Heading\"> a </text:p>",
     true},
    {"| a |\n|---|\n| c |\n[Cap][lab]\n", 0, "<text:p><text:bookmark-start text:name=\"lab\"/>Table ", true},
    // Columns take their share of the width from their text (styles of the
    // enclosing document), and a table too wide for the usual type smaller.
    {"| n | comment |\n|--|--|\n| 1,210 | a comment that runs on for more than a dozen words, wider than a "
     "line of the page in the type of the body |\n",
     0,
     "<table:table-column table:style-name=\"MD-Column-9\"/>\n"
     "<table:table-column table:style-name=\"MD-Column-91\"/>",
     true},
    {"| a | b | c | d | e | f | g | h |\n|--|--|--|--|--|--|--|--|\n"
     "| €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | x |\n",
     0,
     "<text:p text:style-name=\"MD-Table\"><text:span text:style-name=\"MD-Table-Text-10\"> x </text:span>",
     true},
    {"| a |\n|---|\n| c |\n[Cap][lab]\n", 0,
     "</text:sequence>:Cap<text:bookmark-end text:name=\"lab\"/></text:p>", true},
    // Pictures.
    {"![An image](pic.png width=200px)\n", 0, "svg:width=\"200.00pt\"", true},
    {"![An image](pic.png width=50%)\n", 0, "style:rel-width=\"50%\" svg:width=\"226.63pt\"", true},
    {"![An image](pic.png width=200px)\n", 0,
     "Update Fields to calculate numbers</text:sequence>: An image</text:p>", true},
    {"![An image](pic.png width=200px)\n", 0, "<draw:image xlink:href=\"pic.png\"", true},
    {"![An image](pic.png width=200px)\n", 0, "xlink:href=\"Pictures/", true, FORMAT_ODF_WITH_ASSETS},
    {"Text ![An image](pic.png) more\n", 0, "Figure", false},
    {"![x](a.png width=\"1\\\"/><evil\")\n", 0, "<evil", false},
    // CriticMarkup.
    {"{++new++}\n", CRITIC, "<text:span text:style-name=\"Underline\">new</text:span>", true},
    {"{++new++}\n", CRITIC | ext::critic_accept, "<text:p text:style-name=\"Standard\">new</text:p>", true},
    {"{++new++}\n", CRITIC | ext::critic_reject, "<text:p text:style-name=\"Standard\"></text:p>", true},
    {"{~~old~>new~~}\n", CRITIC,
     "<text:span text:style-name=\"Strike\">old</text:span><text:span "
     "text:style-name=\"Underline\">new</text:span>",
     true},
    {"{++new++}\n", 0, "{++new++}", true},
    // Links: titles and destinations are escaped.
    {"[l](http://x \"A & B\")\n", 0, " office:name=\"A &amp; B\"", true},
    {"[l](http://x?a=1&b=\"2\")\n", 0, "xlink:href=\"http://x?a=1&amp;b=&quot;2&quot;\"", true},
    {"<me@example.com>\n", 0, "xlink:href=\"mailto:me@example.com\">me@example.com</text:a>", true},
    // Code keeps its characters; raw text reaches only its own format.
    {"`a < b`\n", 0, "<text:span text:style-name=\"Source_20_Text\">a &lt; b</text:span>", true},
    {"`<text:span/>`{=odt}\n", 0, "<text:span/>", true},
    {"`<b>`{=html}\n", 0, "&lt;b", false},
    {"```{=html}\n<b>\n```\n", 0, "b&gt;", false},
    {"```python\nif a < b:\n```\n", 0, "<text:p text:style-name=\"Preformatted Text\">if a &lt; b:", true},
    // What the other writers write, this one writes too.
    {"~~struck~~\n", 0, "<text:span text:style-name=\"Strike\">struck</text:span>", true},
    {"a [^x] b ![alt] c ~~d\n", 0, "a [^x] b ![alt] c ~~d", true},
    {"a [?y] b\n", NOTES, "a [?y] b", true},
    // A note met inside another note follows it, marked where it was met.
    {"A[^a].\n\n[^a]: See [^b].\n\n[^b]: Bee.\n", NOTES,
     "See <text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"footnote\" "
     "text:reference-format=\"text\" "
     "text:ref-name=\"fn2\">2</text:note-ref></text:span>.</text:p></text:note-body></text:note>"
     "<text:note text:id=\"fn2\"",
     true},
    // A note citing itself is one note, with a reference to itself.
    {"A[^a].\n\n[^a]: Again [^a].\n", NOTES, "</text:note-body></text:note><text:note text:id=\"fn1\"",
     false},
    {"A[^a].\n\n[^a]: Again [^a].\n", NOTES,
     "Again <text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"footnote\" "
     "text:reference-format=\"text\" text:ref-name=\"fn1\">1</text:note-ref></text:span>.",
     true},
    // Citations: the first use writes the endnote, later ones refer to it.
    {"[#k] and [#k]\n\n[#k]: Key.\n", NOTES,
     "<text:note text:id=\"cite1\" text:note-class=\"endnote\"><text:note-body><text:p "
     "text:style-name=\"Footnote\">Key.</text:p>",
     true},
    {"[#k] and [#k]\n\n[#k]: Key.\n", NOTES,
     " and <text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"endnote\"",
     true},
    {"[not cited][#k]\n\n[#k]: Key.\n", NOTES, "Key.", true},
    {"[not cited][#k]\n\n[#k]: Key.\n", NOTES, "not cited", false},
    // Abbreviations, variables, entities and characters XML cannot carry.
    {"[>(AB) A Bee] and [>AB]\n", NOTES, "A Bee (AB) and AB", true},
    // HTML's line break breaks a cell's line; other tags mark up HTML alone.
    {"| a<br>b<br/>c<BR /> d |\n|---|\n", 0, "a<text:line-break/>b<text:line-break/>c<text:line-break/> d",
     true},
    {"Title: A <b>\n\n[%title]\n", 0, "A &lt;b&gt;", true},
    {"&copy; &#169; &#xA9; &amp;\n", 0, "\xC2\xA9 \xC2\xA9 \xC2\xA9 &amp;", true},
    {"&lt;b&gt; &frac12; &nosuch; &#1; &#xD800;\n", 0,
     "&lt;b&gt; \xC2\xBD &amp;nosuch; &amp;#1; &amp;#xD800;", true},
    {"a\x0B"
     "b\n",
     0,
     "a\xEF\xBF\xBD"
     "b",
     true},
};

TEST(OdfWriter, WritesTheFragmentsOfEachConstruct) {
  for (const odf_case &c : cases) {
    const std::string odf = exported(c.markdown, c.extensions, c.format);
    EXPECT_EQ(odf.find(c.fragment) != std::string::npos, c.present)
        << "markdown: " << c.markdown << "\nfragment: " << c.fragment << "\n"
        << odf;
  }
}

// A picture's frame is as wide and as high as its attributes say, else as
// the picture is; a side not given follows the picture's proportions, as the caller's
// reader measures the file (24 by 12 pixels here). Without them the picture
// fills its frame's width, its height scaled.
TEST(OdfWriter, PicturesTakeTheirSizeOrTheirProportions) {
  const struct {
    const char *markdown;
    const char *outer;  // the frame around the picture and its caption
    const char *inner;  // the picture's own frame
  } cases[] = {
      {"![p](picture.png)", "svg:width=\"24.00pt\">", "svg:width=\"24.00pt\" svg:height=\"12.00pt\">"},
      {"![p](picture.png width=48px)", "svg:width=\"48.00pt\">",
       "svg:width=\"48.00pt\" svg:height=\"24.00pt\">"},
      {"![p](picture.png height=6px)", "svg:width=\"12.00pt\">",
       "svg:width=\"12.00pt\" svg:height=\"6.00pt\">"},
      {"![p](picture.png width=2in height=1cm)", "svg:width=\"144.00pt\">",
       "svg:width=\"144.00pt\" svg:height=\"28.35pt\">"},
      {"![p](picture.png width=\"50%\")", "style:rel-width=\"50%\" svg:width=\"226.63pt\">",
       "style:rel-width=\"100%\" style:rel-height=\"scale\" svg:width=\"226.63pt\" svg:height=\"113.32pt\">"},
      // A share of the width and a height: the height as given.
      {"![p](picture.png width=\"50%\" height=20px)", "style:rel-width=\"50%\" svg:width=\"226.63pt\">",
       "style:rel-width=\"100%\" svg:width=\"226.63pt\" svg:height=\"20.00pt\">"},
      {"![p](missing.png)", "style:rel-width=\"100%\" svg:width=\"453.26pt\">",
       "style:rel-width=\"100%\" style:rel-height=\"scale\" svg:width=\"453.26pt\">"},
      // Never wider than the text, in its proportions.
      {"![p](picture.png width=2000)", "svg:width=\"453.26pt\">",
       "svg:width=\"453.26pt\" svg:height=\"226.63pt\">"},
      {"![p](picture.png width=150%)", "style:rel-width=\"100%\" svg:width=\"453.26pt\">",
       "style:rel-width=\"100%\" style:rel-height=\"scale\" svg:width=\"453.26pt\" svg:height=\"226.63pt\">"},
      // A picture outside the document's folder is not read.
      {"![p](../../source/export/books/picture.png width=12px)", "svg:width=\"12.00pt\">",
       "style:rel-width=\"100%\" style:rel-height=\"scale\" svg:width=\"12.00pt\">"},
  };
  for (const auto &c : cases) {
    const std::string odf = flat_odt(c.markdown, 0);
    const std::string outer = std::string("draw:z-index=\"0\" draw:style-name=\"fr1\" ") + c.outer;
    const std::string inner = std::string("draw:z-index=\"1\" ") + c.inner;
    EXPECT_NE(odf.find(outer), std::string::npos) << c.markdown << "\n" << odf;
    EXPECT_NE(odf.find(inner), std::string::npos) << c.markdown << "\n" << odf;
  }
}

// In a table's cell a picture takes room in its column as a word does, and
// is never wider than the cell's text: the 120-point picture beside a long
// text keeps its size, the wide one shrinks to its column in proportion.
TEST(OdfWriter, PicturesInCellsFitTheirColumns) {
  const std::string odf = flat_odt(
      "| Step | Picture |\n|---|---|\n| a long note that would take every bit of the line for its words if "
      "it could, and more words after those | ![Flask](picture.png width=120) |\n"
      "| wide | ![Wide](picture.png width=2000) |\n| half | ![Half](picture.png width=50%) |\n",
      0);
  std::vector<double> widths, heights;
  static const std::regex frame(R"(draw:z-index="1"[^>]*svg:width="([0-9.]+)pt" svg:height="([0-9.]+)pt")");
  for (std::sregex_iterator m(odf.begin(), odf.end(), frame), end; m != end; ++m) {
    widths.push_back(std::stod((*m)[1]));
    heights.push_back(std::stod((*m)[2]));
  }
  static const std::regex column(R"re(MD-Column-([0-9]+)"/>)re");
  std::vector<int> shares;
  for (std::sregex_iterator m(odf.begin(), odf.end(), column), end; m != end; ++m)
    shares.push_back(std::stoi((*m)[1]));
  ASSERT_EQ(widths.size(), 3u) << odf;
  ASSERT_EQ(shares.size(), 2u) << odf;
  const double column_width = 481.0 * shares[1] / 100;
  EXPECT_GE(column_width, 120 + 10) << "the picture's column gives it no room\n" << odf;
  EXPECT_DOUBLE_EQ(widths[0], 120);
  EXPECT_DOUBLE_EQ(heights[0], 60);
  EXPECT_LT(widths[1], column_width) << odf;
  EXPECT_GT(widths[1], 120) << odf;
  EXPECT_NEAR(widths[1], 2 * heights[1], 0.02) << odf;
  EXPECT_NEAR(widths[2], widths[1] / 2, 0.02) << "half of the cell's text\n" << odf;
}

TEST(OdfWriter, NotesCitingNotesGrowWithTheInput) {
  for (const note_shape &shape : note_shapes())
    for (int16_t format : {int16_t{FORMAT_ODF}, int16_t{FORMAT_ODF_WITH_ASSETS}})
      EXPECT_LE(exported(shape.markdown, NOTES, format).size(), linear_output_bound(shape.markdown.size()))
          << shape.name << " in format " << format;
}

TEST(OdfWriter, ListsWrapTextThatStandsInItsItems) {
  const std::string odf = exported("- a\n- b\n\n1. c\n\n2. d\n", 0, FORMAT_ODF);
  EXPECT_NE(
      odf.find("<text:list text:style-name=\"L1\">\n<text:list-item>\n<text:p text:style-name=\"P1\">\na"),
      std::string::npos)
      << odf;
  EXPECT_NE(odf.find("<text:list text:style-name=\"L2\">"), std::string::npos);
  EXPECT_NE(odf.find("<text:list-item>\n<text:p text:style-name=\"Standard\">c</text:p></text:list-item>"),
            std::string::npos)
      << odf;
}

// A paragraph whose first strong letter is right to left takes its style's
// right-to-left twin, which the document's frame defines with the writing
// mode rl-tb; a paragraph without letters runs as the block around it.
TEST(OdfWriter, RightToLeftParagraphsTakeTheTwinOfTheirStyle) {
  const odf_case rtl_cases[] = {
      {"\u05E9\u05DC\u05D5\u05DD.\n\nHello.\n", 0,
       "<text:p text:style-name=\"Standard-RTL\">\u05E9\u05DC\u05D5\u05DD.</text:p>\n\n<text:p "
       "text:style-name=\"Standard\">Hello.</text:p>",
       true},
      {"# \u05E9\u05DC\u05D5\u05DD\n", ext::no_labels,
       "<text:h text:style-name=\"Standard-RTL\" text:outline-level=\"1\">", true},
      {"> \u0627\u0642\u062A\u0628\u0627\u0633\n>\n> 12\n", 0,
       "<text:p text:style-name=\"Quotations-RTL\">\u0627\u0642\u062A\u0628\u0627\u0633</text:p>\n\n<text:p "
       "text:style-name=\"Quotations-RTL\">12</text:p>",
       true},
      {"- \u05E9\u05DC\u05D5\u05DD\n- \u05D1\n", 0, "<text:p text:style-name=\"P1-RTL\">", true},
      {"Term\n: \u05D4\u05D2\u05D3\u05E8\u05D4\n", 0, "<text:p text:style-name=\"Quotations-RTL\">", true},
      {"\u05D0\n: b\n", 0, "<text:p text:style-name=\"Standard-RTL\"><text:span", true},
      {"| \u05D0 | b |\n|---|--:|\n| 1 | \u05D1 |\n", 0, "text:style-name=\"Table_20_Heading-RTL\"", true},
      {"| \u05D0 | b |\n|---|--:|\n| 1 | \u05D1 |\n", 0, "text:style-name=\"MD-Table-RTL\"", true},
      {"| \u05D0 | b |\n|---|--:|\n| 1 | \u05D1 |\n", 0, "text:style-name=\"MD-Table-Right-RTL\"", true},
      {"a[^n]\n\n[^n]: \u05D4\u05E2\u05E8\u05D4\n", NOTES, "<text:p text:style-name=\"Footnote-RTL\">", true},
      {"Hello \u05E9\u05DC\u05D5\u05DD.\n", 0, "-RTL", false},
  };
  const std::string frame = file_text(office_sample_folder() / "frame.fodt");
  for (const odf_case &c : rtl_cases) {
    const std::string odf = exported(c.markdown, c.extensions, c.format);
    EXPECT_EQ(odf.find(c.fragment) != std::string::npos, c.present)
        << "markdown: " << c.markdown << "\nfragment: " << c.fragment << "\n"
        << odf;
    // Every twin the content names is a right-to-left style of the frame.
    const std::regex twin("text:style-name=\"([^\"]*-RTL)\"");
    for (std::sregex_iterator it(odf.begin(), odf.end(), twin), end; it != end; ++it) {
      const std::string definition = "<style:style style:name=\"" + (*it)[1].str() + "\"";
      const size_t at = frame.find(definition);
      ASSERT_NE(at, std::string::npos) << definition;
      EXPECT_NE(frame.substr(at, frame.find("</style:style>", at) - at).find("style:writing-mode=\"rl-tb\""),
                std::string::npos)
          << definition;
    }
  }
}

}  // namespace
