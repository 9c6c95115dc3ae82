/*
 * Gathers scanned tags into a chain and steps a grammar over it, with the engine's root slot as
 * the only sign of acceptance.
 */
#include "outline_chain.h"

token *outline_chain_new(uint64_t length) { return token_new(0, 0, length); }

void outline_chain_add(token *head, uint16_t kind, uint64_t start, uint64_t len) {
  token *t = token_new(kind, start, len);
  if (t) token_chain_append(head, t);
}

token *outline_reduce(void *engine, int rule, token **values) {
  if (rule == 0) static_cast<md_engine *>(engine)->root = values[0];
  return values[0];
}

bool outline_chain_accepted(md_engine *e, token *head, lalr_parser *parser, outline_step step) {
  // A root left by earlier work would otherwise pass for acceptance of this chain.
  e->root = nullptr;
  for (token *t = head->next; t; t = t->next) step(parser, t->type, t, e);
  step(parser, 0, nullptr, e);
  bool accepted = e->root != nullptr;
  // The root slot only flagged the outcome: it points into the chain.
  e->root = nullptr;
  return accepted;
}
