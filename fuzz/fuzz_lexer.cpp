// Runs every scanner at every offset of the input and the line tokenizer
// over it, with and without the dialect bits that change classification.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine.h"
#include "lexer.h"
#include "scanners.h"

namespace {

size_t (*const scanners[])(const char *) = {
    scan_setext_underline,
    scan_fence,
    scan_fence_start,
    scan_definition_line,
    scan_meta_line,
    scan_table_separator,
    scan_abbreviation_definition,
    scan_citation_definition,
    scan_footnote_definition,
    scan_glossary_definition,
    scan_link_definition,
    scan_link_definition_plain,
    scan_html_block,
    scan_html_line,
    scan_html,
    scan_html_comment,
    scan_url,
    scan_email,
    scan_attributes,
    scan_nonspace_run,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // An exactly sized buffer, so that a read past the NUL is caught.
  char *text = static_cast<char *>(malloc(size + 1));
  memcpy(text, data, size);
  text[size] = '\0';
  size_t length = strlen(text);
  for (size_t offset = 0; offset <= length && offset < 256; ++offset)
    for (auto scan : scanners) {
      size_t matched = scan(text + offset);
      if (matched > length - offset + 1) abort();
    }

  for (uint64_t extensions : {uint64_t{0}, ext::compatibility_mode | ext::notes, ext::notes}) {
    md_engine *e = engine_create(dstring_new(nullptr), extensions);
    dstring_append_bytes(e->source, text, size);
    token *document = tokenize_lines(e, size, false);
    token_free(document);
    document = tokenize_lines(e, size, true);
    token_free(document);
    engine_free(e, true);
  }
  free(text);
  return 0;
}
