// Feeds the input to the outline readers: as OPML text, as an ITMZ archive,
// and as the map text inside a well-formed ITMZ archive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine.h"
#include "zip_archive_builder.h"

namespace {

void parse_as(const std::string &source, uint64_t extensions, size_t length) {
  md_engine *e = engine_create(dstring_new(nullptr), extensions);
  dstring_append_bytes(e->source, source.data(), source.size());
  e->root = engine_parse(e, length);
  engine_free(e, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  parse_as(input, ext::opml_input, ENGINE_WHOLE_SOURCE);
  parse_as(input, ext::opml_input | ext::itmz_input, size / 2);
  parse_as(input, ext::itmz_input, ENGINE_WHOLE_SOURCE);
  parse_as(zip_archive_bytes({{"mapdata.xml", input, (size & 1) != 0}}), ext::itmz_input,
           ENGINE_WHOLE_SOURCE);
  return 0;
}
