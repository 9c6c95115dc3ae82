// Byte tables of the lexer.
#pragma once

#include <array>
#include <cstdint>

// Bytes at which some lexer rule may start; every other byte is plain text.
constexpr std::array<bool, 256> make_lexer_rule_start() {
  std::array<bool, 256> table{};
  for (unsigned char c : "\t\n\r \\!\"'#$%&()*+-./:<=>[]^_`{|}~") table[c] = true;
  for (unsigned char c = '0'; c <= '9'; ++c) table[c] = true;
  table[0] = true;     // a NUL ends the scan
  table[0xC2] = true;  // first byte of a no-break space
  return table;
}
inline constexpr std::array<bool, 256> lexer_rule_start = make_lexer_rule_start();

// Bytes after a space that make it more than a space inside the text: more
// blanks, a line break, the start of a no-break space, or the end.
constexpr std::array<bool, 256> make_space_may_continue() {
  std::array<bool, 256> table{};
  for (unsigned char c : "\t\n\r ") table[c] = true;
  table[0] = true;
  table[0xC2] = true;
  return table;
}
inline constexpr std::array<bool, 256> space_may_continue = make_space_may_continue();
