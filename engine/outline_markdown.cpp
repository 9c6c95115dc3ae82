/*
 * Turns an accepted chain of tag tokens into Markdown and swaps it in as the engine's source. One
 * pass over the chain tracks the nesting depth, reads each outline's text and note from the old
 * source, and appends them to a body or a metadata buffer. The metadata buffer then takes in the
 * body and becomes the new source, so the old buffer must stay readable until the pass ends.
 */
#include "outline_markdown.h"

#include <cstdlib>
#include <cstring>

#include "outline_tag_tables.h"
#include "outline_xml.h"

namespace {

struct outline_writer {
  const char *source;
  uint64_t source_length;
  DString *body;
  DString *metadata;
  DString *target;
  int64_t depth;
};

bool is_outline_kind(const outline_dialect &dialect, uint16_t kind) {
  for (uint16_t outline_kind : dialect.outline_kinds)
    if (kind == outline_kind) return true;
  return false;
}

void append_marks(DString *out, int64_t level) {
  if (level > OUTLINE_MAX_HEADING_MARKS) level = OUTLINE_MAX_HEADING_MARKS;
  for (int64_t i = 0; i < level; ++i) dstring_append_bytes(out, "#", 1);
}

void append_decoded(DString *out, const char *value) { xml_decode_append(out, value, strlen(value)); }

// The outline's text: a metadata key, a setext heading when the text spans
// lines, or a closed ATX heading of `level` marks.
void write_text(outline_writer &w, const char *text, int64_t level) {
  DString *out = w.target;
  if (out == w.metadata) {
    append_decoded(out, text);
    dstring_append(out, ":\t");
  } else if (strstr(text, "&#10;") || strstr(text, "&#13;")) {
    append_decoded(out, text);
    dstring_append(out, w.depth == 0 ? "\n======\n" : "\n------\n");
  } else {
    append_marks(out, level);
    dstring_append_bytes(out, " ", 1);
    append_decoded(out, text);
    dstring_append_bytes(out, " ", 1);
    append_marks(out, level);
    dstring_append_bytes(out, "\n", 1);
  }
}

void write_outline(outline_writer &w, const token *t, const outline_dialect &dialect) {
  int64_t level = w.depth + 1;
  if (dialect.drops_central_topic && w.depth == -1) {
    // The central topic yields neither heading nor note. Moving to 0 puts its children at level 1,
    // and its closing tag takes the depth back to -1.
    w.depth = 0;
    return;
  }
  uint64_t attributes = t->start + dialect.attribute_offset;
  if (char *text = xml_attribute_value(w.source, w.source_length, attributes, "text")) {
    // The preamble gets no heading, but its note is still written below as plain text.
    if (strcmp(text, outline_preamble_marker) != 0) write_text(w, text, level);
    free(text);
  }
  if (char *note = xml_attribute_value(w.source, w.source_length, attributes, dialect.note_attribute)) {
    append_decoded(w.target, note);
    free(note);
  }
  if (w.target == w.metadata) {
    dstring_append(w.target, "  \n");
  } else if (w.body->length) {
    char last = w.body->buffer[w.body->length - 1];
    if (last != '\n' && last != '\r') dstring_append_bytes(w.body, "\n", 1);
  }
  // An empty tag has no closing tag to undo the step. At depth 0, an opened outline puts its child
  // at level 2, while an empty one leaves its next sibling at level 1.
  if (t->type != dialect.empty_kind) w.depth = level;
}

}  // namespace

void outline_replace_source(md_engine *e, DString *text) {
  DString *source = e->source;
  free(source->buffer);
  source->buffer = text->buffer;
  source->length = text->length;
  source->capacity = text->capacity;
  // The buffer now belongs to the source, so only the emptied record is released here.
  dstring_free(text, false);
}

void outline_to_markdown(md_engine *e, const token *chain, const outline_dialect &dialect) {
  if (!e || !e->source || !chain) return;
  outline_writer w{e->source->buffer,    e->source->length, dstring_new(nullptr),
                   dstring_new(nullptr), nullptr,           dialect.initial_depth};
  if (!w.body || !w.metadata) {
    dstring_free(w.body, true);
    dstring_free(w.metadata, true);
    return;
  }
  w.target = w.body;
  for (const token *t = chain->next; t; t = t->next) {
    if (t->type == dialect.closing_kind) {
      --w.depth;
    } else if (t->type == dialect.metadata_kind) {
      ++w.depth;
      w.target = w.metadata;
    } else if (is_outline_kind(dialect, t->type)) {
      write_outline(w, t, dialect);
    }
  }
  // The metadata lines come first, then the body. A blank line ends the
  // metadata block: without it the body's first lines would be read as the
  // last value's continuation.
  const char first = w.body->length ? w.body->buffer[0] : '\n';
  if (w.metadata->length && first != '\n' && first != '\r') dstring_append_bytes(w.metadata, "\n", 1);
  dstring_append_bytes(w.metadata, w.body->buffer, w.body->length);
  dstring_free(w.body, true);
  outline_replace_source(e, w.metadata);
}
