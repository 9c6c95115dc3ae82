// The block grammar's parse tables: terminals are the line types (0 ends the
// input), non-terminals take the codes 41 to 89 in the order of block_symbol.
#pragma once
// clang-format off

#include <cstdint>

#include "lalr_parser.h"

namespace block_grammar {

// These codes index the tables: a symbol's column in block_gotos is its code less 41, so
// SYM_CHUNK, 63, is column 22. Reordering or inserting a name therefore shifts columns and means
// new tables. Several gotos treat a single part like the list it begins, as with SYM_CHUNK_LINE
// and SYM_CHUNK, so one-symbol rules such as 93, 96 and 111 are never reduced by these tables.
enum block_symbol : uint8_t {
  // Rule 0 reduces in state 1 when the input ends, and the goto of state 0 on this symbol is
  // accept_action, which ends the parse.
  SYM_DOC = 41,
  // Left-recursive, so the stack stays shallow however many blocks follow. At least one is
  // required: an input that ends at once finds no action in state 0 and gets error_action.
  SYM_BLOCKS = 42,
  // Its gotos are shift_reduce(2) in state 0 and shift_reduce(1) in state 1, so a finished block
  // joins SYM_BLOCKS at once and never waits in a state of its own.
  SYM_BLOCK = 43,
  // Opened by L19. State 37 goes on with L19 or L5, and through fallback class 5 also with L6 to
  // L10, so a following line need not be L19 to stay inside.
  SYM_BLOCKQUOTE = 44,
  // L22 and, if present, a chunk. State 17 has no action on L38, so an empty run ends it, unlike
  // the definitions that take note content.
  SYM_DEF_ABBREVIATION = 45,
  SYM_DEF_CITATION = 46,
  // L24 leads to state 3. For L24 L5 the line goes on to state 9, whose default, rule 100, makes
  // the note chunk, and rule 40 then completes the footnote.
  SYM_DEF_FOOTNOTE = 47,
  // L25 leads to state 2, which differs from states 3 and 4 only in the rules it ends with, 108
  // and 41.
  SYM_DEF_GLOSSARY = 48,
  // L26 and an optional chunk, through state 18 and then 35. Content after an empty run is not
  // taken in: the default of state 35 is rule 42, which closes the definition.
  SYM_DEF_LINK = 49,
  // Needs a para before the items: state 14 shifts L28, and state 39 gathers further items until
  // another line type brings rule 44. Items with no para before them end as SYM_PARA by rule 156.
  SYM_DEFINITION_BLOCK = 50,
  // A run of L38 lines joined into one symbol. Between blocks it waits in state 45, where rule 19
  // makes it a block; inside items and notes it waits in state 31, where L7 or L8 continues the
  // content.
  SYM_EMPTY = 51,
  // Closed by a matching line through rules 49 to 51, 53, 54 or 58. Rules 113, 116 and 119 are the
  // defaults, so a fence still open when the input ends is a block as well.
  SYM_FENCED_BLOCK = 52,
  // Opened by L12 and kept open in state 30 by SYM_HTML_LINE. L38 has no action there, so the
  // default, rule 21, ends the block at the first empty line.
  SYM_HTML_BLOCK = 53,
  SYM_HTML_COMMENT_BLOCK = 54,
  // State 32 takes L7, L8 and L38, so empty lines between indented ones stay in one block, and
  // trailing empty lines are taken in as well.
  SYM_INDENTED_CODE = 55,
  // State 41 shifts only L20. An L21 after it takes the default, rule 24, and opens a separate
  // enumerated list.
  SYM_LIST_BULLETED = 56,
  SYM_LIST_ENUMERATED = 57,
  // Starts with L29, or with L4 followed by L29. State 29 has its own action on L3, so that line
  // closes the block through rule 27 instead of starting something new. L4 with no L29 after it is
  // a block by rule 10.
  SYM_META_BLOCK = 58,
  // Also the home of lines that fail to become something else: section_rows with no table header
  // (rule 92), def_items with no para before them (156) and an L37 between blocks (149). It waits
  // in state 14 for L2, L3 or L28 before rule 28 makes it a block.
  SYM_PARA = 59,
  // For L6 L2, state 16 has no action on L2, so rule 148 makes a para first; state 14 then takes
  // L2 with shift_reduce(82).
  SYM_SETEXT_1 = 60,
  // Same path with L3 and rule 83. With no para before it, L3 in state 0 or 1 falls back to class
  // 1 and becomes a block by rule 9.
  SYM_SETEXT_2 = 61,
  // State 8 holds the header and waits for rows; if none come, rule 150 makes a table of the
  // header alone.
  SYM_TABLE = 62,
  // One or more lines with no empty line between. L6 to L10 join through class 5, so in L6 L7 the
  // indented line stays in the paragraph and opens no code block.
  SYM_CHUNK = 63,
  // L5 or L37. Its goto is the same as for SYM_CHUNK in the states where a chunk starts; in the
  // states that already hold one, it is shift_reduce(32).
  SYM_CHUNK_LINE = 64,
  // Lets an item or note go on across empty runs. States 20 to 24 hold it and take another L38; a
  // different line type reduces, with the rule depending on what came before, such as 36 after a
  // chunk in an item.
  SYM_NESTED_CHUNKS = 65,
  // Begins with an empty run. An L7 or L8 must follow for text to stay inside: after L20 L38, an
  // L6 finds only rule 97 in state 31, the item closes, and the L6 starts a para of its own.
  SYM_NESTED_CHUNK = 66,
  // L7 or L8. Between blocks it opens code in state 32; after an empty run inside an item or note
  // it goes to state 19 and continues that content.
  SYM_INDENTED_LINE = 67,
  // Only for a chunk followed by nested chunks, rule 36; items with just one of the two reduce
  // directly by rules 71, 72, 76 or 77.
  SYM_ITEM_CONTENT = 68,
  // A chunk, with or without nested chunks after it. State 9 decides: L38 leads on towards rule
  // 37, while rule 100 is its default.
  SYM_NOTE_CHUNK = 69,
  // Shared by citations, footnotes, glossary entries and definition items. Rule 102 lets the
  // content start with an empty run, so the marker line may be followed by L38 L7.
  SYM_NOTE_CONTENT = 70,
  SYM_BLOCKQUOTE_LINE = 71,
  // One or more L28 items in a row. State 38 holds them when they open a block and state 39 when a
  // para came first, which is what separates rule 156 from rule 44.
  SYM_DEF_ITEMS = 72,
  // L28 leads to state 5, whose default, rule 47, accepts a line with no content. An empty run
  // after it is taken into the item, so a further L28 can still join the same list.
  SYM_DEF_ITEM = 73,
  // Opened by L31 or L34 and closed by L31, L32 or L33, so a longer numbered fence line also ends
  // it.
  SYM_FENCED_3 = 74,
  // Text inside a fence, whatever it would be outside. L13 to L29 arrive through class 11, L6 to
  // L10 through 5 and L2 to L4 through 1; L38 and L39 are listed too, so neither an empty line nor
  // a comment opener ends the code.
  SYM_FENCED_LINE = 75,
  // Opened by L32 or L35. L31 is content here, by rule 56, and L32 or L33 closes it, so L32 L31 L5
  // L31 L32 is a single block.
  SYM_FENCED_4 = 76,
  // Opened by L33 or L36 and closed by L33 alone. L31, L32, L34 and L35 are content, by rules 60
  // to 63.
  SYM_FENCED_5 = 77,
  SYM_HTML_LINE = 78,
  // The comment still open: L39 and the lines after it wait in state 28 until L37 closes it by
  // rule 65. If the input ends first, the default, rule 134, still makes a block of it.
  SYM_HTML_COMMENT = 79,
  // Unlike SYM_HTML_LINE it also takes L38, so a comment runs on across empty lines.
  SYM_COMMENT_LINE = 80,
  // For L20 L5 L38 L7, L5 gives state 11, L38 state 31 and L7 state 19; the end then reduces by
  // 35, 36 and 70 to one item. L20 alone is an item by rule 73.
  SYM_ITEM_BULLETED = 81,
  SYM_ITEM_ENUMERATED = 82,
  // L29, L5 or L11, with classes 5 and 11 bringing in L6 to L10 and L12 to L28. State 29 has no
  // action on class 1, so L1, L2 and L4 end the block, as does L38.
  SYM_META_LINE = 83,
  // Ends with L10. An L10 that opens a block waits in state 42: on L2 or L3 it is read as a table
  // line of a para, otherwise rule 86 makes it a header.
  SYM_TABLE_HEADER = 84,
  // Sections parted by a single L38. That line is used up by rule 89, and a second L38 finds no
  // action in state 12, so the table ends.
  SYM_TABLE_BODY = 85,
  // A run of L9. In state 43 it can still become a header through L10; in state 44, inside the
  // body, an L10 is left to be a row of its own by rule 155.
  SYM_HEADER_ROWS = 86,
  SYM_TABLE_SECTION = 87,
  // In state 13 these rows belong to a table. In state 15 no header has come, and rule 92 turns
  // them into a para.
  SYM_SECTION_ROWS = 88,
  // For L9 L9 L38 between blocks, state 43 gathers both rows, rule 154 makes one table line of
  // them, and state 15 passes it to rule 92 as a para.
  SYM_TABLE_LINE = 89,
};

// The line types are codes 0 to 40. This is both the column count of block_actions and the first
// non-terminal code, so a line type added here moves every non-terminal up.
constexpr int BLOCK_TERMINALS = 41;
// 89 - 41 + 1 = 49, the number of columns in block_gotos.
constexpr int BLOCK_NONTERMINALS = 49;
// States 0 to 46. Only 0 and 1 default to error_action; the others default to a reduction, so an
// open block is finished before a line type can be refused.
constexpr int BLOCK_STATES = 47;
// Rules are numbered 0 to 156 by their place in block_rules, and those numbers stand inside
// shift_reduce and reduce, so a rule moved or removed there breaks the actions that name it.
constexpr int BLOCK_RULES = 157;

// Actions are encoded as the shared driver reads them.
using namespace lalr;
using block_rule = lalr_rule;

// Left side and length of the right side of every rule.
constexpr block_rule block_rules[BLOCK_RULES] = {
    {SYM_DOC, 1},  // 0: doc ::= blocks
    {SYM_BLOCKS, 2},  // 1: blocks ::= blocks block
    {SYM_BLOCKS, 1},  // 2: blocks ::= block
    {SYM_BLOCK, 1},  // 3: block ::= L13
    {SYM_BLOCK, 1},  // 4: block ::= L14
    {SYM_BLOCK, 1},  // 5: block ::= L15
    {SYM_BLOCK, 1},  // 6: block ::= L16
    {SYM_BLOCK, 1},  // 7: block ::= L17
    {SYM_BLOCK, 1},  // 8: block ::= L18
    {SYM_BLOCK, 1},  // 9: block ::= L1
    {SYM_BLOCK, 1},  // 10: block ::= L4
    {SYM_BLOCK, 1},  // 11: block ::= L27
    {SYM_BLOCK, 1},  // 12: block ::= blockquote
    {SYM_BLOCK, 1},  // 13: block ::= def_abbreviation
    {SYM_BLOCK, 1},  // 14: block ::= def_citation
    {SYM_BLOCK, 1},  // 15: block ::= def_footnote
    {SYM_BLOCK, 1},  // 16: block ::= def_glossary
    {SYM_BLOCK, 1},  // 17: block ::= def_link
    {SYM_BLOCK, 1},  // 18: block ::= definition_block
    {SYM_BLOCK, 1},  // 19: block ::= empty
    {SYM_BLOCK, 1},  // 20: block ::= fenced_block
    {SYM_BLOCK, 1},  // 21: block ::= html_block
    {SYM_BLOCK, 1},  // 22: block ::= html_comment_block
    {SYM_BLOCK, 1},  // 23: block ::= indented_code
    {SYM_BLOCK, 1},  // 24: block ::= list_bulleted
    {SYM_BLOCK, 1},  // 25: block ::= list_enumerated
    {SYM_BLOCK, 1},  // 26: block ::= meta_block
    {SYM_BLOCK, 2},  // 27: block ::= meta_block L3
    {SYM_BLOCK, 1},  // 28: block ::= para
    {SYM_BLOCK, 1},  // 29: block ::= setext_1
    {SYM_BLOCK, 1},  // 30: block ::= setext_2
    {SYM_BLOCK, 1},  // 31: block ::= table
    {SYM_CHUNK, 2},  // 32: chunk ::= chunk chunk_line
    {SYM_NESTED_CHUNKS, 2},  // 33: nested_chunks ::= nested_chunks nested_chunk
    {SYM_NESTED_CHUNK, 3},  // 34: nested_chunk ::= empty indented_line chunk
    {SYM_NESTED_CHUNK, 2},  // 35: nested_chunk ::= empty indented_line
    {SYM_ITEM_CONTENT, 2},  // 36: item_content ::= chunk nested_chunks
    {SYM_NOTE_CHUNK, 2},  // 37: note_chunk ::= chunk nested_chunks
    {SYM_BLOCKQUOTE, 2},  // 38: blockquote ::= blockquote blockquote_line
    {SYM_DEF_CITATION, 2},  // 39: def_citation ::= L23 note_content
    {SYM_DEF_FOOTNOTE, 2},  // 40: def_footnote ::= L24 note_content
    {SYM_DEF_GLOSSARY, 2},  // 41: def_glossary ::= L25 note_content
    {SYM_DEF_LINK, 2},  // 42: def_link ::= L26 chunk
    {SYM_DEF_ABBREVIATION, 2},  // 43: def_abbreviation ::= L22 chunk
    {SYM_DEFINITION_BLOCK, 2},  // 44: definition_block ::= para def_items
    {SYM_DEF_ITEMS, 2},  // 45: def_items ::= def_items def_item
    {SYM_DEF_ITEM, 2},  // 46: def_item ::= L28 note_content
    {SYM_DEF_ITEM, 1},  // 47: def_item ::= L28
    {SYM_EMPTY, 2},  // 48: empty ::= empty L38
    {SYM_FENCED_BLOCK, 2},  // 49: fenced_block ::= fenced_3 L31
    {SYM_FENCED_BLOCK, 2},  // 50: fenced_block ::= fenced_3 L32
    {SYM_FENCED_BLOCK, 2},  // 51: fenced_block ::= fenced_3 L33
    {SYM_FENCED_3, 2},  // 52: fenced_3 ::= fenced_3 fenced_line
    {SYM_FENCED_BLOCK, 2},  // 53: fenced_block ::= fenced_4 L32
    {SYM_FENCED_BLOCK, 2},  // 54: fenced_block ::= fenced_4 L33
    {SYM_FENCED_4, 2},  // 55: fenced_4 ::= fenced_4 fenced_line
    {SYM_FENCED_4, 2},  // 56: fenced_4 ::= fenced_4 L31
    {SYM_FENCED_4, 2},  // 57: fenced_4 ::= fenced_4 L34
    {SYM_FENCED_BLOCK, 2},  // 58: fenced_block ::= fenced_5 L33
    {SYM_FENCED_5, 2},  // 59: fenced_5 ::= fenced_5 fenced_line
    {SYM_FENCED_5, 2},  // 60: fenced_5 ::= fenced_5 L31
    {SYM_FENCED_5, 2},  // 61: fenced_5 ::= fenced_5 L34
    {SYM_FENCED_5, 2},  // 62: fenced_5 ::= fenced_5 L32
    {SYM_FENCED_5, 2},  // 63: fenced_5 ::= fenced_5 L35
    {SYM_HTML_BLOCK, 2},  // 64: html_block ::= html_block html_line
    {SYM_HTML_COMMENT_BLOCK, 2},  // 65: html_comment_block ::= html_comment L37
    {SYM_HTML_COMMENT, 2},  // 66: html_comment ::= html_comment comment_line
    {SYM_INDENTED_CODE, 2},  // 67: indented_code ::= indented_code indented_line
    {SYM_INDENTED_CODE, 2},  // 68: indented_code ::= indented_code L38
    {SYM_LIST_BULLETED, 2},  // 69: list_bulleted ::= list_bulleted item_bulleted
    {SYM_ITEM_BULLETED, 2},  // 70: item_bulleted ::= L20 item_content
    {SYM_ITEM_BULLETED, 2},  // 71: item_bulleted ::= L20 chunk
    {SYM_ITEM_BULLETED, 2},  // 72: item_bulleted ::= L20 nested_chunks
    {SYM_ITEM_BULLETED, 1},  // 73: item_bulleted ::= L20
    {SYM_LIST_ENUMERATED, 2},  // 74: list_enumerated ::= list_enumerated item_enumerated
    {SYM_ITEM_ENUMERATED, 2},  // 75: item_enumerated ::= L21 item_content
    {SYM_ITEM_ENUMERATED, 2},  // 76: item_enumerated ::= L21 chunk
    {SYM_ITEM_ENUMERATED, 2},  // 77: item_enumerated ::= L21 nested_chunks
    {SYM_ITEM_ENUMERATED, 1},  // 78: item_enumerated ::= L21
    {SYM_META_BLOCK, 2},  // 79: meta_block ::= meta_block meta_line
    {SYM_META_BLOCK, 2},  // 80: meta_block ::= L4 L29
    {SYM_PARA, 2},  // 81: para ::= L6 chunk
    {SYM_SETEXT_1, 2},  // 82: setext_1 ::= para L2
    {SYM_SETEXT_2, 2},  // 83: setext_2 ::= para L3
    {SYM_TABLE, 2},  // 84: table ::= table_header table_body
    {SYM_TABLE_HEADER, 2},  // 85: table_header ::= header_rows L10
    {SYM_TABLE_HEADER, 1},  // 86: table_header ::= L10
    {SYM_HEADER_ROWS, 2},  // 87: header_rows ::= header_rows L9
    {SYM_TABLE_BODY, 2},  // 88: table_body ::= table_body table_section
    {SYM_TABLE_SECTION, 2},  // 89: table_section ::= section_rows L38
    {SYM_TABLE_SECTION, 1},  // 90: table_section ::= section_rows
    {SYM_SECTION_ROWS, 2},  // 91: section_rows ::= section_rows table_line
    {SYM_PARA, 1},  // 92: para ::= section_rows
    {SYM_CHUNK, 1},  // 93: chunk ::= chunk_line
    {SYM_CHUNK_LINE, 1},  // 94: chunk_line ::= L5
    {SYM_CHUNK_LINE, 1},  // 95: chunk_line ::= L37
    {SYM_NESTED_CHUNKS, 1},  // 96: nested_chunks ::= nested_chunk
    {SYM_NESTED_CHUNK, 1},  // 97: nested_chunk ::= empty
    {SYM_INDENTED_LINE, 1},  // 98: indented_line ::= L7
    {SYM_INDENTED_LINE, 1},  // 99: indented_line ::= L8
    {SYM_NOTE_CHUNK, 1},  // 100: note_chunk ::= chunk
    {SYM_NOTE_CONTENT, 1},  // 101: note_content ::= note_chunk
    {SYM_NOTE_CONTENT, 1},  // 102: note_content ::= nested_chunks
    {SYM_BLOCKQUOTE, 1},  // 103: blockquote ::= L19
    {SYM_BLOCKQUOTE_LINE, 1},  // 104: blockquote_line ::= L19
    {SYM_BLOCKQUOTE_LINE, 1},  // 105: blockquote_line ::= L5
    {SYM_DEF_CITATION, 1},  // 106: def_citation ::= L23
    {SYM_DEF_FOOTNOTE, 1},  // 107: def_footnote ::= L24
    {SYM_DEF_GLOSSARY, 1},  // 108: def_glossary ::= L25
    {SYM_DEF_LINK, 1},  // 109: def_link ::= L26
    {SYM_DEF_ABBREVIATION, 1},  // 110: def_abbreviation ::= L22
    {SYM_DEF_ITEMS, 1},  // 111: def_items ::= def_item
    {SYM_EMPTY, 1},  // 112: empty ::= L38
    {SYM_FENCED_BLOCK, 1},  // 113: fenced_block ::= fenced_3
    {SYM_FENCED_3, 1},  // 114: fenced_3 ::= L31
    {SYM_FENCED_3, 1},  // 115: fenced_3 ::= L34
    {SYM_FENCED_BLOCK, 1},  // 116: fenced_block ::= fenced_4
    {SYM_FENCED_4, 1},  // 117: fenced_4 ::= L32
    {SYM_FENCED_4, 1},  // 118: fenced_4 ::= L35
    {SYM_FENCED_BLOCK, 1},  // 119: fenced_block ::= fenced_5
    {SYM_FENCED_5, 1},  // 120: fenced_5 ::= L33
    {SYM_FENCED_5, 1},  // 121: fenced_5 ::= L36
    {SYM_FENCED_LINE, 1},  // 122: fenced_line ::= L5
    {SYM_FENCED_LINE, 1},  // 123: fenced_line ::= L38
    {SYM_FENCED_LINE, 1},  // 124: fenced_line ::= L11
    {SYM_FENCED_LINE, 1},  // 125: fenced_line ::= L1
    {SYM_FENCED_LINE, 1},  // 126: fenced_line ::= L12
    {SYM_FENCED_LINE, 1},  // 127: fenced_line ::= L39
    {SYM_FENCED_LINE, 1},  // 128: fenced_line ::= L37
    {SYM_HTML_BLOCK, 1},  // 129: html_block ::= L12
    {SYM_HTML_LINE, 1},  // 130: html_line ::= L5
    {SYM_HTML_LINE, 1},  // 131: html_line ::= L11
    {SYM_HTML_LINE, 1},  // 132: html_line ::= L1
    {SYM_HTML_LINE, 1},  // 133: html_line ::= L12
    {SYM_HTML_COMMENT_BLOCK, 1},  // 134: html_comment_block ::= html_comment
    {SYM_HTML_COMMENT, 1},  // 135: html_comment ::= L39
    {SYM_COMMENT_LINE, 1},  // 136: comment_line ::= L5
    {SYM_COMMENT_LINE, 1},  // 137: comment_line ::= L38
    {SYM_COMMENT_LINE, 1},  // 138: comment_line ::= L11
    {SYM_COMMENT_LINE, 1},  // 139: comment_line ::= L1
    {SYM_COMMENT_LINE, 1},  // 140: comment_line ::= L12
    {SYM_INDENTED_CODE, 1},  // 141: indented_code ::= indented_line
    {SYM_LIST_BULLETED, 1},  // 142: list_bulleted ::= item_bulleted
    {SYM_LIST_ENUMERATED, 1},  // 143: list_enumerated ::= item_enumerated
    {SYM_META_BLOCK, 1},  // 144: meta_block ::= L29
    {SYM_META_LINE, 1},  // 145: meta_line ::= L29
    {SYM_META_LINE, 1},  // 146: meta_line ::= L5
    {SYM_META_LINE, 1},  // 147: meta_line ::= L11
    {SYM_PARA, 1},  // 148: para ::= L6
    {SYM_PARA, 1},  // 149: para ::= L37
    {SYM_TABLE, 1},  // 150: table ::= table_header
    {SYM_HEADER_ROWS, 1},  // 151: header_rows ::= L9
    {SYM_TABLE_BODY, 1},  // 152: table_body ::= table_section
    {SYM_SECTION_ROWS, 1},  // 153: section_rows ::= table_line
    {SYM_TABLE_LINE, 1},  // 154: table_line ::= header_rows
    {SYM_TABLE_LINE, 1},  // 155: table_line ::= L10
    {SYM_PARA, 1},  // 156: para ::= def_items
};

// The class a line type falls back to when a state has no action for it.
constexpr uint8_t block_fallback[BLOCK_TERMINALS] = {0, 0, 1, 1, 1, 0, 5, 5, 5, 5, 5, 0, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 0, 30, 30, 30, 30, 30, 30, 0, 0, 0, 0};

// Actions on the incoming line type; ACT_NONE where a state has none of its own.
constexpr uint16_t block_actions[BLOCK_STATES][BLOCK_TERMINALS] = {
    /*  0 */ {0, shift_reduce(9), 0, 0, shift(46), 0, shift(16), shift_reduce(98), shift_reduce(99), shift_reduce(151), shift(42), 0, shift_reduce(129), shift_reduce(3), shift_reduce(4), shift_reduce(5), shift_reduce(6), shift_reduce(7), shift_reduce(8), shift_reduce(103), shift(7), shift(6), shift(17), shift(4), shift(3), shift(2), shift(18), shift_reduce(11), shift(5), shift_reduce(144), 0, shift_reduce(114), shift_reduce(117), shift_reduce(120), shift_reduce(115), shift_reduce(118), shift_reduce(121), shift_reduce(149), shift_reduce(112), shift_reduce(135), 0},
    /*  1 */ {reduce(0), shift_reduce(9), 0, 0, shift(46), 0, shift(16), shift_reduce(98), shift_reduce(99), shift_reduce(151), shift(42), 0, shift_reduce(129), shift_reduce(3), shift_reduce(4), shift_reduce(5), shift_reduce(6), shift_reduce(7), shift_reduce(8), shift_reduce(103), shift(7), shift(6), shift(17), shift(4), shift(3), shift(2), shift(18), shift_reduce(11), shift(5), shift_reduce(144), 0, shift_reduce(114), shift_reduce(117), shift_reduce(120), shift_reduce(115), shift_reduce(118), shift_reduce(121), shift_reduce(149), shift_reduce(112), shift_reduce(135), 0},
    /*  2 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  3 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  4 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  5 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  6 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  7 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /*  8 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(151), shift_reduce(155), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  9 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /* 10 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /* 11 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), shift_reduce(112), 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(151), shift_reduce(155), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 13 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(151), shift_reduce(155), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(89), 0, 0},
    /* 14 */ {0, 0, shift_reduce(82), shift_reduce(83), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(5), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 15 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(151), shift_reduce(155), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 16 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 17 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 18 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 19 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 20 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(112), 0, 0},
    /* 21 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(112), 0, 0},
    /* 22 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(112), 0, 0},
    /* 23 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(112), 0, 0},
    /* 24 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(112), 0, 0},
    /* 25 */ {0, shift_reduce(125), 0, 0, 0, shift_reduce(122), 0, 0, 0, 0, 0, shift_reduce(124), shift_reduce(126), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(60), shift_reduce(62), shift_reduce(58), shift_reduce(61), shift_reduce(63), 0, shift_reduce(128), shift_reduce(123), shift_reduce(127), 0},
    /* 26 */ {0, shift_reduce(125), 0, 0, 0, shift_reduce(122), 0, 0, 0, 0, 0, shift_reduce(124), shift_reduce(126), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(56), shift_reduce(53), shift_reduce(54), shift_reduce(57), 0, 0, shift_reduce(128), shift_reduce(123), shift_reduce(127), 0},
    /* 27 */ {0, shift_reduce(125), 0, 0, 0, shift_reduce(122), 0, 0, 0, 0, 0, shift_reduce(124), shift_reduce(126), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(49), shift_reduce(50), shift_reduce(51), 0, 0, 0, shift_reduce(128), shift_reduce(123), shift_reduce(127), 0},
    /* 28 */ {0, shift_reduce(139), 0, 0, 0, shift_reduce(136), 0, 0, 0, 0, 0, shift_reduce(138), shift_reduce(140), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(65), shift_reduce(137), 0, 0},
    /* 29 */ {0, 0, 0, shift_reduce(27), 0, shift_reduce(146), 0, 0, 0, 0, 0, shift_reduce(147), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(145), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 30 */ {0, shift_reduce(132), 0, 0, 0, shift_reduce(130), 0, 0, 0, 0, 0, shift_reduce(131), shift_reduce(133), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 31 */ {0, 0, 0, 0, 0, 0, 0, shift_reduce(98), shift_reduce(99), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(48), 0, 0},
    /* 32 */ {0, 0, 0, 0, 0, 0, 0, shift_reduce(98), shift_reduce(99), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(68), 0, 0},
    /* 33 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 34 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 35 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 36 */ {0, 0, 0, 0, 0, shift_reduce(94), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(95), 0, 0, 0},
    /* 37 */ {0, 0, 0, 0, 0, shift_reduce(105), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(104), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 38 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(5), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 39 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(5), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 40 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(6), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 41 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(7), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 42 */ {0, 0, reduce(155), reduce(155), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 43 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(87), shift_reduce(85), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 44 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(87), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 45 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(48), 0, 0},
    /* 46 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(80), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The action of a state when neither the line type nor its class has one.
constexpr uint16_t block_defaults[BLOCK_STATES] = {error_action, error_action, reduce(108), reduce(107), reduce(106), reduce(47), reduce(78), reduce(73), reduce(150), reduce(100), reduce(76), reduce(71), reduce(84), reduce(90), reduce(28), reduce(92), reduce(148), reduce(110), reduce(109), reduce(35), reduce(102), reduce(37), reduce(77), reduce(72), reduce(36), reduce(119), reduce(116), reduce(113), reduce(134), reduce(26), reduce(21), reduce(97), reduce(23), reduce(81), reduce(43), reduce(42), reduce(34), reduce(12), reduce(156), reduce(44), reduce(25), reduce(24), reduce(86), reduce(154), reduce(154), reduce(19), reduce(10)};

// What follows a reduction: the goto of each state on each non-terminal.
constexpr uint16_t block_gotos[BLOCK_STATES][BLOCK_NONTERMINALS] = {
    /*  0 */ {accept_action, shift(1), shift_reduce(2), shift(37), shift_reduce(13), shift_reduce(14), shift_reduce(15), shift_reduce(16), shift_reduce(17), shift_reduce(18), shift(45), shift_reduce(20), shift(30), shift_reduce(22), shift(32), shift(41), shift(40), shift(29), shift(14), shift_reduce(29), shift_reduce(30), shift_reduce(31), 0, 0, 0, 0, shift(32), 0, 0, 0, 0, shift(38), shift(38), shift(27), 0, shift(26), shift(25), 0, shift(28), 0, shift(41), shift(40), 0, shift(8), 0, shift(43), 0, shift(15), shift(15)},
    /*  1 */ {0, 0, shift_reduce(1), shift(37), shift_reduce(13), shift_reduce(14), shift_reduce(15), shift_reduce(16), shift_reduce(17), shift_reduce(18), shift(45), shift_reduce(20), shift(30), shift_reduce(22), shift(32), shift(41), shift(40), shift(29), shift(14), shift_reduce(29), shift_reduce(30), shift_reduce(31), 0, 0, 0, 0, shift(32), 0, 0, 0, 0, shift(38), shift(38), shift(27), 0, shift(26), shift(25), 0, shift(28), 0, shift(41), shift(40), 0, shift(8), 0, shift(43), 0, shift(15), shift(15)},
    /*  2 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(9), shift(9), shift(20), shift(20), 0, 0, shift_reduce(41), shift_reduce(41), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  3 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(9), shift(9), shift(20), shift(20), 0, 0, shift_reduce(40), shift_reduce(40), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  4 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(9), shift(9), shift(20), shift(20), 0, 0, shift_reduce(39), shift_reduce(39), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  5 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(9), shift(9), shift(20), shift(20), 0, 0, shift_reduce(46), shift_reduce(46), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  6 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(10), shift(10), shift(22), shift(22), 0, shift_reduce(75), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  7 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(11), shift(11), shift(23), shift(23), 0, shift_reduce(70), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  8 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(12), shift(44), shift(12), shift(13), shift(13)},
    /*  9 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), shift(21), shift(21), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 10 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), shift(24), shift(24), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 11 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), shift(24), shift(24), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(44), shift_reduce(88), shift(13), shift(13)},
    /* 13 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(44), 0, 0, shift_reduce(91)},
    /* 14 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(39), shift(39), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 15 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(44), 0, 0, shift_reduce(91)},
    /* 16 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(33), shift(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 17 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(34), shift(34), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 18 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(35), shift(35), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 19 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(36), shift(36), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 20 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 21 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 22 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 23 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 24 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(31), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(33), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 25 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(59), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 26 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(55), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 27 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(52), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 28 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(66), 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 29 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(79), 0, 0, 0, 0, 0, 0},
    /* 30 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(64), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 31 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(19), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 32 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(67), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 33 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 34 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 35 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 36 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 37 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(38), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 38 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(45), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 39 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(45), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 40 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(74), 0, 0, 0, 0, 0, 0, 0},
    /* 41 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(69), 0, 0, 0, 0, 0, 0, 0, 0},
    /* 42 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 43 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 44 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 45 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 46 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace block_grammar
