#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "docx_internal.h"
#include "docx_texts.h"
#include "docx_writer.h"
#include "html_texts.h"
#include "labels.h"
#include "md_engine.h"
#include "position_map.h"
#include "reference_lookup.h"
#include "table_layout.h"
#include "tex_math.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "xml_escape.h"

namespace {

void table_type_size(DString *body, const scratch_pad *pad);

void children(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  docx_export_token_tree(body, rels, source, t->child, pad);
}

constexpr char text_run_end[] = "</w:t>\n</w:r>\n";

// A text run opens, or the one just before it goes on where its properties
// are the same: a line of punctuation, a token a mark, is one run and not a
// run of some sixty bytes for each character.
void open_text_run(DString *body, scratch_pad *pad, bool right_to_left = false) {
  const uint64_t start = body->length;
  docx_put(body, "<w:r>\n");
  docx_print_run_properties(body, pad, right_to_left);
  docx_put(body, "<w:t xml:space=\"preserve\">");
  const uint64_t head = body->length - start;
  if (pad->docx_run_part == body && pad->docx_run_end == start && pad->docx_run_start + head <= start &&
      memcmp(body->buffer + pad->docx_run_start, body->buffer + start, head) == 0) {
    body->length = start - (sizeof text_run_end - 1);
    body->buffer[body->length] = '\0';
  } else {
    pad->docx_run_start = start;
  }
}

void close_text_run(DString *body, scratch_pad *pad) {
  docx_put(body, text_run_end);
  pad->docx_run_part = body;
  pad->docx_run_end = body->length;
}

// A tab or a line break: an element of its own run, or of the link's run.
void run_element(DString *body, const scratch_pad *pad, const char *element) {
  if (pad->docx_in_hyperlink) {
    docx_put(body, "</w:t>");
    dstring_append(body, element);
    docx_put(body, "<w:t xml:space=\"preserve\">");
  } else {
    docx_put(body, "<w:r>");
    dstring_append(body, element);
    docx_put(body, "</w:r>");
  }
}

// The Blockquote style's own left indent, which a quote inside a list item
// keeps on top of the item's.
constexpr long DOCX_QUOTE_INDENT = 567;

// Everything in a footnote is in the note's type, and its blocks stand in
// from the note's text as the body's do from the margin: they take the
// notes' own styles, each based on the Footnote style.
bool in_footnote(const scratch_pad *pad) { return pad->note_text_depth > 0; }

const char *footnote_style(const char *style) {
  if (!style) return "Footnote";
  static constexpr const char *styles[][2] = {
      {"List", "FootnoteList"},
      {"Todo List", "FootnoteList"},
      {"Blockquote", "FootnoteQuote"},
      {"Code Block", "FootnoteCode"},
  };
  for (const auto &pair : styles)
    if (strcmp(style, pair[0]) == 0) return pair[1];
  return style;
}

// Where the text of a list item at the current level stands: in a
// footnote, as far in from the note's text as in the body from the margin.
long item_indent(const scratch_pad *pad) {
  const long indent = docx_list_indent(pad->docx_list_level);
  return in_footnote(pad) ? indent + DOCX_FOOTNOTE_INDENT : indent;
}

// A block inside a list item stands under the item's text, not at the left
// margin: its left indent, or -1 outside a list.
long item_block_indent(const scratch_pad *pad) {
  if (pad->docx_list_level < 0) return -1;
  const long indent = item_indent(pad);
  return pad->odf_block_type == BLOCK_BLOCKQUOTE ? indent + DOCX_QUOTE_INDENT : indent;
}

// A block's paragraph properties: its style (or none; a footnote's own), its
// direction and, inside a list item, the item's indent.
void block_properties(DString *body, const char *style, const scratch_pad *pad,
                      block_direction direction = {TEXT_LEFT_TO_RIGHT, TEXT_LEFT_TO_RIGHT}) {
  const long indent = item_block_indent(pad);
  if (in_footnote(pad)) style = footnote_style(style);
  if (!style && indent < 0 && direction.own != TEXT_RIGHT_TO_LEFT) return;
  docx_put(body, "<w:pPr>\n");
  if (style) {
    docx_put(body, "<w:pStyle w:val=\"");
    dstring_append(body, style);
    docx_put(body, "\"/>\n");
  }
  docx_put_paragraph_direction(body, direction);
  if (indent >= 0) {
    docx_put(body, "<w:ind w:left=\"");
    docx_put_int(body, indent);
    docx_put(body, "\"/>\n");
  }
  docx_put(body, "</w:pPr>\n");
}

// ---------------------------------------------------------------------------
// Typographic characters

// Typographic characters: their entities under smart typography, else as
// typed; paired backticks outside a code span only frame their text.
void docx_print_localized_char(DString *body, const char *source, token *t, scratch_pad *pad) {
  if (const char *text = typographic_text(t, pad, docx_writer_texts))
    docx_print_markup_run(body, text, pad);
  else if (t->type != BACKTICK_RUN || !t->mate || t->mate->type == DOUBLE_APOSTROPHE)
    docx_print_token_text_run(body, t, source, pad);
}

// ---------------------------------------------------------------------------
// Characters

// A character entity: the character it stands for, else its text as typed.
void character_entity(DString *body, const char *source, const token *t, scratch_pad *pad) {
  const char *text = source + t->start;
  char buffer[5];
  if (const char *character = entity_character(text, t->len, buffer))
    return docx_print_text_run(body, character, pad);
  DString *markup = dstring_new(nullptr);
  docx_put(markup, "&amp;");
  if (t->len > 1) xml_print_escaped(markup, text + 1, 0, t->len - 1);
  docx_print_markup_run(body, markup->buffer, pad);
  dstring_free(markup, true);
}

void escaped_character(DString *body, const char *source, const token *t, scratch_pad *pad) {
  if (t->len < 2) return docx_print_token_text_run(body, t, source, pad);
  const bool dropped = source[t->start + 1] == ' ' && t->next && t->next->type == SKIPPED;
  docx_print_text_run(body, source + t->start + 1, dropped ? 0 : t->len - 1, pad);
}

void script_mark(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  const int raise = t->type == CARET ? 1 : -1;
  if (t->mate) {
    pad->docx_baseline_shift += stands_before_mate(t) ? raise : -raise;
  } else if (t->len == 1) {
    docx_print_text_run(body, t->type == CARET ? "^" : "~", pad);
  } else {
    pad->docx_baseline_shift += raise;
    children(body, rels, source, t, pad);
    pad->docx_baseline_shift -= raise;
  }
}

// Markers written as the text they are, each in a run of its own.
void critic_marker(DString *body, const token *t, scratch_pad *pad) {
  docx_print_markup_run(body, critic_marker_text(t, docx_writer_texts), pad);
}

void comment_marker(DString *body, const token *t, scratch_pad *pad) {
  docx_print_markup_run(body, comment_marker_text(t, pad, docx_writer_texts), pad);
}

void bracket_marker(DString *body, const token *t, scratch_pad *pad) {
  docx_print_markup_run(body, docx_bracket_marker_texts[t->type - BRACKET_OPEN], pad);
}

void sign(DString *body, const token *t, scratch_pad *pad) {
  docx_print_markup_run(body, docx_sign_texts[t->type - ANGLE_OPEN], pad);
}

void math_delimiter(DString *body, const token *t, scratch_pad *pad) {
  docx_print_text_run(body, docx_math_delimiter_texts[t->type - MATH_PAREN_OPEN], pad);
}

// Whether a token is only the blank or the line end around a block's text.
bool is_blank_token(const token *t) {
  return token_is_space_run(t->type) || t->type == LINE_END || t->type == HARD_LINE_BREAK ||
         t->type == SKIPPED;
}

// A formula's TeX, between its delimiters, and whether it is displayed;
// false for a formula without both delimiters.
struct formula {
  uint64_t from, length;
  bool display;
};
bool formula_of(const token *t, formula *f) {
  const token *open = t->child;
  const token *close = open ? open->mate : nullptr;
  if (!open || !close || close->start < open->start + open->len) return false;
  f->from = open->start + open->len;
  f->length = close->start - f->from;
  f->display = open->type == MATH_DOUBLE_DOLLAR || open->type == MATH_BRACKET_OPEN;
  return true;
}

// The labels of the formulas of a chain and of what it holds, as deep as the
// writer goes.
void read_formula_labels(const char *source, const token *first, tex_equation_labels *labels, int depth) {
  if (depth >= 1000) return;
  for (const token *t = first; t; t = t->next) {
    formula f;
    if (t->type != PAIR_MATH)
      read_formula_labels(source, t->child, labels, depth + 1);
    else if (formula_of(t, &f))
      tex_math_read_labels(labels, source + f.from, f.length, f.display);
  }
}

// A formula is never its tokens' text: TeX's "^", "_" and backslashes would
// act as Markdown. It is a Word equation where one shows it exactly (set
// apart where a displayed formula stands alone in its paragraph), else its
// source as typed, in the math style.
void math_span(DString *body, const char *source, const token *t, scratch_pad *pad) {
  formula f{};
  const bool read = formula_of(t, &f);
  if (read && !pad->docx_in_hyperlink) {
    const bool display = f.display;
    DString *properties = nullptr;
    if (pad->table_half_points) {
      properties = dstring_new(nullptr);
      table_type_size(properties, pad);
    }
    DString *equation = dstring_new(nullptr);
    const bool built = tex_math_to_omml(equation, source + f.from, f.length, display,
                                        properties ? properties->buffer : nullptr, pad->docx_equation_labels);
    if (built) {
      bool alone = display;
      for (const token *s = t->prev; alone && s; s = s->prev) alone = is_blank_token(s);
      for (const token *s = t->next; alone && s; s = s->next) alone = is_blank_token(s);
      if (alone) docx_put(body, "<m:oMathPara>");
      docx_put(body, "<m:oMath>");
      dstring_append_bytes(body, equation->buffer, equation->length);
      docx_put(body, "</m:oMath>");
      if (alone) docx_put(body, "</m:oMathPara>");
    }
    dstring_free(equation, true);
    if (properties) dstring_free(properties, true);
    if (built) return;
  }
  // The source, its line ends breaking the line as they did.
  const bool suspended = docx_suspend_link_run(body, pad);
  docx_open_styled_run(body, pad, "Math");
  docx_put(body, "<w:t xml:space=\"preserve\">");
  const char *text = source + t->start;
  uint64_t line = 0;
  for (uint64_t i = 0; i <= t->len; ++i) {
    if (i < t->len && text[i] != '\n') continue;
    uint64_t end = i;
    if (end > line && text[end - 1] == '\r') --end;
    xml_print_escaped(body, text, line, end - line);
    if (i < t->len) docx_put(body, "</w:t><w:br/><w:t xml:space=\"preserve\">");
    line = i + 1;
  }
  // Its equations' numbers, as the preview, which typesets it, numbers them.
  if (read) {
    DString *numbers = dstring_new(nullptr);
    tex_math_put_unbuilt_numbers(numbers, pad->docx_equation_labels, source + f.from);
    xml_print_escaped(body, numbers->buffer, 0, numbers->length);
    dstring_free(numbers, true);
  }
  docx_put(body, "</w:t>\n</w:r>\n");
  docx_resume_link_run(body, pad, suspended);
}

// Emphasis, strong and struck text: their runs carry the style while the
// counter is above 0.
void styled_span(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad,
                 int32_t *depth) {
  ++*depth;
  children(body, rels, source, t, pad);
  --*depth;
}

void strike_marker(DString *body, const char *source, const token *t, scratch_pad *pad) {
  if (!t->mate) docx_print_token_text_run(body, t, source, pad);
}

// A line break ends a block's last line: only a break inside the text is
// written.
void line_break(DString *body, const token *t, scratch_pad *pad) {
  if (!t->next) return;
  docx_print_line_break(body, pad);
  if (t->type == HARD_LINE_BREAK) pad->trailing_newlines = 0;
}

void variable(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (const char *value = variable_value(source, t, pad))
    docx_print_text_run(body, value, pad);
  else
    children(body, rels, source, t, pad);
}

// ---------------------------------------------------------------------------
// Code

bool is_universal_raw_filter(const token *raw, const char *source) {
  if (!raw || raw->type != PAIR_RAW_FILTER || !raw->child || !raw->child->mate) return false;
  const uint64_t start = raw->child->start + raw->child->len;
  return raw->child->mate->start == start + 1 && source[start] == '*';
}

void code_span(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (!code_span_prepare(t, source)) return children(body, rels, source, t, pad);
  token *open = t->child;
  token *close = open->mate;
  if (t->next && t->next->type == PAIR_RAW_FILTER) {
    // Raw text meant for another format never reaches the document; text
    // meant for every format is shown as text.
    if (is_universal_raw_filter(t->next, source)) {
      const uint64_t from = open->start + open->len;
      if (close->start > from) docx_print_text_run(body, source + from, close->start - from, pad);
    }
    pad->skip_count = 1;
    return;
  }
  const bool suspended = docx_suspend_link_run(body, pad);
  docx_open_styled_run(body, pad, "Code");
  docx_put(body, "<w:t xml:space=\"preserve\">");
  docx_export_token_tree_raw(body, source, open, pad);
  docx_put(body, "</w:t>\n</w:r>\n");
  docx_resume_link_run(body, pad, suspended);
}

// Code is written as it stands, in one run: every character, every space of
// its indentation, its line breaks, and no typography or Markdown marks.
void code_block(DString *body, const char *source, token *t, scratch_pad *pad) {
  const char *style = "Code Block";
  if (t->type == BLOCK_CODE_FENCED) {
    // Raw text meant for another format never reaches the document; text
    // meant for every format is shown as text.
    char *language = fence_language(t->child, source);
    const bool raw = language && strncmp(language, "{=", 2) == 0;
    const bool for_every_format = raw && strcmp(language, "{=*}") == 0;
    free(language);
    if (raw && !for_every_format) return;
    if (for_every_format) style = nullptr;
  }
  pad_newlines(body, 2, pad);
  docx_put(body, "<w:p>\n");
  block_properties(body, style, pad);
  token *first = t->child;
  if (first) {
    // The fences are not code: the closing one goes with the line end before
    // it. The last line end of the block ends it, it breaks no line.
    token *last = first->tail;
    if (t->type == BLOCK_CODE_FENCED && last != first && last->type >= LINE_FENCE_3 &&
        last->type <= LINE_FENCE_N) {
      last->type = SKIPPED;
      last = last->prev;
    }
    if (last && last != first && (last->type == LINE_END || last->type == HARD_LINE_BREAK))
      last->type = SKIPPED;
    if (t->type == BLOCK_CODE_FENCED) first = first->next;
  }
  open_text_run(body, pad);
  docx_export_token_tree_raw(body, source, first, pad);
  close_text_run(body, pad);
  docx_put(body, "</w:p>\n");
  pad->trailing_newlines = 0;
}

// ---------------------------------------------------------------------------
// Paragraphs, headings and lists

// A quote's paragraphs take the quotation style.
void blockquote(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = BLOCK_BLOCKQUOTE;
  const block_direction direction = enter_block_direction(t, source, pad);
  children(body, rels, source, t, pad);
  leave_block_direction(pad, direction);
  pad->odf_block_type = saved;
}

// A paragraph of a definition list: a plain one, in a footnote the note's,
// with its direction.
void definition_paragraph(DString *body, const scratch_pad *pad, block_direction direction) {
  docx_put(body, "<w:p>");
  if (in_footnote(pad) || direction.own == TEXT_RIGHT_TO_LEFT) block_properties(body, nullptr, pad, direction);
}

void definition_term(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  const block_direction direction = enter_block_direction(t, source, pad);
  definition_paragraph(body, pad, direction);
  children(body, rels, source, t, pad);
  leave_block_direction(pad, direction);
  docx_put(body, "</w:p>");
  pad->trailing_newlines = 0;
}

void thematic_break(DString *body, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  docx_put(body,
           "<w:p>\n<w:pPr><w:pStyle w:val=\"Divider\"/></w:pPr>\n<w:r><w:t>---------</w:t></w:r>\n</w:p>\n");
  pad->trailing_newlines = 0;
}

void paragraph_style(DString *body, const char *style) {
  docx_put(body, "<w:pPr>\n<w:pStyle w:val=\"");
  dstring_append(body, style);
  docx_put(body, "\"/>\n</w:pPr>\n");
}

// The style of a paragraph by the container it stands in, or none.
const char *container_style(int16_t container) {
  switch (container) {
    case BLOCK_BLOCKQUOTE: return "Blockquote";
    case PAIR_BRACKET_FOOTNOTE: return "Footnote";
    case PAIR_BRACKET_GLOSSARY: return "GlossaryReference";
    case PAIR_BRACKET_CITATION: return "CitationReference";
    default: return nullptr;
  }
}

void paragraph(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  const block_direction direction = enter_block_direction(t, source, pad);
  // A list item's first paragraph continues the numbered one the item opened.
  if (pad->docx_list_level < 0 || !pad->item_paragraph_open) {
    docx_put(body, "<w:p>\n");
    block_properties(body, container_style(pad->odf_block_type), pad, direction);
  }
  children(body, rels, source, t, pad);
  leave_block_direction(pad, direction);
  docx_put(body, "</w:p>\n");
  pad->item_paragraph_open = 0;
  pad->trailing_newlines = 0;
}

void heading(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  docx_heading_begins(body, pad);
  const block_direction direction = enter_block_direction(t, source, pad);
  docx_put(body, "<w:p>\n<w:pPr>\n<w:pStyle w:val=\"Heading");
  docx_put_int(body, header_level(t->type) + pad->header_level_base - 1);
  docx_put(body, "\"/>\n");
  docx_put_paragraph_direction(body, direction);
  docx_put(body, "</w:pPr>\n");
  const bool bookmark = !pad_has_bit(pad, ext::no_labels);
  const int id = bookmark ? ++pad->docx_rel_counter : 0;
  if (bookmark) {
    char *label = label_from_header(source, t, pad);
    docx_put(body, "<w:bookmarkStart w:id=\"");
    docx_put_int(body, id);
    docx_put(body, "\" w:name=\"");
    xml_print_escaped(body, label);
    docx_put(body, "\"/>\n");
    free(label);
  }
  heading_trim_text_end(t, source);
  children(body, rels, source, t, pad);
  if (bookmark) {
    docx_put(body, "<w:bookmarkEnd w:id=\"");
    docx_put_int(body, id);
    docx_put(body, "\"/>\n");
  }
  docx_put(body, "</w:p>\n");
  leave_block_direction(pad, direction);
  docx_heading_ends(body, pad);
  pad->trailing_newlines = 0;
}

void list(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  pad->trailing_newlines = 0;
  const int16_t level = ++pad->docx_list_level;
  if (level == 0 && pad->docx_numbering_id < INT32_MAX) ++pad->docx_numbering_id;
  docx_record_list_level(pad, level,
                         t->type == BLOCK_BULLET_LIST_TIGHT || t->type == BLOCK_BULLET_LIST_LOOSE);
  const block_direction direction = enter_block_direction(t, source, pad);
  children(body, rels, source, t, pad);
  leave_block_direction(pad, direction);
  --pad->docx_list_level;
  pad_newlines(body, 1, pad);
  pad->trailing_newlines = 0;
}

// A task box "[ ]" or "[x]" right after the item's marker: hidden, and
// whether it is ticked (an x, not a space). The space after it goes too:
// the box written in its place keeps the text where an item's text stands.
enum docx_task { DOCX_NO_TASK, DOCX_OPEN_TASK, DOCX_DONE_TASK };
docx_task docx_detect_task_item(token *marker, const char *source) {
  token *box = find_task_marker(marker, source);
  if (!box) return DOCX_NO_TASK;
  box->type = SKIPPED;
  if (token *text = box->next; text && text->type == TEXT && text->len > 0 && source[text->start] == ' ') {
    ++text->start;
    --text->len;
  } else if (text && (text->type == SHORT_SPACES || text->type == FOUR_SPACES)) {
    text->type = SKIPPED;
  }
  return task_marker_ticked(box, source) ? DOCX_DONE_TASK : DOCX_OPEN_TASK;
}

void numbering_properties(DString *body, const scratch_pad *pad) {
  docx_put(body, "<w:numPr>\n<w:ilvl w:val=\"");
  // Word's numbering has levels 0 to 8.
  docx_put_int(body, pad->docx_list_level < 8 ? pad->docx_list_level : 8);
  docx_put(body, "\"/>\n<w:numId w:val=\"");
  docx_put_int(body, pad->docx_numbering_id);
  docx_put(body, "\"/>\n</w:numPr>\n");
}

// An item's numbered paragraph. A task's box stands before its text: in
// place of a bullet, which gives way to it, or after a number, which stays.
void list_item_paragraph(DString *body, const char *source, token *first, block_direction direction,
                         scratch_pad *pad) {
  token *marker = first ? first->child : nullptr;
  while (marker && marker->type != BULLET_MARKER && marker->type != ENUMERATED_MARKER) marker = marker->next;
  const docx_task task = docx_detect_task_item(marker, source);
  const bool box_for_bullet = task != DOCX_NO_TASK && marker->type == BULLET_MARKER;
  const char *style = task == DOCX_DONE_TASK ? "Todo List" : "List";
  docx_put(body, "<w:p>\n<w:pPr>\n<w:pStyle w:val=\"");
  dstring_append(body, in_footnote(pad) ? footnote_style(style) : style);
  docx_put(body, "\"/>\n");
  if (!box_for_bullet) numbering_properties(body, pad);
  docx_put_paragraph_direction(body, direction);
  // A footnote's item stands in from the note's text, not the margin the
  // numbering's indents are for.
  if (box_for_bullet || in_footnote(pad)) {
    docx_put(body, "<w:ind w:left=\"");
    docx_put_int(body, item_indent(pad));
    docx_put(body, "\" w:hanging=\"");
    docx_put_int(body, DOCX_LIST_HANGING);
    docx_put(body, "\"/>\n");
  }
  docx_put(body, "</w:pPr>\n");
  if (task == DOCX_NO_TASK) return;
  docx_print_text_run(body, task == DOCX_DONE_TASK ? "\u2612" : "\u2610", pad);
  if (box_for_bullet)
    docx_put(body, "<w:r><w:tab/></w:r>");
  else
    docx_print_text_run(body, " ", pad);
}

void list_item(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 1, pad);
  pad->trailing_newlines = 2;
  token *first = t->child;
  const block_direction direction = enter_block_direction(t, source, pad);
  list_item_paragraph(body, source, first, direction, pad);
  if (first && first->type == BLOCK_PARAGRAPH) {
    // The item's first paragraph continues the paragraph opened here.
    pad->item_paragraph_open = 1;
    children(body, rels, source, t, pad);
  } else if (first && token_is_block(first->type)) {
    // A block cannot stand inside a paragraph: the numbered one stays empty.
    docx_put(body, "</w:p>\n");
    children(body, rels, source, t, pad);
  } else {
    pad->item_paragraph_open = 0;
    children(body, rels, source, t, pad);
    docx_put(body, "</w:p>\n");
  }
  leave_block_direction(pad, direction);
  pad->item_paragraph_open = 0;
  pad->trailing_newlines = 0;
}

// The blank between a definition's colon and its text is no text of it;
// where it stands in the first text of the definition's first paragraph, it
// goes.
void definition_trim_text_start(token *t, const char *source) {
  token *first = t->child;
  if (first && first->type == BLOCK_PARAGRAPH) first = first->child;
  if (!first || first->type != TEXT) return;
  while (first->len && (source[first->start] == ' ' || source[first->start] == '\t')) {
    ++first->start;
    --first->len;
  }
}

void definition(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  const block_direction direction = enter_block_direction(t, source, pad);
  definition_trim_text_start(t, source);
  if (t->child && token_is_block(t->child->type)) {
    children(body, rels, source, t, pad);
  } else {
    // A tight definition holds its text directly: it is a paragraph of its own.
    pad_newlines(body, 2, pad);
    definition_paragraph(body, pad, direction);
    docx_put(body, "\n");
    children(body, rels, source, t, pad);
    docx_put(body, "</w:p>\n");
    pad->trailing_newlines = 0;
  }
  leave_block_direction(pad, direction);
}

// ---------------------------------------------------------------------------
// Tables

// The size of a table's text where it is set smaller than the body's.
void table_type_size(DString *body, const scratch_pad *pad) {
  if (!pad->table_half_points) return;
  docx_put(body, "<w:sz w:val=\"");
  docx_put_int(body, pad->table_half_points);
  docx_put(body, "\"/>\n<w:szCs w:val=\"");
  docx_put_int(body, pad->table_half_points);
  docx_put(body, "\"/>\n");
}

void put_label_attribute(DString *body, const char *source, const token *t) {
  char *label = label_from_token(source, t);
  xml_print_escaped(body, label);
  free(label);
}

// The caption paragraph after a table: its text under a bookmark that
// internal links to the table name.
void table_caption(DString *body, DString *rels, const char *source, token *caption, scratch_pad *pad) {
  token *first = caption->child;
  const token *label = first->next && first->next->type == PAIR_BRACKET ? first->next : first;
  const int id = ++pad->docx_rel_counter;
  pad_newlines(body, 2, pad);
  docx_put(body, "<w:p>\n");
  paragraph_style(body, "Caption");
  docx_put(body, "<w:bookmarkStart w:id=\"");
  docx_put_int(body, id);
  docx_put(body, "\" w:name=\"");
  put_label_attribute(body, source, label);
  docx_put(body, "\"/>\n");
  if (token *opener = first->child) {
    opener->type = SKIPPED;
    if (opener->mate) opener->mate->type = SKIPPED;
    docx_export_token_tree(body, rels, source, opener, pad);
  }
  docx_put(body, "<w:bookmarkEnd w:id=\"");
  docx_put_int(body, id);
  docx_put(body, "\"/>\n</w:p>\n");
  pad->trailing_newlines = 0;
}

// A table is laid out for the line of the page (the paper less its side
// margins), in the body's type (11 points), no smaller than 7 points. A
// cell's margins (0.4 em a side) and borders take 0.85 em a column.
// Measured in the body font, every advance gets a fiftieth more for the
// reader's rounding; measured in the common face, a tenth more, as the body
// font may be that much wider.
constexpr table_fit_request docx_table_type = {0, 0.85, 11, 7, 1.1};
constexpr double docx_body_font_width = 1.02;
constexpr int docx_body_half_points = 22;
constexpr double docx_footnote_points = 9;  // the Footnote style's size
constexpr double docx_cell_margin = 0.4;

// What a table is fitted into, and the face it is measured in (none where
// the caller does not measure the body font).
table_fit_request docx_table_request(const scratch_pad *pad, table_face *face) {
  table_fit_request request = docx_table_type;
  // A footnote's table is in the note's type, or smaller where it must be.
  if (in_footnote(pad)) request.size = docx_footnote_points;
  const docx_page &page = docx_page_of(pad);
  request.line_width = page.width - page.left - page.right;
  const docx_settings *caller = pad->docx_caller;
  *face =
      table_face{caller ? caller->body_advance : nullptr, caller ? caller->body_advance_context : nullptr};
  if (face->advance) request.face_width = docx_body_font_width;
  return request;
}

void twips(DString *body, double points) { docx_put_int(body, static_cast<long>(points * 20 + 0.5)); }

// How a table stands: whole, or in groups of its columns, each group a
// table of its own (after the first, beside the table's first column again);
// each group's grid widths (points) and type size.
struct docx_table_layout {
  uint32_t groups = 1;
  uint32_t *ends = nullptr;   // per group, the column after its last
  double *widths = nullptr;   // the groups' grids one after another; none where not measured
  table_fit *fits = nullptr;  // per group
  ~docx_table_layout() {
    free(ends);
    free(widths);
    free(fits);
  }
};

// The columns of group `g` of a table: the first column where the group
// repeats it, then its own.
uint32_t group_start(const docx_table_layout &layout, uint32_t g) { return g ? layout.ends[g - 1] : 0; }
uint32_t group_columns(const docx_table_layout &layout, uint32_t g) {
  return layout.ends[g] - group_start(layout, g) + (g ? 1 : 0);
}

// Fits group `g` of the measured columns into the request's line.
table_fit fit_group(const table_column_extent *extents, const docx_table_layout &layout, uint32_t g,
                    const table_fit_request &request, double *widths, table_column_extent *scratch) {
  uint32_t n = 0;
  if (g) scratch[n++] = extents[0];
  for (uint32_t c = group_start(layout, g); c < layout.ends[g]; ++c) scratch[n++] = extents[c];
  return table_fit_columns(scratch, n, request, widths);
}

// The column widths of a table from its text: the grid that LibreOffice sets
// and Word starts its autofit from, and the type size its text takes (the
// body's where it fits). A table too wide for the line even in the smallest
// type stands on the paper turned, where the document can turn it; one too
// wide for that line too stands in groups of its columns that each fit it
// with every column at least as wide as its widest word and figure. Only a
// column too wide for the line beside the first one breaks its words. False
// where the table could not be measured (one group, no widths).
bool lay_out_table(DString *body, DString *rels, const char *source, const token *t, scratch_pad *pad,
                   docx_table_layout *layout) {
  table_face face;
  table_fit_request request = docx_table_request(pad, &face);
  const uint32_t columns = pad->table_columns ? pad->table_columns : 1;
  layout->ends = static_cast<uint32_t *>(calloc(columns, sizeof(uint32_t)));
  layout->fits = static_cast<table_fit *>(calloc(columns, sizeof(table_fit)));
  auto *extents = static_cast<table_column_extent *>(calloc(columns, sizeof(table_column_extent)));
  auto *scratch = static_cast<table_column_extent *>(calloc(columns, sizeof(table_column_extent)));
  layout->widths = static_cast<double *>(calloc(2 * columns, sizeof(double)));
  const bool measured = layout->ends && layout->fits && extents && scratch && layout->widths;
  bool turns = false;
  if (measured) {
    table_measure_columns(source, t, pad->table_columns, extents, &face);
    table_measure_pictures(source, t, pad->table_columns, request, docx_picture_width, pad, extents);
    layout->ends[0] = pad->table_columns;
    layout->fits[0] = table_fit_columns(extents, pad->table_columns, request, layout->widths);
    docx_page turned;
    turns = !layout->fits[0].fits && docx_can_turn_page(body, pad) && docx_turned_page(pad, &turned);
    if (turns) {
      request.line_width = turned.width - turned.left - turned.right;
      layout->fits[0] = table_fit_columns(extents, pad->table_columns, request, layout->widths);
    }
    if (!layout->fits[0].fits)
      layout->groups = table_column_groups(extents, pad->table_columns, request, layout->ends);
    // Every group in the type of the one that needs the smallest.
    double *widths = layout->widths;
    for (uint32_t g = 0; g < layout->groups; ++g) {
      layout->fits[g] = fit_group(extents, *layout, g, request, widths, scratch);
      widths += group_columns(*layout, g);
    }
    for (uint32_t g = 0; g < layout->groups; ++g) request.size = std::min(request.size, layout->fits[g].size);
    widths = layout->widths;
    for (uint32_t g = 0; g < layout->groups; ++g) {
      request.break_words = false;
      layout->fits[g] = fit_group(extents, *layout, g, request, widths, scratch);
      if (!layout->fits[g].fits) {
        request.break_words = true;
        layout->fits[g] = fit_group(extents, *layout, g, request, widths, scratch);
      }
      widths += group_columns(*layout, g);
    }
  } else {
    free(layout->widths);
    layout->widths = nullptr;
    if (layout->ends) layout->ends[0] = pad->table_columns;
    if (layout->fits) layout->fits[0] = {request.size, request.line_width, true, false};
  }
  free(extents);
  free(scratch);
  docx_turn_page(body, rels, pad, turns);
  return measured;
}

void table_grid(DString *body, const double *widths, uint32_t columns) {
  docx_put(body, "<w:tblGrid>\n");
  for (uint32_t i = 0; i < columns; ++i) {
    docx_put(body, "<w:gridCol w:w=\"");
    if (widths)
      twips(body, widths[i]);
    else
      docx_put(body, "1600");
    docx_put(body, "\" />\n");
  }
  docx_put(body, "</w:tblGrid>\n");
}

void table_properties(DString *body, const char *source, const token *t, const table_fit &fit, bool caption) {
  docx_put(body, "<w:tbl>\n<w:tblPr>\n<w:tblStyle w:val=\"TableNormal\"/>\n");
  // A table that fits takes the line's width; one wider even in the
  // smallest type keeps its columns' width and runs into the margin.
  if (fit.fits) {
    docx_put(body, "<w:tblW w:w=\"5000\" w:type=\"pct\"/>\n");
  } else {
    docx_put(body, "<w:tblW w:w=\"");
    twips(body, fit.width);
    docx_put(body, "\" w:type=\"dxa\"/>\n");
  }
  docx_put(body, "<w:jc w:val=\"center\"/>\n<w:tblBorders>\n");
  static constexpr const char *borders[] = {"top", "left", "bottom", "right", "insideH", "insideV"};
  for (const char *border : borders) {
    docx_put(body, "<w:");
    dstring_append(body, border);
    docx_put(body, " w:val=\"single\" w:sz=\"1\" w:space=\"0\" w:color=\"000000\"/>\n");
  }
  // Columns narrower than their words keep their widths: Word's autofit
  // would widen them to their words, off the paper.
  if (fit.breaks_words)
    docx_put(body, "</w:tblBorders>\n<w:tblLayout w:type=\"fixed\"/>\n<w:tblCellMar>\n<w:left w:w=\"");
  else
    docx_put(body, "</w:tblBorders>\n<w:tblLayout w:type=\"autofit\"/>\n<w:tblCellMar>\n<w:left w:w=\"");
  const double margin = docx_cell_margin * fit.size;
  twips(body, margin);
  docx_put(body, "\" w:type=\"dxa\"/>\n<w:right w:w=\"");
  twips(body, margin);
  docx_put(body, "\" w:type=\"dxa\"/>\n</w:tblCellMar>\n");
  if (caption) {
    docx_put(body, "<w:tblCaption w:val=\"");
    put_label_attribute(body, source, t->next->child);
    docx_put(body, "\"/>\n");
  }
  docx_put(body, "</w:tblPr>\n");
}

// A table, whole or group by group: each group's rows hold the cells of
// its columns (table_cell chooses them).
void table(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  const bool caption = table_has_caption(source, t->next);
  table_column_alignments(source, t->child ? t->child->child : nullptr, pad);
  docx_table_layout layout;
  const bool measured = lay_out_table(body, rels, source, t, pad, &layout);
  const double *widths = layout.widths;
  // A cell without letters runs as its table's text.
  const block_direction direction = enter_block_direction(t, source, pad);
  for (uint32_t g = 0; g < layout.groups; ++g) {
    // Two tables in a row would join: a paragraph parts them.
    if (g) docx_put(body, "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\"/>\n</w:pPr>\n</w:p>\n");
    const table_fit &fit = layout.fits[g];
    table_properties(body, source, t, fit, caption && g == 0);
    const uint32_t grid = measured ? group_columns(layout, g) : pad->table_columns;
    table_grid(body, widths, grid);
    const double *group_widths = widths;
    if (widths) widths += grid;
    pad->docx_group_first = group_start(layout, g);
    pad->docx_group_end = g + 1 < layout.groups ? layout.ends[g] : UINT32_MAX;
    pad->docx_group_repeats_first = g ? 1 : 0;
    pad->trailing_newlines = 1;
    const int half_points = static_cast<int>(fit.size * 2 + 0.5);
    pad->table_half_points = half_points < docx_body_half_points ? static_cast<int16_t>(half_points) : 0;
    pad->docx_grid_widths = group_widths;
    children(body, rels, source, t, pad);
    pad->docx_grid_widths = nullptr;
    pad->table_half_points = 0;
    pad_newlines(body, 1, pad);
    docx_put(body, "</w:tbl>\n");
  }
  leave_block_direction(pad, direction);
  pad->trailing_newlines = 0;
  if (caption) table_caption(body, rels, source, t->next, pad);
  pad->skip_count = caption ? 1 : 0;
}

void table_head(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  pad->table_header_row = 1;
  children(body, rels, source, t, pad);
  pad->table_header_row = 0;
  pad->trailing_newlines = 1;
}

void table_body(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(body, 2, pad);
  pad->trailing_newlines = 2;
  children(body, rels, source, t, pad);
  pad->trailing_newlines = 0;
}

// Every row stays on one page, and the head's rows stand again at the top
// of every page the table runs on to.
void table_row(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  docx_put(body, "<w:tr>\n<w:trPr>\n<w:cantSplit/>\n");
  if (pad->table_header_row) docx_put(body, "<w:tblHeader/>\n");
  docx_put(body, "</w:trPr>\n");
  pad->table_cell_index = 0;
  children(body, rels, source, t, pad);
  docx_put(body, "</w:tr>\n");
}

bool is_space_token(const token *t) {
  return t->type == SHORT_SPACES || t->type == FOUR_SPACES || t->type == TAB;
}
bool is_space(char c) { return c == ' ' || c == '\t'; }

// A cell's text without the spaces between it and its bars. A word
// processor keeps them: the text would stand a space off its edge, and a
// figure set right would need a space more than its column gives it.
void trim_cell_spaces(const char *source, token *cell) {
  token *last = nullptr;
  for (token *c = cell->child; c; c = c->next) {
    last = c;
    if (c->type == TEXT) {
      while (c->len && is_space(source[c->start])) ++c->start, --c->len;
      if (c->len) break;
    } else if (!is_space_token(c)) {
      break;
    }
    c->type = SKIPPED;
  }
  while (last && last->next) last = last->next;
  for (token *c = last; c && c->type != SKIPPED; c = c->prev) {
    if (c->type == TEXT) {
      while (c->len && is_space(source[c->start + c->len - 1])) --c->len;
      if (c->len) break;
    } else if (!is_space_token(c)) {
      break;
    }
    c->type = SKIPPED;
  }
}

// A cell spanning columns takes their lines of the grid: without it a
// reader sets the row's cells one column each, off the columns above.
void cell_span(DString *body, uint32_t span) {
  if (span < 2) return;
  docx_put(body, "<w:tcPr>\n<w:gridSpan w:val=\"");
  docx_put_int(body, span);
  docx_put(body, "\"/>\n</w:tcPr>\n");
}

// How many columns of the group being written a cell takes, and whether it
// shows its text there: in the group of its first column (the first column
// in every group), spanning the columns of it that it spans; in a later
// group it reaches into, as an empty cell.
uint32_t cell_columns_in_group(const token *cell, const scratch_pad *pad, bool *with_text) {
  const uint32_t index = pad->table_cell_index, columns = pad->table_columns;
  uint32_t span = table_cell_span(cell);
  if (index < columns && span > columns - index) span = columns - index;
  const uint64_t end = uint64_t{index} + span;
  const uint64_t first = pad->docx_group_first, group_end = pad->docx_group_end;
  const auto overlap = [&](uint64_t from) {
    const uint64_t to = end < group_end ? end : group_end;
    return to > from ? static_cast<uint32_t>(to - from) : 0;
  };
  *with_text = true;
  if (index == 0 && pad->docx_group_repeats_first) return 1 + overlap(first);
  if (index >= first && index < group_end) return overlap(index);
  *with_text = false;
  return index < first ? overlap(first) : 0;
}

// The width of the text of the cell being written that spans `span`
// columns of the group: its columns' less the cell's margins; 0 where the
// table was not measured.
double cell_text_width(const scratch_pad *pad, uint32_t span) {
  const uint32_t index = pad->table_cell_index;
  if (!pad->docx_grid_widths || index >= pad->table_columns) return 0;
  const uint32_t repeats = pad->docx_group_repeats_first ? 1 : 0;
  const uint32_t first = index == 0 && repeats ? 0 : index - pad->docx_group_first + repeats;
  const uint32_t grid = std::min(pad->docx_group_end, pad->table_columns) - pad->docx_group_first + repeats;
  double width = 0;
  for (uint32_t c = first; c < first + span && c < grid; ++c) width += pad->docx_grid_widths[c];
  const double size = (pad->table_half_points ? pad->table_half_points : docx_body_half_points) / 2.0;
  return std::max(0.0, width - 2 * docx_cell_margin * size);
}

void table_cell(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  bool with_text;
  const uint32_t span = cell_columns_in_group(t, pad, &with_text);
  if (span) {
    trim_cell_spaces(source, t);
    docx_put(body, "<w:tc>\n");
    cell_span(body, span);
    docx_put(body, "<w:p>\n<w:pPr>\n");
    if (pad->table_header_row) docx_put(body, "<w:pStyle w:val=\"Strong\"/>\n");
    const block_direction direction = enter_block_direction(t, source, pad);
    docx_put_paragraph_direction(body, direction);
    docx_put(body, "<w:spacing w:before=\"0\" w:after=\"0\"/>\n");
    const char letter = table_cell_alignment(pad, 'l');
    switch (letter) {
      case 'c':
      case 'C': docx_put(body, "<w:jc w:val=\"center\"/>\n"); break;
      case 'l':
      case 'L': docx_put(body, "<w:jc w:val=\"left\"/>\n"); break;
      case 'r':
      case 'R': docx_put(body, "<w:jc w:val=\"right\"/>\n"); break;
      default: break;
    }
    if (pad->table_half_points) {
      docx_put(body, "<w:rPr>\n");
      table_type_size(body, pad);
      docx_put(body, "</w:rPr>\n");
    }
    docx_put(body, "</w:pPr>\n");
    if (with_text) {
      pad->table_cell_text_width = cell_text_width(pad, span);
      children(body, rels, source, t, pad);
      pad->table_cell_text_width = 0;
    }
    leave_block_direction(pad, direction);
    docx_put(body, "</w:p>\n</w:tc>\n");
  }
  const token *divider = t->next && t->next->type == TABLE_DIVIDER ? t->next : nullptr;
  pad->table_cell_index += divider ? static_cast<uint32_t>(divider->len) : 1;
}

// Lines that stay inside a block (a table-row shape in a list item, say)
// are text: their tokens are written. Any other type is unknown here.
void other_token(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (t->type >= LINE_THEMATIC_BREAK && t->type <= LINE_COMMENT_START)
    children(body, rels, source, t, pad);
  else
    writer_report_unknown_token(source, t, false);
}

// The blocks that stand on the paper as it is: all but tables (which turn
// it where they need) and blocks that show nothing.
bool ends_turned_page(uint16_t type) {
  switch (type) {
    case BLOCK_TABLE:
    case BLOCK_TABLE_HEADER:
    case BLOCK_TABLE_SECTION:
    case BLOCK_EMPTY:
    case BLOCK_HTML:
    case BLOCK_METADATA:
    case BLOCK_TOC:
    case BLOCK_LINK_DEFINITION:
    case BLOCK_ABBREVIATION_DEFINITION: return false;
    default: return token_is_block(type);
  }
}

// One token of a code span, inside the span's text element.
void docx_export_token_raw(DString *body, const char *source, token *t, scratch_pad *pad) {
  const char *text = source + t->start;
  switch (t->type) {
    case ANGLE_OPEN: docx_put(body, "&lt;"); return;
    case ANGLE_CLOSE: docx_put(body, "&gt;"); return;
    case AMPERSAND: docx_put(body, "&amp;"); return;
    case DOUBLE_QUOTE: docx_put(body, "&quot;"); return;
    case AMPERSAND_ENTITY: docx_put(body, "&amp;amp;"); return;
    case STRONG_START:
    case STRONG_END:
    case SKIPPED: return;
    case CODE_FENCE_MARKER:
      if (t->next) t->next->type = SKIPPED;
      return;
    case ESCAPED_CHARACTER:
      docx_put(body, "\\");
      if (t->len < 2 || (text[1] == ' ' && t->next && t->next->type == SKIPPED)) return;
      xml_print_escaped(body, text + 1, 0, t->len - 1);
      return;
    case HTML_ENTITY:
      docx_put(body, "&amp;");
      if (t->len > 1) xml_print_escaped(body, text + 1, 0, t->len - 1);
      return;
    case HTML_COMMENT_OPEN: docx_put(body, "&lt;!--"); return;
    case HTML_COMMENT_CLOSE: docx_put(body, "--&gt;"); return;
    case CARET:
    case TILDE:
      if (!t->child) break;
      docx_put(body, t->type == CARET ? "^" : "~");
      docx_export_token_tree_raw(body, source, t->child, pad);
      return;
    case TAB: docx_put(body, "</w:t><w:tab/><w:t xml:space=\"preserve\">"); return;
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6:
      for (uint64_t i = 0; i < t->len && (text[i] == '\t' || text[i] == ' ' || text[i] == '#'); ++i) {
        if (text[i] == '\t')
          docx_put(body, "</w:t><w:tab/><w:t xml:space=\"preserve\">");
        else
          dstring_append_char(body, text[i]);
      }
      return;
    case BULLET_MARKER:
    case ENUMERATED_MARKER: xml_print_escaped(body, text, 0, list_marker_end(t, source) - t->start); return;
    case HARD_LINE_BREAK:
    case LINE_END: docx_put(body, "</w:t><w:br/><w:t xml:space=\"preserve\">"); return;
    default:
      if (t->child) return docx_export_token_tree_raw(body, source, t->child, pad);
      break;
  }
  xml_print_escaped(body, text, 0, t->len);
}

}  // namespace

// ---------------------------------------------------------------------------

void docx_print_run_properties(DString *body, const scratch_pad *pad, bool right_to_left) {
  docx_put(body, "<w:rPr>\n");
  if (pad->docx_strong_depth > 0) docx_put(body, "<w:b/>\n<w:bCs/>\n");
  if (pad->docx_emphasis_depth > 0) docx_put(body, "<w:i/>\n<w:iCs/>\n");
  if (pad->docx_strike_depth > 0) docx_put(body, "<w:strike w:val=\"true\"/>\n");
  table_type_size(body, pad);
  if (pad->docx_baseline_shift < 0)
    docx_put(body, "<w:vertAlign w:val=\"subscript\"/>\n");
  else if (pad->docx_baseline_shift > 0)
    docx_put(body, "<w:vertAlign w:val=\"superscript\"/>\n");
  if (right_to_left) docx_put(body, "<w:rtl/>\n");
  docx_put(body, "</w:rPr>\n");
}

void docx_open_styled_run(DString *body, const scratch_pad *pad, const char *style) {
  docx_put(body, "<w:r>\n<w:rPr>\n<w:rStyle w:val=\"");
  dstring_append(body, style);
  docx_put(body, "\"/>\n");
  table_type_size(body, pad);
  docx_put(body, "</w:rPr>\n");
}

void docx_print_text_run(DString *body, const char *text, size_t length, scratch_pad *pad) {
  // (In a text without right-to-left letters no run is searched.)
  if (!pad->docx_in_hyperlink)
    open_text_run(body, pad, pad->text_right_to_left != 1 && text_starts_right_to_left(text, length));
  writer_put_breaking_lines(body, text, length, docx_writer_texts, [body](const char *run, size_t bytes) {
    xml_print_escaped(body, run, 0, bytes);
  });
  if (!pad->docx_in_hyperlink) close_text_run(body, pad);
}

void docx_print_line_break(DString *body, const scratch_pad *pad) {
  if (pad->docx_in_hyperlink)
    run_element(body, pad, "<w:br/>");
  else
    docx_put(body, "<w:r>\n<w:br/>\n</w:r>");
}

void docx_print_markup_run(DString *body, const char *xml_text, scratch_pad *pad) {
  if (!pad->docx_in_hyperlink) open_text_run(body, pad);
  dstring_append(body, xml_text);
  if (!pad->docx_in_hyperlink) close_text_run(body, pad);
}

void docx_print_token_text_run(DString *body, const token *t, const char *source, scratch_pad *pad) {
  docx_print_text_run(body, source + t->start, t->len, pad);
}

bool docx_suspend_link_run(DString *body, scratch_pad *pad) {
  if (!pad->docx_in_hyperlink) return false;
  docx_put(body, "</w:t>\n</w:r>\n");
  pad->docx_in_hyperlink = 0;
  return true;
}

void docx_resume_link_run(DString *body, scratch_pad *pad, bool suspended) {
  if (!suspended) return;
  docx_open_styled_run(body, pad, "Link");
  docx_put(body, "<w:t xml:space=\"preserve\">");
  pad->docx_in_hyperlink = 1;
}

void docx_figure_caption(DString *body, DString *rels, const char *source, token *image, int16_t skip,
                         scratch_pad *pad) {
  token *opener = image->child;
  if (!opener || !opener->mate || opener->next == opener->mate) return;  // no text to show
  // What follows the link's part is the paragraph's line end: nothing to write.
  token *after = image->next;
  for (int16_t i = 0; i < skip && after; ++i) after = after->next;
  for (; after; after = after->next) after->type = SKIPPED;
  hide_pair_markers(image);
  docx_put(body, "</w:p>\n<w:p>\n");
  const auto around = static_cast<text_direction>(pad->text_direction);
  block_properties(body, "Caption", pad, {around, around});
  children(body, rels, source, image, pad);
}

void docx_export_note_rest(DString *body, DString *rels, const char *source, const token *content,
                           uint16_t kind, scratch_pad *pad) {
  if (!content || !content->next) return;
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = static_cast<int16_t>(kind);
  pad->trailing_newlines = 1;
  docx_export_token_tree(body, rels, source, content->next, pad);
  pad->odf_block_type = saved;
}

void docx_number_equations(const char *source, const token *root, scratch_pad *pad) {
  // Without labels, and with only tags numbering equations, a formula
  // needs nothing of the others.
  const bool number_every_display = pad->docx_caller && pad->docx_caller->number_every_equation;
  if (!number_every_display && !strstr(source, "\\label")) return;
  pad->docx_equation_labels = tex_equation_labels_new(number_every_display);
  read_formula_labels(source, root, pad->docx_equation_labels, 0);
  tex_equation_labels_number(pad->docx_equation_labels);
}

void docx_forget_equation_numbers(scratch_pad *pad) {
  tex_equation_labels_free(pad->docx_equation_labels);
  pad->docx_equation_labels = nullptr;
}

void docx_export_token_tree(DString *body, DString *rels, const char *source, token *first,
                            scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) {
    docx_export_token(body, rels, source, t, pad);
    docx_spill_large_part(body, pad);
    docx_spill_large_part(rels, pad);
  });
}

void docx_export_token_tree_raw(DString *body, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) {
    docx_export_token_raw(body, source, t, pad);
    docx_spill_large_part(body, pad);
  });
}

// The writer's table of contents: one line per token type, the work in the
// helpers above.
void docx_export_token(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  if (pad->docx_page_turned && ends_turned_page(t->type)) docx_turn_page(body, rels, pad, false);
  switch (t->type) {
    // CriticMarkup spans keep their text, their markers written as typed.
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case PAIR_BRACES:
    case PAIR_TRANSCLUSION:
    case PAIR_PARENTHESES:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_BACKTICK_QUOTES:
    case PAIR_SUBSCRIPT:
    case PAIR_SUPERSCRIPT:
    case PAIR_STARS:
    case PAIR_UNDERSCORES:
    case BLOCK_DEFINITION_LIST:
    case PAIR_CRITIC_ADD:
    case PAIR_CRITIC_DELETE:
    case PAIR_CRITIC_COMMENT:
    case PAIR_CRITIC_SUBSTITUTE_INSERT:
    case PAIR_CRITIC_SUBSTITUTE_DELETE:
    case PAIR_CRITIC_HIGHLIGHT: children(body, rels, source, t, pad); return;
    // Blocks
    case BLOCK_BLOCKQUOTE: blockquote(body, rels, source, t, pad); return;
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED: code_block(body, source, t, pad); return;
    case BLOCK_DEFINITION: definition(body, rels, source, t, pad); return;
    case BLOCK_TERM: definition_term(body, rels, source, t, pad); return;
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_PARAGRAPH: paragraph(body, rels, source, t, pad); return;
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2: heading(body, rels, source, t, pad); return;
    case BLOCK_THEMATIC_BREAK: thematic_break(body, pad); return;
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE:
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE: list(body, rels, source, t, pad); return;
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT: list_item(body, rels, source, t, pad); return;
    case BLOCK_TABLE: table(body, rels, source, t, pad); return;
    case BLOCK_TABLE_HEADER: table_head(body, rels, source, t, pad); return;
    case BLOCK_TABLE_SECTION: table_body(body, rels, source, t, pad); return;
    case TABLE_ROW: table_row(body, rels, source, t, pad); return;
    case TABLE_CELL: table_cell(body, rels, source, t, pad); return;
    // Links, notes and code
    case PAIR_ANGLE: docx_export_angle_link(body, rels, source, t, pad); return;
    case PAIR_CODE_SPAN: code_span(body, rels, source, t, pad); return;
    case PAIR_MATH: math_span(body, source, t, pad); return;
    case PAIR_BRACKET: docx_export_bracket(body, rels, source, t, pad); return;
    case PAIR_BRACKET_IMAGE: docx_export_image_bracket(body, rels, source, t, pad); return;
    case PAIR_BRACKET_ABBREVIATION: docx_export_abbreviation(body, rels, source, t, pad); return;
    case PAIR_BRACKET_FOOTNOTE: docx_export_footnote(body, rels, source, t, pad); return;
    case PAIR_BRACKET_GLOSSARY: docx_export_glossary(body, rels, source, t, pad); return;
    case PAIR_BRACKET_CITATION: docx_export_citation(body, rels, source, nullptr, t, pad); return;
    case PAIR_BRACKET_VARIABLE: variable(body, rels, source, t, pad); return;
    // Inline marks
    case PAIR_EMPHASIS: styled_span(body, rels, source, t, pad, &pad->docx_emphasis_depth); return;
    case PAIR_STRONG: styled_span(body, rels, source, t, pad, &pad->docx_strong_depth); return;
    case PAIR_STRIKETHROUGH: styled_span(body, rels, source, t, pad, &pad->docx_strike_depth); return;
    case STRIKE_MARKER: strike_marker(body, source, t, pad); return;
    case CARET:
    case TILDE: script_mark(body, rels, source, t, pad); return;
    case EM_DASH:
    case EN_DASH:
    case ELLIPSIS:
    case SINGLE_QUOTE:
    case DOUBLE_QUOTE:
    case BACKTICK_RUN:
    case DOUBLE_APOSTROPHE: docx_print_localized_char(body, source, t, pad); return;
    case ESCAPED_CHARACTER: escaped_character(body, source, t, pad); return;
    case HTML_ENTITY: character_entity(body, source, t, pad); return;
    // A comment is left out as a whole; its markers alone are text.
    case HTML_COMMENT_OPEN:
    case HTML_COMMENT_CLOSE: comment_marker(body, t, pad); return;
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
    case CRITIC_HIGHLIGHT_CLOSE: critic_marker(body, t, pad); return;
    // Characters
    case BRACKET_OPEN:
    case BRACKET_CLOSE:
    case BRACKET_ABBREVIATION_OPEN:
    case BRACKET_FOOTNOTE_OPEN:
    case BRACKET_GLOSSARY_OPEN:
    case BRACKET_CITATION_OPEN:
    case BRACKET_IMAGE_OPEN:
    case BRACKET_VARIABLE_OPEN: bracket_marker(body, t, pad); return;
    case ANGLE_OPEN:
    case ANGLE_CLOSE:
    case TRANSCLUSION_OPEN:
    case TRANSCLUSION_CLOSE:
    case AMPERSAND:
    case AMPERSAND_ENTITY: sign(body, t, pad); return;
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR: math_delimiter(body, t, pad); return;
    case FOUR_SPACES:
    case SHORT_SPACES: docx_print_text_run(body, " ", pad); return;
    case TAB: run_element(body, pad, "<w:tab/>"); return;
    case HARD_LINE_BREAK:
    case LINE_END: line_break(body, t, pad); return;
    case STAR:
    case COLON:
    case EQUALS:
    case SLASH:
    case PAIR_RAW_FILTER:
    case UNDERSCORE:
    case PAREN_OPEN:
    case PAREN_CLOSE:
    case APOSTROPHE:
    case PIPE_RUN:
    case PLUS:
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
    case TEXT: docx_print_token_text_run(body, t, source, pad); return;
    // What writes nothing: HTML, the table of contents, markers of blocks and of emphasis, consumed tokens
    case LINE_SETEXT_DASHES:
    case BLOCK_EMPTY:
    case BLOCK_HTML:
    case BLOCK_METADATA:
    case BLOCK_TOC:
    case PAIR_HTML_COMMENT:
    case EMPHASIS_START:
    case EMPHASIS_END:
    case STRONG_START:
    case STRONG_END:
    case BLOCKQUOTE_MARKER:
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6:
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
    case TABLE_DIVIDER:
    case SKIPPED:
    case MANUAL_LABEL:
    case CODE_FENCE_MARKER: return;
    default: other_token(body, rels, source, t, pad); return;
  }
}
