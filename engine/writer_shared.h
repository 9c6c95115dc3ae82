// Decisions that every writer takes the same way, each made once here: how a
// code span's edges are trimmed, when an image stands alone as a figure,
// what smart typography turns a character into, what CriticMarkup shows
// under the accept and reject bits, and how a raw fenced block is copied.
// What a decision writes in each format comes from that format's table of
// texts (writer_texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "definitions.h"
#include "dstring.h"
#include "reference_lookup.h"
#include "scratch_pad.h"
#include "token.h"
#include "token_types.h"
#include "utf8.h"

// The sibling walk of every writer: writes the chain from `first` with
// `write(token)`, passing over as many tokens as the skip counter holds, and
// enters no chain once the depth limit is reached (what lies deeper is left
// out without a message). Inlined into each writer's walk, where `write`
// then costs no call.
template <typename Write>
inline __attribute__((always_inline)) void writer_walk_siblings(token *first, scratch_pad *pad,
                                                                Write &&write) {
  if (pad->depth >= WRITER_DEPTH_LIMIT) return;
  ++pad->depth;
  for (token *t = first; t; t = t->next) {
    if (pad->skip_count > 0) {
      --pad->skip_count;
      continue;
    }
    write(t);
  }
  --pad->depth;
}

// Writes a bracket (or image bracket) as the link it stands for, with
// `write(link, skip)`; then frees a temporary record and passes over the
// siblings that belong to the link. False when the bracket names no link, so
// the caller writes its text.
template <typename Write>
bool writer_bracket_link(const char *source, scratch_pad *pad, token *bracket, Write &&write) {
  int16_t skip = 0;
  bool temporary = false;
  link_record *link = resolve_bracket_link(source, pad, bracket, &skip, &temporary);
  if (!link) return false;
  write(link, skip);
  if (temporary) link_free(link);
  pad->skip_count = skip;
  return true;
}

// Notes that a writer puts where they are cited (LaTeX footnotes,
// OpenDocument notes) cannot stand inside one another, and each is written
// once: its first citation writes it there, or, inside another note's text,
// writes a reference mark and has the note follow the outermost note. Every
// later citation, also one from inside the note's own text, is a mark. So
// notes that cite themselves or each other end, and the output grows as the
// input does.
enum cited_note_kind : uint8_t { CITED_FOOTNOTE, CITED_GLOSSARY_ENTRY, CITED_CITATION };
struct cited_note {
  cited_note_kind kind;
  int number;  // in the used list of its kind
  const note_record *note;
};

// Keeps a note first cited inside a note's text for after the outermost note.
void writer_defer_note(scratch_pad *pad, const cited_note &entry);
// Forgets the deferred notes from `first` on (they have been written).
void writer_forget_deferred_notes(scratch_pad *pad, uint64_t first);

// The first citation of a note: `write(note, deferred)` writes a note itself
// (`deferred` for one that follows the outermost note), `mark(note)` the
// reference mark.
template <typename Write, typename Mark>
void writer_first_citation(scratch_pad *pad, const cited_note &entry, Write &&write, Mark &&mark) {
  if (pad->note_text_depth > 0) {
    mark(entry);
    writer_defer_note(pad, entry);
    return;
  }
  const uint64_t first = pad->deferred_notes ? pad->deferred_notes->count : 0;
  ++pad->note_text_depth;
  write(entry, false);
  // Notes first cited in these texts join the list while it is written.
  for (uint64_t i = first; pad->deferred_notes && i < pad->deferred_notes->count; ++i)
    write(*static_cast<const cited_note *>(pad->deferred_notes->items[i]), true);
  --pad->note_text_depth;
  writer_forget_deferred_notes(pad, first);
}

// Trims the whitespace at the inner edges of a code span and hides both
// backtick runs. False when the span has no closing run (nothing changed).
bool code_span_prepare(token *span, const char *source);

// An image stands alone when nothing precedes it and only a line end (and
// a final hard break) follows its link part of `skip` siblings.
bool image_stands_alone(const token *image, int16_t skip);

// Hides a pair's opening marker and its mate (retypes them as consumed).
void hide_pair_markers(token *pair);

// Whether a token is a block (quote, code, list, paragraph, header, table...)
// rather than a line or inline text.
inline bool token_is_block(uint16_t type) { return type >= BLOCK_BLOCKQUOTE && type <= BLOCK_TOC; }

// Whether a list item holds blocks, each written as the block it is, or the
// text of its one line, which the item writes as its paragraph. An item of
// several lines was parsed again into blocks whether the list is tight or
// loose.
inline bool list_item_holds_blocks(const token *item) {
  return item->type == BLOCK_LIST_ITEM_LOOSE || (item->child && token_is_block(item->child->type));
}

// The level of a header token: 1 to 6 for the ATX headers, 1 and 2 for the
// setext ones.
inline int header_level(uint16_t type) {
  if (type >= BLOCK_H1 && type <= BLOCK_H6) return type - BLOCK_H1 + 1;
  return type == BLOCK_SETEXT_1 ? 1 : 2;
}

// The levels a table of contents lists, read from its block's marker:
// "{{TOC}}" every level, "{{TOC:n}}" level n alone, "{{TOC:n-m}}" levels n
// to m.
struct toc_levels {
  int lowest, highest;
  bool chosen;  // the marker names them
};
constexpr toc_levels TOC_EVERY_LEVEL = {1, 6, false};
toc_levels toc_block_levels(const token *block, const char *source);

// A heading's text ends at its last word, in every writer (the heading, the
// contents that list it, the outline): the blanks after it (spaces, tabs and
// no-break spaces, before closing hashes, or after a "#" glued to the word)
// and a line break at its end are hidden or cut from the tokens that hold
// them. Run before the heading's text is written.
void heading_trim_text_end(token *heading, const char *source);

// Whether an angle bracket that names no address is an HTML tag that only
// marks up text for HTML (left out of other formats): a comment, a tag that
// closes itself or needs no end, or a tag whose end (or start) tag stands
// nearby in the same text. Any other bracket ("use <b> for bold", "a<x>b")
// is text.
bool angle_tag_is_markup(const char *source, const token *angle);

// Whether a tag name (in any case) names one of HTML's elements that have no
// end tag ("br", "img", "hr" ...).
bool is_void_element_name(const char *name, size_t length);

// Whether an angle bracket is HTML's line break ("<br>", "<br/>", "<br />",
// in any case): the one way to break a line inside a table's cell, which
// every format writes as its own line break.
bool angle_tag_is_line_break(const char *source, const token *angle);

// Which way a block's text runs. A block is set right to left when the
// first strong letter of its text is of a right-to-left script (Hebrew,
// Arabic, Syriac, Thaana, NKo ...); a block without strong letters (numbers,
// punctuation, a picture) runs as the block around it. Markup is not text:
// formulas, code, addresses, tags, note marks and task boxes are passed over.
enum text_direction : int8_t { TEXT_LEFT_TO_RIGHT, TEXT_RIGHT_TO_LEFT };

// Whether the first strong letter of a text is of a right-to-left script.
bool text_starts_right_to_left(const char *text, size_t length);

// A block's direction while it is written: `own` is set on the pad for the
// blocks inside it, `outer` is that of the block around it (a writer that
// inherits directions writes one only where the two differ).
struct block_direction {
  text_direction outer, own;
  bool differs() const { return own != outer; }
};
block_direction search_block_direction(const token *block, const char *source, scratch_pad *pad);
inline block_direction enter_block_direction(const token *block, const char *source, scratch_pad *pad) {
  // A text without right-to-left letters runs left to right throughout: its
  // blocks are not searched.
  if (pad->text_right_to_left == 1) {
    const auto outer = static_cast<text_direction>(pad->text_direction);
    return {outer, outer};
  }
  return search_block_direction(block, source, pad);
}
inline void leave_block_direction(scratch_pad *pad, block_direction direction) {
  pad->text_direction = direction.outer;
}

// Removes the blanks (spaces and tabs) that end the output.
void trim_trailing_blanks(DString *out);

// The value of the metadata key that a variable "[%key]" names; none when
// the document has no such key.
const char *variable_value(const char *source, const token *variable, const scratch_pad *pad);

// The alignment letter of the current table cell; `beyond` for a cell past
// the columns of the alignment row.
inline char table_cell_alignment(const scratch_pad *pad, char beyond) {
  return pad->table_cell_index < pad->table_columns ? pad->table_align[pad->table_cell_index] : beyond;
}

// Where a list marker met in code ends: after the marker and the spaces and
// tabs that follow it up to the next token (or, for the last token, in the
// source).
uint64_t list_marker_end(const token *marker, const char *source);

// A token type the writer has no case for: reported on standard error with
// the token's dump (and, `with_position`, its start and length); the writer
// writes nothing for it and goes on.
void writer_report_unknown_token(const char *source, const token *t, bool with_position);

// Consecutive blocks of one type (definition lists) are written as one
// block: the first of the run opens it, the last closes it.
inline bool starts_run(const token *t) { return !t->prev || t->prev->type != t->type; }
inline bool ends_run(const token *t) { return !t->next || t->next->type != t->type; }

// Whether a paired marker opens its pair: it stands before its mate.
inline bool stands_before_mate(const token *t) { return t->mate && t->start < t->mate->start; }

// The character an entity stands for, as UTF-8: a named one ("&copy;") by
// the names of HTML, a numeric one ("&#169;", "&#xA9;") when it is a
// character that XML allows. None for another text; `buffer` holds what a
// numeric entity gives.
const char *entity_character(const char *text, size_t length, char buffer[5]);
// The length of the character reference at `text` ("&#65;", "&#x41;",
// "&copy;"), as the lexer reads one; 0 for a "&" that starts none.
size_t character_reference_length(const char *text, size_t length);
// A new copy of the text with each reference the HTML page would show as a
// character made that character ("?a=1&amp;b=2" gives "?a=1&b=2"): a link's
// target as the writers take it, each escaping it as its format needs. A
// numeric reference to a character XML cannot carry is U+FFFD; an unknown
// name stays as typed. None when out of memory.
char *character_references_decoded(const char *text);

// The texts that one output format writes for the decisions below, ready to
// append (escaped for the format). There is one table per writer.
struct writer_texts {
  // Under smart typography: the apostrophe, the em and en dashes and the
  // ellipsis; the quotes by quotation style (english, dutch, french, german,
  // germanguillemets, spanish, swedish), each as opening single, closing
  // single, opening double, closing double.
  const char *apostrophe, *em_dash, *en_dash, *ellipsis;
  const char *const (*quotes)[4];
  // A single and a double quote written as typed.
  const char *single_quote, *double_quote;
  // "<!--" and "-->" outside a comment: as typed, and under smart typography.
  const char *comment_open[2], *comment_close[2];
  // The CriticMarkup markers 85 to 97 where no span took them (13 texts).
  const char *const *critic_markers;
  // What a CriticMarkup span's text stands between, by critic_span_kind.
  const char *const (*critic_spans)[2];
  // A line break inside a paragraph's text, for the line and paragraph
  // separators; none where the character table writes them.
  const char *line_break;
};
extern const writer_texts html_writer_texts, latex_writer_texts, odf_writer_texts, docx_writer_texts;

// Text whose line and paragraph separators break the line, in the format's
// form: `put_run(text, length)` writes each run between them.
template <typename PutRun>
void writer_put_breaking_lines(DString *out, const char *text, size_t length, const writer_texts &texts,
                               PutRun put_run) {
  size_t run = 0;
  for (const void *lead = memchr(text, 0xE2, length); lead;) {
    const size_t at = static_cast<size_t>(static_cast<const char *>(lead) - text);
    const size_t separator = line_separator_length(text + at, length - at);
    if (separator) {
      put_run(text + run, at - run);
      dstring_append(out, texts.line_break);
      run = at + separator;
    }
    lead = at + 1 < length ? memchr(text + at + 1, 0xE2, length - at - 1) : nullptr;
  }
  put_run(text + run, length - run);
}

// Every character of the output from `from` on that the format cannot carry
// becomes U+FFFD, so that whatever bytes the document held, the file opens.
void replace_uncarried_characters(DString *out, uint64_t from, output_character_rule rule);

// The quotation style of the export; an unknown one is english.
int quotation_style(const scratch_pad *pad);
// A typographic quote (162 opening single, 163 closing single, 164 opening
// double, 165 closing double) in the quotation style; none for another value.
const char *quote_text(int quote, const scratch_pad *pad, const writer_texts &texts);

// What a typographic character writes in the format; none where the
// token's own text is written. Under smart typography an apostrophe, a dash
// or an ellipsis takes its typographic form and a paired quote its opening
// or closing form (a "''" closes a double quote that a backtick run opens).
// A single or double quote not so written is the format's quote as typed.
const char *typographic_text(const token *t, const scratch_pad *pad, const writer_texts &texts);

// What "<!--" (169) or "-->" (170) outside a comment writes.
const char *comment_marker_text(const token *t, const scratch_pad *pad, const writer_texts &texts);

// What a CriticMarkup marker (85 to 97) writes where no span took it.
inline const char *critic_marker_text(const token *t, const writer_texts &texts) {
  return texts.critic_markers[t->type - CRITIC_ADD_OPEN];
}

// What a CriticMarkup pair writes; the pair's markers are hidden where the
// markup is processed. A wrapped pair stands between the texts of its kind.
enum critic_action { CRITIC_OMIT, CRITIC_CHILDREN, CRITIC_WRAPPED };
critic_action critic_markup_action(token *pair, const scratch_pad *pad);
enum critic_span_kind {
  CRITIC_SPAN_INSERTION,
  CRITIC_SPAN_DELETION,
  CRITIC_SPAN_COMMENT,
  CRITIC_SPAN_HIGHLIGHT
};
critic_span_kind critic_span_of(const token *pair);

// A CriticMarkup pair as the markup bits ask, its text written by
// `children()`, its wrapper taken from the format's texts.
template <typename Children>
void writer_critic_pair(DString *out, token *pair, const scratch_pad *pad, const writer_texts &texts,
                        Children &&children) {
  switch (critic_markup_action(pair, pad)) {
    case CRITIC_OMIT: return;
    case CRITIC_CHILDREN: children(); return;
    case CRITIC_WRAPPED: break;
  }
  const char *const *wrapper = texts.critic_spans[critic_span_of(pair)];
  dstring_append(out, wrapper[0]);
  children();
  dstring_append(out, wrapper[1]);
}

// Copies the lines of a raw fenced block ("{=format}") as they stand and
// sets the trailing newline count.
void raw_fenced_block_copy(DString *out, const char *source, const token *block, scratch_pad *pad);
