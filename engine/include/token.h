// Node of the token tree shared by the lexer, the block grammar, the pairing
// pass and the writers. Offsets and lengths are bytes of the UTF-8 source.
#pragma once

#include <cstdint>
#include <cstdio>

// 64 bytes: a long text makes millions of tokens, so the record is kept
// small. Offsets and lengths are 32-bit because the engine refuses texts of
// more than ENGINE_TEXT_LIMIT bytes (engine.h).
struct token {
  uint16_t type;           // token type code (token_types.h)
  uint16_t can_open : 1;   // may open an inline pair
  uint16_t can_close : 1;  // may close an inline pair
  uint16_t unmatched : 1;  // not paired yet
  // Line tokens only, while the text is classified into lines (lexer.cpp).
  uint16_t holds_pipe : 1;        // the lexer met a "|" run on the line
  uint16_t walk_memo : 2;         // what `walk_stop` remembers
  uint16_t walk_found_blank : 1;  // the remembered walk found only blanks
  uint16_t classified : 1;        // `classified_at` and `classification` hold
  uint16_t : 8;
  uint32_t start;
  uint32_t len;
  // Where a writer began this token's output, and its length (modulo 4 GiB;
  // nothing in the engine reads them). Before any writer runs, a line token
  // keeps in their place what its last classification found.
  union {
    uint32_t out_start;
    uint32_t classified_at;  // start of the line's first token then
  };
  union {
    uint32_t out_len;
    uint32_t classification;  // the type of the token that decided, and the line type found
  };
  uint32_t walk_stop;  // line tokens: where a walk along the line last stopped
  token *next;
  token *prev;
  token *child;  // head of the child chain
  token *tail;   // last token of the chain; valid on a chain's head only
  token *mate;   // partner once paired
};

token *token_new(uint16_t type, uint32_t start, uint32_t len);

// Frees the token and all its descendants, not its following siblings.
// Iterative, so that hostile nesting cannot overflow the call stack.
void token_free(token *t);
// Frees a whole sibling chain with the descendants of each token.
void token_chain_free(token *head);

// What token_chain_free_visiting shows a reader of the tree.
struct token_visitor {
  void (*token)(void *context, ::token *t);  // each token, before its children
  void (*chain_end)(void *context);          // after the last token of each chain
  void *context;
};
// Frees a whole sibling chain like token_chain_free, showing each token to
// the visitor first, depth first in text order (a token, its children, then
// the token after it): a reader that keeps what it needs of a tree reads it
// in the walk that frees it. A token goes once it was shown and its children
// have ended: while showing a token the visitor may read it, its
// descendants and the tokens after it in its chain, but no token shown
// before, its ancestors aside.
void token_chain_free_visiting(token *head, const token_visitor *visitor);

void token_chain_append(token *chain_a, token *chain_b);
// Inserts t after `at` in the chain headed by `head`, keeping the head's tail.
void token_chain_insert_after(token *head, token *at, token *t);
inline void token_append_child(token *parent, token *child) {
  if (!parent || !child) return;
  if (!parent->child) {
    parent->child = child;
    child->prev = nullptr;
  } else {
    token *last = parent->child->tail;
    last->next = child;
    child->prev = last;
  }
  child->next = nullptr;
  parent->child->tail = child;
}
// Unlinks a token from its parent's child chain and frees it.
void token_remove_child(token *parent, token *child);

// When the token at *position has one of the `count` listed types, advances
// the position past it and returns it; otherwise returns nothing.
token *token_chain_accept(token **position, int count, ...);
void token_chain_skip_until(token **position, uint16_t type_a, uint16_t type_b);

// Diagnostic dump of a token and its descendants to standard error.
void token_tree_describe(const token *t, uint16_t depth, const char *source);
void token_tree_describe_to(FILE *out, const token *t, uint16_t depth, const char *source);
