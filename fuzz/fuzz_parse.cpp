// Parses the input whole with the dialects the app uses, and once more after
// asking for its metadata block.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (uint64_t extensions : {uint64_t{0}, ext::compatibility_mode, ext::notes | ext::critic_markup,
                              ext::preview_body_set | ext::notes | ext::smart_typography}) {
    md_engine *e = engine_create(dstring_new(nullptr), extensions);
    dstring_append_bytes(e->source, reinterpret_cast<const char *>(data), size);
    size_t length = 0;
    engine_has_metadata(e, &length);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    engine_has_metadata(e, &length);
    e->root = engine_parse(e, size / 2);
    engine_free(e, true);
  }
  return 0;
}
