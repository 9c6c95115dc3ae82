#include "token_storage.h"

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
void *token_storage_take() { return malloc(sizeof(token)); }
void token_storage_give(void *memory) { free(memory); }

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

}  // namespace

void *token_storage_take() {
  slab *s = this_thread.current;
  if (!s || s->next + sizeof(token) > s->end) {
    if (s) release(s, 1);
    s = this_thread.current = new_slab();
    if (!s) return nullptr;
  }
  void *memory = s->next;
  s->next += sizeof(token);
  s->state.fetch_add(2, std::memory_order_relaxed);
  return memory;
}

void token_storage_give(void *memory) {
  if (!memory) return;
  slab *s = reinterpret_cast<slab *>(reinterpret_cast<uintptr_t>(memory) & ~(SLAB_SIZE - 1));
  uint64_t left = s->state.fetch_sub(2, std::memory_order_acq_rel) - 2;
  if (left == 0)
    free(s);
  else if (left == 1 && s == this_thread.current)
    s->next = reinterpret_cast<char *>(s) + FIRST_TOKEN;  // emptied: carve it again from the start
}

#endif
