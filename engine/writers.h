// Entry points of the output writers that the export dispatch calls. Each
// appends to `out` the output of one token and its children (or of a list
// or a document frame), reading and updating the export's scratch_pad.
#pragma once

#include "dstring.h"
#include "token.h"

struct scratch_pad;
struct string_table;

// HTML
void html_start_complete_document(DString *out, scratch_pad *pad);
void html_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
// The footnotes, the glossary and the citations that the text used, each
// section in the order of first use, every note listed once.
void html_export_note_lists(DString *out, const char *source, scratch_pad *pad);
void html_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
// The page's end; `xhtml`: its footer (raw HTML) as html_put_raw writes it.
void html_end_complete_document(DString *out, string_table *metadata_by_key, bool xhtml);

// LaTeX and its variants
// `source_length`: the bytes of the source that the export writes from.
void latex_start_complete_document(DString *out, const char *source, uint64_t source_length,
                                   scratch_pad *pad);
void latex_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
// The glossary of a complete document: every entry it defines, by term,
// with its description, after the text (on a slide of its own in Beamer).
void latex_export_glossary_list(DString *out, scratch_pad *pad);
void latex_export_bibliography(DString *out, const char *source, scratch_pad *pad);
void latex_end_complete_document(DString *out, scratch_pad *pad);
void beamer_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
void beamer_update_frames(DString *out, token *header, scratch_pad *pad);
void memoir_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
void beamer_export_bibliography(DString *out, const char *source, scratch_pad *pad);
void beamer_end_complete_document(DString *out, scratch_pad *pad);
// Bytes of the output from `from` on that are not well-formed UTF-8, and
// the noncharacters U+FFFE and U+FFFF, become U+FFFD, which LaTeX reads
// (and the document frame declares), as the other formats show them.
void latex_replace_malformed_utf8(DString *out, uint64_t from);
// Breaks the output's lines (from `from`) too long for TeX's input buffer
// where a line end reads as what stood there (latex_long_lines.cpp).
void latex_break_long_lines(DString *out, uint64_t from);

// OpenDocument and outlines
void odf_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_document(DString *out, const char *source, token *root, scratch_pad *pad);
void opml_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
void itmz_export_token(DString *out, const char *source, token *t, scratch_pad *pad);
void opml_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
void itmz_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
