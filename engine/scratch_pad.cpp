/*
 * Builds the state one export works with, and takes it down again. A new pad indexes the engine's
 * links, notes and metadata in lookup tables that point into the engine's own records, so the
 * engine must outlive the pad's use of them. While the export runs, the pad also counts trailing
 * newlines and collects one asset record per address. Freeing releases the tables, stacks and
 * owned records but leaves what was borrowed from the engine. The raw filter checks need no pad
 * and depend only on their arguments.
 */
#include "scratch_pad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "md_engine.h"
#include "metadata.h"
#include "token_types.h"
#include "transclusion.h"

namespace {

constexpr uint32_t INITIAL_ALIGN_CAPACITY = 48;

// Adds the record under its clean text and its label; the first record to
// claim a key keeps it.
void add_under_both_keys(string_table *table, const char *clean_text, const char *label, void *record) {
  // The table keeps the key pointer rather than a copy, so both strings must stay in place as long
  // as the table does. Where text and label are equal, the second add is refused and changes
  // nothing.
  if (clean_text && *clean_text) string_table_add(table, clean_text, record);
  if (label && *label) string_table_add(table, label, record);
}

// Each export numbers the notes it uses from 1, also when an earlier export
// of the same engine numbered them.
string_table *note_table(const stack *records, bool label_only) {
  string_table *table = string_table_new();
  for (uint64_t i = 0; i < records->count; ++i) {
    auto *note = static_cast<note_record *>(records->items[i]);
    // Written into the engine's own record, not a copy, so creating a pad wipes the numbers an
    // earlier pad of the same engine gave out.
    note->use_number = -1;
    if (label_only)
      string_table_add(table, note->label, note);
    else
      add_under_both_keys(table, note->clean_text, note->label, note);
  }
  return table;
}

// Frees the records as well as the stack; stack_free alone would release just the array of
// pointers.
void free_owned_notes(stack *owned) {
  if (!owned) return;
  for (uint64_t i = 0; i < owned->count; ++i) note_free(static_cast<note_record *>(owned->items[i]));
  stack_free(owned);
}

}  // namespace

scratch_pad *scratch_pad_new(md_engine *e, int16_t format) {
  // Zeroed memory matters: the asset table, the deferred notes and the LaTeX command table stay
  // null until needed, and scratch_pad_free tests for that.
  auto *pad = static_cast<scratch_pad *>(calloc(1, sizeof(scratch_pad)));
  if (!pad) return nullptr;
  pad->extension_bits = e->extensions;
  pad->output_format = static_cast<output_format_code>(format);
  pad->raw_format = pad->output_format;
  // Output starts as if two newlines had just been written, so a first pad_newlines call for 1 or
  // 2 adds nothing and the text does not open with blank lines.
  pad->trailing_newlines = 2;
  pad->write_para_end = 1;
  pad->docx_list_level = -1;
  pad->item_paragraph_open = 1;
  pad->note_paragraphs_left = -1;
  pad->source_length = e->source ? static_cast<uint32_t>(e->source->length) : 0;
  pad->language = e->language;
  pad->quotes_language = e->quotes_language;
  pad->header_level_base = 1;
  // Headers and critic tokens are borrowed from the engine; scratch_pad_free leaves them alone.
  pad->headers = e->headers;
  pad->critic_tokens = e->critic_tokens;
  pad->outline_open = stack_new();
  pad->open_sections = stack_new();
  pad->outline_text_written = 1;
  pad->odf_block_type = BLOCK_PARAGRAPH;
  pad->footnotes_used = stack_new();
  pad->footnotes_owned = stack_new();
  pad->citations_used = stack_new();
  pad->citations_owned = stack_new();
  pad->glossary_used = stack_new();
  pad->glossary_owned = stack_new();
  pad->abbreviations_used = stack_new();
  pad->abbreviations_owned = stack_new();
  pad->table_align = static_cast<char *>(calloc(INITIAL_ALIGN_CAPACITY, 1));
  // The capacity follows the allocation, so it never promises room that a failed calloc did not
  // give.
  pad->table_align_capacity = pad->table_align ? INITIAL_ALIGN_CAPACITY : 0;

  // The footnote seed is drawn first.
  if (pad_has_bit(pad, ext::random_note_ids)) pad->footnote_seed = rand() % 32000;
  // Both seeds come from the same rand() sequence and lie between 0 and 31999. Swapping the draws
  // would change the ids that a given srand seed produces when both bits are set.
  if (pad_has_bit(pad, ext::random_header_labels)) pad->label_seed = rand() % 32000;

  pad->links_by_key = string_table_new();
  for (uint64_t i = 0; i < e->links->count; ++i) {
    auto *link = static_cast<link_record *>(e->links->items[i]);
    add_under_both_keys(pad->links_by_key, link->clean_text, link->label, link);
  }
  pad->footnotes_by_key = note_table(e->footnotes, false);
  pad->citations_by_key = note_table(e->citations, false);
  pad->glossary_by_key = note_table(e->glossary, false);
  // Abbreviations are found by label alone; their clean text is not a key.
  pad->abbreviations_by_key = note_table(e->abbreviations, true);
  pad->metadata_by_key = string_table_new();
  for (uint64_t i = 0; i < e->metadata->count; ++i) {
    auto *entry = static_cast<metadata_entry *>(e->metadata->items[i]);
    // Where a key occurs twice, the entry that comes first in the engine's stack is the one found.
    string_table_add(pad->metadata_by_key, entry->key, entry);
  }
  return pad;
}

void scratch_pad_free(scratch_pad *pad) {
  if (!pad) return;
  string_table_free(pad->links_by_key);
  string_table_free(pad->metadata_by_key);
  string_table_free(pad->footnotes_by_key);
  string_table_free(pad->citations_by_key);
  string_table_free(pad->glossary_by_key);
  string_table_free(pad->abbreviations_by_key);
  // The used stacks give up only their arrays. Records made for this export are freed once,
  // through the owned stacks below.
  stack_free(pad->footnotes_used);
  stack_free(pad->citations_used);
  stack_free(pad->glossary_used);
  stack_free(pad->abbreviations_used);
  free_owned_notes(pad->footnotes_owned);
  free_owned_notes(pad->citations_owned);
  free_owned_notes(pad->glossary_owned);
  free_owned_notes(pad->abbreviations_owned);
  stack_free(pad->outline_open);
  stack_free(pad->open_sections);
  if (pad->latex_defined_commands) {
    for (uint64_t i = 0; i < pad->latex_defined_commands->count; ++i)
      free(string_table_value_at(pad->latex_defined_commands, i));
    string_table_free(pad->latex_defined_commands);
  }
  // Notes put off for after an outer note are written by then; an export
  // cut short leaves them here.
  if (pad->deferred_notes)
    for (uint64_t i = 0; i < pad->deferred_notes->count; ++i) free(pad->deferred_notes->items[i]);
  // Stands outside the if above, which is fine because stack_free accepts null.
  stack_free(pad->deferred_notes);
  free(pad->bibtex_path);
  free(pad->table_align);
  // Assets not handed over go with the pad.
  if (pad->assets_by_url) {
    for (uint64_t i = 0; i < pad->assets_by_url->count; ++i) {
      auto *a = static_cast<asset *>(string_table_value_at(pad->assets_by_url, i));
      // Cut the link first: asset_chain_free follows next, and would otherwise free assets that
      // this loop still has to visit.
      a->next = nullptr;
      asset_chain_free(a);
    }
    string_table_free(pad->assets_by_url);
  }
  free(pad);
}

// Tops the output up to `count` newlines rather than adding that many: with 1 already there and a
// count of 2, one is written. The number comes from the pad, not from the buffer, and it advances
// even when `out` is null.
void pad_newlines(DString *out, int count, scratch_pad *pad) {
  while (pad->trailing_newlines < count) {
    if (out) dstring_append_char(out, '\n');
    ++pad->trailing_newlines;
  }
}

// A filter matches when the format's word occurs anywhere in it, so it may come with or without
// its braces: "{=latex}" and "latex" both match FORMAT_BEAMER. Formats without a case of their own
// count as html, whereas EPUB answers to "epub" and not to "html".
bool raw_filter_matches_format(const char *filter, int16_t format) {
  if (!filter) return false;
  if (strcmp(filter, "*") == 0 || strcmp(filter, "{=*}") == 0) return true;
  const char *word = "html";
  switch (format) {
    case FORMAT_EPUB: word = "epub"; break;
    case FORMAT_LATEX:
    case FORMAT_BEAMER:
    case FORMAT_MEMOIR: word = "latex"; break;
    case FORMAT_ODF:
    case FORMAT_ODF_WITH_ASSETS: word = "odt"; break;
    default: break;
  }
  return strstr(filter, word) != nullptr;
}

bool raw_token_matches_format(const token *t, const char *source, int16_t format) {
  if (!t || !source || t->type != PAIR_RAW_FILTER || !t->child || !t->child->mate) return false;
  const token *opener = t->child;
  // Skips the two bytes that open the filter. With the opener at 10 and its mate at 16, bytes 12
  // to 15 are compared, which for "{=html}" is "html".
  uint64_t start = opener->start + 2;
  uint64_t end = opener->mate->start;
  if (end < start) return false;
  size_t length = 0;
  while (start + length < end && source[start + length]) ++length;
  // If the copy fails, the null filter matches nothing and free ignores it.
  char *filter = strndup(source + start, length);
  bool matches = raw_filter_matches_format(filter, format);
  free(filter);
  return matches;
}

// Also works before the first asset is stored: the table is still null then, and string_table_find
// answers null for it.
asset *asset_lookup(const scratch_pad *pad, const char *url) {
  return static_cast<asset *>(string_table_find(pad->assets_by_url, url));
}

void asset_store(scratch_pad *pad, const char *url) {
  if (!url || !*url || asset_lookup(pad, url)) return;  // an empty address names no file
  auto *a = static_cast<asset *>(calloc(1, sizeof(asset)));
  if (!a) return;
  a->source_url = strdup(url);
  a->stored_name = random_uuid_string();
  // Either string may be missing here; the chain is a single zeroed record, and free ignores the
  // null one.
  if (!a->source_url || !a->stored_name) {
    asset_chain_free(a);
    return;
  }
  if (!pad->assets_by_url) pad->assets_by_url = string_table_new();
  // The key is the asset's own copy of the address, so it lives as long as the record and the
  // caller may release `url`.
  string_table_add(pad->assets_by_url, a->source_url, a);
}

void asset_chain_free(asset *first) {
  while (first) {
    // Read before the record is freed, since `next` lies inside it.
    asset *following = first->next;
    free(first->source_url);
    free(first->stored_name);
    free(first);
    first = following;
  }
}
