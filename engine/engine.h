// Creating, resetting, parsing and freeing an engine.
#pragma once

#include <cstddef>

#include "md_engine.h"

// The largest size_t value, which no real text length can reach, so it stays distinct from every
// genuine byte count.
constexpr size_t ENGINE_WHOLE_SOURCE = static_cast<size_t>(-1);

md_engine *engine_create(DString *source, uint64_t extensions);
md_engine *engine_create_with_text(const char *text, uint64_t extensions);
void engine_reset(md_engine *e);
void engine_free(md_engine *e, bool free_source);
