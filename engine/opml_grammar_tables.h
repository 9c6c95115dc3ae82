// The OPML outline grammar's parse tables. Terminals are the OPML token kinds
// (0 ends the input); non-terminals take the codes 16 to 23.
//
// The states are the LALR(1) automaton that Debian's lemon (3.40) builds for
// the rules listed below, transcribed from its report (`lemon -s`): its
// default reductions (never for the accepting rule) and its folding of
// `outline_list ::= outline_element` into the goto on outline_element, so
// that rule 13 is never reduced.
#pragma once

#include <cstdint>

#include "lalr_parser.h"
#include "outline_tokens.h"

namespace opml_grammar {

using namespace lalr;

enum opml_symbol : uint8_t {
  OPML_FILE = 16,
  OPML_DOCUMENT = 17,
  OPML_ELEMENT = 18,
  HEAD_ELEMENT = 19,
  BODY_ELEMENT = 20,
  TITLE_ELEMENT = 21,
  OUTLINE_LIST = 22,
  OUTLINE_ELEMENT = 23,
};

constexpr int OPML_TERMINALS = 16;
constexpr int OPML_NONTERMINALS = 8;
constexpr int OPML_STATES = 19;
constexpr int OPML_RULES = 19;

// The accepting rule; it alone has an action.
constexpr int OPML_ACCEPTING_RULE = 0;

constexpr lalr_rule opml_rules[OPML_RULES] = {
    {OPML_FILE, 1},        // 0: opml_file ::= opml_document
    {OPML_DOCUMENT, 2},    // 1: opml_document ::= XML_DECL opml_element
    {OPML_DOCUMENT, 1},    // 2: opml_document ::= opml_element
    {OPML_DOCUMENT, 3},    // 3: opml_document ::= XML_DECL opml_element SPACE
    {OPML_DOCUMENT, 2},    // 4: opml_document ::= opml_element SPACE
    {OPML_ELEMENT, 4},     // 5: opml_element ::= OPML_START head_element body_element OPML_END
    {OPML_ELEMENT, 3},     // 6: opml_element ::= OPML_START body_element OPML_END
    {HEAD_ELEMENT, 3},     // 7: head_element ::= HEAD_START title_element HEAD_END
    {HEAD_ELEMENT, 2},     // 8: head_element ::= HEAD_START HEAD_END
    {TITLE_ELEMENT, 2},    // 9: title_element ::= TITLE_START TITLE_END
    {BODY_ELEMENT, 3},     // 10: body_element ::= BODY_START outline_list BODY_END
    {BODY_ELEMENT, 2},     // 11: body_element ::= BODY_START BODY_END
    {OUTLINE_LIST, 2},     // 12: outline_list ::= outline_list outline_element
    {OUTLINE_LIST, 1},     // 13: outline_list ::= outline_element
    {OUTLINE_ELEMENT, 2},  // 14: outline_element ::= OUTLINE_START OUTLINE_END
    {OUTLINE_ELEMENT, 2},  // 15: outline_element ::= PREAMBLE_OUTLINE OUTLINE_END
    {OUTLINE_ELEMENT, 3},  // 16: outline_element ::= OUTLINE_START outline_list OUTLINE_END
    {OUTLINE_ELEMENT, 3},  // 17: outline_element ::= METADATA_OUTLINE outline_list OUTLINE_END
    {OUTLINE_ELEMENT, 1},  // 18: outline_element ::= OUTLINE_EMPTY
};

// Actions on the incoming token kind; ACT_NONE where a state has none of its own.
constexpr uint16_t opml_actions[OPML_STATES][OPML_TERMINALS] = {
    /*  0 */ {0, shift(10), 0, shift(4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  1 */
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(1), shift_reduce(14), shift(15), shift(3), shift_reduce(18)},
    /*  2 */
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(11), shift(1), 0, shift(15), shift(3), shift_reduce(18)},
    /*  3 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(1), 0, shift(15), shift(3), shift_reduce(18)},
    /*  4 */ {0, 0, 0, 0, 0, shift(8), 0, 0, 0, shift(2), 0, 0, 0, 0, 0, 0},
    /*  5 */
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(1), shift_reduce(17), shift(15), shift(3), shift_reduce(18)},
    /*  6 */
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(1), shift_reduce(16), shift(15), shift(3), shift_reduce(18)},
    /*  7 */
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(10), shift(1), 0, shift(15), shift(3), shift_reduce(18)},
    /*  8 */ {0, 0, 0, 0, 0, 0, shift_reduce(8), shift(12), 0, 0, 0, 0, 0, 0, 0, 0},
    /*  9 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, shift(2), 0, 0, 0, 0, 0, 0},
    /* 10 */ {0, 0, 0, shift(4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 11 */ {0, 0, shift_reduce(4), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(9), 0, 0, 0, 0, 0, 0, 0},
    /* 13 */ {0, 0, 0, 0, 0, 0, shift_reduce(7), 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 14 */ {0, 0, 0, 0, shift_reduce(6), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 15 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(15), 0, 0, 0},
    /* 16 */ {0, 0, 0, 0, shift_reduce(5), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 17 */ {0, 0, shift_reduce(3), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 18 */ {reduce(0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The action of a state when the token kind has none.
constexpr uint16_t opml_defaults[OPML_STATES] = {
    error_action, error_action, error_action, error_action, error_action, error_action, error_action,
    error_action, error_action, error_action, error_action, reduce(2),    error_action, error_action,
    error_action, error_action, error_action, reduce(1),    error_action,
};

// What follows a reduction: the goto of each state on each non-terminal.
constexpr uint16_t opml_gotos[OPML_STATES][OPML_NONTERMINALS] = {
    /*  0 */ {accept_action, shift(18), shift(11), 0, 0, 0, 0, 0},
    /*  1 */ {0, 0, 0, 0, 0, 0, shift(6), shift(6)},
    /*  2 */ {0, 0, 0, 0, 0, 0, shift(7), shift(7)},
    /*  3 */ {0, 0, 0, 0, 0, 0, shift(5), shift(5)},
    /*  4 */ {0, 0, 0, shift(9), shift(14), 0, 0, 0},
    /*  5 */ {0, 0, 0, 0, 0, 0, 0, shift_reduce(12)},
    /*  6 */ {0, 0, 0, 0, 0, 0, 0, shift_reduce(12)},
    /*  7 */ {0, 0, 0, 0, 0, 0, 0, shift_reduce(12)},
    /*  8 */ {0, 0, 0, 0, 0, shift(13), 0, 0},
    /*  9 */ {0, 0, 0, 0, shift(16), 0, 0, 0},
    /* 10 */ {0, 0, shift(17), 0, 0, 0, 0, 0},
    /* 11 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 13 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 14 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 15 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 16 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 17 */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* 18 */ {0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr lalr_grammar opml_tables = {
    OPML_TERMINALS,      OPML_FILE,         OPML_NONTERMINALS, opml_rules,
    &opml_actions[0][0], &opml_gotos[0][0], opml_defaults,     nullptr,
};

}  // namespace opml_grammar
