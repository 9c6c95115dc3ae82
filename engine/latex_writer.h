// The pieces of the LaTeX writer that its parts share: the token writer
// (latex_writer.cpp), links, images and notes (latex_links.cpp), formulas
// (latex_math.cpp), the document frame and bibliography (latex_frame.cpp)
// and the Beamer and Memoir variants (latex_variants.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"
#include "writers.h"

template <size_t N>
inline void latex_put(DString *out, const char (&literal)[N]) {
  dstring_put(out, literal, N - 1);
}

// Chain walks: the depth guard of 1000 levels and the skip counter. Each
// token goes to the token writer of the export's format, so that Beamer and
// Memoir treat their headers and code blocks at every depth.
void latex_export_token_of_format(DString *out, const char *source, token *t, scratch_pad *pad);
inline void latex_export_children(DString *out, const char *source, token *t, scratch_pad *pad) {
  latex_export_token_tree(out, source, t->child, pad);
}
// The content of code blocks and code spans (skip rule, no depth guard).
void latex_export_token_tree_verbatim(DString *out, const char *source, token *first, scratch_pad *pad);
void latex_export_token_verbatim(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_token_tree_tt(DString *out, const char *source, token *first, scratch_pad *pad);
void latex_export_token_tt(DString *out, const char *source, token *t, scratch_pad *pad);

// Whether a Beamer frame is open. Slides skip what stands outside frames by
// reading it as commands: verbatim text there must not be.
bool beamer_frame_open(const scratch_pad *pad);

// A code block's lines as a listing, in its language if it names one (a
// listing, unlike verbatim text, breaks lines too long for the page).
// Inside a macro argument, where verbatim text cannot stand, the lines are
// written as escaped typewriter text.
void latex_export_code_lines(DString *out, const char *source, token *first, scratch_pad *pad,
                             const char *language);

// Escaping.
void latex_print_char(DString *out, char c);
// Bytes through latex_print_char: metadata values, addresses shown as text.
void latex_print_escaped(DString *out, const char *text, size_t length);
inline void latex_print_escaped(DString *out, const char *text) {
  if (text) latex_print_escaped(out, text, __builtin_strlen(text));
}
// Document text: only the characters TeX gives a meaning are escaped.
void latex_print_text(DString *out, const char *text, size_t length);
// Characters beyond ASCII (latex_letters.cpp). A character's entry in the
// writers' character table, or none.
struct latex_character;
const latex_character *latex_character_entry(uint32_t code_point);
// What a character becomes: the table's LaTeX, or its code point in a box.
// A Cyrillic, Greek or Vietnamese letter goes through its script's command,
// which picks the font encoding (or the box where TeX lacks it) and the
// math form; a built letter through the one that names it for the PDF.
void latex_put_character(DString *out, uint32_t code_point);

// A letter written with combining marks after it: the table's character
// that the letter and marks compose to, with the marks that are left.
constexpr size_t LATEX_MOST_MARKS = 4;
struct latex_letter {
  uint32_t letter;
  uint32_t marks[LATEX_MOST_MARKS];
  size_t mark_count;
  size_t length;  // the bytes of the marks
};
// Reads the combining marks at `text` that follow `letter` and composes
// them. False when no mark follows, when more than LATEX_MOST_MARKS do, or
// when marks are left that cannot be built on the letter: the text then
// stays as written.
bool latex_compose_letter(uint32_t letter, const char *text, size_t length, latex_letter *result);
// The composed character, or the letter built with the marks left.
void latex_put_letter(DString *out, const latex_letter &letter);
// At `text`, combining marks after the character that `out` ends with
// (written at `written_from` or after): that character is written again
// with them, composed or built. Returns the bytes of the marks taken, or 0.
size_t latex_put_marked_letter(DString *out, uint64_t written_from, const char *text, size_t length);
// Whether a byte may start a combining mark the writers compose.
constexpr bool latex_may_start_mark(unsigned char byte) { return byte == 0xCC || byte == 0xCD; }

// Code as typed: its quotes upright, not turned into typographic ones, so
// that code copied from the page still runs.
void latex_print_code_text(DString *out, const char *text, size_t length);

// Text of an optional argument: escaped, with brackets kept in braces.
void latex_print_option_text(DString *out, const char *text, size_t length);
// A link target for \href: "%" and "#" escaped, braces, backslashes,
// controls and spaces percent-encoded.
void latex_print_url(DString *out, const char *url);
// A file name for \input, \includegraphics and \bibliography: the bytes that
// would end or change the argument, or that LaTeX reads as quotes, are left out.
void latex_print_file_name(DString *out, const char *name);
// A picture's path for \includegraphics: the file's real name, its percent
// escapes decoded, with every character TeX would read otherwise (spaces,
// "#", "%", "_", "~", "&"...) standing as itself.
void latex_print_picture_path(DString *out, const char *url);
// A file's path as the file system names it (no escapes to decode), written
// as a picture's path is.
void latex_print_file_path(DString *out, const char *path);
// A key of \cite, \autoref and the like: the bytes TeX reads as commands,
// groups or comments, commas and spaces are left out; "_" stays.
void latex_print_key(DString *out, const char *key, size_t length);
// A label of \label, \autoref, \bibitem and the citations.
inline void latex_print_label(DString *out, const char *label) {
  if (label) latex_print_key(out, label, __builtin_strlen(label));
}
// A glossary or acronym key made of ASCII letters and digits; every other
// byte is written as "-" and two hexadecimal digits.
void latex_print_glossary_key(DString *out, const char *term);

// A typographic quote (162 to 165) by the quotation style.
void latex_print_localized_char(DString *out, int quote, const scratch_pad *pad);
// A new copy of an image dimension with "px" turned into "pt".
char *dimension_px_to_pt(const char *text);

// Text that goes into a macro argument in horizontal mode (a header, a
// term): no figures, no verbatim text, no paragraph breaks.
void latex_export_argument_text(DString *out, const char *source, token *first, scratch_pad *pad);

// A header as `command` (which opens a brace) with its text, closed and
// followed by its "\label" unless labels are off. The label is that of the
// header's manual "[label]" or of its text; `random_labels` lets the random
// header labels take its place.
void latex_export_header_command(DString *out, const char *source, token *header, scratch_pad *pad,
                                 const char *command, bool random_labels);

// A note first cited in a table's cell, where the table may be typeset
// more than once: writes its mark and gives the table's notes, where its
// text goes, numbered next (`latex_table_note_text` starts it). None
// outside a table, and in a note's text, whose notes follow that note.
DString *latex_table_note_mark(DString *out, scratch_pad *pad);
void latex_table_note_text(DString *notes, scratch_pad *pad);
// Where the definition of a glossary entry or an acronym goes: before the
// table when it is cited in one.
inline DString *latex_definition_output(DString *out, const scratch_pad *pad) {
  return pad->latex_table_definitions ? pad->latex_table_definitions : out;
}

// Floats stay in place ("[H]") where they cannot float: in footnotes and
// other macro arguments.
const char *latex_float_placement(const scratch_pad *pad);

// A formula (latex_math.cpp).
void latex_export_math(DString *out, const char *source, token *t, scratch_pad *pad);

// Links, images and notes.
// The width of the widest picture in a table's cell whose attributes give
// it in a length, in points; 0 for none.
double latex_cell_picture_points(const char *source, scratch_pad *pad, token *cell);
void latex_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad);
void latex_export_citation(DString *out, const char *source, token *locator, token *citation,
                           scratch_pad *pad);

// One bibliography entry per used citation, from "\bibitem" on.
void latex_export_bibliography_items(DString *out, const char *source, scratch_pad *pad);
