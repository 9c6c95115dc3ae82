/*
 * Turns a parsed token tree into HTML by walking it and appending to one output string. A walk
 * hands each token to write_token, whose switch picks a helper; helpers for containers write their
 * tags around a call that writes the children, while code and math go through the raw and math
 * walks, which undo what the parser read into the text. The scratch_pad carries the state between
 * them: trailing_newlines tells pad_newlines how many line ends count as written, and list, note
 * and table fields pass context down to the children. For a whole page,
 * html_start_complete_document comes before the body and html_end_complete_document after it.
 */
#include "html_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "char_class.h"
#include "definitions.h"
#include "html_texts.h"
#include "labels.h"
#include "md_engine.h"
#include "metadata.h"
#include "obfuscation_random.h"
#include "position_map.h"
#include "reference_lookup.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

// A text token as it stands, but for the line and paragraph separators,
// which a browser would not break the line at.
void put_text(DString *out, const char *source, const token *t) {
  // Nothing is escaped here: write_token has cases of its own for the tokens of &, < and >, and an
  // HTML comment written through this function must keep its markup.
  writer_put_breaking_lines(out, source + t->start, t->len, html_writer_texts,
                            [out](const char *run, size_t length) { dstring_put(out, run, length); });
}

// A label holds only letters, digits, "-", ".", ":", "_" and non-ASCII
// characters: nothing to escape.
void put_label(DString *out, const char *label) {
  // A null label adds nothing, so callers can write the attribute around it without a check.
  if (label) dstring_put(out, label, strlen(label));
}

// A block's direction where it differs from that of the block around it,
// which it otherwise inherits.
void put_direction(DString *out, block_direction direction) {
  if (direction.differs()) put(out, direction.own == TEXT_RIGHT_TO_LEFT ? " dir=\"rtl\"" : " dir=\"ltr\"");
}

// A block's opening tag ("<p", "<li" ...) with its direction, which the
// blocks inside it inherit until `leave_block_direction`.
template <size_t N>
block_direction open_tag(DString *out, const char *source, token *t, scratch_pad *pad, const char (&tag)[N]) {
  // The direction is entered before the tag is written, because the tag needs the result. The tag
  // stays open, so the caller can add attributes and must write the ">" itself. The caller must
  // also hand the result to leave_block_direction after the children, or the next blocks would be
  // compared with this block's direction.
  const block_direction direction = enter_block_direction(t, source, pad);
  put(out, tag);
  put_direction(out, direction);
  return direction;
}

// ---------------------------------------------------------------------------
// Paragraphs and headers

void back_link(DString *out, const char *kind, int number, const scratch_pad *pad) {
  // With kind "fn" and number 3 the link goes to #fnref:3 and gets the class reversefootnote. The
  // first letter alone picks the class: f, c, and anything else for the glossary.
  put(out, " <a href=\"#");
  dstring_append(out, kind);
  put(out, "ref:");
  put_int(out, number);
  put(out, "\" title=\"");
  dstring_append(out, html_title_text(pad, TITLE_BACK_LINK));
  put(out, "\" class=\"reverse");
  dstring_append(out, kind[0] == 'f' ? "footnote" : kind[0] == 'c' ? "citation" : "glossary");
  put(out, "\">&#160;&#8617;&#xfe0e;</a>");
}

// The end of a paragraph: a note's back-link after its last paragraph, then
// the closing tag unless a figure took it or the list is tight.
void paragraph_end(DString *out, scratch_pad *pad) {
  // The counter goes down only while a note is being written: with two paragraphs it goes from 2
  // to 1 without a link, then from 1 to 0 with one. The three tests share the counter, so only one
  // kind of note may be in progress at a time, or one paragraph would count twice. The link comes
  // before the closing tag, so that it stays inside the paragraph.
  if (pad->citation_in_progress && --pad->note_paragraphs_left == 0)
    back_link(out, "cn", pad->citation_in_progress, pad);
  // Only footnotes go through footnote_label, since only their number may be replaced by a random
  // one.
  if (pad->footnote_in_progress && --pad->note_paragraphs_left == 0)
    back_link(out, "fn", footnote_label(pad, pad->footnote_in_progress), pad);
  if (pad->glossary_in_progress && --pad->note_paragraphs_left == 0)
    back_link(out, "gn", pad->glossary_in_progress, pad);
  // A zero cancels a single closing tag: it is set back to 1 here, so that the next paragraph
  // closes itself again.
  if (pad->write_para_end == 0)
    pad->write_para_end = 1;
  else if (!pad->tight_list)
    put(out, "</p>");
  // The output now ends in the middle of a line, so the next block has to write all the line ends
  // it asks for.
  pad->trailing_newlines = 0;
}

// Also writes the citation, glossary and footnote definitions, which write_token sends here. In a
// tight list the text comes out bare, but paragraph_end still runs, because it counts the
// paragraphs of a note and resets the flags.
void paragraph(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // A tight list's paragraph has no tag of its own: its item's says it.
  const block_direction direction =
      pad->tight_list ? enter_block_direction(t, source, pad) : open_tag(out, source, t, pad, "<p");
  if (!pad->tight_list) put(out, ">");
  html_export_children(out, source, t, pad);
  paragraph_end(out, pad);
  leave_block_direction(pad, direction);
}

void header(DString *out, const char *source, token *t, scratch_pad *pad) {
  // A base of 1 leaves the level as it is; with a base of 3 a second-level header becomes 2 + 3 -
  // 1 = 4. The same number is used for the closing tag.
  const long level = header_level(t->type) + pad->header_level_base - 1;
  pad_newlines(out, 2, pad);
  put(out, "<h");
  put_int(out, level);
  // The tag's name is already written, as it contains the level, so the empty string makes
  // open_tag add only the direction.
  const block_direction direction = open_tag(out, source, t, pad, "");
  if (!pad_has_bit(pad, ext::no_labels)) {
    // The label belongs to this function: it is copied into the output and then freed. It is made
    // while the tag is still open, since the id is one of its attributes.
    char *label = label_from_header(source, t, pad);
    put(out, " id=\"");
    put_label(out, label);
    put(out, "\"");
    free(label);
  }
  put(out, ">");
  // Trimming works on the tokens, not on the output, so it has to come before the children are
  // written.
  heading_trim_text_end(t, source);
  html_export_children(out, source, t, pad);
  put(out, "</h");
  put_int(out, level);
  put(out, ">");
  pad->trailing_newlines = 0;
  leave_block_direction(pad, direction);
}

// ---------------------------------------------------------------------------
// Lists

void list(DString *out, const char *source, token *t, scratch_pad *pad, bool ordered, bool tight) {
  // Lists nest, and each sets its own tightness for the paragraphs and items inside it. A loose
  // list in a tight one sets 0 for its items; without the restore at the end, the rest of the
  // outer list would get paragraph tags.
  int16_t saved = pad->tight_list;
  pad->tight_list = tight;
  pad_newlines(out, 2, pad);
  const block_direction direction =
      ordered ? open_tag(out, source, t, pad, "<ol") : open_tag(out, source, t, pad, "<ul");
  put(out, ">");
  // No line end follows the opening tag yet, so the first item starts a new line through its own
  // pad_newlines.
  pad->trailing_newlines = 0;
  html_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  if (ordered)
    put(out, "</ol>");
  else
    put(out, "</ul>");
  pad->trailing_newlines = 0;
  pad->tight_list = saved;
  leave_block_direction(pad, direction);
}

void list_item(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 1, pad);
  // The item's marker stands among the children of its first child. The search ends at null if
  // there is none, or if the item is empty.
  token *marker = t->child ? t->child->child : nullptr;
  while (marker && marker->type != BULLET_MARKER && marker->type != ENUMERATED_MARKER) marker = marker->next;
  // The task box is looked up before the opening tag is written, because its state becomes the
  // class of that tag.
  token *box = find_task_marker(marker, source);
  const block_direction direction = open_tag(out, source, t, pad, "<li");
  if (!box) {
    put(out, ">");
  } else {
    if (task_marker_ticked(box, source))
      put(out, " class='selected'>");
    else
      put(out, " class='unselected'>");
    // The class now shows the state of the box, so its token is silenced; otherwise the children
    // would write it again as text.
    box->type = SKIPPED;
  }
  // An item with blocks lets them write their own tags. The count of 2 claims line ends that were
  // not written, so that the first block starts right behind the item's tag instead of after a
  // blank line.
  if (list_item_holds_blocks(t)) {
    pad->trailing_newlines = 2;
    html_export_children(out, source, t, pad);
  } else {
    // The item's text has no paragraph token here, so in a loose list the tags are supplied: this
    // one opens, and paragraph_end closes under the same test of tight_list.
    if (!pad->tight_list) put(out, "<p>");
    pad->trailing_newlines = 2;
    html_export_children(out, source, t, pad);
    paragraph_end(out, pad);
  }
  put(out, "</li>");
  pad->trailing_newlines = 0;
  leave_block_direction(pad, direction);
}

// Writes one definition of a term, with paragraph tags inside it only where the definition has
// several parts set apart by a blank line.
void definition(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = open_tag(out, source, t, pad, "<dd");
  put(out, ">");
  int16_t saved = pad->tight_list;
  if (t->child) {
    const token *after = t->child->next;
    // The first child followed by an empty block and then something more keeps the tightness of
    // the surroundings. A single child, or one with only a blank line behind it, is made tight, so
    // that its text stands in the definition without a paragraph tag.
    if (!(after && after->type == BLOCK_EMPTY && after->next)) pad->tight_list = 1;
    html_export_children(out, source, t, pad);
  }
  put(out, "</dd>");
  pad->trailing_newlines = 0;
  // Restored also for a definition without children, where nothing was changed, so that one exit
  // serves both cases.
  pad->tight_list = saved;
  leave_block_direction(pad, direction);
}

// ---------------------------------------------------------------------------
// Quotes, rules, HTML and definition lists

void blockquote(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = open_tag(out, source, t, pad, "<blockquote");
  put(out, ">\n");
  // One line end was written, but two are claimed, so that the first block inside follows on the
  // next line without a blank one.
  pad->trailing_newlines = 2;
  html_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  put(out, "</blockquote>");
  pad->trailing_newlines = 0;
  leave_block_direction(pad, direction);
}

void thematic_break(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<hr />");
  pad->trailing_newlines = 0;
}

// Where the block's text leaves a comment open (its "<!--" has no "-->"
// after it in the block), or the end of the text when it leaves none. The
// quoted values of tags are passed over: a "<!--" there opens nothing.
size_t open_comment_start(const char *text, size_t length) {
  // After one tag has run off the end, later ones are not scanned at all. This keeps a text with
  // many unclosed tags from being read to its end for each of them; from then on only comments are
  // looked for.
  bool tags_end = true;  // false once a tag runs to the end of the text
  size_t i = 0;
  while (i < length) {
    if (text[i] != '<') {
      // Every branch moves i forward by at least one byte, so the loop ends whatever the text
      // holds.
      ++i;
    } else if (length - i >= 4 && memcmp(text + i, "<!--", 4) == 0) {
      size_t body = i + 4;
      // "<!-->" and "<!--->" end where they begin.
      if (body < length && text[body] == '>') {
        i = body + 1;
      } else if (length - body >= 2 && text[body] == '-' && text[body + 1] == '>') {
        i = body + 2;
      } else {
        // The search begins behind the opening mark. In "<!-- a -->" body is 4, the end mark is
        // found at 7, and the scan goes on at 7 + 3 = 10. If it is not found, the position of the
        // "<" is returned, so that the caller can cut in front of the whole comment.
        const void *end = memmem(text + body, length - body, "-->", 3);
        if (!end) return i;
        i = static_cast<size_t>(static_cast<const char *>(end) - text) + 3;
      }
    } else if (tags_end && i + 1 < length &&
               (ascii_is_letter(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/')) {
      // Only a "<" before a letter or a slash begins a tag; in "a < b" it is passed as text by the
      // last branch.
      size_t j = i + 1;
      char quote = 0;  // the quote of the value being passed over
      for (; j < length && (quote || text[j] != '>'); ++j) {
        // Only the quote that began the value ends it, so the apostrophe in title="it's" changes
        // nothing, and neither does a ">" inside the value.
        if (quote && text[j] == quote)
          quote = 0;
        else if (!quote && (text[j] == '"' || text[j] == '\''))
          quote = text[j];
      }
      tags_end = j < length;
      // A finished tag is passed over whole. An unfinished one is stepped over by one byte only,
      // so that a comment opened further on is still found.
      i = tags_end ? j + 1 : i + 1;
    } else {
      ++i;
    }
  }
  return length;
}

// The block's text as it stands, but never a comment left open: a browser
// would hide the rest of the page in it. Such a comment is its text.
void html_block(DString *out, const char *source, const token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const char *text = source + t->start;
  // Splits the block in two: what comes before the open comment is written as markup, the rest as
  // escaped text. When no comment is left open, open equals the block's length and the second part
  // is empty.
  const size_t open = open_comment_start(text, t->len);
  html_put_raw(out, text, open, pad);
  html_print_escaped(out, text + open, t->len - open);
  // The block is counted as ending with one line end, so a following block that asks for two adds
  // one more.
  pad->trailing_newlines = 1;
}

void definition_list(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // Neighbouring lists form a run and share one dl element: the first of them opens it and the
  // last closes it, and those in between write only their content.
  if (starts_run(t)) put(out, "<dl>\n");
  pad->trailing_newlines = 2;
  html_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  if (ends_run(t)) put(out, "</dl>\n");
  pad->trailing_newlines = 1;
}

void definition_term(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = open_tag(out, source, t, pad, "<dt");
  put(out, ">");
  html_export_children(out, source, t, pad);
  put(out, "</dt>\n");
  // Claims two line ends although one was written, so that the definition below follows on the
  // next line and not after a blank one.
  pad->trailing_newlines = 2;
  leave_block_direction(pad, direction);
}

// ---------------------------------------------------------------------------
// Code

bool starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// HTML the text gives for this format alone ("{=html}"): as it stands in
// the HTML page, as XML takes it in the XHTML page.
void put_raw_html(DString *out, const char *text, size_t length, scratch_pad *pad) {
  if (html_writes_xhtml(pad))
    html_put_raw(out, text, length, pad);
  else
    dstring_append_bytes(out, text, length);
}

void raw_html_block(DString *out, const char *source, const token *t, scratch_pad *pad) {
  // HTML takes the block's lines straight into the output. For XHTML they are first gathered in a
  // string of their own, because html_put_raw has to work on the whole text at once; the string is
  // freed with its buffer.
  if (!html_writes_xhtml(pad)) return raw_fenced_block_copy(out, source, t, pad);
  DString *lines = dstring_new(nullptr);
  raw_fenced_block_copy(lines, source, t, pad);
  html_put_raw(out, lines->buffer, lines->length, pad);
  dstring_free(lines, true);
}

void fenced_code(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  token *fence = t->child;
  // The language string is owned here and must be freed on every way out. Null means that the
  // fence names none.
  char *language = fence_language(fence, source);
  // The content begins behind the opening fence, so the raw walk does not meet that marker.
  token *content = fence ? fence->next : nullptr;
  if (!language) {
    put(out, "<pre><code class='nohighlight'>");
    html_export_token_tree_raw(out, source, content, pad);
    put(out, "</code></pre>");
  } else if (starts_with(language, "mermaid") || starts_with(language, "flow")) {
    // Diagram languages get a div with the language as its class, not a code element. The test
    // looks at the beginning only, so "flowchart" takes this way as well as "flow".
    put(out, "<div class=\"");
    html_print_escaped(out, language);
    put(out, "\">");
    html_export_token_tree_raw(out, source, content, pad);
    put(out, "</div>");
  } else if (starts_with(language, "{=")) {
    // A block meant for another format is left out of the page entirely. One for this format is
    // not treated as code, so it gets no tags around it.
    if (raw_filter_matches_format(language, pad->raw_format)) raw_html_block(out, source, t, pad);
    // This way returns early, so it frees the language itself. It also passes by the reset of
    // trailing_newlines: after a block that wrote nothing, the reset would make the next block add
    // its line ends a second time.
    free(language);
    return;
  } else {
    put(out, "<pre><code class=\"");
    html_print_escaped(out, language);
    put(out, "\">");
    html_export_token_tree_raw(out, source, content, pad);
    put(out, "</code></pre>");
  }
  free(language);
  pad->trailing_newlines = 0;
}

void indented_code(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<pre><code class='nohighlight'>");
  html_export_token_tree_raw(out, source, t->child, pad);
  put(out, "</code></pre>");
  pad->trailing_newlines = 0;
}

void code_span(DString *out, const char *source, token *t, scratch_pad *pad) {
  // When the preparation says that this is no code span after all, the tokens are written as
  // ordinary text.
  if (!code_span_prepare(t, source)) {
    html_export_children(out, source, t, pad);
    return;
  }
  token *open = t->child, *close = open->mate;
  // A raw filter right behind the span, as in `x`{=html}, turns the code into text for one format.
  // The test comes before the code tag, as neither outcome writes one.
  if (t->next && t->next->type == PAIR_RAW_FILTER) {
    if (raw_token_matches_format(t->next, source, pad->raw_format)) {
      uint64_t from = open->start + open->len;
      // The text lies between the end of the opening backticks and the start of the closing ones.
      // The test passes over an empty span and keeps the unsigned subtraction from wrapping round.
      if (close->start > from) put_raw_html(out, source + from, close->start - from, pad);
    }
    // Makes the walk over the siblings pass by the filter, which was dealt with here. This holds
    // also when the format did not match: then neither the code nor the filter is written.
    pad->skip_count = 1;
    return;
  }
  put(out, "<code>");
  html_export_token_tree_raw(out, source, open, pad);
  put(out, "</code>");
}

// ---------------------------------------------------------------------------
// Tables

void col(DString *out, char letter) {
  // Upper-case letters give the same alignment as their lower-case forms, plus the class
  // "extended"; N is taken as L. Any other letter gives a column without alignment, so that there
  // is still one element per column.
  switch (letter) {
    case 'C': put(out, "<col style=\"text-align:center;\" class=\"extended\"/>\n"); break;
    case 'L':
    case 'N': put(out, "<col style=\"text-align:left;\" class=\"extended\"/>\n"); break;
    case 'R': put(out, "<col style=\"text-align:right;\" class=\"extended\"/>\n"); break;
    case 'c': put(out, "<col style=\"text-align:center;\"/>\n"); break;
    case 'l': put(out, "<col style=\"text-align:left;\"/>\n"); break;
    case 'r': put(out, "<col style=\"text-align:right;\"/>\n"); break;
    default: put(out, "<col />\n"); break;
  }
}

void table(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = open_tag(out, source, t, pad, "<table");
  // The caption is the table's next sibling, not its child. It has to be looked at before the
  // opening tag is finished, because it supplies the id.
  const bool caption = table_has_caption(source, t->next);
  if (caption) {
    token *first = t->next->child;
    // A second bracket pair directly behind the caption gives the label, so "[Prices][costs]"
    // takes its id from "costs"; a caption alone is its own label.
    token *label = first->next && first->next->type == PAIR_BRACKET ? first->next : first;
    char *id = label_from_token(source, label);
    put(out, " id=\"");
    put_label(out, id);
    put(out, "\">\n<caption style=\"caption-side: bottom;\">");
    free(id);
    // The brackets are silenced before the content is written, since they stand among the children
    // of the caption.
    hide_pair_markers(first);
    html_export_token_tree(out, source, first->child, pad);
    put(out, "</caption>\n");
  } else {
    put(out, ">\n");
  }
  pad->trailing_newlines = 2;
  // Fills table_align and table_columns from the table's first part. It must run before the column
  // list and the cells, which both depend on the result.
  table_column_alignments(source, t->child ? t->child->child : nullptr, pad);
  put(out, "<colgroup>\n");
  for (uint32_t i = 0; i < pad->table_columns; ++i) col(out, pad->table_align[i]);
  put(out, "</colgroup>\n");
  pad->trailing_newlines = 1;
  html_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  put(out, "</table>");
  pad->trailing_newlines = 0;
  // The caption is already written above, so the walk over the siblings has to pass by its token.
  // This is set last, because code spans in the cells use the same field.
  pad->skip_count = caption ? 1 : 0;
  leave_block_direction(pad, direction);
}

void table_head(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<thead>\n");
  // The flag makes table_cell write header cells. It has to be cleared before the table's body, or
  // its cells would become headers too.
  pad->table_header_row = 1;
  html_export_children(out, source, t, pad);
  pad->table_header_row = 0;
  put(out, "</thead>\n");
  pad->trailing_newlines = 1;
}

void table_body(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<tbody>\n");
  pad->trailing_newlines = 2;
  html_export_children(out, source, t, pad);
  put(out, "</tbody>");
  pad->trailing_newlines = 0;
}

void table_row(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<tr>\n");
  // Each row starts counting its columns anew; the cells move the index on.
  pad->table_cell_index = 0;
  html_export_children(out, source, t, pad);
  put(out, "</tr>\n");
}

void table_cell(DString *out, const char *source, token *t, scratch_pad *pad) {
  const block_direction direction =
      pad->table_header_row ? open_tag(out, source, t, pad, "\t<th") : open_tag(out, source, t, pad, "\t<td");
  // The letter comes from the column the row has reached. The fallback 'n' has no case below, so
  // such a cell gets no style.
  const char letter = table_cell_alignment(pad, 'n');
  switch (letter) {
    case 'C':
    case 'c': put(out, " style=\"text-align:center;\""); break;
    case 'L':
    case 'l': put(out, " style=\"text-align:left;\""); break;
    case 'R':
    case 'r': put(out, " style=\"text-align:right;\""); break;
    default: break;
  }
  // The divider behind a cell tells how many columns the cell covers: "||" has length 2 and gives
  // a colspan of 2. A single one needs no attribute.
  const token *divider = t->next && t->next->type == TABLE_DIVIDER ? t->next : nullptr;
  if (divider && divider->len > 1) {
    put(out, " colspan=\"");
    put_int(out, static_cast<long>(divider->len));
    put(out, "\"");
  }
  put(out, ">");
  html_export_children(out, source, t, pad);
  if (pad->table_header_row)
    put(out, "</th>\n");
  else
    put(out, "</td>\n");
  // Moves on by the columns covered, so a cell in column 0 followed by "||" puts the next one in
  // column 2, with that column's alignment. A last cell without a divider counts as one.
  pad->table_cell_index += divider ? static_cast<uint32_t>(divider->len) : 1;
  leave_block_direction(pad, direction);
}

// ---------------------------------------------------------------------------
// CriticMarkup

void critic_marker(DString *out, const token *t) {
  dstring_append(out, critic_marker_text(t, html_writer_texts));
}

void comment_marker(DString *out, const token *t, const scratch_pad *pad) {
  dstring_append(out, comment_marker_text(t, pad, html_writer_texts));
}

void critic(DString *out, const char *source, token *t, scratch_pad *pad) {
  // The pair is recorded before its content is written, so an outer mark lies below those nested
  // in it.
  stack_push(pad->critic_tokens, t);
  // The writing of the content is handed over as a callback, which lets the shared function place
  // the marks around it.
  writer_critic_pair(out, t, pad, html_writer_texts, [&] { html_export_children(out, source, t, pad); });
}

// ---------------------------------------------------------------------------
// Inline marks

void escaped_character(DString *out, const char *source, token *t, scratch_pad *pad) {
  // The token holds the backslash and what it escapes. A backslash with nothing behind it is
  // written as it is.
  if (t->len < 2) return put_source(out, source, t);
  char c = source[t->start + 1];
  // An escaped space becomes a non-breaking one, except in compatibility mode. Anything else loses
  // its backslash but is still escaped for HTML, so "\<" cannot open a tag.
  if (c == ' ' && !pad_has_bit(pad, ext::compatibility_mode))
    put(out, "&#160;");  // a defined entity also where the page is read as XML
  else
    html_print_escaped(out, source + t->start + 1, t->len - 1);
}

void strike_marker(DString *out, const char *source, const token *t) {
  // A marker with a mate writes nothing, because strikethrough supplies the tags; one left alone
  // is plain text.
  if (!t->mate) put_source(out, source, t);
}

void strikethrough(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<del>");
  html_export_children(out, source, t, pad);
  put(out, "</del>");
}

void math_span(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<span class=\"math\">");
  html_export_token_tree_math(out, source, t->child, pad);
  put(out, "</span>");
}

// A line break ends a block's last line: only a break inside the text is written.
void hard_line_break(DString *out, const token *t, scratch_pad *pad) {
  if (!t->next) return;
  put(out, "<br />\n");
  pad->trailing_newlines = 1;
}

void line_end(DString *out, const token *t) {
  // The line end that closes a block's chain is dropped, so that the closing tag follows the text
  // directly.
  if (t->next) put(out, "\n");
}

// Typographic characters, and a backtick that frames text as code.
void typographic(DString *out, const char *source, const token *t, const scratch_pad *pad) {
  // A backtick run whose mate is a double apostrophe is a quotation and goes on to
  // typographic_text. When that returns null, the characters of the source are written.
  if (t->type == BACKTICK_RUN && t->mate && t->mate->type != DOUBLE_APOSTROPHE)
    dstring_append(out, stands_before_mate(t) ? "<code>" : "</code>");
  else if (const char *text = typographic_text(t, pad, html_writer_texts))
    dstring_append(out, text);
  else
    put_source(out, source, t);
}

void script_mark(DString *out, const char *source, token *t, scratch_pad *pad) {
  // There are three forms. Two marks that frame a text write a tag each. A single unpaired
  // character is text. A longer unpaired token, as in x^2, holds the raised or lowered text as its
  // child and gets both tags here.
  const bool super = t->type == CARET;
  if (t->mate) {
    if (stands_before_mate(t))
      dstring_append(out, super ? "<sup>" : "<sub>");
    else
      dstring_append(out, super ? "</sup>" : "</sub>");
  } else if (t->len == 1) {
    dstring_append_char(out, super ? '^' : '~');
  } else {
    dstring_append(out, super ? "<sup>" : "<sub>");
    html_export_token(out, source, t->child, pad);
    dstring_append(out, super ? "</sup>" : "</sub>");
  }
}

void math_delimiter(DString *out, const token *t) {
  const bool display =
      t->type == MATH_BRACKET_OPEN || t->type == MATH_BRACKET_CLOSE || t->type == MATH_DOUBLE_DOLLAR;
  // A delimiter without a mate is text, but the bracketed forms are written with one backslash.
  if (!t->mate) {
    switch (t->type) {
      case MATH_PAREN_OPEN: put(out, "\\("); break;
      case MATH_PAREN_CLOSE: put(out, "\\)"); break;
      case MATH_BRACKET_OPEN: put(out, "\\["); break;
      case MATH_BRACKET_CLOSE: put(out, "\\]"); break;
      case MATH_DOLLAR: put(out, "$"); break;
      default: put(out, "$$"); break;
    }
    return;
  }
  // Brackets show by their type whether they open or close; dollar signs look the same on both
  // sides, so their position decides. The opening delimiter opens the span and its mate closes it,
  // and dollars are rewritten as the backslash forms: $x$ comes out as \(x\).
  const bool opens = t->type == MATH_PAREN_OPEN || t->type == MATH_BRACKET_OPEN ||
                     ((t->type == MATH_DOLLAR || t->type == MATH_DOUBLE_DOLLAR) && stands_before_mate(t));
  if (opens)
    dstring_append(out, display ? "<span class=\"math\">\\[" : "<span class=\"math\">\\(");
  else
    dstring_append(out, display ? "\\]</span>" : "\\)</span>");
}

void variable(DString *out, const char *source, token *t, scratch_pad *pad) {
  // A known variable is replaced by its value, escaped and with its line ends turned into break
  // tags. An unknown one is written from its tokens, brackets included.
  if (const char *value = variable_value(source, t, pad))
    html_print_escaped(out, value, strlen(value), true);
  else
    html_export_children(out, source, t, pad);
}

// Lines that stay inside a block are text: their tokens are written. Any
// other type is unknown here.
void other_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  // The range relies on the order of the token types: a type moved into or out of it changes
  // between being written and being reported. The lower end is excluded, as write_token has a case
  // for it that writes nothing.
  if (t->type > LINE_SETEXT_DASHES && t->type <= LINE_COMMENT_START)
    html_export_children(out, source, t, pad);
  else
    writer_report_unknown_token(source, t, true);
}

}  // namespace

// ---------------------------------------------------------------------------

void html_print_char(DString *out, char c, bool obfuscate, bool line_breaks) {
  switch (c) {
    case '\n':
    case '\r':
      if (line_breaks)
        put(out, "<br/>\n");
      else
        dstring_append_char(out, c);
      return;
    case '"': put(out, "&quot;"); return;
    case '&': put(out, "&amp;"); return;
    case '<': put(out, "&lt;"); return;
    case '>': put(out, "&gt;"); return;
    default: break;
  }
  const unsigned char byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must stay as they are: a
  // reference to a single one would name a different character.
  if (obfuscate && byte < 0x80) {
    char entity[16];
    // One random bit picks hexadecimal or decimal, so the letter a becomes &#x61; or &#97;. The
    // longest result has six characters, which fits the buffer, so the returned length is the
    // number of bytes written.
    int length = obfuscation_random_next() & 1 ? snprintf(entity, sizeof entity, "&#x%x;", byte)
                                               : snprintf(entity, sizeof entity, "&#%d;", byte);
    dstring_append_bytes(out, entity, static_cast<size_t>(length));
  } else {
    dstring_append_char(out, c);
  }
}

void html_print_escaped(DString *out, const char *text, size_t length, bool line_breaks) {
  if (!text) return;
  // Stretches without special characters are copied in one piece. For "a<b" the run "a" is written
  // at i = 1, then the reference, and run becomes 2; the call after the loop writes "b".
  size_t run = 0;  // bytes before i that need no escaping
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '"' || c == '&' || c == '<' || c == '>' || c == '\0' ||
        (line_breaks && (c == '\n' || c == '\r'))) {
      dstring_put(out, text + run, i - run);
      // A zero byte ends the run but is not written, so it drops out of the output.
      if (c) html_print_char(out, c, false, line_breaks);
      run = i + 1;
    }
  }
  dstring_put(out, text + run, length - run);
}

void print_localized_char_entity(DString *out, int quote, const scratch_pad *pad) {
  // Where there is no text for the quote, nothing is written.
  if (const char *text = quote_text(quote, pad, html_writer_texts)) dstring_append(out, text);
}

const char *html_title_text(const scratch_pad *pad, int kind) {
  // A language code outside the table's seven rows falls back to English. The kind is not checked
  // and must be one of html_title_kind.
  int language = pad->language >= 0 && pad->language <= 6 ? pad->language : 0;
  return html_title_texts[language][kind];
}

int footnote_label(const scratch_pad *pad, int number) {
  if (!pad_has_bit(pad, ext::random_note_ids)) return number;
  // Seeding with the number and the document's seed gives the same footnote the same id at each
  // call, so its links and targets agree without a stored table. It also reseeds the generator
  // behind rand for the whole program.
  srand(static_cast<unsigned>(number + pad->footnote_seed));
  // The remainder runs from 0 to 31999, so the id lies between 1 and 32000 and fits 16 bits.
  return static_cast<int16_t>(rand() % 32000 + 1);
}

// The bodies of html_export_token and html_export_token_raw, inlined into
// the chain walks so that a token costs no call.
static inline __attribute__((always_inline)) void write_token(DString *out, const char *source, token *t,
                                                              scratch_pad *pad);
static inline __attribute__((always_inline)) void write_token_raw(DString *out, const char *source, token *t,
                                                                  scratch_pad *pad);

void html_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(
      first, pad, [&](token * t) __attribute__((always_inline)) {
        if (t->type == TEXT) {  // the most common token, written as it stands
          // This shortcut goes around write_token, so it has to record the token's output range
          // itself.
          t->out_start = out->length;
          put_text(out, source, t);
          t->out_len = out->length - t->out_start;
          return;
        }
        write_token(out, source, t, pad);
      });
}

// Writes the content of code. These tokens get no output range of their own; the range of the
// token around them covers them.
void html_export_token_tree_raw(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(
      first, pad, [&](token * t) __attribute__((always_inline)) { write_token_raw(out, source, t, pad); });
}

// Differs from the raw walk only in the delimiters, which are written with the single backslash
// that math renderers look for. Paired dollars become \( and \) or \[ and \], and unpaired ones
// stay dollars.
void html_export_token_tree_math(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) {
    switch (t->type) {
      case MATH_PAREN_OPEN: put(out, "\\("); break;
      case MATH_PAREN_CLOSE: put(out, "\\)"); break;
      case MATH_BRACKET_OPEN: put(out, "\\["); break;
      case MATH_BRACKET_CLOSE: put(out, "\\]"); break;
      case MATH_DOLLAR:
        if (t->mate)
          dstring_append(out, stands_before_mate(t) ? "\\(" : "\\)");
        else
          put(out, "$");
        break;
      case MATH_DOUBLE_DOLLAR:
        if (t->mate)
          dstring_append(out, stands_before_mate(t) ? "\\[" : "\\]");
        else
          put(out, "$$");
        break;
      default: html_export_token_raw(out, source, t, pad); break;
    }
  });
}

void html_export_token_raw(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t) write_token_raw(out, source, t, pad);
}

// Gives back the text as it was typed, with the reserved characters escaped, so that a browser
// shows what stands in the source and not what the parser made of it.
static void write_token_raw(DString *out, const char *source, token *t, scratch_pad *pad) {
  switch (t->type) {
    case CRITIC_COMMENT_OPEN:
    case CRITIC_COMMENT_CLOSE:
    case CRITIC_SUBSTITUTE_SPLIT:
    case CRITIC_SUBSTITUTE_SPLIT_DELETE:
    case CRITIC_SUBSTITUTE_SPLIT_INSERT:
      dstring_append(out, critic_marker_text(t, html_writer_texts));
      return;
    case ANGLE_OPEN: put(out, "&lt;"); return;
    case ANGLE_CLOSE: put(out, "&gt;"); return;
    case AMPERSAND: put(out, "&amp;"); return;
    case DOUBLE_QUOTE: put(out, "&quot;"); return;
    // The source says &amp; and the reader of code must see exactly that, so its ampersand is
    // escaped once more.
    case AMPERSAND_ENTITY: put(out, "&amp;amp;"); return;
    case HTML_ENTITY:
      // Only the leading ampersand is replaced: &copy; becomes &amp;copy; and shows as typed.
      put(out, "&amp;");
      if (t->len > 1) dstring_append_bytes(out, source + t->start + 1, t->len - 1);
      return;
    case HTML_COMMENT_OPEN: put(out, "&lt;!--"); return;
    case HTML_COMMENT_CLOSE: put(out, "--&gt;"); return;
    // Two backslashes reach the output here, against one in the math walk.
    case MATH_PAREN_OPEN: put(out, "\\\\("); return;
    case MATH_PAREN_CLOSE: put(out, "\\\\)"); return;
    case MATH_BRACKET_OPEN: put(out, "\\\\["); return;
    case MATH_BRACKET_CLOSE: put(out, "\\\\]"); return;
    case MATH_DOLLAR: put(out, "$"); return;
    case MATH_DOUBLE_DOLLAR: put(out, "$$"); return;
    case BACKTICK_RUN: put_source(out, source, t); return;
    case CODE_FENCE_MARKER:
      // The fence writes nothing, and the token behind it is silenced as well, so that it does not
      // count as a line of code.
      if (t->next) t->next->type = SKIPPED;
      return;
    case ESCAPED_CHARACTER:
      put(out, "\\");
      if (t->len < 2) return;
      // An escaped space in front of a skipped token is left out, and only the backslash is
      // written.
      if (source[t->start + 1] == ' ' && t->next && t->next->type == SKIPPED) return;
      html_print_escaped(out, source + t->start + 1, t->len - 1);
      return;
    case CARET:
    case TILDE:
      // A mark with a child covers the child's text too, so the mark is written as one character
      // and the child by its own walk. Copying the whole token would leave that text unescaped.
      if (!t->child) return put_source(out, source, t);
      dstring_append_char(out, t->type == CARET ? '^' : '~');
      html_export_token_tree_raw(out, source, t->child, pad);
      return;
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
      dstring_append_bytes(out, source + t->start, list_marker_end(t, source) - t->start);
      return;
    case SKIPPED: return;
    default:
      // Tokens with children are taken apart, so that special characters inside them reach their
      // cases above; only leaves are copied from the source.
      if (t->child)
        html_export_token_tree_raw(out, source, t->child, pad);
      else
        put_source(out, source, t);
      return;
  }
}

void html_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t) write_token(out, source, t, pad);
}

// The writer's table of contents: one line per token type, the work in the
// helpers above.
static void write_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  // Together with the last line of the function this records which bytes of the output the token
  // produced, its children included. Every case therefore has to break and not return.
  t->out_start = out->length;
  switch (t->type) {
    // These add no markup of their own. The tags of emphasis and of raised or lowered text come
    // from the marks among the children, and so do the quotes.
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case PAIR_BRACES:
    case PAIR_RAW_FILTER:
    case PAIR_TRANSCLUSION:
    case PAIR_EMPHASIS:
    case PAIR_PARENTHESES:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_SUBSCRIPT:
    case PAIR_SUPERSCRIPT:
    case PAIR_STARS:
    case PAIR_STRONG:
    case PAIR_UNDERSCORES: html_export_children(out, source, t, pad); break;
    // Blocks
    case BLOCK_BLOCKQUOTE: blockquote(out, source, t, pad); break;
    case BLOCK_CODE_FENCED: fenced_code(out, source, t, pad); break;
    case BLOCK_CODE_INDENTED: indented_code(out, source, t, pad); break;
    case BLOCK_DEFINITION_LIST: definition_list(out, source, t, pad); break;
    case BLOCK_DEFINITION: definition(out, source, t, pad); break;
    case BLOCK_TERM: definition_term(out, source, t, pad); break;
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_PARAGRAPH: paragraph(out, source, t, pad); break;
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2: header(out, source, t, pad); break;
    case BLOCK_THEMATIC_BREAK: thematic_break(out, pad); break;
    case BLOCK_HTML: html_block(out, source, t, pad); break;
    // The last two arguments say whether the list is numbered and whether it is tight.
    case BLOCK_BULLET_LIST_TIGHT: list(out, source, t, pad, false, true); break;
    case BLOCK_BULLET_LIST_LOOSE: list(out, source, t, pad, false, false); break;
    case BLOCK_ENUMERATED_LIST_TIGHT: list(out, source, t, pad, true, true); break;
    case BLOCK_ENUMERATED_LIST_LOOSE: list(out, source, t, pad, true, false); break;
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT: list_item(out, source, t, pad); break;
    case BLOCK_TABLE: table(out, source, t, pad); break;
    case BLOCK_TABLE_HEADER: table_head(out, source, t, pad); break;
    case BLOCK_TABLE_SECTION: table_body(out, source, t, pad); break;
    case TABLE_ROW: table_row(out, source, t, pad); break;
    case TABLE_CELL: table_cell(out, source, t, pad); break;
    case BLOCK_TOC: html_export_toc(out, source, t, pad); break;
    // CriticMarkup
    case CRITIC_ADD_OPEN:
    case CRITIC_ADD_CLOSE:
    case CRITIC_DELETE_OPEN:
    case CRITIC_DELETE_CLOSE:
    case CRITIC_COMMENT_OPEN:
    case CRITIC_COMMENT_CLOSE:
    case CRITIC_SUBSTITUTE_OPEN:
    case CRITIC_SUBSTITUTE_SPLIT:
    case CRITIC_SUBSTITUTE_SPLIT_DELETE:
    case CRITIC_SUBSTITUTE_SPLIT_INSERT:
    case CRITIC_SUBSTITUTE_CLOSE:
    case CRITIC_HIGHLIGHT_OPEN:
    case CRITIC_HIGHLIGHT_CLOSE: critic_marker(out, t); break;
    case PAIR_CRITIC_ADD:
    case PAIR_CRITIC_DELETE:
    case PAIR_CRITIC_COMMENT:
    case PAIR_CRITIC_SUBSTITUTE_INSERT:
    case PAIR_CRITIC_SUBSTITUTE_DELETE:
    case PAIR_CRITIC_HIGHLIGHT: critic(out, source, t, pad); break;
    // Links, notes, code and math
    case PAIR_ANGLE: html_export_angle_link(out, source, t, pad); break;
    case PAIR_CODE_SPAN: code_span(out, source, t, pad); break;
    case PAIR_BRACKET: html_export_bracket(out, source, t, pad); break;
    case PAIR_BRACKET_IMAGE: html_export_image_bracket(out, source, t, pad); break;
    case PAIR_BRACKET_ABBREVIATION: html_export_abbreviation(out, source, t, pad); break;
    case PAIR_BRACKET_FOOTNOTE: html_export_footnote(out, source, t, pad); break;
    case PAIR_BRACKET_GLOSSARY: html_export_glossary(out, source, t, pad); break;
    case PAIR_BRACKET_CITATION: html_export_citation(out, source, nullptr, t, pad); break;
    case PAIR_BRACKET_VARIABLE: variable(out, source, t, pad); break;
    case PAIR_MATH: math_span(out, source, t, pad); break;
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR: math_delimiter(out, t); break;
    // Inline marks
    case STRIKE_MARKER: strike_marker(out, source, t); break;
    case PAIR_STRIKETHROUGH: strikethrough(out, source, t, pad); break;
    case EMPHASIS_START: put(out, "<em>"); break;
    case EMPHASIS_END: put(out, "</em>"); break;
    case STRONG_START: put(out, "<strong>"); break;
    case STRONG_END: put(out, "</strong>"); break;
    case CARET:
    case TILDE: script_mark(out, source, t, pad); break;
    case APOSTROPHE:
    case BACKTICK_RUN:
    case EM_DASH:
    case EN_DASH:
    case ELLIPSIS:
    case SINGLE_QUOTE:
    case DOUBLE_QUOTE:
    case DOUBLE_APOSTROPHE: typographic(out, source, t, pad); break;
    case HTML_COMMENT_OPEN:
    case HTML_COMMENT_CLOSE: comment_marker(out, t, pad); break;
    case ESCAPED_CHARACTER: escaped_character(out, source, t, pad); break;
    // Characters
    case BRACKET_OPEN: put(out, "["); break;
    case BRACKET_CLOSE: put(out, "]"); break;
    case BRACKET_ABBREVIATION_OPEN: put(out, "[>"); break;
    case BRACKET_FOOTNOTE_OPEN: put(out, "[^"); break;
    case BRACKET_GLOSSARY_OPEN: put(out, "[?"); break;
    case BRACKET_CITATION_OPEN: put(out, "[#"); break;
    case BRACKET_IMAGE_OPEN: put(out, "!["); break;
    case BRACKET_VARIABLE_OPEN: put(out, "[%"); break;
    case PAREN_OPEN: put(out, "("); break;
    case PAREN_CLOSE: put(out, ")"); break;
    case ANGLE_OPEN: put(out, "&lt;"); break;
    case ANGLE_CLOSE: put(out, "&gt;"); break;
    case TRANSCLUSION_OPEN: put(out, "{{"); break;
    case TRANSCLUSION_CLOSE: put(out, "}}"); break;
    // A bare ampersand and one already spelled as an entity both come out as one entity.
    case AMPERSAND:
    case AMPERSAND_ENTITY: put(out, "&amp;"); break;
    case COLON: put(out, ":"); break;
    case EQUALS: put(out, "="); break;
    case TAB: put(out, "\t"); break;
    // Runs of spaces shrink to one, as a browser would show them in ordinary text.
    case FOUR_SPACES:
    case SHORT_SPACES: put(out, " "); break;
    case HARD_LINE_BREAK: hard_line_break(out, t, pad); break;
    case LINE_END: line_end(out, t); break;
    case HTML_ENTITY: html_put_reference(out, source + t->start, t->len, html_writes_xhtml(pad)); break;
    // The comment is copied whole from the source, so its children are not visited. XHTML needs
    // the separate way, because XML has stricter rules for comments.
    case PAIR_HTML_COMMENT:
      if (html_writes_xhtml(pad))
        html_put_raw(out, source + t->start, t->len, pad);
      else
        put_text(out, source, t);
      break;
    // Marks that reach this point as single tokens have no role left and are written as the
    // characters they are.
    case STAR:
    case UNDERSCORE:
    case PIPE_RUN:
    case PLUS:
    case SLASH:
    case HASH_1:
    case HASH_2:
    case HASH_3:
    case HASH_4:
    case HASH_5:
    case HASH_6:
    case TOC_MARKER:
    case TOC_MARKER_LEVEL:
    case TOC_MARKER_RANGE:
    case LONE_BACKSLASH:
    case RAW_FILTER_OPEN:
    case BRACE_OPEN:
    case BRACE_CLOSE:
    case LONE_HASH:
    case NUMBER_MARKER:
    case PERCENT:
    case 220:
    case TEXT: put_text(out, source, t); break;
    // What writes nothing: markers of blocks, consumed tokens
    case LINE_SETEXT_DASHES:
    case BLOCK_EMPTY:
    case BLOCK_METADATA:
    case CODE_FENCE_MARKER:
    case BLOCKQUOTE_MARKER:
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6:
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
    // A divider shows only through its length, which table_cell reads as a column span.
    case TABLE_DIVIDER:
    case SKIPPED:
    case MANUAL_LABEL: break;
    default: other_token(out, source, t, pad); break;
  }
  t->out_len = out->length - t->out_start;
}

// The raw HTML the metadata gives the page's head and foot.
static void put_page_markup(DString *out, const char *markup, bool xhtml) {
  if (xhtml)
    html_put_raw_markup(out, markup, strlen(markup));
  else
    dstring_append(out, markup);
}

void html_start_complete_document(DString *out, scratch_pad *pad) {
  put(out, "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"");
  // The language given in the metadata is written as it stands, escaped; the document's own code
  // is used only when there is none, with English for a code outside the table.
  const metadata_entry *language =
      static_cast<const metadata_entry *>(string_table_find(pad->metadata_by_key, "language"));
  put(out, " lang=\"");
  if (language && language->value)
    html_print_escaped(out, language->value);
  else
    dstring_append(out, language_tags[pad->language >= 0 && pad->language <= 6 ? pad->language : 0]);
  put(out, "\">\n<head>\n\t<meta charset=\"utf-8\"/>\n");

  bool titled = false;
  // The entries come in the order of the table, so the head keeps that order.
  for (uint64_t i = 0; i < string_table_count(pad->metadata_by_key); ++i) {
    const auto *entry = static_cast<const metadata_entry *>(string_table_value_at(pad->metadata_by_key, i));
    const char *value = entry->value ? entry->value : "";
    bool silent = false;
    for (const char *key : head_silent_keys) silent = silent || strcmp(entry->key, key) == 0;
    if (silent) continue;
    if (strcmp(entry->key, "css") == 0) {
      put(out, "\t<link type=\"text/css\" rel=\"stylesheet\" href=\"");
      const asset *stored = nullptr;
      if (pad->copy_assets) {
        // The asset is stored first, so that the lookup can find it. If it finds nothing, the
        // style sheet is linked under its original address, as it is when assets are not copied.
        asset_store(pad, value);
        stored = asset_lookup(pad, value);
      }
      if (stored) {
        put(out, "assets/");
        html_print_escaped(out, stored->stored_name);
      } else {
        html_print_escaped(out, value);
      }
      put(out, "\"/>\n");
    } else if (strcmp(entry->key, "htmlheader") == 0 || strcmp(entry->key, "xhtmlheader") == 0) {
      // This value is markup by intent and is not escaped as text, unlike the title and the meta
      // entries.
      put_page_markup(out, value, html_writes_xhtml(pad));
      put(out, "\n");
    } else if (strcmp(entry->key, "title") == 0) {
      put(out, "\t<title>");
      html_print_escaped(out, value, strlen(value), true);
      put(out, "</title>\n");
      titled = true;
    } else {
      put(out, "\t<meta name=\"");
      html_print_escaped(out, entry->key);
      put(out, "\" content=\"");
      html_print_escaped(out, value);
      put(out, "\"/>\n");
    }
  }
  // HTML wants a title in the head, so a page without one in its metadata gets a fixed one.
  if (!titled) put(out, "\t<title>Untitled</title>\n");
  // The body stays open here, and html_end_complete_document closes it.
  put(out, "</head>\n<body>\n\n");
}

void html_end_complete_document(DString *out, string_table *metadata_by_key, bool xhtml) {
  for (uint64_t i = 0; i < string_table_count(metadata_by_key); ++i) {
    const auto *entry = static_cast<const metadata_entry *>(string_table_value_at(metadata_by_key, i));
    // Only footers with a value are written; they come after the content but still inside the
    // body.
    if (strcmp(entry->key, "htmlfooter") != 0 || !entry->value) continue;
    put_page_markup(out, entry->value, xhtml);
    put(out, "\n");
  }
  put(out, "\n\n</body>\n</html>\n");
}
