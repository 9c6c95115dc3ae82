/*
 * Turns a parsed token tree into OpenDocument text markup appended to a DString. odf_export_token
 * picks the work by token type; a block or inline helper then writes its opening tag, sends the
 * token's children back through odf_export_token_tree, and writes the closing tag. Code and math
 * take a second path, odf_export_token_raw, which keeps the text as typed and its spaces visible.
 * The scratch_pad carries what nested calls share: the newline count, the enclosing block type,
 * the table's widths and cell position, and how many siblings to skip. A helper that changes such
 * state puts it back or clears it before returning, so the order of its steps matters.
 */
#include "odf_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "html_writer.h"
#include "labels.h"
#include "md_engine.h"
#include "picture_files.h"
#include "reference_lookup.h"
#include "table_layout.h"
#include "token_types.h"
#include "writer_shared.h"
#include "writers.h"
#include "xml_escape.h"

namespace {

// Each run of the token's source text reaches the callback with a pointer and a length and is
// escaped there; the run is not zero-terminated, hence the explicit range from 0 to length.
void put_text_of(DString *out, const char *source, const token *t) {
  writer_put_breaking_lines(
      out, source + t->start, t->len, odf_writer_texts,
      [out](const char *run, size_t length) { xml_print_escaped(out, run, 0, length); });
}

void children(DString *out, const char *source, token *t, scratch_pad *pad) {
  odf_export_token_tree(out, source, t->child, pad);
}

// The opening string need not be a complete tag: definition_term and definition pass one that
// begins with the ">" ending a start tag they have already begun.
void wrapped(DString *out, const char *source, token *t, scratch_pad *pad, const char *open,
             const char *close) {
  dstring_append(out, open);
  children(out, source, t, pad);
  dstring_append(out, close);
}

// A paragraph's style. A right-to-left paragraph takes the style's
// right-to-left twin, named after it with "-RTL", which the document's
// styles define beside it (the style with the writing mode rl-tb).
void put_paragraph_style(DString *out, const char *style, block_direction direction) {
  // Begins with a space and leaves the tag open, so it has to be called between the element's name
  // and its ">".
  put(out, " text:style-name=\"");
  dstring_append(out, style);
  if (direction.own == TEXT_RIGHT_TO_LEFT) put(out, "-RTL");
  put(out, "\"");
}

// A paragraph without a style of its own takes the right-to-left twin of
// the default one where its text runs right to left.
void put_direction_style(DString *out, block_direction direction) {
  // Writes nothing for other directions, which leaves the element without a style attribute.
  if (direction.own == TEXT_RIGHT_TO_LEFT) put_paragraph_style(out, "Standard", direction);
}

// ---------------------------------------------------------------------------
// Blocks

const char *paragraph_style(int16_t container) {
  // The argument is the enclosing block's type kept in pad->odf_block_type, not the type of the
  // paragraph's own token. blockquote and definition set it around their children, which is how a
  // plain paragraph inside them becomes "Quotations".
  switch (container) {
    case BLOCK_BLOCKQUOTE:
    case BLOCK_DEFINITION: return "Quotations";
    case PAIR_BRACKET_ABBREVIATION:
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_CITATION: return "Footnote";
    default: return "Standard";
  }
}

void paragraph(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // The direction is entered before the tag is written because the style name depends on it, and
  // left after the closing tag. Enter and leave have to stay paired on each path through a block.
  const block_direction direction = enter_block_direction(t, source, pad);
  put(out, "<text:p");
  put_paragraph_style(out, paragraph_style(pad->odf_block_type), direction);
  put(out, ">");
  children(out, source, t, pad);
  put(out, "</text:p>");
  leave_block_direction(pad, direction);
  // The output now ends in a tag, so the count goes back to 0; the pad_newlines call of the next
  // block starts from this count.
  pad->trailing_newlines = 0;
}

void heading(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = enter_block_direction(t, source, pad);
  put(out, "<text:h");
  put_direction_style(out, direction);
  put(out, " text:outline-level=\"");
  // A base level of 1 keeps the heading's own level; with a base of 3, a level-2 heading gets 2 +
  // 3 - 1 = 4.
  put_int(out, header_level(t->type) + pad->header_level_base - 1);
  put(out, "\">");
  if (!pad_has_bit(pad, ext::no_labels)) {
    // The label is a heap string owned here and freed once the bookmark is written. It is taken
    // before heading_trim_text_end changes the heading's tokens.
    char *label = label_from_header(source, t, pad);
    put(out, "<text:bookmark text:name=\"");
    xml_print_escaped(out, label);
    put(out, "\"/>");
    free(label);
  }
  // Trimming alters the tokens themselves, so it has to come before the children are written.
  heading_trim_text_end(t, source);
  children(out, source, t, pad);
  put(out, "</text:h>");
  leave_block_direction(pad, direction);
  pad->trailing_newlines = 0;
}

// A quote's paragraphs take the quotation style.
void blockquote(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // Claims two newlines at once, so that the first block inside the quote adds no further blank
  // line. The quote writes no element of its own; only the paragraphs' style shows it.
  pad->trailing_newlines = 2;
  // Kept in a local so that quotes and definitions can nest: when the inner one ends, the rest of
  // the outer block gets its own paragraph style back.
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = BLOCK_BLOCKQUOTE;
  const block_direction direction = enter_block_direction(t, source, pad);
  children(out, source, t, pad);
  leave_block_direction(pad, direction);
  pad->odf_block_type = saved;
  pad->trailing_newlines = 0;
}

void thematic_break(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<text:p text:style-name=\"Horizontal_20_Line\"/>");
  pad->trailing_newlines = 0;
}

void list(DString *out, const char *source, token *t, scratch_pad *pad, bool numbered) {
  // A nested list overwrites the flag, so the outer value is restored at the end; otherwise the
  // remaining items of a loose list would count as tight after a tight list inside one of them.
  const int16_t saved = pad->tight_list;
  pad->tight_list = t->type == BLOCK_BULLET_LIST_TIGHT || t->type == BLOCK_ENUMERATED_LIST_TIGHT;
  pad_newlines(out, 2, pad);
  if (numbered)
    put(out, "<text:list text:style-name=\"L2\">");
  else
    put(out, "<text:list text:style-name=\"L1\">");
  pad->trailing_newlines = 1;
  const block_direction direction = enter_block_direction(t, source, pad);
  children(out, source, t, pad);
  leave_block_direction(pad, direction);
  pad_newlines(out, 2, pad);
  put(out, "</text:list>");
  pad->trailing_newlines = 0;
  pad->tight_list = saved;
}

// An item holding blocks writes them; an item holding its text directly
// gets a paragraph around it.
void list_item(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<text:list-item>\n");
  const block_direction direction = enter_block_direction(t, source, pad);
  // Decided once, before the children are written, and used for both the opening and the closing
  // tag, so the two always match.
  const bool paragraph_around = !list_item_holds_blocks(t);
  if (paragraph_around) {
    put(out, "<text:p");
    put_paragraph_style(out, "P1", direction);
    put(out, ">\n");
  }
  // Set to 2 after the opening tags so that a block at the start of the item adds no blank lines
  // of its own.
  pad->trailing_newlines = 2;
  children(out, source, t, pad);
  leave_block_direction(pad, direction);
  if (paragraph_around) put(out, "</text:p>");
  put(out, "</text:list-item>");
  pad->trailing_newlines = 0;
}

void definition_list(DString *out, const char *source, token *t, scratch_pad *pad) {
  const int16_t saved = pad->tight_list;
  pad_newlines(out, 2, pad);
  pad->trailing_newlines = 2;
  children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  pad->trailing_newlines = 1;
  pad->tight_list = saved;
}

void definition_term(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const block_direction direction = enter_block_direction(t, source, pad);
  put(out, "<text:p");
  put_direction_style(out, direction);
  // The leading ">" closes the "<text:p" start tag begun above, after its optional style
  // attribute.
  wrapped(out, source, t, pad, "><text:span text:style-name=\"MD-Bold\">", "</text:span></text:p>\n");
  leave_block_direction(pad, direction);
  pad->trailing_newlines = 2;
}

void definition(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = BLOCK_DEFINITION;
  const block_direction direction = enter_block_direction(t, source, pad);
  // When the first child is a paragraph, the children write their own text:p elements, styled
  // "Quotations" through odf_block_type. Otherwise the text has no paragraph yet and gets one
  // here; adding it in both cases would put one text:p inside another.
  if (t->child && t->child->type == BLOCK_PARAGRAPH) {
    children(out, source, t, pad);
  } else {
    put(out, "<text:p");
    put_paragraph_style(out, "Quotations", direction);
    wrapped(out, source, t, pad, ">", "</text:p>");
  }
  leave_block_direction(pad, direction);
  pad->odf_block_type = saved;
  pad->trailing_newlines = 0;
}

// ---------------------------------------------------------------------------
// Code

void code_block(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  token *fence = t->child;
  // In a fenced block the first child is the opening fence, which carries the language, and the
  // content starts at its next sibling. An indented block has no fence, so its content starts at
  // the first child. The language string is owned here and freed on both ways out.
  char *language = t->type == BLOCK_CODE_FENCED ? fence_language(fence, source) : nullptr;
  token *content = t->type == BLOCK_CODE_FENCED ? (fence ? fence->next : nullptr) : t->child;
  if (language && strncmp(language, "{=", 2) == 0) {
    // Raw text for this format is copied as it stands; for another, dropped.
    if (raw_filter_matches_format(language, FORMAT_ODF_WITH_ASSETS))
      raw_fenced_block_copy(out, source, t, pad);
    free(language);
    return;
  }
  free(language);
  put(out, "<text:p text:style-name=\"Preformatted Text\">");
  // Goes through the raw walk, so markup characters are escaped, line ends become line breaks and
  // runs of spaces survive.
  odf_export_token_tree_raw(out, source, content, pad);
  put(out, "</text:p>");
  pad->trailing_newlines = 0;
}

void code_span(DString *out, const char *source, token *t, scratch_pad *pad) {
  // When the span cannot be prepared as code, its children are written as ordinary inline text
  // instead.
  if (!code_span_prepare(t, source)) return children(out, source, t, pad);
  token *open = t->child;
  token *close = open->mate;
  // A raw filter directly after the span makes its content raw. Where the format matches, the
  // bytes between the delimiters are copied without escaping; where it does not, they are dropped.
  // With the opening delimiter at 10 of length 1 and the closing one at 15, the copy takes bytes
  // 11 to 14.
  if (t->next && t->next->type == PAIR_RAW_FILTER) {
    if (raw_token_matches_format(t->next, source, FORMAT_ODF)) {
      const uint64_t from = open->start + open->len;
      // Positions are unsigned, so an empty span has to be caught before the subtraction.
      if (close->start > from) dstring_append_bytes(out, source + from, close->start - from);
    }
    // The filter token has been used up in either case; the sibling walk must pass over it, or it
    // would appear as text.
    pad->skip_count = 1;
    return;
  }
  put(out, "<text:span text:style-name=\"Source_20_Text\">");
  odf_export_token_tree_raw(out, source, open, pad);
  put(out, "</text:span>");
}

// Declared ahead of its definition because the math walk needs it, and because it and
// odf_export_token_tree_raw call each other.
void odf_export_token_raw(DString *out, const char *source, token *t, scratch_pad *pad);

// ---------------------------------------------------------------------------
// Tables

// A table is laid out for an A4 page less margins of 2 cm, in the usual
// 12-point type, no smaller than 7 points; a cell's padding and borders
// take most of an em a column.
constexpr table_fit_request odf_table_line = {481, 0.85, 12, 7, 1.1};

// The columns, each with its share of the table's width, in whole per cent
// ("MD-Column-1" to "MD-Column-100", which the enclosing document defines as
// automatic styles of that share of its line as a length: LibreOffice gives
// every column an equal share otherwise); and the size of the table's text
// where it is smaller than the usual, in whole points. Pictures take room in
// their columns as words do. Gives the columns' widths as written (a new
// array), or none where the table could not be measured.
double *table_columns(DString *out, const char *source, const token *t, scratch_pad *pad) {
  const uint32_t columns = pad->table_columns;
  // At least one element is requested even for zero columns, because calloc of zero elements may
  // return null, which would look like a failed allocation here.
  auto *widths = static_cast<double *>(calloc(columns ? columns : 1, sizeof(double)));
  auto *extents =
      static_cast<table_column_extent *>(calloc(columns ? columns : 1, sizeof(table_column_extent)));
  // The starting value stands when an allocation fails: a width of 0 selects the plain column
  // elements below, and the usual size leaves table_half_points at 0.
  table_fit fit = {odf_table_line.size, 0, true, false};
  const bool measured = widths && extents;
  if (measured) {
    table_measure_columns(source, t, columns, extents);
    // A picture's frame follows no orientation mark.
    table_measure_pictures(
        source, t, columns, odf_table_line,
        [](const char *text, const token *picture, const scratch_pad *p) {
          return picture_cell_width(text, picture, p, nullptr);
        },
        pad, extents);
    fit = table_fit_columns(extents, columns, odf_table_line, widths);
  }
  free(extents);
  for (uint32_t i = 0; i < columns; ++i) {
    if (!measured || fit.width <= 0) {
      put(out, "<table:table-column/>\n");
      continue;
    }
    // Rounds to the nearest whole per cent: a column of 60 in a table of 240 gives 25. Columns are
    // rounded one by one, so the sum may miss 100, as with three equal columns of 33.
    long share = static_cast<long>(100 * widths[i] / fit.width + 0.5);
    // Only the names 1 to 100 are defined as styles, so a very narrow column is raised to 1.
    share = share < 1 ? 1 : share > 100 ? 100 : share;
    put(out, "<table:table-column table:style-name=\"MD-Column-");
    put_int(out, share);
    put(out, "\"/>\n");
    // Replaces the measured width by the one the chosen style gives, a share of the whole line
    // rather than of the fitted table: 25 per cent becomes 481 * 25 / 100 = 120.25 points.
    // cell_text_width later works from these numbers, so they have to agree with the styles
    // written.
    widths[i] = odf_table_line.line_width * static_cast<double>(share) / 100;
  }
  // The fraction is cut off, so a fitted size of 9.6 becomes 9 points and is stored as 18
  // half-points. A size of 12 is stored as 0, which the cells read as "no size of its own".
  const int points = static_cast<int>(fit.size);
  pad->table_half_points = points < odf_table_line.size ? static_cast<int16_t>(2 * points) : 0;
  // The caller owns the returned array and frees it. Without a usable fit the array is released
  // here and null tells cell_text_width that there are no widths.
  if (measured && fit.width > 0) return widths;
  free(widths);
  return nullptr;
}

// The width of the text of the cell being written, spanning `span` columns:
// its columns' less its padding; 0 where the table was not measured.
double cell_text_width(const scratch_pad *pad, uint32_t span) {
  if (!pad->odf_column_widths) return 0;
  double width = 0;
  // The second bound stops a span that reaches past the last column from reading beyond the array.
  for (uint32_t c = pad->table_cell_index; c < pad->table_cell_index + span && c < pad->table_columns; ++c)
    width += pad->odf_column_widths[c];
  // Padding grows with the type size: at 18 half-points the text is 9 points, the padding 1.1 * 9
  // = 9.9, and a column of 120.25 leaves 110.35 for text.
  const double size = pad->table_half_points ? pad->table_half_points / 2.0 : odf_table_line.size;
  width -= odf_table_line.cell_padding * size;
  return width > 0 ? width : 0;
}

void table(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  put(out, "<table:table>\n");
  pad->trailing_newlines = 2;
  // Done before table_columns, which takes the number of columns from the pad.
  table_column_alignments(source, t->child ? t->child->child : nullptr, pad);
  // Besides returning the widths this writes the column elements, which have to stand before the
  // rows.
  double *widths = table_columns(out, source, t, pad);
  pad->odf_column_widths = widths;
  pad->trailing_newlines = 1;
  const block_direction direction = enter_block_direction(t, source, pad);
  children(out, source, t, pad);
  leave_block_direction(pad, direction);
  // The pad only borrows the array, so its pointer is cleared before the array is freed.
  pad->odf_column_widths = nullptr;
  free(widths);
  pad->table_half_points = 0;
  pad_newlines(out, 1, pad);
  put(out, "</table:table>\n");
  // A caption is the sibling after the table. It is written here, below the table, as a paragraph
  // with a bookmark around it.
  const bool caption = table_has_caption(source, t->next);
  if (caption) {
    token *first = t->next->child;
    char *label =
        label_from_token(source, first->next && first->next->type == PAIR_BRACKET ? first->next : first);
    put(out, "<text:p><text:bookmark-start text:name=\"");
    xml_print_escaped(out, label);
    // The number is a sequence field. Its formula adds one per table, and the text inside is a
    // placeholder shown until the fields are updated.
    put(out,
        "\"/>Table <text:sequence text:name=\"Table\" text:formula=\"ooow:Table+1\" style:num-format=\"1\"> "
        "Update Fields to calculate numbers</text:sequence>:");
    hide_pair_markers(first);
    odf_export_token_tree(out, source, first->child, pad);
    put(out, "<text:bookmark-end text:name=\"");
    xml_print_escaped(out, label);
    put(out, "\"/></text:p>\n");
    free(label);
  }
  pad->trailing_newlines = 0;
  // Set last, after the nested walks, so that the walk over the table's own siblings passes over
  // the caption already written.
  pad->skip_count = caption ? 1 : 0;
}

void table_head(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  // The flag is the whole difference between head and body: no header-row element is written, and
  // table_cell chooses the heading style while it is set.
  pad->table_header_row = 1;
  children(out, source, t, pad);
  pad->table_header_row = 0;
  pad->trailing_newlines = 1;
}

void table_body(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  pad->trailing_newlines = 2;
  children(out, source, t, pad);
  pad->trailing_newlines = 0;
}

void table_row(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<table:table-row>\n");
  // The index counts columns, not cells, and starts afresh in each row; table_cell advances it by
  // the span.
  pad->table_cell_index = 0;
  children(out, source, t, pad);
  put(out, "</table:table-row>\n");
}

void table_cell(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<table:table-cell");
  // The run of pipes after a cell gives its span: a divider of length 2 means the cell covers two
  // columns. A cell without a divider covers one.
  const token *divider = t->next && t->next->type == TABLE_DIVIDER ? t->next : nullptr;
  if (divider && divider->len > 1) {
    put(out, " table:number-columns-spanned=\"");
    put_int(out, static_cast<long>(divider->len));
    put(out, "\"");
  }
  const block_direction direction = enter_block_direction(t, source, pad);
  put(out, ">\n<text:p");
  // The heading style is tested first, so alignment has no effect in header rows. Both cases of a
  // letter align alike, and letters other than c and r get the plain cell style.
  const char letter = table_cell_alignment(pad, 'n');
  if (pad->table_header_row)
    put_paragraph_style(out, "Table_20_Heading", direction);
  else if (letter == 'c' || letter == 'C')
    put_paragraph_style(out, "MD-Table-Center", direction);
  else if (letter == 'r' || letter == 'R')
    put_paragraph_style(out, "MD-Table-Right", direction);
  else
    put_paragraph_style(out, "MD-Table", direction);
  put(out, ">");
  // The stored value is twice a whole number of points, so halving it is exact and names an
  // existing size. The same test closes the span below, so the value has to stay unchanged while
  // the children are written.
  if (pad->table_half_points) {
    put(out, "<text:span text:style-name=\"MD-Table-Text-");
    put_int(out, pad->table_half_points / 2);
    put(out, "\">");
  }
  const uint32_t span = divider ? static_cast<uint32_t>(divider->len) : 1;
  // Worked out before the index moves on, since it sums the columns starting at table_cell_index.
  // It holds only while this cell's children are written.
  pad->table_cell_text_width = cell_text_width(pad, span);
  children(out, source, t, pad);
  pad->table_cell_text_width = 0;
  if (pad->table_half_points) put(out, "</text:span>");
  put(out, "</text:p>\n</table:table-cell>\n");
  leave_block_direction(pad, direction);
  // After a first cell spanning two columns the next cell stands at column 2, so its alignment and
  // width are taken from the right place.
  pad->table_cell_index += span;
}

// ---------------------------------------------------------------------------
// CriticMarkup

void critic_marker(DString *out, const token *t) {
  dstring_append(out, critic_marker_text(t, odf_writer_texts));
}

void comment_marker(DString *out, const token *t, const scratch_pad *pad) {
  dstring_append(out, comment_marker_text(t, pad, odf_writer_texts));
}

void strikethrough(DString *out, const char *source, token *t, scratch_pad *pad) {
  wrapped(out, source, t, pad, "<text:span text:style-name=\"Strike\">", "</text:span>");
}

// The children are passed as a callback, which leaves it to writer_critic_pair whether and when
// the content is written.
void critic(DString *out, const char *source, token *t, scratch_pad *pad) {
  writer_critic_pair(out, t, pad, odf_writer_texts, [&] { children(out, source, t, pad); });
}

// ---------------------------------------------------------------------------
// Inline marks

void script_mark(DString *out, const char *source, token *t, scratch_pad *pad) {
  // Three forms reach this point. A mark with a mate writes half of a span, opening or closing by
  // its position; a lone mark of length 1 is plain text; a longer token has its text as its child
  // and writes the whole span.
  const bool super = t->type == CARET;
  const char *open = super ? "<text:span text:style-name=\"MD-Superscript\">"
                           : "<text:span text:style-name=\"MD-Subscript\">";
  if (t->mate) {
    dstring_append(out, stands_before_mate(t) ? open : "</text:span>");
  } else if (t->len == 1) {
    dstring_append_char(out, super ? '^' : '~');
  } else {
    dstring_append(out, open);
    odf_export_token(out, source, t->child, pad);
    put(out, "</text:span>");
  }
}

void math_delimiter(DString *out, const token *t) {
  if (!t->mate) {
    static constexpr const char *alone[] = {"\\(", "\\)", "\\[", "\\]", "$", "$$"};
    // The type is used as an index, so the six math delimiter types have to stay consecutive and
    // in the order of this array.
    dstring_append(out, alone[t->type - MATH_PAREN_OPEN]);
    return;
  }
  const bool display =
      t->type == MATH_BRACKET_OPEN || t->type == MATH_BRACKET_CLOSE || t->type == MATH_DOUBLE_DOLLAR;
  // Dollar signs look the same at both ends, so their position relative to the mate decides; the
  // bracket forms have separate types. Both "$$" and "\[" come out as "\[", and a single "$" pair
  // as "\(" and "\)".
  const bool opens = t->type == MATH_PAREN_OPEN || t->type == MATH_BRACKET_OPEN ||
                     ((t->type == MATH_DOLLAR || t->type == MATH_DOUBLE_DOLLAR) && stands_before_mate(t));
  if (opens)
    dstring_append(
        out, display ? "<text:span text:style-name=\"math\">\\[" : "<text:span text:style-name=\"math\">\\(");
  else
    dstring_append(out, display ? "\\]</text:span>" : "\\)</text:span>");
}

// Used inside math_span, which has already opened the styled span. Delimiters therefore write only
// their characters here, without the spans that math_delimiter adds, and everything else is kept
// as typed.
void odf_export_token_tree_math(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) {
    switch (t->type) {
      case MATH_PAREN_OPEN: put(out, "\\("); break;
      case MATH_PAREN_CLOSE: put(out, "\\)"); break;
      case MATH_BRACKET_OPEN: put(out, "\\["); break;
      case MATH_BRACKET_CLOSE: put(out, "\\]"); break;
      default: odf_export_token_raw(out, source, t, pad); break;
    }
  });
}

// Typographic characters: their entities under smart typography, else as typed.
void typographic(DString *out, const char *source, const token *t, const scratch_pad *pad) {
  // Paired backticks mark code, except where the mate is a double apostrophe: that pair is a
  // quotation and goes on to the typographic test. This case has to be tested first.
  if (t->type == BACKTICK_RUN && t->mate && t->mate->type != DOUBLE_APOSTROPHE) {
    dstring_append(out,
                   stands_before_mate(t) ? "<text:span text:style-name=\"Source_20_Text\">" : "</text:span>");
  } else if (const char *text = typographic_text(t, pad, odf_writer_texts)) {
    dstring_append(out, text);
  } else {
    put_text_of(out, source, t);
  }
}

// The token covers the backslash and what follows it. The backslash is dropped, and an escaped
// space becomes a no-break space (U+00A0, two bytes in UTF-8) unless compatibility mode is on; a
// token of one byte is written as typed.
void escaped_character(DString *out, const char *source, const token *t, const scratch_pad *pad) {
  if (t->len < 2) return put_text_of(out, source, t);
  const char c = source[t->start + 1];
  if (c == ' ' && !pad_has_bit(pad, ext::compatibility_mode))
    put(out, "\xC2\xA0");
  else
    odf_print_text(out, source + t->start + 1, t->len - 1, false);
}

void variable(DString *out, const char *source, token *t, scratch_pad *pad) {
  // Line breaks within the value become line-break elements. A variable without a value falls back
  // to its own tokens, so it appears as typed.
  if (const char *value = variable_value(source, t, pad))
    odf_print_text(out, value, true);
  else
    children(out, source, t, pad);
}

// Lines that stay inside a block (a table-row shape in a list item, say)
// are text: their tokens are written. Any other type is unknown here.
void other_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  // A range test on the type numbers: the line types have to stay together between these two ends.
  if (t->type >= LINE_THEMATIC_BREAK && t->type <= LINE_COMMENT_START)
    children(out, source, t, pad);
  else
    writer_report_unknown_token(source, t, false);
}

void strike_marker(DString *out, const char *source, const token *t) {
  // A marker with a mate writes nothing because strikethrough puts the style around the whole
  // pair; a lone one is ordinary text.
  if (!t->mate) put_text_of(out, source, t);
}

void math_span(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out, "<text:span text:style-name=\"math\">");
  odf_export_token_tree_math(out, source, t->child, pad);
  put(out, "</text:span>");
}

// An entity: the character it stands for, else its text as typed.
void entity(DString *out, const char *source, const token *t) {
  // Room for the longest UTF-8 character, four bytes, and a closing zero. It is local, so the
  // result is written before the function returns.
  char buffer[5];
  if (const char *character = entity_character(source + t->start, t->len, buffer))
    return odf_print_text(out, character, false);
  // The ampersand is escaped by hand and the rest follows from the second byte, so an unknown
  // "&foo;" becomes "&amp;foo;" and reads as typed.
  put(out, "&amp;");
  if (t->len > 1) xml_print_escaped(out, source + t->start + 1, 0, t->len - 1);
}

// A line break ends a block's last line: only a break inside the text is written.
void hard_line_break(DString *out, const token *t, scratch_pad *pad) {
  if (!t->next) return;
  put(out, "<text:line-break/>\n");
  pad->trailing_newlines = 0;
}

void line_end(DString *out, const token *t) {
  if (t->next) put(out, "\n");
}

// The zero byte counts as a line end because the byte looked at may be the one that ends the
// source.
bool is_blank_or_line_end(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

// Code text, escaped. Readers fold runs of spaces into one and drop spaces
// at the start of a line, so every space that would be lost (a run, a space
// beside a line break, a tab or markup) is written as the space element
// with its count; tabs are tab elements. The text lies in the source, so
// the byte after it can be read.
void print_code_text(DString *out, const char *text, size_t length) {
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < length;) {
    if (text[i] != ' ' && text[i] != '\t') {
      ++i;
      continue;
    }
    // Pending text has to be written first: the test below looks at the last byte of the output to
    // learn what stands before the space.
    xml_print_escaped(out, text + run, 0, i - run);
    size_t spaces = 0;
    if (text[i] == '\t') {
      put(out, "<text:tab/>");
      ++i;
    } else {
      while (i + spaces < length && text[i + spaces] == ' ') ++spaces;
      // An empty output is treated as if markup came before, so a leading space is written as an
      // element.
      const char before = out->length ? out->buffer[out->length - 1] : '>';
      // In "a b" the space has a letter on each side and stays a plain space; in "a  b" the count
      // is 2 and gives text:c="2". For a space at the very end, text[i + 1] is the byte after the
      // token.
      if (spaces == 1 && before != '>' && before != ' ' && !is_blank_or_line_end(text[i + 1])) {
        put(out, " ");
      } else if (spaces == 1) {
        put(out, "<text:s/>");
      } else {
        put(out, "<text:s text:c=\"");
        put_int(out, static_cast<long>(spaces));
        put(out, "\"/>");
      }
      i += spaces;
    }
    run = i;
  }
  xml_print_escaped(out, text + run, 0, length - run);
}

void put_code_of(DString *out, const char *source, const token *t) {
  print_code_text(out, source + t->start, t->len);
}

// One token of code, with its characters escaped and its spaces kept.
void odf_export_token_raw(DString *out, const char *source, token *t, scratch_pad *pad) {
  const char *text = source + t->start;
  switch (t->type) {
    case ANGLE_OPEN: put(out, "&lt;"); return;
    case ANGLE_CLOSE: put(out, "&gt;"); return;
    case AMPERSAND: put(out, "&amp;"); return;
    case DOUBLE_QUOTE: put(out, "&quot;"); return;
    // The source holds an entity that code has to show letter by letter, so its ampersand is
    // escaped once more; the ordinary walk writes a single escaped ampersand instead.
    case AMPERSAND_ENTITY: put(out, "&amp;amp;"); return;
    case SKIPPED: return;
    case CODE_FENCE_MARKER:
      // Retypes the following sibling in the tree itself, so that the raw walk writes nothing for
      // it when it gets there.
      if (t->next) t->next->type = SKIPPED;
      return;
    case ESCAPED_CHARACTER:
      put(out, "\\");
      // The backslash stays in code. An escaped space is dropped when the token after it was
      // skipped, leaving just the backslash.
      if (t->len < 2 || (text[1] == ' ' && t->next && t->next->type == SKIPPED)) return;
      print_code_text(out, text + 1, t->len - 1);
      return;
    case HTML_ENTITY:
      put(out, "&amp;");
      if (t->len > 1) xml_print_escaped(out, text + 1, 0, t->len - 1);
      return;
    case HTML_COMMENT_OPEN: put(out, "&lt;!--"); return;
    case HTML_COMMENT_CLOSE: put(out, "--&gt;"); return;
    case CARET:
    case TILDE:
      // With a child, the mark is written and then the child as code; without one, the break leads
      // to the end of the function and the token's own text is written.
      if (!t->child) break;
      put(out, t->type == CARET ? "^" : "~");
      odf_export_token_tree_raw(out, source, t->child, pad);
      return;
    case TAB: put(out, "<text:tab/>"); return;
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6: {
      // Only the leading tabs, spaces and hashes count as the marker: "## " gives 3 bytes. The
      // bound on the length keeps the scan inside the token.
      uint64_t marker = 0;
      while (marker < t->len && (text[marker] == '\t' || text[marker] == ' ' || text[marker] == '#'))
        ++marker;
      print_code_text(out, text, marker);
      return;
    }
    case BULLET_MARKER:
    // list_marker_end gives a position in the source, so the token's start is subtracted to get a
    // length.
    case ENUMERATED_MARKER: print_code_text(out, text, list_marker_end(t, source) - t->start); return;
    case HARD_LINE_BREAK: put(out, "  <text:line-break/>"); return;
    // Each line end is a visible break in code, whereas in ordinary text line_end writes just a
    // newline.
    case LINE_END: put(out, "<text:line-break/>"); return;
    default:
      // A token with children is written through them, so its own source text is not written a
      // second time.
      if (t->child) return odf_export_token_tree_raw(out, source, t->child, pad);
      break;
  }
  put_code_of(out, source, t);
}

}  // namespace

// ---------------------------------------------------------------------------

void odf_print_char(DString *out, char c, bool line_breaks) { odf_print_text(out, &c, 1, line_breaks); }

// Reads exactly length bytes, so the text needs no closing zero. Text between special characters
// is gathered into runs: "a\tb" gives "a", a tab element, then "b". Tabs are always converted,
// line breaks only on request; otherwise they stay in the run.
void odf_print_text(DString *out, const char *text, size_t length, bool line_breaks) {
  if (!text) return;
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c != '\t' && !(line_breaks && (c == '\n' || c == '\r'))) continue;
    xml_print_escaped(out, text + run, 0, i - run);
    if (c == '\t')
      put(out, "<text:tab/>");
    else
      put(out, "<text:line-break/>\n");
    run = i + 1;
  }
  xml_print_escaped(out, text + run, 0, length - run);
}

// The pad goes to the walker along with the tokens, because skip_count, set by code_span and
// table, tells it which following siblings are already written.
void odf_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) { odf_export_token(out, source, t, pad); });
}

void odf_export_token_tree_raw(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) { odf_export_token_raw(out, source, t, pad); });
}

// Writes the content alone, with no enclosing document element. The style names used above have to
// be defined by whatever surrounds this output.
void odf_export_document(DString *out, const char *source, token *root, scratch_pad *pad) {
  odf_export_token_tree(out, source, root, pad);
}

// The writer's table of contents: one line per token type, the work in the
// helpers above.
void odf_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  // A null token is allowed and writes nothing; script_mark passes its child without testing it.
  if (!t) return;
  switch (t->type) {
    // These write no markup themselves. Where styling is needed, tokens among their children
    // supply it, such as the start and end tokens of emphasis.
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case PAIR_BRACES:
    case PAIR_TRANSCLUSION:
    case PAIR_EMPHASIS:
    case PAIR_PARENTHESES:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_BACKTICK_QUOTES:
    case PAIR_SUBSCRIPT:
    case PAIR_SUPERSCRIPT:
    case PAIR_STARS:
    case PAIR_STRONG:
    case PAIR_UNDERSCORES: children(out, source, t, pad); return;
    // Blocks; the bodies of note definitions are paragraphs where the walk meets them.
    case BLOCK_BLOCKQUOTE: blockquote(out, source, t, pad); return;
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED: code_block(out, source, t, pad); return;
    case BLOCK_DEFINITION_LIST: definition_list(out, source, t, pad); return;
    case BLOCK_DEFINITION: definition(out, source, t, pad); return;
    case BLOCK_TERM: definition_term(out, source, t, pad); return;
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_PARAGRAPH: paragraph(out, source, t, pad); return;
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2: heading(out, source, t, pad); return;
    case BLOCK_THEMATIC_BREAK: thematic_break(out, pad); return;
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE: list(out, source, t, pad, false); return;
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE: list(out, source, t, pad, true); return;
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT: list_item(out, source, t, pad); return;
    case BLOCK_TABLE: table(out, source, t, pad); return;
    case BLOCK_TABLE_HEADER: table_head(out, source, t, pad); return;
    case BLOCK_TABLE_SECTION: table_body(out, source, t, pad); return;
    case TABLE_ROW: table_row(out, source, t, pad); return;
    case TABLE_CELL: table_cell(out, source, t, pad); return;
    case BLOCK_TOC: odf_export_toc(out, source, t, pad); return;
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
    case CRITIC_HIGHLIGHT_CLOSE: critic_marker(out, t); return;
    case PAIR_CRITIC_ADD:
    case PAIR_CRITIC_DELETE:
    case PAIR_CRITIC_COMMENT:
    case PAIR_CRITIC_SUBSTITUTE_INSERT:
    case PAIR_CRITIC_SUBSTITUTE_DELETE:
    case PAIR_CRITIC_HIGHLIGHT: critic(out, source, t, pad); return;
    // Links, notes, code and math
    case PAIR_ANGLE: odf_export_angle_link(out, source, t, pad); return;
    case PAIR_CODE_SPAN: code_span(out, source, t, pad); return;
    case PAIR_BRACKET: odf_export_bracket(out, source, t, pad); return;
    case PAIR_BRACKET_IMAGE: odf_export_image_bracket(out, source, t, pad); return;
    case PAIR_BRACKET_ABBREVIATION: odf_export_abbreviation(out, source, t, pad); return;
    case PAIR_BRACKET_FOOTNOTE: odf_export_footnote(out, source, t, pad); return;
    case PAIR_BRACKET_GLOSSARY: odf_export_glossary(out, source, t, pad); return;
    case PAIR_BRACKET_CITATION: odf_export_citation(out, source, nullptr, t, pad); return;
    case PAIR_BRACKET_VARIABLE: variable(out, source, t, pad); return;
    case PAIR_MATH: math_span(out, source, t, pad); return;
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR: math_delimiter(out, t); return;
    // Inline marks
    case STRIKE_MARKER: strike_marker(out, source, t); return;
    case PAIR_STRIKETHROUGH: strikethrough(out, source, t, pad); return;
    // Start and end tokens each write half of an element, so they have to come in matching pairs
    // for the output to stay well-formed. Stars and underscores that mark nothing have other types
    // and are written as text.
    case EMPHASIS_START: put(out, "<text:span text:style-name=\"MD-Italic\">"); return;
    case STRONG_START: put(out, "<text:span text:style-name=\"MD-Bold\">"); return;
    case EMPHASIS_END:
    case STRONG_END: put(out, "</text:span>"); return;
    case CARET:
    case TILDE: script_mark(out, source, t, pad); return;
    case APOSTROPHE:
    case EM_DASH:
    case EN_DASH:
    case ELLIPSIS:
    case SINGLE_QUOTE:
    case DOUBLE_QUOTE:
    case DOUBLE_APOSTROPHE:
    case BACKTICK_RUN: typographic(out, source, t, pad); return;
    case HTML_COMMENT_OPEN:
    case HTML_COMMENT_CLOSE: comment_marker(out, t, pad); return;
    case ESCAPED_CHARACTER: escaped_character(out, source, t, pad); return;
    case HTML_ENTITY: entity(out, source, t); return;
    // Characters
    case BRACKET_OPEN: put(out, "["); return;
    case BRACKET_CLOSE: put(out, "]"); return;
    case BRACKET_ABBREVIATION_OPEN: put(out, "[&gt;"); return;
    case BRACKET_FOOTNOTE_OPEN: put(out, "[^"); return;
    case BRACKET_GLOSSARY_OPEN: put(out, "[?"); return;
    case BRACKET_CITATION_OPEN: put(out, "[#"); return;
    case BRACKET_IMAGE_OPEN: put(out, "!["); return;
    case BRACKET_VARIABLE_OPEN: put(out, "[%"); return;
    case STAR: put(out, "*"); return;
    case PAREN_OPEN: put(out, "("); return;
    case PAREN_CLOSE: put(out, ")"); return;
    case COLON: put(out, ":"); return;
    case EQUALS: put(out, "="); return;
    case PLUS: put(out, "+"); return;
    case SLASH: put(out, "/"); return;
    case ANGLE_OPEN: put(out, "&lt;"); return;
    case ANGLE_CLOSE: put(out, "&gt;"); return;
    case TRANSCLUSION_OPEN: put(out, "{{"); return;
    case TRANSCLUSION_CLOSE: put(out, "}}"); return;
    // Both mean one ampersand in running text, so both give one escaped ampersand.
    case AMPERSAND:
    case AMPERSAND_ENTITY: put(out, "&amp;"); return;
    case TAB: put(out, "<text:tab/>"); return;
    case FOUR_SPACES:
    case SHORT_SPACES: put(out, " "); return;
    case HARD_LINE_BREAK: hard_line_break(out, t, pad); return;
    case LINE_END: line_end(out, t); return;
    // A raw filter arrives here only when no code span has consumed it, and is then shown as
    // typed.
    case PAIR_RAW_FILTER:
    case UNDERSCORE:
    case PIPE_RUN:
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
    case TEXT: put_text_of(out, source, t); return;
    // What writes nothing: HTML, markers of blocks, consumed tokens
    case LINE_SETEXT_DASHES:
    case BLOCK_EMPTY:
    case BLOCK_HTML:
    case BLOCK_METADATA:
    case PAIR_HTML_COMMENT:
    case BLOCKQUOTE_MARKER:
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6:
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
    // The divider has done its work by now: table_cell reads its length for the span before the
    // walk reaches it.
    case TABLE_DIVIDER:
    case SKIPPED:
    case MANUAL_LABEL:
    case CODE_FENCE_MARKER: return;
    default: other_token(out, source, t, pad); return;
  }
}
