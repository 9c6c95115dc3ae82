/*
 * Maps strings to pointers by open addressing. Entries lie in one array in the order they were
 * added, and a separate slot table holds their positions, so adding and finding both hash the key
 * and probe the slots. Keys and values are borrowed: the caller keeps them alive and unchanged,
 * and freeing the table does not free them. Running out of memory ends the process.
 */
#include "string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Must be a power of two, because slot_mask is the count less one and picks a slot by its low
// bits.
constexpr uint64_t INITIAL_SLOTS = 16;

[[noreturn]] void out_of_memory() {
  fputs("Error allocating memory for a lookup table.\n", stderr);
  exit(-1);
}

void *checked_alloc(void *memory) {
  if (!memory) out_of_memory();
  return memory;
}

// FNV-1a: one multiplication a byte; labels are tens of bytes long.
uint64_t hash_key(const char *key) {
  uint64_t h = 0xcbf29ce484222325u;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p) {
    h ^= *p;
    h *= 0x100000001b3u;
  }
  return h;
}

// The slot that holds the key, or the free slot where it would go.
uint64_t probe(const string_table *table, const char *key, uint64_t hash) {
  uint64_t slot = hash & table->slot_mask;
  for (;;) {
    uint32_t index = table->slot_table[slot];
    // Slots store the entry's position plus one, so 0 can mean free. The search ends because at
    // least half the slots are kept free.
    if (!index) return slot;
    const string_table_entry &entry = table->entries[index - 1];
    if (entry.hash == hash && strcmp(entry.key, key) == 0) return slot;
    slot = (slot + 1) & table->slot_mask;
  }
}

void grow_slots(string_table *table) {
  uint64_t slot_count = (table->slot_mask + 1) * 2;
  // The old slots can go first, as everything needed to refill them, hashes included, is in the
  // entries.
  free(table->slot_table);
  table->slot_table = static_cast<uint32_t *>(checked_alloc(calloc(slot_count, sizeof(uint32_t))));
  table->slot_mask = slot_count - 1;
  for (uint64_t i = 0; i < table->count; ++i) {
    // Keys are already known to differ, so finding a free slot takes no string comparison.
    uint64_t slot = table->entries[i].hash & table->slot_mask;
    while (table->slot_table[slot]) slot = (slot + 1) & table->slot_mask;
    table->slot_table[slot] = static_cast<uint32_t>(i + 1);
  }
}

}  // namespace

string_table *string_table_new() {
  auto *table = static_cast<string_table *>(checked_alloc(calloc(1, sizeof(string_table))));
  table->slot_table = static_cast<uint32_t *>(checked_alloc(calloc(INITIAL_SLOTS, sizeof(uint32_t))));
  table->slot_mask = INITIAL_SLOTS - 1;
  return table;
}

void string_table_free(string_table *table) {
  if (!table) return;
  free(table->entries);
  free(table->slot_table);
  free(table);
}

bool string_table_add(string_table *table, const char *key, void *value) {
  if (!table || !key || !*key) return false;
  uint64_t hash = hash_key(key);
  uint64_t slot = probe(table, key, hash);
  if (table->slot_table[slot]) return false;  // the first value keeps the key
  if (table->count == UINT32_MAX - 1) out_of_memory();
  if (table->count == table->capacity) {
    uint64_t capacity = table->capacity ? table->capacity * 2 : 8;
    table->entries = static_cast<string_table_entry *>(
        checked_alloc(realloc(table->entries, capacity * sizeof(string_table_entry))));
    table->capacity = capacity;
  }
  // Slots hold positions rather than addresses, so they survive realloc moving the entries.
  table->entries[table->count] = {key, value, hash};
  table->slot_table[slot] = static_cast<uint32_t>(++table->count);
  // Keeps the slots at most half full: the ninth entry makes 18 > 16 and doubles 16 slots to 32.
  if (table->count * 2 > table->slot_mask + 1) grow_slots(table);
  return true;
}

void *string_table_find(const string_table *table, const char *key) {
  if (!table || !key || !table->count) return nullptr;
  uint64_t hash = hash_key(key);
  uint32_t index = table->slot_table[probe(table, key, hash)];
  return index ? table->entries[index - 1].value : nullptr;
}
