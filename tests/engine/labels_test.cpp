/*
 * Exercises the label and text-cleaning helpers on literal strings and on token trees built by
 * hand, so no parser has to run first. Token offsets are byte positions into the source string
 * passed beside the tree, and the two must agree. Strings the helpers return go through one
 * function that frees them and turns null into a visible marker. The table of label and cleaning
 * forms is checked twice, once under the current locale and once under a Turkish one. Fixtures
 * free their tree on leaving scope, while the raw-text tests free theirs by hand.
 */
#include "labels.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine_test_support.h"
#include "token_types.h"

namespace {

// Takes ownership of a malloc'd string. Null becomes "(none)", so a helper that returns null is
// told apart from one that returns an empty string.
std::string taken(char *s) {
  if (!s) return "(none)";
  std::string copy(s);
  free(s);
  return copy;
}

void expect_label_forms() {
  // Some literals are split after \x9C because the b and e that follow are hex digits and would be
  // read as part of the escape.
  struct {
    const char *text, *label;
  } cases[] = {
      {"Chapter One", "chapterone"},
      {"Mr. Smith's 2nd Book!", "mr.smiths2ndbook"},
      {"\xC3\x9C"
       "ber Caf\xC3\xA9",
       "\xC3\x9C"
       "bercaf\xC3\xA9"},
      {"[start]", "start"},
      {"a-b_c:d.e", "a-b_c:d.e"},
      {"INDEX IQ", "indexiq"},
      {"", ""},
      {"!?*()[]", ""},
      {"a\x80z", "az"},      // an ASCII byte starts no character: a stray continuation byte goes
      {"\"\x80<\x80>", ""},  // so quotes and angle brackets never reach an identifier
      {"\xC3z", "z"},        // a lone lead byte is dropped
  };
  for (auto c : cases) EXPECT_EQ(taken(label_from_string(c.text)), c.label) << c.text;
  EXPECT_EQ(taken(label_from_string(nullptr)), "(none)");

  struct {
    const char *text;
    bool lowercase;
    const char *clean;
  } clean_cases[] = {
      {"  Hello \t World  ", false, "Hello World"},
      {"  Hello \t World  ", true, "hello world"},
      {"a  b", false, "a b"},
      {" \t\n ", false, ""},
      {"a\\\nb", false, "a\nb"},
      {"a\\\r\nb", false, "a\nb"},
      {"a\\b \\ c", false, "a\\b \\ c"},
      {"ISTANBUL Ix", true, "istanbul ix"},
      {"x\x01y", false, "x\x01y"},
  };
  for (auto c : clean_cases) EXPECT_EQ(taken(clean_string(c.text, c.lowercase)), c.clean) << c.text;
  EXPECT_EQ(taken(clean_string(nullptr, true)), "(none)");
}

TEST(Labels, LabelAndCleanForms) { expect_label_forms(); }

// The app sets the process locale; labels must not change with it.
TEST(Labels, FormsDoNotDependOnTheProcessLocale) {
  // The process id keeps test processes running at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("locales-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string command =
      "localedef -i tr_TR -f UTF-8 '" + (folder / "tr_TR.UTF-8").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0) << "localedef could not build a Turkish locale";
  // LOCPATH must be set before setlocale, which otherwise would not look in this folder for the
  // new locale.
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
  expect_label_forms();
  // The locale belongs to the whole process, so it is put back for the tests that run later.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
}

TEST(Labels, CopiesAndRanges) {
  EXPECT_EQ(taken(string_copy_max("abcdef", 3)), "abc");
  EXPECT_EQ(taken(string_copy_max("ab", 10)), "ab");
  EXPECT_EQ(taken(string_copy_max(nullptr, 3)), "(none)");
  EXPECT_EQ(taken(clean_string_from_range("xx  a  b  yy", 2, 8)), "a b");
  // Bytes 2 to 8 of the source are "My Head", which leaves both # marks outside the token.
  token t{};
  t.start = 2;
  t.len = 7;
  EXPECT_EQ(taken(label_from_token("# My Head #", &t)), "myhead");
}

// A pair token [opener content closer] built by hand, as the pairing pass would.
struct pair_fixture {
  token *pair;
  // The opener takes the first opener_len bytes, the closer the last closer_len, and the text what
  // remains. The two lengths must not exceed len together, or the unsigned subtraction wraps. For
  // "[#smith]" with 2 and 1, the text starts at 2 with length 5 and the closer sits at 7.
  pair_fixture(uint16_t type, uint64_t start, uint64_t len, uint64_t opener_len, uint64_t closer_len,
               bool mated) {
    pair = token_new(type, start, len);
    token *opener = token_new(137, start, opener_len);
    token *closer = token_new(138, start + len - closer_len, closer_len);
    token_append_child(pair, opener);
    token_append_child(pair, token_new(TEXT, start + opener_len, len - opener_len - closer_len));
    token_append_child(pair, closer);
    if (mated) {
      opener->mate = closer;
      closer->mate = opener;
    }
  }
  ~pair_fixture() { token_free(pair); }
};

TEST(Labels, TextInsidePairs) {
  // With mates, only the bracket is dropped from a two-byte opener, so "[#smith]" keeps its #.
  // Without mates the whole opener and closer go: "[^a" loses 2 bytes and 1 byte, leaving nothing.
  struct {
    const char *source;
    uint64_t opener_len, closer_len;
    bool mated;
    const char *inside;
  } cases[] = {
      {"[#smith]", 2, 1, true, "#smith"}, {"[^1]", 2, 1, true, "^1"},     {"[?term]", 2, 1, true, "?term"},
      {"[label]", 1, 1, true, "label"},   {"(text)", 1, 1, true, "text"}, {"[abc", 1, 1, false, "ab"},
      {"[^a", 2, 1, false, ""},
  };
  for (auto c : cases) {
    pair_fixture f(PAIR_BRACKET, 0, strlen(c.source), c.opener_len, c.closer_len, c.mated);
    EXPECT_EQ(taken(text_inside_pair(c.source, f.pair)), c.inside) << c.source;
  }
  pair_fixture f(PAIR_BRACKET, 0, 9, 1, 1, true);
  EXPECT_EQ(taken(clean_text_inside_pair("[ a   b ]", f.pair)), "a b");
  // This is a shallow copy, so clearing its child leaves the fixture's tree whole for the
  // destructor. A pair without children gives null, not an empty string.
  token bare = *f.pair;
  bare.child = nullptr;
  EXPECT_EQ(taken(text_inside_pair("[x]", &bare)), "(none)");
}

// A header token whose children follow the given types and ranges.
struct header_fixture {
  token *header;
  // Children are appended in the order listed, so they must be given in source order.
  explicit header_fixture(std::initializer_list<std::tuple<uint16_t, uint64_t, uint64_t>> children) {
    header = token_new(BLOCK_H1, 0, 0);
    for (auto [type, start, len] : children) token_append_child(header, token_new(type, start, len));
  }
  ~header_fixture() { token_free(header); }
};

TEST(Labels, ManualHeaderLabels) {
  // # Intro [start] #
  const char *intro = "# Intro [start] #\n";
  header_fixture labelled({{HEADER_MARKER_1, 0, 2},
                           {TEXT, 2, 6},
                           {PAIR_BRACKET, 8, 7},
                           {TEXT, 15, 1},
                           {HEADER_MARKER_1, 16, 1},
                           {LINE_END, 17, 1}});
  // The space, closing marker and line end after the bracket do not stop it from being the label.
  // The result points into the header's tree, where the token has been retyped, so it is not freed
  // here.
  token *label = header_manual_label(labelled.header, intro);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->start, 8u);
  EXPECT_EQ(label->type, MANUAL_LABEL);
  EXPECT_EQ(header_manual_label(labelled.header, intro), label);  // found again, already marked

  // # See [a][b]
  header_fixture reference(
      {{HEADER_MARKER_1, 0, 2}, {TEXT, 2, 4}, {PAIR_BRACKET, 6, 3}, {PAIR_BRACKET, 9, 3}});
  // The second bracket starts at 9, right where the first ends, and such a touching pair gives no
  // label.
  EXPECT_EQ(header_manual_label(reference.header, "# See [a][b]"), nullptr);

  // # Title [x] [y]
  header_fixture spaced(
      {{HEADER_MARKER_1, 0, 2}, {TEXT, 2, 6}, {PAIR_BRACKET, 8, 3}, {TEXT, 11, 1}, {PAIR_BRACKET, 12, 3}});
  // Here a space at 11 separates the brackets, so the last one, at 12, is the label.
  label = header_manual_label(spaced.header, "# Title [x] [y]");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->start, 12u);

  // # Title [x] more
  header_fixture trailing({{HEADER_MARKER_1, 0, 2}, {TEXT, 2, 6}, {PAIR_BRACKET, 8, 3}, {TEXT, 11, 5}});
  // Words after the bracket rule it out as a label.
  EXPECT_EQ(header_manual_label(trailing.header, "# Title [x] more"), nullptr);

  header_fixture empty({});
  EXPECT_EQ(header_manual_label(empty.header, ""), nullptr);
  EXPECT_EQ(header_manual_label(nullptr, ""), nullptr);
}

TEST(Labels, RawTextLeavesOutEmphasisMarkers) {
  // a *b **c** d*  as emphasis spans with their markers as children
  const char *source = "a *b **c** d*";
  token *text = token_new(TEXT, 0, 2);
  token *emphasis = token_new(PAIR_EMPHASIS, 2, 11);
  token_append_child(emphasis, token_new(EMPHASIS_START, 2, 1));
  token_append_child(emphasis, token_new(TEXT, 3, 2));
  token *strong = token_new(PAIR_STRONG, 5, 5);
  token_append_child(strong, token_new(STRONG_START, 5, 2));
  token_append_child(strong, token_new(TEXT, 7, 1));
  token_append_child(strong, token_new(STRONG_END, 8, 2));
  // From here strong belongs to emphasis, so only the two roots are freed at the end.
  token_append_child(emphasis, strong);
  token_append_child(emphasis, token_new(TEXT, 10, 2));
  token_append_child(emphasis, token_new(EMPHASIS_END, 12, 1));

  DString *out = dstring_new(nullptr);
  // Both calls append to the same buffer: "a " comes from the first, "b c d" from the second.
  token_tree_append_raw(out, source, text);
  token_tree_append_raw(out, source, emphasis);
  EXPECT_STREQ(out->buffer, "a b c d");
  dstring_free(out, true);
  token_free(text);
  token_free(emphasis);
}

TEST(Labels, RawTextOfDeeplyNestedEmphasis) {
  // At this depth, a walk that used one stack frame per level could exhaust the stack. Freeing the
  // tree has to cope with the same depth.
  constexpr int depth = 100000;
  std::string source(depth, '*');
  source += "x";
  token *outer = token_new(PAIR_EMPHASIS, 0, source.size());
  token *parent = outer;
  // Level i spans from byte i to the end, and the star at i - 1 becomes a marker in its parent,
  // added before the inner span to keep source order. The innermost level gets no marker child,
  // yet its star must still stay out of the result.
  for (int i = 1; i < depth; ++i) {
    token *inner = token_new(PAIR_EMPHASIS, i, source.size() - i);
    token_append_child(parent, token_new(EMPHASIS_START, i - 1, 1));
    token_append_child(parent, inner);
    parent = inner;
  }
  token_append_child(parent, token_new(TEXT, depth, 1));
  DString *out = dstring_new(nullptr);
  token_tree_append_raw(out, source.c_str(), outer);
  EXPECT_STREQ(out->buffer, "x");
  dstring_free(out, true);
  token_free(outer);
}

}  // namespace
