// Creating, resetting, parsing and freeing an engine.
//
// How a text flows through the engine, file by file:
//  0. transclusion.cpp: "{{file}}" markers replaced by the files' text, on request, before the parse;
//     opml_reader.cpp and itmz_reader.cpp turn outline input into Markdown first; engine_parse
//     reads NUL bytes as U+FFFD (engine.cpp).
//  1. lexer.cpp (with scanners.cpp): the text cut into lines holding inline tokens; each line typed.
//  2. block_parser.cpp: the block grammar (block_grammar_tables.h run by lalr_parser.cpp) groups the
//     typed lines into blocks: paragraphs, lists, quotes, code, tables, definitions, metadata.
//  3. block_finish.cpp: a block's lines flattened into one inline chain, table rows cut into cells,
//     metadata read, list items and notes parsed again as blocks.
//  4. pairing.cpp (tables in pair_tables.cpp): CriticMarkup, comments, brackets, emphasis and quotes
//     paired. Steps 1 to 4 are engine_parse (engine.cpp).
//  5. export.cpp: engine_export turns definitions into records (definitions.cpp), headers and tables
//     into link targets, applies the metadata settings and tags terms (term_trie.cpp), makes the
//     writer state (scratch_pad.cpp) and hands the tree to the writer of the format.
//  6. One writer per format, on shared decisions (writer_shared.cpp) and references
//     (reference_lookup.cpp): html_writer + html_links; latex_writer + latex_links, latex_math
//     (formulas in amsmath's forms, checked by latex_formula_check against the commands the
//     preamble defines, in latex_math_commands.h), latex_frame, latex_letters (the characters'
//     LaTeX of latex_characters.h, letters with combining accents composed by
//     latex_compositions.h), latex_variants (Beamer, Memoir), latex_long_lines (lines cut for
//     TeX's buffer);
//     odf_writer + odf_links; docx_body + docx_links, docx_pictures, docx_package, tex_math
//     (formulas as Word equations, the commands it knows in tex_math_tables.h) (both office
//     writers read picture files through picture_files; the paper writers, LaTeX, OpenDocument and
//     DOCX, size a table's columns and type through table_layout); outline_export (OPML, ITMZ);
//     epub_nav. Which way a block's text runs is decided in writer_shared, by the letters of
//     text_direction_tables.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "md_engine.h"

constexpr size_t ENGINE_WHOLE_SOURCE = static_cast<size_t>(-1);

// The output formats of an export (export.h). The export functions take the
// code as an integer, and a code without a writer writes nothing; the app
// names a format through this type.
enum output_format_code : int16_t {
  FORMAT_HTML = 0,
  FORMAT_EPUB = 1,  // the page of an EPUB book: HTML with its assets stored, always framed
  FORMAT_LATEX = 2,
  FORMAT_BEAMER = 3,
  FORMAT_MEMOIR = 4,
  FORMAT_ODF = 5,              // OpenDocument content
  FORMAT_ODF_WITH_ASSETS = 6,  // OpenDocument content, its pictures stored as assets
  FORMAT_HTML_WITH_ASSETS = 7,
  FORMAT_HTML_WITH_ASSETS_ALT = 8,
  FORMAT_OPML = 9,
  FORMAT_ITMZ = 10,
  FORMAT_NONE = 11,
  FORMAT_HTML_RECORDING_ASSETS = 12,  // written as HTML, its assets recorded
  FORMAT_DOCX = 13,                   // written by the DOCX writer (docx_writer.h), never by engine_export
};

// Longest text the engine parses: token offsets and lengths are 32-bit.
// A longer text (or outline input that converts to one) is refused:
// engine_parse returns nothing and engine_has_metadata answers false.
constexpr uint64_t ENGINE_TEXT_LIMIT = UINT32_MAX;

md_engine *engine_create(DString *source, uint64_t extensions);
md_engine *engine_create_with_text(const char *text, uint64_t extensions);
void engine_reset(md_engine *e);
void engine_free(md_engine *e, bool free_source);
// A thread keeps the memory of its last tokens (up to 2 MiB) for its next
// parse; this gives it back once no token of this thread's is left in it,
// for a caller that keeps no tree between its parses. The thread still keeps
// one emptied slab of small pages for its next short parse, no more than
// 512 KiB of it in use.
void engine_release_token_memory();

// Reads each paragraph separator (U+2029) of a text as a line end, as the
// app's text view reads it, except inside a table, whose row it would cut in
// two: there it becomes a line separator (U+2028), which breaks the line in
// the cell. Tables are found by a parse with the extensions; outline input
// is left as it is.
void engine_read_paragraph_separators(DString *text, uint64_t extensions);

// Parses the first `length` bytes of the source (ENGINE_WHOLE_SOURCE for all)
// into a token tree and returns its document token; the caller stores it in
// `root`, where the engine frees it with the next parse, reset or free.
// Nothing when the text to parse is longer than ENGINE_TEXT_LIMIT.
token *engine_parse(md_engine *e, size_t length);

// Whether the source opens with a metadata block; its byte length goes
// through `length` when it does.
bool engine_has_metadata(md_engine *e, size_t *length);

// The value of the document's metadata key (keys in label form: "title",
// "author", ...) as the last parse read it; none when the key is absent. The
// first entry of a key wins, as in the writers.
const char *engine_metadata_value(const md_engine *e, const char *key);
