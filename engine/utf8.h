// Small UTF-8 and ASCII helpers that do not depend on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

inline bool ascii_is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool ascii_is_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool ascii_is_alnum(unsigned char c) { return ascii_is_digit(c) || ascii_is_letter(c); }
inline bool ascii_is_hex_digit(unsigned char c) {
  return ascii_is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline bool ascii_is_punctuation(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
inline unsigned char ascii_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline bool utf8_is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Whether the text starts with the prefix (given in lower case), in any case.
inline bool ascii_starts_with_ignoring_case(const char *text, const char *lower_prefix) {
  for (; *lower_prefix; ++text, ++lower_prefix)
    if (ascii_lower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*lower_prefix))
      return false;
  return true;
}

// Length of the well-formed UTF-8 character at s (at most `available` bytes
// are looked at), or 0 when the bytes there are malformed or a NUL.
inline size_t utf8_char_length(const unsigned char *s, size_t available) {
  if (available == 0 || s[0] == 0) return 0;
  unsigned char c = s[0];
  if (c < 0x80) return 1;
  auto cont = [&](size_t i, unsigned char low, unsigned char high) {
    return i < available && s[i] >= low && s[i] <= high;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3)
    return cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// Whether the character of `length` bytes (as utf8_char_length measured
// it) is U+FFFE, U+FFFF or a surrogate (U+D800 to U+DFFF, which
// utf8_char_length lets pass): no character any format carries.
inline bool utf8_is_noncharacter(const unsigned char *s, size_t length) {
  if (length != 3) return false;
  return (s[0] == 0xEF && s[1] == 0xBF && (s[2] == 0xBE || s[2] == 0xBF)) || (s[0] == 0xED && s[1] >= 0xA0);
}

// The length of the line separator (U+2028) or paragraph separator
// (U+2029) at `text`, or 0. Both end a line where they stand.
inline size_t line_separator_length(const char *text, size_t available) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  const bool separator =
      available >= 3 && bytes[0] == 0xE2 && bytes[1] == 0x80 && (bytes[2] == 0xA8 || bytes[2] == 0xA9);
  return separator ? 3 : 0;
}

// The bytes of one character of an output and whether its format can carry
// it; a malformed byte is a character of one byte that no format carries.
struct output_character {
  size_t width;
  bool carried;
};
using output_character_rule = output_character (*)(const unsigned char *bytes, size_t available);

// The code point of a well-formed character of `length` bytes (as
// utf8_char_length measured it).
inline uint32_t utf8_decode(const unsigned char *s, size_t length) {
  switch (length) {
    case 1: return s[0];
    case 2: return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    case 3: return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    default: return (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
  }
}

// Writes the UTF-8 bytes of a code point below 0x110000 into `bytes` and
// returns their count.
inline size_t utf8_encode(uint32_t code_point, char bytes[4]) {
  if (code_point < 0x80) {
    bytes[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | code_point >> 6);
    bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | code_point >> 12);
    bytes[1] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | code_point >> 18);
  bytes[1] = static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

// The range of a table of code points (in ascending order, apart from one
// another, each with its `first` and `last`) that holds c; none when none
// does.
template <typename Range, size_t N>
const Range *code_point_range(const Range (&ranges)[N], uint32_t c) {
  size_t low = 0, high = N;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (c < ranges[middle].first)
      high = middle;
    else if (c > ranges[middle].last)
      low = middle + 1;
    else
      return &ranges[middle];
  }
  return nullptr;
}
