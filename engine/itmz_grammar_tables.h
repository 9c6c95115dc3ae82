// The ITMZ map grammar's parse tables. Terminals are the ITMZ token kinds
// (0 ends the input); non-terminals take the codes 12 to 17.
//
// The states are the LALR(1) automaton that Debian's lemon (3.40) builds for
// the rules listed below, transcribed from its report (`lemon -s`): its
// default reductions (never for the accepting rule) and its folding of
// `topic_list ::= topic_element` into the goto on topic_element, so that
// rule 7 is never reduced.
#pragma once

#include <cstdint>

#include "lalr_parser.h"
#include "outline_tokens.h"

namespace itmz_grammar {

using namespace lalr;

enum itmz_symbol : uint8_t {
  ITMZ_FILE = 12,
  ITMZ_DOCUMENT = 13,
  TOPICS_BLOCK = 14,
  RELATIONSHIPS_BLOCK = 15,
  TOPIC_LIST = 16,
  TOPIC_ELEMENT = 17,
};

constexpr int ITMZ_TERMINALS = 12;
constexpr int ITMZ_NONTERMINALS = 6;
constexpr int ITMZ_STATES = 15;
constexpr int ITMZ_RULES = 16;

// The accepting rule; it alone has an action.
constexpr int ITMZ_ACCEPTING_RULE = 0;

constexpr lalr_rule itmz_rules[ITMZ_RULES] = {
    {ITMZ_FILE, 1},            // 0: itmz_file ::= itmz_document
    {ITMZ_DOCUMENT, 4},        // 1: itmz_document ::= MAP_START topics_block relationships_block MAP_END
    {ITMZ_DOCUMENT, 3},        // 2: itmz_document ::= MAP_START relationships_block MAP_END
    {TOPICS_BLOCK, 3},         // 3: topics_block ::= TOPICS_START topic_list TOPICS_END
    {TOPICS_BLOCK, 2},         // 4: topics_block ::= TOPICS_START TOPICS_END
    {TOPICS_BLOCK, 1},         // 5: topics_block ::= topic_list
    {TOPIC_LIST, 2},           // 6: topic_list ::= topic_list topic_element
    {TOPIC_LIST, 1},           // 7: topic_list ::= topic_element
    {TOPIC_ELEMENT, 2},        // 8: topic_element ::= TOPIC_START TOPIC_END
    {TOPIC_ELEMENT, 2},        // 9: topic_element ::= PREAMBLE_TOPIC TOPIC_END
    {TOPIC_ELEMENT, 3},        // 10: topic_element ::= TOPIC_START topic_list TOPIC_END
    {TOPIC_ELEMENT, 3},        // 11: topic_element ::= METADATA_TOPIC topic_list TOPIC_END
    {TOPIC_ELEMENT, 2},        // 12: topic_element ::= METADATA_TOPIC TOPIC_END
    {TOPIC_ELEMENT, 1},        // 13: topic_element ::= TOPIC_EMPTY
    {RELATIONSHIPS_BLOCK, 2},  // 14: relationships_block ::= RELATIONSHIPS_START RELATIONSHIPS_END
    {RELATIONSHIPS_BLOCK, 0},  // 15: relationships_block ::=
};

// Actions on the incoming token kind; ACT_NONE where a state has none of its own.
constexpr uint16_t itmz_actions[ITMZ_STATES][ITMZ_TERMINALS] = {
    /*  0 */ {0, shift(1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /*  1 */ {0, 0, 0, shift(4), 0, shift(3), 0, shift(10), shift(2), shift_reduce(13), shift(12), 0},
    /*  2 */ {0, 0, 0, 0, 0, shift(3), shift_reduce(12), shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  3 */ {0, 0, 0, 0, 0, shift(3), shift_reduce(8), shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  4 */ {0, 0, 0, 0, shift_reduce(4), shift(3), 0, shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  5 */ {0, 0, 0, 0, 0, shift(3), shift_reduce(11), shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  6 */ {0, 0, 0, 0, 0, shift(3), shift_reduce(10), shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  7 */ {0, 0, 0, 0, shift_reduce(3), shift(3), 0, shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  8 */ {0, 0, 0, 0, 0, shift(3), 0, shift(10), shift(2), shift_reduce(13), 0, 0},
    /*  9 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift(12), 0},
    /* 10 */ {0, 0, 0, 0, 0, 0, shift_reduce(9), 0, 0, 0, 0, 0},
    /* 11 */ {0, 0, shift_reduce(2), 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, shift_reduce(14)},
    /* 13 */ {0, 0, shift_reduce(1), 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 14 */ {reduce(0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The action of a state when the token kind has none.
constexpr uint16_t itmz_defaults[ITMZ_STATES] = {
    error_action, reduce(15),   error_action, error_action, error_action,
    error_action, error_action, error_action, reduce(5),    reduce(15),
    error_action, error_action, error_action, error_action, error_action,
};

// What follows a reduction: the goto of each state on each non-terminal.
constexpr uint16_t itmz_gotos[ITMZ_STATES][ITMZ_NONTERMINALS] = {
    /*  0 */ {accept_action, shift(14), 0, 0, 0, 0},
    /*  1 */ {0, 0, shift(9), shift(11), shift(8), shift(8)},
    /*  2 */ {0, 0, 0, 0, shift(5), shift(5)},
    /*  3 */ {0, 0, 0, 0, shift(6), shift(6)},
    /*  4 */ {0, 0, 0, 0, shift(7), shift(7)},
    /*  5 */ {0, 0, 0, 0, 0, shift_reduce(6)},
    /*  6 */ {0, 0, 0, 0, 0, shift_reduce(6)},
    /*  7 */ {0, 0, 0, 0, 0, shift_reduce(6)},
    /*  8 */ {0, 0, 0, 0, 0, shift_reduce(6)},
    /*  9 */ {0, 0, 0, shift(13), 0, 0},
    /* 10 */ {0, 0, 0, 0, 0, 0},
    /* 11 */ {0, 0, 0, 0, 0, 0},
    /* 12 */ {0, 0, 0, 0, 0, 0},
    /* 13 */ {0, 0, 0, 0, 0, 0},
    /* 14 */ {0, 0, 0, 0, 0, 0},
};

constexpr lalr_grammar itmz_tables = {
    ITMZ_TERMINALS,      ITMZ_FILE,         ITMZ_NONTERMINALS, itmz_rules,
    &itmz_actions[0][0], &itmz_gotos[0][0], itmz_defaults,     nullptr,
};

}  // namespace itmz_grammar
