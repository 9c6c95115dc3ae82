/*
 * Allocates and frees zeroed metadata entries; each owns a copy of its key, and its value stays
 * null until a caller sets it.
 */
#include "metadata.h"

#include <cstdlib>
#include <cstring>

metadata_entry *metadata_entry_new(const char *key, uint64_t start) {
  metadata_entry *entry = static_cast<metadata_entry *>(calloc(1, sizeof(metadata_entry)));
  if (!entry) return nullptr;
  entry->key = strdup(key ? key : "");
  entry->start = start;
  return entry;
}

void metadata_entry_free(metadata_entry *entry) {
  if (!entry) return;
  free(entry->key);
  free(entry->value);
  free(entry);
}
