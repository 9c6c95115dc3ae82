// One metadata key of a document, read from its metadata block.
#pragma once

#include <cstdint>

struct metadata_entry {
  char *key;       // label form of the key
  char *value;     // cleaned value, continuation lines included
  uint64_t start;  // offset of the key's line in the source
};

metadata_entry *metadata_entry_new(const char *key, uint64_t start);  // key in label form
void metadata_entry_free(metadata_entry *entry);
