// Writing an accepted outline (OPML or ITMZ) as Markdown in place of the
// engine's source: metadata lines first, then one heading per outline, each
// followed by its note.
#pragma once

#include <cstdint>

#include "md_engine.h"
#include "outline_tokens.h"

// How a format's tags map onto the walk.
struct outline_dialect {
  uint16_t closing_kind;       // closes a level
  uint16_t metadata_kind;      // opens a level and sends the rest of the walk to the metadata
  uint16_t outline_kinds[3];   // write an outline
  uint16_t empty_kind;         // one of outline_kinds that leaves the depth unchanged
  uint8_t attribute_offset;    // bytes from a tag's start to its attribute list
  const char *note_attribute;  // the attribute that holds a note
  int initial_depth;
  bool drops_central_topic;  // an outline met at depth -1 writes nothing and opens level 0
};

constexpr outline_dialect opml_dialect = {
    OPML_TOK_OUTLINE_END,
    OPML_TOK_METADATA_OUTLINE,
    {OPML_TOK_OUTLINE_START, OPML_TOK_PREAMBLE_OUTLINE, OPML_TOK_OUTLINE_EMPTY},
    OPML_TOK_OUTLINE_EMPTY,
    8,  // "<outline"
    "_note",
    0,
    false,
};

// A mind map's central topic is its title, not a heading.
constexpr outline_dialect itmz_dialect = {
    ITMZ_TOK_TOPIC_END,
    ITMZ_TOK_METADATA_TOPIC,
    {ITMZ_TOK_TOPIC_START, ITMZ_TOK_PREAMBLE_TOPIC, ITMZ_TOK_TOPIC_EMPTY},
    ITMZ_TOK_TOPIC_EMPTY,
    6,  // "<topic"
    "note",
    -1,
    true,
};

// The longest run of "#" a heading gets. Accepted nesting stays far below it
// (the parser's stack holds at most 96 open outlines); only tags the parser
// dropped can go deeper, and without a bound the output of such a text grows
// with the square of its length.
constexpr int64_t OUTLINE_MAX_HEADING_MARKS = 100;

// The source record takes the text's buffer, length and capacity; its old
// buffer is released and the text record freed.
void outline_replace_source(md_engine *e, DString *text);

// Walks every token of the chain (also those the parser dropped), reading
// attributes from the engine's source, and replaces the source with the
// Markdown text.
void outline_to_markdown(md_engine *e, const token *chain, const outline_dialect &dialect);
