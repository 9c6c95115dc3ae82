#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"
#include "position_map.h"
#include "token_types.h"

namespace {

std::string placeholder(const std::string &text) {
  char *result = nullptr;
  utf16_placeholder_text(text.c_str(), &result);
  std::string copy = result ? result : "(none)";
  free(result);
  return copy;
}

TEST(PositionMap, OneByteForEveryUtf16CodeUnit) {
  struct {
    std::string text, placeholder;
  } cases[] = {
      {"plain", "plain"},
      {"a\xF0\x9F\x98\x80" "b", "aBAb"},
      {"a\xF0\x9F\x98\x80", "aBA"},
      {"\xC3\xA9", "B"},
      {"\xE2\x82\xAC", "B"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "BtB B"},
      {"\xEF\xBB\xBFx", "x"},
      {"\xEF\xBBx", "Bx"},
      {"\xEF\xBB", "B"},
      {"\x80\x80z", "z"},          // stray continuation bytes write nothing
      {"\xE2\x82", "B"},           // truncated three-byte character
      {"\xF0\x9F\x98", "B"},       // truncated four-byte character
      {"a\x80\x80\x80", "aA"},     // three continuation bytes after any byte
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(placeholder(c.text), c.placeholder) << c.text;

  char *result = reinterpret_cast<char *>(1);
  utf16_placeholder_text(nullptr, &result);
  EXPECT_EQ(result, nullptr);
}

// The box of a task item, found from the item's marker token after lexing.
// Brackets are paired by hand here, the way the pairing pass wraps them.
token *wrap_first_brackets(token *line) {
  token *open = nullptr;
  for (token *t = line->child; t; t = t->next) {
    if (t->type == BRACKET_OPEN && !open) open = t;
    if (t->type == BRACKET_CLOSE && open) {
      token *pair = token_new(PAIR_BRACKET, open->start, t->start + t->len - open->start);
      pair->prev = open->prev;
      pair->next = t->next;
      if (open->prev) open->prev->next = pair;
      if (t->next) t->next->prev = pair;
      open->prev = nullptr;
      t->next = nullptr;
      pair->child = open;
      open->tail = t;
      open->mate = t;
      t->mate = open;
      if (line->child == open) line->child = pair;
      return pair;
    }
  }
  return nullptr;
}

TEST(PositionMap, TaskMarkers) {
  struct {
    const char *text;
    bool box;
  } cases[] = {
      {"- [ ] todo", true}, {"- [x] done", true}, {"1. [X] done", true}, {"- [] x", false},
      {"-  [ ] x", false},  {"- [abc] x", false}, {"- plain", false},
  };
  for (auto c : cases) {
    lexed l(c.text);
    token *line = l.document->child;
    token *pair = wrap_first_brackets(line);
    token *box = find_task_marker(line->child);
    EXPECT_EQ(box != nullptr, c.box) << c.text;
    if (c.box) {
      EXPECT_EQ(box, pair);
    }
  }
  EXPECT_EQ(find_task_marker(nullptr), nullptr);
}

}  // namespace
