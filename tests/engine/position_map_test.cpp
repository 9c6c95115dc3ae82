#include "position_map.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"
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
      {"a\xF0\x9F\x98\x80"
       "b",
       "aBAb"},
      {"a\xF0\x9F\x98\x80", "aBA"},
      {"\xC3\xA9", "B"},
      {"\xE2\x82\xAC", "B"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "BtB B"},
      {"\xEF\xBB\xBFx", "x"},
      {"\xEF\xBBx", "Bx"},
      {"\xEF\xBB", "B"},
      {"\x80\x80z", "z"},       // stray continuation bytes write nothing
      {"\xE2\x82", "B"},        // truncated three-byte character
      {"\xF0\x9F\x98", "B"},    // truncated four-byte character
      {"a\x80\x80\x80", "aA"},  // three continuation bytes after any byte
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(placeholder(c.text), c.placeholder) << c.text;

  char *result = reinterpret_cast<char *>(1);
  utf16_placeholder_text(nullptr, &result);
  EXPECT_EQ(result, nullptr);
}

// The box of a task item, found from the item's marker after a parse.
TEST(PositionMap, TaskMarkers) {
  struct {
    const char *text;
    const char *box;  // the box's text; none when the item has none
  } cases[] = {
      {"- [ ] todo\n", "[ ]"},
      {"- [x] done\n", "[x]"},
      {"1. [X] done\n", "[X]"},
      {"- [x]\n", "[x]"},
      {"- [x] [link](u)\n", "[x]"},
      {"- [] x\n", nullptr},
      {"-  [ ] x\n", nullptr},
      {"- [abc] x\n", nullptr},
      {"- plain\n", nullptr},
      // Any one or two bytes of text make a box; more are the item's words.
      {"- [ab] text\n", "[ab]"},
      {"- [y] text\n", "[y]"},
      {"- [ a] text\n", "[ a]"},
      {"- [\u00E9] text\n", "[\u00E9]"},
      {"- [I'm] text\n", nullptr},
      {"- [  ] text\n", nullptr},
      // A link's first part is no box.
      {"* [V8][]: the C++ library\n\n[V8]: http://v8.dev\n", nullptr},
      {"- [x][ref] text\n", nullptr},
      {"- [x](url) text\n", nullptr},
      {"- [x]: text\n", nullptr},
  };
  for (auto c : cases) {
    parsed p(c.text);
    const token *item = p.root()->child->child;
    token *marker = item->child->child;
    while (marker && marker->type != BULLET_MARKER && marker->type != ENUMERATED_MARKER)
      marker = marker->next;
    ASSERT_NE(marker, nullptr) << c.text;
    const token *box = find_task_marker(marker, p.source());
    EXPECT_EQ(box ? std::string(p.source() + box->start, box->len) : "(none)", c.box ? c.box : "(none)")
        << c.text;
  }
  EXPECT_EQ(find_task_marker(nullptr, "x"), nullptr);
}

}  // namespace
