/*
 * Checks hand-built tokens, the pointer stack, and the metadata flag an engine derives from its
 * extensions. The token tests link tokens into sibling chains and child lists, compare the links
 * or the text dump, then free everything from the head. The later ones push the dump and both ways
 * of freeing through 100000 levels of nesting, and compare what a visiting free reports with a
 * recursive walk of the same parsed tree.
 */
#include "token.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_test_support.h"
#include "md_engine.h"
#include "stack.h"

namespace {

TEST(Token, NewTokenIsItsOwnChainAndMayPair) {
  token *t = token_new(221, 5, 7);
  EXPECT_EQ(t->type, 221);
  EXPECT_EQ(t->start, 5u);
  EXPECT_EQ(t->len, 7u);
  // A lone token is its own tail, so a chain of one already satisfies the rule that the head's
  // tail is the last token.
  EXPECT_EQ(t->tail, t);
  EXPECT_TRUE(t->can_open && t->can_close && t->unmatched);
  EXPECT_EQ(t->next, nullptr);
  EXPECT_EQ(t->child, nullptr);
  EXPECT_EQ(t->mate, nullptr);
  token_free(t);
}

TEST(Token, ChainsAppendAndKeepTheirTail) {
  token *a = token_new(1, 0, 1), *b = token_new(2, 1, 1), *c = token_new(3, 2, 1);
  // Joining b and c first makes the next append add a chain of two: a's tail must become c, the
  // tail of b, and not b itself.
  token_chain_append(b, c);
  token_chain_append(a, b);
  EXPECT_EQ(a->tail, c);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->prev, b);
  EXPECT_EQ(b->prev, a);
  // Null on either side is accepted and leaves the chain as it was.
  token_chain_append(a, nullptr);
  token_chain_append(nullptr, a);
  EXPECT_EQ(a->tail, c);

  token_chain_free(a);
}

TEST(Token, ChildrenAreAppendedAtTheEnd) {
  token *parent = token_new(77, 0, 10);
  for (uint16_t i = 0; i < 3; ++i) token_append_child(parent, token_new(221, i, 1));
  EXPECT_EQ(parent->child->start, 0u);
  EXPECT_EQ(parent->child->tail->start, 2u);
  EXPECT_EQ(parent->child->tail->prev->start, 1u);
  EXPECT_EQ(describe(parent, nullptr), "* (77) 0:10\n\t* (221) 0:1\n\t* (221) 1:1\n\t* (221) 2:1\n");
  token_free(parent);
}

TEST(Token, AcceptAndSkipWalkAChain) {
  token *head = token_new(10, 0, 1);
  token_chain_append(head, token_new(20, 1, 1));
  token_chain_append(head, token_new(30, 2, 1));

  token *position = nullptr;
  EXPECT_EQ(token_chain_accept(&position, 1, 10), nullptr);

  position = head;
  // The number is the count of types that follow. The head's type 10 is neither 20 nor 30, so the
  // position must stay put; a match returns the token and moves the position to the one after it.
  EXPECT_EQ(token_chain_accept(&position, 2, 20, 30), nullptr);
  EXPECT_EQ(position, head);
  EXPECT_EQ(token_chain_accept(&position, 2, 20, 10), head);
  EXPECT_EQ(position, head->next);

  token_chain_skip_until(&position, 30, 99);
  EXPECT_EQ(position->type, 30);
  // With no such type left the position runs off the end and becomes null, which is why head is
  // kept apart for freeing the chain.
  token_chain_skip_until(&position, 98, 99);
  EXPECT_EQ(position, nullptr);
  token_chain_free(head);
}

TEST(Token, DescribeQuotesExactlyTheTokensBytes) {
  const char *source = "ab\ncd";
  token *root = token_new(0, 0, 5);
  token *line = token_new(6, 0, 3);
  token_append_child(root, line);
  token_append_child(line, token_new(216, 2, 1));
  token_append_child(root, token_new(6, 3, 2));
  // Its range starts at 9, past the end of the source, so quoting it would read outside the
  // string.
  token_chain_append(root, token_new(99, 9, 9));  // following siblings are not dumped

  EXPECT_EQ(describe(root->child->tail, source), "* (6) 3:2\t'cd'\n");
  EXPECT_EQ(describe(root, source),
            "* (0) 0:5\t'ab\ncd'\n"
            "\t* (6) 0:3\t'ab\n'\n"
            "\t\t* (216) 2:1\t'\n'\n"
            "\t* (6) 3:2\t'cd'\n");
  EXPECT_EQ(describe(root, nullptr), "* (0) 0:5\n\t* (6) 0:3\n\t\t* (216) 2:1\n\t* (6) 3:2\n");
  token_chain_free(root);
}

TEST(Stack, PushPopAndGrowth) {
  stack *s = stack_new();
  EXPECT_EQ(s->capacity, 64u);
  EXPECT_EQ(stack_pop(s), nullptr);
  // One item more than the starting capacity of 64, so the last push has to double it to 128.
  int items[65];
  for (int &item : items) stack_push(s, &item);
  EXPECT_EQ(s->capacity, 128u);
  EXPECT_EQ(s->count, 65u);
  EXPECT_EQ(stack_peek(s), &items[64]);
  EXPECT_EQ(stack_pop(s), &items[64]);
  EXPECT_EQ(s->count, 64u);
  stack_empty(s);
  EXPECT_EQ(s->count, 0u);
  EXPECT_EQ(s->capacity, 128u);
  stack_free(s);
}

TEST(Engine, MetadataIsAllowedUnlessTheDialectForbidsIt) {
  struct {
    uint64_t extensions;
    bool allowed;
  } cases[] = {{0, true},
               {ext::compatibility_mode, false},
               {ext::no_metadata, false},
               {ext::docx_export, true},
               {ext::full_page_set, true}};
  for (auto c : cases) {
    md_engine *e = engine_create_with_text("x", c.extensions);
    EXPECT_EQ(e->allow_metadata, c.allowed) << c.extensions;
    EXPECT_EQ(e->depth, 0);
    EXPECT_EQ(e->root, nullptr);
    engine_free(e, true);
  }
  engine_free(nullptr, true);
}

// A token nesting `depth` levels below it, each level two tokens: one
// holding the next level and a leaf.
token *deep_tree(int depth) {
  token *root = token_new(0, 0, 1);
  token *parent = root;
  for (int i = 0; i < depth; ++i) {
    token *child = token_new(50, 0, 1);
    token_append_child(parent, child);
    token_append_child(parent, token_new(221, 0, 1));
    // Descends into the first child, so at every level the leaf is still waiting as a sibling
    // while a walk goes deeper.
    parent = child;
  }
  return root;
}

// Hostile shapes: huge sibling chains and nesting must be handled without
// recursion on the call stack.
TEST(Token, DeepTreesAndLongChainsAreDescribedAndFreed) {
  constexpr int depth = 100000;
  token *root = deep_tree(depth);
  token *chain = token_new(221, 0, 1);
  for (int i = 0; i < depth; ++i) token_chain_append(chain, token_new(221, 0, 1));

  FILE *sink = fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  token_tree_describe_to(sink, root, 0, "x");
  token_tree_describe_to(sink, chain, 0, "x");
  fclose(sink);
  token_free(root);
  token_chain_free(chain);
}

// A reader that keeps what it needs of a tree reads it in the walk that
// frees it: each token once, before its children, in text order, with the
// end of each chain after its last token. While shown, a token, what lies
// below it and what follows it in its chain are still whole.
std::string chain_shape(const token *t) {
  // Recurses once per nesting level, so it suits the small parsed tree below but not deep_tree.
  // Child chains get brackets; the outermost chain gets none.
  std::string shape;
  for (; t; t = t->next) {
    shape += std::to_string(t->type) + "@" + std::to_string(t->start) + " ";
    if (t->child) shape += "(" + chain_shape(t->child) + ")";
  }
  return shape;
}

// Rebuilds the text of chain_shape from the callbacks: a token with children opens a bracket and
// the end of a chain closes one. The outermost chain ends too, which gives one closing bracket
// more than chain_shape writes.
struct shape_reader {
  std::string shape;
  size_t read = 0;
  static void token_shown(void *context, token *t) {
    auto *reader = static_cast<shape_reader *>(context);
    reader->shape += std::to_string(t->type) + "@" + std::to_string(t->start) + " ";
    // Walks the rest of the chain, and below it the whole subtree, just to touch that memory while
    // it must still be whole. The repeated walks are affordable only on a small tree.
    for (const token *after = t->next; after; after = after->next) reader->read += after->len;
    if (t->child) {
      reader->read += chain_shape(t->child).size();
      reader->shape += "(";
    }
  }
  static void chain_ended(void *context) { static_cast<shape_reader *>(context)->shape += ")"; }
};

TEST(Token, FreeingVisitingShowsEachTokenOnceBeforeItGoes) {
  md_engine *e = engine_create_with_text(
      "# Title [label]\n\n- a *b* [c](d)\n  > e `f` ~~g~~\n- [ ] task\n\n```c\nint x;\n```\n\ntext\n",
      ext::highlighter_set);
  ASSERT_NE(e, nullptr);
  e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
  ASSERT_NE(e->root, nullptr);
  // Taken before the freeing walk, since the tree is gone afterwards.
  const std::string expected = chain_shape(e->root) + ")";
  shape_reader reader;
  const token_visitor visitor{shape_reader::token_shown, shape_reader::chain_ended, &reader};
  token *root = e->root;
  // Detached first, so the engine no longer points at these tokens when it is freed at the end.
  e->root = nullptr;
  token_chain_free_visiting(root, &visitor);
  EXPECT_EQ(reader.shape, expected);
  EXPECT_GT(reader.read, 0u);
  engine_free(e, true);

  // Nesting as deep as the hostile shapes above, in constant stack.
  constexpr int depth = 100000;
  token *deep = deep_tree(depth);
  struct counts {
    size_t tokens = 0;
    size_t chains = 0;
  } counted;
  const token_visitor counter{[](void *c, token *) { ++static_cast<counts *>(c)->tokens; },
                              [](void *c) { ++static_cast<counts *>(c)->chains; }, &counted};
  token_chain_free_visiting(deep, &counter);
  // The root plus two tokens per level: 200001 for a depth of 100000.
  EXPECT_EQ(counted.tokens, size_t{2} * depth + 1);
  // The root's own chain plus one child chain per level, 100001 in all; leaves have no children
  // and so end no chain.
  EXPECT_EQ(counted.chains, size_t{depth} + 1);
  token_chain_free_visiting(nullptr, &counter);  // nothing to show
  EXPECT_EQ(counted.chains, size_t{depth} + 1);
}

}  // namespace
