#include "outline_export.h"

#include <cstdlib>

#include "metadata.h"
#include "outline_export_texts.h"
#include "token_types.h"
#include "transclusion.h"
#include "writer_shared.h"
#include "writers.h"
#include "xml_escape.h"

namespace {

template <size_t N>
void put(DString *out, const char (&literal)[N]) {
  dstring_put(out, literal, N - 1);
}

bool is_heading(uint16_t type) {
  return (type >= BLOCK_H1 && type <= BLOCK_H6) || type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
}

bool is_heading_marker(uint16_t type) { return type >= HEADER_MARKER_1 && type <= HEADER_MARKER_6; }

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_blank(const char *source, const token *t) {
  for (uint64_t i = 0; i < t->len; ++i)
    if (!is_blank_byte(source[t->start + i])) return false;
  return true;
}

// Children that end a heading's line without being part of its text: closing
// markers, spaces and line breaks (and what the heading's end hid), and the
// line end.
bool is_heading_tail(const token *t) {
  return is_heading_marker(t->type) || token_is_space_run(t->type) || t->type == SKIPPED ||
         t->type == LINE_END || t->type == LINE_END_INDENT || t->type == HARD_LINE_BREAK;
}

// A node's level decides which nodes a heading closes. The preamble's node
// stands above every heading, so the first heading closes it.
long node_level(const token *t, const scratch_pad *pad) {
  long level = 100;
  if (t->type >= BLOCK_H1 && t->type <= BLOCK_H6)
    level = t->type - BLOCK_H1 + 1;
  else if (t->type == BLOCK_SETEXT_1)
    level = 1;
  else if (t->type == BLOCK_SETEXT_2)
    level = 2;
  return level + pad->header_level_base - 1;
}

// Where a node's note begins: after an ATX heading's line, after an
// underlined heading's underline (the start of what follows), and at the
// preamble's first block.
uint64_t note_start(const token *node) {
  if (node->type == BLOCK_SETEXT_1 || node->type == BLOCK_SETEXT_2)
    return node->next ? node->next->start : node->start + node->len;
  if (is_heading(node->type)) return node->start + node->len;
  return node->start;
}

void open_node(DString *out, const outline_markup &markup) {
  dstring_append(out, markup.node_open);
  if (!markup.node_uuid) return;
  char *uuid = random_uuid_string();
  put(out, "uuid=\"");
  if (uuid) dstring_append(out, uuid);
  put(out, "\" ");
  free(uuid);
}

void close_nodes(DString *out, const char *source, token *t, scratch_pad *pad, const outline_markup &markup) {
  stack *open = pad->outline_open;
  if (open->count && !pad->outline_text_written) {
    const auto *node = static_cast<const token *>(stack_peek(open));
    const uint64_t from = note_start(node);
    const uint64_t to = t->type == DOCUMENT ? t->start + t->len : t->start;
    if (to > from) xml_print_escaped(out, source, from, to - from);
    put(out, "\">");
    pad->outline_text_written = 1;
  }
  const long level = t->type == DOCUMENT ? 0 : node_level(t, pad);
  while (open->count && node_level(static_cast<const token *>(stack_peek(open)), pad) >= level) {
    dstring_append(out, markup.node_close);
    stack_pop(open);
  }
  if (t->type == DOCUMENT) return;
  stack_push(open, t);
  open_node(out, markup);
  pad->outline_text_written = 0;
}

// Heading text, escaped; a line or paragraph separator is written as the
// line feed that it stands for, a line break of the outline's node, as the
// other writers break the heading's line there.
void print_heading_run(DString *out, const char *source, uint64_t from, uint64_t length) {
  const char *text = source + from;
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    const size_t separator = line_separator_length(text + i, length - i);
    if (!separator) continue;
    xml_print_escaped(out, text, run, i - run);
    put(out, "&#10;");
    run = i + separator;
    i = run - 1;
  }
  xml_print_escaped(out, text, run, length - run);
}

// The heading's text: its children without the opening markers and without
// the closing markers, spaces and line end, its end as every writer shows it.
// A heading of nothing but those has an empty text. A backslash that keeps a
// "#" of the heading's text from closing it is left out: the outline's
// reader closes the heading it writes, which keeps that "#" text.
void heading_text(DString *out, const char *source, token *heading) {
  heading_trim_text_end(heading, source);
  const token *first = heading->child;
  while (first && is_heading_marker(first->type)) first = first->next;
  const token *last = heading->child ? heading->child->tail : nullptr;
  while (last && last != first && is_heading_tail(last)) last = last->prev;
  if (!first || !last || is_heading_tail(last)) return;
  const uint64_t end = last->start + last->len;
  uint64_t from = first->start;
  for (const token *t = first; t && t != last->next; t = t->next) {
    if (t->type != ESCAPED_CHARACTER || t->len != 2 || source[t->start + 1] != '#') continue;
    print_heading_run(out, source, from, t->start - from);
    from = t->start + 1;
  }
  print_heading_run(out, source, from, end - from);
  while (out->length && (out->buffer[out->length - 1] == ' ' || out->buffer[out->length - 1] == '\t'))
    out->buffer[--out->length] = '\0';
}

void export_token(DString *out, const char *source, token *t, scratch_pad *pad, const outline_markup &markup);

void export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad,
                       const outline_markup &markup) {
  writer_walk_siblings(first, pad, [&](token *t) { export_token(out, source, t, pad, markup); });
}

void write_heading(DString *out, const char *source, token *t, scratch_pad *pad,
                   const outline_markup &markup) {
  close_nodes(out, source, t, pad, markup);
  dstring_append(out, markup.heading_text);
  heading_text(out, source, t);
  dstring_append(out, markup.note);
}

// Whether anything but blank lines stands before the first heading. Every
// document ends in an empty block, and metadata is usually followed by a
// blank line: neither makes a preamble. (Definitions have become empty
// blocks too, but they hold text.)
bool has_preamble(const char *source, const token *first) {
  for (const token *t = first; t && !is_heading(t->type); t = t->next)
    if (t->type != BLOCK_EMPTY || !is_blank(source, t)) return true;
  return false;
}

// The nodes of the headings, after a preamble node when text stands before
// the first heading (metadata aside); the last note runs to the document's end.
void write_outline_body(DString *out, const char *source, token *document, scratch_pad *pad,
                        const outline_markup &markup) {
  token *first = document->child;
  while (first && first->type == BLOCK_METADATA) first = first->next;
  if (has_preamble(source, first)) {
    open_node(out, markup);
    dstring_append(out, markup.marker_text);
    dstring_append(out, markup.preamble_text);
    dstring_append(out, markup.note);
    pad->outline_text_written = 0;
    stack_push(pad->outline_open, first);
  }
  export_token_tree(out, source, document->child, pad, markup);
  close_nodes(out, source, document, pad, markup);
}

void write_metadata_node(DString *out, scratch_pad *pad, const outline_markup &markup) {
  const uint64_t count = string_table_count(pad->metadata_by_key);
  if (!count) return;
  open_node(out, markup);
  dstring_append(out, markup.marker_text);
  dstring_append(out, markup.metadata_text);
  for (uint64_t i = 0; i < count; ++i) {
    const auto *entry = static_cast<const metadata_entry *>(string_table_value_at(pad->metadata_by_key, i));
    open_node(out, markup);
    dstring_append(out, markup.marker_text);
    xml_print_escaped(out, entry->key);
    dstring_append(out, markup.note);
    xml_print_escaped(out, entry->value);
    put(out, "\"/>\n");
  }
  dstring_append(out, markup.node_close);
}

const char *metadata_title(const scratch_pad *pad) {
  const auto *title = static_cast<const metadata_entry *>(string_table_find(pad->metadata_by_key, "title"));
  return title ? title->value : nullptr;
}

void write_opml_document(DString *out, const char *source, token *document, scratch_pad *pad) {
  put(out, opml_document_start);
  if (const char *title = metadata_title(pad)) {
    put(out, opml_title_start);
    xml_print_escaped(out, title);
    put(out, opml_title_end);
  }
  put(out, opml_body_start);
  write_outline_body(out, source, document, pad, opml_markup);
  write_metadata_node(out, pad, opml_markup);
  put(out, opml_document_end);
}

// The map's root topic is named after the document's title and holds the
// whole outline.
void write_itmz_document(DString *out, const char *source, token *document, scratch_pad *pad) {
  put(out, itmz_document_start);
  open_node(out, itmz_markup);
  put(out, "text=\"");
  xml_print_escaped(out, metadata_title(pad));
  put(out, "\">\n");
  write_outline_body(out, source, document, pad, itmz_markup);
  write_metadata_node(out, pad, itmz_markup);
  put(out, itmz_document_end);
}

// Only the document and its headings write anything.
void export_token(DString *out, const char *source, token *t, scratch_pad *pad,
                  const outline_markup &markup) {
  if (t->type == DOCUMENT) {
    if (markup.form == OUTLINE_OPML)
      write_opml_document(out, source, t, pad);
    else
      write_itmz_document(out, source, t, pad);
  } else if (is_heading(t->type)) {
    write_heading(out, source, t, pad, markup);
  }
}

}  // namespace

void opml_close_outlines(DString *out, const char *source, token *t, scratch_pad *pad) {
  close_nodes(out, source, t, pad, opml_markup);
}

void itmz_close_topics(DString *out, const char *source, token *t, scratch_pad *pad) {
  close_nodes(out, source, t, pad, itmz_markup);
}

void opml_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t) export_token(out, source, t, pad, opml_markup);
}

void itmz_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t) export_token(out, source, t, pad, itmz_markup);
}

void opml_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad) {
  export_token_tree(out, source, first, pad, opml_markup);
}

void itmz_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad) {
  export_token_tree(out, source, first, pad, itmz_markup);
}
