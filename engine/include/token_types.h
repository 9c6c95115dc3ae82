// The one list of token type codes shared by the lexer, the block grammar,
// the pairing pass, the writers, the highlighter and the outline menu.
// Codes that are never produced are left out; their numbers stay reserved
// (41 to 49 are the block grammar's non-terminal symbols).
#pragma once

#include <cstdint>

enum token_type : uint16_t {
  DOCUMENT = 0,  // also a line token before classification

  // Line types (set by assign_line_type).
  LINE_THEMATIC_BREAK = 1,
  LINE_SETEXT_EQUALS = 2,
  LINE_SETEXT_DASHES = 3,    // also a metadata closing line
  LINE_METADATA_OPENER = 4,  // a "-" underline as the document's first line
  LINE_CONTINUATION = 5,     // class: lines 6 to 10 where the grammar expects it
  LINE_PLAIN = 6,
  LINE_INDENTED_TAB = 7,
  LINE_INDENTED_SPACES = 8,
  LINE_TABLE_ROW = 9,
  LINE_TABLE_SEPARATOR = 10,
  LINE_SPECIAL = 11,  // class: lines 12 to 29; never set on a token
  LINE_HTML = 12,
  LINE_ATX_1 = 13,
  LINE_ATX_2 = 14,
  LINE_ATX_3 = 15,
  LINE_ATX_4 = 16,
  LINE_ATX_5 = 17,
  LINE_ATX_6 = 18,
  LINE_BLOCKQUOTE = 19,
  LINE_BULLET_ITEM = 20,
  LINE_ENUMERATED_ITEM = 21,
  LINE_ABBREVIATION_DEFINITION = 22,
  LINE_CITATION_DEFINITION = 23,
  LINE_FOOTNOTE_DEFINITION = 24,
  LINE_GLOSSARY_DEFINITION = 25,
  LINE_LINK_DEFINITION = 26,
  LINE_TOC = 27,
  LINE_DEFINITION = 28,
  LINE_METADATA = 29,
  LINE_FENCE = 30,  // class: lines 31 to 36; never set on a token
  LINE_FENCE_3 = 31,
  LINE_FENCE_4 = 32,
  LINE_FENCE_N = 33,
  LINE_FENCE_INFO_3 = 34,
  LINE_FENCE_INFO_4 = 35,
  LINE_FENCE_INFO_N = 36,
  LINE_COMMENT_END = 37,
  LINE_EMPTY = 38,
  LINE_COMMENT_START = 39,

  // Blocks (made by the block grammar).
  BLOCK_BLOCKQUOTE = 50,
  BLOCK_CODE_FENCED = 51,
  BLOCK_CODE_INDENTED = 52,
  BLOCK_DEFINITION_LIST = 53,
  BLOCK_DEFINITION = 54,
  BLOCK_ABBREVIATION_DEFINITION = 55,
  BLOCK_CITATION_DEFINITION = 56,
  BLOCK_GLOSSARY_DEFINITION = 57,
  BLOCK_FOOTNOTE_DEFINITION = 58,
  BLOCK_LINK_DEFINITION = 59,
  BLOCK_EMPTY = 60,
  BLOCK_H1 = 62,
  BLOCK_H2 = 63,
  BLOCK_H3 = 64,
  BLOCK_H4 = 65,
  BLOCK_H5 = 66,
  BLOCK_H6 = 67,
  BLOCK_THEMATIC_BREAK = 68,
  BLOCK_HTML = 69,
  BLOCK_BULLET_LIST_TIGHT = 70,
  BLOCK_BULLET_LIST_LOOSE = 71,
  BLOCK_ENUMERATED_LIST_TIGHT = 72,
  BLOCK_ENUMERATED_LIST_LOOSE = 73,
  BLOCK_LIST_ITEM_LOOSE = 74,
  BLOCK_LIST_ITEM_TIGHT = 75,
  BLOCK_METADATA = 76,
  BLOCK_PARAGRAPH = 77,
  BLOCK_SETEXT_1 = 78,
  BLOCK_SETEXT_2 = 79,
  BLOCK_TABLE = 80,
  BLOCK_TABLE_HEADER = 81,
  BLOCK_TABLE_SECTION = 82,
  BLOCK_TERM = 83,
  BLOCK_TOC = 84,

  // CriticMarkup delimiters.
  CRITIC_ADD_OPEN = 85,                 // {++
  CRITIC_ADD_CLOSE = 86,                // ++}
  CRITIC_DELETE_OPEN = 87,              // {--
  CRITIC_DELETE_CLOSE = 88,             // --}
  CRITIC_COMMENT_OPEN = 89,             // {>>
  CRITIC_COMMENT_CLOSE = 90,            // <<}
  CRITIC_SUBSTITUTE_OPEN = 91,          // {~~
  CRITIC_SUBSTITUTE_SPLIT = 92,         // ~> as lexed
  CRITIC_SUBSTITUTE_SPLIT_DELETE = 93,  // the "~" of "~>"
  CRITIC_SUBSTITUTE_SPLIT_INSERT = 94,  // the ">" of "~>"
  CRITIC_SUBSTITUTE_CLOSE = 95,         // ~~}
  CRITIC_HIGHLIGHT_OPEN = 96,           // {==
  CRITIC_HIGHLIGHT_CLOSE = 97,          // ==}

  // Pairs and containers (made by the pairing pass).
  PAIR_CRITIC_ADD = 98,
  PAIR_CRITIC_DELETE = 99,
  PAIR_CRITIC_COMMENT = 100,
  PAIR_CRITIC_SUBSTITUTE_INSERT = 101,
  PAIR_CRITIC_SUBSTITUTE_DELETE = 102,
  PAIR_CRITIC_HIGHLIGHT = 103,
  PAIR_ANGLE = 105,
  PAIR_CODE_SPAN = 106,
  PAIR_BRACKET = 107,
  PAIR_BRACKET_ABBREVIATION = 108,
  PAIR_BRACKET_FOOTNOTE = 109,
  PAIR_BRACKET_GLOSSARY = 110,
  PAIR_BRACKET_CITATION = 111,
  PAIR_BRACKET_IMAGE = 112,
  PAIR_BRACKET_VARIABLE = 113,
  PAIR_BRACES = 114,
  PAIR_EMPHASIS = 115,
  PAIR_MATH = 116,
  PAIR_PARENTHESES = 117,
  PAIR_SINGLE_QUOTES = 118,
  PAIR_DOUBLE_QUOTES = 119,
  PAIR_BACKTICK_QUOTES = 120,  // a backtick run closed by ''
  PAIR_RAW_FILTER = 121,
  PAIR_SUBSCRIPT = 122,
  PAIR_SUPERSCRIPT = 123,
  PAIR_STARS = 124,  // mated, not wrapped
  PAIR_STRONG = 125,
  PAIR_UNDERSCORES = 126,  // mated, not wrapped
  PAIR_TRANSCLUSION = 127,
  STRIKE_MARKER = 128,  // ~~
  PAIR_STRIKETHROUGH = 129,
  STAR = 131,
  UNDERSCORE = 132,
  EMPHASIS_START = 133,
  EMPHASIS_END = 134,
  STRONG_START = 135,
  STRONG_END = 136,

  // Lexer tokens.
  BRACKET_OPEN = 137,               // [
  BRACKET_CLOSE = 138,              // ]
  BRACKET_ABBREVIATION_OPEN = 139,  // [>
  BRACKET_FOOTNOTE_OPEN = 140,      // [^
  BRACKET_GLOSSARY_OPEN = 141,      // [?
  BRACKET_CITATION_OPEN = 142,      // [#
  BRACKET_IMAGE_OPEN = 143,         // ![
  BRACKET_VARIABLE_OPEN = 144,      // [%
  PAREN_OPEN = 145,
  PAREN_CLOSE = 146,
  ANGLE_OPEN = 147,
  ANGLE_CLOSE = 148,
  TRANSCLUSION_OPEN = 149,   // {{
  TRANSCLUSION_CLOSE = 150,  // }}
  AMPERSAND = 151,           // & not forming an entity
  AMPERSAND_ENTITY = 152,    // &amp;
  APOSTROPHE = 153,
  BACKTICK_RUN = 154,
  CODE_FENCE_MARKER = 155,
  COLON = 156,
  EM_DASH = 157,  // ---
  EN_DASH = 158,  // -- or -
  ELLIPSIS = 159,
  SINGLE_QUOTE = 160,
  DOUBLE_QUOTE = 161,
  QUOTE_LEFT_SINGLE = 162,  // character kinds the writers print
  QUOTE_RIGHT_SINGLE = 163,
  QUOTE_LEFT_DOUBLE = 164,
  QUOTE_RIGHT_DOUBLE = 165,
  DOUBLE_APOSTROPHE = 166,  // ''
  ESCAPED_CHARACTER = 167,
  HTML_ENTITY = 168,
  HTML_COMMENT_OPEN = 169,   // <!--
  HTML_COMMENT_CLOSE = 170,  // -->
  PAIR_HTML_COMMENT = 171,
  MATH_PAREN_OPEN = 172,     // \\(
  MATH_PAREN_CLOSE = 173,    // \\)
  MATH_BRACKET_OPEN = 174,   // \\[
  MATH_BRACKET_CLOSE = 175,  // \\]
  MATH_DOLLAR = 176,         // $
  MATH_DOUBLE_DOLLAR = 177,  // $$
  EQUALS = 178,
  PIPE_RUN = 179,
  PLUS = 180,
  SLASH = 181,
  CARET = 182,
  TILDE = 183,
  TAB = 184,
  FOUR_SPACES = 185,
  SHORT_SPACES = 186,  // two or three spaces, a space before a tab, a one-space indent
  HASH_1 = 187,        // "#" runs followed by whitespace or a line end
  HASH_2 = 188,
  HASH_3 = 189,
  HASH_4 = 190,
  HASH_5 = 191,
  HASH_6 = 192,
  BLOCKQUOTE_MARKER = 193,
  HEADER_MARKER_1 = 194,
  HEADER_MARKER_2 = 195,
  HEADER_MARKER_3 = 196,
  HEADER_MARKER_4 = 197,
  HEADER_MARKER_5 = 198,
  HEADER_MARKER_6 = 199,
  BULLET_MARKER = 200,
  ENUMERATED_MARKER = 201,
  TABLE_ROW = 202,
  TABLE_CELL = 203,
  TABLE_DIVIDER = 204,
  TOC_MARKER = 205,        // {{TOC}}
  TOC_MARKER_LEVEL = 206,  // {{TOC:d}}
  TOC_MARKER_RANGE = 207,  // {{TOC:d-d}}
  LONE_BACKSLASH = 208,
  RAW_FILTER_OPEN = 209,  // {=
  BRACE_OPEN = 210,
  BRACE_CLOSE = 211,
  SKIPPED = 212,  // passed over by the writers
  LONE_HASH = 213,
  HARD_LINE_BREAK = 214,
  HARD_LINE_BREAK_INDENT = 215,  // lexer only: becomes 214
  LINE_END = 216,
  LINE_END_INDENT = 217,  // lexer only: becomes 216
  NUMBER_MARKER = 218,    // digits and "." before whitespace
  PERCENT = 219,
  TEXT = 221,
  MANUAL_LABEL = 222,
};

constexpr uint16_t TOKEN_TYPE_LIMIT = 230;  // codes run from 0 to 229

constexpr bool token_is_atx_line(uint16_t type) { return type >= LINE_ATX_1 && type <= LINE_ATX_6; }
constexpr bool token_is_hash_run(uint16_t type) { return type >= HASH_1 && type <= HASH_6; }
constexpr bool token_is_space_run(uint16_t type) { return type >= TAB && type <= SHORT_SPACES; }
