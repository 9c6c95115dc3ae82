#include "engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "block_parser.h"
#include "definitions.h"
#include "itmz_reader.h"
#include "lexer.h"
#include "metadata.h"
#include "opml_reader.h"
#include "pairing.h"
#include "scanners.h"
#include "token_storage.h"
#include "token_types.h"

namespace {

// The stacks in the order their counts are remembered by engine_has_metadata.
stack *md_engine::*const counted_stacks[] = {
    &md_engine::abbreviations, &md_engine::citations, &md_engine::definitions, &md_engine::footnotes,
    &md_engine::glossary,      &md_engine::headers,   &md_engine::links,       &md_engine::tables,
};

// Reads every NUL byte of the first `length` bytes as U+FFFD, as CommonMark
// does, so that a damaged file or a pasted terminal line keeps the structure
// of what follows it (the lexer ends its scan at a NUL). U+FFFD is one UTF-16
// unit as U+0000 is, so editor positions stay where they were. Returns the
// length that the same text has now.
size_t read_nul_as_replacement(DString *source, size_t length) {
  const char *first = static_cast<const char *>(memchr(source->buffer, 0, length));
  if (!first) return length;
  const size_t from = static_cast<size_t>(first - source->buffer);
  size_t count = 0;
  for (size_t i = from; i < length; ++i) count += source->buffer[i] == '\0';
  const uint64_t old_length = source->length;
  for (size_t i = 0; i < count; ++i) dstring_append_bytes(source, "\xEF\xBF", 2);  // room for the growth
  char *bytes = source->buffer;
  memmove(bytes + length + 2 * count, bytes + length, old_length - length);
  size_t to = length + 2 * count;
  for (size_t i = length; i-- > from;) {
    if (bytes[i]) {
      bytes[--to] = bytes[i];
    } else {
      to -= 3;
      memcpy(bytes + to, "\xEF\xBF\xBD", 3);
    }
  }
  return length + 2 * count;
}

// Whether the source is Markdown as it is, not outline input that
// engine_parse converts first.
bool reads_markdown(const md_engine *e) {
  return !engine_has_bit(e, ext::opml_input) && !engine_has_bit(e, ext::itmz_input);
}

}  // namespace

md_engine *engine_create(DString *source, uint64_t extensions) {
  md_engine *e = static_cast<md_engine *>(calloc(1, sizeof(md_engine)));
  if (!e) return nullptr;
  e->source = source;
  e->extensions = extensions;
  e->allow_metadata = !(extensions & (ext::compatibility_mode | ext::no_metadata));
  pair_tables_shared(e->pair_tables, extensions);
  e->abbreviations = stack_new();
  e->citations = stack_new();
  e->critic_tokens = stack_new();
  e->definitions = stack_new();
  e->footnotes = stack_new();
  e->glossary = stack_new();
  e->headers = stack_new();
  e->links = stack_new();
  e->metadata = stack_new();
  e->tables = stack_new();
  return e;
}

md_engine *engine_create_with_text(const char *text, uint64_t extensions) {
  return engine_create(dstring_new(text ? text : ""), extensions);
}

void engine_reset(md_engine *e) {
  if (!e) return;
  token_chain_free(e->root);
  e->root = nullptr;
  e->exported = false;
  while (metadata_entry *entry = static_cast<metadata_entry *>(stack_pop(e->metadata)))
    metadata_entry_free(entry);
  for (stack *notes : {e->abbreviations, e->citations, e->footnotes, e->glossary})
    while (note_record *note = static_cast<note_record *>(stack_pop(notes))) note_free(note);
  while (link_record *link = static_cast<link_record *>(stack_pop(e->links))) link_free(link);
  asset_chain_free(e->assets);
  e->assets = nullptr;
  stack_empty(e->critic_tokens);
  stack_empty(e->definitions);
  stack_empty(e->headers);
  stack_empty(e->tables);
}

void engine_free(md_engine *e, bool free_source) {
  if (!e) return;
  engine_reset(e);
  if (free_source) dstring_free(e->source, true);
  stack_free(e->abbreviations);
  stack_free(e->citations);
  stack_free(e->critic_tokens);
  stack_free(e->definitions);
  stack_free(e->footnotes);
  stack_free(e->glossary);
  stack_free(e->headers);
  stack_free(e->links);
  stack_free(e->metadata);
  stack_free(e->tables);
  block_parsers_free(e);
  free(e);
}

token *engine_parse(md_engine *e, size_t length) {
  if (!e || !e->source) return nullptr;
  if (length == ENGINE_WHOLE_SOURCE || length > e->source->length) length = e->source->length;
  token_recycling_scope recycling;  // the old tree's tokens, then the lines, are made again
  engine_reset(e);
  if (length > ENGINE_TEXT_LIMIT) return nullptr;

  // Outline input becomes Markdown first, which is then parsed whole.
  if (engine_has_bit(e, ext::opml_input)) {
    opml_read(e, length);
    length = e->source->length;
  } else if (engine_has_bit(e, ext::itmz_input)) {
    itmz_read(e);
    length = e->source->length;
  }
  if (reads_markdown(e)) length = read_nul_as_replacement(e->source, length);
  if (length > ENGINE_TEXT_LIMIT) return nullptr;  // the outline or the NULs made a longer text

  token_storage_expect_text(length);
  inline_steps *steps = inline_steps_begin(e, length);
  token *document = tokenize_and_parse_lines(e, length, steps);
  inline_steps_end(steps);
  return document;
}

bool engine_has_metadata(md_engine *e, size_t *length) {
  if (!e || !e->source) return false;
  if (e->source->length > ENGINE_TEXT_LIMIT || !scan_meta_line(e->source->buffer)) {
    if (length) *length = 0;
    return false;
  }

  token *document = e->root;
  bool temporary = !(document && document->type == DOCUMENT && document->len == e->source->length);
  uint64_t counts[sizeof counted_stacks / sizeof counted_stacks[0]];
  token *kept_root = e->root;
  if (temporary) {
    for (size_t i = 0; i < sizeof counted_stacks / sizeof counted_stacks[0]; ++i)
      counts[i] = (e->*counted_stacks[i])->count;
    document = tokenize_lines(e, e->source->length, true);
    parse_token_chain(e, document);
    e->root = kept_root;
  }

  bool has = document && document->child && document->child->type == BLOCK_METADATA;
  if (has && length) *length = document->child->len;

  if (temporary) {
    token_free(document);
    // The metadata entries read on the way stay: transclusion reads them.
    for (size_t i = 0; i < sizeof counted_stacks / sizeof counted_stacks[0]; ++i)
      (e->*counted_stacks[i])->count = counts[i];
  }
  return has;
}

const char *engine_metadata_value(const md_engine *e, const char *key) {
  if (!e || !key || !e->metadata) return nullptr;
  for (uint64_t i = 0; i < e->metadata->count; ++i) {
    const auto *entry = static_cast<const metadata_entry *>(e->metadata->items[i]);
    if (entry->key && strcmp(entry->key, key) == 0) return entry->value ? entry->value : "";
  }
  return nullptr;
}

namespace {

// The byte ranges of the text's tables, in order, as a parse with the
// extensions finds them; the paragraph separators stand in their lines.
std::vector<std::pair<uint64_t, uint64_t>> table_ranges(const DString *text, uint64_t extensions) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  DString *copy = dstring_new(nullptr);
  dstring_append_bytes(copy, text->buffer, text->length);
  // A NUL would become three bytes in the parse: one byte of no meaning
  // keeps the offsets those of the text.
  for (char *nul = static_cast<char *>(memchr(copy->buffer, 0, copy->length)); nul;
       nul = static_cast<char *>(memchr(nul, 0, copy->length - static_cast<uint64_t>(nul - copy->buffer))))
    *nul = '\x01';
  md_engine *side = engine_create(copy, extensions & ~(ext::opml_input | ext::itmz_input));
  if (!side) {
    dstring_free(copy, true);
    return ranges;
  }
  side->root = engine_parse(side, ENGINE_WHOLE_SOURCE);
  for (uint64_t i = 0; i < side->tables->count; ++i) {
    const auto *table = static_cast<const token *>(side->tables->items[i]);
    ranges.emplace_back(table->start, table->start + table->len);
  }
  engine_free(side, true);
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }

// Whether a separator in a table's line stands inside its row. It ends the
// row's line where nothing of the line stands before it, and between a
// row's closing "|" and what opens a row or ends a line: a "|", a line end
// or another separator.
bool inside_row(const char *bytes, uint64_t before, uint64_t after, uint64_t length) {
  while (before && is_blank_byte(bytes[before - 1])) --before;
  while (after < length && is_blank_byte(bytes[after])) ++after;
  const auto line_end = [](char c) { return c == '\n' || c == '\r'; };
  if (!before || line_end(bytes[before - 1])) return false;
  const bool opens_row = after >= length || bytes[after] == '|' || line_end(bytes[after]) ||
                         (length - after >= 3 && memcmp(bytes + after, "\xE2\x80\xA9", 3) == 0);
  return !(bytes[before - 1] == '|' && opens_row);
}

// Whether the text holds a paragraph separator. Its first byte is rare in
// most texts, and the search for a byte runs many at a time.
bool holds_paragraph_separator(const DString *text) {
  const char *end = text->buffer + text->length;
  for (const char *at = text->buffer;
       (at = static_cast<const char *>(memchr(at, '\xE2', static_cast<size_t>(end - at)))); ++at)
    if (end - at >= 3 && at[1] == '\x80' && at[2] == '\xA9') return true;
  return false;
}

}  // namespace

void engine_read_paragraph_separators(DString *text, uint64_t extensions) {
  if (!text || text->length > ENGINE_TEXT_LIMIT || (extensions & (ext::opml_input | ext::itmz_input)) ||
      !holds_paragraph_separator(text))
    return;
  const std::vector<std::pair<uint64_t, uint64_t>> tables = table_ranges(text, extensions);
  char *bytes = text->buffer;
  const uint64_t length = text->length;
  uint64_t kept = 0;
  size_t table = 0;
  for (uint64_t i = 0; i < length;) {
    if (i + 2 < length && memcmp(bytes + i, "\xE2\x80\xA9", 3) == 0) {
      while (table < tables.size() && tables[table].second <= i) ++table;
      if (table < tables.size() && tables[table].first <= i && inside_row(bytes, kept, i + 3, length)) {
        memcpy(bytes + kept, "\xE2\x80\xA8", 3);
        kept += 3;
      } else {
        bytes[kept++] = '\n';
      }
      i += 3;
    } else {
      bytes[kept++] = bytes[i++];
    }
  }
  text->length = kept;
  bytes[kept] = '\0';
}
