#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_test_support.h"
#include "export_test_support.h"
#include "metadata.h"
#include "token_types.h"

namespace {

constexpr uint64_t notes = ext::notes;
constexpr uint64_t compat = ext::compatibility_mode;

struct structure_case {
  const char *text;
  uint64_t extensions;
  const char *blocks;
};

void expect_structures(std::initializer_list<structure_case> cases) {
  for (const auto &c : cases) {
    parsed p(c.text, c.extensions);
    EXPECT_EQ(block_structure(p.root()->child), c.blocks) << "text: «" << c.text << "»";
    EXPECT_EQ(p.e()->depth, 0);
  }
}

TEST(ParseDriver, DocumentsAndTheirFinalEmptyBlock) {
  parsed empty("");
  ASSERT_NE(empty.root(), nullptr);
  EXPECT_EQ(empty.root()->type, DOCUMENT);
  EXPECT_EQ(empty.root()->len, 0u);
  EXPECT_EQ(block_structure(empty.root()->child), "60");

  parsed with_newline("# H\n\nPara\n");
  EXPECT_EQ(block_structure(with_newline.root()->child), "62 60 77 60");
  const token *last = with_newline.root()->child->tail;
  EXPECT_EQ(last->start, 10u);
  EXPECT_EQ(last->len, 0u);
  EXPECT_EQ(with_newline.root()->len, 10u);

  parsed without_newline("# H\n\nPara");
  EXPECT_EQ(block_structure(without_newline.root()->child), "62 60 77");
}

TEST(ParseDriver, ParsingAgainReplacesTheTree) {
  test_engine t("# One\n\n- a\n- b\n", 0);
  for (int i = 0; i < 3; ++i) {
    t.e->root = engine_parse(t.e, ENGINE_WHOLE_SOURCE);
    EXPECT_EQ(block_structure(t.e->root->child), "62 60 70[75[L20] 74[77 60]]");
    EXPECT_EQ(t.e->depth, 0);
    EXPECT_EQ(t.e->headers->count, 1u);
  }
  // A shorter length parses a prefix.
  t.e->root = engine_parse(t.e, 6);
  EXPECT_EQ(block_structure(t.e->root->child), "62 60");

  // Nothing past the prefix is lexed, whatever follows it.
  for (size_t length = 1; length <= 8; ++length) {
    test_engine prefix("abcd*efg", 0);
    prefix.e->root = engine_parse(prefix.e, length);
    const token *last = prefix.e->root->child;
    while (last->child) last = last->child->tail;
    EXPECT_LE(last->start + last->len, length) << length;
    EXPECT_EQ(prefix.e->root->len, length);
  }
}

TEST(ParseDriver, TextsBeyondTheOffsetLimitAreRefused) {
  // The length is stretched past the limit without the memory: the guard
  // must act before any byte is read.
  test_engine t("Title: x\n\nBody\n", 0);
  const uint64_t real_length = t.e->source->length;
  t.e->source->length = ENGINE_TEXT_LIMIT + 1;
  EXPECT_EQ(engine_parse(t.e, ENGINE_WHOLE_SOURCE), nullptr);
  size_t metadata = 77;
  EXPECT_FALSE(engine_has_metadata(t.e, &metadata));
  // A prefix within the limit still parses.
  t.e->root = engine_parse(t.e, real_length);
  ASSERT_NE(t.e->root, nullptr);
  EXPECT_EQ(t.e->root->len, real_length);
  t.e->source->length = real_length;
}

// A paragraph separator is a line end, as in the app's editor, but inside a
// table's row it breaks the line of its cell: the row stays whole.
TEST(ParseDriver, ParagraphSeparatorsEndLinesButNotTableRows) {
  const struct {
    const char *text, *read;
  } cases[] = {
      {"one\u2029two\n", "one\ntwo\n"},
      {"| a | b\u2029c |\n|---|---|\n| d\u2029 | e |\n", "| a | b\u2028c |\n|---|---|\n| d\u2028 | e |\n"},
      {"a | b\u2029c\n--|--\nd | e\u2029f\n", "a | b\u2028c\n--|--\nd | e\u2028f\n"},
      // Between a row's closing "|" and the next row's opening one it ends the line.
      {"| a |\n|---|\n| b |\u2029| c |\u2029\u2029after\n", "| a |\n|---|\n| b |\n| c |\n\nafter\n"},
      // Outside tables, a line with a "|" in prose is a line like any other.
      {"x | y\u2029more\n", "x | y\nmore\n"},
      {"", ""},
  };
  for (const auto &c : cases) {
    DString *text = dstring_new(c.text);
    engine_read_paragraph_separators(text, ext::preview_body_set);
    EXPECT_EQ(std::string(text->buffer, text->length), c.read) << c.text;
    dstring_free(text, true);
  }
  // Read so, the row keeps its two cells and breaks the line in the second.
  DString *text = dstring_new("| a | b\u2029c |\n|---|---|\n");
  engine_read_paragraph_separators(text, ext::preview_body_set);
  const std::string html = exported(std::string(text->buffer, text->length), ext::preview_body_set);
  dstring_free(text, true);
  EXPECT_NE(html.find("<th> b<br />c </th>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<tr>"), html.rfind("<tr>")) << html;
}

TEST(ParseDriver, OutlineBitsParseMarkdownUntilTheReadersExist) {
  expect_structures({
      {"# A\n", ext::opml_input, "62 60"},
      {"# A\n", ext::opml_input | ext::itmz_input, "62 60"},
  });
}

TEST(ParseDriver, MetadataDetection) {
  struct {
    const char *text;
    uint64_t extensions;
    bool has;
    size_t length;  // expected when found; the untouched value otherwise
  } cases[] = {
      {"Title: x\nAuthor: y\n\nBody\n", 0, true, strlen("Title: x\nAuthor: y\n")},
      {"---\nTitle: x\n---\n\nBody", 0, true, strlen("---\nTitle: x\n---\n")},
      {"Body\n\nTitle: x\n", 0, false, 0},
      {"Title: x\n\nBody\n", compat, false, 77},
      {"Title:\n\nBody\n", 0, false, 77},
  };
  for (auto c : cases) {
    for (bool parsed_first : {false, true}) {
      test_engine t(c.text, c.extensions);
      if (parsed_first) t.e->root = engine_parse(t.e, ENGINE_WHOLE_SOURCE);
      token *root = t.e->root;
      size_t length = 77;
      EXPECT_EQ(engine_has_metadata(t.e, &length), c.has) << c.text;
      EXPECT_EQ(length, c.has || c.length == 0 ? c.length : 77u) << c.text;
      EXPECT_EQ(t.e->root, root);
      EXPECT_EQ(t.e->headers->count, parsed_first ? t.e->headers->count : 0u);
    }
  }
}

TEST(BlockGrammar, BlocksFromTheTable) {
  expect_structures({
      // an unclosed fence runs to the end
      {"```\ncode\n\nmore", 0, "51[L31]"},
      // four-backtick fences close only on four or more
      {"````\n```\n```js\n````\nafter\n", 0, "51[L32 L31 L34 L32] 77 60"},
      {"````\ncode\n`````\n", 0, "51[L32 L33] 60"},
      // three-backtick fences close on any longer fence
      {"```\ncode\n````\nafter\n", 0, "51[L31 L32] 77 60"},
      // table rows without a separator row are a paragraph, their lines its text
      {"a | b\nc | d\n", 0, "77 60"},
      {"| a | b |\n|---|---|\n| 1 | 2 |\n", 0, "80[81[row L10] 82[row]]"},
      {"| a |\n|---|\n| 1 |\n\n| 2 |\n", 0, "80[81[row L10] 82[row] 82[row]]"},
      // definitions without a term are a paragraph
      {": def\n", 0, "77[60]"},
      {": def", 0, "77"},
      {"Term\n: one\n: two\n\n", 0, "53[83 54 54[77 60]]"},
      // "-->" continues a paragraph, or is one on its own
      {"text\n-->\n", 0, "77 60"},
      {"-->\n", 0, "77 60"},
      // "---" under a paragraph, or after an empty line
      {"a\n---\n", 0, "79 60"},
      {"a\n\n---\n", 0, "77 60 68 60"},
      {"a\n===\n", 0, "78 60"},
      // a table row right after a quote line continues the quote
      {"> a\nb | c\n", 0, "50[77] 60"},
      {"> a\n> > b\n", 0, "50[77 50[77]] 60"},
      // an empty line and an indented line make a loose item
      {"- a\n\n    b\n", 0, "71[74[77 60 77 60]]"},
      {"- a\n- b\n", 0, "70[75[L20] 74[77 60]]"},
      {"- a\n- b\n\n- c\n", 0, "71[75[L20] 74[77 60] 74[77 60]]"},
      {"1. a\n2. b\n", 0, "72[75[L21] 74[77 60]]"},
      {"- a\n  - b\n", 0, "70[75[L20] 74[77 60]]"},
      {"- a\n    - b\n", 0, "70[74[77 70[74[77 60]]]]"},
      // headers, breaks, HTML, code, metadata, notes, TOC
      {"# A\n## B\n###### F\n", 0, "62 63 67 60"},
      {"***\n", 0, "68[L1] 60"},
      {"---\nTitle: x\n---\n", 0, "76[L4 L29 L3] 60"},
      {"Title: x\nMore: y\n\nBody", 0, "76[L29 L29] 60 77"},
      {"<div>\n<p>x</p>\n</div>\n", 0, "69[L12 L12 L12] 60"},
      {"<span>\nx\n", 0, "69 60"},
      {"<span>x</span>\n", 0, "77 60"},
      {"<!--\ncomment\n-->\n", 0, "69 60"},
      {"    code\n\n\nafter", 0, "52 77"},
      {"[a]: http://x\n", 0, "59 60"},
      {"[^1]: note\n", notes, "58[77 60]"},
      {"[^1]: note\n\n    more\n", notes, "58[77 60 77 60]"},
      {"[?term]: meaning\n", notes, "57[77 60]"},
      {"[#cite]: source\n", notes, "56"},
      {"[>abbr]: long\n", notes, "55 60"},
      {"{{TOC}}\n", 0, "84[L27] 60"},
      {"Title: x\n", compat, "77 60"},
  });
}

TEST(BlockGrammar, HostileNestingStaysWithinLimits) {
  struct {
    std::string unit;
    const char *name;
  } shapes[] = {
      {">", "quotes"}, {"- ", "list items"}, {"[", "brackets"}, {"*", "emphasis"}, {"`", "backticks"}};
  for (const auto &shape : shapes) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += shape.unit;
    text += " x\n";
    parsed p(text);
    EXPECT_EQ(p.root()->len, text.size()) << shape.name;
    EXPECT_EQ(p.e()->depth, 0) << shape.name;
  }
  std::string line(10 * 1024 * 1024, 'a');
  for (size_t i = 0; i < line.size(); i += 7) line[i] = " *_[]`<"[i % 7];
  parsed p(line);
  EXPECT_EQ(p.root()->len, line.size());
}

TEST(BlockFinishing, MetadataRecords) {
  struct {
    const char *text;
    std::vector<std::tuple<std::string, std::string, uint64_t>> records;
  } cases[] = {
      {"Title: My  Doc\nAuthor:  A\n    B\nx y: z\n\nBody",
       {{"title", "My Doc", 0}, {"author", "A B", 15}, {"xy", "z", 32}}},
      {"---\nTitle: My  Doc\nAuthor:  A\n    B\nx y: z\n---\n\nBody",
       {{"title", "My Doc", 4}, {"author", "A B", 19}, {"xy", "z", 36}}},
      {"Key.One: v\nsecond line\n", {{"key.one", "v second line", 0}}},
  };
  for (const auto &c : cases) {
    parsed p(c.text);
    ASSERT_EQ(p.e()->metadata->count, c.records.size()) << c.text;
    for (size_t i = 0; i < c.records.size(); ++i) {
      auto *entry = static_cast<metadata_entry *>(p.e()->metadata->items[i]);
      auto [key, value, start] = c.records[i];
      EXPECT_EQ(entry->key, key);
      EXPECT_EQ(entry->value, value);
      EXPECT_EQ(entry->start, start);
    }
  }
}

TEST(BlockFinishing, ShapesOfFinishedBlocks) {
  struct {
    const char *text;
    uint64_t extensions;
    const char *tree;  // the first block's dump without source text
  } cases[] = {
      // a header row: divider, cell, divider, cell, divider, line end
      {"| a | b |\n|---|\n", 0,
       "* (80) 0:16\n\t* (81) 0:16\n\t\t* (202) 0:10\n\t\t\t* (204) 0:1\n\t\t\t* (203) 1:3\n"
       "\t\t\t\t* (221) 1:3\n\t\t\t* (204) 4:1\n\t\t\t* (203) 5:3\n\t\t\t\t* (221) 5:3\n"
       "\t\t\t* (204) 8:1\n\t\t\t* (216) 9:1\n\t\t* (10) 10:6\n\t\t\t* (204) 10:1\n"
       "\t\t\t* (203) 11:3\n\t\t\t\t* (157) 11:3\n\t\t\t* (204) 14:1\n\t\t\t* (216) 15:1\n"},
      // a setext header keeps only its text line's tokens
      {"Text\n===\n", 0, "* (78) 0:5\n\t* (221) 0:4\n\t* (216) 4:1\n"},
      // indented code ends at its last non-empty line
      {"    code\n\n\nafter", 0, "* (52) 0:9\n\t* (221) 4:4\n\t* (216) 8:1\n"},
      // a footnote keeps its label tokens at the start of its paragraph
      {"[^1]: note\n", notes,
       "* (58) 0:11\n\t* (77) 0:11\n\t\t* (109) 0:4\n\t\t\t* (140) 0:2\n\t\t\t* (221) 2:1\n"
       "\t\t\t* (138) 3:1\n\t\t* (156) 4:1\n\t\t* (221) 5:5\n\t\t* (216) 10:1\n\t* (60) 11:0\n"},
  };
  for (const auto &c : cases) {
    parsed p(c.text, c.extensions);
    EXPECT_EQ(describe(p.root()->child, nullptr), c.tree) << c.text;
  }
}

TEST(BlockFinishing, TermlessDefinitionsWhoseContentFormedBlocksReadAsText) {
  // The indented content is parsed again into a header, a table or a link
  // definition, which the engine lists; taken apart as text, it must leave
  // those lists (an export reading them would touch freed tokens).
  struct {
    const char *text;
    const char *html;
  } cases[] = {
      {":>\n    ==", "<p>:&gt;</p>"},
      {": # H\n    more\n", "<p>: # H\nmore\n</p>"},
      {": [a]: /u\n    x\n", "<p>: [a]: /u\nx\n</p>"},
      {": | a |\n    |---|\n", nullptr},
  };
  for (const auto &c : cases) {
    parsed p(c.text);
    EXPECT_EQ(p.e()->headers->count + p.e()->tables->count + p.e()->definitions->count, 0u) << c.text;
    std::string html = exported(c.text, 0);
    if (c.html) {
      EXPECT_EQ(html, c.html) << c.text;
    }
  }
}

TEST(BlockFinishing, CellsSpanningColumnsShareOneDivider) {
  parsed p("| 1 || 2 |\n|---|---|---|\n");
  const token *row = p.root()->child->child->child;
  ASSERT_EQ(row->type, TABLE_ROW);
  std::string shape;
  for (const token *t = row->child; t; t = t->next)
    shape += std::to_string(t->type) + ":" + std::to_string(t->len) + " ";
  EXPECT_EQ(shape, "204:1 203:3 204:2 203:3 204:1 216:1 ");
}

TEST(BlockFinishing, ListLooseness) {
  expect_structures({
      {"- a\n- b", 0, "70[75[L20] 75[L20]]"},
      {"- a\n\n- b\n", 0, "71[74[77 60] 74[77 60]]"},
      {"- a\n- b\n\n- c\n- d\n", 0, "71[75[L20] 74[77 60] 75[L20] 74[77 60]]"},
      {"- a\n\n- b\n\n", 0, "71[74[77 60] 74[77 60]]"},
      {"- # a\n\n- b\n", 0, "70[75[62 60] 74[77 60]]"},
      {"1. a\n\n    b\n", 0, "73[74[77 60 77 60]]"},
      {"1. a\n\n   b\n", 0, "72[74[77 60]] 77 60"},
  });
}

TEST(BlockFinishing, TaskItemsStartWithTheirMarker) {
  parsed p("- [ ] todo\n- [x] done\n");
  const token *list = p.root()->child;
  for (const token *item = list->child; item; item = item->next) {
    const token *first_block = item->child;
    ASSERT_NE(first_block, nullptr);
    const token *marker = first_block->type == LINE_BULLET_ITEM ? first_block->child : first_block->child;
    EXPECT_EQ(marker->type, BULLET_MARKER);
  }
}

}  // namespace
