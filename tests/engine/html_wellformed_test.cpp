// A complete HTML document written from a text that uses every construct is
// well-formed XML: xmllint reads it without a complaint.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "xmllint_support.h"

namespace {

const char every_construct[] = R"(Title: Every <construct> & more
Author: "Someone"
CSS: style.css
Language: de
Quotes Language: french
HTML Header: <meta name="robots" content="none"/>
HTML Footer: <p class="footer">footer</p>

{{TOC}}

# Intro [intro-label]

Setext Header
=============

Some *emphasis*, **strong**, ~~struck~~, H~2~O, x^2^, 2^nd, `code <span>`, "quotes" and 'single',
dashes -- and --- and dots... it's, an escaped\ space, \*stars\*, a hard break  
and AT&T < 3 > 2, [%author], inline <span class="x">HTML</span> and <!-- a comment -->.

A [link](http://example.com/?a=1&b=2 "A 'title'" class="c&d"), a [reference][ref], a
[shortcut], an autolink <http://example.com>, an address <someone@example.com>, and
![an inline image](img.png "Title" width=40 height="2em").

![A figure with *emphasis*](figure.png width="50%")

[ref]: http://example.com/ref "Ref title" rel=nofollow
[shortcut]: /short

Math $x^2$ and $$\int f$$ and \\(a\\) and \\[b\\].

Changes: {++added++}, {--deleted--}, {~~old~>new~~}, {==highlighted==}, {>>a comment<<}.

Notes[^fn], again[^fn], inline[^An *inline* note.], a citation [#Smith], with a locator
[p. 12][#Smith], not cited [not cited][#Jones], glossary [?Term] and Term, inline glossary
[?(API) An interface], an abbreviation HTML, [>HTML] and [>(CSS) Cascading Style Sheets].

[^fn]: The footnote.

    Its second paragraph.

[#Smith]: Smith, J. *A Book*.

[#Jones]: Jones, K.

[?Term]: The glossary definition.

[>HTML]: Hypertext Markup Language

- [ ] open task
- [x] done task
- plain item
    1. nested
    2. ordered

1. loose

2. list

> A quote with a [link](/q).
>
> > And a nested one.

שלום, עולם. A Hebrew paragraph.

> «هذا اقتباس» طويل
>
> English inside it.

- [x] משימה

| Left | Centre | Right | None |
|:-----|:------:|------:|------|
| a    | b      | c     | d    |
| spans two     || e     | f    |
[Caption of *the* table][table-label]

Term one
: Definition one

Term two
: Definition two

After the definitions.

    indented <code> & more

```
no language
```

```python
def f(): return "<x>"
```

```mermaid
graph TD; A-->B;
```

```flowchart
st=>start: Start
```

```{=html}
<div class="raw">raw html</div>
```

<div class="block">
<p>An HTML block</p>
</div>

***

The end.
)";

TEST(HtmlWellFormed, EveryConstructInACompleteDocument) {
  for (uint64_t extensions :
       {ext::full_page_set, ext::full_page_set | ext::smart_typography,
        ext::full_page_set | ext::critic_accept, ext::full_page_set | ext::critic_reject}) {
    const std::string html = exported(every_construct, extensions);
    ASSERT_NE(html.find("<figure>"), std::string::npos);
    ASSERT_NE(html.find("<div class=\"glossary\">"), std::string::npos);
    ASSERT_NE(html.find("<blockquote dir=\"rtl\">"), std::string::npos);
    EXPECT_EQ(run_xmllint(html), "status 0\n") << html;
  }
  EXPECT_EQ(run_xmllint(exported(every_construct, ext::epub_set, FORMAT_EPUB)), "status 0\n");
}

// Wrapped list items in loose lists and comments that their block does not
// close: an HTML parser reads the page with no stray end tag, and as XML it
// is well-formed (a comment left open is not).
TEST(HtmlWellFormed, WrappedItemsAndOpenCommentsReadAsHtml) {
  const char *const documents[] = {
      "- a\n  more\n- b\n\n- c\n",
      "1. a\n   more\n    - sub\n    - sub two\n2. b\n\n3. [x] c\n   wrapped\n",
      "* one\n* two\n  wrapped\n\n  second paragraph\n* three\n    > quoted\n",
      "<!-- a comment\n- b\n-->\n\nThe rest of the page.\n",
      "<div>\n<!-- open\n\nThe rest of the page.\n-->\n</div>\n",
  };
  for (const char *markdown : documents) {
    for (int16_t format : {int16_t{FORMAT_HTML}, int16_t{FORMAT_EPUB}}) {
      const std::string html = exported(markdown, ext::full_page_set, format);
      EXPECT_EQ(html_parser_errors(html), "") << html;
      EXPECT_EQ(run_xmllint(html), "status 0\n") << html;
    }
  }
  EXPECT_EQ(html_parser_errors(exported(every_construct, ext::full_page_set)), "");
}

// Control bytes and bytes that are not UTF-8, wherever a damaged file or a
// paste puts them (text, code, a heading, an address, raw HTML, metadata, a
// cell, a note), reach the page as U+FFFD: the EPUB page and the complete
// HTML stay well-formed UTF-8 XML.
TEST(HtmlWellFormed, UnreadableBytesBecomeReplacementCharacters) {
  using namespace std::string_literals;
  const std::string documents[] = {
      "Title: t\x01itle\n\na\x0b b\x1f c\x7f d\xff e\xc3(\n"s,
      "# H\x02 \xe2\x82\n\n`c\x03\xfe`\n\n```\nblock\x04\xc0\x80\n```\n"s,
      "[l](http://x.org/\x05\xf5 \"t\x06\") <span title=\"\x0e\xed\xa0\x80\">raw\x10</span>\n"s,
      "<div>\n\x11\xef\xbf\xbe\n</div>\n\n| a\x12 | b\x9f |\n|---|---|\n| c | d\x1b |\n"s,
      "Note[^n]\x0c.\n\n[^n]: n\x08\xe0\x80\xaf.\n"s,
      "a\0 <b>x</b> & \"q\"\x07\n\n# H\n"s,
  };
  // Each such byte is one U+FFFD, in a long plain run as well as alone.
  EXPECT_EQ(exported("x\x01y\xffz 12345678\x02 long plain text\x1f\x7f.\n", 0),
            "<p>x\uFFFDy\uFFFDz 12345678\uFFFD long plain text\uFFFD\x7f.</p>");
  for (const std::string &markdown : documents) {
    const std::string pages[] = {exported(markdown, ext::epub_set, FORMAT_EPUB),
                                 exported(markdown, ext::full_page_set)};
    for (const std::string &page : pages) {
      EXPECT_EQ(run_xmllint(page), "status 0\n") << page;
      EXPECT_NE(page.find("\xEF\xBF\xBD"), std::string::npos) << page;
    }
  }
}

// References and line breaks typed as HTML takes them, wherever they stand
// (text, a heading, a cell, a note, an attribute, an HTML block): the
// book's page, and the pages with their assets, are well-formed XML; a
// reference to a character XML cannot carry is U+FFFD.
TEST(HtmlWellFormed, ReferencesAndLineBreaksTypedAsHtml) {
  const char *const documents[] = {
      "Refs &#0; &#xD800; &#x110000; &#xFFFE; &#1; &#65534; &#xDFFF;, named &copy; &nbsp; &unknown;\n",
      "# Head &#0; &eacute;<br>\n\nline<br>break<BR>x<br />y<img src=\"p.png\" alt=\"&#1;\"><hr>\n",
      "| a<br>b | &#0; &copy; |\n|---|---|\n| c<BR>d | e |\n",
      "Note[^n].\n\n[^n]: A note &#x110000; with<br>a break.\n",
      "<span title=\"&#0; &copy; a&b\">x</span> and <a href=\"?a=1&b=2\">l</a>\n",
      "<div>\n&#0; &copy; & <br> <IMG SRC=\"p.png\"> <!-- & <br> --> <p>p</p>\n</div>\n",
  };
  for (const char *markdown : documents) {
    for (int16_t format : {int16_t{FORMAT_EPUB}, int16_t{FORMAT_HTML_WITH_ASSETS}}) {
      const std::string page = exported(markdown, ext::full_page_set, format);
      EXPECT_EQ(run_xmllint(page), "status 0\n") << page;
    }
  }
  const std::string page = exported(documents[0], ext::epub_set, FORMAT_EPUB);
  EXPECT_NE(page.find("Refs \uFFFD \uFFFD \uFFFD \uFFFD \uFFFD \uFFFD \uFFFD"), std::string::npos) << page;
  // The complete HTML page keeps HTML's names, and is XML with none.
  EXPECT_EQ(run_xmllint(exported("Refs &#0; &#xD800; &#1; &amp;\n", ext::full_page_set)), "status 0\n");
}

// The XHTML pages of a text: the book's, and those with their assets.
std::vector<std::string> xhtml_pages(const char *markdown) {
  std::vector<std::string> pages;
  for (int16_t format :
       {int16_t{FORMAT_EPUB}, int16_t{FORMAT_HTML_WITH_ASSETS}, int16_t{FORMAT_HTML_WITH_ASSETS_ALT}})
    pages.push_back(exported(markdown, ext::full_page_set, format));
  return pages;
}

// Raw HTML that HTML reads and XML does not, wherever it stands (text, a
// heading, a cell, a note, an HTML block, raw content for the page): a
// reference in upper-case hexadecimal, "<" and ">" in quoted values, values
// without quotes, attributes standing alone or twice or with names XML
// cannot take, hyphens in comments, declarations and instructions, a "<"
// that starts nothing, "]]>". The XHTML pages are well-formed, and the tags
// stay tags.
TEST(HtmlWellFormed, RawHtmlThatOnlyHtmlReads) {
  const char *const documents[] = {
      "A quote &#X22;, a face &#X1F600; and <span title=\"&#X3C;\">s</span>.\n",
      "# x <span title=\"a<b\">s</span> and <img alt=\"a<b\" src=\"p.png\">\n\n<div "
      "title=\"a<b\">\nd\n</div>\n",
      "| <span title='c>d' class=\"a<b\">s</span> | <video controls src=v.mp4></video> |\n|---|---|\n| x | y "
      "|\n",
      "Note[^n].\n\n[^n]: A <video src=v.mp4 controls autoplay=autoplay controls></video> note.\n",
      "<div>\n<input checked disabled CHECKED @click=f :x=1 a:b=2 data-a=1 c=\"1\"d='2'/>\n</div>\n",
      "x <!-- a -- b --> y <!-- c ---> z\n\n<!-- d -- e --->\n\n<!-->\n",
      "<div>\n<!DOCTYPE html> <?php echo 1 ?> <!--x--y--> a < b ]]> <o:p>c</o:p> </br> </img> "
      "<a/b=1>e</a>\n</div>\n",
      "```{=*}\n<p>a<br>b <input checked> <!-- -- --> c < d</p>\n```\n\n`<input checked>`{=*}\n",
  };
  for (const char *markdown : documents) {
    for (const std::string &page : xhtml_pages(markdown)) {
      EXPECT_EQ(run_xmllint(page), "status 0\n") << page;
      for (const char *escaped : {"&lt;span", "&lt;img", "&lt;input", "&lt;video"})
        EXPECT_EQ(page.find(escaped), std::string::npos) << page;
    }
  }
}

// Raw HTML that leaves elements open or ends ones that are not, wherever it
// stands (a paragraph, emphasis, a heading and the table of contents, a
// cell, a list item, a note, HTML blocks, the page's head and foot), and
// attributes standing alone: the XHTML pages are well-formed and keep every
// word.
TEST(HtmlWellFormed, RawHtmlThatDoesNotBalance) {
  const char *const documents[] = {
      "A <b>bold w1 paragraph\n\nnext </div> w2 and </b> </body></html> w3\n",
      "*a <b>w1* w2</b> **<i>w3** `<b>` [<span hidden>w4](/u) <B>w5</b> <i>w6</I>\n",
      "{{TOC}}\n\n# Head <em>w1\n\n## Second </em> w2 <span hidden>\n",
      "| a <b> w1 | b |\n|---|---|\n| c </i> w2 | d <span> w3 |\n",
      "- <div>w1\n- </div> w2 <details open>\n\n  w3\n\n- w4 </li> </ul>\n",
      "Note[^n] w1.\n\n[^n]: A <b>note w2\n\n    more </div> w3\n",
      "<div class=\"x\">\n\nw1 inside\n\n</div>\n\n<div>\n<p>w2 <b>open\n\n</span> w3\n\n<section>\nw4\n",
      "<details open>\n<summary>w1</summary>\n\nw2 <input type=\"checkbox\" disabled checked> "
      "w3\n\n</details>\n",
      "Title: t\nHTML Header: <b><meta name=x>\nHTML Footer: <div>w1 <i>\n\nw2 </head>\n",
      "```{=*}\n<div><p>w1 <b>w2\n```\n\nw3 `<i>`{=*} w4\n",
  };
  for (const char *markdown : documents) {
    for (const std::string &page : xhtml_pages(markdown)) {
      EXPECT_EQ(run_xmllint(page), "status 0\n") << markdown << "\n" << page;
      for (const char *word : {"w1", "w2", "w3", "w4", "w5", "w6"})
        if (strstr(markdown, word)) {
          EXPECT_NE(page.find(word), std::string::npos) << word << " in\n" << page;
        }
    }
  }
}

// Random documents of Markdown and raw HTML in pieces that seldom balance:
// every XHTML page is well-formed and keeps every word of the text.
TEST(HtmlWellFormed, RandomDocumentsWithRawHtml) {
  // clang-format off
  const std::vector<std::string> pieces = {
      "\n", "\n\n", "\n\n", "# ", "- ", "1. ", "> ", "    ", "*", "**", "`", "[", "](/u)", "|", "[^n]", "&nbsp;",
      "<b>", "</b>", "<B>", "</i>", "<i>", "<span hidden>", "</span>", "<span title=\"a<b\">", "<div>", "</div>",
      "<details open>", "</details>", "<summary>", "</summary>", "<input type=\"checkbox\" disabled checked>",
      "<p>", "</p>", "</li>", "</em>", "<br>", "</br>", "<!-- c -->", "<video controls>", "</video>", "</body>",
      "<td>", "</tr>", "<o:p>", "</o:p>", "<table>",
      "\n<div class=x>\n", "\n</div>\n", "\n<section>\n", "\n<details open>\n"};
  // clang-format on
  std::mt19937 random(20240917);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1), length(5, 40), coin(0, 3);
  std::vector<std::string> documents, pages;
  std::vector<int> words;
  for (int d = 0; d < 300; ++d) {
    std::string markdown = coin(random) ? "" : "Title: t\nHTML Footer: <div><i>\n\n";
    int word = 0;
    for (size_t n = length(random); n > 0; --n) {
      if (coin(random))
        markdown += pieces[pick(random)];
      else
        markdown += "w" + std::to_string(++word) + "x ";
    }
    markdown += "\n\n[^n]: The note.\n";
    documents.push_back(markdown);
    words.push_back(word);
    pages.push_back(exported(markdown, ext::full_page_set, d % 2 ? FORMAT_EPUB : FORMAT_HTML_WITH_ASSETS));
  }
  const std::vector<std::string> reports = xmllint_reports(pages);
  for (size_t d = 0; d < documents.size(); ++d) {
    EXPECT_EQ(reports[d], "") << documents[d] << "\n" << pages[d];
    for (int word = 1; word <= words[d]; ++word)
      EXPECT_NE(pages[d].find("w" + std::to_string(word) + "x"), std::string::npos)
          << "word " << word << " of\n"
          << documents[d] << "\n"
          << pages[d];
  }
}

}  // namespace
