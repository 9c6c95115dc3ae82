// Insertion-ordered map from NUL-terminated byte strings to pointers. Keys are
// borrowed (the caller keeps them alive and unchanged while they are in the
// table) and compared byte for byte; the first value added under a key keeps
// it. Iteration runs in the order of insertion.
#pragma once

#include <cstddef>
#include <cstdint>

struct string_table_entry {
  const char *key;
  void *value;
  uint64_t hash;
};

struct string_table {
  string_table_entry *entries;  // in insertion order
  uint64_t count;
  uint64_t capacity;
  uint32_t *slot_table;  // open addressing: entry index + 1, 0 when free
  uint64_t slot_mask;    // slot count - 1 (a power of two)
};

// A new empty table. Running out of memory in a table ends the process.
string_table *string_table_new();
void string_table_free(string_table *table);  // never frees keys or values

// Adds the value under the key unless the key is present; reports whether it
// was added. An absent or empty key is not added.
bool string_table_add(string_table *table, const char *key, void *value);
void *string_table_find(const string_table *table, const char *key);

inline uint64_t string_table_count(const string_table *table) { return table ? table->count : 0; }
inline void *string_table_value_at(const string_table *table, uint64_t index) {
  return table->entries[index].value;
}
