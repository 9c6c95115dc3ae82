// Growable array of pointers; the engine keeps tokens and definition records in it.
#pragma once

#include <cstdint>

struct stack {
  uint64_t count;
  uint64_t capacity;
  void **items;  // bottom first
};

constexpr uint64_t STACK_INITIAL_CAPACITY = 64;

stack *stack_new();
void stack_free(stack *s);  // frees the record and its slots, never the items
// Appends, doubling the capacity when full; an item that finds no room
// is not pushed.
void stack_push_growing(stack *s, void *item);
inline void stack_push(stack *s, void *item) {
  if (s && s->count < s->capacity)
    s->items[s->count++] = item;
  else
    stack_push_growing(s, item);
}
void *stack_pop(stack *s);  // nothing when the stack is empty
void *stack_peek(const stack *s);
void stack_empty(stack *s);  // count becomes 0; the items are not touched
