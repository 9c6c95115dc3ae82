// The WordprocessingML writer: the parts it writes for Markdown, as tables
// of fragments, and how it copes with pictures and folders it cannot use.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <vector>

#include "docx_test_support.h"
#include "export_test_support.h"
#include "table_layout.h"
#include "wide_table_fixture.h"

namespace {

struct docx_case {
  const char *markdown;
  uint64_t extensions;
  const char *part;  // under the package folder
  const char *fragment;
  bool present;
};

constexpr const char *DOCUMENT = "word/document.xml";
constexpr const char *RELATIONSHIPS = "word/_rels/document.xml.rels";
constexpr const char *FOOTNOTES = "word/footnotes.xml";
constexpr const char *FOOTNOTE_RELATIONSHIPS = "word/_rels/footnotes.xml.rels";
constexpr uint64_t DOCX = ext::docx_body_set;
constexpr uint64_t SMART = ext::docx_body_set | ext::smart_typography;

const docx_case cases[] = {
    // An empty document: frame, section and the four fixed relationships.
    {"", DOCX, DOCUMENT, "<w:body>\n<w:sectPr>\n<w:footerReference r:id=\"rId5\" w:type=\"default\"/>", true},
    {"", DOCX, RELATIONSHIPS,
     "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
     "Target=\"footnotes.xml\"",
     true},
    {"", DOCX, FOOTNOTES, "<w:footnote ", false},
    // Bookmarks and relationships draw ids from one counter.
    {"# H\n\n[l](http://e.com)\n", DOCX, DOCUMENT, "<w:bookmarkStart w:id=\"5\" w:name=\"h\"/>", true},
    {"# H\n\n[l](http://e.com)\n", DOCX, DOCUMENT, "<w:hyperlink r:id=\"rId6\" w:tooltip=\"http://e.com\">",
     true},
    {"# H\n\n[l](http://e.com)\n", DOCX, DOCUMENT, "<w:footerReference r:id=\"rId7\"", true},
    {"# H\n\n[l](http://e.com)\n", DOCX | ext::no_labels, DOCUMENT, "<w:hyperlink r:id=\"rId5\"", true},
    {"# H\n\n[l](http://e.com)\n", DOCX | ext::no_labels, DOCUMENT, "bookmarkStart", false},
    {"## Deep\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Heading2\"/>", true},
    // Task items and lists: a box in place of the bullet, at the bullet's
    // place; after a number, which stays.
    {"- [x] a\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"Todo List\"/>\n<w:ind w:left=\"720\" w:hanging=\"360\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n"
     "</w:rPr>\n<w:t xml:space=\"preserve\">\u2612</w:t>\n</w:r>\n<w:r><w:tab/></w:r><w:r>\n<w:rPr>\n</w:rPr>\n"
     "<w:t xml:space=\"preserve\">a</w:t>",
     true},
    {"- [x] a\n", DOCX, DOCUMENT, "[", false},
    {"- [x] a\n", DOCX, DOCUMENT, "<w:numPr>", false},
    {"- [ ] a\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"List\"/>", true},
    {"- [ ] a\n", DOCX, DOCUMENT, ">\u2610</w:t>", true},
    {"- a\n    - [ ] b\n", DOCX, DOCUMENT, "<w:ind w:left=\"1080\" w:hanging=\"360\"/>", true},
    {"1. [x] a\n", DOCX, DOCUMENT,
     "<w:numId w:val=\"1\"/>\n</w:numPr>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">\u2612 a</w:t>",
     true},
    // The blocks after an item's first paragraph stand under its text, a
    // quote and code in their own styles.
    {"- a\n\n    b\n", DOCX, DOCUMENT,
     "<w:p>\n<w:pPr>\n<w:ind w:left=\"720\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">b</w:t>",
     true},
    {"- a\n\n    > q\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"Blockquote\"/>\n<w:ind w:left=\"1287\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">q</w:t>",
     true},
    {"- a\n\n    ```\n    c\n    ```\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"Code Block\"/>\n<w:ind w:left=\"720\"/>\n</w:pPr>", true},
    {"- a\n    1. b\n\n        c\n", DOCX, DOCUMENT,
     "<w:ind w:left=\"1080\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">c</w:t>", true},
    {"> q\n\npara\n", DOCX, DOCUMENT, "<w:ind", false},
    {"- [X] a\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Todo List\"/>", true},
    // Two characters make a ticked box; more words, and a link's first
    // part, are the item's text.
    {"- [ab] a\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Todo List\"/>", true},
    {"- [ab] a\n", DOCX, DOCUMENT, ">ab<", false},
    {"* [V8][]: the library\n\n[V8]: http://v8.dev\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"List\"/>", true},
    {"* [V8][]: the library\n\n[V8]: http://v8.dev\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">V8</w:t>",
     true},
    {"- [abc] a\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">[abc] a</w:t>", true},
    {"- [abc] a\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"List\"/>", true},
    {"- a\n- b\n\npara\n\n1. c\n", DOCX, DOCUMENT, "<w:numId w:val=\"2\"/>", true},
    {"- a\n    - b\n", DOCX, DOCUMENT, "<w:ilvl w:val=\"1\"/>\n<w:numId w:val=\"1\"/>", true},
    // A definition list's term and definition are ordinary paragraphs; the
    // blank after the colon is no text of the definition.
    {"Term\n: Definition\n", DOCX, DOCUMENT,
     "<w:p>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">Definition</w:t>", true},
    {"Term\n: Definition\n", DOCX, DOCUMENT, "> Definition", false},
    {"Term\n:\tSaid *so*\n\n    more\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">Said </w:t>", true},
    // Typography, in one run with the text around it.
    {"a -- b --- c... 'q' \"d\"\n", DOCX, DOCUMENT, ">a -- b --- c... ", true},
    {"a -- b --- c... 'q' \"d\"\n", DOCX, DOCUMENT, " &quot;d&quot;</w:t>", true},
    {"a -- b --- c... 'q' \"d\"\n", SMART, DOCUMENT, ">a &#8211; b &#8212; c&#8230; ", true},
    {"Quotes Language: german\n\n\"d\"\n", SMART, DOCUMENT, ">&#8222;d", true},
    {"Quotes Language: german\n\n\"d\"\n", SMART, DOCUMENT, "d&#8220;</w:t>", true},
    {"\\*a\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">*a</w:t>", true},
    {"**\\*b**\n", DOCX, DOCUMENT, "<w:b/>\n<w:bCs/>\n</w:rPr>\n<w:t xml:space=\"preserve\">*b</w:t>", true},
    // Links: e-mail targets, escaping of destinations.
    {"<me@example.com>\n", DOCX, RELATIONSHIPS, "Target=\"mailto:me@example.com\" TargetMode=\"External\"",
     true},
    {"<me@example.com>\n", DOCX, DOCUMENT, "w:tooltip=\"me@example.com\"", true},
    {"<me@example.com>\n", DOCX, DOCUMENT, "<w:t>me@example.com</w:t>", true},
    {"[q](http://e.com/?a=1&b=2)\n", DOCX, RELATIONSHIPS, "Target=\"http://e.com/?a=1&amp;b=2\"", true},
    {"[q](http://e.com/?a=1&b=2)\n", DOCX, DOCUMENT, "w:tooltip=\"http://e.com/?a=1&amp;b=2\"", true},
    {"[q](#x\"y)\n", DOCX, DOCUMENT, "<w:hyperlink w:anchor=\"x&quot;y\">", true},
    // A code span inside a link keeps its own run; the link's run resumes.
    {"[see `x` here](http://e.com)\n", DOCX, DOCUMENT,
     "<w:rStyle w:val=\"Code\"/>\n</w:rPr>\n<w:t xml:space=\"preserve\">x</w:t>", true},
    {"[see `x` here](http://e.com)\n", DOCX, DOCUMENT,
     "<w:rStyle w:val=\"Link\"/>\n</w:rPr>\n<w:t xml:space=\"preserve\"> here</w:t>", true},
    // Raw code spans: text for another format never reaches the document.
    {"a `<b>x</b>`{=html} b\n", DOCX, DOCUMENT, "&lt;b", false},
    {"a `<b>x</b>`{=html} b\n", DOCX, DOCUMENT, "<b>", false},
    {"a `wide`{=*} b\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">a wide b</w:t>", true},
    {"a `x < y`\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">x &lt; y</w:t>", true},
    // Raw blocks likewise; HTML tags in the text are HTML's, their text stays.
    {"```{=latex}\n\\newpage\n```\n", DOCX, DOCUMENT, "newpage", false},
    {"```{=html}\n<div>x</div>\n```\n", DOCX, DOCUMENT, "div", false},
    {"```{=epub}\n<p>x</p>\n```\n", DOCX, DOCUMENT, "&lt;p", false},
    {"```{=*}\nall\n```\n", DOCX, DOCUMENT, "<w:p>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">all</w:t>",
     true},
    {"a <span class=\"k\">b</span> c\n", DOCX, DOCUMENT, "span", false},
    {"a <span class=\"k\">b</span> c\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">a b c</w:t>", true},
    {"1 < 2 > 0\n", DOCX, DOCUMENT, "&lt;", true},
    // Code blocks keep every character, but not their fences.
    {"```\nA-->B\n```\n", DOCX, DOCUMENT, "--&gt;", true},
    {"```\nA-->B\n```\n", DOCX, DOCUMENT, "```", false},
    // Tables.
    {"| a | b |\n|:-:|--|\n| c | d |\n[Cap]\n", DOCX, DOCUMENT, "<w:tblCaption w:val=\"cap\"/>", true},
    {"| a | b |\n|:-:|--|\n| c | d |\n[Cap]\n", DOCX, DOCUMENT,
     "<w:jc w:val=\"center\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">c</w:t>",
     true},
    // A cell's text without the spaces around it, which a word processor
    // would set: a figure set right would need room for a space more.
    {"| a | b |\n|--:|--|\n|  `c` **d**  | e  f |\n", DOCX, DOCUMENT, "> </w:t>\n</w:r>\n</w:p>", false},
    {"| a | b |\n|--:|--|\n|  `c` **d**  | e  f |\n", DOCX, DOCUMENT, "</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\"> ", false},
    {"| a | b |\n|--:|--|\n|  `c` **d**  | e  f |\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">e f</w:t>", true},
    {"| a | b |\n|:-:|--|\n| c | d |\n[Cap]\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Strong\"/>", true},
    // A cell spanning columns spans them on the grid, as far as the grid goes.
    {"| a | b | c |\n|--|--|--|\n| Total || 12 |\n", DOCX, DOCUMENT,
     "<w:tc>\n<w:tcPr>\n<w:gridSpan w:val=\"2\"/>\n</w:tcPr>\n<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" "
     "w:after=\"0\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">Total</w:t>",
     true},
    {"| a | b | c |\n|--|--|--|\n| Total || 12 |\n", DOCX, DOCUMENT, "<w:gridSpan w:val=\"1\"/>", false},
    {"| a | b |\n|--|--|\n| x | y |||\n", DOCX, DOCUMENT, "<w:gridSpan", false},
    {"| a | b |\n|--|--|\n| wide ||||\n", DOCX, DOCUMENT, "<w:gridSpan w:val=\"2\"/>", true},
    // Columns take their width from their text, autofit in Word: a figure's
    // column its figure's, a comment's column the rest of the line (A4 less
    // margins of an inch, where the caller names no page); a cell's margins
    // 0.4 em a side.
    {"| n | comment |\n|--|--|\n| 1,210 | a comment that runs on for more than a dozen words, wider than a "
     "line of the page in the type of the body |\n",
     DOCX, DOCUMENT,
     "<w:tblLayout w:type=\"autofit\"/>\n<w:tblCellMar>\n<w:left w:w=\"88\" w:type=\"dxa\"/>\n<w:right w:w=\"88\" "
     "w:type=\"dxa\"/>\n</w:tblCellMar>\n</w:tblPr>\n<w:tblGrid>\n<w:gridCol w:w=\"792\" />\n<w:gridCol w:w=\"8233\" />",
     true},
    // A table too wide for the line in the body's type is set smaller, its
    // cells' margins too.
    {"| a | b | c | d | e | f | g | h |\n|--|--|--|--|--|--|--|--|\n"
     "| €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | x |\n",
     DOCX, DOCUMENT, "<w:sz w:val=\"19\"/>\n<w:szCs w:val=\"19\"/>\n</w:rPr>\n<w:t xml:space=\"preserve\">x", true},
    {"| a | b | c | d | e | f | g | h |\n|--|--|--|--|--|--|--|--|\n"
     "| €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | €1,210,000 | x |\n",
     DOCX, DOCUMENT, "<w:tblCellMar>\n<w:left w:w=\"76\" w:type=\"dxa\"/>", true},
    // The page the tables are laid out for: A4 with margins of an inch where
    // the caller names none.
    {"x\n", DOCX, DOCUMENT,
     "<w:footerReference r:id=\"rId5\" w:type=\"default\"/>\n<w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n<w:pgMar "
     "w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" "
     "w:gutter=\"0\"/>\n<w:pgNumType w:start=\"1\"/>\n</w:sectPr>",
     true},
    {"| a | b |\n|:-:|--|\n| c | d |\n[Cap]\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"Caption\"/>\n</w:pPr>\n<w:bookmarkStart w:id=\"5\" w:name=\"cap\"/>", true},
    // A picture standing alone has its text as a caption under it; one in
    // a line of text has none. The caption keeps a list item's indent.
    {"![The reading room](room.png)\n", DOCX, DOCUMENT,
     "<w:p>\n<w:pPr>\n<w:pStyle w:val=\"Caption\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">The reading room</w:t>\n</w:r>\n</w:p>",
     true},
    {"![The reading room](room.png)\n", DOCX, DOCUMENT, "![", false},
    {"See ![room](room.png) here.\n", DOCX, DOCUMENT, "Caption", false},
    {"![](room.png)\n", DOCX, DOCUMENT, "Caption", false},
    {"- item\n\n    ![The *reading* room](room.png)\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"Caption\"/>\n<w:ind w:left=\"720\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">The </w:t>\n</w:r>\n<w:r>\n<w:rPr>\n<w:i/>",
     true},
    // Notes: a repeated footnote reference shows the note's number, as the
    // first mark does.
    {"a[^n] b[^n]\n\n[^n]: Note.\n", DOCX, DOCUMENT,
     "<w:footnoteReference w:id=\"1\"/>\n</w:r>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\"> "
     "b</w:t>\n</w:r>\n<w:r>\n<w:rPr>\n<w:vertAlign w:val=\"superscript\"/>\n</w:rPr>\n<w:t>1</w:t>\n</w:r>",
     true},
    {"a[^n] b[^n]\n\n[^n]: Note.\n", DOCX, DOCUMENT, "<w:vertAlign w:val=\"superscript\"/>\n</w:rPr>\n</w:r>",
     false},
    {"a[^n] b[^n]\n\n[^n]: Note.\n", DOCX, FOOTNOTES, "<w:footnote w:id=\"1\">", true},
    {"a[^n] b[^n]\n\n[^n]: Note.\n", DOCX, FOOTNOTES, "<w:footnote w:id=\"2\">", false},
    // Word takes footnote references only in the body: a footnote first cited
    // in another's text is referenced right after that one, and citations
    // inside footnotes are plain marks.
    {"a[^a] c\n\n[^a]: x[^b][^a]\n\n[^b]: y[^a]\n", DOCX, DOCUMENT,
     "<w:footnoteReference w:id=\"1\"/>\n</w:r>\n<w:r>\n<w:rPr>\n<w:vertAlign "
     "w:val=\"superscript\"/>\n</w:rPr>\n"
     "<w:footnoteReference w:id=\"2\"/>\n</w:r>\n",
     true},
    {"a[^a] c\n\n[^a]: x[^b][^a]\n\n[^b]: y[^a]\n", DOCX, FOOTNOTES, "footnoteReference", false},
    {"a[^a] c\n\n[^a]: x[^b][^a]\n\n[^b]: y[^a]\n", DOCX, FOOTNOTES,
     "<w:vertAlign w:val=\"superscript\"/>\n</w:rPr>\n<w:t>2</w:t>", true},
    {"a[^a] c\n\n[^a]: x[^b][^a]\n\n[^b]: y[^a]\n", DOCX, FOOTNOTES, "<w:footnote w:id=\"3\">", false},
    {"a[^n]\n\n[^n]: One.\n\n    Two.\n", DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"Footnote\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">Two.</w:t>",
     true},
    // Everything in a note takes the note's styles, its type and its indents:
    // the mark hangs before the note's text, a list stands in from that text
    // as the body's does from the margin, and so does an item's later
    // paragraph, a quote, the paragraph after a quote and code.
    {"a[^n]\n\n[^n]: One.\n", DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"Footnote\"/>\n\t\t\t\t<w:ind w:left=\"360\" w:hanging=\"360\"/>", true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        Later.\n\n    > Quoted.\n\n    After.\n\n    ```\n    code\n    ```\n",
     DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"FootnoteList\"/>\n<w:numPr>\n<w:ilvl w:val=\"0\"/>\n<w:numId w:val=\"1\"/>\n</w:numPr>\n"
     "<w:ind w:left=\"1080\" w:hanging=\"360\"/>\n</w:pPr>",
     true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        Later.\n\n    > Quoted.\n\n    After.\n\n    ```\n    code\n    ```\n",
     DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"Footnote\"/>\n<w:ind w:left=\"1080\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">Later.",
     true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        Later.\n\n    > Quoted.\n\n    After.\n\n    ```\n    code\n    ```\n",
     DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"FootnoteQuote\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">Quoted.",
     true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        Later.\n\n    > Quoted.\n\n    After.\n\n    ```\n    code\n    ```\n",
     DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"Footnote\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t xml:space=\"preserve\">After.", true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        Later.\n\n    > Quoted.\n\n    After.\n\n    ```\n    code\n    ```\n",
     DOCX, FOOTNOTES, "<w:pStyle w:val=\"FootnoteCode\"/>", true},
    {"a[^n]\n\n[^n]: One.\n\n    - item\n\n        > Quoted.\n", DOCX, FOOTNOTES,
     "<w:pStyle w:val=\"FootnoteQuote\"/>\n<w:ind w:left=\"1647\"/>", true},
    {"a[^n]\n\n[^n]: One.\n\n    Term\n    : Said.\n", DOCX, FOOTNOTES,
     "<w:p><w:pPr>\n<w:pStyle w:val=\"Footnote\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
     "xml:space=\"preserve\">Term",
     true},
    // The body's blocks keep the body's styles.
    {"- item\n\n> Quoted.\n", DOCX, DOCUMENT,
     "<w:pStyle w:val=\"List\"/>\n<w:numPr>\n<w:ilvl w:val=\"0\"/>\n<w:numId w:val=\"1\"/>\n</w:numPr>\n</w:pPr>",
     true},
    {"- item\n\n> Quoted.\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Blockquote\"/>\n</w:pPr>", true},
    // Links in footnotes belong to the footnotes part's relationships.
    {"a[^n]\n\n[^n]: See [x](http://f.com).\n", DOCX, FOOTNOTE_RELATIONSHIPS,
     "Target=\"http://f.com\" TargetMode=\"External\"", true},
    {"a[^n]\n\n[^n]: See [x](http://f.com).\n", DOCX, RELATIONSHIPS, "http://f.com", false},
    {"[notcited][#k]\n\n[#k]: Key.\n", DOCX, DOCUMENT, "<w:bookmarkStart w:id=\"5\" w:name=\"citation_1\"/>",
     true},
    {"[notcited][#k]\n\n[#k]: Key.\n", DOCX, DOCUMENT, "notcited", false},
    {"[p. 3][#k]\n\n[#k]: Key.\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">p. 3, </w:t>", true},
    {"[?G]\n\n[?G]: Gee.\n", DOCX, DOCUMENT, "<w:hyperlink w:anchor=\"glossary_1\">", true},
    {"[>(AB) A Bee]\n", DOCX, DOCUMENT, "<w:t xml:space=\"preserve\">A Bee (AB)</w:t>", true},
    // Entities are the characters they name; what names none, and characters
    // XML cannot carry, are shown as typed.
    {"&copy; &#169; &#xA9; &amp;\n", DOCX, DOCUMENT,
     "<w:t xml:space=\"preserve\">\xC2\xA9 \xC2\xA9 \xC2\xA9 &amp;</w:t>", true},
    {"&copy; &#169; &#xA9; &amp;\n", DOCX, DOCUMENT, "copy;", false},
    {"&copy; &#169; &#xA9; &amp;\n", DOCX, DOCUMENT, "#169;", false},
    {"&lt;b&gt; &nosuch; &#1;\n", DOCX, DOCUMENT, ">&lt;b&gt; &amp;nosuch; &amp;#1;</w:t>", true},
    {"&lt;b&gt; &nosuch; &#1;\n", DOCX, DOCUMENT, "&amp;nosuch;", true},
    {"&lt;b&gt; &nosuch; &#1;\n", DOCX, DOCUMENT, "&amp;#1;", true},
    {"a\x01z\n", DOCX, DOCUMENT, "a\xEF\xBF\xBDz", true},
    {"[%title]\n", DOCX, DOCUMENT, "title", true},
    // A table's head stands again on every page; no row is split over two.
    {"| H |\n|---|\n| b |\n", DOCX, DOCUMENT,
     "<w:tr>\n<w:trPr>\n<w:cantSplit/>\n<w:tblHeader/>\n</w:trPr>\n<w:tc>\n<w:p>\n<w:pPr>\n<w:pStyle "
     "w:val=\"Strong\"/>",
     true},
    {"| H |\n|---|\n| b |\n", DOCX, DOCUMENT,
     "<w:tr>\n<w:trPr>\n<w:cantSplit/>\n</w:trPr>\n<w:tc>\n<w:p>\n<w:pPr>\n<w:spacing", true},
};

template <size_t N>
void expect_fragments(const docx_case (&table)[N]) {
  for (const docx_case &c : table) {
    docx_output out(c.markdown, c.extensions);
    ASSERT_TRUE(out.complete) << c.markdown;
    const std::string &part = out.parts[c.part];
    EXPECT_EQ(part.find(c.fragment) != std::string::npos, c.present)
        << "markdown: " << c.markdown << "\npart: " << c.part << "\nfragment: " << c.fragment << "\n"
        << part;
  }
}

TEST(DocxWriter, WritesTheFragmentsOfEachConstruct) { expect_fragments(cases); }

// The document's body with the text elements' space attribute left out.
std::string body_of(const std::string &markdown) {
  docx_output out(markdown);
  std::string body = out.document();
  body = std::regex_replace(body, std::regex(" xml:space=\"preserve\""), "");
  return body;
}

// A formula is a Word equation of the structure TeX gives it, never its
// tokens' text: "E = mc^2" is "E=m" and the superscript of "c". Set apart,
// a displayed formula alone in its paragraph; any command not known exactly
// leaves the whole formula as its source, in the math style.
TEST(DocxWriter, FormulasAreWordEquationsOrTheirSource) {
  const struct {
    const char *markdown, *fragment;
  } cases[] = {
      {"$E = mc^2$",
       "<m:oMath><m:r><m:t>E=m</m:t></m:r><m:sSup><m:e><m:r><m:t>c</m:t></m:r></m:e>"
       "<m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath>"},
      {"a $e^{-x^2}$",
       "<m:sSup><m:e><m:r><m:t>e</m:t></m:r></m:e><m:sup><m:r><m:t>\u2212</m:t></m:r><m:sSup><m:e><m:r>"
       "<m:t>x</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:sup></m:sSup>"},
      {"$$\\frac{a}{b_1}$$",
       "<m:oMathPara><m:oMath><m:f><m:num><m:r><m:t>a</m:t></m:r></m:num><m:den><m:sSub><m:e><m:r>"
       "<m:t>b</m:t></m:r></m:e><m:sub><m:r><m:t>1</m:t></m:r></m:sub></m:sSub></m:den></m:f></m:oMath>"
       "</m:oMathPara>"},
      {"$\\sqrt{x}\\sqrt[3]{y}$",
       "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e><m:r><m:t>x</m:t></m:r></m:e></m:rad>"
       "<m:rad><m:deg><m:r><m:t>3</m:t></m:r></m:deg><m:e><m:r><m:t>y</m:t></m:r></m:e></m:rad>"},
      {"$C(t)\\, dt \\le \\alpha\\Omega$",
       "<m:r><m:t>C</m:t></m:r><m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e><m:r>"
       "<m:t>t</m:t></m:r></m:e></m:d><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u2009</m:t></m:r>"
       "<m:r><m:t>dt</m:t></m:r><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u2264</m:t></m:r>"
       "<m:r><m:t>\u03B1</m:t></m:r><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u03A9</m:t></m:r>"},
      {"$$\\sum_{i=1}^n x_i$$",
       "<m:nary><m:naryPr><m:chr m:val=\"\u2211\"/><m:limLoc m:val=\"undOvr\"/></m:naryPr><m:sub><m:r>"
       "<m:t>i=1</m:t></m:r></m:sub><m:sup><m:r><m:t>n</m:t></m:r></m:sup><m:e><m:sSub>"},
      {"$\\int f$",
       "<m:nary><m:naryPr><m:chr m:val=\"\u222B\"/><m:limLoc m:val=\"subSup\"/><m:subHide m:val=\"1\"/>"
       "<m:supHide m:val=\"1\"/></m:naryPr><m:sub></m:sub><m:sup></m:sup><m:e><m:r><m:t>f</m:t></m:r></m:e>"},
      {"$\\sin x$",
       "<m:func><m:fName><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>sin</m:t></m:r></m:fName><m:e><m:r>"
       "<m:t>x</m:t></m:r></m:e></m:func>"},
      // A bracket pair is one element, with the script on the whole group;
      // a bar alone is the relation.
      {"$(a+b)^2$",
       "<m:sSup><m:e><m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr "
       "m:val=\")\"/></m:dPr><m:e><m:r><m:t>a+b</m:t>"
       "</m:r></m:e></m:d></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup>"},
      {"$\\sin(x)$",
       "<m:fName><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>sin</m:t></m:r></m:fName><m:e><m:d><m:dPr>"
       "<m:begChr m:val=\"(\"/><m:endChr "
       "m:val=\")\"/></m:dPr><m:e><m:r><m:t>x</m:t></m:r></m:e></m:d></m:e>"},
      {"$[0,1) \\cup \\{2\\}$",
       "<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr "
       "m:val=\")\"/></m:dPr><m:e><m:r><m:t>0,1</m:t></m:r></m:e></m:d>"
       "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u222A</m:t></m:r><m:d><m:dPr><m:begChr m:val=\"{\"/>"
       "<m:endChr m:val=\"}\"/></m:dPr><m:e><m:r><m:t>2</m:t></m:r></m:e></m:d>"},
      {"$|x| + P(A|B)$",
       "<m:d><m:dPr><m:begChr m:val=\"|\"/><m:endChr "
       "m:val=\"|\"/></m:dPr><m:e><m:r><m:t>x</m:t></m:r></m:e></m:d>"
       "<m:r><m:t>+P</m:t></m:r><m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e><m:r>"
       "<m:t>A</m:t></m:r><m:r><m:rPr><m:sty "
       "m:val=\"p\"/></m:rPr><m:t>\u2223</m:t></m:r><m:r><m:t>B</m:t></m:r>"},
      // Limits placed as asked; a face over scripts and spaces.
      {"$\\sum\\limits_{i} x \\int\\nolimits_0 y$", "<m:chr m:val=\"\u2211\"/><m:limLoc m:val=\"undOvr\"/>"},
      {"$$\\int\\limits_0^1 f$$", "<m:chr m:val=\"\u222B\"/><m:limLoc m:val=\"undOvr\"/>"},
      {"$$\\sum\\nolimits_i x$$", "<m:chr m:val=\"\u2211\"/><m:limLoc m:val=\"subSup\"/>"},
      {"$\\mathrm{m/s^2}$",
       "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>m/</m:t></m:r><m:sSup><m:e><m:r><m:rPr><m:sty "
       "m:val=\"p\"/>"
       "</m:rPr><m:t>s</m:t></m:r></m:e><m:sup><m:r><m:rPr><m:sty "
       "m:val=\"p\"/></m:rPr><m:t>2</m:t></m:r></m:sup>"},
      {"$\\mathrm{m\\,s}$", "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>m\u2009s</m:t></m:r>"},
      {"$\\mathcal{L}$",
       "<m:r><m:rPr><m:scr m:val=\"script\"/><m:sty m:val=\"p\"/></m:rPr><m:t>\u2112</m:t></m:r>"},
      {"$\\operatorname*{arg\\,max}_x f$",
       "<m:func><m:fName><m:limLow><m:e><m:r><m:rPr><m:sty "
       "m:val=\"p\"/></m:rPr><m:t>arg\u2009max</m:t></m:r></m:e>"
       "<m:lim><m:r><m:t>x</m:t></m:r></m:lim></m:limLow></m:fName>"},
      {"$a \\bmod b$", "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u205Fmod\u205F</m:t></m:r>"},
      // Rows and columns: a matrix, every row as wide as the widest; the
      // rows of an aligned relation an equation array.
      {"$\\begin{pmatrix} a & b \\\\ c \\end{pmatrix}$",
       "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr "
       "m:val=\")\"/></m:dPr><m:e><m:m><m:mPr><m:mcs><m:mc><m:mcPr>"
       "<m:count m:val=\"1\"/><m:mcJc m:val=\"center\"/></m:mcPr></m:mc><m:mc><m:mcPr><m:count m:val=\"1\"/>"
       "<m:mcJc "
       "m:val=\"center\"/></m:mcPr></m:mc></m:mcs></m:mPr><m:mr><m:e><m:r><m:t>a</m:t></m:r></m:e><m:e>"
       "<m:r><m:t>b</m:t></m:r></m:e></m:mr><m:mr><m:e><m:r><m:t>c</m:t></m:r></m:e>"
       "<m:e><m:r><m:rPr><m:lit/></m:rPr><m:t></m:t></m:r></m:e></m:mr></"
       "m:m></m:e>"
       "</m:d>"},
      {"$$\\begin{aligned} a &= b \\\\ c &= d \\\\ \\end{aligned}$$",
       "<m:eqArr><m:e><m:r><m:t>a</m:t></m:r><m:r><m:t>=b</m:t></m:r></m:e><m:e><m:r><m:t>c</m:t></m:r><m:r>"
       "<m:t>=d</m:t></m:r></m:e></m:eqArr>"},
      {"$\\begin{cases} 1 & x \\end{cases}$", "<m:begChr m:val=\"{\"/><m:endChr m:val=\"\"/>"},
      {"$\\left( a \\right]$",
       "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr "
       "m:val=\"]\"/></m:dPr><m:e><m:r><m:t>a</m:t></m:r></m:e></m:d>"},
      // An operator without its operand at an element's edge, "#", "&" and
      // words that readers take for commands of their own are literal runs.
      {"$\\mathrm{O^+}$",
       "<m:sup><m:r><m:rPr><m:lit/><m:sty m:val=\"p\"/></m:rPr><m:t>+</m:t></m:r></m:sup>"},
      {"$$\\begin{split} a &= b \\\\ &= c \\end{split}$$",
       "<m:e><m:r><m:rPr><m:lit/></m:rPr><m:t>=</m:t></m:r><m:r><m:t>c</m:t></m:r></m:e></m:eqArr>"},
      {"$c_{in} \\#$",
       "<m:sub><m:r><m:rPr><m:lit/></m:rPr><m:t>in</m:t></m:r></m:sub></m:sSub><m:r><m:rPr><m:lit/>"
       "<m:sty m:val=\"p\"/></m:rPr><m:t>#</m:t></m:r>"},
      // Numbers, braces, arrows and sets over and under, stacks, bold
      // symbols, arrays, plain TeX's matrices and sized delimiters.
      {"$$x \\tag{4.2}$$", "<m:r><m:rPr><m:nor/></m:rPr><m:t>\u2003\u2003(4.2)</m:t></m:r></m:oMath>"},
      {"$\\underbrace{a}_{n}$",
       "<m:limLow><m:e><m:groupChr><m:groupChrPr><m:chr "
       "m:val=\"\u23DF\"/></m:groupChrPr><m:e><m:r><m:t>a</m:t>"
       "</m:r></m:e></m:groupChr></m:e><m:lim><m:r><m:t>n</m:t></m:r></m:lim></m:limLow>"},
      {"$\\xrightarrow[u]{o}$",
       "<m:limUpp><m:e><m:limLow><m:e><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u2192</m:t></m:r></m:e>"
       "<m:lim><m:r><m:t>u</m:t></m:r></m:lim></m:limLow></m:e><m:lim><m:r><m:t>o</m:t></m:r></m:lim></"
       "m:limUpp>"},
      {"$\\overset{*}{X}$",
       "<m:limUpp><m:e><m:r><m:t>X</m:t></m:r></m:e><m:lim><m:r><m:t>\u2217</m:t></m:r></m:lim></m:limUpp>"},
      {"$\\sum_{\\substack{i \\\\ j}} x$",
       "<m:sub><m:eqArr><m:e><m:r><m:t>i</m:t></m:r></m:e><m:e><m:r><m:t>j</m:t></m:r></m:e></m:eqArr></"
       "m:sub>"},
      {"$\\boldsymbol{F\\alpha}$", "<m:r><m:rPr><m:sty m:val=\"bi\"/></m:rPr><m:t>F\u03B1</m:t></m:r>"},
      {"$\\begin{array}{l|cr} a & b & c \\\\[2pt] \\hline \\end{array}$",
       "<m:mcJc m:val=\"left\"/></m:mcPr></m:mc><m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc "
       "m:val=\"center\"/>"
       "</m:mcPr></m:mc><m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc "
       "m:val=\"right\"/></m:mcPr></m:mc></m:mcs>"},
      {"$\\pmatrix{a \\cr b}$",
       "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e><m:m><m:mPr>"},
      {"$\\bigl( a \\bigr) \\rightleftharpoons$",
       "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr "
       "m:val=\")\"/></m:dPr><m:e><m:r><m:t>a</m:t></m:r></m:e></m:d>"
       "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u21CC</m:t></m:r>"},
      // A function's name with a limit set under it takes what follows as
      // its argument; a name nothing follows is no function, whose empty
      // argument would show as a box.
      {"$\\underset{x}{\\max} f(x)$",
       "<m:oMath><m:func><m:fName><m:limLow><m:e><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>max</m:t></m:r></m:e>"
       "<m:lim><m:r><m:t>x</m:t></m:r></m:lim></m:limLow></m:fName><m:e><m:r><m:t>f</m:t></m:r></m:e></m:func>"},
      {"$\\underset{k \\in K}\\min g$", "</m:lim></m:limLow></m:fName><m:e><m:r><m:t>g</m:t></m:r></m:e></m:func>"},
      {"$\\max$", "<m:oMath><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>max</m:t></m:r></m:oMath>"},
      {"$\\underset{x}{\\operatorname{Var}}$",
       "<m:oMath><m:limLow><m:e><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>Var</m:t></m:r></m:e><m:lim>"},
      // Fraktur letters, continued fractions, "(mod n)", a separator inside
      // a delimiter, the diamond.
      {"$\\mathfrak{g}_2$",
       "<m:sSub><m:e><m:r><m:rPr><m:scr m:val=\"fraktur\"/><m:sty m:val=\"p\"/></m:rPr><m:t>g</m:t></m:r></m:e>"},
      {"$\\cfrac[l]{1}{2}$",
       "<m:oMath><m:f><m:num><m:r><m:t>1</m:t></m:r></m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f></m:oMath>"},
      {"$a \\pmod{n}$",
       "<m:d><m:dPr><m:begChr m:val=\"(\"/><m:endChr m:val=\")\"/></m:dPr><m:e><m:r><m:rPr><m:sty m:val=\"p\"/>"
       "</m:rPr><m:t>mod\u2004</m:t></m:r><m:r><m:t>n</m:t></m:r></m:e></m:d>"},
      {"$\\left\\langle a \\middle| b \\middle| c \\right\\rangle$",
       "<m:d><m:dPr><m:begChr m:val=\"\u27E8\"/><m:sepChr m:val=\"|\"/><m:endChr m:val=\"\u27E9\"/></m:dPr><m:e>"
       "<m:r><m:t>a</m:t></m:r></m:e><m:e><m:r><m:t>b</m:t></m:r></m:e><m:e><m:r><m:t>c</m:t></m:r></m:e></m:d>"},
      {"$\\|x\\|_{\\diamond}$", "<m:sub><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u22C4</m:t></m:r></m:sub>"},
      // A colon of a map, double-struck and script letters (those without
      // code points of their own in the equation font's alphabets), a box,
      // a frame, a large operator LibreOffice knows no operator of (its
      // character with its limits), Dirac's brackets, a term struck
      // through, a relation struck through, a small integral, colours.
      {"$f\\colon \\mathbb{R} \\to \\mathbb{E1}$",
       "<m:r><m:t>f</m:t></m:r><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>:</m:t></m:r><m:r><m:rPr>"
       "<m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/></m:rPr><m:t>\u211D</m:t></m:r>"},
      {"$f\\colon \\mathbb{R} \\to \\mathbb{E1}$",
       "<m:r><m:rPr><m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/></m:rPr><m:t>E1</m:t></m:r>"},
      {"$\\mathcal{LA}$", "<m:r><m:rPr><m:scr m:val=\"script\"/><m:sty m:val=\"p\"/></m:rPr><m:t>\u2112A</m:t></m:r>"},
      {"$\\blacksquare \\boxed{x}$",
       "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u25A0</m:t></m:r><m:borderBox><m:e><m:r><m:t>x</m:t></m:r>"
       "</m:e></m:borderBox>"},
      {"$a \\not\\equiv b \\not= c \\not\\in d$", "<m:t>\u2262</m:t>"},
      {"$a \\not\\equiv b \\not= c \\not\\in d$", "<m:t>\u2260</m:t>"},
      {"$a \\not\\equiv b \\not= c \\not\\in d$", "<m:t>\u2209</m:t>"},
      {"$\\bigcup_i A \\bra{a} \\cancel{b}$",
       "<m:sSub><m:e><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u22C3</m:t></m:r></m:e><m:sub><m:r><m:t>i</m:t>"
       "</m:r></m:sub></m:sSub><m:r><m:t>A</m:t></m:r><m:d><m:dPr><m:begChr m:val=\"\u27E8\"/><m:endChr "
       "m:val=\"|\"/></m:dPr><m:e><m:r><m:t>a</m:t></m:r></m:e></m:d><m:borderBox><m:borderBoxPr><m:hideTop "
       "m:val=\"1\"/><m:hideBot m:val=\"1\"/><m:hideLeft m:val=\"1\"/><m:hideRight m:val=\"1\"/><m:strikeBLTR "
       "m:val=\"1\"/></m:borderBoxPr>"},
      {"$\\smallint f$", "<m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><m:t>\u222B</m:t></m:r><m:r><m:t>f</m:t></m:r>"},
      {"${a \\color{red} b} c \\textcolor[rgb]{0,0.5,1}{d} \\color{#0F0} e$",
       "<m:r><m:t>a</m:t></m:r><m:r><w:rPr><w:color w:val=\"FF0000\"/></w:rPr><m:t>b</m:t></m:r><m:r><m:t>c</m:t></m:r>"
       "<m:r><w:rPr><w:color w:val=\"007FFF\"/></w:rPr><m:t>d</m:t></m:r><m:r><w:rPr><w:color w:val=\"00FF00\"/>"
       "</w:rPr><m:t>e</m:t></m:r>"},
      // A labelled equation shows its number, which references to it
      // print: its tag's, else the next of 1, 2, 3 in the order of the text.
      {"$$a \\label{u}$$\n\n$$b \\label{x}$$\n\n$$c \\tag{4.2} \\label{t}$$\n\n$$d \\label{y}$$\n\n$$e$$\n\n"
       "By $\\eqref{y}$, $\\eqref{t}$ and $\\ref{x}$.",
       "<m:oMath><m:r><m:t>a</m:t></m:r><m:r><m:rPr><m:nor/></m:rPr><m:t>\u2003\u2003(1)</m:t></m:r></m:oMath>"},
      {"$$a \\label{u}$$\n\n$$b \\label{x}$$\n\n$$c \\tag{4.2} \\label{t}$$\n\n$$d \\label{y}$$\n\n$$e$$\n\n"
       "By $\\eqref{y}$, $\\eqref{t}$ and $\\ref{x}$.",
       "<m:oMath><m:r><m:t>d</m:t></m:r><m:r><m:rPr><m:nor/></m:rPr><m:t>\u2003\u2003(3)</m:t></m:r></m:oMath>"},
      {"$$a \\label{u}$$\n\n$$b \\label{x}$$\n\n$$c \\tag{4.2} \\label{t}$$\n\n$$d \\label{y}$$\n\n$$e$$\n\n"
       "By $\\eqref{y}$, $\\eqref{t}$ and $\\ref{x}$.",
       "<m:oMath><m:r><m:t>e</m:t></m:r></m:oMath>"},
      {"$$a \\label{u}$$\n\n$$b \\label{x}$$\n\n$$c \\tag{4.2} \\label{t}$$\n\n$$d \\label{y}$$\n\n$$e$$\n\n"
       "By $\\eqref{y}$, $\\eqref{t}$ and $\\ref{x}$.",
       "<m:oMath><m:r><m:rPr><m:nor/></m:rPr><m:t>(3)</m:t></m:r></m:oMath><w:r>\n<w:rPr>\n</w:rPr>\n<w:t>, </w:t>\n"
       "</w:r>\n<m:oMath><m:r><m:rPr><m:nor/></m:rPr><m:t>(4.2)</m:t></m:r></m:oMath><w:r>\n<w:rPr>\n</w:rPr>\n"
       "<w:t> and </w:t>\n</w:r>\n<m:oMath><m:r><m:rPr><m:nor/></m:rPr><m:t>2</m:t></m:r></m:oMath>"},
      {"$$a \\label{p} \\label{q}$$\n\nBy $\\eqref{q} \\eqref{p}$.",
       "<m:oMath><m:r><m:rPr><m:nor/></m:rPr><m:t>(1)(1)</m:t></m:r></m:oMath>"},
      // In an equation array, the row the label stands in; "\nonumber"
      // leaves its row without.
      {"See $\\eqref{m}$.\n\n$$\\begin{align} a &= b \\nonumber \\\\ c &= d \\label{m} \\end{align}$$",
       "<m:eqArr><m:e><m:r><m:t>a</m:t></m:r><m:r><m:t>=b</m:t></m:r></m:e><m:e><m:r><m:t>c</m:t></m:r><m:r>"
       "<m:t>=d</m:t></m:r><m:r><m:rPr><m:nor/></m:rPr><m:t>\u2003\u2003(1)</m:t></m:r></m:e></m:eqArr>"},
      // A starred environment, a formula in the line and a row that is no
      // equation of its own give their labels no number; a reference says
      // so, or that no formula has the label, in the preview's words and
      // colours.
      {"$$\\begin{equation*} x = y \\label{eq:star} \\end{equation*}$$\n\nSee $\\eqref{eq:star}$.",
       "<m:oMath><m:r><m:rPr><m:nor/></m:rPr><w:rPr><w:color w:val=\"FF0000\"/><w:highlight w:val=\"yellow\"/>"
       "</w:rPr><m:t>(eq:star has no number)</m:t></m:r></m:oMath>"},
      {"$$\\begin{equation*} x = y \\label{eq:star} \\end{equation*}$$\n\nSee $\\eqref{eq:star}$.",
       "<m:eqArr><m:e><m:r><m:t>x=y</m:t></m:r></m:e></m:eqArr>"},
      {"$a \\label{i}$ and $$\\begin{aligned} b \\label{j} \\end{aligned}$$ see $\\ref{i}\\ref{j}$",
       "<m:t>(i has no number)</m:t></m:r><m:r><m:rPr><m:nor/></m:rPr><w:rPr><w:color w:val=\"FF0000\"/>"
       "<w:highlight w:val=\"yellow\"/></w:rPr><m:t>(j has no number)</m:t>"},
      {"See $\\eqref{nowhere}$ and $\\ref{eq:a_b}$",
       "<m:t>(no formula is labelled nowhere)</m:t></m:r></m:oMath>"},
      {"See $\\eqref{nowhere}$ and $\\ref{eq:a_b}$", "<m:t>(no formula is labelled eq:a_b)</m:t></m:r></m:oMath>"},
      // A formula shown as its source shows its equations' numbers, which
      // references print, as the preview typesets and numbers it.
      {"$$\\begin{alignat}{1} a \\label{x} \\\\ b \\end{alignat}$$ $$c \\label{y}$$ $\\eqref{x}$",
       "$$\\begin{alignat}{1} a \\label{x} \\\\ b \\end{alignat}$$\u2003(1)</w:t>"},
      {"$$\\begin{alignat}{1} a \\label{x} \\\\ b \\end{alignat}$$ $$c \\label{y}$$ $\\eqref{x}$",
       "<m:t>\u2003\u2003(2)</m:t></m:r></m:oMath>"},
      {"$$\\begin{alignat}{1} a \\label{x} \\\\ b \\end{alignat}$$ $$c \\label{y}$$ $\\eqref{x}$",
       "<m:oMath><m:r><m:rPr><m:nor/></m:rPr><m:t>(1)</m:t></m:r></m:oMath>"},
      // Each row of "align" is an equation, the whole of "equation" or
      // "multline" one, its number at its last row's end.
      {"$$\\begin{multline} a \\label{n} \\\\ b \\end{multline}$$ $$\\begin{align} c \\label{o} \\\\ d "
       "\\label{q} \\end{align}$$ $\\ref{n}\\ref{o}\\ref{q}$",
       "<m:eqArr><m:e><m:r><m:t>a</m:t></m:r></m:e><m:e><m:r><m:t>b</m:t></m:r><m:r><m:rPr><m:nor/></m:rPr><m:t>"
       "\u2003\u2003(1)</m:t></m:r></m:e></m:eqArr>"},
      {"$$\\begin{multline} a \\label{n} \\\\ b \\end{multline}$$ $$\\begin{align} c \\label{o} \\\\ d "
       "\\label{q} \\end{align}$$ $\\ref{n}\\ref{o}\\ref{q}$",
       "<m:t>123</m:t>"},
      // Displayed but not alone: an equation in the line.
      {"See $$x$$ here", "<w:t>See </w:t>\n</w:r>\n<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>"},
      // Not known exactly, or not TeX that stands alone: the source as typed.
      {"$\\ce{H2O} = x^2$", "<w:rStyle w:val=\"Math\"/>\n</w:rPr>\n<w:t>$\\ce{H2O} = x^2$</w:t>"},
      {"$\\left( a \\middle| b \\middle\\| c \\right)$", "<w:t>$\\left( a \\middle| b \\middle\\| c \\right)$</w:t>"},
      {"$a & b$", "<w:t>$a &amp; b$</w:t>"},
      {"$x^2^3$", "<w:t>$x^2^3$</w:t>"},
      {"$\\frac{a}$", "<w:t>$\\frac{a}$</w:t>"},
      {"$f(x$", "<w:t>$f(x$</w:t>"},
      {"$a)$", "<w:t>$a)$</w:t>"},
      {"$\\begin{pmatrix} a \\end{bmatrix}$", "<w:t>$\\begin{pmatrix} a \\end{bmatrix}$</w:t>"},
      {"$\\begin{matrix} a & b$", "<w:t>$\\begin{matrix} a &amp; b$</w:t>"},
      {"$\\tag{1} x \\tag{2}$", "<w:t>$\\tag{1} x \\tag{2}$</w:t>"},
      {"$\\color{nocolor} x$", "<w:t>$\\color{nocolor} x$</w:t>"},
      {"$\\not\\alpha$", "<w:t>$\\not\\alpha$</w:t>"},
      {"$$\\begin{aligned} a \\tag{1} \\end{aligned}$$", "<w:t>$$\\begin{aligned} a \\tag{1} \\end{aligned}$$</w:t>"},
      {"$\\begin{array}{p{2cm}} a \\end{array}$", "<w:t>$\\begin{array}{p{2cm}} a \\end{array}$</w:t>"},
      {"$$\\begin{x}\na\n$$", "<w:t>$$\\begin{x}</w:t><w:br/><w:t>a</w:t><w:br/><w:t>$$</w:t>"},
      {"[link $x^2$](http://e.com)", "<w:t>link </w:t>\n</w:r>\n<w:r>\n<w:rPr>\n<w:rStyle w:val=\"Math\"/>"},
  };
  for (const auto &c : cases) {
    const std::string body = body_of(c.markdown);
    EXPECT_NE(body.find(c.fragment), std::string::npos) << c.markdown << "\n" << body;
    if (strstr(c.fragment, "\"Math\"") || strstr(c.fragment, "<w:t>$")) {
      EXPECT_EQ(body.find("<m:oMath>"), std::string::npos) << c.markdown << "\n" << body;
    }
  }
  EXPECT_NE(body_of("$x$").find(" xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""),
            std::string::npos);
  // A table's type size reaches the equation's runs.
  const std::string wide = "|" + std::string(40, ' ') + "$x$ |\n|---|\n| " + std::string(200, 'w') + " |\n";
  EXPECT_TRUE(std::regex_search(body_of(wide), std::regex("<m:r><w:rPr><w:sz w:val=\"[0-9]+\"/>")))
      << body_of(wide);
}

// Where the preview numbers every displayed equation, Word does too: each
// displayed formula without environments of equations and each row of a
// numbered one, not a starred one nor a row "\nonumber" leaves without, nor
// a formula in the line.
TEST(DocxWriter, NumbersEveryDisplayedEquationWhereThePreviewDoes) {
  docx_settings settings = default_docx_settings();
  settings.number_every_equation = true;
  docx_output out(
      "$$a$$\n\n$$\\begin{align} b \\\\ c \\nonumber \\\\ d \\label{d} \\end{align}$$\n\n"
      "$$\\begin{align*} e \\end{align*}$$\n\n$$f \\tag{A}$$\n\nIn the line $g$, $\\eqref{d}$.\n",
      ext::docx_body_set, settings);
  const std::string body = std::regex_replace(out.document(), std::regex(" xml:space=\"preserve\""), "");
  std::string numbers;
  const std::regex number("<m:t>\u2003\u2003([^<]*)</m:t>");
  for (std::sregex_iterator n(body.begin(), body.end(), number), end; n != end; ++n) numbers += (*n)[1].str() + " ";
  EXPECT_EQ(numbers, "(1) (2) (3) (A) ") << body;
  EXPECT_NE(body.find("<m:t>(3)</m:t></m:r></m:oMath>"), std::string::npos) << body;
}

// What the references of a package point to and the package lacks: a
// footnote without its note, a glossary or citation link without its entry.
std::string unlisted_note_targets(docx_output &out) {
  std::string missing;
  const std::string &document = out.document(), &footnotes = out.parts[FOOTNOTES];
  for (const std::string *part : {&document, &footnotes}) {
    const std::string reference = "<w:footnoteReference w:id=\"";
    for (size_t at = 0; (at = part->find(reference, at)) != std::string::npos;) {
      at += reference.size();
      const std::string id = part->substr(at, part->find('"', at) - at);
      if (footnotes.find("<w:footnote w:id=\"" + id + "\"") == std::string::npos)
        missing += "footnote " + id + " ";
    }
    const std::string anchor = "w:anchor=\"";
    for (size_t at = 0; (at = part->find(anchor, at)) != std::string::npos;) {
      at += anchor.size();
      const std::string name = part->substr(at, part->find('"', at) - at);
      if ((name.rfind("glossary_", 0) == 0 || name.rfind("citation_", 0) == 0) &&
          document.find("w:name=\"" + name + "\"") == std::string::npos)
        missing += name + " ";
    }
  }
  return missing;
}

// A note first used inside a note of another kind is in the package, however
// late its part or list was written.
TEST(DocxWriter, NotesFirstUsedInsideOtherNotesAreListed) {
  const struct {
    const char *markdown;
    const char *part;
    const char *text;
  } cases[] = {
      {"t [?G]\n\n[?G]: gloss cites[^f]\n\n[^f]: foot text\n", FOOTNOTES, "foot text"},
      {"t [#C]\n\n[#C]: cite cites[^f]\n\n[^f]: foot text\n", FOOTNOTES, "foot text"},
      {"t [#C]\n\n[#C]: cite uses [?G]\n\n[?G]: gloss text\n", DOCUMENT, "gloss text"},
      {"t[^f]\n\n[^f]: f [#C]\n\n[#C]: c [?G]\n\n[?G]: g[^h]\n\n[^h]: last text\n", FOOTNOTES, "last text"},
  };
  for (const auto &c : cases) {
    docx_output out(c.markdown);
    ASSERT_TRUE(out.complete) << c.markdown;
    EXPECT_EQ(unlisted_note_targets(out), "") << c.markdown << "\n" << out.document() << out.parts[FOOTNOTES];
    EXPECT_NE(out.parts[c.part].find(c.text), std::string::npos) << c.markdown << "\n" << out.parts[c.part];
  }
}

TEST(DocxWriter, NotesCitingNotesGrowWithTheInput) {
  for (const note_shape &shape : note_shapes()) {
    docx_output docx(shape.markdown);
    size_t written = 0;
    for (const auto &part : docx.parts) written += part.second.size();
    EXPECT_LE(written, linear_output_bound(shape.markdown.size())) << shape.name;
  }
}

// The numbers after a prefix in a part, in the order they stand.
std::vector<long> numbers_after(const std::string &part, const std::string &prefix) {
  std::vector<long> numbers;
  for (size_t at = 0; (at = part.find(prefix, at)) != std::string::npos;) {
    at += prefix.size();
    numbers.push_back(strtol(part.c_str() + at, nullptr, 10));
  }
  return numbers;
}

// Relationships and bookmarks draw their ids from one counter: with more
// links than a 16-bit number counts, each still has an id of its own. The
// parts, many times longer than the writer keeps in memory, reach their
// files whole and in order.
TEST(DocxWriter, EveryRelationshipAndBookmarkHasAnIdOfItsOwn) {
  constexpr long links = 33000;
  std::string text;
  for (long i = 0; i < links; ++i) text += "[a](http://x/" + std::to_string(i) + ") ";
  text += "[?G] [#C]\n\n[?G]: gee\n\n[#C]: cee\n";
  docx_output out(text);
  ASSERT_TRUE(out.complete);
  const std::string &document = out.document();
  EXPECT_EQ(document.rfind("<?xml", 0), 0u);
  EXPECT_EQ(document.substr(document.size() - 14), "</w:document>\n");

  const std::vector<long> hyperlinks = numbers_after(document, "<w:hyperlink r:id=\"rId");
  ASSERT_EQ(hyperlinks.size(), size_t(links));
  const std::string &relationships = out.relationships();
  std::vector<long> targets = numbers_after(relationships, "Target=\"http://x/");
  ASSERT_EQ(targets.size(), size_t(links));
  const std::vector<long> relationship_ids = numbers_after(relationships, "Id=\"rId");
  std::set<long> ids(relationship_ids.begin(), relationship_ids.end());
  EXPECT_EQ(ids.size(), relationship_ids.size());
  for (long i = 0; i < links; ++i) {
    ASSERT_EQ(hyperlinks[i], i + 5) << i;
    ASSERT_EQ(targets[i], i) << i;
  }
  for (long id : numbers_after(document, "<w:bookmarkStart w:id=\"")) {
    EXPECT_GT(id, links + 4);
    EXPECT_TRUE(ids.insert(id).second) << id;
  }
}

TEST(DocxWriter, FooterFollowsThePageNumberSettings) {
  struct footer_case {
    bool numbers;
    int alignment;
    const char *fragment;
  } footer_cases[] = {{true, 1, "<w:jc w:val=\"center\"/>"},
                      {true, 2, "<w:jc w:val=\"right\"/>"},
                      {true, 5, "<w:jc w:val=\"left\"/>"},
                      {false, 1, "\t\t</w:pPr>\n\t</w:p>"}};
  for (const auto &c : footer_cases) {
    docx_settings settings = default_docx_settings();
    settings.page_numbers = c.numbers;
    settings.page_number_alignment = c.alignment;
    docx_output out("x\n", ext::docx_body_set, settings);
    const std::string &footer = out.parts["word/footer1.xml"];
    EXPECT_NE(footer.find(c.fragment), std::string::npos) << footer;
    EXPECT_EQ(footer.find("PAGE \\* MERGEFORMAT") != std::string::npos, c.numbers);
  }
}

// The file names the caller's paper and margins, and its tables are laid
// out for that line in the caller's body font: a table that fits the line
// in the common face's advances is set smaller in a font twice as wide, and
// on a narrower line. A page a reader cannot lay out is taken as A4.
TEST(DocxWriter, TablesFitTheCallersPageInTheCallersFont) {
  const std::string table =
      "| Region | Revenue | Change | Comment |\n|--|--:|--:|--|\n"
      "| Northeast | €1,210,000 | +7.4% | Strong renewals among large accounts offset slower growth |\n";
  const auto size_of = [](const std::string &document) {
    const std::smatch found = [&] {
      std::smatch m;
      std::regex_search(document, m, std::regex("<w:sz w:val=\"(\\d+)\"/>"));
      return m;
    }();
    return found.empty() ? 22 : std::stoi(found[1]);
  };
  const auto grid_width = [](const std::string &document) {
    long width = 0;
    const std::regex column("<w:gridCol w:w=\"(\\d+)\" />");
    for (std::sregex_iterator at(document.begin(), document.end(), column), end; at != end; ++at)
      width += std::stol((*at)[1]);
    return width;
  };

  docx_settings letter = default_docx_settings();
  letter.page = docx_page{612, 792, 36, 54, 72, 90};
  docx_output on_letter(table, ext::docx_body_set, letter);
  EXPECT_NE(on_letter.document().find("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>\n<w:pgMar w:top=\"720\" "
                                      "w:right=\"1800\" w:bottom=\"1080\" w:left=\"1440\" w:header=\"360\" "
                                      "w:footer=\"540\" w:gutter=\"0\"/>"),
            std::string::npos)
      << on_letter.document();
  EXPECT_EQ(size_of(on_letter.document()), 22);
  // (Each column's width is rounded to a twip.)
  EXPECT_LE(grid_width(on_letter.document()), (612 - 72 - 90) * 20 + 4);

  // Twice as wide as the common face: the same table in smaller type, still
  // within the line.
  docx_settings wide = letter;
  wide.body_advance = [](uint32_t, bool bold, void *) -> uint32_t { return bold ? 1200 : 1100; };
  docx_output in_wide(table, ext::docx_body_set, wide);
  EXPECT_LT(size_of(in_wide.document()), 22);
  EXPECT_GE(size_of(in_wide.document()), 14);
  EXPECT_LE(grid_width(in_wide.document()), (612 - 72 - 90) * 20 + 4);

  // A narrow line: smaller type again.
  docx_settings narrow = letter;
  narrow.page.left = narrow.page.right = 200;
  docx_output on_narrow(table, ext::docx_body_set, narrow);
  EXPECT_LT(size_of(on_narrow.document()), 22);
  EXPECT_LE(grid_width(on_narrow.document()), (612 - 400) * 20 + 4);

  for (const docx_page page : {docx_page{0, 0, 0, 0, 0, 0}, docx_page{612, 792, 72, 72, 400, 400},
                               docx_page{-612, 792, 72, 72, 72, 72}, docx_page{1e300, 792, 72, 72, 72, 72}}) {
    docx_settings odd = default_docx_settings();
    odd.page = page;
    docx_output out(table, ext::docx_body_set, odd);
    EXPECT_NE(out.document().find("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"), std::string::npos)
        << page.width << " x " << page.height;
  }
}

size_t occurrences(const std::string &text, const std::string &fragment) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(fragment, at)) != std::string::npos; at += fragment.size()) ++count;
  return count;
}

// Neighbouring text of the same properties is one run, whatever tokens it
// was read as: a line of punctuation makes a body a few times its text, not
// some sixty bytes a character. A change of properties starts a run.
TEST(DocxWriter, NeighbouringTextOfOneStyleIsOneRun) {
  std::string marks(20000, '<'), mixed;
  for (int i = 0; i < 2000; ++i) mixed += "a < b & c -- \"d\" [e] ";
  const struct {
    std::string markdown;
    size_t runs;
  } cases[] = {
      {marks + "\n", 1}, {mixed + "\n", 1}, {"a **b** c *d*\n", 4}, {"a `c` d\n", 3}, {"a\\\nb\n", 3},
  };
  for (const auto &c : cases) {
    const std::string document = docx_output(c.markdown).document();
    const size_t frame = docx_output("").document().size();
    EXPECT_EQ(occurrences(document, "<w:r>"), c.runs) << c.markdown.substr(0, 40) << "\n" << document;
    EXPECT_LT(document.size() - frame, 6 * c.markdown.size() + 400) << c.markdown.substr(0, 40);
  }
  std::string escaped;
  for (int i = 0; i < 20000; ++i) escaped += "&lt;";
  EXPECT_NE(docx_output(marks + "\n").document().find(">" + escaped + "</w:t>"), std::string::npos);
}

// A paragraph whose first strong letter is right to left is a right-to-left
// paragraph (in a heading, a quote, a list item, a table's cell and a note
// alike; one without letters runs as the block around it), and a run of
// right-to-left script is marked so.
TEST(DocxWriter, RightToLeftParagraphsAndRuns) {
  const docx_case rtl_cases[] = {
      {"\u05E9\u05DC\u05D5\u05DD.\n", DOCX, DOCUMENT,
       "<w:p>\n<w:pPr>\n<w:bidi/>\n</w:pPr>\n<w:r>\n<w:rPr>\n<w:rtl/>\n</w:rPr>\n<w:t "
       "xml:space=\"preserve\">\u05E9\u05DC\u05D5\u05DD.</w:t>",
       true},
      {"Hello \u05E9\u05DC\u05D5\u05DD.\n", DOCX, DOCUMENT, "<w:bidi/>", false},
      {"Hello \u05E9\u05DC\u05D5\u05DD.\n", DOCX, DOCUMENT, "<w:rtl/>", false},
      {"# \u05E9\u05DC\u05D5\u05DD\n", DOCX, DOCUMENT, "<w:pStyle w:val=\"Heading1\"/>\n<w:bidi/>\n</w:pPr>", true},
      {"> \u0627\u0642\u062A\u0628\u0627\u0633\n>\n> 12\n", DOCX, DOCUMENT,
       "<w:pStyle w:val=\"Blockquote\"/>\n<w:bidi/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n<w:t "
       "xml:space=\"preserve\">12</w:t>",
       true},
      {"1. \u05E9\u05DC\u05D5\u05DD\n", DOCX, DOCUMENT, "</w:numPr>\n<w:bidi/>\n</w:pPr>", true},
      {"- [x] \u05E9\u05DC\u05D5\u05DD\n", DOCX, DOCUMENT,
       "<w:pStyle w:val=\"Todo List\"/>\n<w:bidi/>\n<w:ind w:left=", true},
      {"- a\n\n    \u05E9\u05DC\u05D5\u05DD\n", DOCX, DOCUMENT, "<w:bidi/>\n<w:ind w:left=\"720\"/>", true},
      {"| \u05D0 |\n|---|\n| 1 |\n", DOCX, DOCUMENT,
       "<w:pStyle w:val=\"Strong\"/>\n<w:bidi/>\n<w:spacing w:before=\"0\" w:after=\"0\"/>", true},
      {"| \u05D0 |\n|---|\n| 1 |\n", DOCX, DOCUMENT,
       "<w:pPr>\n<w:bidi/>\n<w:spacing w:before=\"0\" w:after=\"0\"/>", true},
      {"\u05D0\n: \u05D1\n", DOCX, DOCUMENT, "<w:p><w:pPr>\n<w:bidi/>\n</w:pPr>\n", true},
      {"a[^n]\n\n[^n]: \u05D4\u05E2\u05E8\u05D4\n", DOCX, FOOTNOTES,
       "<w:pStyle w:val=\"Footnote\"/>\n<w:bidi/>\n\t\t\t\t<w:ind w:left=\"360\" w:hanging=\"360\"/>", true},
      {"a[#c]\n\n[#c]: \u05D4\u05E2\u05E8\u05D4\n", DOCX, DOCUMENT,
       "<w:pStyle w:val=\"CitationReference\"/>\n<w:bidi/>\n</w:pPr>", true},
  };
  expect_fragments(rtl_cases);
}

// The lines of a text, each indented by `spaces`.
std::string indented(const std::string &text, int spaces) {
  std::string result;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) result += std::string(spaces, ' ') + line + "\n";
  return result;
}

// The widths of each table's grid, in twips.
std::vector<long> grid_widths(const std::string &document) {
  std::vector<long> widths;
  const std::regex grid("<w:tblGrid>([\\s\\S]*?)</w:tblGrid>"), column("<w:gridCol w:w=\"(\\d+)\" />");
  for (std::sregex_iterator g(document.begin(), document.end(), grid), end; g != end; ++g) {
    const std::string columns = (*g)[1];
    long width = 0;
    for (std::sregex_iterator c(columns.begin(), columns.end(), column); c != end; ++c)
      width += std::stol((*c)[1]);
    widths.push_back(width);
  }
  return widths;
}

// The section properties of a document, in order, and what stands before each.
std::vector<std::string> sections_of(const std::string &document) {
  std::vector<std::string> sections;
  const std::regex section("<w:sectPr>[\\s\\S]*?</w:sectPr>");
  for (std::sregex_iterator at(document.begin(), document.end(), section), end; at != end; ++at)
    sections.push_back(at->str());
  return sections;
}

// A table too wide for the page's width even in the smallest type stands on
// the page turned, in a section of its own (the pages numbered on, the same
// footer), on the turned page's line; tables too wide in a row share it.
// One too wide for that line too stands in groups of its columns, each
// beside its first column. A note's text and a paper already wider than high
// turn nothing.
TEST(DocxWriter, TablesTooWideForThePageTurnIt) {
  const std::string wide = figures_table(16);
  constexpr long portrait_line = 11906 - 2 * 1440, turned_line = 16838 - 2 * 1440;
  const std::string portrait = "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>";
  const std::string turned = "<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>";
  const std::string numbered = "<w:pgNumType w:start=\"1\"/>";
  {
    docx_output out("Before.\n\n" + wide + "\nAfter.\n");
    const std::string &document = out.document();
    const std::vector<std::string> sections = sections_of(document);
    ASSERT_EQ(sections.size(), 3u) << document;
    EXPECT_NE(sections[0].find(portrait), std::string::npos) << sections[0];
    EXPECT_NE(sections[0].find(numbered), std::string::npos) << sections[0];
    EXPECT_NE(sections[1].find(turned), std::string::npos) << sections[1];
    EXPECT_NE(sections[2].find(portrait), std::string::npos) << sections[2];
    for (const std::string *later : {&sections[1], &sections[2]})
      EXPECT_EQ(later->find("pgNumType"), std::string::npos) << *later;
    for (const std::string &section : sections)
      EXPECT_NE(section.find("<w:footerReference r:id=\"rId5\" w:type=\"default\"/>"), std::string::npos)
          << section;
    // Before, the table between the two breaks, after.
    const size_t before = document.find(">Before.<"), first_break = document.find("<w:sectPr>"),
                 table = document.find("<w:tbl>"),
                 second_break = document.find("<w:sectPr>", first_break + 1),
                 after = document.find(">After.<");
    EXPECT_TRUE(before < first_break && first_break < table && table < second_break && second_break < after);
    const std::vector<long> widths = grid_widths(document);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_GT(widths[0], portrait_line);
    EXPECT_LE(widths[0], turned_line + 16);
    EXPECT_NE(document.find("<w:tblW w:w=\"5000\" w:type=\"pct\"/>"), std::string::npos);
    EXPECT_NE(
        out.relationships().find("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships/footer\" Target=\"footer1.xml\""),
        std::string::npos);
  }
  {
    // First in the document, three in a row with their captions, one of
    // forty columns too wide for the turned page; the last ends the text on
    // its turned page, with no upright page after it.
    docx_output out(wide + "[Sixteen]\n\n" + figures_table(40) + "[Forty]\n\n" + wide);
    const std::string &document = out.document();
    const std::vector<std::string> sections = sections_of(document);
    ASSERT_EQ(sections.size(), 1u) << document;
    EXPECT_LT(document.find(">Forty<"), document.find("<w:sectPr>"));
    // The body ends with a paragraph, after the last table.
    EXPECT_LT(document.rfind("</w:tbl>"), document.rfind("<w:p>")) << document;
    EXPECT_NE(sections[0].find(turned), std::string::npos) << sections[0];
    EXPECT_NE(sections[0].find(numbered), std::string::npos) << sections[0];
    // The forty columns stand in groups, each a table that fits the line
    // with every figure whole, the first column again at the head of each.
    const std::vector<long> widths = grid_widths(document);
    ASSERT_GE(widths.size(), 4u);
    for (long width : widths) EXPECT_LE(width, turned_line + 40);
    const size_t groups = widths.size() - 2;
    EXPECT_EQ(occurrences(document, "<w:tblW w:w=\"5000\" w:type=\"pct\"/>"), widths.size());
    EXPECT_EQ(occurrences(document, "<w:tblLayout w:type=\"fixed\"/>"), 0u);
    EXPECT_EQ(occurrences(document, ">Station<"), 2 + groups) << document;
    for (int c = 1; c < 40; ++c)
      EXPECT_EQ(occurrences(document, ">T" + std::to_string(c) + "<"), c < 16 ? 3u : 1u) << c;
    // However many columns, each group's table is one pass over the rows:
    // a table far wider has no more groups than so many.
    EXPECT_EQ(occurrences(docx_output(figures_table(600)).document(), "<w:tbl>"), TABLE_MOST_COLUMN_GROUPS);
  }
  {
    // The headings right above it stand on its turned page with it: the
    // section ends before them. First in the text, nothing ends before it.
    docx_output out("# Intro\n\nText.\n\n# Calibration matrix\n\n## Raw\n\n" + wide + "\n# End\n");
    const std::string &document = out.document();
    ASSERT_EQ(sections_of(document).size(), 3u) << document;
    const size_t text = document.find(">Text.<"), first_break = document.find("<w:sectPr>"),
                 heading = document.find(">Calibration matrix<"), raw = document.find(">Raw<"),
                 table = document.find("<w:tbl>"), second_break = document.find("<w:sectPr>", first_break + 1),
                 end = document.find(">End<");
    EXPECT_TRUE(text < first_break && first_break < heading && heading < raw && raw < table &&
                table < second_break && second_break < end)
        << document;
    docx_output first("# Matrix\n\n" + wide);
    ASSERT_EQ(sections_of(first.document()).size(), 1u) << first.document();
    EXPECT_NE(sections_of(first.document())[0].find(turned), std::string::npos);
  }
  {
    // Ending the text, it is followed by the glossary on an upright page.
    docx_output out("Uses [?G].\n\n" + wide + "\n[?G]: Gee.\n");
    const std::vector<std::string> sections = sections_of(out.document());
    ASSERT_EQ(sections.size(), 3u) << out.document();
    EXPECT_NE(sections[1].find(turned), std::string::npos) << sections[1];
    EXPECT_NE(sections[2].find(portrait), std::string::npos) << sections[2];
    const std::string &document = out.document();
    const size_t turned_ends = document.find("<w:sectPr>", document.find("<w:sectPr>") + 1);
    EXPECT_LT(turned_ends, document.rfind(">Gee.<")) << document;
  }
  {
    // In a note, on a paper wider than high: the page as it is.
    docx_output in_note("Text[^n].\n\n[^n]: A note.\n\n" + indented(wide, 4));
    EXPECT_EQ(in_note.document().find("landscape"), std::string::npos);
    EXPECT_EQ(in_note.parts[FOOTNOTES].find("sectPr"), std::string::npos);
    EXPECT_NE(in_note.parts[FOOTNOTES].find("<w:gridCol"), std::string::npos);
    docx_settings across = default_docx_settings();
    across.page = docx_page{841.89, 595.276, 72, 72, 72, 72};
    docx_output on_wide_paper("Before.\n\n" + figures_table(30) + "\nAfter.\n", ext::docx_body_set, across);
    EXPECT_EQ(sections_of(on_wide_paper.document()).size(), 1u) << on_wide_paper.document();
  }
}

// Every numbering id and level the body uses is one the numbering part
// defines, also for lists inside block quotes and notes.
TEST(DocxWriter, NumberingPartDefinesEveryListTheBodyUses) {
  docx_output out(
      "> - quoted\n>     1. nested\n\n- top\n\n    * deeper\n\nText[^n].\n\n1. last\n\n[^n]: A note.\n\n    "
      "- in a note\n",
      ext::docx_body_set);
  const std::string &numbering = out.parts["word/numbering.xml"];
  std::set<std::pair<std::string, std::string>> defined;  // (numId, ilvl)
  const std::regex abstract_definition(
      "<w:abstractNum w:abstractNumId=\"(\\d+)\">([\\s\\S]*?)</w:abstractNum>");
  const std::regex level("<w:lvl w:ilvl=\"(\\d+)\">");
  for (std::sregex_iterator a(numbering.begin(), numbering.end(), abstract_definition), end; a != end; ++a) {
    const std::string levels = (*a)[2];
    const std::string instance = std::to_string(std::stoi((*a)[1]) + 1);
    EXPECT_NE(numbering.find("<w:num w:numId=\"" + instance + "\">\n\t\t<w:abstractNumId w:val=\"" +
                             std::string((*a)[1]) + "\"/>"),
              std::string::npos);
    for (std::sregex_iterator l(levels.begin(), levels.end(), level); l != end; ++l)
      defined.insert({instance, (*l)[1]});
  }
  const std::regex used("<w:ilvl w:val=\"(\\d+)\"/>\n<w:numId w:val=\"(\\d+)\"/>");
  int uses = 0;
  for (const std::string &part : {out.document(), out.parts["word/footnotes.xml"]})
    for (std::sregex_iterator u(part.begin(), part.end(), used), end; u != end; ++u, ++uses)
      EXPECT_TRUE(defined.count({(*u)[2], (*u)[1]})) << "numId " << (*u)[2] << " level " << (*u)[1] << "\n"
                                                     << numbering;
  EXPECT_EQ(uses, 6);
  // The definitions come before the instances, as the schema orders them.
  EXPECT_LT(numbering.rfind("</w:abstractNum>"), numbering.find("<w:num "));
}

// ---------------------------------------------------------------------------
// Pictures

std::string png_header(uint32_t width, uint32_t height) {
  std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
  return bytes + std::string("\x08\x02\0\0\0", 5);
}

// A JPEG's markers up to its frame header, with an EXIF orientation.
std::string jpeg_header(uint32_t width, uint32_t height, int orientation) {
  const std::string tiff = std::string("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) +
                           static_cast<char>(orientation) + std::string("\0\0\0\0\0\0", 6);
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  std::string bytes("\xFF\xD8\xFF\xE1", 4);
  bytes += static_cast<char>((exif.size() + 2) >> 8);
  bytes += static_cast<char>((exif.size() + 2) & 0xFF);
  bytes += exif;
  bytes += std::string("\xFF\xC0\0\x11\x08", 5);
  bytes += static_cast<char>(height >> 8);
  bytes += static_cast<char>(height & 0xFF);
  bytes += static_cast<char>(width >> 8);
  bytes += static_cast<char>(width & 0xFF);
  return bytes + std::string(12, '\0');
}

struct picture_case {
  const char *file;
  std::string bytes;
  const char *markdown;
  std::vector<const char *> fragments;  // in the document; none when the picture is left out
};

TEST(DocxWriter, SizesTurnsAndMirrorsPictures) {
  const picture_case picture_cases[] = {
      {"a.png",
       png_header(100, 50),
       "![Alt](a.png)",
       {"<wp:extent cx=\"1270000\" cy=\"635000\"/>", "<a:xfrm>", "descr=\"a.png\"",
        "</w:drawing>\n</w:r>\n</w:p>\n<w:p>\n<w:pPr>\n<w:pStyle "
        "w:val=\"Caption\"/>\n</w:pPr>\n<w:r>\n<w:rPr>\n</w:rPr>\n"
        "<w:t xml:space=\"preserve\">Alt</w:t>"}},
      {"b.png", png_header(453, 10), "![](b.png)", {"<wp:extent cx=\"5753100\""}},
      {"c.png", png_header(908, 454), "![](c.png)", {"<wp:extent cx=\"5756500\" cy=\"2878250\"/>"}},
      {"d d.png", png_header(10, 10), "![](d%20d.png)", {"<wp:extent cx=\"127000\" cy=\"127000\"/>"}},
      // Sizes the attributes ask, a side not given in the picture's proportions.
      {"l.png", png_header(100, 50), "![](l.png width=120)", {"<wp:extent cx=\"1524000\" cy=\"762000\"/>"}},
      {"m.png", png_header(100, 50), "![](m.png height=20px)", {"<wp:extent cx=\"508000\" cy=\"254000\"/>"}},
      {"n.png",
       png_header(100, 50),
       "![](n.png width=50% height=1in)",
       {"<wp:extent cx=\"2878250\" cy=\"914400\"/>"}},
      {"e.jpg",
       jpeg_header(100, 50, 2),
       "![](e.jpg)",
       {"<a:xfrm flipH=\"1\">", "<wp:extent cx=\"1270000\" cy=\"635000\"/>"}},
      {"f.jpg", jpeg_header(100, 50, 3), "![](f.jpg)", {"<a:xfrm rot=\"10800000\">"}},
      {"g.jpg", jpeg_header(100, 50, 4), "![](g.jpg)", {"<a:xfrm flipV=\"1\">"}},
      // A quarter turn shows the picture 50 wide and 100 high: the shape
      // keeps its own size and the line makes room for the turned one.
      {"h.jpg",
       jpeg_header(100, 50, 6),
       "![](h.jpg)",
       {"<a:xfrm rot=\"5400000\">", "<wp:extent cx=\"1270000\" cy=\"635000\"/>",
        "<wp:effectExtent l=\"-317500\" t=\"317500\" r=\"-317500\" b=\"317500\"/>",
        "<a:ext cx=\"1270000\" cy=\"635000\"/>"}},
      {"i.jpg", jpeg_header(100, 50, 5), "![](i.jpg)", {"<a:xfrm rot=\"16200000\" flipH=\"1\">"}},
      {"j.jpg", jpeg_header(100, 50, 7), "![](j.jpg)", {"<a:xfrm rot=\"5400000\" flipH=\"1\">"}},
      {"k.jpg", jpeg_header(100, 50, 8), "![](k.jpg)", {"<a:xfrm rot=\"16200000\">"}},
      {"zero.png", png_header(0, 10), "![](zero.png)", {}},
      {"text.png", "not a picture", "![](text.png)", {}},
      {"unused.png", png_header(10, 10), "![](missing.png)", {}},
      {"unused.png", png_header(10, 10), "![](http://example.com/a.png)", {}},
      {"unused.png", png_header(10, 10), "![](../outside.png)", {}},
  };
  temporary_folder outside;
  write_text(outside.path / "outside.png", png_header(10, 10));
  for (const picture_case &c : picture_cases) {
    temporary_folder documents;
    const fs::path folder = documents.path / "doc";
    fs::create_directories(folder);
    write_text(folder / c.file, c.bytes);
    fs::create_symlink(outside.path / "outside.png", documents.path / "outside.png");
    docx_output out(c.markdown, ext::docx_body_set, default_docx_settings(), folder);
    ASSERT_TRUE(out.complete);
    const std::string &document = out.document();
    for (const char *fragment : c.fragments)
      EXPECT_NE(document.find(fragment), std::string::npos) << c.markdown << "\n" << document;
    EXPECT_EQ(document.find("<w:drawing") != std::string::npos, !c.fragments.empty()) << c.markdown;
    int media = 0;
    for (const auto &[name, bytes] : out.parts)
      if (name.rfind("word/media/", 0) == 0) {
        ++media;
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_NE(out.relationships().find("Target=\"" + name.substr(5) + "\""), std::string::npos);
      }
    EXPECT_EQ(media, c.fragments.empty() ? 0 : 1) << c.markdown;
  }
}

// A reader that draws what it is asked to draw: a drawing ("<svg" in the
// file) 40 by 20 pixels, as a PNG twice that size; pictures as the header
// reader reads them.
bool probe_drawing(const char *path, docx_picture_info *info, void *) {
  const std::string bytes = file_text(path);
  if (bytes.find("<svg") == std::string::npos) return probe_with_header_reader(path, info, nullptr);
  info->pixel_width = 40;
  info->pixel_height = 20;
  info->orientation = 1;
  if (info->wants_png) {
    const std::string png = png_header(80, 40);
    info->png = static_cast<unsigned char *>(malloc(png.size()));
    memcpy(info->png, png.data(), png.size());
    info->png_length = png.size();
  }
  return true;
}

// A drawing the package cannot hold is drawn by the caller and shown as its
// PNG, at the drawing's own size; a picture of the document's own files
// that cannot be shown leaves words that name it in its place, its caption
// after them; a remote picture is left out.
TEST(DocxWriter, DrawingsAreDrawnAndPicturesNotShownAreNamed) {
  temporary_folder documents;
  write_text(documents.path / "lattice.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"/>");
  write_text(documents.path / "broken.svg", "<?xml version=\"1.0\"?><nothing/>");
  docx_settings settings = default_docx_settings();
  settings.probe_picture = probe_drawing;
  docx_output out("![Lattice](lattice.svg)\n\n![Broken](broken.svg)\n\nSee ![](gone.png) and ![](http://example.com/a.png).\n",
                  ext::docx_body_set, settings, documents.path);
  ASSERT_TRUE(out.complete);
  const std::string body = std::regex_replace(out.document(), std::regex(" xml:space=\"preserve\""), "");
  EXPECT_NE(body.find("<wp:extent cx=\"508000\" cy=\"254000\"/>"), std::string::npos) << body;
  ASSERT_NE(body.find("<w:drawing"), std::string::npos) << body;
  EXPECT_EQ(body.find("<w:drawing"), body.rfind("<w:drawing")) << "one picture shown\n" << body;
  std::vector<std::string> media;
  for (const auto &[name, bytes] : out.parts)
    if (name.rfind("word/media/", 0) == 0) {
      media.push_back(name);
      EXPECT_EQ(bytes, png_header(80, 40));
    }
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].substr(media[0].size() - 4), ".png");
  for (const char *words : {"<w:t>[Missing picture: broken.svg]</w:t>", "<w:t>Broken</w:t>",
                            "<w:t>See [Missing picture: gone.png] and .</w:t>", "<w:t>Lattice</w:t>"})
    EXPECT_NE(body.find(words), std::string::npos) << words << "\n" << body;
  EXPECT_EQ(body.find("example.com"), std::string::npos) << body;
}

// A table's cell breaks its lines where HTML's line break stands, and its
// pictures stand at the size their attributes ask, in their proportions,
// never wider than their column's text.
TEST(DocxWriter, TableCellsBreakLinesAndFitTheirPictures) {
  temporary_folder documents;
  write_text(documents.path / "a.png", png_header(100, 50));
  docx_output out(
      "| Notes | Picture |\n|---|---|\n| rinse<br>dry<br/>cool<BR /> | ![](a.png width=120) |\n"
      "| wide | ![](a.png width=2000) |\n",
      ext::docx_body_set, default_docx_settings(), documents.path);
  ASSERT_TRUE(out.complete);
  const std::string &document = out.document();
  EXPECT_NE(document.find("rinse</w:t>\n</w:r>\n<w:r>\n<w:br/>\n</w:r>"), std::string::npos) << document;
  EXPECT_EQ(document.find("&lt;br"), std::string::npos) << document;
  EXPECT_NE(document.find("<wp:extent cx=\"1524000\" cy=\"762000\"/>"), std::string::npos) << document;
  std::smatch column, extent;
  ASSERT_TRUE(std::regex_search(document, column,
                                std::regex("<w:gridCol w:w=\"[0-9]+\" />\n<w:gridCol w:w=\"([0-9]+)\"")));
  ASSERT_TRUE(std::regex_search(document, extent,
                                std::regex("<wp:extent cx=\"([0-9]+)\" cy=\"([0-9]+)\"/>[^]*"
                                           "<wp:extent cx=\"([0-9]+)\" cy=\"([0-9]+)\"/>")));
  const long width = std::stol(extent[3]), height = std::stol(extent[4]);
  EXPECT_GT(width, 1524000);
  EXPECT_LT(width, std::stol(column[1]) * 635) << "wider than its column";
  EXPECT_NEAR(width, 2 * height, 2);
}

TEST(DocxWriter, PicturesInFootnotesBelongToTheFootnotesPart) {
  temporary_folder documents;
  write_text(documents.path / "p.png", png_header(20, 10));
  docx_output out("a[^n]\n\n[^n]: See ![x](p.png).\n", ext::docx_body_set, default_docx_settings(),
                  documents.path);
  const std::string &footnotes = out.parts["word/footnotes.xml"];
  const std::string &relationships = out.parts["word/_rels/footnotes.xml.rels"];
  std::smatch embed;
  ASSERT_TRUE(std::regex_search(footnotes, embed, std::regex("r:embed=\"(rId\\d+)\"")));
  EXPECT_NE(relationships.find(
                "Id=\"" + std::string(embed[1]) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""),
            std::string::npos);
  EXPECT_EQ(out.relationships().find("relationships/image"), std::string::npos);
}

// A picture whose copy cannot be made leaves no trace; a part that cannot
// be written makes the export report failure.
TEST(DocxWriter, ReportsWhatItCouldNotWrite) {
  temporary_folder folder;
  write_text(folder.path / "p.png", png_header(20, 10));
  const fs::path package = folder.path / "package";
  fs::create_directories(package / "word");
  write_text(package / "word" / "media", "a file where the media folder belongs");
  // A picture that cannot be copied leaves the package incomplete: the
  // export fails, and the body never names the missing file.
  EXPECT_FALSE(write_docx_parts("![x](p.png)\n", ext::docx_body_set, folder.path, package));
  const std::string document = file_text(package / "word" / "document.xml");
  EXPECT_EQ(document.find("<w:drawing"), std::string::npos);
  EXPECT_EQ(file_text(package / "word" / "_rels" / "document.xml.rels").find("media/"), std::string::npos);

  write_text(folder.path / "not-a-folder", "x");
  EXPECT_FALSE(write_docx_parts("x\n", ext::docx_body_set, folder.path, folder.path / "not-a-folder"));
}

TEST(DocxWriter, DecodesPercentEscapesOfPaths) {
  struct {
    const char *path;
    const char *decoded;  // none when the path is kept as written
  } escapes[] = {{"a%20b.png", "a b.png"}, {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
                 {"plain", "plain"},       {"bad%2", nullptr},
                 {"bad%zz", nullptr},      {"%FF", nullptr},
                 {"nul%00", nullptr}};
  for (const auto &e : escapes) {
    char *decoded = path_remove_percent_escapes(e.path);
    EXPECT_EQ(decoded ? std::string(decoded) : std::string("(none)"), e.decoded ? e.decoded : "(none)")
        << e.path;
    free(decoded);
  }
}

}  // namespace
