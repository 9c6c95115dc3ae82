/*
 * A last-in, first-out array of untyped pointers that doubles when full. It owns the array but not
 * the items, so freeing or emptying it leaves them to the caller.
 */
#include "stack.h"

#include <cstdlib>

stack *stack_new() {
  stack *s = static_cast<stack *>(malloc(sizeof(stack)));
  if (!s) return nullptr;
  s->items = static_cast<void **>(malloc(STACK_INITIAL_CAPACITY * sizeof(void *)));
  s->count = 0;
  // With capacity 0, the first push tries the allocation again.
  s->capacity = s->items ? STACK_INITIAL_CAPACITY : 0;
  return s;
}

void stack_free(stack *s) {
  if (!s) return;
  free(s->items);
  free(s);
}

void stack_push_growing(stack *s, void *item) {
  if (!s) return;
  if (s->count == s->capacity) {
    uint64_t grown = s->capacity ? s->capacity * 2 : STACK_INITIAL_CAPACITY;
    void **items = static_cast<void **>(realloc(s->items, grown * sizeof(void *)));
    // The old array and its items stay valid; the new item is not added.
    if (!items) return;
    s->items = items;
    s->capacity = grown;
  }
  s->items[s->count++] = item;
}

void *stack_pop(stack *s) {
  if (!s || s->count == 0) return nullptr;
  return s->items[--s->count];
}

void *stack_peek(const stack *s) {
  if (!s || s->count == 0) return nullptr;
  return s->items[s->count - 1];
}

void stack_empty(stack *s) {
  if (s) s->count = 0;
}
