// Memory for tokens, and the making and freeing of tokens that uses it (the
// allocation inlines into them). A parse makes and frees tokens by the hundred
// thousand, so they are carved from large slabs instead of one heap block each.
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "token.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOKEN_STORAGE_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOKEN_STORAGE_FROM_HEAP 1
#endif
#endif

#ifdef TOKEN_STORAGE_FROM_HEAP

// Under the address sanitizer every token is its own heap block, so that a
// use after free or an overrun is caught.
namespace {
void *take_memory() { return malloc(sizeof(token)); }
void give_memory(void *memory) { free(memory); }
}  // namespace

#else

namespace {

constexpr uintptr_t SLAB_SIZE = 32 * 1024;  // small enough to come from the heap, not from mmap

// A slab lives at an address aligned to its size, so a token finds its slab
// by masking its own address.
struct slab {
  // Twice the number of live tokens, plus one while a thread carves from it:
  // whoever brings it to zero frees the slab.
  std::atomic<uint64_t> state;
  char *next;  // touched only by the carving thread
  char *end;
};

constexpr uintptr_t FIRST_TOKEN = (sizeof(slab) + alignof(token) - 1) / alignof(token) * alignof(token);

void release(slab *s, uint64_t amount) {
  if (s->state.fetch_sub(amount, std::memory_order_acq_rel) == amount) free(s);
}

// The slab this thread carves tokens from; the one piece of allocator state
// an engine's thread keeps between parses.
struct carver {
  slab *current = nullptr;
  ~carver() {
    if (current) release(current, 1);
  }
};
thread_local carver this_thread;

slab *new_slab() {
  void *memory = aligned_alloc(SLAB_SIZE, SLAB_SIZE);
  if (!memory) return nullptr;
  slab *s = static_cast<slab *>(memory);
  s->state.store(1, std::memory_order_relaxed);
  s->next = static_cast<char *>(memory) + FIRST_TOKEN;
  s->end = static_cast<char *>(memory) + SLAB_SIZE;
  return s;
}

// The slow path of take_memory: the current slab is full (or there is none).
slab *next_slab() {
  if (this_thread.current) release(this_thread.current, 1);
  return this_thread.current = new_slab();
}

inline __attribute__((always_inline)) void *take_memory() {
  slab *s = this_thread.current;
  if (!s || s->next + sizeof(token) > s->end) {
    s = next_slab();
    if (!s) return nullptr;
  }
  void *memory = s->next;
  s->next += sizeof(token);
  s->state.fetch_add(2, std::memory_order_relaxed);
  return memory;
}

// A slab whose last token came back: freed, or carved again from the start
// when it is this thread's current one.
void slab_emptied(slab *s, uint64_t left) {
  if (left == 0)
    free(s);
  else if (s == this_thread.current)
    s->next = reinterpret_cast<char *>(s) + FIRST_TOKEN;
}

inline __attribute__((always_inline)) void give_memory(void *memory) {
  if (!memory) return;
  slab *s = reinterpret_cast<slab *>(reinterpret_cast<uintptr_t>(memory) & ~(SLAB_SIZE - 1));
  uint64_t left = s->state.fetch_sub(2, std::memory_order_acq_rel) - 2;
  if (left <= 1) slab_emptied(s, left);
}

}  // namespace

#endif

token *token_new(uint16_t type, uint64_t start, uint64_t len) {
  token *t = static_cast<token *>(take_memory());
  if (!t) return nullptr;
  *t = token{};
  t->type = type;
  t->can_open = 1;
  t->can_close = 1;
  t->unmatched = 1;
  t->start = start;
  t->len = len;
  t->tail = t;
  return t;
}

// Frees a chain and everything below it by splicing each child chain into the
// walk right after its parent: linear time, constant stack.
static void free_flattened(token *walk) {
  while (walk) {
    if (walk->child) {
      token *last = walk->child;
      while (last->next) last = last->next;
      last->next = walk->next;
      walk->next = walk->child;
      walk->child = nullptr;
    }
    token *following = walk->next;
    give_memory(walk);
    walk = following;
  }
}

void token_free(token *t) {
  if (!t) return;
  t->next = nullptr;
  free_flattened(t);
}

void token_chain_free(token *head) { free_flattened(head); }
