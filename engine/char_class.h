// Byte classes of the inline rules: which bytes are whitespace, line ends,
// punctuation, digits and letters. Bytes from 0x80 on, control characters
// and DEL belong to no class, so UTF-8 text counts as part of a word.
#pragma once

#include <array>
#include <cstdint>

enum char_class_kind : uint8_t {
  CHAR_NONE = 0,
  CHAR_WHITESPACE,   // tab and space
  CHAR_PUNCTUATION,  // ASCII punctuation, the apostrophe and the hyphen among it
  CHAR_DIGIT,
  CHAR_UPPER,
  CHAR_LOWER,
  CHAR_LINE_END,  // NUL, LF and CR
};

constexpr std::array<uint8_t, 256> make_char_class() {
  constexpr const char *whitespace = "\t ";
  constexpr const char *line_ends = "\n\r";  // and NUL, set below
  constexpr const char *punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

  std::array<uint8_t, 256> table{};
  for (const char *c = whitespace; *c; ++c) table[static_cast<unsigned char>(*c)] = CHAR_WHITESPACE;
  for (const char *c = punctuation; *c; ++c) table[static_cast<unsigned char>(*c)] = CHAR_PUNCTUATION;
  for (const char *c = line_ends; *c; ++c) table[static_cast<unsigned char>(*c)] = CHAR_LINE_END;
  table[0] = CHAR_LINE_END;
  for (unsigned c = '0'; c <= '9'; ++c) table[c] = CHAR_DIGIT;
  for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] = CHAR_UPPER;
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = CHAR_LOWER;
  return table;
}

inline constexpr std::array<uint8_t, 256> char_class = make_char_class();

inline bool char_is_whitespace(unsigned char c) { return char_class[c] == CHAR_WHITESPACE; }
inline bool char_is_line_end(unsigned char c) { return char_class[c] == CHAR_LINE_END; }
inline bool char_is_space_or_line_end(unsigned char c) {
  return char_class[c] == CHAR_WHITESPACE || char_class[c] == CHAR_LINE_END;
}
inline bool char_is_punctuation(unsigned char c) { return char_class[c] == CHAR_PUNCTUATION; }
inline bool char_is_digit(unsigned char c) { return char_class[c] == CHAR_DIGIT; }
inline bool char_is_letter(unsigned char c) {
  return char_class[c] == CHAR_UPPER || char_class[c] == CHAR_LOWER;
}
inline bool char_is_alnum(unsigned char c) { return char_is_digit(c) || char_is_letter(c); }
// Whitespace, punctuation or a line end: where a word stops.
inline bool char_is_boundary(unsigned char c) {
  return char_is_space_or_line_end(c) || char_class[c] == CHAR_PUNCTUATION;
}
