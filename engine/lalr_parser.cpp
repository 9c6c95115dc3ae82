/*
 * Runs table-driven parses one token at a time, with all state held in the lalr_parser record
 * between calls. lalr_parse looks up an action for the top state, then shifts, reduces or
 * recovers; reduce hands right-side values to the grammar's callback and follows gotos for the
 * result. A record must go through lalr_parser_init first, and code 0 has to be sent last, so that
 * pending reductions can finish.
 */
#include "lalr_parser.h"

#include <cstdio>

namespace {

// Stands in for a state on an entry that the next reduction pops before its state is read. Real
// states fit in 8 bits, so they never equal it.
constexpr uint16_t PENDING_REDUCTION = 0xFFFF;

uint8_t action_kind(uint16_t action) { return action >> 8; }
uint8_t action_target(uint16_t action) { return action & 0xFF; }

uint16_t find_action(const lalr_grammar *g, uint16_t state, uint16_t code) {
  if (code >= g->terminals) return g->defaults[state];
  const uint16_t *row = g->actions + static_cast<size_t>(state) * g->terminals;
  // Zero means no entry; even a shift to state 0 is nonzero, as its kind sits in the high byte.
  if (uint16_t own = row[code]) return own;
  if (g->fallback)
    if (uint8_t fallback = g->fallback[code])
      if (uint16_t shared = row[fallback]) return shared;
  return g->defaults[state];
}

void drop_value(lalr_parser *parser, token *value) {
  if (parser->drop && value) parser->drop(value);
}

void empty_stack(lalr_parser *parser) {
  // Entry 0 stays, since it holds the start state and no value.
  for (int i = parser->top; i > 0; --i) drop_value(parser, parser->values[i]);
  parser->top = 0;
}

// Pushes an entry; a full stack is emptied back to state 0 and the value lost.
inline bool push(lalr_parser *parser, uint16_t state, token *value) {
  if (__builtin_expect(parser->top + 1 >= LALR_STACK_SIZE, 0)) {
    empty_stack(parser);
    drop_value(parser, value);
    return false;
  }
  ++parser->top;
  parser->states[parser->top] = state;
  parser->values[parser->top] = value;
  return true;
}

// Reduces by `rule`, then follows the gotos; true when the input is accepted.
bool reduce(lalr_parser *parser, int rule) {
  const lalr_grammar *g = parser->grammar;
  for (;;) {
    const lalr_rule &r = g->rules[rule];
    // Popping only moves the index, so the values remain in place for the callback: with top 5 and
    // two symbols, top becomes 3 and entries 4 and 5 are passed.
    parser->top -= r.right_count;
    token *result;
    if (r.right_count) {
      result = parser->reduce(parser->context, rule, parser->values + parser->top + 1);
    } else {
      // An empty rule gets nulls, because slots above the top may hold stale values.
      token *none[LALR_MAX_RIGHT] = {};
      result = parser->reduce(parser->context, rule, none);
    }

    uint16_t state = parser->states[parser->top];
    uint16_t go = g->gotos[static_cast<size_t>(state) * g->nonterminals + (r.left - g->first_nonterminal)];
    switch (action_kind(go)) {
      case ACT_SHIFT: push(parser, action_target(go), result); return false;
      case ACT_SHIFT_REDUCE:
        // The result completes another rule, so it is pushed and the loop reduces again instead of
        // recursing.
        if (!push(parser, PENDING_REDUCTION, result)) return false;
        rule = action_target(go);
        continue;
      // The accepted result is neither returned nor dropped, so the callback is the last to
      // receive it.
      case ACT_ACCEPT: parser->top = 0; return true;
      default:
        // The tables leave no state without a goto; keep going regardless.
        drop_value(parser, result);
        return false;
    }
  }
}

}  // namespace

void lalr_parser_init(lalr_parser *parser, const lalr_grammar *grammar, lalr_reduce_fn reduce,
                      lalr_drop_fn drop, void *context) {
  parser->grammar = grammar;
  parser->reduce = reduce;
  parser->drop = drop;
  parser->context = context;
  parser->top = 0;
  parser->errors = -1;
  parser->states[0] = 0;
  parser->values[0] = nullptr;
}

void lalr_parse(lalr_parser *parser, uint16_t code, token *value) {
  for (;;) {
    uint16_t action = find_action(parser->grammar, parser->states[parser->top], code);
    switch (action_kind(action)) {
      case ACT_SHIFT:
        if (push(parser, action_target(action), value)) --parser->errors;
        return;
      case ACT_SHIFT_REDUCE:
        if (!push(parser, PENDING_REDUCTION, value)) return;
        --parser->errors;
        reduce(parser, action_target(action));
        return;
      case ACT_REDUCE:
        if (reduce(parser, action_target(action))) return;
        // A reduction consumes no input; the same token is looked up again in the new top state.
        continue;
      case ACT_ACCEPT: return;
      default:
        if (parser->errors <= 0) fputs("Parser syntax error.\n", stderr);
        // Three successful shifts bring this back to 0, and until then further errors are silent.
        parser->errors = 3;
        if (code == 0) {
          empty_stack(parser);
          fputs("Parser failed to successfully parse.\n", stderr);
          // With the stack emptied too, the record is as it was after initialisation.
          parser->errors = -1;
        } else {
          // The stack is kept, so the next token is tried in the same state.
          drop_value(parser, value);
        }
        return;
    }
  }
}
