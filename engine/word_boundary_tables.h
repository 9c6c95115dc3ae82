// The characters beyond ASCII that end a word, as the underscore rule reads
// them: the spaces, and the punctuation and symbols of the scripts. Every
// other character (a letter, a mark, a digit of any script, an ideograph)
// is part of a word, so that "_" within a Cyrillic or Chinese word marks
// nothing, as within "snake_case".
#pragma once

#include <cstdint>

enum word_boundary_kind : uint8_t { WORD_BOUNDARY_SPACE, WORD_BOUNDARY_PUNCTUATION };

struct word_boundary_range {
  uint32_t first, last;
  word_boundary_kind kind;
};

// In ascending order, apart from one another.
constexpr word_boundary_range word_boundary_ranges[] = {
    {0x00A0, 0x00A0, WORD_BOUNDARY_SPACE},
    // Latin-1 punctuation and symbols, without the ordinals, the superscript
    // digits, the micro sign and the fractions
    {0x00A1, 0x00A9, WORD_BOUNDARY_PUNCTUATION},
    {0x00AB, 0x00B1, WORD_BOUNDARY_PUNCTUATION},
    {0x00B4, 0x00B4, WORD_BOUNDARY_PUNCTUATION},
    {0x00B6, 0x00B8, WORD_BOUNDARY_PUNCTUATION},
    {0x00BB, 0x00BB, WORD_BOUNDARY_PUNCTUATION},
    {0x00BF, 0x00BF, WORD_BOUNDARY_PUNCTUATION},
    {0x00D7, 0x00D7, WORD_BOUNDARY_PUNCTUATION},
    {0x00F7, 0x00F7, WORD_BOUNDARY_PUNCTUATION},
    // Greek, Armenian, Hebrew and Arabic punctuation
    {0x037E, 0x037E, WORD_BOUNDARY_PUNCTUATION},
    {0x0387, 0x0387, WORD_BOUNDARY_PUNCTUATION},
    {0x055A, 0x055F, WORD_BOUNDARY_PUNCTUATION},
    {0x0589, 0x058A, WORD_BOUNDARY_PUNCTUATION},
    {0x05BE, 0x05BE, WORD_BOUNDARY_PUNCTUATION},
    {0x05C0, 0x05C0, WORD_BOUNDARY_PUNCTUATION},
    {0x05C3, 0x05C3, WORD_BOUNDARY_PUNCTUATION},
    {0x05C6, 0x05C6, WORD_BOUNDARY_PUNCTUATION},
    {0x05F3, 0x05F4, WORD_BOUNDARY_PUNCTUATION},
    {0x0609, 0x060D, WORD_BOUNDARY_PUNCTUATION},
    {0x061B, 0x061B, WORD_BOUNDARY_PUNCTUATION},
    {0x061D, 0x061F, WORD_BOUNDARY_PUNCTUATION},
    {0x066A, 0x066D, WORD_BOUNDARY_PUNCTUATION},
    {0x06D4, 0x06D4, WORD_BOUNDARY_PUNCTUATION},
    // Devanagari's dandas, Thai's signs, Georgian's and Ethiopic's
    // punctuation
    {0x0964, 0x0965, WORD_BOUNDARY_PUNCTUATION},
    {0x0970, 0x0970, WORD_BOUNDARY_PUNCTUATION},
    {0x0E4F, 0x0E4F, WORD_BOUNDARY_PUNCTUATION},
    {0x0E5A, 0x0E5B, WORD_BOUNDARY_PUNCTUATION},
    {0x10FB, 0x10FB, WORD_BOUNDARY_PUNCTUATION},
    {0x1360, 0x1368, WORD_BOUNDARY_PUNCTUATION},
    {0x1680, 0x1680, WORD_BOUNDARY_SPACE},
    // General punctuation: the spaces, dashes, quotes and marks, the line
    // and paragraph separators
    {0x2000, 0x200A, WORD_BOUNDARY_SPACE},
    {0x2010, 0x2027, WORD_BOUNDARY_PUNCTUATION},
    {0x2028, 0x2029, WORD_BOUNDARY_SPACE},
    {0x202F, 0x202F, WORD_BOUNDARY_SPACE},
    {0x2030, 0x205E, WORD_BOUNDARY_PUNCTUATION},
    {0x205F, 0x205F, WORD_BOUNDARY_SPACE},
    // Currency signs; arrows, mathematical operators, technical symbols,
    // box drawing, shapes, dingbats and the other symbol blocks
    {0x20A0, 0x20C0, WORD_BOUNDARY_PUNCTUATION},
    {0x2190, 0x2BFF, WORD_BOUNDARY_PUNCTUATION},
    {0x2E00, 0x2E7F, WORD_BOUNDARY_PUNCTUATION},
    // CJK punctuation: the ideographic space, comma, full stop, brackets
    // and the middle dot of kana
    {0x3000, 0x3000, WORD_BOUNDARY_SPACE},
    {0x3001, 0x3003, WORD_BOUNDARY_PUNCTUATION},
    {0x3008, 0x3011, WORD_BOUNDARY_PUNCTUATION},
    {0x3014, 0x301F, WORD_BOUNDARY_PUNCTUATION},
    {0x3030, 0x3030, WORD_BOUNDARY_PUNCTUATION},
    {0x303D, 0x303D, WORD_BOUNDARY_PUNCTUATION},
    {0x30FB, 0x30FB, WORD_BOUNDARY_PUNCTUATION},
    // Ornate parentheses, vertical and small forms, full-width punctuation
    {0xFD3E, 0xFD3F, WORD_BOUNDARY_PUNCTUATION},
    {0xFE10, 0xFE19, WORD_BOUNDARY_PUNCTUATION},
    {0xFE30, 0xFE6B, WORD_BOUNDARY_PUNCTUATION},
    {0xFF01, 0xFF0F, WORD_BOUNDARY_PUNCTUATION},
    {0xFF1A, 0xFF20, WORD_BOUNDARY_PUNCTUATION},
    {0xFF3B, 0xFF40, WORD_BOUNDARY_PUNCTUATION},
    {0xFF5B, 0xFF65, WORD_BOUNDARY_PUNCTUATION},
    // Emoji and the other pictographs
    {0x1F000, 0x1FAFF, WORD_BOUNDARY_PUNCTUATION},
};
