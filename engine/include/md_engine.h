// One parse of one text: the source, the token tree, the dialect bits, the
// pairing tables and the stacks in which the parse and the export collect
// headers, tables, definitions and their records.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "stack.h"
#include "token.h"

struct token_pair_engine;
struct asset;

// Extension bits.
namespace ext {
constexpr uint64_t compatibility_mode = 0x1;
constexpr uint64_t complete_document = 0x2;
constexpr uint64_t snippet = 0x4;
constexpr uint64_t smart_typography = 0x8;
constexpr uint64_t notes = 0x10;
constexpr uint64_t no_labels = 0x20;
constexpr uint64_t docx_export = 0x40;  // set by the DOCX export; nothing in the engine reads it
constexpr uint64_t no_metadata = 0x80;
constexpr uint64_t critic_markup = 0x200;
constexpr uint64_t critic_accept = 0x400;
constexpr uint64_t critic_reject = 0x800;
constexpr uint64_t random_note_ids = 0x1000;
constexpr uint64_t transclusion_engine = 0x2000;
constexpr uint64_t opml_input = 0x4000;
constexpr uint64_t itmz_input = 0x8000;
constexpr uint64_t random_header_labels = 0x10000;
constexpr uint64_t app_image_scheme = 0x20000;

// The sets the app's readers pass.
constexpr uint64_t highlighter_set = no_labels;                                // the editor's styling parse
constexpr uint64_t outline_menu_set = no_labels | no_metadata;                 // "Go to"'s headings
constexpr uint64_t anchors_set = snippet | no_labels | no_metadata;            // the preview's scroll anchors
constexpr uint64_t full_page_set = complete_document | notes | critic_markup;  // a whole HTML page
constexpr uint64_t preview_body_set = snippet | notes | critic_markup;         // the preview's body
constexpr uint64_t docx_body_set = notes | docx_export;
constexpr uint64_t epub_set = 0;
constexpr uint64_t transclusion_set = transclusion_engine;
}  // namespace ext

// Order of the pairing tables in md_engine::pair_tables.
enum pair_table_index { PAIRS_CRITIC = 0, PAIRS_HTML_COMMENT = 1, PAIRS_BRACKETS = 2, PAIRS_EMPHASIS = 3 };

struct md_engine {
  DString *source;  // freed only when engine_free is asked to
  token *root;      // the tree of the last parse; freed with the engine
  uint64_t extensions;
  uint16_t depth;  // nesting of block parses; 0 between parses
  bool allow_metadata;
  token_pair_engine *pair_tables[4];  // shared by all engines of the same dialect; read-only
  stack *abbreviations;               // note records (owned)
  stack *citations;                   // note records (owned)
  stack *critic_tokens;               // borrowed tokens
  stack *definitions;                 // definition block tokens, borrowed
  stack *footnotes;                   // note records (owned)
  stack *glossary;                    // note records (owned)
  stack *headers;                     // header block tokens, borrowed
  stack *links;                       // link records (owned)
  stack *metadata;                    // metadata_entry records (owned)
  stack *tables;                      // table block tokens, borrowed
  int16_t language;
  int16_t quotes_language;
  asset *assets;       // what the last export left behind
  int32_t label_seed;  // random header-label number of the last export
  bool exported;       // the tree went to a writer: exporting again waits for a new parse
  stack *nested_parsers;  // block parser records of the deep nested parses, one a level (owned; made on need)
};

inline bool engine_has_bit(const md_engine *e, uint64_t bit) { return (e->extensions & bit) != 0; }
