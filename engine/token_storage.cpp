// Memory for tokens, and the making and freeing of tokens that uses it (the
// allocation inlines into them). A parse makes and frees tokens by the hundred
// thousand, so they are carved from large slabs instead of one heap block each.
#include "token_storage.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine.h"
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
struct slab;
token *carve_token() { return nullptr; }
token *take_token() { return static_cast<token *>(malloc(sizeof(token))); }
slab *this_threads_slab() { return nullptr; }
void give_memory(token *t, slab *) { free(t); }
void give_back_carving() {}
constexpr bool may_recycle = false;  // a recycled token would hide a use after free

struct release_batch {
  explicit release_batch(slab *) {}
  void add(token *t) { free(t); }
  void flush() {}
};
}  // namespace

#else

namespace {

// One huge page. Slabs ask for huge pages, which spares a long parse a page
// fault (and a TLB miss) every 4 KiB, which took much of its time. A thread
// keeps its current slab between parses, so short texts pay for it once.
constexpr uintptr_t SLAB_SIZE = 2 * 1024 * 1024;

// Texts shorter than this make few tokens: their slabs take small pages.
constexpr size_t HUGE_PAGE_TEXT = 64 * 1024;
thread_local bool huge_slabs = true;

// A slab lives at an address aligned to its size, so a token finds its slab
// by masking its own address. The thread that carves from a slab (its owner)
// counts the tokens it frees there itself, with no atomic operation; other
// threads count theirs in `shared`. When the owner moves on to another slab,
// it hands the tokens still live over to `shared`, and whoever brings that
// to zero frees the slab (the owner keeps it as its spare).
struct slab {
  // Twice the tokens handed over, less twice the tokens other threads freed,
  // plus one while the owner carves: odd, so never zero, until it moves on.
  // Wraps below zero when other threads free tokens not yet handed over.
  std::atomic<uint64_t> shared;
  uint64_t freed_by_owner;  // bytes of tokens; read and written by the owner only
  char *next;
  char *end;
  char *reached;  // the furthest `next` before carving started again from the start
  bool huge;      // may be one huge page, resident whole whatever was carved
};

constexpr uintptr_t FIRST_TOKEN = (sizeof(slab) + alignof(token) - 1) / alignof(token) * alignof(token);

char *first_token(slab *s) { return reinterpret_cast<char *>(s) + FIRST_TOKEN; }

// The slab this thread carves from, which with its spare (below) is all the
// allocator state an engine's thread keeps between parses. A plain pointer,
// so that reading it costs no check of its initialisation.
thread_local slab *carving = nullptr;

slab *this_threads_slab() { return carving; }

// Every token carved from the owner's slab is back: carving starts again
// from its start.
void carve_from_start(slab *s) {
  if (s->next > s->reached) s->reached = s->next;
  s->next = first_token(s);
  s->freed_by_owner = 0;
}

// A slab of small pages emptied by the thread that carved from it stays with
// that thread for its next short parse: taking a fresh one from the system
// and giving it back at every parse cost the editor's parse after each
// keystroke more than the parse (a mapping, a page fault for every page
// touched, and an unmapping that stops every thread of the process to flush
// its address translations). Only the pages a short parse touches stay in
// use; the rest go back. A slab of a huge page is not kept: it would hold
// its 2 MiB, and a long parse takes a fresh one at the cost of one fault.
thread_local slab *spare = nullptr;
constexpr uintptr_t SPARE_KEPT = 512 * 1024;

void keep_or_free(slab *s) {
  if (spare || s->huge) {
    free(s);
    return;
  }
  char *kept_end = reinterpret_cast<char *>(s) + SPARE_KEPT;
  if (s->next > s->reached) s->reached = s->next;
  if (s->reached > kept_end) madvise(kept_end, SLAB_SIZE - SPARE_KEPT, MADV_DONTNEED);
  s->reached = first_token(s);
  spare = s;
}

// Called by the owner only: a slab whose tokens are all back becomes its spare.
void hand_over(slab *s) {
  const uint64_t carved = static_cast<uint64_t>(s->next - first_token(s));
  const uint64_t live = (carved - s->freed_by_owner) / sizeof(token);
  const uint64_t change = 2 * live - 1;  // the carving mark goes
  if (s->shared.fetch_add(change, std::memory_order_acq_rel) + change == 0) keep_or_free(s);
}

// The thread stops carving from its slab, which goes once its tokens do.
void give_back_carving() {
  if (slab *s = carving) {
    carving = nullptr;
    hand_over(s);
  }
}

struct carving_at_exit {
  ~carving_at_exit() {
    give_back_carving();
    free(spare);
    spare = nullptr;
  }
};

void *slab_memory() {
  if (void *memory = spare; memory && !huge_slabs) {
    spare = nullptr;
    return memory;
  }
  return aligned_alloc(SLAB_SIZE, SLAB_SIZE);
}

// The current slab is full (or there is none).
slab *next_slab() {
  thread_local carving_at_exit hand_over_at_exit;  // set up with the thread's first slab
  (void)hand_over_at_exit;
  if (carving) hand_over(carving);
  carving = nullptr;
  void *memory = slab_memory();
  if (!memory) return nullptr;
  slab *s = static_cast<slab *>(memory);
  // Asked before the first write to the slab, which would otherwise take a
  // small page and so the small pages' table for the whole slab. A hint:
  // refused, it changes nothing.
  bool huge = false;
#ifdef MADV_HUGEPAGE
  if (huge_slabs) huge = madvise(memory, SLAB_SIZE, MADV_HUGEPAGE) == 0;
#endif
  s->huge = huge;
  s->shared.store(1, std::memory_order_relaxed);
  s->freed_by_owner = 0;
  s->next = first_token(s);
  s->end = static_cast<char *>(memory) + SLAB_SIZE;
  s->reached = s->next;
  return carving = s;
}

// A token from the current slab; nothing when it is full (or there is none).
inline __attribute__((always_inline)) token *carve_token() {
  slab *s = carving;
  if (__builtin_expect(!s || s->end - s->next < static_cast<ptrdiff_t>(sizeof(token)), 0)) return nullptr;
  token *t = reinterpret_cast<token *>(s->next);
  s->next += sizeof(token);
  return t;
}

token *take_token() { return next_slab() ? carve_token() : nullptr; }

// `owned` is this thread's current slab, which is carved again from its
// start once all its tokens are back.
inline __attribute__((always_inline)) void give_memory(token *t, slab *owned) {
  slab *s = reinterpret_cast<slab *>(reinterpret_cast<uintptr_t>(t) & ~(SLAB_SIZE - 1));
  if (s == owned) {
    s->freed_by_owner += sizeof(token);
    if (s->freed_by_owner == static_cast<uint64_t>(s->next - first_token(s))) carve_from_start(s);
  } else if (s->shared.fetch_sub(2, std::memory_order_acq_rel) == 2) {
    free(s);
  }
}

// Gives back tokens in runs of the same slab, with one count change a run:
// a tree freed whole lies mostly in the order it was made, and an atomic
// change for each of its tokens would cost more than the walk.
struct release_batch {
  slab *owned;
  slab *current = nullptr;
  uint64_t count = 0;

  explicit release_batch(slab *owned_slab) : owned(owned_slab) {}
  ~release_batch() { flush(); }
  release_batch(const release_batch &) = delete;
  release_batch &operator=(const release_batch &) = delete;

  void add(token *t) {
    slab *s = reinterpret_cast<slab *>(reinterpret_cast<uintptr_t>(t) & ~(SLAB_SIZE - 1));
    if (s != current) {
      flush();
      current = s;
    }
    ++count;
  }

  void flush() {
    if (!count) return;
    if (current == owned) {
      current->freed_by_owner += count * sizeof(token);
      if (current->freed_by_owner == static_cast<uint64_t>(current->next - first_token(current)))
        carve_from_start(current);
    } else if (current->shared.fetch_sub(2 * count, std::memory_order_acq_rel) == 2 * count) {
      free(current);
    }
    count = 0;
  }
};

constexpr bool may_recycle = true;

}  // namespace

#endif

namespace {

// Tokens freed while a parse runs, linked through `next`, made again before
// any new memory is carved: a parse frees its line tokens and indentation
// as it builds blocks, and would otherwise leave them as holes in its slabs.
// They stay counted as live in their slabs until the parse ends.
thread_local token *recycled = nullptr;
thread_local unsigned recycling_depth = 0;

inline __attribute__((always_inline)) void release(token *t, slab *owned) {
  if (may_recycle && recycling_depth) {
    t->next = recycled;
    recycled = t;
    return;
  }
  give_memory(t, owned);
}

}  // namespace

void token_storage_expect_text(size_t length) {
#ifndef TOKEN_STORAGE_FROM_HEAP
  huge_slabs = length >= HUGE_PAGE_TEXT;
#else
  (void)length;
#endif
}

void engine_release_token_memory() {
  if (!recycling_depth) give_back_carving();  // never inside a parse of this thread
}

void token_recycling_begin() {
  if (may_recycle) ++recycling_depth;
}

void token_recycling_end() {
  if (!may_recycle || !recycling_depth || --recycling_depth) return;
  slab *owned = this_threads_slab();
  while (token *t = recycled) {
    recycled = t->next;
    give_memory(t, owned);
  }
}

static_assert(sizeof(token) == 64, "a token fills one cache line");

static token *fill(token *t, uint16_t type, uint32_t start, uint32_t len) {
  *t = token{};
  t->type = type;
  t->can_open = t->can_close = t->unmatched = 1;
  t->start = start;
  t->len = len;
  t->tail = t;
  return t;
}

// Kept out of token_new, so that its common path saves no registers.
__attribute__((noinline)) static token *token_new_in_new_memory(uint16_t type, uint32_t start, uint32_t len) {
  token *t = take_token();
  return t ? fill(t, type, start, len) : nullptr;
}

token *token_new(uint16_t type, uint32_t start, uint32_t len) {
  if (token *t = recycled) {
    recycled = t->next;
    return fill(t, type, start, len);
  }
  token *t = carve_token();
  if (__builtin_expect(!t, 0)) return token_new_in_new_memory(type, start, len);
  return fill(t, type, start, len);
}

// Gives a chain and everything below it to `give`, depth first in constant
// stack: a token whose children go first waits on a list linked through its
// own `prev`, and goes once they are gone. `show` sees each token before it
// goes (and before its children), `end` each end of a chain.
template <typename Give, typename Show, typename End>
static void give_chain_and_children(token *walk, Give give, Show show, End end) {
  token *waiting = nullptr;
  while (walk) {
    show(walk);
    if (walk->child) {
      token *children = walk->child;
      walk->prev = waiting;
      waiting = walk;
      walk = children;
      continue;
    }
    token *following = walk->next;
    give(walk);
    walk = following;
    while (!walk) {
      end();
      if (!waiting) break;
      token *parent = waiting;
      waiting = parent->prev;
      walk = parent->next;
      give(parent);
    }
  }
}

template <typename Show, typename End>
static void free_chain_and_children(token *walk, Show show, End end) {
  if (may_recycle && recycling_depth) {
    slab *owned = this_threads_slab();
    give_chain_and_children(
        walk, [owned](token *t) { release(t, owned); }, show, end);
    return;
  }
  release_batch batch(this_threads_slab());
  give_chain_and_children(
      walk, [&batch](token *t) { batch.add(t); }, show, end);
}

static void free_chain_and_children(token *walk) {
  free_chain_and_children(
      walk, [](token *) {}, [] {});
}

void token_free(token *t) {
  if (!t) return;
  if (!t->child) {  // most often a line whose tokens have moved on
    release(t, this_threads_slab());
    return;
  }
  t->next = nullptr;
  free_chain_and_children(t);
}

void token_chain_free(token *head) { free_chain_and_children(head); }

void token_chain_free_visiting(token *head, const token_visitor *visitor) {
  if (!visitor) {
    free_chain_and_children(head);
    return;
  }
  free_chain_and_children(
      head, [visitor](token *t) { visitor->token(visitor->context, t); },
      [visitor] { visitor->chain_end(visitor->context); });
}
