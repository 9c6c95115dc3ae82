// Creating, resetting, parsing and freeing an engine.
#pragma once

#include <cstddef>

#include "md_engine.h"

constexpr size_t ENGINE_WHOLE_SOURCE = static_cast<size_t>(-1);

md_engine *engine_create(DString *source, uint64_t extensions);
md_engine *engine_create_with_text(const char *text, uint64_t extensions);
void engine_reset(md_engine *e);
void engine_free(md_engine *e, bool free_source);

// Parses the first `length` bytes of the source (ENGINE_WHOLE_SOURCE for all)
// into a token tree and returns its document token; the caller stores it in
// `root`, where the engine frees it with the next parse, reset or free.
token *engine_parse(md_engine *e, size_t length);

// Whether the source opens with a metadata block; its byte length goes
// through `length` when it does.
bool engine_has_metadata(md_engine *e, size_t *length);

// The value of the document's metadata key (keys in label form: "title",
// "author", ...) as the last parse read it; none when the key is absent. The
// first entry of a key wins, as in the writers.
const char *engine_metadata_value(const md_engine *e, const char *key);
