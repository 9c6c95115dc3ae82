/*
 * Compares the HTML that the engine writes from small Markdown texts with the exact text expected,
 * byte for byte. In the table tests each case carries its text, its extension bits and often a
 * format; a helper sends it through exported() and compares the whole result, trailing newlines
 * included. Where raw HTML is involved, one text is checked both as an HTML fragment and as the
 * body of three XHTML pages, cut out of its frame first. Tests whose output is random, very large
 * or deliberately damaged search it for properties instead. The random generator is state shared
 * between exports, so a test that needs repeatable labels seeds it before each export.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "export_test_support.h"
#include "token_types.h"

namespace {

// Notes without the snippet or page flags, for cases that combine it with other bits or use a
// format that writes its own frame.
constexpr uint64_t notes = ext::notes;
constexpr uint64_t compat = ext::compatibility_mode;
constexpr uint64_t smart = ext::smart_typography;
constexpr uint64_t body = ext::preview_body_set;  // snippet, notes, CriticMarkup
// The parameter of page_body has the same name and hides this constant inside that function.
constexpr uint64_t page = ext::full_page_set;     // complete document, notes, CriticMarkup

// An aggregate filled by position, so the order of the fields is the order of the values in each
// table below. A new field belongs at the end, or every brace list has to change.
struct html_case {
  const char *markdown;
  // Bits joined with "|", usually body plus or minus one feature, so that a case shows what a
  // single bit changes.
  uint64_t extensions;
  int16_t format;
  // The complete output, not a fragment of it. A final newline counts: a raw HTML block and a
  // definition list end with one, while a paragraph or a heading at the end of a fragment does
  // not.
  const char *html;
};

// Runs a table of cases through the exporter. EXPECT_EQ rather than ASSERT_EQ lets the remaining
// cases run after a mismatch, and since all the failures of a table point at the same line, the
// Markdown in the message is what identifies the case.
void expect_html(std::initializer_list<html_case> cases) {
  for (const auto &c : cases)
    EXPECT_EQ(exported(c.markdown, c.extensions, c.format), c.html) << "markdown: «" << c.markdown << "»";
}

// Decodes the numeric character entities of a text.
std::string decode_entities(const std::string &text) {
  // Copies the text while replacing each numeric reference by one char, which is enough for the
  // ASCII addresses it is used on. Named references such as "&amp;" do not match "&#" and are
  // copied as they are. It expects a lower-case "x" in hexadecimal ones and a semicolon after each
  // reference.
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "&#") == 0) {
      size_t end = text.find(';', i);
      bool hex = text[i + 2] == 'x';
      // The substring runs a little past the semicolon, which does no harm because strtol stops at
      // the first character that is no digit. Both "&#109;" and "&#x6D;" give 109, the letter m:
      // the first is read from offset 2 in base 10, the second from offset 3 in base 16.
      plain +=
          static_cast<char>(strtol(text.substr(i + (hex ? 3 : 2), end - i).c_str(), nullptr, hex ? 16 : 10));
      // Continues after the semicolon, so a decoded character is never looked at again as the
      // start of another reference.
      i = end + 1;
    } else {
      plain += text[i++];
    }
  }
  return plain;
}

// A derived id is the heading's text in lower case without spaces and hashes: "Second Part" gives
// "secondpart" and "Learn F#" gives "learnf". A label in brackets replaces it, so "Intro [start]"
// has the id "start" and the label leaves the visible text. Links by heading name or by label have
// to resolve to that same id.
TEST(HtmlWriter, Headers) {
  // The metadata sets the level of a top heading and the others shift with it: six hashes with a
  // base of 3 give 6 + 3 - 1 = 8, and the result is not capped at h6. The HTML level wins over the
  // base level, so 2 against 4 gives h2. The asset-recording format does not apply the HTML level
  // and stays at h1.
  expect_html({
      {"# Title  \n", body, FORMAT_HTML, "<h1 id=\"title\">Title</h1>"},
      {"# Title\n", body | ext::no_labels, FORMAT_HTML, "<h1>Title</h1>"},
      {"# Intro [start] #\n\n## Second Part ##\n\nSee [Second Part] and [start].\n", body, FORMAT_HTML,
       "<h1 id=\"start\">Intro</h1>\n\n<h2 id=\"secondpart\">Second Part</h2>\n\n<p>See <a "
       "href=\"#secondpart\">Second Part</a> and <a href=\"#start\">start</a>.</p>"},
      {"Title\n=====\n\nSub\n---\n", body, FORMAT_HTML,
       "<h1 id=\"title\">Title</h1>\n\n<h2 id=\"sub\">Sub</h2>"},
      {"Base Header Level: 3\n\n###### Six\n", body, FORMAT_HTML, "<h8 id=\"six\">Six</h8>"},
      {"HTML Header Level: 2\nBase Header Level: 4\n\n# One\n", body, FORMAT_HTML, "<h2 id=\"one\">One</h2>"},
      {"HTML Header Level: 2\n\n# One\n", body, FORMAT_HTML_RECORDING_ASSETS, "<h1 id=\"one\">One</h1>"},
      // Closing hashes count only after a space or a tab; others are text.
      {"# foo#\n\n## Learn F#\n\n# Title #\n\n# Tab\t##\n\n# A #b\n\n# C\\#\n\n# E#\n", body, FORMAT_HTML,
       "<h1 id=\"foo\">foo#</h1>\n\n<h2 id=\"learnf\">Learn F#</h2>\n\n<h1 id=\"title\">Title</h1>\n\n<h1 "
       "id=\"tab\">Tab</h1>\n\n<h1 id=\"ab\">A #b</h1>\n\n<h1 id=\"c\">C#</h1>\n\n<h1 id=\"e\">E#</h1>"},
  });
}
// One empty line between two items makes the whole list loose: in "- a, - b, empty line, - c" the
// first two items get paragraphs as well. A sub-list is judged by itself, so "sub" stays without a
// paragraph inside a loose outer list.
TEST(HtmlWriter, Lists) {
  // A task box becomes a class on the item, in single quotes, and the space after the box stays in
  // front of the text. The expected strings depend on both details.
  expect_html({
      {"- [ ] open\n- [x] done\n- [X] also\n- plain\n", body, FORMAT_HTML,
       "<ul>\n<li class='unselected'> open</li>\n<li class='selected'> done</li>\n<li class='selected'> "
       "also</li>\n<li>plain</li>\n</ul>"},
      // One or two bytes in brackets make a box, ticked unless a space;
      // more words, and a link's first part, make none.
      {"* [V8][]: the C++ library\n* [ab] text\n* [x](u) link\n* [ a] b\n* [abc] d\n\n[V8]: http://v8.dev\n", body,
       FORMAT_HTML,
       "<ul>\n<li><a href=\"http://v8.dev\">V8</a>: the C++ library</li>\n<li class='selected'> text</li>\n<li><a "
       "href=\"u\">x</a> link</li>\n<li class='selected'> b</li>\n<li>[abc] d</li>\n</ul>"},
      // A line of table-row shape inside a list item is text.
      {"* a\n* b|c\n  more\n", body, FORMAT_HTML,
       "<ul>\n<li><p>a</p></li>\n<li><p>b|c</p>\n\n<p>more</p></li>\n</ul>"},
      {"1. a\n2. b\n", body, FORMAT_HTML, "<ol>\n<li>a</li>\n<li>b</li>\n</ol>"},
      // An item of several lines holds its paragraph: in a loose list that
      // paragraph is the item's one paragraph, also before a sub-list.
      {"- a\n  more\n- b\n\n- c\n", body, FORMAT_HTML,
       "<ul>\n<li><p>a\nmore</p></li>\n<li><p>b</p></li>\n<li><p>c</p></li>\n</ul>"},
      {"1. a\n    - sub\n2. b\n\n3. c\n", body, FORMAT_HTML,
       "<ol>\n<li><p>a</p>\n\n<ul>\n<li>sub</li>\n</ul></li>\n<li><p>b</p></li>\n<li><p>c</p></li>\n</ol>"},
      {"- a\n  more\n- b\n", body, FORMAT_HTML, "<ul>\n<li>a\nmore</li>\n<li>b</li>\n</ul>"},
      {"- a\n\n- b\n", body, FORMAT_HTML, "<ul>\n<li><p>a</p></li>\n<li><p>b</p></li>\n</ul>"},
      {"> quote\n> more\n", body, FORMAT_HTML, "<blockquote>\n<p>quote\nmore</p>\n</blockquote>"},
      {"Term\n: Definition\n", body, FORMAT_HTML, "<dl>\n<dt>Term</dt>\n<dd> Definition</dd>\n</dl>\n"},
      {"***\n\n<div>\n*raw*\n</div>\n", body, FORMAT_HTML, "<hr />\n\n<div>\n*raw*\n</div>\n"},
  });
}

// An HTML block is copied as it stands, but never with a comment left open:
// a browser would hide the rest of the page in it. A comment that does not
// end within its block is text.
TEST(HtmlWriter, HtmlBlocksLeaveNoCommentOpen) {
  // In the first case the list item ends the HTML block before the comment closes, so "<!--" is
  // escaped, and the later "-->" is ordinary text in the item. In the third case everything after
  // the open comment is escaped up to the end of the block, including the "<b>". The last two
  // cases hold forms that count as already closed, and a "<!--" inside a quoted value that opens
  // nothing.
  expect_html({
      {"<!-- a\n- b\n-->\n\nafter\n", body, FORMAT_HTML,
       "<p>&lt;!-- a</p>\n\n<ul>\n<li>b\n--&gt;</li>\n</ul>\n\n<p>after</p>"},
      {"<div>\n<!-- open\n\nafter\n-->\n", body, FORMAT_HTML, "<div>\n&lt;!-- open\n\n<p>after\n--&gt;</p>"},
      {"<div>\n<!-- closed --> <!-- open <b>\n", body, FORMAT_HTML,
       "<div>\n<!-- closed --> &lt;!-- open &lt;b&gt;\n"},
      {"<!-- a\nb -->\n\nafter\n", body, FORMAT_HTML, "<!-- a\nb -->\n\n<p>after</p>"},
      {"<div title=\"<!--\">x</div>\n<!---->\n", body, FORMAT_HTML, "<div title=\"<!--\">x</div>\n<!---->\n"},
      {"<div>\n<!-->\n<!--->\n</div>\n", body, FORMAT_HTML, "<div>\n<!-->\n<!--->\n</div>\n"},
  });
}

// The body of a complete page, without the blank lines around it.
std::string page_body(const std::string &page) {
  // The marker includes the empty line that the frame writes after the tag, eight characters in
  // all, which is the 8 skipped in the return statement.
  const size_t start = page.find("<body>\n\n");
  // The last end tag is taken, because raw HTML in the text may hold the same characters earlier
  // in the page.
  size_t end = page.rfind("</body>");
  // A result without the frame comes back whole, so the comparison that follows fails and prints
  // what was actually exported.
  if (start == std::string::npos || end == std::string::npos) return page;
  while (end > start && page[end - 1] == '\n') --end;
  // Newlines at the end were trimmed above, which is why an expected XHTML body has no final
  // newline even where the HTML fragment of the same case ends with one.
  return page.substr(start + 8, end - start - 8);
}

// A text, its HTML body, and the body of each XHTML page.
struct page_case {
  // The html field is compared with the untouched fragment, the xhtml field with what page_body
  // returns. A single xhtml string has to fit all three page formats, so a difference between
  // those formats cannot be expressed here.
  const char *markdown, *html, *xhtml;
};

// Exports each text four times: once as a fragment and once per XHTML format. The format number in
// the message tells which of the three pages differs. The formats are converted to int16_t one by
// one so that the braced list has a single element type.
void expect_pages(std::initializer_list<page_case> cases) {
  for (const page_case &c : cases) {
    EXPECT_EQ(exported(c.markdown, body), c.html) << c.markdown;
    for (int16_t format :
         {int16_t{FORMAT_EPUB}, int16_t{FORMAT_HTML_WITH_ASSETS}, int16_t{FORMAT_HTML_WITH_ASSETS_ALT}})
      EXPECT_EQ(page_body(exported(c.markdown, body, format)), c.xhtml) << c.markdown << " format " << format;
  }
}

// References and elements without an end as the user typed them: the HTML
// page keeps what HTML reads, the XHTML page of a book writes them as XML
// reads them. A reference to a character that neither carries is U+FFFD.
TEST(HtmlWriter, ReferencesAndLineBreaksAsEachPageReadsThem) {
  // The first case walks through the kinds of character that cannot be carried: zero, a surrogate
  // (D800), the number just past the last code point (110000), a noncharacter in hexadecimal and
  // in decimal (FFFE is 65534), a control character, and a number too large for 32 bits. Both
  // outputs replace them. Named references differ: XML itself defines only five names, so the
  // XHTML page writes "&copy;" as the character and escapes the ampersand of an unknown name.
  expect_pages({
      {"a&#0;b&#xD800;c&#x110000;d&#xFFFE;e&#1;f&#65534;g&#99999999999;\n",
       "<p>a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg\uFFFD</p>",
       "<p>a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg\uFFFD</p>"},
      {"&#9; &#65; &#x80; &#x1F600; &amp; &lt; &quot;\n",
       "<p>&#9; &#65; &#x80; &#x1F600; &amp; &lt; &quot;</p>",
       "<p>&#9; &#65; &#x80; &#x1F600; &amp; &lt; &quot;</p>"},
      {"&copy; &nbsp; &LT; &unknown;\n", "<p>&copy; &nbsp; &LT; &unknown;</p>",
       "<p>\u00A9 \u00A0 &lt; &amp;unknown;</p>"},
      {"a<br>b<BR>c<br/>d<br />e <img src=\"p.png\" alt=\"<b> &amp; &#0;\"><Hr>\n",
       "<p>a<br>b<BR>c<br/>d<br />e <img src=\"p.png\" alt=\"<b> &amp; \uFFFD\"><Hr></p>",
       "<p>a<br/>b<br/>c<br/>d<br />e <img src=\"p.png\" alt=\"&lt;b> &amp; \uFFFD\" /><hr/></p>"},
      {"<span title=\"&#0; &eacute; a&b\">x</span>\n", "<p><span title=\"\uFFFD &eacute; a&b\">x</span></p>",
       "<p><span title=\"\uFFFD \u00E9 a&amp;b\">x</span></p>"},
      {"<div>\nA &#0; &copy; & <br> <!-- & <br> -->\n</div>\n",
       "<div>\nA \uFFFD &copy; & <br> <!-- & <br> -->\n</div>\n",
       "<div>\nA \uFFFD \u00A9 &amp; <br/> <!-- & <br> -->\n</div>"},
      // XML knows only the lower-case "x".
      {"&#X22; &#X1F600;\n", "<p>&#x22; &#x1F600;</p>", "<p>&#x22; &#x1F600;</p>"},
      // "<" and ">" in quoted values: the tag is one tag, its value kept.
      {"x <span title=\"a<b\">s</span> <span title='c>d'>t</span> <img alt=\"a<b\" src=\"p.png\"> y\n",
       "<p>x <span title=\"a<b\">s</span> <span title='c>d'>t</span> <img alt=\"a<b\" src=\"p.png\"> y</p>",
       "<p>x <span title=\"a&lt;b\">s</span> <span title='c>d'>t</span> <img alt=\"a&lt;b\" src=\"p.png\" /> "
       "y</p>"},
      {"<div title=\"a<b\">\nd\n</div>\n", "<div title=\"a<b\">\nd\n</div>\n",
       "<div title=\"a&lt;b\">\nd\n</div>"},
      // Values without quotes and attributes alone, as XHTML writes them; a
      // repeated attribute, and one XML cannot name, go as HTML reads them.
      {"<div>\n<input type=checkbox checked CHECKED @click=f><o:p></o:p><video controls "
       "src=v.mp4></video>\n</div>\n",
       "<div>\n<input type=checkbox checked CHECKED @click=f><o:p></o:p><video controls "
       "src=v.mp4></video>\n</div>\n",
       "<div>\n<input type=\"checkbox\" checked=\"checked\" /><video controls=\"controls\" "
       "src=\"v.mp4\"></video>\n</div>"},
      {"x <video controls></video> y\n", "<p>x <video controls></video> y</p>",
       "<p>x <video controls=\"controls\"></video> y</p>"},
      // A comment holds no "--" in XML; declarations and instructions are
      // comments to a browser; a "<" that starts no markup is text.
      {"x <!-- a -- b --> y\n\n<!-- c -- d --->\n", "<p>x <!-- a -- b --> y</p>\n\n<!-- c -- d --->\n",
       "<p>x <!-- a - - b --> y</p>\n\n<!-- c - - d - -->"},
      {"<div>\n<!DOCTYPE html> <?php echo 1 ?> <!--> a < b ]]> </br> </img>\n</div>\n",
       "<div>\n<!DOCTYPE html> <?php echo 1 ?> <!--> a < b ]]> </br> </img>\n</div>\n",
       "<div>\n<!--DOCTYPE html--> <!--php echo 1 --> <!----> a &lt; b ]]&gt; <br/> \n</div>"},
      {"```{=*}\n<p>a<br>b <input checked></p>\n```\n\n`<hr>`{=*}\n",
       "<p>a<br>b <input checked></p>\n\n<p><hr></p>",
       "<p>a<br/>b <input checked=\"checked\" /></p>\n\n<p><hr/></p>"},
  });
}

// Raw HTML that does not balance: the HTML page keeps it as typed; in the
// XHTML page an element it leaves open ends with the writer's element
// around it, an end tag ends the raw elements opened since its own, and one
// that ends none goes, as a browser shows them. Attributes stand alone.
TEST(HtmlWriter, RawElementsAsEachPageReadsThem) {
  // In the third case the end of the emphasis closes the raw "<b>" first, so the later "</b>"
  // finds nothing open and goes; then "</i>" closes the inner "<b>" before itself. Names match
  // without regard to case, and the end tag takes the spelling of its start tag. An element may
  // stay open across blocks at its own level, but the "</div>" inside the quote cannot reach the
  // div opened outside it: that tag goes, and the div ends with the page.
  expect_pages({
      {"a <span hidden>x</span> <details open>d</details> <input type=\"checkbox\" disabled checked>\n",
       "<p>a <span hidden>x</span> <details open>d</details> <input type=\"checkbox\" disabled checked></p>",
       "<p>a <span hidden=\"hidden\">x</span> <details open=\"open\">d</details> <input type=\"checkbox\" "
       "disabled=\"disabled\" checked=\"checked\" /></p>"},
      {"A <b>bold\n\nnext </div> para\n", "<p>A <b>bold</p>\n\n<p>next </div> para</p>",
       "<p>A <b>bold</b></p>\n\n<p>next  para</p>"},
      {"*a <b>b* c</b> <i>d <b>e</i> f\n", "<p><em>a <b>b</em> c</b> <i>d <b>e</i> f</p>",
       "<p><em>a <b>b</b></em> c <i>d <b>e</b></i> f</p>"},
      {"<B>x</b> <i>y</I>\n", "<p><B>x</b> <i>y</I></p>", "<p><B>x</B> <i>y</i></p>"},
      {"<div class=\"x\">\n\npara\n\n</div>\n", "<div class=\"x\">\n\n<p>para</p>\n\n</div>\n",
       "<div class=\"x\">\n\n<p>para</p>\n\n</div>"},
      {"<div>\n\n> after </div>\n", "<div>\n\n<blockquote>\n<p>after </div></p>\n</blockquote>",
       "<div>\n\n<blockquote>\n<p>after </p>\n</blockquote>\n\n</div>"},
  });
}

// Code without a language gets the class nohighlight in single quotes, code with one gets its name
// in double quotes. The two diagram languages become a div instead of pre and code, but their text
// is still escaped, so "=>" turns into "=&gt;".
TEST(HtmlWriter, Code) {
  // Raw content for another format leaves no trace as a block, not even an empty line. Inline,
  // only the span itself goes and the text around it stays: " and ." keeps its space and its full
  // stop.
  expect_html({
      {"```\ncode <b>\n```\n", body, FORMAT_HTML,
       "<pre><code class='nohighlight'>code &lt;b&gt;\n</code></pre>"},
      {"    indented & <i>\n", body, FORMAT_HTML,
       "<pre><code class='nohighlight'>indented &amp; &lt;i&gt;\n</code></pre>"},
      {"```flowchart\nst=>start\n```\n", body, FORMAT_HTML, "<div class=\"flowchart\">st=&gt;start\n</div>"},
      {"```mermaid\ngraph TD\n```\n", body, FORMAT_HTML, "<div class=\"mermaid\">graph TD\n</div>"},
      {"```python\nx = \"1\"\n```\n", body, FORMAT_HTML,
       "<pre><code class=\"python\">x = &quot;1&quot;\n</code></pre>"},
      {"```{=html}\n<b>raw</b>\n```\n", body, FORMAT_HTML, "<b>raw</b>\n"},
      {"```{=latex}\n\\x\n```\n\ntext\n", body, FORMAT_HTML, "<p>text</p>"},
      {"a `` b `` c and `` ` `` and `a & <b>`\n", body, FORMAT_HTML,
       "<p>a <code>b</code> c and <code>`</code> and <code>a &amp; &lt;b&gt;</code></p>"},
      {"`<x>`{=html} and `y`{=latex}.\n", body, FORMAT_HTML, "<p><x> and .</p>"},
      // Each format takes the raw content marked for it: the EPUB its own.
      {"```{=epub}\n<b>raw</b>\n```\n\n```{=html}\n<i>html</i>\n```\n\n`<x>`{=epub} `<y>`{=html}\n", body,
       FORMAT_HTML, "<i>html</i>\n\n<p> <y></p>"},
  });
}
// Checks the choice of raw content in both ways it can be made: by exporting in the EPUB format,
// and by naming the EPUB only as the source of raw content while writing plain HTML.
TEST(HtmlWriter, EpubTakesTheRawContentMarkedForIt) {
  const std::string text =
      "```{=epub}\n<b>for epub</b>\n```\n\n```{=html}\n<i>for html</i>\n```\n\n`<x/>`{=epub}\n";
  // No extension bits are given; the format alone is enough to select the content marked for it.
  const std::string book = exported(text, 0, FORMAT_EPUB);
  EXPECT_NE(book.find("<b>for epub</b>"), std::string::npos) << book;
  EXPECT_NE(book.find("<x/>"), std::string::npos) << book;
  EXPECT_EQ(book.find("for html"), std::string::npos) << book;
  // An HTML body written for an EPUB page.
  parsed p(text, body);
  DString *out = dstring_new(nullptr);
  // The first format decides the markup that is written, the second one which raw blocks and spans
  // are taken. The result therefore has no page frame, yet it holds the EPUB content and not the
  // HTML content.
  EXPECT_TRUE(engine_export_with_raw_format(out, p.e(), FORMAT_HTML, FORMAT_EPUB));
  // The string is a copy of the buffer made by length, so a zero byte in the output would show up
  // as a difference. It has to be made before the buffer is freed below.
  EXPECT_EQ(std::string(out->buffer, out->length), "<b>for epub</b>\n\n<p><x/></p>");
  dstring_free(out, true);
}

// The colons of the separator line give each column its alignment, which is repeated on the col
// element and on every cell of that column; a "+" at the end of a column adds the class
// "extended".
TEST(HtmlWriter, Tables) {
  // In the second table "| x ||" has no text between the last two bars, so the cell spans two
  // columns. The row with three cells in a table of two keeps its third cell, without a style,
  // since no column describes it. In the third table the label after the caption becomes the
  // table's id, and "[s2019]" in the text links to it.
  expect_html({
      {"| a | b | c | d |\n| :--- | :---: | ---: | --- |\n| 1 | 2 | 3 | 4 |\n", body, FORMAT_HTML,
       "<table>\n<colgroup>\n<col style=\"text-align:left;\"/>\n<col style=\"text-align:center;\"/>\n<col "
       "style=\"text-align:right;\"/>\n<col />\n</colgroup>\n\n<thead>\n<tr>\n\t<th "
       "style=\"text-align:left;\"> a </th>\n\t<th style=\"text-align:center;\"> b </th>\n\t<th "
       "style=\"text-align:right;\"> c </th>\n\t<th> d </th>\n</tr>\n</thead>\n\n<tbody>\n<tr>\n\t<td "
       "style=\"text-align:left;\"> 1 </td>\n\t<td style=\"text-align:center;\"> 2 </td>\n\t<td "
       "style=\"text-align:right;\"> 3 </td>\n\t<td> 4 </td>\n</tr>\n</tbody>\n</table>"},
      {"| a | b |\n|:---+|---|\n| x || \n| 1 | 2 | 3 |\n", body, FORMAT_HTML,
       "<table>\n<colgroup>\n<col style=\"text-align:left;\" class=\"extended\"/>\n<col "
       "/>\n</colgroup>\n\n<thead>\n<tr>\n\t<th style=\"text-align:left;\"> a </th>\n\t<th> b "
       "</th>\n</tr>\n</thead>\n\n<tbody>\n<tr>\n\t<td style=\"text-align:left;\" colspan=\"2\"> x "
       "</td>\n</tr>\n<tr>\n\t<td style=\"text-align:left;\"> 1 </td>\n\t<td> 2 </td>\n\t<td> 3 "
       "</td>\n</tr>\n</tbody>\n</table>"},
      {"| a |\n|---|\n| 1 |\n[Sales][s2019]\n\nSee [s2019].\n", body, FORMAT_HTML,
       "<table id=\"s2019\">\n<caption style=\"caption-side: bottom;\">Sales</caption>\n<colgroup>\n<col "
       "/>\n</colgroup>\n\n<thead>\n<tr>\n\t<th> a </th>\n</tr>\n</thead>\n\n<tbody>\n<tr>\n\t<td> 1 "
       "</td>\n</tr>\n</tbody>\n</table>\n\n<p>See <a href=\"#s2019\">s2019</a>.</p>"},
  });
}
// A block whose first strong letter is of a right-to-left script (Hebrew,
// Arabic, Syriac, Thaana, NKo ...) runs right to left; a block inside it
// runs so too unless its own letters say otherwise, and a block without
// letters runs as the one around it. Formulas, code, addresses, tags and
// task boxes are not the block's words.
TEST(HtmlWriter, RightToLeftBlocks) {
  // A dir attribute appears only where the direction changes from the one around the block. In the
  // quote, "English." needs an explicit ltr while "12." inherits and has none; outside any quote
  // an English paragraph has none either. The list that starts with "one" is left to right, so its
  // second item carries the attribute, whereas the task list takes it from its only item. In the
  // table, the cell with "b" turns back to ltr and the cells with digits follow the table.
  expect_html({
      {"\u05E9\u05DC\u05D5\u05DD, \u05E2\u05D5\u05DC\u05DD.\n\nHello \u05E9\u05DC\u05D5\u05DD.\n\n12.\n", body,
       FORMAT_HTML,
       "<p dir=\"rtl\">\u05E9\u05DC\u05D5\u05DD, \u05E2\u05D5\u05DC\u05DD.</p>\n\n<p>Hello "
       "\u05E9\u05DC\u05D5\u05DD.</p>\n\n<p>12.</p>"},
      {"# \u0645\u0631\u062D\u0628\u0627\n", body | ext::no_labels, FORMAT_HTML,
       "<h1 dir=\"rtl\">\u0645\u0631\u062D\u0628\u0627</h1>"},
      // Syriac, Thaana, NKo; a right-to-left mark before digits; Arabic-Indic
      // digits are no letters.
      {"\u0720\u0721\n\n\u0780\u0781\n\n\u07CA\u07CB\n\n\u200F1.\n\n\u0661\u0662 abc\n", body, FORMAT_HTML,
       "<p dir=\"rtl\">\u0720\u0721</p>\n\n<p dir=\"rtl\">\u0780\u0781</p>\n\n<p dir=\"rtl\">\u07CA\u07CB</p>\n\n<p "
       "dir=\"rtl\">\u200F1.</p>\n\n<p>\u0661\u0662 abc</p>"},
      {"> \u00AB\u0627\u0642\u062A\u0628\u0627\u0633\u00BB\n> \u0633\u0637\u0631\n>\n> English.\n>\n> 12.\n", body,
       FORMAT_HTML,
       "<blockquote dir=\"rtl\">\n<p>\u00AB\u0627\u0642\u062A\u0628\u0627\u0633\u00BB\n\u0633\u0637\u0631</p>\n\n<p "
       "dir=\"ltr\">English.</p>\n\n<p>12.</p>\n</blockquote>"},
      {"- one\n- \u05E9\u05EA\u05D9\u05D9\u05DD\n", body, FORMAT_HTML,
       "<ul>\n<li>one</li>\n<li dir=\"rtl\">\u05E9\u05EA\u05D9\u05D9\u05DD</li>\n</ul>"},
      {"- [x] \u05DE\u05E9\u05D9\u05DE\u05D4\n", body, FORMAT_HTML,
       "<ul dir=\"rtl\">\n<li class='selected'> \u05DE\u05E9\u05D9\u05DE\u05D4</li>\n</ul>"},
      {"$x$ `y` [1](http://a.b) <span class=\"c\">\u05E9\u05DC\u05D5\u05DD</span>\n", body, FORMAT_HTML,
       "<p dir=\"rtl\"><span class=\"math\">\\(x\\)</span> <code>y</code> <a href=\"http://a.b\">1</a> <span "
       "class=\"c\">\u05E9\u05DC\u05D5\u05DD</span></p>"},
      {"| \u05D0 | 1 |\n|---|---|\n| 2 | b |\n", body, FORMAT_HTML,
       "<table dir=\"rtl\">\n<colgroup>\n<col />\n<col />\n</colgroup>\n\n<thead>\n<tr>\n\t<th> \u05D0 </th>\n\t<th> 1 "
       "</th>\n</tr>\n</thead>\n\n<tbody>\n<tr>\n\t<td> 2 </td>\n\t<td dir=\"ltr\"> b </td>\n</tr>\n</tbody>\n</table>"},
      {"Term\n: \u05D4\u05D2\u05D3\u05E8\u05D4\n", body, FORMAT_HTML,
       "<dl>\n<dt>Term</dt>\n<dd dir=\"rtl\"> \u05D4\u05D2\u05D3\u05E8\u05D4</dd>\n</dl>\n"},
  });
}
// A single number lists one level, a range lists both of its ends and what lies between. With 2
// the level-1 heading A is skipped, and C, on level 3, gives B an inner list without entries; with
// 2-3 that inner list holds C. Without a number every heading here is listed, including those
// underlined instead of marked with hashes.
TEST(HtmlWriter, Toc) {
  // The limits apply to the table of contents alone: the headings themselves are written in full
  // with their ids in each case, because the entries and other links point at them.
  expect_html({
      {"{{TOC:2}}\n\n# A\n\n## B\n\n### C\n\n## D\n", body, FORMAT_HTML,
       "<div class=\"TOC\">\n\n<ul>\n<li><a href=\"#b\">B</a>\n<ul>\n</ul>\n</li>\n<li><a "
       "href=\"#d\">D</a></li>\n</ul>\n</div>\n\n<h1 id=\"a\">A</h1>\n\n<h2 id=\"b\">B</h2>\n\n<h3 "
       "id=\"c\">C</h3>\n\n<h2 id=\"d\">D</h2>"},
      {"{{TOC:2-3}}\n\n# A\n\n## B\n\n### C\n\n## D\n", body, FORMAT_HTML,
       "<div class=\"TOC\">\n\n<ul>\n<li><a href=\"#b\">B</a>\n<ul>\n<li><a "
       "href=\"#c\">C</a></li>\n</ul>\n</li>\n<li><a href=\"#d\">D</a></li>\n</ul>\n</div>\n\n<h1 "
       "id=\"a\">A</h1>\n\n<h2 id=\"b\">B</h2>\n\n<h3 id=\"c\">C</h3>\n\n<h2 id=\"d\">D</h2>"},
      {"{{TOC}}\n\n# A\n\nSub\n---\n", body, FORMAT_HTML,
       "<div class=\"TOC\">\n\n<ul>\n<li><a href=\"#a\">A</a>\n<ul>\n<li><a "
       "href=\"#sub\">Sub</a></li>\n</ul>\n</li>\n</ul>\n</div>\n\n<h1 id=\"a\">A</h1>\n\n<h2 "
       "id=\"sub\">Sub</h2>"},
  });
}
// Each feature is paired with input that looks like it but is not: a lone dollar sign stays text,
// and an unclosed comment is escaped. An escaped space is a no-break space, except in
// compatibility mode, where it is an ordinary one.
TEST(HtmlWriter, Inline) {
  // Quotes, dashes and dots change only with the smart typography bit. In that mode the "--" of
  // the unclosed comment becomes a dash too, since by then it is plain text. The quotes follow
  // "Quotes Language" where it is given, otherwise "Language": "de" gives the same marks as
  // "german". French has no opening mark for single quotes here, so the straight one is written as
  // a reference.
  expect_html({
      {"*em* **strong** ~~gone~~ H~2~O x^2^ 2^nd\n", body, FORMAT_HTML,
       "<p><em>em</em> <strong>strong</strong> <del>gone</del> H<sub>2</sub>O x<sup>2</sup> "
       "2<sup>nd</sup></p>"},
      {"a\\ b \\* c \\<\n", body, FORMAT_HTML, "<p>a&#160;b * c &lt;</p>"},
      {"a\\ b\n", body | compat, FORMAT_HTML, "<p>a b</p>"},
      {"a  \nb\n", body, FORMAT_HTML, "<p>a<br />\nb</p>"},
      {"$x$ and $$y$$ and \\\\(z\\\\) and \\\\[w\\\\] and $ alone\n", body, FORMAT_HTML,
       "<p><span class=\"math\">\\(x\\)</span> and <span class=\"math\">\\[y\\]</span> and <span "
       "class=\"math\">\\(z\\)</span> and <span class=\"math\">\\[w\\]</span> and $ alone</p>"},
      {"<!-- c --> & &copy; &amp; < > AT&T\n", body, FORMAT_HTML,
       "<p><!-- c --> &amp; &copy; &amp; &lt; &gt; AT&amp;T</p>"},
      {"\"a\" 'b' -- --- ... it's <!-- x\n", body, FORMAT_HTML,
       "<p>&quot;a&quot; 'b' -- --- ... it's &lt;!-- x</p>"},
      {"\"a\" 'b' -- --- ... it's ``c'' <!-- x\n", body | smart, FORMAT_HTML,
       "<p>&#8220;a&#8221; &#8216;b&#8217; &#8211; &#8212; &#8230; it&#8217;s &#8220;c&#8221; &lt;!&#8211; "
       "x</p>"},
      {"Quotes Language: french\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#171;a&#187; &#39;b&#8217;</p>"},
      {"Quotes Language: german\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#8222;a&#8220; &#8218;b&#8216;</p>"},
      {"Quotes Language: germanguillemets\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#187;a&#171; &#8250;b&#8249;</p>"},
      {"Quotes Language: dutch\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#8222;a&#8221; &#8216;b&#8217;</p>"},
      {"Quotes Language: spanish\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#171;a&#187; &#8216;b&#8217;</p>"},
      {"Quotes Language: swedish\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML,
       "<p>&#8221;a&#8221; &#8217;b&#8217;</p>"},
      {"Language: de\n\n\"a\" 'b'\n", body | smart, FORMAT_HTML, "<p>&#8222;a&#8220; &#8218;b&#8216;</p>"},
  });
}
// Reference links work with a label of their own, with empty brackets or alone, and a name without
// a definition stays as typed. In "[see [nested] here]" the outer brackets name nothing, so they
// remain text while the inner pair becomes a link. Extra attributes follow a title and are refused
// in compatibility mode, where the whole link is then text.
TEST(HtmlWriter, Links) {
  // Without the notes bit "[^1]: n" is an ordinary link definition, so "[^1]" becomes a link to
  // "n" with the text "^1". References in a target are decoded before the value is escaped once:
  // "?a=1&amp;b=2" comes out unchanged instead of with a doubled "amp;". In the title, "&#39;"
  // becomes an apostrophe without closing the single-quoted title around it.
  expect_html({
      {"[a](http://x.com \"T\") [b](/u 'T') [c](/u (T)) [d](/u \"T\" class=k) [e]() [f](<x y>)\n", body,
       FORMAT_HTML,
       "<p><a href=\"http://x.com\" title=\"T\">a</a> <a href=\"/u\" title=\"T\">b</a> <a href=\"/u\" "
       "title=\"T\">c</a> <a href=\"/u\" title=\"T\" class=\"k\">d</a> <a href=\"\">e</a> <a "
       "href=\"&lt;x\">f</a></p>"},
      {"[d](/u \"T\" class=k)\n", body | compat, FORMAT_HTML, "<p>[d](/u &quot;T&quot; class=k)</p>"},
      {"[text][] [text][other] [text] [none] [see [nested] here]\n\n[text]: /t\n\n[other]: /o \"O\" "
       "rel=x\n\n[nested]: /n\n",
       body, FORMAT_HTML,
       "<p><a href=\"/t\">text</a> <a href=\"/o\" title=\"O\" rel=\"x\">text</a> <a href=\"/t\">text</a> "
       "[none] [see <a href=\"/n\">nested</a> here]</p>"},
      {"<http://x.com/?a=1&b=2> <span class=\"x\">raw</span> <span hidden>h</span> "
       "<not, a link>\n",
       body, FORMAT_HTML,
       "<p><a href=\"http://x.com/?a=1&amp;b=2\">http://x.com/?a=1&amp;b=2</a> <span class=\"x\">raw</span> "
       "<span hidden>h</span> &lt;not, a link&gt;</p>"},
      {"x[^1]\n\n[^1]: n\n", ext::snippet | ext::critic_markup, FORMAT_HTML, "<p>x<a href=\"n\">^1</a></p>"},
      // References in targets and titles are their characters, escaped once;
      // an address in angle brackets is taken as it stands.
      {"[a](?a=1&amp;b=2 \"AT&amp;T &quot;x&quot;\") [b] ![c](p&amp;q.png) <http://x.org/?a&amp;b>\n\n"
       "[b]: /b?&#X41;&copy;&#0;&bogus; 'T&#39;s'\n",
       body, FORMAT_HTML,
       "<p><a href=\"?a=1&amp;b=2\" title=\"AT&amp;T &quot;x&quot;\">a</a> <a "
       "href=\"/b?A\u00A9\uFFFD&amp;bogus;\" "
       "title=\"T's\">b</a> <img src=\"p&amp;q.png\" alt=\"c\" /> <a "
       "href=\"http://x.org/?a&amp;amp;b\">http://x.org/?a&amp;amp;b</a></p>"},
      {"Title: Hi & bye\n\n[%Title] [%missing]\n", body, FORMAT_HTML, "<p>Hi &amp; bye [%missing]</p>"},
  });
}
// A link definition's title may run over lines, in quotes or parentheses,
// up to an empty line or a line that starts a block. A title that does not
// close leaves its lines as text: the definition's words never vanish.
TEST(HtmlWriter, LinkDefinitionTitlesRunOverLines) {
  // The line break of the source stays a line break inside the attribute; it is not turned into a
  // space. The definition itself writes nothing, so the paragraph with the link is the entire
  // output.
  const char *link = "<p>See <a href=\"https://example.org/x\" title=\"one\ntwo\">ref</a>.</p>";
  // The same with a middle line, which neither opens nor closes the title, so that the search for
  // its end has to go beyond one following line.
  const char *three = "<p>See <a href=\"https://example.org/x\" title=\"one\ntwo\nthree\">ref</a>.</p>";
  // Double quotes, single quotes and parentheses are each tried with two and three lines. In the
  // cases that fail, watch both halves of the result: the words of the attempted definition appear
  // as text, and "[ref]" elsewhere stays in its brackets because nothing was defined.
  expect_html({
      {"[ref]: https://example.org/x \"one\ntwo\"\n\nSee [ref].\n", body, FORMAT_HTML, link},
      {"[ref]: https://example.org/x 'one\ntwo'\n\nSee [ref].\n", body, FORMAT_HTML, link},
      {"[ref]: https://example.org/x (one\ntwo)\n\nSee [ref].\n", body, FORMAT_HTML, link},
      {"[ref]: https://example.org/x \"one\ntwo\nthree\"\n\nSee [ref].\n", body, FORMAT_HTML, three},
      {"[ref]: https://example.org/x 'one\ntwo\nthree'\n\nSee [ref].\n", body, FORMAT_HTML, three},
      {"[ref]: https://example.org/x (one\ntwo\nthree)\n\nSee [ref].\n", body, FORMAT_HTML, three},
      // From the line after the destination, indented, with attributes; the
      // line after the title is text.
      {"[ref]: https://example.org/x\n  \"one\n  two\" class=c\nNext.\n\nSee [ref].\n", body, FORMAT_HTML,
       "<p>Next.</p>\n\n<p>See <a href=\"https://example.org/x\" title=\"one\ntwo\" "
       "class=\"c\">ref</a>.</p>"},
      // In a block quote the markers are no part of the title.
      {"> [ref]: https://example.org/x \"one\n> two\"\n>\n> See [ref].\n", body, FORMAT_HTML,
       "<blockquote>\n<p>See <a href=\"https://example.org/x\" "
       "title=\"one\ntwo\">ref</a>.</p>\n</blockquote>"},
      // Not closed before an empty line, the end of the text or a line that
      // starts a block: no definition, its lines are a paragraph.
      {"[ref]: https://example.org/x \"one\ntwo\n\nSee [ref].\n", body, FORMAT_HTML,
       "<p>[ref]: https://example.org/x &quot;one\ntwo</p>\n\n<p>See [ref].</p>"},
      {"See [ref].\n\n[ref]: https://example.org/x 'one\ntwo", body, FORMAT_HTML,
       "<p>See [ref].</p>\n\n<p>[ref]: https://example.org/x 'one\ntwo</p>"},
      {"[ref]: https://example.org/x (one\n# two)\n", body, FORMAT_HTML,
       "<p>[ref]: https://example.org/x (one</p>\n\n<h1 id=\"two\">two)</h1>"},
      {"[ref]: https://example.org/x \"one\n- two\"\n", body, FORMAT_HTML,
       "<p>[ref]: https://example.org/x &quot;one</p>\n\n<ul>\n<li>two&quot;</li>\n</ul>"},
      // Closed, but with other words after it.
      {"[ref]: https://example.org/x \"one\ntwo\" and more\n", body, FORMAT_HTML,
       "<p>[ref]: https://example.org/x &quot;one\ntwo&quot; and more</p>"},
      // A quote inside code closes nothing: the title stays open.
      {"[ref]: https://example.org/x \"one `\"` two\n\nSee [ref].\n", body, FORMAT_HTML,
       "<p>[ref]: https://example.org/x &quot;one <code>&quot;</code> two</p>\n\n<p>See [ref].</p>"},
      // A title opening on the next line that does not close: the
      // definition has no title, the lines after it are text.
      {"[ref]: https://example.org/x\n\"one\ntwo\n\nSee [ref].\n", body, FORMAT_HTML,
       "<p>&quot;one\ntwo</p>\n\n<p>See <a href=\"https://example.org/x\">ref</a>.</p>"},
      // In compatibility mode a title closes on its own line.
      {"[ref]: https://example.org/x\n\"one\ntwo\"\n\nSee [ref].\n", body | compat, FORMAT_HTML,
       "<p>&quot;one\ntwo&quot;</p>\n\n<p>See <a href=\"https://example.org/x\">ref</a>.</p>"},
  });
}

// Links, images and tags side by side, with no space between them: each
// destination ends at its own bracket.
TEST(HtmlWriter, LinksAndTagsSideBySide) {
  // In "[g][h][i]" the first pair takes the second as its label, which leaves "[i]" on its own as
  // text, and the empty "[](j)" is still a link. The target "f(g)" shows that parentheses are
  // balanced: the first closing one belongs to the target, the second ends the link. Links inside
  // a link's text are written nested, as typed.
  expect_html({
      {"[a](b)[c](d)![e](f)[g][h][i][](j)x[k](<l>)\n\n[h]: /h\n", body, FORMAT_HTML,
       "<p><a href=\"b\">a</a><a href=\"d\">c</a><img src=\"f\" alt=\"e\" /><a href=\"/h\">g</a>[i]<a "
       "href=\"j\"></a>x<a href=\"l\">k</a></p>"},
      {"[a](b \"t\")[c](d x=1)[e](f(g))[[h](i)](j)\n", body, FORMAT_HTML,
       "<p><a href=\"b\" title=\"t\">a</a><a href=\"d\" x=\"1\">c</a><a href=\"f(g)\">e</a><a href=\"j\"><a "
       "href=\"i\">h</a></a></p>"},
      {"<span><td>1</td><td>2</td></span><http://a.b><http://c.d>x\n", body, FORMAT_HTML,
       "<p><span><td>1</td><td>2</td></span><a href=\"http://a.b\">http://a.b</a><a "
       "href=\"http://c.d\">http://c.d</a>x</p>"},
  });
}

// An image that is the only content of its paragraph becomes a figure; with text beside it, in a
// heading or in compatibility mode it stays a plain image. The alt text is the description without
// markup ("Alone pic"), while the caption keeps the emphasis.
TEST(HtmlWriter, Images) {
  // Pixels go to the width or height attribute without their unit, so 200px becomes "200"; other
  // units and percentages go into a style, written after the other attributes with height before
  // width. An image defined by reference also gets its label as id. With the app scheme bit,
  // relative and file addresses are rewritten, and an http address is left alone.
  expect_html({
      {"![Alone *pic*](pic.png \"T\")\n", body, FORMAT_HTML,
       "<figure>\n<img src=\"pic.png\" alt=\"Alone pic\" title=\"T\" />\n<figcaption>Alone "
       "<em>pic</em></figcaption>\n</figure>"},
      {"Text ![inline](pic.png)\n", body, FORMAT_HTML, "<p>Text <img src=\"pic.png\" alt=\"inline\" /></p>"},
      {"![Alone](pic.png)\n", body | compat, FORMAT_HTML, "<p><img src=\"pic.png\" alt=\"Alone\" /></p>"},
      {"# ![In a header](pic.png)\n\nNext\n", body, FORMAT_HTML,
       "<h1 id=\"inaheaderpic.png\"><img src=\"pic.png\" alt=\"In a header\" /></h1>\n\n<p>Next</p>"},
      {"![w](a.png width=\"50%\") ![p](b.png width=200px height=3in class=c)\n", body, FORMAT_HTML,
       "<p><img src=\"a.png\" alt=\"w\" style=\"width:50%;\" /> <img src=\"b.png\" alt=\"p\" width=\"200\" "
       "class=\"c\" style=\"height:3in;\" /></p>"},
      // A percentage unquoted, in the image or in its definition, stays a percentage.
      {"A ![w](a.png width=50% height=30%) and ![r]\n\n[r]: r.png width=25%\n", body, FORMAT_HTML,
       "<p>A <img src=\"a.png\" alt=\"w\" style=\"height:30%;width:50%;\" /> and <img src=\"r.png\" "
       "alt=\"r\" id=\"r\" style=\"width:25%;\" /></p>"},
      {"![i](pic.png)\n", body, FORMAT_HTML_RECORDING_ASSETS,
       "<figure>\n<img src=\"pic.png\" alt=\"i\" />\n<figcaption>i</figcaption>\n</figure>"},
      {"![a](pic.png) ![b](http://x/p.png) ![c](file:///p.png)\n", body | ext::app_image_scheme, FORMAT_HTML,
       "<p><img src=\"diduduv-img:///pic.png\" alt=\"a\" /> <img src=\"http://x/p.png\" alt=\"b\" /> <img "
       "src=\"diduduv-img:///p.png\" alt=\"c\" /></p>"},
      {"![ref]\n\n[ref]: pic.png \"T\" class=big\n", body, FORMAT_HTML,
       "<figure>\n<img src=\"pic.png\" alt=\"ref\" id=\"ref\" title=\"T\" class=\"big\" "
       "/>\n<figcaption>ref</figcaption>\n</figure>"},
  });
}
// Only the first reference to a note carries an id, because the link back from the list points
// there and ids must not repeat. A "not cited" reference prints nothing but still lists its source
// and uses up a number, so Roe is 2 and the next citation is 3. An undefined citation or footnote
// makes its own text the note, except that citations stay as typed when the metadata names a
// bibliography.
TEST(HtmlWriter, Notes) {
  // A defined abbreviation is expanded at its first use in the text and only tagged later. Where
  // terms overlap, the longest one at the earliest position wins: "HTML5" over "HTML", "network"
  // over "net", and "abcd" is split into "abc" and a plain "d". Headings and code are left
  // untouched. An abbreviation or term given inline serves its later bracketed uses, but the bare
  // word "HTML" after an inline abbreviation is not tagged.
  expect_html({
      {"x[^a] y[^a] z[^b]\n\n[^a]: First.\n\n    Second para.\n\n[^b]: Other.\n", body, FORMAT_HTML,
       "<p>x<a href=\"#fn:1\" id=\"fnref:1\" title=\"see footnote\" class=\"footnote\"><sup>1</sup></a> y<a "
       "href=\"#fn:1\" title=\"see footnote\" class=\"footnote\"><sup>1</sup></a> z<a href=\"#fn:2\" "
       "id=\"fnref:2\" title=\"see footnote\" class=\"footnote\"><sup>2</sup></a></p>\n\n<div "
       "class=\"footnotes\">\n<hr />\n<ol>\n\n<li id=\"fn:1\">\n<p>First.</p>\n\n<p>Second para. <a "
       "href=\"#fnref:1\" title=\"return to body\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n<li id=\"fn:2\">\n<p>Other. <a "
       "href=\"#fnref:2\" title=\"return to body\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"Undefined[^Some *text*] here.\n", body, FORMAT_HTML,
       "<p>Undefined<a href=\"#fn:1\" id=\"fnref:1\" title=\"see footnote\" "
       "class=\"footnote\"><sup>1</sup></a> here.</p>\n\n<div class=\"footnotes\">\n<hr />\n<ol>\n\n<li "
       "id=\"fn:1\">\n<p>Some <em>text</em> <a href=\"#fnref:1\" title=\"return to body\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"Language: es\n\nx[^1]\n\n[^1]: n\n", body, FORMAT_HTML,
       "<p>x<a href=\"#fn:1\" id=\"fnref:1\" title=\"Ver nota a pie de página\" "
       "class=\"footnote\"><sup>1</sup></a></p>\n\n<div class=\"footnotes\">\n<hr />\n<ol>\n\n<li "
       "id=\"fn:1\">\n<p>n <a href=\"#fnref:1\" title=\"Regresar al texto\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"[#Doe] and [p. 7][#Doe] and [not cited][#Roe] and [#New]\n\n[#Doe]: Doe, J.\n\n[#Roe]: Roe, R.\n",
       body, FORMAT_HTML,
       "<p><a href=\"#cn:1\" id=\"cnref:1\" title=\"see citation\" class=\"citation\">(1)</a> and <a "
       "href=\"#cn:1\" title=\"see citation\" class=\"citation\">(p. 7, 1)</a> and  and <a href=\"#cn:3\" "
       "id=\"cnref:3\" title=\"see citation\" class=\"citation\">(3)</a></p>\n\n<div "
       "class=\"citations\">\n<hr />\n<ol>\n\n<li id=\"cn:1\">\n<p>Doe, J. <a href=\"#cnref:1\" "
       "title=\"return to body\" class=\"reversecitation\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n<li "
       "id=\"cn:2\">\n<p>Roe, R. <a href=\"#cnref:2\" title=\"return to body\" "
       "class=\"reversecitation\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n<li id=\"cn:3\">\n<p>New <a "
       "href=\"#cnref:3\" title=\"return to body\" "
       "class=\"reversecitation\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"bibtex: refs.bib\n\n[#nokey] and [p. 2][#nokey]\n", body, FORMAT_HTML,
       "<p>[#nokey] and [p. 2][#nokey]</p>"},
      {"[?Term] and Term again and [?nope]\n\n[?Term]: The definition.\n", body, FORMAT_HTML,
       "<p><a href=\"#gn:1\" id=\"gnref:1\" title=\"see glossary\" class=\"glossary\">Term</a> and <a "
       "href=\"#gn:1\" title=\"see glossary\" class=\"glossary\">Term</a> again and [?nope]</p>\n\n<div "
       "class=\"glossary\">\n<hr />\n<ol>\n\n<li id=\"gn:1\">\nTerm: <p>The definition. <a href=\"#gnref:1\" "
       "title=\"return to body\" "
       "class=\"reverseglossary\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"[?(RAM) Random memory] and [?RAM]\n", body, FORMAT_HTML,
       "<p><a href=\"#gn:1\" id=\"gnref:1\" title=\"see glossary\" class=\"glossary\">RAM</a> and <a "
       "href=\"#gn:1\" title=\"see glossary\" class=\"glossary\">RAM</a></p>\n\n<div "
       "class=\"glossary\">\n<hr />\n<ol>\n\n<li id=\"gn:1\">\nRAM: <p>Random memory <a href=\"#gnref:1\" "
       "title=\"return to body\" "
       "class=\"reverseglossary\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"[>(HTML) Hypertext Markup Language] then [>HTML] and HTML\n", body, FORMAT_HTML,
       "<p>Hypertext Markup Language (<abbr title=\"Hypertext Markup Language\">HTML</abbr>) then <abbr "
       "title=\"Hypertext Markup Language\">HTML</abbr> and HTML</p>"},
      {"An HTML5 page, HTMLs and html\n\n[>HTML]: Hypertext Markup Language\n\n[>HTML5]: Version five\n",
       body, FORMAT_HTML,
       "<p>An Version five (<abbr title=\"Version five\">HTML5</abbr>) page, Hypertext Markup Language "
       "(<abbr title=\"Hypertext Markup Language\">HTML</abbr>)s and html</p>"},
      {"a network\n\n[?net]: N\n\n[?network]: NW\n", body, FORMAT_HTML,
       "<p>a <a href=\"#gn:1\" id=\"gnref:1\" title=\"see glossary\" "
       "class=\"glossary\">network</a></p>\n\n<div class=\"glossary\">\n<hr />\n<ol>\n\n<li "
       "id=\"gn:1\">\nnetwork: <p>NW <a href=\"#gnref:1\" title=\"return to body\" "
       "class=\"reverseglossary\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
      {"abcd\n\n[>abc]: one\n\n[>bcd]: two\n", body, FORMAT_HTML,
       "<p>one (<abbr title=\"one\">abc</abbr>)d</p>"},
      {"# HTML head\n\n`HTML` *HTML* \"HTML\" [HTML](u)\n\n    HTML\n\n[>HTML]: H\n", body, FORMAT_HTML,
       "<h1 id=\"htmlhead\">HTML head</h1>\n\n<p><code>HTML</code> <em>HTML</em> &quot;H (<abbr "
       "title=\"H\">HTML</abbr>)&quot; <a href=\"u\"><abbr title=\"H\">HTML</abbr></a></p>\n\n<pre><code "
       "class='nohighlight'>HTML\n</code></pre>"},
      {"x[^1] [?T] [>A] [#c]\n\n[^1]: n\n", ext::snippet | ext::critic_markup, FORMAT_HTML,
       "<p>x<a href=\"n\">^1</a> [?T] [>A] [#c]</p>"},
      // A reference that holds another names no note: its own note holds the other's mark.
      {"a[^[^x]] b[^x]\n\n[^x]: Note x.\n", body, FORMAT_HTML,
       "<p>a<a href=\"#fn:1\" id=\"fnref:1\" title=\"see footnote\" class=\"footnote\"><sup>1</sup></a> b<a "
       "href=\"#fn:2\" id=\"fnref:2\" title=\"see footnote\" class=\"footnote\"><sup>2</sup></a></p>\n\n<div "
       "class=\"footnotes\">\n<hr />\n<ol>\n\n<li id=\"fn:1\">\n<p><a href=\"#fn:2\" title=\"see footnote\" "
       "class=\"footnote\"><sup>2</sup></a> <a href=\"#fnref:1\" title=\"return to body\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n<li id=\"fn:2\">\n<p>Note x. <a "
       "href=\"#fnref:2\" title=\"return to body\" "
       "class=\"reversefootnote\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
  });
}

// The targets of the note links ("#fn:1") that the page lacks.
std::string unlisted_note_targets(const std::string &html) {
  std::string missing;
  // The loop header only searches; the position moves on in the body, which has to happen before
  // the "continue" below, or the same link would be found again without end.
  for (size_t at = 0; (at = html.find("href=\"#", at)) != std::string::npos;) {
    // Skips the seven characters of the search text, so that the target starts right after the
    // hash.
    at += 7;
    const std::string target = html.substr(at, html.find('"', at) - at);
    // A target without a colon is a heading or a table, and "fnref:1" and its like are links back
    // into the text. What remains are links to notes, such as "fn:1" or "cn:2".
    if (target.find(':') == std::string::npos || target.find("ref:") != std::string::npos) continue;
    // The closing quote is part of the search, so "fn:2" is not satisfied by an entry "fn:21".
    if (html.find("<li id=\"" + target + "\"") == std::string::npos) missing += target + " ";
  }
  return missing;
}

// A note first used inside a note of another kind is listed in its own
// section, however late that section was written; the sections keep their
// order: footnotes, glossary, citations.
TEST(HtmlWriter, NotesFirstUsedInsideOtherNotesAreListed) {
  // In each text a note is reached only through another note, so its section may already be passed
  // when the reference turns up. The fourth case is the longest chain: the citation leads to a
  // glossary entry and that one to a footnote, the reverse of the order in which the sections must
  // stand. The two texts of a case are words from the notes that have to appear.
  const struct {
    const char *markdown;
    const char *texts[2];
  } cases[] = {
      {"t [?G]\n\n[?G]: gloss cites[^f]\n\n[^f]: foot text\n", {"gloss cites", "foot text"}},
      {"t [#C]\n\n[#C]: cite cites[^f]\n\n[^f]: foot text\n", {"cite cites", "foot text"}},
      {"t [#C]\n\n[#C]: cite uses [?G]\n\n[?G]: gloss text\n", {"cite uses", "gloss text"}},
      {"t [#C]\n\n[#C]: c [?G]\n\n[?G]: g[^f]\n\n[^f]: foot text\n", {"g", "foot text"}},
      {"t[^f] [#C]\n\n[#C]: c [?(IN) inline gloss[^g]]\n\n[^f]: first\n\n[^g]: second\n",
       {"inline gloss", "second"}},
  };
  for (const auto &c : cases) {
    for (int16_t format : {int16_t{FORMAT_HTML}, int16_t{FORMAT_EPUB}}) {
      // The HTML is a fragment while the EPUB writes a complete page by itself, so the two need
      // different bits; the notes are enabled in both.
      const std::string html = exported(c.markdown, format == FORMAT_HTML ? body : notes, format);
      EXPECT_EQ(unlisted_note_targets(html), "") << c.markdown << "\n" << html;
      for (const char *text : c.texts) EXPECT_NE(html.find(text), std::string::npos) << text << "\n" << html;
      const size_t footnotes = html.find("<div class=\"footnotes\">"),
                   glossary = html.find("<div class=\"glossary\">"),
                   citations = html.find("<div class=\"citations\">");
      // The positions are compared only if both sections exist, since a missing one has the
      // largest possible value as its position and would make the comparison meaningless.
      if (footnotes != std::string::npos && glossary != std::string::npos) {
        EXPECT_LT(footnotes, glossary) << html;
      }
      if (glossary != std::string::npos && citations != std::string::npos) {
        EXPECT_LT(glossary, citations) << html;
      }
    }
  }
}

// Every note is listed once however the notes cite one another.
TEST(HtmlWriter, NotesCitingNotesGrowWithTheInput) {
  // If a note were written out again at each place that cites it, notes that cite one another
  // would multiply the output. The bound depends on the length of the input alone, so such growth
  // fails here for whichever shape causes it; the message names the shape.
  for (const note_shape &shape : note_shapes())
    for (int16_t format : {int16_t{FORMAT_HTML}, int16_t{FORMAT_EPUB}})
      EXPECT_LE(exported(shape.markdown, page, format).size(), linear_output_bound(shape.markdown.size()))
          << shape.name << " in format " << format;
}

// Every note a text cites is listed under the number its references show,
// also past the 32,767 that a 16-bit count holds.
TEST(HtmlWriter, EveryCitedNoteIsListed) {
  // Three more than 32,767, so the last numbers lie clearly beyond it: a signed 16-bit counter
  // would show 32,768 as -32,768 and its links would lead nowhere.
  constexpr int count = 32770;
  std::string text, definitions;
  // Every line cites one new note of each kind, and the definitions follow in the same order. The
  // number of a note is therefore equal to i in all three sections, which is what lets the checks
  // below look for the number 32770.
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    text += "t[^" + n + "] [?g" + n + "] [#c" + n + "]\n";
    definitions += "[^" + n + "]: f\n\n[?g" + n + "]: g\n\n[#c" + n + "]: c\n\n";
  }
  const std::string html = exported(text + "\n" + definitions, body);
  const std::string last = std::to_string(count);
  for (const std::string kind : {"fn", "gn", "cn"}) {
    size_t items = 0;
    // Counts the list items of one kind; the colon after the kind keeps other ids out. A note
    // listed twice would raise the count, so this finds repeats as well as gaps.
    for (size_t at = 0; (at = html.find("<li id=\"" + kind + ":", at)) != std::string::npos; ++at) ++items;
    EXPECT_EQ(items, size_t{count}) << kind;
    // The reference in the text, with both its target and its id. Together with the next two
    // checks it covers the full circle for the last note: from the text to the list item and from
    // there back to the text.
    EXPECT_NE(html.find("<a href=\"#" + kind + ":" + last + "\" id=\"" + kind + "ref:" + last + "\""),
              std::string::npos)
        << kind;
    EXPECT_NE(html.find("<li id=\"" + kind + ":" + last + "\">"), std::string::npos) << kind;
    EXPECT_NE(html.find("<a href=\"#" + kind + "ref:" + last + "\""), std::string::npos) << kind;
  }
}

// Accepting keeps "a" and "d" and drops the deletion, rejecting keeps "b" and "c" and drops the
// addition; highlighted text stays in both, without its mark, and comments go. The spaces between
// the changes are ordinary text and remain, hence the doubled and trailing spaces in the expected
// paragraphs. Without the CriticMarkup bit the signs are text and are escaped.
TEST(HtmlWriter, Critic) {
  expect_html({
      {"{++a++} {--b--} {~~c~>d~~} {==e==} {>>f<<}\n", body, FORMAT_HTML,
       "<p><ins>a</ins> <del>b</del> <del>c</del><ins>d</ins> <mark>e</mark> <span class=\"critic "
       "comment\">f</span></p>"},
      {"{++a++} {--b--} {~~c~>d~~} {==e==} {>>f<<}\n", body | ext::critic_accept, FORMAT_HTML,
       "<p>a  d e </p>"},
      {"{++a++} {--b--} {~~c~>d~~} {==e==} {>>f<<}\n", body | ext::critic_reject, FORMAT_HTML,
       "<p> b c e </p>"},
      {"{++a++} {--b--} {~~c~>d~~} {==e==} {>>f<<}\n", ext::snippet | notes, FORMAT_HTML,
       "<p>{++a++} {--b--} {~~c~&gt;d~~} {==e==} {&gt;&gt;f&lt;&lt;}</p>"},
  });
}
// A complete page takes its title, stylesheet, author and language from the metadata, with
// "Untitled" and "en" where these are missing. The header and footer lines are copied as markup,
// not escaped, unlike the title and the author.
TEST(HtmlWriter, Frame) {
  // The snippet bit suppresses the frame even when a title is given, and a language alone does not
  // call for a frame when neither the snippet nor the page bits are set. The EPUB format writes
  // the frame without any bits and leaves the table of contents out of the page.
  expect_html({
      {"Title: My \"Doc\"\nCSS: style.css\nAuthor: A & B\nLanguage: fr\nHTML Header: <script "
       "src=\"x.js\"></script>\nHTML Footer: <p>foot</p>\n\nBody\n",
       page, FORMAT_HTML,
       "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"fr\">\n<head>\n\t<meta "
       "charset=\"utf-8\"/>\n\t<title>My &quot;Doc&quot;</title>\n\t<link type=\"text/css\" "
       "rel=\"stylesheet\" href=\"style.css\"/>\n\t<meta name=\"author\" content=\"A &amp; B\"/>\n<script "
       "src=\"x.js\"></script>\n</head>\n<body>\n\n<p>Body</p><p>foot</p>\n\n\n</body>\n</html>\n"},
      {"Language: de\n\nText\n", page, FORMAT_HTML,
       "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"de\">\n<head>\n\t<meta "
       "charset=\"utf-8\"/>\n\t<title>Untitled</title>\n</head>\n<body>\n\n<p>Text</p>\n\n</body>\n</"
       "html>\n"},
      {"Language: de\nTitle: x\n\nText\n", body, FORMAT_HTML, "<p>Text</p>"},
      {"Language: de\n\nText\n", notes | ext::critic_markup, FORMAT_HTML, "<p>Text</p>"},
      {"{{TOC}}\n\n# A\n\n```{=epub}\n<b>raw</b>\n```\n", 0, FORMAT_EPUB,
       "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n\t<meta "
       "charset=\"utf-8\"/>\n\t<title>Untitled</title>\n</head>\n<body>\n\n<h1 "
       "id=\"a\">A</h1>\n\n<b>raw</b>\n\n\n</body>\n</html>\n"},
  });
}
// Covers the places where text from the user lands inside an attribute: image addresses, extra
// attributes, the language of a code block and the language of the page. An unescaped quote there
// would end the value and let the rest be read as markup. The locator of a citation is escaped as
// well, although raw tags are allowed in ordinary text.
TEST(HtmlWriter, Escaping) {
  // In extra attributes only double quotes are delimiters; single quotes are kept as part of the
  // value, which is why "title='<x>'" comes out with them inside. A code language that merely
  // begins with "mermaid" still gives a div, with the whole escaped name as its class.
  expect_html({
      {"![a\"b](<x\"y.png> \"T'\" data-x='\"><b>')\n", body, FORMAT_HTML,
       "<figure>\n<img src=\"x&quot;y.png\" alt=\"a&quot;b\" title=\"T'\" data-x=\"'&quot;&gt;&lt;b&gt;'\" "
       "/>\n<figcaption>a&quot;b</figcaption>\n</figure>"},
      {"[l](u class=\"c&d\" title='<x>')\n", body, FORMAT_HTML,
       "<p><a href=\"u\" class=\"c&amp;d\" title=\"'&lt;x&gt;'\">l</a></p>"},
      {"```evil\"><script>\nx\n```\n\n```mermaid\"x\ny\n```\n", body, FORMAT_HTML,
       "<pre><code class=\"evil&quot;&gt;&lt;script&gt;\">x\n</code></pre>\n\n<div "
       "class=\"mermaid&quot;x\">y\n</div>"},
      {"Language: en\"><script>\n\nx\n", page, FORMAT_HTML,
       "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
       "lang=\"en&quot;&gt;&lt;script&gt;\">\n<head>\n\t<meta "
       "charset=\"utf-8\"/>\n\t<title>Untitled</title>\n</head>\n<body>\n\n<p>x</p>\n\n</body>\n</html>\n"},
      {"[<b>p. 7</b>][#Doe]\n\n[#Doe]: Doe\n", body, FORMAT_HTML,
       "<p><a href=\"#cn:1\" id=\"cnref:1\" title=\"see citation\" class=\"citation\">(&lt;b&gt;p. "
       "7&lt;/b&gt;, 1)</a></p>\n\n<div class=\"citations\">\n<hr />\n<ol>\n\n<li id=\"cn:1\">\n<p>Doe <a "
       "href=\"#cnref:1\" title=\"return to body\" "
       "class=\"reversecitation\">&#160;&#8617;&#xfe0e;</a></p>\n</li>\n\n</ol>\n</div>"},
  });
}
TEST(HtmlWriter, EmailAddressesAreObfuscated) {
  // The same text is exported twice in a row, without a new seed in between, so that the two
  // encodings can be compared below.
  const std::string first = exported("<me@example.org>\n", body);
  const std::string second = exported("<me@example.org>\n", body);
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for the prefix.
  ASSERT_EQ(first.rfind("<p><a href=\"", 0), 0u);
  // Whatever mixture of references was chosen, decoding has to give back the plain link. The exact
  // encoded text cannot be written down here because it changes from export to export.
  EXPECT_EQ(decode_entities(first), "<p><a href=\"mailto:me@example.org\">me@example.org</a></p>");
  EXPECT_EQ(first.find("me@"), std::string::npos);  // every ASCII byte is an entity
  EXPECT_NE(first.find("&#x"), std::string::npos);  // hexadecimal and decimal mixed
  // After "&#" a hexadecimal reference has an "x", so a digit there proves a decimal one. Letters
  // from d onwards have codes of 100 and more, such as 109 for m, and so begin with 1.
  EXPECT_NE(first.find("&#1"), std::string::npos);
  EXPECT_NE(first, second);  // the generator runs on between exports
  // An address typed with its scheme does not get a second one in the target, and the visible text
  // stays as it was typed.
  EXPECT_EQ(decode_entities(exported("<mailto:me@x.org>\n", body)),
            "<p><a href=\"mailto:me@x.org\">mailto:me@x.org</a></p>");
}

// Guards against state left over from an earlier export, such as note numbers that run on or an
// abbreviation that counts as already expanded. The text therefore uses every kind of note along
// with a heading, a task, a table and a change, but no e-mail address, whose encoding differs each
// time.
TEST(HtmlWriter, SameTextSameHtml) {
  const std::string text =
      "# Head\n\nA *b* [l](/u) [^1] [?T] [>A] A [#c] {++x++}\n\n- [ ] t\n\n| a |\n|:-:|\n| b |\n\n"
      "[^1]: n\n\n[?T]: t\n\n[>A]: Alpha\n\n[#c]: C\n";
  EXPECT_EQ(exported(text, page), exported(text, page));
  EXPECT_EQ(exported(text, body), exported(text, body));
}

TEST(HtmlWriter, RandomLabelsRepeatWithTheSeed) {
  const std::string text = "{{TOC}}\n\n# A\n\n## B\n\nx[^1]\n\n[^1]: n\n";
  const uint64_t random = body | ext::random_header_labels | ext::random_note_ids;
  // Seeding before each of the two exports is what makes them equal; without the second call the
  // labels would continue the sequence of the first.
  srand(42);
  const std::string first = exported(text, random);
  srand(42);
  EXPECT_EQ(exported(text, random), first);
  // Each header's id is the target of its table-of-contents entry.
  for (const char *header : {"<h1 id=\"", "<h2 id=\""}) {
    // Both search texts are eight characters long, so this is the position of the first character
    // of the id.
    size_t at = first.find(header) + 8;
    std::string id = first.substr(at, first.find('"', at) - at);
    EXPECT_NE(first.find("<a href=\"#" + id + "\">"), std::string::npos) << id;
    // atoi gives 0 for text that does not start with a number, so the lower limit also shows that
    // the label is numeric.
    EXPECT_GE(atoi(id.c_str()), 1);
    EXPECT_LE(atoi(id.c_str()), 32000);
  }
  // A footnote's random label is the same in its link and in the list.
  size_t at = first.find("id=\"fnref:") + 10;
  // The label is read from the reference in the text, after the ten characters of the search text,
  // and then looked up in the list item and in the link back. All three must use the one number
  // drawn for this note.
  std::string label = first.substr(at, first.find('"', at) - at);
  EXPECT_NE(first.find("<li id=\"fn:" + label + "\">"), std::string::npos);
  EXPECT_NE(first.find("href=\"#fnref:" + label + "\""), std::string::npos);
}

TEST(HtmlWriter, WideTablesKeepEveryAlignment) {
  std::string head = "|", separator = "|", row = "|";
  for (int i = 0; i < 200; ++i) {
    // Columns alternate: even ones, beginning with 0, are centred and odd ones are aligned right,
    // so that 200 columns hold exactly 100 of each. An alignment lost or shifted at some column
    // changes these counts.
    head += " h |";
    separator += i % 2 ? "--:|" : ":-:|";
    row += " c |";
  }
  const std::string html = exported(head + "\n" + separator + "\n" + row + "\n", body);
  // Advances by one character after a match, which is enough because the texts searched for cannot
  // overlap themselves.
  auto count = [&](const std::string &what) {
    size_t n = 0;
    for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<col style=\"text-align:center;\"/>"), 100u);
  EXPECT_EQ(count("<th style=\"text-align:right;\">"), 100u);
  EXPECT_EQ(count("<td style=\"text-align:center;\">"), 100u);
  // Column 199 is odd, so the last cell of the row must be aligned right and be followed directly
  // by the end of the row. The counts alone would not show where a cell stands.
  EXPECT_NE(html.rfind("<td style=\"text-align:right;\"> c </td>\n</tr>"), std::string::npos);
}

TEST(HtmlWriter, DeepNestingLosesOnlyTheDeepContent) {
  // The x lies inside 1,500 pairs of brackets, deeper than the writer descends. The brackets
  // nearer the surface and the text after them must survive, which the checks on the start and the
  // end of the paragraph show. The rest of the text has no x, so a single search tells whether the
  // deep content was written.
  const std::string brackets = std::string(1500, '[') + "x" + std::string(1500, ']') + " tail\n";
  const std::string html = exported(brackets, body);
  EXPECT_EQ(html.rfind("<p>[[[", 0), 0u);
  EXPECT_NE(html.find("]]] tail</p>"), std::string::npos);
  EXPECT_EQ(html.find('x'), std::string::npos);  // below depth 1000

  // The same for nested quotes, long runs of emphasis marks, and a line of dashes followed by a
  // deeply indented item. What becomes of the deep part is left open; the paragraph after it has
  // to appear.
  for (const std::string &text :
       {std::string(3000, '>') + " deep\n\nafter\n",
        std::string(5000, '*') + "x" + std::string(5000, '*') + "\n\nafter\n",
        std::string(3000, '-') + "\n" + std::string(2000, ' ') + "- a\n\nafter\n"}) {
    EXPECT_NE(exported(text, body).find("after"), std::string::npos);
  }
}

TEST(HtmlWriter, TermsAreTaggedInTextOfAnyLength) {
  // Text tokens longer than twice the longest one before them.
  const std::string text =
      "HTML " + std::string(600, 'x') + " HTML\n\n" + std::string(5000, 'y') + " HTML\n\n[>HTML]: H\n";
  // The first paragraph holds the term twice, on both sides of 600 other characters, and the
  // second once behind 5,000, so three tags are expected. The first use is also expanded, but its
  // expansion adds no second tag to the count.
  const std::string html = exported(text, body);
  size_t count = 0;
  for (size_t at = html.find("<abbr"); at != std::string::npos; at = html.find("<abbr", at + 1)) ++count;
  EXPECT_EQ(count, 3u);
}

TEST(HtmlWriter, UnknownTokenTypesAreReportedAndSkipped) {
  // Two paragraphs are needed: the stray token is put between the first block and what follows it,
  // and both neighbours have to be written as if it were not there.
  parsed p("one\n\ntwo\n", body);
  // A type that the writer has no output for, placed over the first three bytes of the text; this
  // is why the message reports 0:3 and shows 'one'.
  token *stray = token_new(PAIR_BACKTICK_QUOTES, 0, 3);
  token *first = p.root()->child;
  // The order matters: the old successor is read from first->next twice before that pointer is
  // overwritten. Both directions of the list are set, so that a walk either way meets the stray
  // token.
  stray->next = first->next;
  first->next->prev = stray;
  first->next = stray;
  stray->prev = first;
  // Capturing starts only now, so that nothing printed during parsing can get in front of the
  // message that is checked.
  testing::internal::CaptureStderr();
  DString *out = dstring_new(nullptr);
  engine_export(out, p.e(), FORMAT_HTML);
  EXPECT_EQ(std::string(out->buffer), "<p>one</p>\n\n<p>two</p>");
  dstring_free(out, true);
  const std::string messages = testing::internal::GetCapturedStderr();
  // 120 is the numeric value of the token type used above, so adding or moving types before it in
  // the list of token types changes this text. Only the beginning is compared; further output
  // after it is accepted.
  EXPECT_EQ(messages.rfind("Unknown token type: 120 (0:3)\n* (120) 0:3\t'one'\n", 0), 0u) << messages;
}

TEST(HtmlWriter, EpubStylesheetsAndImagesBecomeAssets) {
  srand(9);
  // The format alone, with no bits set, moves the stylesheet and the image to addresses below
  // "assets/". The old addresses must be gone completely, as they would lead to nothing inside the
  // book. The new names are not compared, only the folder in front of them.
  const std::string html = exported("CSS: s.css\n\n![i](pic.png)\n\n{{TOC}}\n", 0, FORMAT_EPUB);
  EXPECT_EQ(html.find("s.css"), std::string::npos);
  EXPECT_EQ(html.find("pic.png"), std::string::npos);
  EXPECT_NE(html.find("<link type=\"text/css\" rel=\"stylesheet\" href=\"assets/"), std::string::npos);
  EXPECT_NE(html.find("<img src=\"assets/"), std::string::npos);
  // Catches both ways the marker could remain: as its literal text and as the class of a generated
  // list.
  EXPECT_EQ(html.find("TOC"), std::string::npos);
}

}  // namespace
