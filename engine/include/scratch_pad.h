// The writer state of one export and the records of a document's link and
// note definitions and of the files an output refers to.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "engine.h"
#include "stack.h"
#include "string_table.h"
#include "token.h"

// Kinds of link_record.
constexpr int16_t LINK_INLINE = 1;
constexpr int16_t LINK_REFERENCE = 4;
constexpr int16_t LINK_INTERNAL = 8;

struct link_attribute {
  char *key;
  char *value;
  link_attribute *next;
};

struct link_record {
  token *label_token;  // borrowed; none for inline links
  char *label;         // label form of the label token's text
  char *clean_text;    // clean, lowercased text inside the label token
  char *url;           // cleaned destination
  char *title;         // or none
  link_attribute *attributes;
  int16_t kind_flags;
};

struct note_record {
  token *label_token;    // borrowed; none for inline footnotes
  char *label;           // for an abbreviation, the abbreviation
  char *clean_text;      // for a glossary entry the term, for an abbreviation the expansion
  token *content;        // a paragraph (77) heading the note's chain of blocks
  int use_number;        // position in the export's used list, -1 until first use
  uint8_t owns_content;  // the content is a wrapper paragraph made for the record
};

struct asset {
  char *source_url;   // as the writer gave it
  char *stored_name;  // a random UUID
  asset *next;        // the engine keeps the assets of its last export as a chain
};

// Language codes and quotation styles.
enum language_code : int16_t { LANG_EN, LANG_ES, LANG_DE, LANG_FR, LANG_NL, LANG_SV, LANG_HE };
enum quotes_code : int16_t {
  QUOTES_ENGLISH,
  QUOTES_DUTCH,
  QUOTES_FRENCH,
  QUOTES_GERMAN,
  QUOTES_GERMAN_GUILLEMETS,
  QUOTES_SPANISH,
  QUOTES_SWEDISH,
};

constexpr uint16_t WRITER_DEPTH_LIMIT = 1000;
constexpr int16_t HEADER_LEVEL_UNSET = -10;

struct scratch_pad {
  string_table *links_by_key;     // link_record, borrowed from the engine
  string_table *metadata_by_key;  // metadata_entry, borrowed from the engine
  uint64_t extension_bits;
  output_format_code output_format;
  output_format_code
      raw_format;  // whose raw content ("{=format}") the HTML writer takes; the format asked for
  int16_t trailing_newlines;
  int16_t tight_list;
  int16_t write_para_end;
  int16_t skip_count;

  // DOCX writer state.
  int32_t docx_numbering_id;
  int16_t docx_list_level;
  int8_t docx_in_hyperlink;
  int32_t docx_rel_counter;  // relationship and bookmark ids: one per link, picture, heading, note
  int32_t docx_bookmark_counter;
  const char *docx_resource_dir;
  const char *docx_package_dir;
  int32_t docx_strong_depth;
  int32_t docx_emphasis_depth;
  int32_t docx_strike_depth;
  int32_t docx_baseline_shift;
  int16_t item_paragraph_open;              // a list item has opened the paragraph its text continues
  int32_t docx_drawing_counter;             // last drawing object id
  DString *docx_list_kinds;                 // per numbering id, the kind of list met at each level
  const struct docx_settings *docx_caller;  // page numbers and picture sizes, from the caller
  int16_t docx_copy_failed;                 // a picture could not be copied into the package
  struct docx_part_file *docx_part_files;   // parts that go to their files as they grow; none ends them
  int32_t docx_footer_id;                   // the footer's relationship, made when a section first names it
  int32_t docx_sections_ended;
  int8_t docx_page_turned;      // the section being written sets its pages on the paper turned
  uint64_t docx_section_start;  // where its text starts in the document's part
  // Where the last headings (one or several in a row) of the document's part
  // start and end: a table right after them that turns the page takes them
  // to its turned page.
  uint64_t docx_heading_start, docx_heading_end;
  // The last text run written, in which part, from where to where: a run of
  // the same properties right after it goes on in it.
  const DString *docx_run_part;
  uint64_t docx_run_start, docx_run_end;
  // The equations the formulas label and the numbers references to them
  // print; none where no formula refers to one.
  struct tex_equation_labels *docx_equation_labels;

  int32_t note_paragraphs_left;
  stack *footnotes_used;           // note_record, in order of first use
  stack *footnotes_owned;          // inline footnotes made during this export
  string_table *footnotes_by_key;  // note_record of the engine
  int32_t footnote_in_progress;    // note numbers count every note a document uses
  int32_t footnote_seed;
  int32_t label_seed;
  int32_t labels_drawn;
  stack *citations_used;
  stack *citations_owned;
  string_table *citations_by_key;
  int32_t citation_in_progress;
  char *bibtex_path;
  stack *glossary_used;
  stack *glossary_owned;
  string_table *glossary_by_key;
  int32_t glossary_in_progress;
  stack *abbreviations_used;
  stack *abbreviations_owned;
  string_table *abbreviations_by_key;

  int16_t language;
  int16_t quotes_language;
  int16_t header_level_base;
  stack *headers;       // borrowed from the engine
  stack *outline_open;  // open header tokens of the outline writers
  int16_t outline_text_written;
  uint16_t depth;  // writer recursion depth

  int16_t table_header_row;
  uint32_t table_columns;  // letters in table_align
  uint32_t table_cell_index;
  char *table_align;  // NUL-terminated alignment letters, one per column
  uint32_t table_align_capacity;
  int16_t table_half_points;  // the size of a table's text set smaller than the body's, or 0
  // The office writers: the width of the text of the cell being written
  // (points; 0 outside a cell or unknown), which no picture in it exceeds.
  double table_cell_text_width;
  // DOCX: a table too wide to stand whole is written as groups of its
  // columns, one table each: the columns of the group being written (from
  // first to before end), and whether it repeats the table's first column.
  uint32_t docx_group_first, docx_group_end;
  int8_t docx_group_repeats_first;
  // DOCX: the widths of the group's grid columns (points, padding
  // included; none where the table was not measured).
  const double *docx_grid_widths;

  int16_t odf_block_type;
  // OpenDocument: the widths of the table's columns (points, padding
  // included; none where the table was not measured).
  const double *odf_column_widths;
  int8_t text_direction;        // of the block being written (text_direction), which those inside inherit
  // Block directions (writer_shared): whether the text holds a right-to-left
  // letter at all (0 not known yet, 1 no, 2 yes), and the last block searched
  // for its first strong letter, where the blocks inside it find theirs
  // without searching again.
  int8_t text_right_to_left;
  uint32_t source_length;
  struct {
    uint32_t from, end;  // the block's text
    uint32_t letter_at;  // where its first strong letter stands; `end` when none does
    int8_t letter;       // that letter's direction (strong_direction)
    int8_t valid;
  } direction_search;
  int16_t note_text_depth;      // notes written where they are cited: texts being written
  stack *deferred_notes;        // cited_note: first met inside a note's text, written after it
  string_table *assets_by_url;  // asset records, owned until handed to the engine
  int16_t copy_assets;
  int16_t record_assets;
  stack *critic_tokens;  // borrowed from the engine

  // LaTeX writers.
  stack *open_sections;          // Beamer: headers whose frame or article block is open
  // Beamer: the block of the body's own chain being written (headers inside
  // it open no frames); the frame that holds text no frame header opened,
  // closed by a header of this effective level or above (0: none open); the
  // open frame's option that lets it run on over more slides (an offset in
  // the output; 0: none); what the last header of the body opened (1 a part,
  // 2 a section, 0 anything else), whose title a frame of text right under
  // it takes.
  const token *beamer_body_block;
  int16_t beamer_loose_frame_level;
  uint64_t beamer_frame_breaks_at;
  int8_t beamer_heading_above;
  int16_t latex_argument_depth;  // nonzero while the output goes into a macro argument
  int16_t latex_table_depth;     // nonzero while a table's cells are written
  // While a table is written: the texts of the notes marked in its cells,
  // for after the row or the table, and how many; the glossary entries and
  // acronyms its cells define, for before it.
  DString *latex_table_notes;
  int32_t latex_table_note_count;
  DString *latex_table_definitions;
  // The numbers of the document's equations and the labels that name them
  // (none where no label is used and only labelled equations are numbered).
  struct latex_equation_numbers *latex_equations;
  // Whether formulas are checked against the commands the exported
  // preamble defines (only where the writer writes that preamble); the
  // commands the document's own preamble lines define (names owned by the
  // table, as its keys), and the packages loaded for formulas (bits).
  int8_t latex_check_formulas;
  string_table *latex_defined_commands;
  uint32_t latex_math_packages;
};

scratch_pad *scratch_pad_new(md_engine *e, int16_t format);
void scratch_pad_free(scratch_pad *pad);

inline bool pad_has_bit(const scratch_pad *pad, uint64_t bit) { return (pad->extension_bits & bit) != 0; }

// Appends line feeds until the output ends with `count` of them.
void pad_newlines(DString *out, int count, scratch_pad *pad);

// Whether a raw filter ("html", "latex", "*", ...) admits the format.
bool raw_filter_matches_format(const char *filter, int16_t format);
// The same for a raw-filter pair "{=...}" of the source.
bool raw_token_matches_format(const token *t, const char *source, int16_t format);

asset *asset_lookup(const scratch_pad *pad, const char *url);
void asset_store(scratch_pad *pad, const char *url);
void asset_chain_free(asset *first);
