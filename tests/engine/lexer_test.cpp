/*
 * Checks how the lexer splits short texts into lines and tokens, and which numeric type each piece
 * gets. Most tests are tables: a text, sometimes extension flags, and the expected types or a dump
 * of the token tree. The helper lexed turns a text into a document token whose children are the
 * lines, whose children in turn are the tokens. Siblings are linked through next, and the first
 * child's tail is the last sibling. The remaining tests walk that tree by hand to check offsets,
 * the early stop and very long input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"
#include "token_types.h"

namespace {

constexpr uint64_t compat = ext::compatibility_mode;
constexpr uint64_t notes = ext::notes;

// One table row: the input, the extension bits (0 for none) and the expected line types as decimal
// numbers in line order, joined by single blanks. The comparison is on the whole string, so a
// missing or extra line fails too.
struct line_case {
  const char *text;
  uint64_t extensions;
  const char *types;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row. The message
// carries the text and the flags because the same text may appear in several rows with different
// flags.
void expect_line_types(std::initializer_list<line_case> cases) {
  for (const auto &c : cases) {
    lexed l(c.text, c.extensions);
    EXPECT_EQ(l.line_types(), c.types) << "text: «" << c.text << "» extensions " << c.extensions;
  }
}

TEST(LexerLines, LinesAndTheFinalEmptyLine) {
  // A line end at the end of the text opens one more, empty line, so "a\n" gives two types and "a"
  // one. "\r\n", "\r" and "\n" each count as one line end: "a\r\nb\rc\n" is three lines and the
  // final empty one. Lines of blanks and tabs get the same type as empty ones.
  expect_line_types({
      {"", 0, "38"},
      {"a", 0, "6"},
      {"a\n", 0, "6 38"},
      {"a\r\nb\rc\n", 0, "6 6 6 38"},
      {"a\n\nb", 0, "6 38 6"},
      {"\t\n    \n  \n", 0, "38 38 38 38"},
  });
  // Pins the offsets of that final line: "ab\n" is 3 bytes, so the line starts at 3, just past the
  // text, with length 0, and the document's length does not grow.
  lexed l("ab\n");
  EXPECT_EQ(l.document->len, 3u);
  EXPECT_EQ(l.document->child->tail->start, 3u);
  EXPECT_EQ(l.document->child->tail->len, 0u);
}

TEST(LexerLines, EachStepOfTheClassification) {
  // Neighbouring rows differ by one detail, to pin the border between two types. Three, four and
  // five backticks give 31, 32 and 33, and a word after the fence moves each up by three. "- -" is
  // a list item (20) but "-- --" a break (1). "[^a]: b" is 26 without flags and 24 with notes. "#
  // " stays plain text (6), as does "# " before a lone lead byte of UTF-8. When adding a step to
  // the classification, add the rows on both sides of its border.
  expect_line_types({
      // link and note definitions
      {"[a]: http://x", 0, "26"},
      {"[a]: http://x y", compat, "6"},
      {"[a]: http://x", compat, "26"},
      {"[^a]: b", 0, "26"},
      {"[^a]: b", notes, "24"},
      {"[>a]: b", notes, "22"},
      {"[#a]: b", notes, "23"},
      {"[?a]: b", notes, "25"},
      {"[^a]:", notes, "6"},
      {"[a] b", 0, "6"},
      // HTML, quotes, fences, definitions
      {"<div>", 0, "12"},
      {"<span>", 0, "6"},
      {"> quote", 0, "19"},
      {"  > quote", 0, "19"},
      {"```", 0, "31"},
      {"````\n", 0, "32 38"},
      {"`````", 0, "33"},
      {"```js", 0, "34"},
      {"````js", 0, "35"},
      {"``````js", 0, "36"},
      {"```", compat, "6"},
      {"``", 0, "6"},
      {": definition", 0, "28"},
      {": definition", compat, "6"},
      {":", 0, "6"},
      // underlines and thematic breaks
      {"a\n---", 0, "6 3"},
      {"a\n===", 0, "6 2"},
      {"a\n= =", 0, "6 6"},
      {"***", 0, "1"},
      {"* * *", 0, "1"},
      {"_ _ _", 0, "1"},
      {"___", 0, "1"},
      {"__", 0, "6"},
      {"- -", 0, "20"},
      {"- - \n", 0, "20 38"},
      {"-- --", 0, "1"},
      {"-- --  \n", 0, "1 38"},
      {"--- -", 0, "1"},
      {"*\t*  *", 0, "1"},
      {"* * x", 0, "20"},
      // comments
      {"<!--", 0, "39"},
      {"<!--\n", 0, "39 38"},
      {"<!-- x", 0, "6"},
      {"-->\n", 0, "37 38"},
      {"--> x", 0, "6"},
      // tables
      {"a | b", 0, "9"},
      {"| a | b |", 0, "9"},
      {"|---|:--:|", 0, "10"},
      {"--|--", 0, "10"},
      {"a | b\n--|--", compat, "6 6"},
      {"| a |", compat, "6"},
      // list items
      {"+ a", 0, "20"},
      {"+a", 0, "6"},
      {"* a", 0, "20"},
      {"- a", 0, "20"},
      {"-a", 0, "6"},
      {"-\n", 0, "6 38"},
      {"1. a", 0, "21"},
      {"12.\ta", 0, "21"},
      {"1.a", 0, "6"},
      {"1.\n", 0, "6 38"},
      {"a 1. b", 0, "6"},
      // indented lines
      {"    code", 0, "8"},
      {"\tcode", 0, "7"},
      {"      code", 0, "8"},
      // headers
      {"# Title", 0, "13"},
      {"###### Title", 0, "18"},
      {"####### Title", 0, "6"},
      {"#Title", 0, "6"},
      {"# ", 0, "6"},
      {"#\n", 0, "6 38"},
      {"#  \n", 0, "6 38"},
      {"##\tTitle ##", 0, "14"},
      {"# \xC3\xA9", 0, "13"},
      {"# \xC3", 0, "6"},
      // table of contents
      {"{{TOC}}", 0, "27"},
      {"{{TOC:2}}", 0, "27"},
      {"{{TOC:1-3}}", 0, "27"},
      {"{{TOC}}", compat, "6"},
      {"{{TOC:x}}", 0, "6"},
      // anything else
      {"plain words", 0, "6"},
      {"*emphasis*", 0, "6"},
      {" one space", 0, "6"},
  });
}

TEST(LexerLines, FirstLineMetadataRules) {
  // Metadata (29) depends on position as well as on form: it has to begin on the first line and
  // ends at the first empty one, so "Later: y" after a gap is plain text. A first line that is
  // plain or a break also rules it out for the lines below. A "---" on line one opens the block as
  // 4, while the later one is 3. Both no_metadata and compat turn the rule off.
  expect_line_types({
      {"Title: x\nAuthor: y\n\nBody\n", 0, "29 29 38 6 38"},
      {"Title:\nb: c\n", 0, "6 6 38"},
      {"Title:  \t\nb: c\n", 0, "6 6 38"},
      {"Title: x", ext::no_metadata, "6"},
      {"Title: x", compat, "6"},
      {"---\nTitle: x\n---\n", 0, "4 29 3 38"},
      {"---", ext::no_metadata, "3"},
      {"a\n---\n", 0, "6 3 38"},
      {"***\nTitle: x\n", 0, "1 6 38"},
      {"\nTitle: x\n", 0, "38 6 38"},
      {"http://x.org: y", 0, "6"},
      {"file://x: y", 0, "6"},
      {"Title: x\n\nLater: y", 0, "29 38 6"},
      {"My key.a-b_c: value", 0, "29"},
      {"_key: value", 0, "6"},
  });
}

TEST(LexerTokens, TokenStreams) {
  struct {
    const char *text;
    uint64_t extensions;
    const char *dump;
  } cases[] = {
      {"####### word", 0, "* (0) 0:12\n\t* (6) 0:12\n\t\t* (213) 0:1\n\t\t* (192) 1:7\n\t\t* (221) 8:4\n"},
      // two spaces before a line end, then a one-space indent on the next line
      {"a  \n b", 0,
       "* (0) 0:6\n\t* (6) 0:4\n\t\t* (221) 0:1\n\t\t* (214) 1:3\n"
       "\t* (6) 4:2\n\t\t* (186) 4:1\n\t\t* (221) 5:1\n"},
      {"a\n b", 0,
       "* (0) 0:4\n\t* (6) 0:2\n\t\t* (221) 0:1\n\t\t* (216) 1:1\n"
       "\t* (6) 2:2\n\t\t* (186) 2:1\n\t\t* (221) 3:1\n"},
      {"a \n  b", 0,
       "* (0) 0:6\n\t* (6) 0:3\n\t\t* (221) 0:1\n\t\t* (216) 1:2\n"
       "\t* (6) 3:3\n\t\t* (186) 3:2\n\t\t* (221) 5:1\n"},
      {"a\\\nb", 0,
       "* (0) 0:4\n\t* (6) 0:3\n\t\t* (221) 0:1\n\t\t* (214) 1:2\n\t* (6) 3:1\n\t\t* (221) 3:1\n"},
      // list markers lose the whitespace after them
      {"-   x", 0, "* (0) 0:5\n\t* (20) 0:5\n\t\t* (200) 0:1\n\t\t* (221) 4:1\n"},
      {"-     x", 0, "* (0) 0:7\n\t* (20) 0:7\n\t\t* (200) 0:1\n\t\t* (221) 6:1\n"},
      {"1. [x]", 0,
       "* (0) 0:6\n\t* (21) 0:6\n\t\t* (201) 0:2\n\t\t* (137) 3:1\n\t\t* (221) 4:1\n\t\t* (138) 5:1\n"},
      {"1.x 2. y", 0, "* (0) 0:8\n\t* (6) 0:8\n\t\t* (221) 0:4\n\t\t* (218) 4:2\n\t\t* (221) 6:2\n"},
      // header markers, opening and closing
      {"# A #", 0, "* (0) 0:5\n\t* (13) 0:5\n\t\t* (194) 0:2\n\t\t* (221) 2:2\n\t\t* (194) 4:1\n"},
      {"> a", 0, "* (0) 0:3\n\t* (19) 0:3\n\t\t* (193) 0:1\n\t\t* (221) 1:2\n"},
      // a NUL ends the scan: the rest is one text token
      {std::string("a*\0*b\n", 6).c_str(), 0, ""},
  };
  for (const auto &c : cases) {
    if (!*c.dump) continue;
    lexed l(c.text, c.extensions);
    EXPECT_EQ(l.dump(), c.dump) << "text: «" << c.text << "»";
  }
}

TEST(LexerTokens, NulEndsTheScan) {
  // The length 7 is needed because a plain C string would end at the NUL. The last token covers
  // bytes 2 to 6, thus the NUL, "*b", the line end and "c". The line end in there starts no second
  // line.
  lexed l(std::string("a*\0*b\nc", 7));
  const token *line = l.document->child;
  // ASSERT rather than EXPECT: the next lines dereference this pointer, so the test has to stop if
  // it is null.
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->next, nullptr);
  const token *last = line->child->tail;
  EXPECT_EQ(last->type, TEXT);
  EXPECT_EQ(last->start, 2u);
  EXPECT_EQ(last->len, 5u);
}

// The type of each token of the first line.
std::string token_types_of(const char *text) {
  lexed l(text);
  std::string types;
  // The first child is the first line, and its first child starts the token list. Later lines are
  // not visited, so a row such as "a \n" lists nothing for the empty line that follows.
  for (const token *t = l.document->child->child; t; t = t->next)
    types += (types.empty() ? "" : " ") + std::to_string(t->type);
  return types;
}

TEST(LexerTokens, EveryRuleOfTheTable) {
  // Rows put several tokens side by side with blanks between them, which show up as 221. Length
  // matters for runs: two or three spaces give 186, five give 185, six give 185 and then 186. The
  // literal with \xA0 is split before "b" because a hex escape would otherwise take the "b" as
  // another digit.
  struct {
    const char *text;
    const char *types;
  } cases[] = {
      {"a\tb", "221 184 221"},
      {"a  b", "221 186 221"},
      {"a   b", "221 186 221"},
      {"a \tb", "221 186 184 221"},
      {"a b", "221"},
      {"a\xC2\xA0\xC2\xA0"
       "b",
       "221 186 221"},
      {"a     b", "221 185 221"},
      {"a      b", "221 185 186 221"},
      {"a \n", "221 216"},
      {"a   \n", "221 214"},
      {"\\\\( \\\\) \\\\[ \\\\]", "172 221 173 221 174 221 175"},
      {"\\\\a", "167 221"},
      {"\\* \\ \\a", "167 221 167 208 221"},
      {"![ !a", "143 221"},
      {"\"", "161"},
      {"'' '", "166 221 160"},
      {"$$ $", "177 221 176"},
      {"%", "219"},
      {"&amp; &AMP; &#123; &#x1F; &copy; & &#; &#xZ;",
       "152 221 152 221 168 221 168 221 168 221 151 221 151 213 221 151 213 221"},
      {"( ) * / : > ] _", "145 221 146 221 131 221 181 221 156 221 148 221 138 221 132"},
      {"++} +", "86 221 180"},
      {"--- --> --} -- -", "157 221 170 221 88 221 158 221 158"},
      {"... . . . ..", "159 221 159 221"},
      {"<!-- <<} <", "169 221 90 221 147"},
      {"==} =", "97 221 178"},
      {"[# [% [> [? [^ [", "142 221 144 221 139 221 141 221 140 221 137"},
      {"^ ||| ```", "182 221 179 221 154"},
      {"{++ {-- {== {>> {~~", "85 221 87 221 96 221 89 221 91"},
      {"{{TOC}} {{TOC:1}} {{TOC:1-2}}", "205 221 206 221 207"},
      {"{{ {= {", "149 221 209 221 210"},
      {"}} }", "150 221 211"},
      {"~> ~~} ~~ ~", "92 221 95 221 128 221 183"},
      {"x ## y", "221 188 221"},
      {"x #y", "221 213 221"},
      {"123abc", "221"},
  };
  for (const auto &c : cases) EXPECT_EQ(token_types_of(c.text), c.types) << "text: «" << c.text << "»";
}

TEST(LexerLines, StopFlagEndsAfterTheFirstEmptyLine) {
  test_engine t("Title: x\n\nBody\n\nMore\n", 0);
  token *document = tokenize_lines(t.e, t.e->source->length, true);
  std::string types;
  for (const token *line = document->child; line; line = line->next)
    types += std::to_string(line->type) + " ";
  EXPECT_EQ(types, "29 38 ");
  EXPECT_EQ(document->len, 10u);
  // This tree comes straight from tokenize_lines, not through lexed, so the test has to free it
  // itself.
  token_free(document);
}

TEST(LexerLines, HostileInputStaysLinear) {
  // Long runs that a naive lexer would rescan at every byte.
  for (char c : {'#', ' ', '1', '`', '|', '&', '-', '.', '*'}) {
    // No time is asserted: rescanning 200000 bytes from each position would take some 20 billion
    // steps, so a regression shows as a run that hardly ends. The length check proves that the
    // scan reached the end of the text.
    std::string text(200000, c);
    text += "\nx";
    lexed l(text);
    EXPECT_EQ(l.document->len, text.size()) << c;
  }
  std::string lines;
  // Many short nested lines instead of one long one: 100000 lines of 6 bytes, 600000 bytes in all.
  for (int i = 0; i < 100000; ++i) lines += "> - a\n";
  lexed l(lines);
  EXPECT_EQ(l.document->len, lines.size());
}

}  // namespace
