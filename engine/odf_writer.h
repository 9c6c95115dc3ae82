// The pieces of the OpenDocument content writer that its two files share:
// the token writer (odf_writer.cpp) and links, pictures, notes and the table
// of contents (odf_links.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"

// Chain walks: the depth guard of 1000 levels and the skip counter.
void odf_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
void odf_export_token_tree_raw(DString *out, const char *source, token *first, scratch_pad *pad);

// Text with escaping: tabs as tab elements, line ends as line breaks when
// asked (else kept), and nothing a document holds can open markup.
void odf_print_char(DString *out, char c, bool line_breaks);
void odf_print_text(DString *out, const char *text, size_t length, bool line_breaks);
inline void odf_print_text(DString *out, const char *text, bool line_breaks) {
  if (text) odf_print_text(out, text, __builtin_strlen(text), line_breaks);
}

// Links, pictures, note references and the table of contents.
void odf_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad);
void odf_export_citation(DString *out, const char *source, token *locator, token *citation, scratch_pad *pad);
void odf_export_toc(DString *out, const char *source, token *t, scratch_pad *pad);
