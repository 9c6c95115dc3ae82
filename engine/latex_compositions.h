// Letters written as a letter and combining accents, for the LaTeX writers
// (latex_letters.cpp), from Unicode's character data (version 15.0.0),
// written by tools/latex_compositions.py: change that, not this. The
// combining marks that take part: their canonical combining class, which
// orders the marks of a letter, and the LaTeX that builds the mark over or
// under a letter the fonts have no glyph for (an opening the letter's form
// and a closing brace follow), or none. Then every canonical composition of
// a letter and a mark into a character of the writers' character table, by
// letter and mark in ascending order.
#pragma once
// clang-format off

#include <cstddef>
#include <cstdint>

struct latex_combining_mark {
  uint32_t code_point;
  uint8_t combining_class;
  const char *build = nullptr;
  bool above = false;  // over the letter: an i or j loses its dot
};

inline constexpr latex_combining_mark latex_combining_marks[] = {
    {0x0300, 230, "\\accentover{0}{", true},  // combining grave accent
    {0x0301, 230, "\\accentover{1}{", true},  // combining acute accent
    {0x0302, 230, "\\accentover{2}{", true},  // combining circumflex accent
    {0x0303, 230, "\\accentover{3}{", true},  // combining tilde
    {0x0304, 230, "\\accentover{9}{", true},  // combining macron
    {0x0306, 230, "\\accentover{8}{", true},  // combining breve
    {0x0307, 230, "\\accentover{10}{", true},  // combining dot above
    {0x0308, 230, "\\accentover{4}{", true},  // combining diaeresis
    {0x0309, 230},  // combining hook above
    {0x030A, 230, "\\accentover{6}{", true},  // combining ring above
    {0x030B, 230, "\\accentover{5}{", true},  // combining double acute accent
    {0x030C, 230, "\\accentover{7}{", true},  // combining caron
    {0x0313, 230},  // combining comma above
    {0x0314, 230},  // combining reversed comma above
    {0x031B, 216},  // combining horn
    {0x0323, 220, "\\d{", false},  // combining dot below
    {0x0324, 220, "\\accentunder{4}{", false},  // combining diaeresis below
    {0x0325, 220, "\\accentunder{6}{", false},  // combining ring below
    {0x0326, 220, "\\textcommabelow{", false},  // combining comma below
    {0x0327, 202, "\\c{", false},  // combining cedilla
    {0x0328, 202, "\\k{", false},  // combining ogonek
    {0x032D, 220, "\\accentunder{2}{", false},  // combining circumflex accent below
    {0x032E, 220, "\\accentunder{8}{", false},  // combining breve below
    {0x0330, 220, "\\accentunder{3}{", false},  // combining tilde below
    {0x0331, 220, "\\b{", false},  // combining macron below
    {0x0338, 1},  // combining long solidus overlay
    {0x0342, 230},  // combining greek perispomeni
    {0x0345, 240},  // combining greek ypogegrammeni
};

struct latex_composition {
  uint32_t letter, mark, composed;
};

inline constexpr latex_composition latex_compositions[] = {
    {0x003D, 0x0338, 0x2260},  // ≠ not equal to
    {0x0041, 0x0300, 0x00C0},  // À latin capital letter a with grave
    {0x0041, 0x0301, 0x00C1},  // Á latin capital letter a with acute
    {0x0041, 0x0302, 0x00C2},  // Â latin capital letter a with circumflex
    {0x0041, 0x0303, 0x00C3},  // Ã latin capital letter a with tilde
    {0x0041, 0x0304, 0x0100},  // Ā latin capital letter a with macron
    {0x0041, 0x0306, 0x0102},  // Ă latin capital letter a with breve
    {0x0041, 0x0307, 0x0226},  // Ȧ latin capital letter a with dot above
    {0x0041, 0x0308, 0x00C4},  // Ä latin capital letter a with diaeresis
    {0x0041, 0x0309, 0x1EA2},  // Ả latin capital letter a with hook above
    {0x0041, 0x030A, 0x00C5},  // Å latin capital letter a with ring above
    {0x0041, 0x030C, 0x01CD},  // Ǎ latin capital letter a with caron
    {0x0041, 0x0323, 0x1EA0},  // Ạ latin capital letter a with dot below
    {0x0041, 0x0325, 0x1E00},  // Ḁ latin capital letter a with ring below
    {0x0041, 0x0328, 0x0104},  // Ą latin capital letter a with ogonek
    {0x0042, 0x0307, 0x1E02},  // Ḃ latin capital letter b with dot above
    {0x0042, 0x0323, 0x1E04},  // Ḅ latin capital letter b with dot below
    {0x0042, 0x0331, 0x1E06},  // Ḇ latin capital letter b with line below
    {0x0043, 0x0301, 0x0106},  // Ć latin capital letter c with acute
    {0x0043, 0x0302, 0x0108},  // Ĉ latin capital letter c with circumflex
    {0x0043, 0x0307, 0x010A},  // Ċ latin capital letter c with dot above
    {0x0043, 0x030C, 0x010C},  // Č latin capital letter c with caron
    {0x0043, 0x0327, 0x00C7},  // Ç latin capital letter c with cedilla
    {0x0044, 0x0307, 0x1E0A},  // Ḋ latin capital letter d with dot above
    {0x0044, 0x030C, 0x010E},  // Ď latin capital letter d with caron
    {0x0044, 0x0323, 0x1E0C},  // Ḍ latin capital letter d with dot below
    {0x0044, 0x0327, 0x1E10},  // Ḑ latin capital letter d with cedilla
    {0x0044, 0x032D, 0x1E12},  // Ḓ latin capital letter d with circumflex below
    {0x0044, 0x0331, 0x1E0E},  // Ḏ latin capital letter d with line below
    {0x0045, 0x0300, 0x00C8},  // È latin capital letter e with grave
    {0x0045, 0x0301, 0x00C9},  // É latin capital letter e with acute
    {0x0045, 0x0302, 0x00CA},  // Ê latin capital letter e with circumflex
    {0x0045, 0x0303, 0x1EBC},  // Ẽ latin capital letter e with tilde
    {0x0045, 0x0304, 0x0112},  // Ē latin capital letter e with macron
    {0x0045, 0x0306, 0x0114},  // Ĕ latin capital letter e with breve
    {0x0045, 0x0307, 0x0116},  // Ė latin capital letter e with dot above
    {0x0045, 0x0308, 0x00CB},  // Ë latin capital letter e with diaeresis
    {0x0045, 0x0309, 0x1EBA},  // Ẻ latin capital letter e with hook above
    {0x0045, 0x030C, 0x011A},  // Ě latin capital letter e with caron
    {0x0045, 0x0323, 0x1EB8},  // Ẹ latin capital letter e with dot below
    {0x0045, 0x0327, 0x0228},  // Ȩ latin capital letter e with cedilla
    {0x0045, 0x0328, 0x0118},  // Ę latin capital letter e with ogonek
    {0x0045, 0x032D, 0x1E18},  // Ḙ latin capital letter e with circumflex below
    {0x0045, 0x0330, 0x1E1A},  // Ḛ latin capital letter e with tilde below
    {0x0046, 0x0307, 0x1E1E},  // Ḟ latin capital letter f with dot above
    {0x0047, 0x0301, 0x01F4},  // Ǵ latin capital letter g with acute
    {0x0047, 0x0302, 0x011C},  // Ĝ latin capital letter g with circumflex
    {0x0047, 0x0304, 0x1E20},  // Ḡ latin capital letter g with macron
    {0x0047, 0x0306, 0x011E},  // Ğ latin capital letter g with breve
    {0x0047, 0x0307, 0x0120},  // Ġ latin capital letter g with dot above
    {0x0047, 0x030C, 0x01E6},  // Ǧ latin capital letter g with caron
    {0x0047, 0x0327, 0x0122},  // Ģ latin capital letter g with cedilla
    {0x0048, 0x0302, 0x0124},  // Ĥ latin capital letter h with circumflex
    {0x0048, 0x0307, 0x1E22},  // Ḣ latin capital letter h with dot above
    {0x0048, 0x0308, 0x1E26},  // Ḧ latin capital letter h with diaeresis
    {0x0048, 0x030C, 0x021E},  // Ȟ latin capital letter h with caron
    {0x0048, 0x0323, 0x1E24},  // Ḥ latin capital letter h with dot below
    {0x0048, 0x0327, 0x1E28},  // Ḩ latin capital letter h with cedilla
    {0x0048, 0x032E, 0x1E2A},  // Ḫ latin capital letter h with breve below
    {0x0049, 0x0300, 0x00CC},  // Ì latin capital letter i with grave
    {0x0049, 0x0301, 0x00CD},  // Í latin capital letter i with acute
    {0x0049, 0x0302, 0x00CE},  // Î latin capital letter i with circumflex
    {0x0049, 0x0303, 0x0128},  // Ĩ latin capital letter i with tilde
    {0x0049, 0x0304, 0x012A},  // Ī latin capital letter i with macron
    {0x0049, 0x0306, 0x012C},  // Ĭ latin capital letter i with breve
    {0x0049, 0x0307, 0x0130},  // İ latin capital letter i with dot above
    {0x0049, 0x0308, 0x00CF},  // Ï latin capital letter i with diaeresis
    {0x0049, 0x0309, 0x1EC8},  // Ỉ latin capital letter i with hook above
    {0x0049, 0x030C, 0x01CF},  // Ǐ latin capital letter i with caron
    {0x0049, 0x0323, 0x1ECA},  // Ị latin capital letter i with dot below
    {0x0049, 0x0328, 0x012E},  // Į latin capital letter i with ogonek
    {0x0049, 0x0330, 0x1E2C},  // Ḭ latin capital letter i with tilde below
    {0x004A, 0x0302, 0x0134},  // Ĵ latin capital letter j with circumflex
    {0x004B, 0x0301, 0x1E30},  // Ḱ latin capital letter k with acute
    {0x004B, 0x030C, 0x01E8},  // Ǩ latin capital letter k with caron
    {0x004B, 0x0323, 0x1E32},  // Ḳ latin capital letter k with dot below
    {0x004B, 0x0327, 0x0136},  // Ķ latin capital letter k with cedilla
    {0x004B, 0x0331, 0x1E34},  // Ḵ latin capital letter k with line below
    {0x004C, 0x0301, 0x0139},  // Ĺ latin capital letter l with acute
    {0x004C, 0x030C, 0x013D},  // Ľ latin capital letter l with caron
    {0x004C, 0x0323, 0x1E36},  // Ḷ latin capital letter l with dot below
    {0x004C, 0x0327, 0x013B},  // Ļ latin capital letter l with cedilla
    {0x004C, 0x032D, 0x1E3C},  // Ḽ latin capital letter l with circumflex below
    {0x004C, 0x0331, 0x1E3A},  // Ḻ latin capital letter l with line below
    {0x004D, 0x0301, 0x1E3E},  // Ḿ latin capital letter m with acute
    {0x004D, 0x0307, 0x1E40},  // Ṁ latin capital letter m with dot above
    {0x004D, 0x0323, 0x1E42},  // Ṃ latin capital letter m with dot below
    {0x004E, 0x0300, 0x01F8},  // Ǹ latin capital letter n with grave
    {0x004E, 0x0301, 0x0143},  // Ń latin capital letter n with acute
    {0x004E, 0x0303, 0x00D1},  // Ñ latin capital letter n with tilde
    {0x004E, 0x0307, 0x1E44},  // Ṅ latin capital letter n with dot above
    {0x004E, 0x030C, 0x0147},  // Ň latin capital letter n with caron
    {0x004E, 0x0323, 0x1E46},  // Ṇ latin capital letter n with dot below
    {0x004E, 0x0327, 0x0145},  // Ņ latin capital letter n with cedilla
    {0x004E, 0x032D, 0x1E4A},  // Ṋ latin capital letter n with circumflex below
    {0x004E, 0x0331, 0x1E48},  // Ṉ latin capital letter n with line below
    {0x004F, 0x0300, 0x00D2},  // Ò latin capital letter o with grave
    {0x004F, 0x0301, 0x00D3},  // Ó latin capital letter o with acute
    {0x004F, 0x0302, 0x00D4},  // Ô latin capital letter o with circumflex
    {0x004F, 0x0303, 0x00D5},  // Õ latin capital letter o with tilde
    {0x004F, 0x0304, 0x014C},  // Ō latin capital letter o with macron
    {0x004F, 0x0306, 0x014E},  // Ŏ latin capital letter o with breve
    {0x004F, 0x0307, 0x022E},  // Ȯ latin capital letter o with dot above
    {0x004F, 0x0308, 0x00D6},  // Ö latin capital letter o with diaeresis
    {0x004F, 0x0309, 0x1ECE},  // Ỏ latin capital letter o with hook above
    {0x004F, 0x030B, 0x0150},  // Ő latin capital letter o with double acute
    {0x004F, 0x030C, 0x01D1},  // Ǒ latin capital letter o with caron
    {0x004F, 0x031B, 0x01A0},  // Ơ latin capital letter o with horn
    {0x004F, 0x0323, 0x1ECC},  // Ọ latin capital letter o with dot below
    {0x004F, 0x0328, 0x01EA},  // Ǫ latin capital letter o with ogonek
    {0x0050, 0x0301, 0x1E54},  // Ṕ latin capital letter p with acute
    {0x0050, 0x0307, 0x1E56},  // Ṗ latin capital letter p with dot above
    {0x0052, 0x0301, 0x0154},  // Ŕ latin capital letter r with acute
    {0x0052, 0x0307, 0x1E58},  // Ṙ latin capital letter r with dot above
    {0x0052, 0x030C, 0x0158},  // Ř latin capital letter r with caron
    {0x0052, 0x0323, 0x1E5A},  // Ṛ latin capital letter r with dot below
    {0x0052, 0x0327, 0x0156},  // Ŗ latin capital letter r with cedilla
    {0x0052, 0x0331, 0x1E5E},  // Ṟ latin capital letter r with line below
    {0x0053, 0x0301, 0x015A},  // Ś latin capital letter s with acute
    {0x0053, 0x0302, 0x015C},  // Ŝ latin capital letter s with circumflex
    {0x0053, 0x0307, 0x1E60},  // Ṡ latin capital letter s with dot above
    {0x0053, 0x030C, 0x0160},  // Š latin capital letter s with caron
    {0x0053, 0x0323, 0x1E62},  // Ṣ latin capital letter s with dot below
    {0x0053, 0x0326, 0x0218},  // Ș latin capital letter s with comma below
    {0x0053, 0x0327, 0x015E},  // Ş latin capital letter s with cedilla
    {0x0054, 0x0307, 0x1E6A},  // Ṫ latin capital letter t with dot above
    {0x0054, 0x030C, 0x0164},  // Ť latin capital letter t with caron
    {0x0054, 0x0323, 0x1E6C},  // Ṭ latin capital letter t with dot below
    {0x0054, 0x0326, 0x021A},  // Ț latin capital letter t with comma below
    {0x0054, 0x0327, 0x0162},  // Ţ latin capital letter t with cedilla
    {0x0054, 0x032D, 0x1E70},  // Ṱ latin capital letter t with circumflex below
    {0x0054, 0x0331, 0x1E6E},  // Ṯ latin capital letter t with line below
    {0x0055, 0x0300, 0x00D9},  // Ù latin capital letter u with grave
    {0x0055, 0x0301, 0x00DA},  // Ú latin capital letter u with acute
    {0x0055, 0x0302, 0x00DB},  // Û latin capital letter u with circumflex
    {0x0055, 0x0303, 0x0168},  // Ũ latin capital letter u with tilde
    {0x0055, 0x0304, 0x016A},  // Ū latin capital letter u with macron
    {0x0055, 0x0306, 0x016C},  // Ŭ latin capital letter u with breve
    {0x0055, 0x0308, 0x00DC},  // Ü latin capital letter u with diaeresis
    {0x0055, 0x0309, 0x1EE6},  // Ủ latin capital letter u with hook above
    {0x0055, 0x030A, 0x016E},  // Ů latin capital letter u with ring above
    {0x0055, 0x030B, 0x0170},  // Ű latin capital letter u with double acute
    {0x0055, 0x030C, 0x01D3},  // Ǔ latin capital letter u with caron
    {0x0055, 0x031B, 0x01AF},  // Ư latin capital letter u with horn
    {0x0055, 0x0323, 0x1EE4},  // Ụ latin capital letter u with dot below
    {0x0055, 0x0324, 0x1E72},  // Ṳ latin capital letter u with diaeresis below
    {0x0055, 0x0328, 0x0172},  // Ų latin capital letter u with ogonek
    {0x0055, 0x032D, 0x1E76},  // Ṷ latin capital letter u with circumflex below
    {0x0055, 0x0330, 0x1E74},  // Ṵ latin capital letter u with tilde below
    {0x0056, 0x0303, 0x1E7C},  // Ṽ latin capital letter v with tilde
    {0x0056, 0x0323, 0x1E7E},  // Ṿ latin capital letter v with dot below
    {0x0057, 0x0300, 0x1E80},  // Ẁ latin capital letter w with grave
    {0x0057, 0x0301, 0x1E82},  // Ẃ latin capital letter w with acute
    {0x0057, 0x0302, 0x0174},  // Ŵ latin capital letter w with circumflex
    {0x0057, 0x0307, 0x1E86},  // Ẇ latin capital letter w with dot above
    {0x0057, 0x0308, 0x1E84},  // Ẅ latin capital letter w with diaeresis
    {0x0057, 0x0323, 0x1E88},  // Ẉ latin capital letter w with dot below
    {0x0058, 0x0307, 0x1E8A},  // Ẋ latin capital letter x with dot above
    {0x0058, 0x0308, 0x1E8C},  // Ẍ latin capital letter x with diaeresis
    {0x0059, 0x0300, 0x1EF2},  // Ỳ latin capital letter y with grave
    {0x0059, 0x0301, 0x00DD},  // Ý latin capital letter y with acute
    {0x0059, 0x0302, 0x0176},  // Ŷ latin capital letter y with circumflex
    {0x0059, 0x0303, 0x1EF8},  // Ỹ latin capital letter y with tilde
    {0x0059, 0x0304, 0x0232},  // Ȳ latin capital letter y with macron
    {0x0059, 0x0307, 0x1E8E},  // Ẏ latin capital letter y with dot above
    {0x0059, 0x0308, 0x0178},  // Ÿ latin capital letter y with diaeresis
    {0x0059, 0x0309, 0x1EF6},  // Ỷ latin capital letter y with hook above
    {0x0059, 0x0323, 0x1EF4},  // Ỵ latin capital letter y with dot below
    {0x005A, 0x0301, 0x0179},  // Ź latin capital letter z with acute
    {0x005A, 0x0302, 0x1E90},  // Ẑ latin capital letter z with circumflex
    {0x005A, 0x0307, 0x017B},  // Ż latin capital letter z with dot above
    {0x005A, 0x030C, 0x017D},  // Ž latin capital letter z with caron
    {0x005A, 0x0323, 0x1E92},  // Ẓ latin capital letter z with dot below
    {0x005A, 0x0331, 0x1E94},  // Ẕ latin capital letter z with line below
    {0x0061, 0x0300, 0x00E0},  // à latin small letter a with grave
    {0x0061, 0x0301, 0x00E1},  // á latin small letter a with acute
    {0x0061, 0x0302, 0x00E2},  // â latin small letter a with circumflex
    {0x0061, 0x0303, 0x00E3},  // ã latin small letter a with tilde
    {0x0061, 0x0304, 0x0101},  // ā latin small letter a with macron
    {0x0061, 0x0306, 0x0103},  // ă latin small letter a with breve
    {0x0061, 0x0307, 0x0227},  // ȧ latin small letter a with dot above
    {0x0061, 0x0308, 0x00E4},  // ä latin small letter a with diaeresis
    {0x0061, 0x0309, 0x1EA3},  // ả latin small letter a with hook above
    {0x0061, 0x030A, 0x00E5},  // å latin small letter a with ring above
    {0x0061, 0x030C, 0x01CE},  // ǎ latin small letter a with caron
    {0x0061, 0x0323, 0x1EA1},  // ạ latin small letter a with dot below
    {0x0061, 0x0325, 0x1E01},  // ḁ latin small letter a with ring below
    {0x0061, 0x0328, 0x0105},  // ą latin small letter a with ogonek
    {0x0062, 0x0307, 0x1E03},  // ḃ latin small letter b with dot above
    {0x0062, 0x0323, 0x1E05},  // ḅ latin small letter b with dot below
    {0x0062, 0x0331, 0x1E07},  // ḇ latin small letter b with line below
    {0x0063, 0x0301, 0x0107},  // ć latin small letter c with acute
    {0x0063, 0x0302, 0x0109},  // ĉ latin small letter c with circumflex
    {0x0063, 0x0307, 0x010B},  // ċ latin small letter c with dot above
    {0x0063, 0x030C, 0x010D},  // č latin small letter c with caron
    {0x0063, 0x0327, 0x00E7},  // ç latin small letter c with cedilla
    {0x0064, 0x0307, 0x1E0B},  // ḋ latin small letter d with dot above
    {0x0064, 0x030C, 0x010F},  // ď latin small letter d with caron
    {0x0064, 0x0323, 0x1E0D},  // ḍ latin small letter d with dot below
    {0x0064, 0x0327, 0x1E11},  // ḑ latin small letter d with cedilla
    {0x0064, 0x032D, 0x1E13},  // ḓ latin small letter d with circumflex below
    {0x0064, 0x0331, 0x1E0F},  // ḏ latin small letter d with line below
    {0x0065, 0x0300, 0x00E8},  // è latin small letter e with grave
    {0x0065, 0x0301, 0x00E9},  // é latin small letter e with acute
    {0x0065, 0x0302, 0x00EA},  // ê latin small letter e with circumflex
    {0x0065, 0x0303, 0x1EBD},  // ẽ latin small letter e with tilde
    {0x0065, 0x0304, 0x0113},  // ē latin small letter e with macron
    {0x0065, 0x0306, 0x0115},  // ĕ latin small letter e with breve
    {0x0065, 0x0307, 0x0117},  // ė latin small letter e with dot above
    {0x0065, 0x0308, 0x00EB},  // ë latin small letter e with diaeresis
    {0x0065, 0x0309, 0x1EBB},  // ẻ latin small letter e with hook above
    {0x0065, 0x030C, 0x011B},  // ě latin small letter e with caron
    {0x0065, 0x0323, 0x1EB9},  // ẹ latin small letter e with dot below
    {0x0065, 0x0327, 0x0229},  // ȩ latin small letter e with cedilla
    {0x0065, 0x0328, 0x0119},  // ę latin small letter e with ogonek
    {0x0065, 0x032D, 0x1E19},  // ḙ latin small letter e with circumflex below
    {0x0065, 0x0330, 0x1E1B},  // ḛ latin small letter e with tilde below
    {0x0066, 0x0307, 0x1E1F},  // ḟ latin small letter f with dot above
    {0x0067, 0x0301, 0x01F5},  // ǵ latin small letter g with acute
    {0x0067, 0x0302, 0x011D},  // ĝ latin small letter g with circumflex
    {0x0067, 0x0304, 0x1E21},  // ḡ latin small letter g with macron
    {0x0067, 0x0306, 0x011F},  // ğ latin small letter g with breve
    {0x0067, 0x0307, 0x0121},  // ġ latin small letter g with dot above
    {0x0067, 0x030C, 0x01E7},  // ǧ latin small letter g with caron
    {0x0067, 0x0327, 0x0123},  // ģ latin small letter g with cedilla
    {0x0068, 0x0302, 0x0125},  // ĥ latin small letter h with circumflex
    {0x0068, 0x0307, 0x1E23},  // ḣ latin small letter h with dot above
    {0x0068, 0x0308, 0x1E27},  // ḧ latin small letter h with diaeresis
    {0x0068, 0x030C, 0x021F},  // ȟ latin small letter h with caron
    {0x0068, 0x0323, 0x1E25},  // ḥ latin small letter h with dot below
    {0x0068, 0x0327, 0x1E29},  // ḩ latin small letter h with cedilla
    {0x0068, 0x032E, 0x1E2B},  // ḫ latin small letter h with breve below
    {0x0068, 0x0331, 0x1E96},  // ẖ latin small letter h with line below
    {0x0069, 0x0300, 0x00EC},  // ì latin small letter i with grave
    {0x0069, 0x0301, 0x00ED},  // í latin small letter i with acute
    {0x0069, 0x0302, 0x00EE},  // î latin small letter i with circumflex
    {0x0069, 0x0303, 0x0129},  // ĩ latin small letter i with tilde
    {0x0069, 0x0304, 0x012B},  // ī latin small letter i with macron
    {0x0069, 0x0306, 0x012D},  // ĭ latin small letter i with breve
    {0x0069, 0x0308, 0x00EF},  // ï latin small letter i with diaeresis
    {0x0069, 0x0309, 0x1EC9},  // ỉ latin small letter i with hook above
    {0x0069, 0x030C, 0x01D0},  // ǐ latin small letter i with caron
    {0x0069, 0x0323, 0x1ECB},  // ị latin small letter i with dot below
    {0x0069, 0x0328, 0x012F},  // į latin small letter i with ogonek
    {0x0069, 0x0330, 0x1E2D},  // ḭ latin small letter i with tilde below
    {0x006A, 0x0302, 0x0135},  // ĵ latin small letter j with circumflex
    {0x006A, 0x030C, 0x01F0},  // ǰ latin small letter j with caron
    {0x006B, 0x0301, 0x1E31},  // ḱ latin small letter k with acute
    {0x006B, 0x030C, 0x01E9},  // ǩ latin small letter k with caron
    {0x006B, 0x0323, 0x1E33},  // ḳ latin small letter k with dot below
    {0x006B, 0x0327, 0x0137},  // ķ latin small letter k with cedilla
    {0x006B, 0x0331, 0x1E35},  // ḵ latin small letter k with line below
    {0x006C, 0x0301, 0x013A},  // ĺ latin small letter l with acute
    {0x006C, 0x030C, 0x013E},  // ľ latin small letter l with caron
    {0x006C, 0x0323, 0x1E37},  // ḷ latin small letter l with dot below
    {0x006C, 0x0327, 0x013C},  // ļ latin small letter l with cedilla
    {0x006C, 0x032D, 0x1E3D},  // ḽ latin small letter l with circumflex below
    {0x006C, 0x0331, 0x1E3B},  // ḻ latin small letter l with line below
    {0x006D, 0x0301, 0x1E3F},  // ḿ latin small letter m with acute
    {0x006D, 0x0307, 0x1E41},  // ṁ latin small letter m with dot above
    {0x006D, 0x0323, 0x1E43},  // ṃ latin small letter m with dot below
    {0x006E, 0x0300, 0x01F9},  // ǹ latin small letter n with grave
    {0x006E, 0x0301, 0x0144},  // ń latin small letter n with acute
    {0x006E, 0x0303, 0x00F1},  // ñ latin small letter n with tilde
    {0x006E, 0x0307, 0x1E45},  // ṅ latin small letter n with dot above
    {0x006E, 0x030C, 0x0148},  // ň latin small letter n with caron
    {0x006E, 0x0323, 0x1E47},  // ṇ latin small letter n with dot below
    {0x006E, 0x0327, 0x0146},  // ņ latin small letter n with cedilla
    {0x006E, 0x032D, 0x1E4B},  // ṋ latin small letter n with circumflex below
    {0x006E, 0x0331, 0x1E49},  // ṉ latin small letter n with line below
    {0x006F, 0x0300, 0x00F2},  // ò latin small letter o with grave
    {0x006F, 0x0301, 0x00F3},  // ó latin small letter o with acute
    {0x006F, 0x0302, 0x00F4},  // ô latin small letter o with circumflex
    {0x006F, 0x0303, 0x00F5},  // õ latin small letter o with tilde
    {0x006F, 0x0304, 0x014D},  // ō latin small letter o with macron
    {0x006F, 0x0306, 0x014F},  // ŏ latin small letter o with breve
    {0x006F, 0x0307, 0x022F},  // ȯ latin small letter o with dot above
    {0x006F, 0x0308, 0x00F6},  // ö latin small letter o with diaeresis
    {0x006F, 0x0309, 0x1ECF},  // ỏ latin small letter o with hook above
    {0x006F, 0x030B, 0x0151},  // ő latin small letter o with double acute
    {0x006F, 0x030C, 0x01D2},  // ǒ latin small letter o with caron
    {0x006F, 0x031B, 0x01A1},  // ơ latin small letter o with horn
    {0x006F, 0x0323, 0x1ECD},  // ọ latin small letter o with dot below
    {0x006F, 0x0328, 0x01EB},  // ǫ latin small letter o with ogonek
    {0x0070, 0x0301, 0x1E55},  // ṕ latin small letter p with acute
    {0x0070, 0x0307, 0x1E57},  // ṗ latin small letter p with dot above
    {0x0072, 0x0301, 0x0155},  // ŕ latin small letter r with acute
    {0x0072, 0x0307, 0x1E59},  // ṙ latin small letter r with dot above
    {0x0072, 0x030C, 0x0159},  // ř latin small letter r with caron
    {0x0072, 0x0323, 0x1E5B},  // ṛ latin small letter r with dot below
    {0x0072, 0x0327, 0x0157},  // ŗ latin small letter r with cedilla
    {0x0072, 0x0331, 0x1E5F},  // ṟ latin small letter r with line below
    {0x0073, 0x0301, 0x015B},  // ś latin small letter s with acute
    {0x0073, 0x0302, 0x015D},  // ŝ latin small letter s with circumflex
    {0x0073, 0x0307, 0x1E61},  // ṡ latin small letter s with dot above
    {0x0073, 0x030C, 0x0161},  // š latin small letter s with caron
    {0x0073, 0x0323, 0x1E63},  // ṣ latin small letter s with dot below
    {0x0073, 0x0326, 0x0219},  // ș latin small letter s with comma below
    {0x0073, 0x0327, 0x015F},  // ş latin small letter s with cedilla
    {0x0074, 0x0307, 0x1E6B},  // ṫ latin small letter t with dot above
    {0x0074, 0x0308, 0x1E97},  // ẗ latin small letter t with diaeresis
    {0x0074, 0x030C, 0x0165},  // ť latin small letter t with caron
    {0x0074, 0x0323, 0x1E6D},  // ṭ latin small letter t with dot below
    {0x0074, 0x0326, 0x021B},  // ț latin small letter t with comma below
    {0x0074, 0x0327, 0x0163},  // ţ latin small letter t with cedilla
    {0x0074, 0x032D, 0x1E71},  // ṱ latin small letter t with circumflex below
    {0x0074, 0x0331, 0x1E6F},  // ṯ latin small letter t with line below
    {0x0075, 0x0300, 0x00F9},  // ù latin small letter u with grave
    {0x0075, 0x0301, 0x00FA},  // ú latin small letter u with acute
    {0x0075, 0x0302, 0x00FB},  // û latin small letter u with circumflex
    {0x0075, 0x0303, 0x0169},  // ũ latin small letter u with tilde
    {0x0075, 0x0304, 0x016B},  // ū latin small letter u with macron
    {0x0075, 0x0306, 0x016D},  // ŭ latin small letter u with breve
    {0x0075, 0x0308, 0x00FC},  // ü latin small letter u with diaeresis
    {0x0075, 0x0309, 0x1EE7},  // ủ latin small letter u with hook above
    {0x0075, 0x030A, 0x016F},  // ů latin small letter u with ring above
    {0x0075, 0x030B, 0x0171},  // ű latin small letter u with double acute
    {0x0075, 0x030C, 0x01D4},  // ǔ latin small letter u with caron
    {0x0075, 0x031B, 0x01B0},  // ư latin small letter u with horn
    {0x0075, 0x0323, 0x1EE5},  // ụ latin small letter u with dot below
    {0x0075, 0x0324, 0x1E73},  // ṳ latin small letter u with diaeresis below
    {0x0075, 0x0328, 0x0173},  // ų latin small letter u with ogonek
    {0x0075, 0x032D, 0x1E77},  // ṷ latin small letter u with circumflex below
    {0x0075, 0x0330, 0x1E75},  // ṵ latin small letter u with tilde below
    {0x0076, 0x0303, 0x1E7D},  // ṽ latin small letter v with tilde
    {0x0076, 0x0323, 0x1E7F},  // ṿ latin small letter v with dot below
    {0x0077, 0x0300, 0x1E81},  // ẁ latin small letter w with grave
    {0x0077, 0x0301, 0x1E83},  // ẃ latin small letter w with acute
    {0x0077, 0x0302, 0x0175},  // ŵ latin small letter w with circumflex
    {0x0077, 0x0307, 0x1E87},  // ẇ latin small letter w with dot above
    {0x0077, 0x0308, 0x1E85},  // ẅ latin small letter w with diaeresis
    {0x0077, 0x030A, 0x1E98},  // ẘ latin small letter w with ring above
    {0x0077, 0x0323, 0x1E89},  // ẉ latin small letter w with dot below
    {0x0078, 0x0307, 0x1E8B},  // ẋ latin small letter x with dot above
    {0x0078, 0x0308, 0x1E8D},  // ẍ latin small letter x with diaeresis
    {0x0079, 0x0300, 0x1EF3},  // ỳ latin small letter y with grave
    {0x0079, 0x0301, 0x00FD},  // ý latin small letter y with acute
    {0x0079, 0x0302, 0x0177},  // ŷ latin small letter y with circumflex
    {0x0079, 0x0303, 0x1EF9},  // ỹ latin small letter y with tilde
    {0x0079, 0x0304, 0x0233},  // ȳ latin small letter y with macron
    {0x0079, 0x0307, 0x1E8F},  // ẏ latin small letter y with dot above
    {0x0079, 0x0308, 0x00FF},  // ÿ latin small letter y with diaeresis
    {0x0079, 0x0309, 0x1EF7},  // ỷ latin small letter y with hook above
    {0x0079, 0x030A, 0x1E99},  // ẙ latin small letter y with ring above
    {0x0079, 0x0323, 0x1EF5},  // ỵ latin small letter y with dot below
    {0x007A, 0x0301, 0x017A},  // ź latin small letter z with acute
    {0x007A, 0x0302, 0x1E91},  // ẑ latin small letter z with circumflex
    {0x007A, 0x0307, 0x017C},  // ż latin small letter z with dot above
    {0x007A, 0x030C, 0x017E},  // ž latin small letter z with caron
    {0x007A, 0x0323, 0x1E93},  // ẓ latin small letter z with dot below
    {0x007A, 0x0331, 0x1E95},  // ẕ latin small letter z with line below
    {0x00A8, 0x0300, 0x1FED},  // ῭ greek dialytika and varia
    {0x00A8, 0x0301, 0x0385},  // ΅ greek dialytika tonos
    {0x00A8, 0x0342, 0x1FC1},  // ῁ greek dialytika and perispomeni
    {0x00C2, 0x0300, 0x1EA6},  // Ầ latin capital letter a with circumflex and grave
    {0x00C2, 0x0301, 0x1EA4},  // Ấ latin capital letter a with circumflex and acute
    {0x00C2, 0x0303, 0x1EAA},  // Ẫ latin capital letter a with circumflex and tilde
    {0x00C2, 0x0309, 0x1EA8},  // Ẩ latin capital letter a with circumflex and hook above
    {0x00C4, 0x0304, 0x01DE},  // Ǟ latin capital letter a with diaeresis and macron
    {0x00C5, 0x0301, 0x01FA},  // Ǻ latin capital letter a with ring above and acute
    {0x00C6, 0x0301, 0x01FC},  // Ǽ latin capital letter ae with acute
    {0x00C6, 0x0304, 0x01E2},  // Ǣ latin capital letter ae with macron
    {0x00C7, 0x0301, 0x1E08},  // Ḉ latin capital letter c with cedilla and acute
    {0x00CA, 0x0300, 0x1EC0},  // Ề latin capital letter e with circumflex and grave
    {0x00CA, 0x0301, 0x1EBE},  // Ế latin capital letter e with circumflex and acute
    {0x00CA, 0x0303, 0x1EC4},  // Ễ latin capital letter e with circumflex and tilde
    {0x00CA, 0x0309, 0x1EC2},  // Ể latin capital letter e with circumflex and hook above
    {0x00CF, 0x0301, 0x1E2E},  // Ḯ latin capital letter i with diaeresis and acute
    {0x00D4, 0x0300, 0x1ED2},  // Ồ latin capital letter o with circumflex and grave
    {0x00D4, 0x0301, 0x1ED0},  // Ố latin capital letter o with circumflex and acute
    {0x00D4, 0x0303, 0x1ED6},  // Ỗ latin capital letter o with circumflex and tilde
    {0x00D4, 0x0309, 0x1ED4},  // Ổ latin capital letter o with circumflex and hook above
    {0x00D5, 0x0301, 0x1E4C},  // Ṍ latin capital letter o with tilde and acute
    {0x00D5, 0x0304, 0x022C},  // Ȭ latin capital letter o with tilde and macron
    {0x00D5, 0x0308, 0x1E4E},  // Ṏ latin capital letter o with tilde and diaeresis
    {0x00D6, 0x0304, 0x022A},  // Ȫ latin capital letter o with diaeresis and macron
    {0x00D8, 0x0301, 0x01FE},  // Ǿ latin capital letter o with stroke and acute
    {0x00DC, 0x0300, 0x01DB},  // Ǜ latin capital letter u with diaeresis and grave
    {0x00DC, 0x0301, 0x01D7},  // Ǘ latin capital letter u with diaeresis and acute
    {0x00DC, 0x0304, 0x01D5},  // Ǖ latin capital letter u with diaeresis and macron
    {0x00DC, 0x030C, 0x01D9},  // Ǚ latin capital letter u with diaeresis and caron
    {0x00E2, 0x0300, 0x1EA7},  // ầ latin small letter a with circumflex and grave
    {0x00E2, 0x0301, 0x1EA5},  // ấ latin small letter a with circumflex and acute
    {0x00E2, 0x0303, 0x1EAB},  // ẫ latin small letter a with circumflex and tilde
    {0x00E2, 0x0309, 0x1EA9},  // ẩ latin small letter a with circumflex and hook above
    {0x00E4, 0x0304, 0x01DF},  // ǟ latin small letter a with diaeresis and macron
    {0x00E5, 0x0301, 0x01FB},  // ǻ latin small letter a with ring above and acute
    {0x00E6, 0x0301, 0x01FD},  // ǽ latin small letter ae with acute
    {0x00E6, 0x0304, 0x01E3},  // ǣ latin small letter ae with macron
    {0x00E7, 0x0301, 0x1E09},  // ḉ latin small letter c with cedilla and acute
    {0x00EA, 0x0300, 0x1EC1},  // ề latin small letter e with circumflex and grave
    {0x00EA, 0x0301, 0x1EBF},  // ế latin small letter e with circumflex and acute
    {0x00EA, 0x0303, 0x1EC5},  // ễ latin small letter e with circumflex and tilde
    {0x00EA, 0x0309, 0x1EC3},  // ể latin small letter e with circumflex and hook above
    {0x00EF, 0x0301, 0x1E2F},  // ḯ latin small letter i with diaeresis and acute
    {0x00F4, 0x0300, 0x1ED3},  // ồ latin small letter o with circumflex and grave
    {0x00F4, 0x0301, 0x1ED1},  // ố latin small letter o with circumflex and acute
    {0x00F4, 0x0303, 0x1ED7},  // ỗ latin small letter o with circumflex and tilde
    {0x00F4, 0x0309, 0x1ED5},  // ổ latin small letter o with circumflex and hook above
    {0x00F5, 0x0301, 0x1E4D},  // ṍ latin small letter o with tilde and acute
    {0x00F5, 0x0304, 0x022D},  // ȭ latin small letter o with tilde and macron
    {0x00F5, 0x0308, 0x1E4F},  // ṏ latin small letter o with tilde and diaeresis
    {0x00F6, 0x0304, 0x022B},  // ȫ latin small letter o with diaeresis and macron
    {0x00F8, 0x0301, 0x01FF},  // ǿ latin small letter o with stroke and acute
    {0x00FC, 0x0300, 0x01DC},  // ǜ latin small letter u with diaeresis and grave
    {0x00FC, 0x0301, 0x01D8},  // ǘ latin small letter u with diaeresis and acute
    {0x00FC, 0x0304, 0x01D6},  // ǖ latin small letter u with diaeresis and macron
    {0x00FC, 0x030C, 0x01DA},  // ǚ latin small letter u with diaeresis and caron
    {0x0102, 0x0300, 0x1EB0},  // Ằ latin capital letter a with breve and grave
    {0x0102, 0x0301, 0x1EAE},  // Ắ latin capital letter a with breve and acute
    {0x0102, 0x0303, 0x1EB4},  // Ẵ latin capital letter a with breve and tilde
    {0x0102, 0x0309, 0x1EB2},  // Ẳ latin capital letter a with breve and hook above
    {0x0103, 0x0300, 0x1EB1},  // ằ latin small letter a with breve and grave
    {0x0103, 0x0301, 0x1EAF},  // ắ latin small letter a with breve and acute
    {0x0103, 0x0303, 0x1EB5},  // ẵ latin small letter a with breve and tilde
    {0x0103, 0x0309, 0x1EB3},  // ẳ latin small letter a with breve and hook above
    {0x0112, 0x0300, 0x1E14},  // Ḕ latin capital letter e with macron and grave
    {0x0112, 0x0301, 0x1E16},  // Ḗ latin capital letter e with macron and acute
    {0x0113, 0x0300, 0x1E15},  // ḕ latin small letter e with macron and grave
    {0x0113, 0x0301, 0x1E17},  // ḗ latin small letter e with macron and acute
    {0x014C, 0x0300, 0x1E50},  // Ṑ latin capital letter o with macron and grave
    {0x014C, 0x0301, 0x1E52},  // Ṓ latin capital letter o with macron and acute
    {0x014D, 0x0300, 0x1E51},  // ṑ latin small letter o with macron and grave
    {0x014D, 0x0301, 0x1E53},  // ṓ latin small letter o with macron and acute
    {0x015A, 0x0307, 0x1E64},  // Ṥ latin capital letter s with acute and dot above
    {0x015B, 0x0307, 0x1E65},  // ṥ latin small letter s with acute and dot above
    {0x0160, 0x0307, 0x1E66},  // Ṧ latin capital letter s with caron and dot above
    {0x0161, 0x0307, 0x1E67},  // ṧ latin small letter s with caron and dot above
    {0x0168, 0x0301, 0x1E78},  // Ṹ latin capital letter u with tilde and acute
    {0x0169, 0x0301, 0x1E79},  // ṹ latin small letter u with tilde and acute
    {0x016A, 0x0308, 0x1E7A},  // Ṻ latin capital letter u with macron and diaeresis
    {0x016B, 0x0308, 0x1E7B},  // ṻ latin small letter u with macron and diaeresis
    {0x01A0, 0x0300, 0x1EDC},  // Ờ latin capital letter o with horn and grave
    {0x01A0, 0x0301, 0x1EDA},  // Ớ latin capital letter o with horn and acute
    {0x01A0, 0x0303, 0x1EE0},  // Ỡ latin capital letter o with horn and tilde
    {0x01A0, 0x0309, 0x1EDE},  // Ở latin capital letter o with horn and hook above
    {0x01A0, 0x0323, 0x1EE2},  // Ợ latin capital letter o with horn and dot below
    {0x01A1, 0x0300, 0x1EDD},  // ờ latin small letter o with horn and grave
    {0x01A1, 0x0301, 0x1EDB},  // ớ latin small letter o with horn and acute
    {0x01A1, 0x0303, 0x1EE1},  // ỡ latin small letter o with horn and tilde
    {0x01A1, 0x0309, 0x1EDF},  // ở latin small letter o with horn and hook above
    {0x01A1, 0x0323, 0x1EE3},  // ợ latin small letter o with horn and dot below
    {0x01AF, 0x0300, 0x1EEA},  // Ừ latin capital letter u with horn and grave
    {0x01AF, 0x0301, 0x1EE8},  // Ứ latin capital letter u with horn and acute
    {0x01AF, 0x0303, 0x1EEE},  // Ữ latin capital letter u with horn and tilde
    {0x01AF, 0x0309, 0x1EEC},  // Ử latin capital letter u with horn and hook above
    {0x01AF, 0x0323, 0x1EF0},  // Ự latin capital letter u with horn and dot below
    {0x01B0, 0x0300, 0x1EEB},  // ừ latin small letter u with horn and grave
    {0x01B0, 0x0301, 0x1EE9},  // ứ latin small letter u with horn and acute
    {0x01B0, 0x0303, 0x1EEF},  // ữ latin small letter u with horn and tilde
    {0x01B0, 0x0309, 0x1EED},  // ử latin small letter u with horn and hook above
    {0x01B0, 0x0323, 0x1EF1},  // ự latin small letter u with horn and dot below
    {0x01B7, 0x030C, 0x01EE},  // Ǯ latin capital letter ezh with caron
    {0x01EA, 0x0304, 0x01EC},  // Ǭ latin capital letter o with ogonek and macron
    {0x01EB, 0x0304, 0x01ED},  // ǭ latin small letter o with ogonek and macron
    {0x0226, 0x0304, 0x01E0},  // Ǡ latin capital letter a with dot above and macron
    {0x0227, 0x0304, 0x01E1},  // ǡ latin small letter a with dot above and macron
    {0x0228, 0x0306, 0x1E1C},  // Ḝ latin capital letter e with cedilla and breve
    {0x0229, 0x0306, 0x1E1D},  // ḝ latin small letter e with cedilla and breve
    {0x022E, 0x0304, 0x0230},  // Ȱ latin capital letter o with dot above and macron
    {0x022F, 0x0304, 0x0231},  // ȱ latin small letter o with dot above and macron
    {0x0292, 0x030C, 0x01EF},  // ǯ latin small letter ezh with caron
    {0x0391, 0x0300, 0x1FBA},  // Ὰ greek capital letter alpha with varia
    {0x0391, 0x0301, 0x0386},  // Ά greek capital letter alpha with tonos
    {0x0391, 0x0304, 0x1FB9},  // Ᾱ greek capital letter alpha with macron
    {0x0391, 0x0306, 0x1FB8},  // Ᾰ greek capital letter alpha with vrachy
    {0x0391, 0x0313, 0x1F08},  // Ἀ greek capital letter alpha with psili
    {0x0391, 0x0314, 0x1F09},  // Ἁ greek capital letter alpha with dasia
    {0x0391, 0x0345, 0x1FBC},  // ᾼ greek capital letter alpha with prosgegrammeni
    {0x0395, 0x0300, 0x1FC8},  // Ὲ greek capital letter epsilon with varia
    {0x0395, 0x0301, 0x0388},  // Έ greek capital letter epsilon with tonos
    {0x0395, 0x0313, 0x1F18},  // Ἐ greek capital letter epsilon with psili
    {0x0395, 0x0314, 0x1F19},  // Ἑ greek capital letter epsilon with dasia
    {0x0397, 0x0300, 0x1FCA},  // Ὴ greek capital letter eta with varia
    {0x0397, 0x0301, 0x0389},  // Ή greek capital letter eta with tonos
    {0x0397, 0x0313, 0x1F28},  // Ἠ greek capital letter eta with psili
    {0x0397, 0x0314, 0x1F29},  // Ἡ greek capital letter eta with dasia
    {0x0397, 0x0345, 0x1FCC},  // ῌ greek capital letter eta with prosgegrammeni
    {0x0399, 0x0300, 0x1FDA},  // Ὶ greek capital letter iota with varia
    {0x0399, 0x0301, 0x038A},  // Ί greek capital letter iota with tonos
    {0x0399, 0x0304, 0x1FD9},  // Ῑ greek capital letter iota with macron
    {0x0399, 0x0306, 0x1FD8},  // Ῐ greek capital letter iota with vrachy
    {0x0399, 0x0308, 0x03AA},  // Ϊ greek capital letter iota with dialytika
    {0x0399, 0x0313, 0x1F38},  // Ἰ greek capital letter iota with psili
    {0x0399, 0x0314, 0x1F39},  // Ἱ greek capital letter iota with dasia
    {0x039F, 0x0300, 0x1FF8},  // Ὸ greek capital letter omicron with varia
    {0x039F, 0x0301, 0x038C},  // Ό greek capital letter omicron with tonos
    {0x039F, 0x0313, 0x1F48},  // Ὀ greek capital letter omicron with psili
    {0x039F, 0x0314, 0x1F49},  // Ὁ greek capital letter omicron with dasia
    {0x03A1, 0x0314, 0x1FEC},  // Ῥ greek capital letter rho with dasia
    {0x03A5, 0x0300, 0x1FEA},  // Ὺ greek capital letter upsilon with varia
    {0x03A5, 0x0301, 0x038E},  // Ύ greek capital letter upsilon with tonos
    {0x03A5, 0x0304, 0x1FE9},  // Ῡ greek capital letter upsilon with macron
    {0x03A5, 0x0306, 0x1FE8},  // Ῠ greek capital letter upsilon with vrachy
    {0x03A5, 0x0308, 0x03AB},  // Ϋ greek capital letter upsilon with dialytika
    {0x03A5, 0x0314, 0x1F59},  // Ὑ greek capital letter upsilon with dasia
    {0x03A9, 0x0300, 0x1FFA},  // Ὼ greek capital letter omega with varia
    {0x03A9, 0x0301, 0x038F},  // Ώ greek capital letter omega with tonos
    {0x03A9, 0x0313, 0x1F68},  // Ὠ greek capital letter omega with psili
    {0x03A9, 0x0314, 0x1F69},  // Ὡ greek capital letter omega with dasia
    {0x03A9, 0x0345, 0x1FFC},  // ῼ greek capital letter omega with prosgegrammeni
    {0x03AC, 0x0345, 0x1FB4},  // ᾴ greek small letter alpha with oxia and ypogegrammeni
    {0x03AE, 0x0345, 0x1FC4},  // ῄ greek small letter eta with oxia and ypogegrammeni
    {0x03B1, 0x0300, 0x1F70},  // ὰ greek small letter alpha with varia
    {0x03B1, 0x0301, 0x03AC},  // ά greek small letter alpha with tonos
    {0x03B1, 0x0304, 0x1FB1},  // ᾱ greek small letter alpha with macron
    {0x03B1, 0x0306, 0x1FB0},  // ᾰ greek small letter alpha with vrachy
    {0x03B1, 0x0313, 0x1F00},  // ἀ greek small letter alpha with psili
    {0x03B1, 0x0314, 0x1F01},  // ἁ greek small letter alpha with dasia
    {0x03B1, 0x0342, 0x1FB6},  // ᾶ greek small letter alpha with perispomeni
    {0x03B1, 0x0345, 0x1FB3},  // ᾳ greek small letter alpha with ypogegrammeni
    {0x03B5, 0x0300, 0x1F72},  // ὲ greek small letter epsilon with varia
    {0x03B5, 0x0301, 0x03AD},  // έ greek small letter epsilon with tonos
    {0x03B5, 0x0313, 0x1F10},  // ἐ greek small letter epsilon with psili
    {0x03B5, 0x0314, 0x1F11},  // ἑ greek small letter epsilon with dasia
    {0x03B7, 0x0300, 0x1F74},  // ὴ greek small letter eta with varia
    {0x03B7, 0x0301, 0x03AE},  // ή greek small letter eta with tonos
    {0x03B7, 0x0313, 0x1F20},  // ἠ greek small letter eta with psili
    {0x03B7, 0x0314, 0x1F21},  // ἡ greek small letter eta with dasia
    {0x03B7, 0x0342, 0x1FC6},  // ῆ greek small letter eta with perispomeni
    {0x03B7, 0x0345, 0x1FC3},  // ῃ greek small letter eta with ypogegrammeni
    {0x03B9, 0x0300, 0x1F76},  // ὶ greek small letter iota with varia
    {0x03B9, 0x0301, 0x03AF},  // ί greek small letter iota with tonos
    {0x03B9, 0x0304, 0x1FD1},  // ῑ greek small letter iota with macron
    {0x03B9, 0x0306, 0x1FD0},  // ῐ greek small letter iota with vrachy
    {0x03B9, 0x0308, 0x03CA},  // ϊ greek small letter iota with dialytika
    {0x03B9, 0x0313, 0x1F30},  // ἰ greek small letter iota with psili
    {0x03B9, 0x0314, 0x1F31},  // ἱ greek small letter iota with dasia
    {0x03B9, 0x0342, 0x1FD6},  // ῖ greek small letter iota with perispomeni
    {0x03BF, 0x0300, 0x1F78},  // ὸ greek small letter omicron with varia
    {0x03BF, 0x0301, 0x03CC},  // ό greek small letter omicron with tonos
    {0x03BF, 0x0313, 0x1F40},  // ὀ greek small letter omicron with psili
    {0x03BF, 0x0314, 0x1F41},  // ὁ greek small letter omicron with dasia
    {0x03C1, 0x0313, 0x1FE4},  // ῤ greek small letter rho with psili
    {0x03C1, 0x0314, 0x1FE5},  // ῥ greek small letter rho with dasia
    {0x03C5, 0x0300, 0x1F7A},  // ὺ greek small letter upsilon with varia
    {0x03C5, 0x0301, 0x03CD},  // ύ greek small letter upsilon with tonos
    {0x03C5, 0x0304, 0x1FE1},  // ῡ greek small letter upsilon with macron
    {0x03C5, 0x0306, 0x1FE0},  // ῠ greek small letter upsilon with vrachy
    {0x03C5, 0x0308, 0x03CB},  // ϋ greek small letter upsilon with dialytika
    {0x03C5, 0x0313, 0x1F50},  // ὐ greek small letter upsilon with psili
    {0x03C5, 0x0314, 0x1F51},  // ὑ greek small letter upsilon with dasia
    {0x03C5, 0x0342, 0x1FE6},  // ῦ greek small letter upsilon with perispomeni
    {0x03C9, 0x0300, 0x1F7C},  // ὼ greek small letter omega with varia
    {0x03C9, 0x0301, 0x03CE},  // ώ greek small letter omega with tonos
    {0x03C9, 0x0313, 0x1F60},  // ὠ greek small letter omega with psili
    {0x03C9, 0x0314, 0x1F61},  // ὡ greek small letter omega with dasia
    {0x03C9, 0x0342, 0x1FF6},  // ῶ greek small letter omega with perispomeni
    {0x03C9, 0x0345, 0x1FF3},  // ῳ greek small letter omega with ypogegrammeni
    {0x03CA, 0x0300, 0x1FD2},  // ῒ greek small letter iota with dialytika and varia
    {0x03CA, 0x0301, 0x0390},  // ΐ greek small letter iota with dialytika and tonos
    {0x03CA, 0x0342, 0x1FD7},  // ῗ greek small letter iota with dialytika and perispomeni
    {0x03CB, 0x0300, 0x1FE2},  // ῢ greek small letter upsilon with dialytika and varia
    {0x03CB, 0x0301, 0x03B0},  // ΰ greek small letter upsilon with dialytika and tonos
    {0x03CB, 0x0342, 0x1FE7},  // ῧ greek small letter upsilon with dialytika and perispomeni
    {0x03CE, 0x0345, 0x1FF4},  // ῴ greek small letter omega with oxia and ypogegrammeni
    {0x0406, 0x0308, 0x0407},  // Ї cyrillic capital letter yi
    {0x0410, 0x0306, 0x04D0},  // Ӑ cyrillic capital letter a with breve
    {0x0410, 0x0308, 0x04D2},  // Ӓ cyrillic capital letter a with diaeresis
    {0x0413, 0x0301, 0x0403},  // Ѓ cyrillic capital letter gje
    {0x0415, 0x0300, 0x0400},  // Ѐ cyrillic capital letter ie with grave
    {0x0415, 0x0306, 0x04D6},  // Ӗ cyrillic capital letter ie with breve
    {0x0415, 0x0308, 0x0401},  // Ё cyrillic capital letter io
    {0x0416, 0x0306, 0x04C1},  // Ӂ cyrillic capital letter zhe with breve
    {0x0416, 0x0308, 0x04DC},  // Ӝ cyrillic capital letter zhe with diaeresis
    {0x0417, 0x0308, 0x04DE},  // Ӟ cyrillic capital letter ze with diaeresis
    {0x0418, 0x0300, 0x040D},  // Ѝ cyrillic capital letter i with grave
    {0x0418, 0x0304, 0x04E2},  // Ӣ cyrillic capital letter i with macron
    {0x0418, 0x0306, 0x0419},  // Й cyrillic capital letter short i
    {0x0418, 0x0308, 0x04E4},  // Ӥ cyrillic capital letter i with diaeresis
    {0x041A, 0x0301, 0x040C},  // Ќ cyrillic capital letter kje
    {0x041E, 0x0308, 0x04E6},  // Ӧ cyrillic capital letter o with diaeresis
    {0x0423, 0x0304, 0x04EE},  // Ӯ cyrillic capital letter u with macron
    {0x0423, 0x0306, 0x040E},  // Ў cyrillic capital letter short u
    {0x0423, 0x0308, 0x04F0},  // Ӱ cyrillic capital letter u with diaeresis
    {0x0423, 0x030B, 0x04F2},  // Ӳ cyrillic capital letter u with double acute
    {0x0427, 0x0308, 0x04F4},  // Ӵ cyrillic capital letter che with diaeresis
    {0x042B, 0x0308, 0x04F8},  // Ӹ cyrillic capital letter yeru with diaeresis
    {0x042D, 0x0308, 0x04EC},  // Ӭ cyrillic capital letter e with diaeresis
    {0x0430, 0x0306, 0x04D1},  // ӑ cyrillic small letter a with breve
    {0x0430, 0x0308, 0x04D3},  // ӓ cyrillic small letter a with diaeresis
    {0x0433, 0x0301, 0x0453},  // ѓ cyrillic small letter gje
    {0x0435, 0x0300, 0x0450},  // ѐ cyrillic small letter ie with grave
    {0x0435, 0x0306, 0x04D7},  // ӗ cyrillic small letter ie with breve
    {0x0435, 0x0308, 0x0451},  // ё cyrillic small letter io
    {0x0436, 0x0306, 0x04C2},  // ӂ cyrillic small letter zhe with breve
    {0x0436, 0x0308, 0x04DD},  // ӝ cyrillic small letter zhe with diaeresis
    {0x0437, 0x0308, 0x04DF},  // ӟ cyrillic small letter ze with diaeresis
    {0x0438, 0x0300, 0x045D},  // ѝ cyrillic small letter i with grave
    {0x0438, 0x0304, 0x04E3},  // ӣ cyrillic small letter i with macron
    {0x0438, 0x0306, 0x0439},  // й cyrillic small letter short i
    {0x0438, 0x0308, 0x04E5},  // ӥ cyrillic small letter i with diaeresis
    {0x043A, 0x0301, 0x045C},  // ќ cyrillic small letter kje
    {0x043E, 0x0308, 0x04E7},  // ӧ cyrillic small letter o with diaeresis
    {0x0443, 0x0304, 0x04EF},  // ӯ cyrillic small letter u with macron
    {0x0443, 0x0306, 0x045E},  // ў cyrillic small letter short u
    {0x0443, 0x0308, 0x04F1},  // ӱ cyrillic small letter u with diaeresis
    {0x0443, 0x030B, 0x04F3},  // ӳ cyrillic small letter u with double acute
    {0x0447, 0x0308, 0x04F5},  // ӵ cyrillic small letter che with diaeresis
    {0x044B, 0x0308, 0x04F9},  // ӹ cyrillic small letter yeru with diaeresis
    {0x044D, 0x0308, 0x04ED},  // ӭ cyrillic small letter e with diaeresis
    {0x0456, 0x0308, 0x0457},  // ї cyrillic small letter yi
    {0x04D8, 0x0308, 0x04DA},  // Ӛ cyrillic capital letter schwa with diaeresis
    {0x04D9, 0x0308, 0x04DB},  // ӛ cyrillic small letter schwa with diaeresis
    {0x1E36, 0x0304, 0x1E38},  // Ḹ latin capital letter l with dot below and macron
    {0x1E37, 0x0304, 0x1E39},  // ḹ latin small letter l with dot below and macron
    {0x1E5A, 0x0304, 0x1E5C},  // Ṝ latin capital letter r with dot below and macron
    {0x1E5B, 0x0304, 0x1E5D},  // ṝ latin small letter r with dot below and macron
    {0x1E62, 0x0307, 0x1E68},  // Ṩ latin capital letter s with dot below and dot above
    {0x1E63, 0x0307, 0x1E69},  // ṩ latin small letter s with dot below and dot above
    {0x1EA0, 0x0302, 0x1EAC},  // Ậ latin capital letter a with circumflex and dot below
    {0x1EA0, 0x0306, 0x1EB6},  // Ặ latin capital letter a with breve and dot below
    {0x1EA1, 0x0302, 0x1EAD},  // ậ latin small letter a with circumflex and dot below
    {0x1EA1, 0x0306, 0x1EB7},  // ặ latin small letter a with breve and dot below
    {0x1EB8, 0x0302, 0x1EC6},  // Ệ latin capital letter e with circumflex and dot below
    {0x1EB9, 0x0302, 0x1EC7},  // ệ latin small letter e with circumflex and dot below
    {0x1ECC, 0x0302, 0x1ED8},  // Ộ latin capital letter o with circumflex and dot below
    {0x1ECD, 0x0302, 0x1ED9},  // ộ latin small letter o with circumflex and dot below
    {0x1F00, 0x0300, 0x1F02},  // ἂ greek small letter alpha with psili and varia
    {0x1F00, 0x0301, 0x1F04},  // ἄ greek small letter alpha with psili and oxia
    {0x1F00, 0x0342, 0x1F06},  // ἆ greek small letter alpha with psili and perispomeni
    {0x1F00, 0x0345, 0x1F80},  // ᾀ greek small letter alpha with psili and ypogegrammeni
    {0x1F01, 0x0300, 0x1F03},  // ἃ greek small letter alpha with dasia and varia
    {0x1F01, 0x0301, 0x1F05},  // ἅ greek small letter alpha with dasia and oxia
    {0x1F01, 0x0342, 0x1F07},  // ἇ greek small letter alpha with dasia and perispomeni
    {0x1F01, 0x0345, 0x1F81},  // ᾁ greek small letter alpha with dasia and ypogegrammeni
    {0x1F02, 0x0345, 0x1F82},  // ᾂ greek small letter alpha with psili and varia and ypogegrammeni
    {0x1F03, 0x0345, 0x1F83},  // ᾃ greek small letter alpha with dasia and varia and ypogegrammeni
    {0x1F04, 0x0345, 0x1F84},  // ᾄ greek small letter alpha with psili and oxia and ypogegrammeni
    {0x1F05, 0x0345, 0x1F85},  // ᾅ greek small letter alpha with dasia and oxia and ypogegrammeni
    {0x1F06, 0x0345, 0x1F86},  // ᾆ greek small letter alpha with psili and perispomeni and ypogegrammeni
    {0x1F07, 0x0345, 0x1F87},  // ᾇ greek small letter alpha with dasia and perispomeni and ypogegrammeni
    {0x1F08, 0x0300, 0x1F0A},  // Ἂ greek capital letter alpha with psili and varia
    {0x1F08, 0x0301, 0x1F0C},  // Ἄ greek capital letter alpha with psili and oxia
    {0x1F08, 0x0342, 0x1F0E},  // Ἆ greek capital letter alpha with psili and perispomeni
    {0x1F08, 0x0345, 0x1F88},  // ᾈ greek capital letter alpha with psili and prosgegrammeni
    {0x1F09, 0x0300, 0x1F0B},  // Ἃ greek capital letter alpha with dasia and varia
    {0x1F09, 0x0301, 0x1F0D},  // Ἅ greek capital letter alpha with dasia and oxia
    {0x1F09, 0x0342, 0x1F0F},  // Ἇ greek capital letter alpha with dasia and perispomeni
    {0x1F09, 0x0345, 0x1F89},  // ᾉ greek capital letter alpha with dasia and prosgegrammeni
    {0x1F0A, 0x0345, 0x1F8A},  // ᾊ greek capital letter alpha with psili and varia and prosgegrammeni
    {0x1F0B, 0x0345, 0x1F8B},  // ᾋ greek capital letter alpha with dasia and varia and prosgegrammeni
    {0x1F0C, 0x0345, 0x1F8C},  // ᾌ greek capital letter alpha with psili and oxia and prosgegrammeni
    {0x1F0D, 0x0345, 0x1F8D},  // ᾍ greek capital letter alpha with dasia and oxia and prosgegrammeni
    {0x1F0E, 0x0345, 0x1F8E},  // ᾎ greek capital letter alpha with psili and perispomeni and prosgegrammeni
    {0x1F0F, 0x0345, 0x1F8F},  // ᾏ greek capital letter alpha with dasia and perispomeni and prosgegrammeni
    {0x1F10, 0x0300, 0x1F12},  // ἒ greek small letter epsilon with psili and varia
    {0x1F10, 0x0301, 0x1F14},  // ἔ greek small letter epsilon with psili and oxia
    {0x1F11, 0x0300, 0x1F13},  // ἓ greek small letter epsilon with dasia and varia
    {0x1F11, 0x0301, 0x1F15},  // ἕ greek small letter epsilon with dasia and oxia
    {0x1F18, 0x0300, 0x1F1A},  // Ἒ greek capital letter epsilon with psili and varia
    {0x1F18, 0x0301, 0x1F1C},  // Ἔ greek capital letter epsilon with psili and oxia
    {0x1F19, 0x0300, 0x1F1B},  // Ἓ greek capital letter epsilon with dasia and varia
    {0x1F19, 0x0301, 0x1F1D},  // Ἕ greek capital letter epsilon with dasia and oxia
    {0x1F20, 0x0300, 0x1F22},  // ἢ greek small letter eta with psili and varia
    {0x1F20, 0x0301, 0x1F24},  // ἤ greek small letter eta with psili and oxia
    {0x1F20, 0x0342, 0x1F26},  // ἦ greek small letter eta with psili and perispomeni
    {0x1F20, 0x0345, 0x1F90},  // ᾐ greek small letter eta with psili and ypogegrammeni
    {0x1F21, 0x0300, 0x1F23},  // ἣ greek small letter eta with dasia and varia
    {0x1F21, 0x0301, 0x1F25},  // ἥ greek small letter eta with dasia and oxia
    {0x1F21, 0x0342, 0x1F27},  // ἧ greek small letter eta with dasia and perispomeni
    {0x1F21, 0x0345, 0x1F91},  // ᾑ greek small letter eta with dasia and ypogegrammeni
    {0x1F22, 0x0345, 0x1F92},  // ᾒ greek small letter eta with psili and varia and ypogegrammeni
    {0x1F23, 0x0345, 0x1F93},  // ᾓ greek small letter eta with dasia and varia and ypogegrammeni
    {0x1F24, 0x0345, 0x1F94},  // ᾔ greek small letter eta with psili and oxia and ypogegrammeni
    {0x1F25, 0x0345, 0x1F95},  // ᾕ greek small letter eta with dasia and oxia and ypogegrammeni
    {0x1F26, 0x0345, 0x1F96},  // ᾖ greek small letter eta with psili and perispomeni and ypogegrammeni
    {0x1F27, 0x0345, 0x1F97},  // ᾗ greek small letter eta with dasia and perispomeni and ypogegrammeni
    {0x1F28, 0x0300, 0x1F2A},  // Ἢ greek capital letter eta with psili and varia
    {0x1F28, 0x0301, 0x1F2C},  // Ἤ greek capital letter eta with psili and oxia
    {0x1F28, 0x0342, 0x1F2E},  // Ἦ greek capital letter eta with psili and perispomeni
    {0x1F28, 0x0345, 0x1F98},  // ᾘ greek capital letter eta with psili and prosgegrammeni
    {0x1F29, 0x0300, 0x1F2B},  // Ἣ greek capital letter eta with dasia and varia
    {0x1F29, 0x0301, 0x1F2D},  // Ἥ greek capital letter eta with dasia and oxia
    {0x1F29, 0x0342, 0x1F2F},  // Ἧ greek capital letter eta with dasia and perispomeni
    {0x1F29, 0x0345, 0x1F99},  // ᾙ greek capital letter eta with dasia and prosgegrammeni
    {0x1F2A, 0x0345, 0x1F9A},  // ᾚ greek capital letter eta with psili and varia and prosgegrammeni
    {0x1F2B, 0x0345, 0x1F9B},  // ᾛ greek capital letter eta with dasia and varia and prosgegrammeni
    {0x1F2C, 0x0345, 0x1F9C},  // ᾜ greek capital letter eta with psili and oxia and prosgegrammeni
    {0x1F2D, 0x0345, 0x1F9D},  // ᾝ greek capital letter eta with dasia and oxia and prosgegrammeni
    {0x1F2E, 0x0345, 0x1F9E},  // ᾞ greek capital letter eta with psili and perispomeni and prosgegrammeni
    {0x1F2F, 0x0345, 0x1F9F},  // ᾟ greek capital letter eta with dasia and perispomeni and prosgegrammeni
    {0x1F30, 0x0300, 0x1F32},  // ἲ greek small letter iota with psili and varia
    {0x1F30, 0x0301, 0x1F34},  // ἴ greek small letter iota with psili and oxia
    {0x1F30, 0x0342, 0x1F36},  // ἶ greek small letter iota with psili and perispomeni
    {0x1F31, 0x0300, 0x1F33},  // ἳ greek small letter iota with dasia and varia
    {0x1F31, 0x0301, 0x1F35},  // ἵ greek small letter iota with dasia and oxia
    {0x1F31, 0x0342, 0x1F37},  // ἷ greek small letter iota with dasia and perispomeni
    {0x1F38, 0x0300, 0x1F3A},  // Ἲ greek capital letter iota with psili and varia
    {0x1F38, 0x0301, 0x1F3C},  // Ἴ greek capital letter iota with psili and oxia
    {0x1F38, 0x0342, 0x1F3E},  // Ἶ greek capital letter iota with psili and perispomeni
    {0x1F39, 0x0300, 0x1F3B},  // Ἳ greek capital letter iota with dasia and varia
    {0x1F39, 0x0301, 0x1F3D},  // Ἵ greek capital letter iota with dasia and oxia
    {0x1F39, 0x0342, 0x1F3F},  // Ἷ greek capital letter iota with dasia and perispomeni
    {0x1F40, 0x0300, 0x1F42},  // ὂ greek small letter omicron with psili and varia
    {0x1F40, 0x0301, 0x1F44},  // ὄ greek small letter omicron with psili and oxia
    {0x1F41, 0x0300, 0x1F43},  // ὃ greek small letter omicron with dasia and varia
    {0x1F41, 0x0301, 0x1F45},  // ὅ greek small letter omicron with dasia and oxia
    {0x1F48, 0x0300, 0x1F4A},  // Ὂ greek capital letter omicron with psili and varia
    {0x1F48, 0x0301, 0x1F4C},  // Ὄ greek capital letter omicron with psili and oxia
    {0x1F49, 0x0300, 0x1F4B},  // Ὃ greek capital letter omicron with dasia and varia
    {0x1F49, 0x0301, 0x1F4D},  // Ὅ greek capital letter omicron with dasia and oxia
    {0x1F50, 0x0300, 0x1F52},  // ὒ greek small letter upsilon with psili and varia
    {0x1F50, 0x0301, 0x1F54},  // ὔ greek small letter upsilon with psili and oxia
    {0x1F50, 0x0342, 0x1F56},  // ὖ greek small letter upsilon with psili and perispomeni
    {0x1F51, 0x0300, 0x1F53},  // ὓ greek small letter upsilon with dasia and varia
    {0x1F51, 0x0301, 0x1F55},  // ὕ greek small letter upsilon with dasia and oxia
    {0x1F51, 0x0342, 0x1F57},  // ὗ greek small letter upsilon with dasia and perispomeni
    {0x1F59, 0x0300, 0x1F5B},  // Ὓ greek capital letter upsilon with dasia and varia
    {0x1F59, 0x0301, 0x1F5D},  // Ὕ greek capital letter upsilon with dasia and oxia
    {0x1F59, 0x0342, 0x1F5F},  // Ὗ greek capital letter upsilon with dasia and perispomeni
    {0x1F60, 0x0300, 0x1F62},  // ὢ greek small letter omega with psili and varia
    {0x1F60, 0x0301, 0x1F64},  // ὤ greek small letter omega with psili and oxia
    {0x1F60, 0x0342, 0x1F66},  // ὦ greek small letter omega with psili and perispomeni
    {0x1F60, 0x0345, 0x1FA0},  // ᾠ greek small letter omega with psili and ypogegrammeni
    {0x1F61, 0x0300, 0x1F63},  // ὣ greek small letter omega with dasia and varia
    {0x1F61, 0x0301, 0x1F65},  // ὥ greek small letter omega with dasia and oxia
    {0x1F61, 0x0342, 0x1F67},  // ὧ greek small letter omega with dasia and perispomeni
    {0x1F61, 0x0345, 0x1FA1},  // ᾡ greek small letter omega with dasia and ypogegrammeni
    {0x1F62, 0x0345, 0x1FA2},  // ᾢ greek small letter omega with psili and varia and ypogegrammeni
    {0x1F63, 0x0345, 0x1FA3},  // ᾣ greek small letter omega with dasia and varia and ypogegrammeni
    {0x1F64, 0x0345, 0x1FA4},  // ᾤ greek small letter omega with psili and oxia and ypogegrammeni
    {0x1F65, 0x0345, 0x1FA5},  // ᾥ greek small letter omega with dasia and oxia and ypogegrammeni
    {0x1F66, 0x0345, 0x1FA6},  // ᾦ greek small letter omega with psili and perispomeni and ypogegrammeni
    {0x1F67, 0x0345, 0x1FA7},  // ᾧ greek small letter omega with dasia and perispomeni and ypogegrammeni
    {0x1F68, 0x0300, 0x1F6A},  // Ὢ greek capital letter omega with psili and varia
    {0x1F68, 0x0301, 0x1F6C},  // Ὤ greek capital letter omega with psili and oxia
    {0x1F68, 0x0342, 0x1F6E},  // Ὦ greek capital letter omega with psili and perispomeni
    {0x1F68, 0x0345, 0x1FA8},  // ᾨ greek capital letter omega with psili and prosgegrammeni
    {0x1F69, 0x0300, 0x1F6B},  // Ὣ greek capital letter omega with dasia and varia
    {0x1F69, 0x0301, 0x1F6D},  // Ὥ greek capital letter omega with dasia and oxia
    {0x1F69, 0x0342, 0x1F6F},  // Ὧ greek capital letter omega with dasia and perispomeni
    {0x1F69, 0x0345, 0x1FA9},  // ᾩ greek capital letter omega with dasia and prosgegrammeni
    {0x1F6A, 0x0345, 0x1FAA},  // ᾪ greek capital letter omega with psili and varia and prosgegrammeni
    {0x1F6B, 0x0345, 0x1FAB},  // ᾫ greek capital letter omega with dasia and varia and prosgegrammeni
    {0x1F6C, 0x0345, 0x1FAC},  // ᾬ greek capital letter omega with psili and oxia and prosgegrammeni
    {0x1F6D, 0x0345, 0x1FAD},  // ᾭ greek capital letter omega with dasia and oxia and prosgegrammeni
    {0x1F6E, 0x0345, 0x1FAE},  // ᾮ greek capital letter omega with psili and perispomeni and prosgegrammeni
    {0x1F6F, 0x0345, 0x1FAF},  // ᾯ greek capital letter omega with dasia and perispomeni and prosgegrammeni
    {0x1F70, 0x0345, 0x1FB2},  // ᾲ greek small letter alpha with varia and ypogegrammeni
    {0x1F74, 0x0345, 0x1FC2},  // ῂ greek small letter eta with varia and ypogegrammeni
    {0x1F7C, 0x0345, 0x1FF2},  // ῲ greek small letter omega with varia and ypogegrammeni
    {0x1FB6, 0x0345, 0x1FB7},  // ᾷ greek small letter alpha with perispomeni and ypogegrammeni
    {0x1FBF, 0x0300, 0x1FCD},  // ῍ greek psili and varia
    {0x1FBF, 0x0301, 0x1FCE},  // ῎ greek psili and oxia
    {0x1FBF, 0x0342, 0x1FCF},  // ῏ greek psili and perispomeni
    {0x1FC6, 0x0345, 0x1FC7},  // ῇ greek small letter eta with perispomeni and ypogegrammeni
    {0x1FF6, 0x0345, 0x1FF7},  // ῷ greek small letter omega with perispomeni and ypogegrammeni
    {0x1FFE, 0x0300, 0x1FDD},  // ῝ greek dasia and varia
    {0x1FFE, 0x0301, 0x1FDE},  // ῞ greek dasia and oxia
    {0x1FFE, 0x0342, 0x1FDF},  // ῟ greek dasia and perispomeni
    {0x2208, 0x0338, 0x2209},  // ∉ not an element of
};

constexpr bool latex_compositions_ascending() {
  for (size_t i = 1; i < sizeof latex_combining_marks / sizeof *latex_combining_marks; ++i)
    if (latex_combining_marks[i - 1].code_point >= latex_combining_marks[i].code_point) return false;
  for (size_t i = 1; i < sizeof latex_compositions / sizeof *latex_compositions; ++i) {
    const latex_composition &a = latex_compositions[i - 1], &b = latex_compositions[i];
    if (a.letter > b.letter || (a.letter == b.letter && a.mark >= b.mark)) return false;
  }
  return true;
}
static_assert(latex_compositions_ascending(), "the lookups search the tables by halves");
