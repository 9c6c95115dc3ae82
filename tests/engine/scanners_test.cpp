#include "scanners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using Scanner = size_t (*)(const char *);

struct NamedScanner {
  Scanner scan;
  const char *name;
};

#define SCANNER(f) \
  NamedScanner { f, #f }

const NamedScanner kAllScanners[] = {
    SCANNER(scan_setext_underline),
    SCANNER(scan_fence),
    SCANNER(scan_fence_start),
    SCANNER(scan_definition_line),
    SCANNER(scan_meta_line),
    SCANNER(scan_table_separator),
    SCANNER(scan_abbreviation_definition),
    SCANNER(scan_citation_definition),
    SCANNER(scan_footnote_definition),
    SCANNER(scan_glossary_definition),
    SCANNER(scan_link_definition),
    SCANNER(scan_link_definition_plain),
    SCANNER(scan_html_block),
    SCANNER(scan_html_line),
    SCANNER(scan_html),
    SCANNER(scan_html_comment),
    SCANNER(scan_url),
    SCANNER(scan_email),
    SCANNER(scan_attributes),
    SCANNER(scan_nonspace_run),
};

struct Case {
  NamedScanner scanner;
  std::string input;  // the text before its terminating NUL
  size_t expected;
};

std::string printable(const std::string &text) {
  std::string out;
  for (unsigned char b : text) {
    if (b == '\n')
      out += "\\n";
    else if (b == '\r')
      out += "\\r";
    else if (b == '\t')
      out += "\\t";
    else if (b < 0x20 || b >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else
      out += static_cast<char>(b);
  }
  return out;
}

// Bytes placed after the terminating NUL: each would lengthen some match if a
// scanner read on past the NUL.
const char *const kGuards[] = {"", "def", "\n", "\n\"t\"\n", "-->\n", ">\n", "=x>\n", " c=d", "|-|\n"};

// Every case must give its length whatever follows the NUL.
void expect_cases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    for (const char *guard : kGuards) {
      std::string buffer = c.input;
      buffer.push_back('\0');
      buffer += guard;
      EXPECT_EQ(c.scanner.scan(buffer.c_str()), c.expected)
          << c.scanner.name << " on \"" << printable(c.input) << "\" then NUL and \"" << printable(guard)
          << '"';
    }
  }
}

TEST(ScanLineOpenings, Table) {
  const NamedScanner setext = SCANNER(scan_setext_underline), fence = SCANNER(scan_fence),
                     start = SCANNER(scan_fence_start), colon = SCANNER(scan_definition_line),
                     meta = SCANNER(scan_meta_line), table = SCANNER(scan_table_separator);
  expect_cases({
      // The NUL counts as one byte of a line end; CR LF is one line break.
      {setext, "==", 3},
      {setext, "---\r\n", 5},
      {setext, "--\rx", 3},
      {setext, "   ==", 6},
      {setext, "\xC2\xA0==\n", 5},
      {setext, "    ==", 0},
      {setext, "== ", 0},
      {setext, "=", 0},
      {setext, "- -", 0},
      {setext, "=-", 0},
      {setext, "==x", 0},

      {fence, "```", 4},
      {fence, "```  \n", 6},
      {fence, "````\t\r\n", 7},
      {fence, "~~~\n", 4},
      {fence, "   ```\n", 7},
      {fence, "    ```\n", 0},
      {fence, "``~", 0},
      {fence, "``", 0},
      {fence, "```x", 0},
      {fence, "~~~``\n", 0},

      {start, "```js\n", 6},
      {start, "```js", 6},
      {start, "``` \n", 5},
      {start, "```\xC3\xA9 x\n", 8},
      {start, "~~~~\n", 5},  // the fourth "~" is info
      {start, "~~~a`\n", 0},
      {start, "```j's\n", 0},
      {start, "```j`s\n", 0},
      {start, "````\n", 0},
      {start, "```\n", 0},
      {start, "```", 0},
      {start, "```js\xE2\x82\n", 0},

      {colon, ":", 0},
      {colon, ": ", 2},
      {colon, ":x", 2},
      {colon, ": x", 3},
      {colon, "  :\txyz", 5},
      {colon, ": \xC3\xA9", 4},
      {colon, ":\n", 0},
      {colon, ": \n", 2},
      {colon, ":\x80", 0},
      {colon, ":  \xC0\x80", 3},
      {colon, "    :x", 0},

      {meta, "Title:", 7},
      {meta, "a b: c", 7},
      {meta, "a\xC2\xA0k: x\n", 8},
      {meta, "1.x_y-z:\r\n", 10},
      {meta, "---\ntitle: x", 13},
      {meta, "  ---\r\na:\n", 10},
      {meta, "_a: b", 0},
      {meta, "-a: b", 0},
      {meta, " a: b", 0},
      {meta, "a b", 0},
      {meta, "---\n\n", 0},
      {meta, "---", 0},  // the opening line needs a line break
      {meta, "---\n", 0},
      {meta, "--\na:", 0},
      {meta, "--- \na:", 0},
      {meta, "a:\xC3", 0},
      {meta, "a: x\xE2\x82\n", 0},
      {meta, "a\xC2:", 0},

      {table, "|---|---|", 10},
      {table, "-|", 3},
      {table, " -|-", 5},
      {table, "|:-:|\t\r\n", 8},
      {table, "-+=:|", 6},
      {table, "-| -\n", 5},
      {table, "|-", 0},
      {table, "---", 0},
      {table, "||", 0},
      {table, "| |", 0},
      {table, " |-|", 0},
      {table, "|-- -|", 0},
      {table, "-|x", 0},
      {table, "-|-|\xF5", 0},
  });
}

TEST(ScanDefinitionLines, Table) {
  const NamedScanner abbreviation = SCANNER(scan_abbreviation_definition),
                     citation = SCANNER(scan_citation_definition),
                     footnote = SCANNER(scan_footnote_definition),
                     glossary = SCANNER(scan_glossary_definition), link = SCANNER(scan_link_definition),
                     plain = SCANNER(scan_link_definition_plain);
  expect_cases({
      // The line end is not part of these matches.
      {footnote, "[^a]: b", 7},
      {link, "[^a]: b", 7},
      {abbreviation, "[^a]: b", 0},
      {citation, "[^a]: b", 0},
      {glossary, "[^a]: b", 0},
      {footnote, "[^a]:\n", 0},
      {footnote, "[^a]:", 0},
      {footnote, "[^]: b", 0},
      {link, "[^]: b", 6},
      {abbreviation, "[>a]:b", 6},
      {citation, "[#a]: b \n", 8},
      {glossary, "[?a]: b\r\n", 7},
      {link, "[a\\]: x", 0},
      {link, "[a\\b]: x", 8},
      {link, "[\\\\a]: x", 8},
      {link, "[a[b]: x", 8},
      {link, "   [a]: b", 9},
      {link, "    [a]: b", 0},
      {link, "[a]: b\x80z", 6},
      {link, "[a]: b\xE2\x82", 6},
      {link, "[\xC3\xA9]: b", 7},
      {link, "[\xC0\x80]: b", 0},
      {link, "[]: b", 0},
      {link, "[a]b", 0},
      {link, "[a] : b", 0},
      {link, "[a]]: b", 0},
      {link, "[a\nb]: c", 0},

      // Destination, optional title, final line end.
      {plain, "[a]: x", 7},
      {plain, "[a]: x y", 0},
      {plain, "[a]: x\n\"t\"", 11},
      {plain, "[a]: x\n \"t\"", 7},  // an indented title is not taken
      {plain, "[a]: x\n(t)\n", 11},
      {plain, "[a]: x\r\n'ti tle' \r\n", 19},
      {plain, "[a]: x\n'open\n", 7},
      {plain, "[a]: x\n\"t\" x\n", 7},
      {plain, "[a]:\nx", 7},
      {plain, "[a]:  \n  x", 11},
      {plain, "[a]:\n\nx", 0},
      {plain, "[a]:", 0},
      {plain, "[a]: \n", 0},
      {plain, "[a]: x \"\n", 0},     // an unclosed title
      {plain, "[a]: x\" \"\n", 10},  // destination x, a title of one blank
      {plain, "[a]: x\"y\"\n", 10},
      {plain, "[a]: <x> 'y' \r\n", 15},
      {plain, "[a]: x (a(b)\n", 13},
      {plain, "[a]: x(y)z\n", 11},
      {plain, "[a]: x 'y' z\n", 0},
      {plain, "[a]: x 'y'z'\n", 0},
      {plain, "[a]: x\xC2\xA0\"t\"\n", 12},
      {plain, "[a]: x\n\"t\"\n\"u\"\n", 11},
      {plain, "[a]: x\xF5", 0},
      {plain, "[a]: x\n\"t\xC0\x80\"\n", 7},
  });
}

TEST(ScanHtml, Table) {
  const NamedScanner comment = SCANNER(scan_html_comment), html = SCANNER(scan_html),
                     block = SCANNER(scan_html_block), line = SCANNER(scan_html_line);
  expect_cases({
      {comment, "<!-- x -->", 10},
      {comment, "<!--a--->", 9},
      {comment, "<!-- a -- b -->", 15},
      {comment, "<!--a\n--->", 10},
      {comment, "<!--a\r\nb-->", 11},
      {comment, "<!--\xC3\xA9-->", 9},
      {comment, "<!---->", 0},
      {comment, "<!--->", 0},
      {comment, "<!--->-->", 0},
      {comment, "<!--a>b-->", 0},
      {comment, "<!--a\n-->", 0},
      {comment, "<!--a\n\nb-->", 0},
      {comment, "<!--a\r\n\r\nb-->", 0},
      {comment, "<!--\na-->", 0},
      {comment, "<!--a", 0},
      {comment, "<!--a--", 0},
      {comment, "<!--a\xC3-->", 0},
      {comment, "<!-a-->", 0},

      {html, "<a href=x.html>", 15},
      {html, "<img src=a.png/>", 16},
      {html, "<a/>", 4},
      {html, "<a />", 5},
      {html, "<a href=/x>", 0},
      {html, "<a b = 1>", 0},
      {html, "<a b= 1>", 8},
      {html, "<a\n>", 0},
      {html, "<a\nb=1>", 7},
      {html, "<a b=1\n c='d'>", 14},
      {html, "<a\n\nb=1>", 0},
      {html, "<video loop muted>", 18},
      {html, "<video LOOP>", 12},
      {html, "<a loops>", 9},
      {html, "<a b>", 5},
      {html, "<span hidden>", 13},
      {html, "<details open>", 14},
      {html, "<input type=\"checkbox\" disabled checked>", 40},
      {html, "<input disabled\n checked/>", 26},
      {html, "<a b c=1 d>", 11},
      {html, "<a b='x'c>", 0},  // a name without a value stands after a blank
      {html, "<a b =1>", 0},
      {html, "<ab=1>", 6},
      {html, "<a b=cd=1>", 10},
      {html, "<a b='x'c=1>", 12},
      {html, "<a b='x>y'>", 11},
      {html, "<a b=\"\xC3\xA9\">", 10},
      {html, "<a b=\xC3\xA9>", 0},
      {html, "<a b=\"x\ny\">", 0},
      {html, "<a b=\"x\x80\">", 0},
      {html, "</a >", 5},
      {html, "</a b>", 0},
      {html, "<1a>", 0},
      {html, "<a", 0},
      {html, "<!-- c -->", 10},

      {block, "<DIV>", 5},
      {block, "</p>", 4},
      {block, "<h1 class=x>", 12},
      {block, "<table\n class=x>", 16},
      {block, "<hr/>", 5},
      {block, "</div class=x>", 14},
      {block, "<divx=1>", 8},
      {block, "<pre>", 5},
      {block, "<pre=1>", 7},  // p with the attribute re
      {block, "<thead>", 7},
      {block, "<video autoplay>", 16},
      {block, "<div hidden>", 12},
      {block, "<div hidden >", 0},
      {block, "<div\n hidden>", 13},
      {block, "<div >", 0},
      {block, "<hr />", 0},
      {block, "<div\n>", 0},
      {block, "<span>", 0},
      {block, "<divx>", 0},
      {block, "<div1>", 0},
      {block, "<p", 0},

      {line, "<div>", 0},  // the NUL is no line end here
      {line, "<div> \n", 7},
      {line, "</a>\t\r\n", 7},
      {line, "<a b=1>\r", 8},
      {line, "<!-- x -->\n", 11},
      {line, "<div><span>\n", 0},
      {line, "<div> x\n", 0},
  });
}

TEST(ScanInline, Table) {
  const NamedScanner email = SCANNER(scan_email), url = SCANNER(scan_url),
                     attributes = SCANNER(scan_attributes), run = SCANNER(scan_nonspace_run);
  expect_cases({
      {email, "a@b", 3},
      {email, "MailTo:a@b", 10},
      {email, "a@b>c", 3},
      {email, "a@b c", 3},
      {email, "x.y+z@d@e", 9},
      {email, "a@b\x80", 3},
      {email, "mailto:@b", 0},
      {email, "a@", 0},
      {email, "@b", 0},
      {email, "a b@c", 0},
      {email, "a:b@c", 0},
      {email, "a@\xC2\xA0x", 0},

      {url, "FILE://x", 8},
      {url, "x-y://z", 7},
      {url, "-://x", 5},
      {url, "file://x y", 8},
      {url, "http://a>b", 8},
      {url, "http://\xC3\xA9", 9},
      {url, "http://x\xF5", 8},
      {url, "x@y", 3},
      {url, "mailto:a@b", 10},
      {url, "h323://x", 0},
      {url, "a.b://x", 0},
      {url, "a:x", 0},
      {url, "http://", 0},
      {url, "http:/x", 0},

      {attributes, " a=b c=d", 8},
      {attributes, "a=b_c=d", 7},
      {attributes, " a=b\n\nc=d", 4},
      {attributes, "a=b\n c=d", 8},
      {attributes, "\na=b", 4},
      {attributes, " a = b", 0},
      {attributes, "allowfullscreen", 15},
      {attributes, "AllowFullScreen", 15},
      {attributes, "a=1 allowfullscreen", 19},
      {attributes, "loop", 0},
      {attributes, "width=50%", 9},
      {attributes, "width=50% height=2", 18},
      {attributes, "width=50%%", 9},
      {attributes, "width=%", 0},
      {attributes, "a='5'%", 5},
      {attributes, "a=\"x y\" b='z'", 13},
      {attributes, "a=b c='x", 3},
      {attributes, "a='x", 0},
      {attributes, "a=", 0},
      {attributes, "a=b\xC3", 3},
      {attributes, "a=\"\xE2\x82\"", 0},

      {run, "abc def", 3},
      {run, "ab\xC2\xA0z", 2},
      {run, "a\tb", 1},
      {run, "a\rb", 1},
      {run, "\x01\x7F", 2},
      {run, "\xF0\x90\x80\x80x", 5},
      {run, "\xED\xA0\x80", 3},  // an encoded surrogate is a character
      {run, "\xF4\x8F\xBF\xBF", 4},
      {run, "\x80", 0},
      {run, "a\xE2\x82", 1},
      {run, "a\xC0\x80", 1},
      {run, "a\xF5", 1},
      {run, "\xE0\x9F\x80", 0},
      {run, "\xF0\x8F\xBF\xBF", 0},
      {run, "\xF4\x90\x80\x80", 0},
      {run, "", 0},
  });
}

// A run measured up to a limit: never longer than the limit, and read no
// further than the character that reaches it, so a caller that caps the run
// at a closing bracket does not read the rest of a long line.
TEST(ScanInline, NonspaceRunUpToALimit) {
  const struct {
    const char *text;
    size_t max;
    size_t length;
  } cases[] = {
      {"abc def", 10, 3}, {"abcdef", 4, 4},       {"abc", 0, 0},         {"", 5, 0},
      {" a", 5, 0},       {"a\xC3\xA9" "b", 2, 2}, {"a\xC3\xA9" "b", 3, 3}, {"ab\n", 10, 2},
      {"a\x80" "b", 10, 1}, {"ab\xC2\xA0z", 9, 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(scan_nonspace_run_max(c.text, c.max), c.length) << "«" << c.text << "» " << c.max;
  // Text without a NUL, followed by memory that cannot be read.
  text_before_unreadable_page run("http://x.com>");
  ASSERT_NE(run.text, nullptr);
  EXPECT_EQ(scan_nonspace_run_max(run.text, 12), 12u);
  EXPECT_EQ(scan_nonspace_run_max(run.text, 13), 13u);
}

// Every scanner at every offset of texts that end inside some construct, in
// buffers of exactly the text's size so that AddressSanitizer reports any read
// past the NUL or before the position.
TEST(ScanBounds, EveryOffsetOfExactBuffers) {
  const char *const texts[] = {
      "<!--",         "<!-- a --", "<a b='x",  "<a b=\"",       "<div\n", "<a\r",
      "[a]: x\n\"t",  "[a]:\r",    "[a\\",     "[^a]:",         "---\n",  "---\r",
      "key: value\r", "|-|-\r",    "```js\r",  "~~~",           ":\xC2",  "mailto:",
      "http://",      "a@",        "\xE2\x82", "x\xF0\x90\x80", "\xC2",   "allowfullscre",
      "a=b\n",        "</p",       "<pre",     "<h1 class=x\r", "==\r",   "x \xC2\xA0",
  };
  for (const char *text : texts) {
    const size_t length = strlen(text);
    char *buffer = static_cast<char *>(malloc(length + 1));
    ASSERT_NE(buffer, nullptr);
    memcpy(buffer, text, length + 1);
    for (size_t offset = 0; offset <= length; offset++)
      for (const NamedScanner &scanner : kAllScanners)
        EXPECT_LE(scanner.scan(buffer + offset), length - offset + 1)
            << scanner.name << " on \"" << printable(text + offset) << '"';
    free(buffer);
  }
}

// The trickiest languages, written out as regular expressions and compared
// with the scanners on many generated texts: the scanner must return the
// longest prefix that the expression matches as a whole. The NUL stands in
// the subject as \x1f, which the classes of text characters leave out.
struct Oracle {
  NamedScanner scanner;
  std::string pattern;
  std::vector<std::string> pieces;
  std::vector<std::string> leads;  // one of them starts each text
};

size_t longest_regex_prefix(const std::regex &expression, const std::string &text) {
  const std::string subject = text + '\x1f';
  size_t best = 0;
  for (size_t k = 1; k <= subject.size(); k++)
    if (std::regex_match(subject.begin(), subject.begin() + static_cast<long>(k), expression)) best = k;
  return best;
}

std::vector<Oracle> oracles() {
  const std::string blank = R"([ \t])", line_break = R"((?:\r\n|\n|\r))", line_end = R"((?:\r\n|\n|\r|\x1f))";
  const std::string separator = blank + "*(?:" + line_break + blank + "*)?";
  const std::string value = R"((?:[A-Za-z0-9.-]+|"[^"\r\n\x1f]*"|'[^'\r\n\x1f]*'))";
  const std::string attribute = "[A-Za-z_:][A-Za-z0-9_.:-]*=" + blank + "*" + value;
  // In an attribute run (not a tag) an unquoted value may end with "%".
  const std::string percent_attribute = "[A-Za-z_:][A-Za-z0-9_.:-]*=" + blank + R"(*(?:[A-Za-z0-9.-]+%?|"[^"
]*"|'[^'
]*'))";
  const std::string boolean = "(?:allowfullscreen|autoplay|controls|loop|muted)";
  // A name alone stands after a separator that is not empty.
  const std::string bare_name = "(?:" + blank + "+(?:" + line_break + blank + "*)?|" + blank + "*" +
                                line_break + blank + "*)[A-Za-z_:][A-Za-z0-9_.:-]*";
  const std::string attributes =
      "(?:" + separator + "(?:" + attribute + "|" + boolean + ")|" + bare_name + ")*";
  const std::string body_char = R"([^\r\n>\x1f])";
  const std::string comment = "<!--[^-\\r\\n>\\x1f](?:" + body_char + "|" + line_break + body_char + ")*-->";
  const std::string html = "(?:<[A-Za-z][A-Za-z0-9-]*" + attributes + blank + "*/?>|</[A-Za-z][A-Za-z0-9-]*" +
                           blank + "*>|" + comment + ")";
  const std::string block_names =
      "address|article|aside|blockquote|canvas|center|dd|dir|div|dl|dt|fieldset|figcaption|figure|"
      "footer|form|frameset|h1|h2|h3|h4|h5|h6|header|hgroup|hr|isindex|li|main|menu|nav|noframes|"
      "noscript|ol|output|p|pre|section|table|tbody|td|tfoot|th|thead|tr|ul|video";
  const std::string label = R"((?:\\*[^\]\\\r\n\x1f])+)";
  const std::string title = R"((?:"[^"\r\n\x1f]*"|'[^'\r\n\x1f]*'|\([^)\r\n\x1f]*\)))";
  const std::string plain = " {0,3}\\[" + label + "\\]:" + separator + R"([^ \t\r\n\x1f]+(?:)" + blank + "*" +
                            line_end + "|" + blank + "*" + title + blank + "*" + line_end + "|" + blank +
                            "*" + line_break + title + blank + "*" + line_end + ")";
  const std::string cell = "[-:+=]+";
  const std::string table = "(?:\\|" + blank + "*|" + blank + "*)" + cell + blank + "*\\|(?:" + blank + "*" +
                            cell + blank + "*\\|)*(?:" + blank + "*" + cell + ")?" + blank + "*" + line_end;
  const std::string meta =
      "(?: {0,3}-{3,}" + line_break + ")?[A-Za-z0-9][A-Za-z0-9_. \\t-]*:[^\\r\\n\\x1f]*" + line_end;

  // Pieces the texts are made of, and the starts given to them in turn.
  using Pieces = std::vector<std::string>;
  const Pieces tag_pieces = {" b=1", "b=c", "d",    "=",     "=x.y",     "='x'",     "=\"y >z\"",
                             "\"",   "'",   " ",    "\t",    "\n",       "\r\n",     "\r",
                             "-",    "_:",  "1",    " loop", "MUTED",    "autoplay", "/",
                             ">",    ">",   "> \n", ">\n",   "\xC3\xA9", " open"};
  const Pieces markup_pieces = {"</a", "<!--", " ", "a", "\n", "-", "-->", ">", "\t"};
  const Pieces comment_pieces = {"-", "--", "a", " ", "\n", "\r\n", "\r", "-->", "-->", "!"};
  const Pieces block_pieces = {"div", "DiV",      "p", "re", "th", "ead", "hR", "x", "=1",   " x=1", "\n",
                               " ",   "\n y='z'", "/", ">",  ">",  ">",   "'",  "=", "loop", " loop"};
  const Pieces attribute_pieces = {"a",
                                   "B",
                                   "=",
                                   "=1",
                                   "x.y",
                                   "_",
                                   ":",
                                   " ",
                                   "\t",
                                   "\n",
                                   "\r\n",
                                   "\"",
                                   "'",
                                   "%",
                                   "-",
                                   ">",
                                   " c='d e'",
                                   "allow",
                                   "allowfullscreen",
                                   "ALLOWfullscreen"};
  const Pieces definition_pieces = {"[",  "]", ":", "a", "\\", " ",  "\t", "\n", "\r\n",
                                    "\"", "'", "(", ")", "x",  "]:", "<",  ">"};
  const Pieces table_pieces = {"|", "-", ":", "+", "=", " ", "\t", "\n", "x", "\r\n", "--"};
  const Pieces meta_pieces = {"---\n", "-",  "a", "Z1", ": x", ":",    " ",
                              "\t",    "\n", "_", ".",  "key", "\r\n", "\xC3\xA9"};
  return {
      {SCANNER(scan_html), html, tag_pieces, {"<a", "<a", "<"}},
      {SCANNER(scan_html), html, markup_pieces, {""}},
      {SCANNER(scan_html_line), html + blank + "*" + line_break, tag_pieces, {"<a", "</a", "<!-- "}},
      {SCANNER(scan_html_comment), comment, comment_pieces, {"<!--", ""}},
      {SCANNER(scan_html_block),
       "</?(?:" + block_names + ")" + attributes + "/?>",
       block_pieces,
       {"<", "<div", "</p", "<pre", "<th"}},
      {SCANNER(scan_attributes),
       "(?:" + separator + "(?:" + percent_attribute + "|allowfullscreen))+",
       attribute_pieces,
       {""}},
      {SCANNER(scan_link_definition_plain), plain, definition_pieces, {"[a]:", ""}},
      {SCANNER(scan_table_separator), table, table_pieces, {"", "|"}},
      {SCANNER(scan_meta_line), meta, meta_pieces, {"", "---\n"}},
  };
}

TEST(ScanOracle, LongestPrefixOfTheLanguage) {
  std::mt19937 random(20240611);
  for (const Oracle &oracle : oracles()) {
    const std::regex expression(oracle.pattern, std::regex::ECMAScript | std::regex::icase);
    std::uniform_int_distribution<size_t> pick(0, oracle.pieces.size() - 1), count(1, 9);
    for (int i = 0; i < 2000; i++) {
      std::string text = oracle.leads[static_cast<size_t>(i) % oracle.leads.size()];
      for (size_t n = count(random); n > 0; n--) text += oracle.pieces[pick(random)];
      ASSERT_EQ(oracle.scanner.scan(text.c_str()), longest_regex_prefix(expression, text))
          << oracle.scanner.name << " on \"" << printable(text) << '"';
    }
  }
}

}  // namespace
