// The driver shared by the engine's LALR(1) grammars (blocks, OPML, ITMZ):
// dense action and goto tables with default reductions, shift-reduce
// actions, a bounded stack, and error recovery without an error symbol.
#pragma once

#include <cstdint>

#include "token.h"

// An action: its kind in the high byte, a state or rule number in the low one.
enum lalr_action_kind : uint8_t {
  ACT_NONE = 0,
  ACT_SHIFT,
  ACT_SHIFT_REDUCE,
  ACT_REDUCE,
  ACT_ACCEPT,
  ACT_ERROR
};

namespace lalr {
constexpr uint16_t action(lalr_action_kind kind, uint8_t target) {
  return static_cast<uint16_t>(kind << 8 | target);
}
constexpr uint16_t shift(uint8_t state) { return action(ACT_SHIFT, state); }
constexpr uint16_t shift_reduce(uint8_t rule) { return action(ACT_SHIFT_REDUCE, rule); }
constexpr uint16_t reduce(uint8_t rule) { return action(ACT_REDUCE, rule); }
constexpr uint16_t accept_action = action(ACT_ACCEPT, 0);
constexpr uint16_t error_action = action(ACT_ERROR, 0);
}  // namespace lalr

struct lalr_rule {
  uint8_t left;         // symbol code of the left side
  uint8_t right_count;  // symbols on the right side
};

constexpr int LALR_MAX_RIGHT = 4;     // longest right side of any grammar's rule
constexpr int LALR_STACK_SIZE = 100;  // entries, the bottom one included

// One grammar's tables. Terminals are the codes below `terminals` (0 ends the
// input); non-terminals follow from `first_nonterminal`.
struct lalr_grammar {
  uint16_t terminals;
  uint16_t first_nonterminal;
  uint16_t nonterminals;
  const lalr_rule *rules;
  const uint16_t *actions;   // states x terminals; ACT_NONE where a state has none of its own
  const uint16_t *gotos;     // states x non-terminals
  const uint16_t *defaults;  // per state: the action when no other applies
  const uint8_t *fallback;   // per terminal: the code tried next, or nothing
};

// The value of the rule's left side, made from the values of its right side.
using lalr_reduce_fn = token *(*)(void *context, int rule, token **values);
// Releases a value the parse loses; nothing when the values are borrowed.
using lalr_drop_fn = void (*)(token *value);

// The stack is kept as two arrays, so that a reduction hands the values of
// its right side over where they lie.
struct lalr_parser {
  const lalr_grammar *grammar;
  lalr_reduce_fn reduce;
  lalr_drop_fn drop;
  void *context;
  int top;     // index of the top entry
  int errors;  // shifts left before another syntax error is reported
  uint16_t states[LALR_STACK_SIZE];
  token *values[LALR_STACK_SIZE];
};

void lalr_parser_init(lalr_parser *parser, const lalr_grammar *grammar, lalr_reduce_fn reduce,
                      lalr_drop_fn drop, void *context);

// One step: a terminal of type `code` with its value, or code 0 without a
// value at the end of the input. A token that cannot continue the parse is
// reported with "Parser syntax error.\n" (once per burst of errors) and
// dropped; an end of input in error writes "Parser failed to successfully
// parse.\n". A shift past the stack's size empties it and loses the value.
void lalr_parse(lalr_parser *parser, uint16_t code, token *value);
