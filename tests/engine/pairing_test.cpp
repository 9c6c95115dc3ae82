/*
 * Parses Markdown texts and compares the token trees, written by render as nested type codes, with
 * strings that show which delimiters found a partner. The tables of small cases go through
 * expect_pairs, which also has expect_sound_tree check the links, mates and ranges of each tree.
 * Two tests look beneath the parser, at the character classes and at the tables filled from the
 * extension bits. The last ones use large inputs for the nesting limit, the search among many
 * openers and plain survival. The expected strings hold numeric type codes, so renumbering the
 * token types breaks them.
 */
#include "pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_parser.h"
#include "char_class.h"
#include "engine_test_support.h"
#include "token_types.h"

namespace {

// Short names for the extension bits, which the cases combine with "|"; 0 in a case means that
// none of them is set.
constexpr uint64_t compat = ext::compatibility_mode;
constexpr uint64_t notes = ext::notes;
constexpr uint64_t critic = ext::critic_markup;
constexpr uint64_t smart = ext::smart_typography;

using paired = parsed;

// A chain as nested type codes; text tokens show their text.
std::string render(const token *first, const char *source) {
  // Walks siblings in a loop but recurses into children, so it is meant for shallow trees. For
  // "a*b*c" it gives 77[221'a' 115[133 221'b' 134] 221'c'].
  std::string out;
  for (const token *t = first; t; t = t->next) {
    // out is local to each call, so the first token of every chain gets no space before it.
    if (!out.empty()) out += ' ';
    out += std::to_string(t->type);
    if (t->type == TEXT) out += "'" + std::string(source + t->start, t->len) + "'";
    if (t->child) out += "[" + render(t->child, source) + "]";
  }
  return out;
}

// Tells expect_sound_tree which tokens must cover their children. The range relies on the pair
// types lying next to each other in the numbering; the HTML comment lies outside it and is named
// on its own.
bool is_pair_container(uint16_t type) {
  return (type >= PAIR_CRITIC_ADD && type <= PAIR_STRIKETHROUGH) || type == PAIR_HTML_COMMENT;
}

// Checks the tree without recursion: sibling links both ways, each chain
// head's tail, every token reached once, mates that point back and lie in
// the tree, pair containers that cover their children. Returns the depth.
size_t expect_sound_tree(const token *root) {
  // Mates are only collected during the walk, because a mate may be reached later than the token
  // that points to it.
  std::vector<const token *> seen{root}, mates;
  struct frame {
    const token *parent;
    size_t depth;
  };
  // An explicit stack replaces recursion, so very deep trees cannot exhaust the call stack. Only
  // tokens with children are pushed: a root whose child has childless children gives depth 2.
  std::vector<frame> todo{{root, 1}};
  size_t deepest = 0, faults = 0;
  // Stops after about five faults, so that one broken tree does not flood the output.
  while (!todo.empty() && faults < 5) {
    frame f = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, f.depth);
    const token *head = f.parent->child;
    if (!head) continue;
    if (head->prev) ++faults, ADD_FAILURE() << "chain head with a prev at " << head->start;
    const token *last = head;
    // The cap on seen ends the walk if a damaged chain loops back on itself. last trails t by one
    // step and holds the chain's final token once t is null.
    for (const token *t = head; t && seen.size() < 100000000; last = t, t = t->next) {
      seen.push_back(t);
      if (t->next && t->next->prev != t) ++faults, ADD_FAILURE() << "broken prev link at " << t->start;
      if (is_pair_container(f.parent->type) &&
          (t->start < f.parent->start || t->start + t->len > f.parent->start + f.parent->len))
        ++faults, ADD_FAILURE() << "child outside its pair at " << t->start;
      if (t->mate) mates.push_back(t);
      if (t->child) todo.push_back({t, f.depth + 1});
    }
    // The chain's first token caches its last one. Moving tokens into a pair container changes
    // where chains end, so each head must have been brought up to date.
    if (head->tail != last) ++faults, ADD_FAILURE() << "stale tail on the chain at " << head->start;
  }
  // Sorting the pointers puts a token that was reached twice next to itself, and it is also what
  // the binary search below requires.
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) ADD_FAILURE() << "a token reached twice";
  for (const token *t : mates) {
    // Membership is tested first, so a mate outside the tree, which may no longer be valid memory,
    // is never followed.
    if (!std::binary_search(seen.begin(), seen.end(), t->mate))
      ADD_FAILURE() << "mate outside the tree at " << t->start;
    else if (t->mate->mate != t)
      ADD_FAILURE() << "one-sided mate at " << t->start;
  }
  return deepest;
}

// One row of a test table: the input, its extension bits and the tree that render must produce.
struct pair_case {
  const char *text;
  uint64_t extensions;
  const char *expected;
};

void expect_pairs(std::initializer_list<pair_case> cases) {
  for (const auto &c : cases) {
    paired p(c.text, c.extensions);
    // Rendering starts at the root's child, so the root's own code does not appear in the expected
    // strings.
    EXPECT_EQ(render(p.root()->child, p.source()), c.expected)
        << "text: «" << c.text << "» extensions " << c.extensions;
    // Runs even when the rendering differs, since render shows neither prev, tail nor mate.
    expect_sound_tree(p.root());
  }
}

TEST(PairCharClass, Classes) {
  EXPECT_EQ(char_class[' '], CHAR_WHITESPACE);
  EXPECT_EQ(char_class['\t'], CHAR_WHITESPACE);
  // NUL counts as a line end, so looking at the terminator behind the text acts like reaching the
  // end of a line.
  for (unsigned char c : {'\0', '\n', '\r'}) EXPECT_EQ(char_class[c], CHAR_LINE_END);
  for (unsigned char c : {'\'', '-', '*', '_', '~', '!', '/', '@', '`', '{'})
    EXPECT_EQ(char_class[c], CHAR_PUNCTUATION) << c;
  EXPECT_EQ(char_class['0'], CHAR_DIGIT);
  EXPECT_EQ(char_class['Z'], CHAR_UPPER);
  EXPECT_EQ(char_class['a'], CHAR_LOWER);
  // Bytes from 0x80 up have no class of their own: they are parts of UTF-8 characters and say
  // nothing alone about letter or punctuation.
  for (unsigned c : {0x01u, 0x0Bu, 0x7Fu, 0x80u, 0xA0u, 0xC2u, 0xFFu})
    EXPECT_EQ(char_class[c], CHAR_NONE) << c;
  size_t punctuation = 0;
  for (unsigned c = 0; c < 256; ++c) punctuation += char_is_punctuation(static_cast<unsigned char>(c));
  // ASCII has 32 punctuation characters: 15 before the digits, 7 between digits and capitals, 6
  // between capitals and small letters, and 4 after those.
  EXPECT_EQ(punctuation, 32u);
  EXPECT_TRUE(char_is_boundary('.') && char_is_boundary(' ') && char_is_boundary(0));
  // A lead byte such as 0xC3 is no boundary, so this test alone does not end a word at an accented
  // letter.
  EXPECT_FALSE(char_is_boundary('a') || char_is_boundary(0xC3));
}

TEST(PairTables, FilledForTheExtensionBits) {
  token_pair_engine *tables[4];
  for (auto &table : tables) table = token_pair_engine_new();

  // With no bits set, critic markup has no entries, while a footnote opener still pairs as an
  // ordinary bracket.
  pair_tables_fill(tables, 0);
  EXPECT_EQ(tables[PAIRS_CRITIC]->pair_result[CRITIC_ADD_OPEN][CRITIC_ADD_CLOSE], 0);
  EXPECT_EQ(tables[PAIRS_CRITIC]->opens[CRITIC_ADD_OPEN], 0);
  EXPECT_EQ(tables[PAIRS_HTML_COMMENT]->pair_result[HTML_COMMENT_OPEN][HTML_COMMENT_CLOSE],
            PAIR_HTML_COMMENT);
  const token_pair_engine *brackets = tables[PAIRS_BRACKETS];
  EXPECT_EQ(brackets->pair_result[BRACKET_FOOTNOTE_OPEN][BRACKET_CLOSE], PAIR_BRACKET);
  EXPECT_EQ(brackets->pair_result[MATH_DOLLAR][MATH_DOLLAR], PAIR_MATH);
  // Code spans need runs of equal length and some content; brackets may be empty and wrap what
  // they hold in a container.
  EXPECT_TRUE(brackets->equal_length[PAIR_CODE_SPAN] && !brackets->allow_empty[PAIR_CODE_SPAN]);
  EXPECT_TRUE(brackets->allow_empty[PAIR_BRACKET] && brackets->wrap[PAIR_BRACKET]);
  const token_pair_engine *emphasis = tables[PAIRS_EMPHASIS];
  EXPECT_EQ(emphasis->pair_result[STAR][STAR], PAIR_STARS);
  EXPECT_FALSE(emphasis->wrap[PAIR_STARS] || emphasis->allow_empty[PAIR_STARS]);
  EXPECT_EQ(emphasis->pair_result[BACKTICK_RUN][DOUBLE_APOSTROPHE], PAIR_BACKTICK_QUOTES);
  // Backtick quotes are not wrapped, so these pairs show up only through their mates.
  EXPECT_TRUE(emphasis->equal_length[PAIR_BACKTICK_QUOTES] && !emphasis->wrap[PAIR_BACKTICK_QUOTES]);
  EXPECT_EQ(emphasis->pair_result[RAW_FILTER_OPEN][BRACE_CLOSE], PAIR_RAW_FILTER);
  EXPECT_TRUE(emphasis->closes[BRACE_CLOSE] && emphasis->opens[CARET]);

  // Refills the same tables, so the zeros expected below also prove that entries from the first
  // fill are cleared. The brackets and emphasis pointers stay valid because the tables are filled
  // in place.
  pair_tables_fill(tables, notes | critic | compat);
  EXPECT_EQ(tables[PAIRS_CRITIC]->pair_result[CRITIC_SUBSTITUTE_OPEN][CRITIC_SUBSTITUTE_SPLIT_DELETE],
            PAIR_CRITIC_SUBSTITUTE_DELETE);
  EXPECT_EQ(brackets->pair_result[BRACKET_FOOTNOTE_OPEN][BRACKET_CLOSE], PAIR_BRACKET_FOOTNOTE);
  EXPECT_EQ(brackets->pair_result[MATH_DOLLAR][MATH_DOLLAR], 0);
  EXPECT_EQ(brackets->opens[MATH_DOLLAR], 0);
  EXPECT_EQ(emphasis->pair_result[CARET][CARET], 0);
  EXPECT_EQ(emphasis->opens[BRACE_OPEN], 0);
  EXPECT_EQ(emphasis->pair_result[STAR][STAR], PAIR_STARS);

  for (auto *table : tables) token_pair_engine_free(table);
}

TEST(PairEmphasis, StarsAndUnderscores) {
  // Three stars on each side become a two-star pair around a one-star pair. For a run inside a
  // word, L, M and R are the lengths of the left, middle and right runs. "**a*b*" has 2, 1, 1, so
  // both later stars close one star each of the first run. "*a***b**" has 1, 3, 2, so the middle
  // run closes with one star and opens with two.
  expect_pairs({
      {"***x***", 0, "77[125[135 115[133 221'x' 134] 136]]"},
      {"a*b*c", 0, "77[221'a' 115[133 221'b' 134] 221'c']"},
      {"_a_ b_c_d", 0, "77[115[133 221'a' 134] 221' b' 132 221'c' 132 221'd']"},
      {"snake_case_name", 0, "77[221'snake' 132 221'case' 132 221'name']"},
      // Inside a word of any script too; punctuation and spaces of other
      // scripts are no part of a word.
      {"при_вет_мир", 0, "77[221'при' 132 221'вет' 132 221'мир']"},
      {"中_文_字 א_ב_", 0, "77[221'中' 132 221'文' 132 221'字 א' 132 221'ב' 132]"},
      {"«_a_» _б_", 0, "77[221'«' 115[133 221'a' 134] 221'» ' 115[133 221'б' 134]]"},
      {"x * y * z", 0, "77[221'x ' 131 221' y ' 131 221' z']"},
      {"**a*", 0, "77[131 115[133 221'a' 134]]"},
      {"**a**", 0, "77[125[135 221'a' 136]]"},
      {"__a__", 0, "77[125[135 221'a' 136]]"},
      {"a**b**c", 0, "77[221'a' 125[135 221'b' 136] 221'c']"},
      {"*a **b** c*", 0, "77[115[133 221'a ' 125[135 221'b' 136] 221' c' 134]]"},
      {"*a\nb*", 0, "77[115[133 221'a' 216 221'b' 134]]"},
      {"*a_", 0, "77[131 221'a' 132]"},
      // Runs inside words: L, M and R decide.
      {"*a**b*", 0, "77[115[133 221'a' 131 131 221'b' 134]]"},         // L = R, L + R = M
      {"**a*b*", 0, "77[115[133 115[133 221'a' 134] 221'b' 134]]"},    // L = R + M
      {"*a*b**", 0, "77[115[133 221'a' 115[133 221'b' 134] 134]]"},    // R = L + M
      {"*a**b**", 0, "77[131 221'a' 125[135 221'b' 136]]"},            // otherwise
      {"*a***b**", 0, "77[115[133 221'a' 134] 125[135 221'b' 136]]"},  // L + R = M, L != R
  });
}

TEST(PairQuotes, QuotesAndApostrophes) {
  // A mark inside a word, or directly after a code span, becomes an apostrophe with a code of its
  // own and never takes part in a quote. An opening quote has to touch the text after it, which is
  // why "' a '" stays unpaired.
  expect_pairs({
      {"it's", 0, "77[221'it' 153 221's']"},
      {"'a'", 0, "77[118[160 221'a' 160]]"},
      {"\"a\"", 0, "77[119[161 221'a' 161]]"},
      {"\"\"", 0, "77[119[161 161]]"},
      {"don't 'quote' me", 0, "77[221'don' 153 221't ' 118[160 221'quote' 160] 221' me']"},
      {"`a`'s", 0, "77[106[154 221'a' 154] 153 221's']"},
      {"' a '", 0, "77[160 221' a ' 160]"},
      {"a\"b\" c", 0, "77[221'a' 161 221'b' 161 221' c']"},
      {"(\"x\")", 0, "77[117[145 119[161 221'x' 161] 146]]"},
  });
}

TEST(PairScripts, SuperscriptAndSubscript) {
  // Without a closing mark only the word right after the caret is raised, so "x^y.z" stops before
  // the full stop. With a closing caret the two form a pair. Compatibility mode turns both marks
  // into plain text.
  expect_pairs({
      {"x^y", 0, "77[221'x' 182[221'y']]"},
      {"x^2 y", 0, "77[221'x' 182[221'2'] 221' y']"},
      {"x^y.z", 0, "77[221'x' 182[221'y'] 221'.z']"},
      {"x^y^ z", 0, "77[221'x' 123[182 221'y' 182] 221' z']"},
      {"H~2~O", 0, "77[221'H' 122[183 221'2' 183] 221'O']"},
      {"a ^ b", 0, "77[221'a ' 182 221' b']"},
      // No word to raise: the mark stays.
      {"x^.", 0, "77[221'x' 182 221'.']"},
      {"x^y", compat, "77[221'x' 221'^' 221'y']"},
      {"H~2~O", compat, "77[221'H' 221'~' 221'2' 221'~' 221'O']"},
  });
}

TEST(PairCode, CodeSpansAndBacktickQuotes) {
  // A run closes only a run of the same length, so the single backtick in "``a`b``" is content.
  // Stars inside a code span stay unpaired.
  expect_pairs({
      {"`a`", 0, "77[106[154 221'a' 154]]"},
      {"``a`b``", 0, "77[106[154 221'a' 154 221'b' 154]]"},
      {"`a``b`", 0, "77[106[154 221'a' 154 221'b' 154]]"},
      {"`*a*`", 0, "77[106[154 131 221'a' 131 154]]"},
      // The bracket container is a wall for code spans, both ways.
      {"[`a]`", 0, "77[107[137 154 221'a' 138] 154]"},
      {"`[a`]", 0, "77[106[154 137 221'a' 154] 138]"},
      {"*[a*]", 0, "77[131 107[137 221'a' 131 138]]"},
  });
  // No container is built for this pair, so the rendering looks flat and only the mates show that
  // the two marks belong together.
  paired quoted("``quote''", 0);
  const token *run = quoted.root()->child->child;
  // Stops the test if the chain has another shape, since the lines below step through it by
  // position.
  ASSERT_EQ(render(run, quoted.source()), "154 221'quote' 166");
  EXPECT_EQ(run->mate, run->next->next);
  EXPECT_EQ(run->next->next->mate, run);
  // One backtick against two apostrophes: the lengths differ, so the opener must be left without a
  // mate.
  paired unequal("`quote''", 0);
  EXPECT_EQ(unequal.root()->child->child->mate, nullptr);
}

TEST(PairBrackets, BracketsNotesAndMath) {
  // The notes bit changes only the container: "[^a]" is 107 without it and 109 with it, while the
  // tokens inside keep their codes. Compatibility mode leaves the math delimiters unpaired.
  expect_pairs({
      {"[a [b] c]", 0, "77[107[137 221'a ' 107[137 221'b' 138] 221' c' 138]]"},
      {"[]", 0, "77[107[137 138]]"},
      {"![a](b)", 0, "77[112[143 221'a' 138] 117[145 221'b' 146]]"},
      {"x [^a] [>b] [?c] [#d] [%e]", 0,
       "77[221'x ' 107[140 221'a' 138] 221' ' 107[139 221'b' 138] 221' ' 107[141 221'c' 138] 221' ' "
       "107[142 221'd' 138] 221' ' 113[144 221'e' 138]]"},
      {"x [^a] [>b] [?c] [#d]", notes,
       "77[221'x ' 109[140 221'a' 138] 221' ' 108[139 221'b' 138] 221' ' 110[141 221'c' 138] 221' ' "
       "111[142 221'd' 138]]"},
      {"<a> {{b}}", 0, "77[105[147 221'a' 148] 221' ' 127[149 221'b' 150]]"},
      {"<!--a-->", 0, "77[171[169 221'a' 170]]"},
      // An HTML tag is one pair, whatever its quoted values hold; a bracket
      // in them closes nothing.
      {"<b title=\"a<b\">x", 0, "77[105[147 221'b title' 178 161 221'a' 147 221'b' 161 148] 221'x']"},
      {"[a <b title=\"]\">]", 0, "77[107[137 221'a ' 105[147 221'b title' 178 161 138 161 148] 138]]"},
      {"<b title=\"*\">a*", 0, "77[105[147 221'b title' 178 161 131 161 148] 221'a' 131]"},
      {"$x$ $$y$$", 0, "77[116[176 221'x' 176] 221' ' 116[177 221'y' 177]]"},
      {"\\\\(x\\\\) \\\\[y\\\\]", 0, "77[116[172 221'x' 173] 221' ' 116[174 221'y' 175]]"},
      {"$*a*$", 0, "77[116[176 131 221'a' 131 176]]"},
      {"$x$ $$y$$", compat, "77[176 221'x' 176 221' ' 177 221'y' 177]"},
      {"\\\\(x\\\\)", compat, "77[172 221'x' 173]"},
  });
}

TEST(PairBraces, RawFiltersBracesAndStrikethrough) {
  // Compatibility mode switches off braces and raw filters, but strikethrough pairs in both modes.
  expect_pairs({
      {"{=html}", 0, "77[121[209 221'html' 211]]"},
      {"{=}", 0, "77[209 211]"},  // a raw filter cannot be empty
      {"{a}", 0, "77[114[210 221'a' 211]]"},
      {"{a}", compat, "77[210 221'a' 211]"},
      {"{=html}", compat, "77[209 221'html' 211]"},
      {"~~a~~", 0, "77[129[128 221'a' 128]]"},
      {"~~a~~", compat, "77[129[128 221'a' 128]]"},
  });
}

TEST(PairCritic, CriticMarkupWithAndWithoutTheBit) {
  // A substitution yields two neighbouring containers, since "~>" is split into one token that
  // closes the old text and one that opens the new. Without the bit the same tokens stay in a flat
  // chain.
  expect_pairs({
      {"{++a++} {--b--} {>>c<<} {==d==}", critic,
       "77[98[85 221'a' 86] 221' ' 99[87 221'b' 88] 221' ' 100[89 221'c' 90] 221' ' 103[96 221'd' 97]]"},
      {"{++++}", critic, "77[98[85 86]]"},
      {"{~~old~>new~~}", critic, "77[102[91 221'old' 93] 101[94 221'new' 95]]"},
      {"{++a++}", 0, "77[85 221'a' 86]"},
      {"{~~old~>new~~}", 0, "77[91 221'old' 93 94 221'new' 95]"},
  });
}

TEST(PairDashes, SmartTypographyHyphens) {
  // With smart typography a single hyphen between spaces turns into text, while one between digits
  // stays a dash token. Without the bit the spaced hyphen keeps its token too.
  expect_pairs({
      {"a - b", smart, "77[221'a ' 221'-' 221' b']"},
      {"1-2", smart, "77[221'1' 158 221'2']"},
      {"a--b", smart, "77[221'a' 158 221'b']"},
      {"a - b", 0, "77[221'a ' 158 221' b']"},
  });
}

// Pairing goes by block: inside lists, quotes, headers and tables; the list
// item's contents are paired once, so "_" cannot pair across the "*" pair.
TEST(PairBlocks, EveryInlineBlockIsPaired) {
  // In the first two cases the "_" inside the stars has a possible partner only behind them, so
  // both underscores must stay single. The table cases check that head cells and body cells give
  // the same tokens.
  expect_pairs({
      {"- *a _b* c_", 0, "70[75[20[200 115[133 221'a ' 132 221'b' 134] 221' c' 132]]]"},
      {"- *a _b* c_\n\n- d", 0,
       "71[74[77[200 115[133 221'a ' 132 221'b' 134] 221' c' 132 216] 60[216]] 75[20[200 221'd']]]"},
      {"> *a*", 0, "50[77[115[133 221'a' 134]]]"},
      {"# *a*", 0, "62[194 115[133 221'a' 134]]"},
      {"| *a* | b |\n|---|---|\n| *c* | d |", 0,
       "80[81[202[204 203[221' ' 115[133 221'a' 134] 221' '] 204 203[221' b '] 204 216] "
       "10[204 203[157] 204 203[157] 204 216]] "
       "82[202[204 203[221' ' 115[133 221'c' 134] 221' '] 204 203[221' d '] 204]]]"},
      // The head's words are read as the body's.
      {"| a_b_c | it's |\n|---|---|\n| a_b_c | d |", 0,
       "80[81[202[204 203[221' a' 132 221'b' 132 221'c '] 204 203[221' it' 153 221's '] 204 216] "
       "10[204 203[157] 204 203[157] 204 216]] "
       "82[202[204 203[221' a' 132 221'b' 132 221'c '] 204 203[221' d '] 204]]]"},
      {"Term\n: *a*", 0, "53[83[221'Term' 216] 54[221' ' 115[133 221'a' 134]]]"},
      {"a [^1].\n\n[^1]: *n*", notes,
       "77[221'a ' 109[140 221'1' 138] 221'.' 216] 60[216] "
       "58[77[109[140 221'1' 138] 156 221' ' 115[133 221'n' 134]]]"},
  });
}

// Past a nesting of 1000 the pairing stops; the tree stays sound.
TEST(PairLimits, NestingDeeperThanTheLimitStaysUnpaired) {
  // One depth on each side of the limit. The brackets are expected to pair at every level in both;
  // only the emphasis at the centre differs, left as a bare star at 1100.
  for (int nesting : {900, 1100}) {
    std::string text = std::string(nesting, '[') + "*a*" + std::string(nesting, ']');
    paired p(text, 0);
    const token *t = p.root()->child->child;
    for (int level = 0; level < nesting && t; ++level) {
      EXPECT_EQ(t->type, PAIR_BRACKET);
      // Each container's chain starts with its opening bracket, so the next level is the second
      // token.
      t = t->child->next;  // past the copy of "["
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, nesting < 1000 ? PAIR_EMPHASIS : STAR) << nesting;
    expect_sound_tree(p.root());
  }
}

// With many pending openers the closers find their partners through an
// index instead of a walk; the pairs must come out the same.
TEST(PairLimits, ManyPendingOpenersPairTheSame) {
  // Nothing in the prefix closes: each quote mark follows a bracket or a tab and touches a letter,
  // so it can only open. That leaves 140 openers pending. The texts added below must not contain
  // ")" or a double quote, which could pair with the prefix and change its rendering.
  const std::string prefix = std::string(70, '(') + [] {
    std::string quotes;
    for (int i = 0; i < 70; ++i) quotes += "\"a\t";
    return quotes;
  }();
  paired alone(prefix, 0);
  std::string prefix_render = render(alone.root()->child->child, alone.source());
  for (const char *text :
       {"***x***", "a*b*c", "_a_ b_c_d", "*a **b** c*", "*a**b*", "**a*b*", "*a*b**", "*a**b**", "*a***b**",
        "it's 'a'", "`a``b`", "[`a]`", "`[a`]", "[a [b] c]", "{=html} {=} {a}", "x^y^ z", "``quote''"}) {
    paired p(prefix + text, 0);
    paired reference(text, 0);
    std::string inner = render(reference.root()->child->child, reference.source());
    // The text's own pairs must equal those it gets when parsed alone, appended to the unchanged
    // prefix.
    EXPECT_EQ(render(p.root()->child->child, p.source()), prefix_render + " " + inner) << text;
    expect_sound_tree(p.root());
  }
}

// Holds the text as std::string, since the inputs are built at run time; the name identifies a
// failing case without printing a huge text.
struct hostile_case {
  const char *name;
  std::string text;
  uint64_t extensions;
};

std::string repeat(const std::string &piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Runs of 1, 2, 3 and so on up to longest, each followed by a space, so no two have the same
// length. For 1500 this makes a little over 1.1 million characters.
std::string backtick_runs(size_t longest) {
  std::string out;
  for (size_t n = 1; n <= longest; ++n) out += std::string(n, '`') + " ";
  return out;
}

// Hostile inputs finish, and the tree they leave is sound.
TEST(PairHostile, DeepAndLongInputs) {
  // Repeat count for the pieces: "nested emphasis" joins two halves of 300000 bytes each. The long
  // lines use a tenth of it because their piece is 38 bytes long.
  const size_t n = 100000;
  const uint64_t all = compat | critic | notes | smart;
  // The cases aim at searches that could turn quadratic. In "closers of the wrong length", at most
  // one backtick run has the length 2 of the closers, so each closer faces many openers that it
  // cannot take.
  const hostile_case cases[] = {
      {"nested emphasis", repeat("*a ", n) + repeat("a* ", n), 0},
      {"nested strong", repeat("**a ", n) + repeat("a** ", n), 0},
      {"nested underscores", repeat("_a ", n) + repeat("a_ ", n), 0},
      {"nested brackets", repeat("[", n) + "x" + repeat("]", n), 0},
      {"nested brackets and emphasis", repeat("[*a ", n) + repeat("a*]", n), 0},
      {"nested quotes", repeat("\"a ", n) + repeat("a\" ", n), 0},
      {"nested superscripts", repeat("a^", n) + repeat("^", n), 0},
      {"nested superscripts as text", repeat("a^", n) + repeat("^", n), all},
      {"nested critic markup", repeat("{++a{~~b~>", n) + repeat("~~}++}", n), all},
      {"unclosed openers", repeat("[(<{{{=\"*a ", n), 0},
      {"backtick pairs over many brackets", "` " + repeat("[", n) + repeat(" ``", n), 0},
      {"closers of the wrong length", backtick_runs(1500) + repeat("'' ", n), 0},
      {"closers over many unmatched openers", "`x " + repeat("*a ", n) + repeat("'' ", n), 0},
      {"long runs", repeat("*", n) + "a" + repeat("_", n) + "b" + repeat("*", n) + repeat("`", n), 0},
      {"long intraword runs", repeat("a*", n) + repeat("b**", n) + repeat("_c", n), 0},
      {"long line", repeat("[a](b) *c* `d` $e$ ^f ~g~ 'h' \"i\" {j} ", n / 10), 0},
      {"long line in compatibility mode", repeat("[a](b) *c* `d` $e$ ^f ~g~ 'h' \"i\" {j} ", n / 10), all},
  };
  for (const auto &c : cases) {
    paired p(c.text, c.extensions);
    ASSERT_NE(p.root(), nullptr) << c.name;
    // No tree is spelled out here, and render would recurse too deeply for some of them. A depth
    // above 1 means that at least one block below the root has contents.
    EXPECT_GT(expect_sound_tree(p.root()), 1u) << c.name;
  }
}

}  // namespace
