// Helpers of the export suites: an engine parsed and exported in one step.
#pragma once

#include <cstdint>
#include <string>

#include "engine_test_support.h"
#include "export.h"

// The export of a text (format 0 unless given).
inline std::string exported(const std::string &text, uint64_t extensions, int16_t format = FORMAT_HTML) {
  parsed p(text, extensions);
  DString *out = dstring_new(nullptr);
  engine_export(out, p.e(), format);
  std::string html(out->buffer, out->length);
  dstring_free(out, true);
  return html;
}

// A parsed engine whose references were prepared by an export that writes
// nothing, so that its records and tree can be inspected.
struct prepared : parsed {
  prepared(const std::string &text, uint64_t extensions) : parsed(text, extensions) {
    DString *out = dstring_new(nullptr);
    engine_export(out, e(), FORMAT_NONE);
    dstring_free(out, true);
  }
};
