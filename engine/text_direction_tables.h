// The letters that set a text's direction: the strong letters of the
// right-to-left scripts and those of the left-to-right ones beyond ASCII.
// Everything between the ranges (digits, punctuation, symbols, spaces,
// combining marks outside a script's own block) sets none. The marks and
// signs inside a right-to-left script's block are counted with it: they
// never come before a letter of it.
#pragma once

#include <array>
#include <cstdint>

enum strong_direction : uint8_t { STRONG_NONE, STRONG_LTR, STRONG_RTL };

struct strong_range {
  uint32_t first, last;
  strong_direction direction;
};

// In ascending order, apart from one another.
constexpr strong_range strong_ranges[] = {
    // Latin, Greek, Cyrillic, Armenian
    {0x00AA, 0x00AA, STRONG_LTR},
    {0x00B5, 0x00B5, STRONG_LTR},
    {0x00BA, 0x00BA, STRONG_LTR},
    {0x00C0, 0x00D6, STRONG_LTR},
    {0x00D8, 0x00F6, STRONG_LTR},
    {0x00F8, 0x02B8, STRONG_LTR},
    {0x02BB, 0x02C1, STRONG_LTR},
    {0x02D0, 0x02D1, STRONG_LTR},
    {0x02E0, 0x02E4, STRONG_LTR},
    {0x0370, 0x0373, STRONG_LTR},
    {0x0376, 0x037D, STRONG_LTR},
    {0x037F, 0x037F, STRONG_LTR},
    {0x0386, 0x0386, STRONG_LTR},
    {0x0388, 0x03F5, STRONG_LTR},
    {0x03F7, 0x0482, STRONG_LTR},
    {0x048A, 0x0589, STRONG_LTR},
    // Hebrew; Arabic without its digits and number signs; Syriac, Thaana,
    // NKo, Samaritan, Mandaic and the Arabic extensions
    {0x0590, 0x05FF, STRONG_RTL},
    {0x0608, 0x065F, STRONG_RTL},
    {0x066D, 0x06EF, STRONG_RTL},
    {0x06FA, 0x08FF, STRONG_RTL},
    // Indic scripts, Thai, Tibetan, Georgian, Hangul Jamo, Ethiopic, Khmer,
    // Greek Extended ...
    {0x0900, 0x1FFF, STRONG_LTR},
    // the left-to-right and right-to-left marks
    {0x200E, 0x200E, STRONG_LTR},
    {0x200F, 0x200F, STRONG_RTL},
    // Glagolitic, Coptic, Tifinagh; kana, Bopomofo, CJK, Yi, Lisu, Hangul
    {0x2C00, 0x2DFF, STRONG_LTR},
    {0x3040, 0x30FF, STRONG_LTR},
    {0x3100, 0x31BF, STRONG_LTR},
    {0x31F0, 0x31FF, STRONG_LTR},
    {0x3400, 0x4DBF, STRONG_LTR},
    {0x4E00, 0xA48F, STRONG_LTR},
    {0xA4D0, 0xA6EF, STRONG_LTR},
    {0xA722, 0xA787, STRONG_LTR},
    {0xA789, 0xD7FF, STRONG_LTR},
    {0xF900, 0xFB17, STRONG_LTR},
    // Hebrew and Arabic presentation forms
    {0xFB1D, 0xFD3D, STRONG_RTL},
    {0xFD40, 0xFDFF, STRONG_RTL},
    {0xFE70, 0xFEFE, STRONG_RTL},
    // full-width Latin, half-width kana and Hangul
    {0xFF21, 0xFF3A, STRONG_LTR},
    {0xFF41, 0xFF5A, STRONG_LTR},
    {0xFF66, 0xFFDC, STRONG_LTR},
    // historic scripts of either direction; Brahmi and later; Mende Kikakui,
    // Adlam; the CJK extensions
    {0x10000, 0x107FF, STRONG_LTR},
    {0x10800, 0x10FFF, STRONG_RTL},
    {0x11000, 0x1E7FF, STRONG_LTR},
    {0x1E800, 0x1EFFF, STRONG_RTL},
    {0x20000, 0x3FFFF, STRONG_LTR},
};

// The first bytes of the UTF-8 forms of the right-to-left ranges: a text
// none of whose characters begins with one holds no right-to-left letter.
constexpr std::array<bool, 256> right_to_left_lead_bytes() {
  const auto lead = [](uint32_t c) -> unsigned {
    return c < 0x80 ? c : c < 0x800 ? 0xC0 | c >> 6 : c < 0x10000 ? 0xE0 | c >> 12 : 0xF0 | c >> 18;
  };
  std::array<bool, 256> leads{};
  for (const strong_range &range : strong_ranges)
    if (range.direction == STRONG_RTL)
      for (unsigned byte = lead(range.first); byte <= lead(range.last); ++byte) leads[byte] = true;
  return leads;
}
