// Creating, resetting, parsing and freeing an engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "md_engine.h"

constexpr size_t ENGINE_WHOLE_SOURCE = static_cast<size_t>(-1);

// Longest text the engine parses: token offsets and lengths are 32-bit.
// A longer text (or outline input that converts to one) is refused:
// engine_parse returns nothing and engine_has_metadata answers false.
constexpr uint64_t ENGINE_TEXT_LIMIT = UINT32_MAX;

md_engine *engine_create(DString *source, uint64_t extensions);
md_engine *engine_create_with_text(const char *text, uint64_t extensions);
void engine_reset(md_engine *e);
void engine_free(md_engine *e, bool free_source);

// Parses the first `length` bytes of the source (ENGINE_WHOLE_SOURCE for all)
// into a token tree and returns its document token; the caller stores it in
// `root`, where the engine frees it with the next parse, reset or free.
// Nothing when the text to parse is longer than ENGINE_TEXT_LIMIT.
token *engine_parse(md_engine *e, size_t length);

// Whether the source opens with a metadata block; its byte length goes
// through `length` when it does.
bool engine_has_metadata(md_engine *e, size_t *length);
