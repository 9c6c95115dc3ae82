// The pieces of the WordprocessingML writer that its files share: the token
// walk (docx_body.cpp), links and notes (docx_links.cpp), pictures
// (docx_pictures.cpp) and the package parts (docx_package.cpp).
//
// `body` is the part being written (the document or the footnotes) and
// `rels` the relationships of that part.
#pragma once

#include <cstddef>
#include <cstdio>

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"
#include "writer_shared.h"

// Appends a literal; a decimal integer.
template <size_t N>
inline void docx_put(DString *out, const char (&literal)[N]) {
  dstring_put(out, literal, N - 1);
}
inline void docx_put_int(DString *out, long value) { dstring_append_int(out, value); }

// A part that goes to its file as it grows, so that a long document never
// sits whole in memory, whatever its markup multiplies the text by (a run of
// some sixty bytes for each character of a line of punctuation).
struct docx_part_file {
  DString *text;  // what has not gone to the file yet
  FILE *file;     // none when it could not be opened or written
  DString *path;
  uint64_t spilled;  // bytes that went to the file
};
constexpr uint64_t DOCX_PART_SPILL_BYTES = 1 << 20;

// Moves what a part holds into its file when the pad names the part among
// its files; other buffers keep their text.
void docx_spill_part(DString *part, scratch_pad *pad);
inline void docx_spill_large_part(DString *part, scratch_pad *pad) {
  if (part->length >= DOCX_PART_SPILL_BYTES) docx_spill_part(part, pad);
}

// Numbers the equations the document's formulas refer to, before the text
// is written; forgets the numbers once it is.
void docx_number_equations(const char *source, const token *root, scratch_pad *pad);
void docx_forget_equation_numbers(scratch_pad *pad);

// Walks a chain: the depth guard of 1000 levels and the skip counter.
void docx_export_token_tree(DString *body, DString *rels, const char *source, token *first, scratch_pad *pad);
void docx_export_token(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
// The literal text of a code span's tokens, inside one text element.
void docx_export_token_tree_raw(DString *body, const char *source, token *first, scratch_pad *pad);

// Runs: a text (escaped here), one character, a token's source bytes, or
// text that is already XML (an entity, say). Inside a hyperlink's run they
// write the bare text.
// A run of right-to-left script is marked so (`right_to_left`).
void docx_print_run_properties(DString *body, const scratch_pad *pad, bool right_to_left = false);
// A paragraph's direction among its properties: right to left is marked.
inline void docx_put_paragraph_direction(DString *body, block_direction direction) {
  if (direction.own == TEXT_RIGHT_TO_LEFT) docx_put(body, "<w:bidi/>\n");
}
// Opens a run in a character style ("Link", "Code"), with the table's type
// size where a table's text is set smaller.
void docx_open_styled_run(DString *body, const scratch_pad *pad, const char *style);
void docx_print_text_run(DString *body, const char *text, size_t length, scratch_pad *pad);
inline void docx_print_text_run(DString *body, const char *text, scratch_pad *pad) {
  docx_print_text_run(body, text, __builtin_strlen(text), pad);
}
void docx_print_markup_run(DString *body, const char *xml_text, scratch_pad *pad);
// A line break: an element of its own run, or of the link's run.
void docx_print_line_break(DString *body, const scratch_pad *pad);
void docx_print_token_text_run(DString *body, const token *t, const char *source, scratch_pad *pad);

// A hyperlink's text is one run; what needs runs of its own (code, pictures,
// note marks) closes that run and opens it again afterwards.
// Suspending reports whether a link run was open; resuming reopens it then.
bool docx_suspend_link_run(DString *body, scratch_pad *pad);
void docx_resume_link_run(DString *body, scratch_pad *pad, bool suspended);

// Appends one relationship line and returns its id number.
int docx_add_relationship(DString *rels, scratch_pad *pad, const char *type, const char *target,
                          bool external);

// Links, autolinks, note references and their locators.
void docx_export_bracket(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_image_bracket(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_angle_link(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_footnote(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_glossary(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_abbreviation(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad);
void docx_export_citation(DString *body, DString *rels, const char *source, token *locator, token *citation,
                          scratch_pad *pad);

// An inline picture; writes nothing when the file cannot be read, sized or
// copied into the package.
struct link_record;
void docx_export_image(DString *body, DString *rels, const link_record *link, scratch_pad *pad);

// The width in points a picture asks for in a table's cell: its width
// attribute's length, else its height's in its proportions, else its own
// pixels; 0 for a share of the cell or a picture that cannot be read.
double docx_picture_width(const char *source, const token *picture, const scratch_pad *pad);

// The caption under a picture that stands alone in its paragraph (`skip`
// siblings after it are its link's): the picture's text, in a paragraph of
// its own after the picture's.
void docx_figure_caption(DString *body, DString *rels, const char *source, token *image, int16_t skip,
                         scratch_pad *pad);

// The notes' bodies: a paragraph style by note kind (109 footnote, 110
// glossary, 111 citation) for the paragraphs after a note's first.
void docx_export_note_rest(DString *body, DString *rels, const char *source, const token *content,
                           uint16_t kind, scratch_pad *pad);

// Where the text of a list item at `level` stands, in twentieths of a point:
// the left indent of its numbering level (Word's levels 0 to 8), which the
// item's later blocks keep.
inline long docx_list_indent(int level) { return 720 + 360 * (level < 8 ? level : 8); }
// The hanging indent of a numbering level: where its bullet or number goes.
constexpr long DOCX_LIST_HANGING = 360;
// Where a footnote's text stands, its mark hanging before it (the Footnote
// style's indent).
constexpr long DOCX_FOOTNOTE_INDENT = 360;

// Numbering: records that the list of the current numbering id has a list of
// this kind at this level.
void docx_record_list_level(scratch_pad *pad, int level, bool bulleted);

// The caller's page when it is one a reader can lay out (a positive size,
// margins that leave room), else A4 with margins of an inch.
struct docx_page;
const docx_page &docx_page_of(const scratch_pad *pad);

// Sections. A table too wide for the paper's width stands on the paper
// turned, in a section of its own, which ends before the next block that
// is not such a table. Only the document's part has sections (a note's
// text stands on the page of its mark).
bool docx_can_turn_page(const DString *part, const scratch_pad *pad);
// The page turned, when it is taller than wide; false when it is not.
bool docx_turned_page(const scratch_pad *pad, docx_page *turned);
// Sets what follows on the paper turned or not: the section written so far
// ends unless it holds nothing yet.
void docx_turn_page(DString *body, DString *rels, scratch_pad *pad, bool turned);
// A heading begins in the part, or has ended: a page turned for what follows
// it turns before it (and before the headings right above it).
void docx_heading_begins(const DString *part, scratch_pad *pad);
void docx_heading_ends(const DString *part, scratch_pad *pad);
// The properties of the section that ends here.
void docx_section_properties(DString *body, DString *rels, scratch_pad *pad);
