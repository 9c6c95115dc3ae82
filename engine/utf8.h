// Small UTF-8 and ASCII helpers that do not depend on the process locale.
#pragma once

#include <cstddef>

inline bool ascii_is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool ascii_is_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool ascii_is_alnum(unsigned char c) { return ascii_is_digit(c) || ascii_is_letter(c); }
inline bool ascii_is_hex_digit(unsigned char c) {
  return ascii_is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline bool ascii_is_punctuation(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}
inline unsigned char ascii_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline bool utf8_is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Whether the text starts with the prefix (given in lower case), in any case.
inline bool ascii_starts_with_ignoring_case(const char *text, const char *lower_prefix) {
  for (; *lower_prefix; ++text, ++lower_prefix)
    if (ascii_lower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*lower_prefix)) return false;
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
