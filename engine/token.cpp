/*
 * Edits, scans and prints the doubly linked chains that tokens form, a token's `child` being the
 * head of the chain below it. The head's `tail` names the last token, so appending needs no walk,
 * and the edits here keep that field current; further down a chain `tail` may be stale. The
 * scanning calls move a caller's cursor and leave the links alone.
 */
#include "token.h"

#include <array>
#include <cstdarg>
#include <cstdlib>

#include "stack.h"

void token_remove_child(token *parent, token *t) {
  token *head = parent->child, *prev = t->prev, *next = t->next;
  if (prev)
    prev->next = next;
  else
    parent->child = next;
  if (next) next->prev = prev;
  // In a chain A, B, C, removing A copies its `tail` (C) to B before A is freed, and removing C
  // sets A's `tail` to B.
  if (parent->child) {
    if (t == head)
      parent->child->tail = head->tail;  // the new head takes over the chain's tail
    else if (!next)
      parent->child->tail = prev;
  }
  t->next = t->prev = nullptr;
  token_free(t);
}

void token_chain_append(token *chain_a, token *chain_b) {
  if (!chain_a || !chain_b) return;
  token *last = chain_a->tail;
  last->next = chain_b;
  chain_b->prev = last;
  chain_a->tail = chain_b->tail;
}

// `head` must start the chain that holds `at`, since its `tail` moves to `t` when `at` was last.
void token_chain_insert_after(token *head, token *at, token *t) {
  t->prev = at;
  t->next = at->next;
  if (at->next)
    at->next->prev = t;
  else
    head->tail = t;
  at->next = t;
}

// On a match the cursor steps past the token, which stays linked; otherwise the cursor stays put.
token *token_chain_accept(token **position, int count, ...) {
  if (!position || !*position) return nullptr;
  token *t = *position;
  va_list types;
  va_start(types, count);
  bool listed = false;
  for (int i = 0; i < count && !listed; ++i) listed = va_arg(types, int) == t->type;
  va_end(types);
  if (!listed) return nullptr;
  *position = t->next;
  return t;
}

void token_chain_skip_until(token **position, uint16_t type_a, uint16_t type_b) {
  if (!position) return;
  while (*position && (*position)->type != type_a && (*position)->type != type_b)
    *position = (*position)->next;
}

static constexpr std::array<char, 4096> indentation = [] {
  std::array<char, 4096> tabs{};
  tabs.fill('\t');
  return tabs;
}();

static void describe_one(FILE *out, const token *t, uint16_t depth, const char *source) {
  // A depth of 5000 writes 4096 tabs, then 904.
  for (unsigned left = depth; left;) {
    unsigned chunk = left < indentation.size() ? left : static_cast<unsigned>(indentation.size());
    fwrite(indentation.data(), 1, chunk, out);
    left -= chunk;
  }
  if (source)
    fprintf(out, "* (%d) %lu:%lu\t'%.*s'\n", t->type, static_cast<unsigned long>(t->start),
            static_cast<unsigned long>(t->len), static_cast<int>(t->len), source + t->start);
  else
    fprintf(out, "* (%d) %lu:%lu\n", t->type, static_cast<unsigned long>(t->start),
            static_cast<unsigned long>(t->len));
}

// Pre-order walk with an explicit stack of the tokens whose siblings are
// still to come, so that depth costs heap, not call stack.
void token_tree_describe_to(FILE *out, const token *t, uint16_t depth, const char *source) {
  if (!t) return;
  describe_one(out, t, depth, source);
  stack *pending = stack_new();
  const token *walk = t->child;
  uint16_t level = depth + 1;
  while (walk) {
    describe_one(out, walk, level, source);
    if (walk->child) {
      stack_push(pending, const_cast<token *>(walk));
      walk = walk->child;
      ++level;
      continue;
    }
    // Climbs to the nearest ancestor with a sibling to come. `t` itself is never pushed, so its
    // own siblings are not printed.
    while (!walk->next && pending->count) {
      walk = static_cast<const token *>(stack_pop(pending));
      --level;
    }
    walk = walk->next;
  }
  stack_free(pending);
}

void token_tree_describe(const token *t, uint16_t depth, const char *source) {
  token_tree_describe_to(stderr, t, depth, source);
}
