// Parses the input whole with the dialects the app uses, and once more after
// asking for its metadata block; then exports it as the app's callers do.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine.h"
#include "export.h"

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
  struct export_request {
    uint64_t extensions;
    int16_t format;
  };
  for (export_request request : {export_request{ext::preview_body_set, FORMAT_HTML},
                                 export_request{ext::full_page_set, FORMAT_HTML},
                                 export_request{ext::epub_set, FORMAT_EPUB},
                                 export_request{ext::compatibility_mode, FORMAT_HTML},
                                 export_request{ext::preview_body_set | ext::smart_typography |
                                                    ext::random_header_labels | ext::random_note_ids,
                                                FORMAT_HTML}}) {
    md_engine *e = engine_create(dstring_new(nullptr), request.extensions);
    dstring_append_bytes(e->source, reinterpret_cast<const char *>(data), size);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    DString *out = dstring_new(nullptr);
    engine_export(out, e, request.format);
    dstring_free(out, true);
    engine_free(e, true);
  }
  return 0;
}
