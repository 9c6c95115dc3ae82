#include "latex_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "labels.h"
#include "latex_texts.h"
#include "md_engine.h"
#include "position_map.h"
#include "reference_lookup.h"
#include "table_layout.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

void put_source(DString *out, const char *source, const token *t) {
  latex_print_text(out, source + t->start, t->len);
}

void group(DString *out, const char *source, token *t, scratch_pad *pad) {
  latex_put(out, "{");
  latex_export_children(out, source, t, pad);
  latex_put(out, "}");
}

// ---------------------------------------------------------------------------
// Headers

void header(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const int sum = header_level(t->type) + pad->header_level_base;
  const int index = sum - LATEX_FIRST_HEADER_SUM;
  constexpr int commands = sizeof latex_header_commands / sizeof *latex_header_commands;
  // A level without a sectioning command keeps its text in a group, so
  // that the closing brace is matched.
  latex_export_header_command(out, source, t, pad,
                              index >= 0 && index < commands ? latex_header_commands[index] : "{", true);
}

// ---------------------------------------------------------------------------
// Lists and definitions

void blockquote(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_put(out, "\\begin{quote}\n");
  pad->trailing_newlines = 2;
  latex_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  latex_put(out, "\\end{quote}");
  pad->trailing_newlines = 0;
}

void paragraph(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_export_children(out, source, t, pad);
  pad->trailing_newlines = 0;
}

void thematic_break(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_put(out, "\\begin{center}\\rule{3in}{0.4pt}\\end{center}");
  pad->trailing_newlines = 0;
}

void list(DString *out, const char *source, token *t, scratch_pad *pad, bool ordered, bool tight) {
  const int16_t saved = pad->tight_list;
  pad->tight_list = tight;
  pad_newlines(out, 2, pad);
  if (ordered)
    latex_put(out, "\\begin{enumerate}");
  else
    latex_put(out, "\\begin{itemize}");
  pad->trailing_newlines = 1;
  latex_export_children(out, source, t, pad);
  pad_newlines(out, 2, pad);
  if (ordered)
    latex_put(out, "\\end{enumerate}");
  else
    latex_put(out, "\\end{itemize}");
  pad->trailing_newlines = 0;
  pad->tight_list = saved;
}

// A task item's box ("[ ]" or "[x]" after the marker) is drawn as a box,
// also where the document defines a link of that name. A bullet gives way
// to the box; a number stays, with the box before the text.
void task_box(DString *out, const char *source, token *item) {
  token *marker = item->child ? item->child->child : nullptr;
  while (marker && marker->type != BULLET_MARKER && marker->type != ENUMERATED_MARKER) marker = marker->next;
  token *box = find_task_marker(marker, source);
  if (!box) return latex_put(out, "\\item ");
  box->type = SKIPPED;
  const bool done = task_marker_ticked(box, source);
  const bool bullet = marker->type == BULLET_MARKER;
  latex_put(out, "\\item");
  dstring_append(out, bullet ? "[" : " ");
  dstring_append(out, done ? "$\\boxtimes$" : "$\\square$");
  if (bullet) latex_put(out, "]");
}

void list_item(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  task_box(out, source, t);
  pad->trailing_newlines = 2;
  latex_export_children(out, source, t, pad);
  pad->trailing_newlines = 0;
}

void definition_list(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  if (starts_run(t)) latex_put(out, "\\begin{description}\n");
  pad->trailing_newlines = 2;
  latex_export_children(out, source, t, pad);
  pad_newlines(out, 1, pad);
  if (ends_run(t)) latex_put(out, "\\end{description}\n");
  pad->trailing_newlines = 1;
}

void definition(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const int16_t saved = pad->tight_list;
  const token *after = t->child ? t->child->next : nullptr;
  if (!(after && after->type == BLOCK_EMPTY && after->next)) pad->tight_list = 1;
  latex_export_children(out, source, t, pad);
  pad->trailing_newlines = 0;
  pad->tight_list = saved;
}

// A term is the optional argument of \item: a "]" in it would end the
// argument early, so such a term is kept in braces.
void definition_term(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  DString *term = dstring_new(nullptr);
  latex_export_argument_text(term, source, t->child, pad);
  const bool braced = memchr(term->buffer, ']', term->length) != nullptr;
  latex_put(out, "\\item[");
  if (braced) latex_put(out, "{");
  dstring_put(out, term->buffer, term->length);
  if (braced) latex_put(out, "}");
  latex_put(out, "]");
  dstring_free(term, true);
  pad->trailing_newlines = 0;
}

void table_of_contents(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  const toc_levels levels = toc_block_levels(t, source);
  if (levels.chosen) {
    latex_put(out, "\\setcounter{tocdepth}{");
    dstring_append_int(out, levels.highest - 2);
    latex_put(out, "}\n");
  }
  latex_put(out, "\\tableofcontents");
  pad->trailing_newlines = 0;
}

// ---------------------------------------------------------------------------
// Code

void fenced_code(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  token *fence = t->child;
  char *language = fence_language(fence, source);
  token *content = fence ? fence->next : nullptr;
  if (language && strncmp(language, "{=", 2) == 0) {
    if (raw_filter_matches_format(language, FORMAT_LATEX)) raw_fenced_block_copy(out, source, t, pad);
    free(language);
    return;
  }
  latex_export_code_lines(out, source, content, pad, language);
  free(language);
  pad->trailing_newlines = 0;
}

void indented_code(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_export_code_lines(out, source, t->child, pad, nullptr);
  pad->trailing_newlines = 0;
}

// A word in a table's cell longer than any column (a key, an address, a
// string of Base64) breaks after every few characters, where a column would
// otherwise be made as wide as the word, wider than the line and than TeX's
// lengths reach; the table's measure counts its pieces.
constexpr table_word_breaks CELL_WORD_BREAKS = {32, 16};

// Where a character of written LaTeX ends: a command with a group that
// follows it (and the space that ends its name), a group, a formula, a
// character with the combining marks after it.
size_t latex_character_end(const char *text, size_t length, size_t at) {
  size_t end = at + 1;
  const auto skip_group = [&] {
    if (end >= length || text[end] != '{') return;
    for (int depth = 0; end < length; ++end) {
      if (text[end] == '\\' && end + 1 < length) {
        ++end;
        continue;
      }
      depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
      if (depth == 0) {
        ++end;
        return;
      }
    }
  };
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == '\\' && end < length) {
    if (ascii_is_letter(static_cast<unsigned char>(text[end]))) {
      while (end < length && ascii_is_letter(static_cast<unsigned char>(text[end]))) ++end;
      if (end < length && text[end] == ' ') ++end;
    } else {
      ++end;
    }
    skip_group();
  } else if (c == '{') {
    end = at;
    skip_group();
  } else if (c == '$') {
    while (end < length && text[end] != '$') ++end;
    if (end < length) ++end;
  }
  while (end < length && (utf8_is_continuation(static_cast<unsigned char>(text[end])) ||
                          latex_may_start_mark(static_cast<unsigned char>(text[end]))))
    ++end;
  return end;
}

// Written LaTeX of a cell, its words of more than CELL_WORD_BREAKS.longest
// characters free to break after every CELL_WORD_BREAKS.piece.
void print_breaking_long_words(DString *out, const char *text, size_t length) {
  for (size_t at = 0; at < length;) {
    if (text[at] == ' ' || text[at] == '\n') {
      dstring_append_char(out, text[at++]);
      continue;
    }
    size_t word_end = at, characters = 0;
    while (word_end < length && text[word_end] != ' ' && text[word_end] != '\n') {
      word_end = latex_character_end(text, length, word_end);
      ++characters;
    }
    if (characters <= CELL_WORD_BREAKS.longest) {
      dstring_put(out, text + at, word_end - at);
      at = word_end;
      continue;
    }
    for (size_t in_piece = 0; at < word_end; ++in_piece) {
      if (in_piece == CELL_WORD_BREAKS.piece) {
        latex_put(out, "\\allowbreak{}");
        in_piece = 0;
      }
      const size_t end = latex_character_end(text, word_end, at);
      dstring_put(out, text + at, end - at);
      at = end;
    }
  }
}

void put_cell_text(DString *out, const char *source, const token *t) {
  DString *text = dstring_new(nullptr);
  put_source(text, source, t);
  print_breaking_long_words(out, text->buffer, text->length);
  dstring_free(text, true);
}

// Typewriter text has no break points of its own: in a table cell, code
// may break after its punctuation, so that the cell wraps like its text,
// and in a long word.
bool code_breaks_after(char c) { return c == '.' || c == ',' || c == ':' || c == '('; }

void print_breakable_code(DString *out, const char *written, size_t written_length) {
  DString *code = dstring_new(nullptr);
  print_breaking_long_words(code, written, written_length);
  const char *text = code->buffer;
  size_t run = 0;
  for (size_t i = 0; i < code->length; ++i) {
    if (!code_breaks_after(text[i])) continue;
    dstring_put(out, text + run, i + 1 - run);
    latex_put(out, "\\allowbreak{}");
    run = i + 1;
  }
  dstring_put(out, text + run, code->length - run);
  dstring_free(code, true);
}

void code_span(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!code_span_prepare(t, source)) {
    latex_export_children(out, source, t, pad);
    return;
  }
  token *open = t->child, *close = open->mate;
  if (t->next && t->next->type == PAIR_RAW_FILTER) {
    if (raw_token_matches_format(t->next, source, FORMAT_LATEX)) {
      uint64_t from = open->start + open->len;
      if (close->start > from) dstring_append_bytes(out, source + from, close->start - from);
    }
    pad->skip_count = 1;
    return;
  }
  latex_put(out, "\\texttt{");
  if (pad->latex_table_depth > 0) {
    DString *code = dstring_new(nullptr);
    latex_export_token_tree_tt(code, source, open, pad);
    print_breakable_code(out, code->buffer, code->length);
    dstring_free(code, true);
  } else {
    latex_export_token_tree_tt(out, source, open, pad);
  }
  latex_put(out, "}");
}

// ---------------------------------------------------------------------------
// Tables

// The columns a table needs: its alignment letters, or more when a row
// has more cells (a tabular refuses cells beyond its columns).
uint32_t table_width(const token *table) {
  uint32_t widest = 0;
  for (const token *section = table->child; section; section = section->next)
    for (const token *row = section->child; row; row = row->next) {
      if (row->type != TABLE_ROW) continue;
      uint32_t cells = 0;
      for (const token *c = row->child; c; c = c->next)
        if (c->type == TABLE_CELL) cells += table_cell_span(c);
      if (cells > widest) widest = cells;
    }
  return widest;
}

// Columns beyond the alignment row are left-aligned.
void widen_alignments(scratch_pad *pad, uint32_t width) {
  if (width + 1 > pad->table_align_capacity) {
    char *grown = static_cast<char *>(realloc(pad->table_align, width + 1));
    if (!grown) return;
    pad->table_align = grown;
    pad->table_align_capacity = width + 1;
  }
  while (pad->table_columns < width) pad->table_align[pad->table_columns++] = 'n';
  pad->table_align[pad->table_columns] = '\0';
}

// An alignment letter in upper case asks for a column that wraps its text.
bool asks_wrapping(unsigned char letter) { return letter >= 'A' && letter <= 'Z'; }

void put_ems(DString *out, uint64_t thousandths) {
  dstring_append_printf(out, "%llu.%03lluem", static_cast<unsigned long long>(thousandths / 1000),
                        static_cast<unsigned long long>(thousandths % 1000));
}

// The body's type size, in points: a picture's width in the measure of a
// table's columns (thousandths of an em).
constexpr double BODY_TYPE_POINTS = 12;
// A picture asks for this many thousandths of an em at most, most of the
// line: a wider one is made as wide as its column.
constexpr double WIDEST_PICTURE_MEASURE = 24000;

bool cell_breaks_lines(const char *source, const token *cell) {
  for (const token *t = cell->child; t; t = t->next)
    if (angle_tag_is_line_break(source, t)) return true;
  return false;
}

// Measures a table's columns (`extents`, zeroed by the caller) from their
// text and from the pictures their cells size, and marks the columns where
// a cell breaks its lines (`breaks`, where given).
void measure_table(const char *source, token *table, scratch_pad *pad, table_column_extent *extents,
                   bool *breaks) {
  const uint32_t columns = pad->table_columns;
  table_measure_columns(source, table, columns, extents, nullptr, CELL_WORD_BREAKS);
  for (token *section = table->child; section; section = section->next)
    for (token *row = section->child; row; row = row->next) {
      if (row->type != TABLE_ROW) continue;
      uint32_t column = 0;
      for (token *cell = row->child; cell && column < columns; cell = cell->next) {
        if (cell->type != TABLE_CELL) continue;
        const uint32_t span = table_cell_span(cell);
        if (breaks && cell_breaks_lines(source, cell)) breaks[column] = true;
        if (span == 1) {
          const double points = latex_cell_picture_points(source, pad, cell);
          const auto picture =
              static_cast<uint32_t>(std::min(points * 1000 / BODY_TYPE_POINTS, WIDEST_PICTURE_MEASURE));
          // A picture gets narrower with its column: it asks for room,
          // as a line of text does, but never makes the table wider.
          extents[column].line = std::max(extents[column].line, picture);
        }
        column += span;
      }
    }
}

// Chooses whether each column wraps its text: a column of short cells keeps
// its natural width (its letter in lower case) unless the alignment row asks
// for wrapping (upper case). A column that wraps is at least a few words
// wide, and as wide as its longest word. Where the columns' narrowest
// widths add up to more than the line, the table is set that wide (and then
// scaled, or turned, to fit): tabulary would rather break its words.
void choose_columns(DString *out, const char *source, token *table, scratch_pad *pad) {
  const uint32_t columns = pad->table_columns;
  auto *extents = static_cast<table_column_extent *>(calloc(columns ? columns : 1, sizeof(table_column_extent)));
  auto *breaks = static_cast<bool *>(calloc(columns ? columns : 1, sizeof(bool)));
  if (!extents || !breaks) {
    free(extents);
    free(breaks);
    return latex_put(out, "\\setlength{\\fittablewidth}{\\linewidth}\n");
  }
  measure_table(source, table, pad, extents, breaks);
  uint32_t least_text = 0, wrapping = 0;
  uint64_t natural = 0;
  for (uint32_t i = 0; i < columns; ++i) {
    const unsigned char letter = static_cast<unsigned char>(pad->table_align[i]);
    const table_column_extent &e = extents[i];
    // A column set on one line would lose its cells' line breaks.
    if (!asks_wrapping(letter) && !table_column_wraps(e) && !breaks[i]) {
      natural += e.line;
      continue;
    }
    if (letter >= 'a' && letter <= 'z') pad->table_align[i] = static_cast<char>(letter - 'a' + 'A');
    ++wrapping;
    least_text = std::max(least_text, std::max(e.word, std::min(e.line, TABLE_TEXT_COLUMN_MINIMUM)));
  }
  free(extents);
  free(breaks);
  if (!wrapping) return latex_put(out, "\\setlength{\\fittablewidth}{\\linewidth}\n");
  latex_put(out, "\\setlength{\\tymin}{");
  put_ems(out, least_text);
  latex_put(out, "}\n\\setlength{\\fittablewidth}{\\dimexpr");
  put_ems(out, natural + static_cast<uint64_t>(wrapping) * least_text);
  latex_put(out, "+");
  dstring_append_int(out, 2 * static_cast<long>(columns));
  latex_put(out, "\\tabcolsep\\relax}\n\\ifdim\\fittablewidth<\\linewidth\\setlength{\\fittablewidth}{\\linewidth}\\fi\n");
}

// Columns by their letters: "c" and "r" as they are, any other as "l"; in
// upper case for a column that wraps.
void tabulary_start(DString *out, const scratch_pad *pad) {
  latex_put(out, "\\begin{tabulary}{\\fittablewidth}{@{}");
  for (uint32_t i = 0; i < pad->table_columns; ++i) {
    const unsigned char letter = static_cast<unsigned char>(pad->table_align[i]);
    const char lower = static_cast<char>(ascii_lower(letter));
    const char column = lower == 'c' || lower == 'r' ? lower : 'l';
    dstring_append_char(out, asks_wrapping(letter) ? static_cast<char>(column - 'a' + 'A') : column);
  }
  latex_put(out, "@{}} \\toprule\n");
}

// The caption paragraph after a table, as "\caption" and "\label": false
// when the table has none.
bool table_caption(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!table_has_caption(source, t->next)) return false;
  token *first = t->next->child;
  token *label_bracket = first;
  if (first->next && first->next->type == PAIR_BRACKET) {
    label_bracket = first->next;
    latex_put(out, "\\caption[");
    const uint64_t inside = label_bracket->len >= 2 ? label_bracket->len - 2 : 0;
    latex_print_option_text(out, source + label_bracket->start + 1, inside);
    latex_put(out, "]{");
  } else {
    latex_put(out, "\\caption{");
  }
  hide_pair_markers(first);
  // An argument, written to the list of tables as well.
  ++pad->latex_argument_depth;
  latex_export_token_tree(out, source, first->child, pad);
  --pad->latex_argument_depth;
  char *label = label_from_token(source, label_bracket);
  latex_put(out, "}\n\\label{");
  latex_print_label(out, label);
  latex_put(out, "}\n");
  free(label);
  return true;
}

// A table is typeset more than once (a box's trial runs, a head repeated
// on every page): while it is written, what its cells would do each time
// is kept aside, the texts of their notes for after the row or the table,
// the glossary entries and acronyms they define for before it.
class table_aside {
 public:
  explicit table_aside(scratch_pad *pad)
      : pad_(pad),
        notes_(pad->latex_table_notes),
        count_(pad->latex_table_note_count),
        definitions_(pad->latex_table_definitions) {
    pad->latex_table_notes = dstring_new(nullptr);
    pad->latex_table_note_count = 0;
    pad->latex_table_definitions = dstring_new(nullptr);
  }
  table_aside(const table_aside &) = delete;
  table_aside &operator=(const table_aside &) = delete;
  ~table_aside() {
    dstring_free(pad_->latex_table_notes, true);
    dstring_free(pad_->latex_table_definitions, true);
    pad_->latex_table_notes = notes_;
    pad_->latex_table_note_count = count_;
    pad_->latex_table_definitions = definitions_;
  }

  // The notes' texts marked so far, between `open` and `close`.
  void put_notes(DString *out, const char *open, const char *close) {
    DString *notes = pad_->latex_table_notes;
    if (!notes->length) return;
    dstring_append(out, open);
    dstring_put(out, notes->buffer, notes->length);
    dstring_append(out, close);
    notes->length = 0;
    notes->buffer[0] = '\0';
    pad_->latex_table_note_count = 0;
  }
  void put_definitions(DString *out) {
    const DString *definitions = pad_->latex_table_definitions;
    dstring_put(out, definitions->buffer, definitions->length);
  }

 private:
  scratch_pad *pad_;
  DString *notes_;
  int32_t count_;
  DString *definitions_;
};

// Slides and macro arguments hold a table as a box: its columns set by
// tabulary, scaled down or turned where it is wider than the line, and
// made smaller where it is taller than most of a page or slide.
void boxed_table(DString *out, const char *source, token *t, scratch_pad *pad) {
  latex_put(out, "\\begin{table}");
  dstring_append(out, latex_float_placement(pad));
  latex_put(out,
            "\n\\begin{minipage}{\\linewidth}\n\\setlength{\\tymax}{0.5\\linewidth}\n\\centering\n\\small\n");
  const bool caption = table_caption(out, source, t, pad);
  choose_columns(out, source, t, pad);
  // A table wider than the line, even with its text wrapped, is scaled to fit.
  latex_put(out, "\\begin{fitwidth}\n");
  // A table without a head still opens its tabular.
  if (!t->child || t->child->type != BLOCK_TABLE_HEADER) tabulary_start(out, pad);
  ++pad->latex_table_depth;
  latex_export_children(out, source, t, pad);
  --pad->latex_table_depth;
  pad_newlines(out, 1, pad);
  latex_put(out, "\n\\end{tabulary}\n\\end{fitwidth}\n\\end{minipage}\n\\end{table}");
  pad->skip_count = caption ? 1 : 0;
}

// A table of up to this many rows is never split over two pages, unless
// taller than a page: split, it is hard to read.
constexpr uint32_t SHORT_TABLE_ROWS = 10;

// The most that the columns of a kind lack, in thousandths of an em.
constexpr uint64_t MOST_LACKED = 1000000;

// The long table's \fittedtable and its columns: each a paragraph of the
// width \tablecolumn gives it from the column's narrowest width and what it
// lacks of its line, short cells ("s") or text ("t") as the column holds.
void long_table_columns(DString *out, const char *source, token *table, scratch_pad *pad, bool caption,
                        bool kept_whole) {
  const uint32_t columns = pad->table_columns;
  auto *extents =
      static_cast<table_column_extent *>(calloc(columns ? columns : 1, sizeof(table_column_extent)));
  if (extents) measure_table(source, table, pad, extents, nullptr);
  uint64_t narrowest = 0, whole = 0, lacking[2] = {0, 0};
  for (uint32_t i = 0; i < columns; ++i) {
    const table_column_extent e = extents ? extents[i] : table_column_extent{0, 0};
    const bool text = asks_wrapping(static_cast<unsigned char>(pad->table_align[i])) || table_column_wraps(e);
    const uint32_t least = table_column_narrowest(e);
    narrowest += least;
    whole += text ? least : std::max(least, e.line);
    lacking[text] += e.line > least ? e.line - least : 0;
  }
  // What columns lack is shared out of the room the line leaves, and a
  // line is never a thousand ems long: columns lacking more lack that, in
  // their proportions, so that TeX's lengths hold it.
  uint64_t scaled_from[2] = {1, 1}, scaled_to[2] = {1, 1};
  for (int kind = 0; kind < 2; ++kind)
    if (lacking[kind] > MOST_LACKED) {
      scaled_from[kind] = lacking[kind];
      scaled_to[kind] = MOST_LACKED;
      lacking[kind] = 0;
    }
  DString *spec = dstring_new(nullptr);
  for (uint32_t i = 0; i < columns; ++i) {
    const unsigned char letter = static_cast<unsigned char>(pad->table_align[i]);
    const table_column_extent e = extents ? extents[i] : table_column_extent{0, 0};
    const bool text = asks_wrapping(letter) || table_column_wraps(e);
    const uint32_t least = table_column_narrowest(e);
    uint64_t lack = e.line > least ? e.line - least : 0;
    if (scaled_from[text] > 1) {
      lack = lack * scaled_to[text] / scaled_from[text];
      lacking[text] += lack;
    }
    const char lower = static_cast<char>(ascii_lower(letter));
    latex_put(spec, ">{\\tablecell ");
    dstring_append_char(spec, lower == 'c' || lower == 'r' ? lower : 'l');
    latex_put(spec, "}p{\\tablecolumn{");
    dstring_append_int(spec, static_cast<long>(least));
    latex_put(spec, "}{");
    dstring_append_int(spec, static_cast<long>(lack));
    latex_put(spec, "}");
    dstring_append_char(spec, text ? 't' : 's');
    latex_put(spec, "}");
  }
  free(extents);
  dstring_append_printf(out, "\\fittedtable{%u}{%llu}{%llu}{%llu}{%llu}{%%\n", columns,
                        static_cast<unsigned long long>(narrowest), static_cast<unsigned long long>(whole),
                        static_cast<unsigned long long>(lacking[0]),
                        static_cast<unsigned long long>(lacking[1]));
  if (!caption) latex_put(out, "\\tablewithoutcaption\n");
  // A table of a few rows starts where all of them fit, a longer one
  // where three do.
  if (kept_whole)
    latex_put(out, "\\tablekeepwhole\n");
  else
    latex_put(out, "\\tablekeeprows{3}\n");
  latex_put(out, "\\begin{longtable}{@{}");
  dstring_put(out, spec->buffer, spec->length);
  latex_put(out, "@{}}\n");
  dstring_free(spec, true);
}

uint32_t count_rows(const token *section) {
  uint32_t rows = 0;
  for (const token *row = section->child; row; row = row->next) rows += row->type == TABLE_ROW;
  return rows;
}

// A table in the text runs over pages with its head on each: a long table,
// set at the body's size where its columns fit the line. The caller closes
// the table that \fittedtable takes, after the notes that follow it.
void long_table(DString *out, const char *source, token *t, scratch_pad *pad, table_aside &aside) {
  uint32_t rows = 0;
  for (const token *section = t->child; section; section = section->next)
    if (section->type == BLOCK_TABLE_SECTION) rows += count_rows(section);
  // A short table's notes follow it: their texts would take room on the
  // page that the table, moving whole, did not count on.
  const bool kept_whole = rows <= SHORT_TABLE_ROWS;
  long_table_columns(out, source, t, pad, table_has_caption(source, t->next), kept_whole);
  // The first page's head: the caption, the rules and the head's rows.
  const bool caption = table_caption(out, source, t, pad);
  if (caption) latex_put(out, "\\\\\n");
  DString *head = dstring_new(nullptr);
  ++pad->latex_table_depth;
  for (token *section = t->child; section; section = section->next) {
    if (section->type != BLOCK_TABLE_HEADER) continue;
    pad->table_header_row = 1;
    for (token *row = section->child; row; row = row->next) latex_export_token(head, source, row, pad);
    pad->table_header_row = 0;
    latex_put(head, "\\midrule\n");
  }
  // Every other page's head: the same rows.
  latex_put(out, "\\toprule\n");
  dstring_put(out, head->buffer, head->length);
  latex_put(out, "\\endfirsthead\n\\toprule\n");
  dstring_put(out, head->buffer, head->length);
  latex_put(out, "\\endhead\n");
  dstring_free(head, true);
  if (!kept_whole) aside.put_notes(out, "\\noalign{", "}\n");

  uint32_t row_number = 0;
  bool first_section = true;
  for (token *section = t->child; section; section = section->next) {
    if (section->type != BLOCK_TABLE_SECTION) continue;
    if (!first_section) latex_put(out, "\\midrule\n");
    first_section = false;
    for (token *row = section->child; row; row = row->next) {
      latex_export_token(out, source, row, pad);
      if (row->type != TABLE_ROW) continue;
      if (!kept_whole) aside.put_notes(out, "\\noalign{", "}\n");
      ++row_number;
      if (row_number + 1 == rows) latex_put(out, "\\tablekeep\n");
    }
  }
  --pad->latex_table_depth;
  latex_put(out, "\\bottomrule\n\\end{longtable}");
  pad->skip_count = caption ? 1 : 0;
}

void table(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  table_column_alignments(source, t->child ? t->child->child : nullptr, pad);
  widen_alignments(pad, table_width(t));
  table_aside aside(pad);
  DString *body = dstring_new(nullptr);
  const bool boxed = pad->output_format == FORMAT_BEAMER || pad->latex_argument_depth > 0;
  if (boxed)
    boxed_table(body, source, t, pad);
  else
    long_table(body, source, t, pad, aside);
  const int16_t skip = pad->skip_count;
  aside.put_definitions(out);
  dstring_put(out, body->buffer, body->length);
  dstring_free(body, true);
  aside.put_notes(out, "\n", "");
  // The notes go with a long table, onto the pages it is turned on: their
  // numbers follow those of the notes before the table as it is set there.
  if (!boxed) latex_put(out, "}");
  pad->skip_count = skip;
  pad->trailing_newlines = 0;
}

void table_head(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  tabulary_start(out, pad);
  pad->table_header_row = 1;
  latex_export_children(out, source, t, pad);
  pad->table_header_row = 0;
  latex_put(out, "\\midrule\n");
  pad->trailing_newlines = 1;
}

void table_body(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  pad->trailing_newlines = 2;
  latex_export_children(out, source, t, pad);
  latex_put(out, "\\bottomrule");
  pad->trailing_newlines = 0;
}

void table_row(DString *out, const char *source, token *t, scratch_pad *pad) {
  pad->table_cell_index = 0;
  latex_export_children(out, source, t, pad);
  latex_put(out, "\\\\\n");
}

// A cell's text longer on one line than this (in thousandths of an em) is
// set as a paragraph of the line's width where it would otherwise be set
// on one line to be measured (tabulary measures every cell of its table, a
// spanning cell stands on one line): wider than TeX's lengths reach, it
// would stop the run, and wider than a column may be, it would wrap in any
// case.
constexpr uint32_t CELL_LONGEST_LINE = 60000;

void table_cell(DString *out, const char *source, token *t, scratch_pad *pad) {
  const token *divider = t->next && t->next->type == TABLE_DIVIDER ? t->next : nullptr;
  const bool spans = divider && divider->len > 1;
  const char letter = table_cell_alignment(pad, 'n');
  // A spanning cell's alignment, else its column's.
  char alignment = static_cast<char>(ascii_lower(static_cast<unsigned char>(letter)));
  if (spans) {
    alignment = pad->table_cell_index >= 48 || alignment == 'l' ? 'l' : alignment == 'r' ? 'r' : 'c';
    latex_put(out, "\\multicolumn{");
    dstring_append_int(out, static_cast<long>(divider->len));
    latex_put(out, "}{");
    dstring_append_char(out, alignment);
    latex_put(out, "}{");
  }
  const bool measured = spans || pad->output_format == FORMAT_BEAMER || pad->latex_argument_depth > 0;
  const bool paragraph = measured && table_cell_line(source, t) > CELL_LONGEST_LINE;
  if (paragraph) {
    latex_put(out, "\\parbox[t]{\\linewidth}{");
    dstring_append(out, alignment == 'c'   ? "\\centering "
                        : alignment == 'r' ? "\\raggedleft "
                                           : "\\raggedright ");
    ++pad->latex_argument_depth;
  }
  latex_export_children(out, source, t, pad);
  if (paragraph) {
    --pad->latex_argument_depth;
    latex_put(out, "}");
  }
  if (spans) latex_put(out, "}");
  if (divider && divider->next && divider->next->type == TABLE_CELL) latex_put(out, "&");
  pad->table_cell_index += divider ? static_cast<uint32_t>(divider->len) : 1;
}

// ---------------------------------------------------------------------------
// CriticMarkup

void critic_marker(DString *out, const token *t) {
  dstring_append(out, critic_marker_text(t, latex_writer_texts));
}

void comment_marker(DString *out, const token *t, const scratch_pad *pad) {
  dstring_append(out, comment_marker_text(t, pad, latex_writer_texts));
}

void critic(DString *out, const char *source, token *t, scratch_pad *pad) {
  writer_critic_pair(out, t, pad, latex_writer_texts, [&] { latex_export_children(out, source, t, pad); });
}

// Typographic characters.
void typographic(DString *out, const char *source, const token *t, const scratch_pad *pad) {
  if (const char *text = typographic_text(t, pad, latex_writer_texts))
    dstring_append(out, text);
  else
    put_source(out, source, t);
}

// ---------------------------------------------------------------------------
// Inline marks

// Notes are written as notes only with the notes bit; otherwise their
// brackets hold their text.
void note_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return group(out, source, t, pad);
  switch (t->type) {
    case PAIR_BRACKET_ABBREVIATION: return latex_export_abbreviation(out, source, t, pad);
    case PAIR_BRACKET_FOOTNOTE: return latex_export_footnote(out, source, t, pad);
    case PAIR_BRACKET_GLOSSARY: return latex_export_glossary(out, source, t, pad);
    default: return latex_export_citation(out, source, nullptr, t, pad);
  }
}

void strike_marker(DString *out, const char *source, const token *t) {
  if (!t->mate) put_source(out, source, t);
}

void strikethrough(DString *out, const char *source, token *t, scratch_pad *pad) {
  latex_put(out, "\\sout{");
  latex_export_children(out, source, t, pad);
  latex_put(out, "}");
}

void pipe_run(DString *out, const token *t) {
  for (uint64_t i = 0; i < t->len; ++i) latex_put(out, "\\textbar{}");
}

// A line break ends a block's last line: only a break inside the text is written.
void hard_line_break(DString *out, const token *t, scratch_pad *pad) {
  if (!t->next) return;
  latex_put(out, "\\\\\n");
  pad->trailing_newlines = 1;
}

void line_end(DString *out, const token *t) {
  if (t->next) latex_put(out, "\n");
}

void math_delimiter(DString *out, const token *t) {
  static constexpr const char *paired[] = {"\\(", "\\)", "\\[", "\\]", "$", "$$"};
  // Alone, a delimiter is text: it must not open a math mode nobody closes.
  static constexpr const char *alone[] = {"\\textbackslash{}(",
                                          "\\textbackslash{})",
                                          "\\textbackslash{}[",
                                          "\\textbackslash{}]",
                                          "\\$",
                                          "\\$\\$"};
  dstring_append(out, (t->mate ? paired : alone)[t->type - MATH_PAREN_OPEN]);
}

void script_mark(DString *out, const char *source, token *t, scratch_pad *pad) {
  const bool super = t->type == CARET;
  if (t->mate) {
    if (stands_before_mate(t))
      dstring_append(out, super ? "\\textsuperscript{" : "\\textsubscript{");
    else
      latex_put(out, "}");
  } else if (t->len == 1) {
    dstring_append(out, super ? "\\^{}" : "\\ensuremath{\\sim}");
  } else {
    dstring_append(out, super ? "\\textsuperscript{" : "\\textsubscript{");
    latex_export_token(out, source, t->child, pad);
    latex_put(out, "}");
  }
}

void escaped_character(DString *out, const char *source, const token *t, const scratch_pad *pad) {
  if (t->len < 2) return latex_print_text(out, source + t->start, t->len);
  if (source[t->start + 1] == ' ' && !pad_has_bit(pad, ext::compatibility_mode))
    latex_put(out, "~");
  else
    latex_print_escaped(out, source + t->start + 1, t->len - 1);
}

// An entity is "&", letters or digits and ";": shown as written (in code).
void entity(DString *out, const char *source, const token *t) {
  if (t->len > 1 && source[t->start + 1] == '#') {
    latex_put(out, "\\&\\#");
    if (t->len > 2) latex_print_text(out, source + t->start + 2, t->len - 2);
  } else {
    latex_put(out, "\\&");
    if (t->len > 1) latex_print_text(out, source + t->start + 1, t->len - 1);
  }
}

// In text an entity is the character it names (declared with the
// document's own characters); one that names none is shown as written.
void entity_in_text(DString *out, const char *source, const token *t) {
  char buffer[5];
  if (const char *character = entity_character(source + t->start, t->len, buffer))
    return latex_print_text(out, character, strlen(character));
  entity(out, source, t);
}

void variable(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (const char *value = variable_value(source, t, pad))
    latex_print_escaped(out, value);
  else
    group(out, source, t, pad);
}

void hash_run(DString *out, const char *source, const token *t) {
  for (uint64_t i = 0; i < t->len; ++i) {
    const char c = source[t->start + i];
    if (c == '#')
      latex_put(out, "\\#");
    else
      latex_print_char(out, c);
  }
}

void toc_text(DString *out, const char *source, const token *t) {
  const char *p = source + t->start;
  switch (t->type) {
    case TOC_MARKER: latex_put(out, "\\{\\{TOC\\}\\}"); break;
    case TOC_MARKER_LEVEL:
      latex_put(out, "\\{\\{TOC:");
      dstring_append_int(out, p[6] - '0');
      latex_put(out, "\\}\\}");
      break;
    default:
      latex_put(out, "\\{\\{TOC:");
      dstring_append_int(out, p[6] - '0');
      latex_put(out, "-");
      dstring_append_int(out, p[8] - '0');
      latex_put(out, "\\}\\}");
      break;
  }
}

// Lines that stay inside a block are text: their tokens are written. Any
// other type is unknown here.
void other_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t->type > LINE_SETEXT_DASHES && t->type <= LINE_COMMENT_START)
    latex_export_children(out, source, t, pad);
  else
    writer_report_unknown_token(source, t, false);
}

// ---------------------------------------------------------------------------
// Code text

// Code lines as typewriter text that may stand inside a macro argument:
// every line kept, spaces kept, special characters escaped.
// Code of a line wider than a listing sets may break its line after every
// so many characters of a word. Listings adds up the width of each line of
// the source in a length, also where it breaks the line, and TeX's lengths
// end at 16383 points: at about 2,600 columns of the body's typewriter
// type. A line is counted in columns: a tab as many as it may stand for,
// a character beyond ASCII as its widest stand-in ("U+" and six digits).
// A piece of a word is narrower than the narrowest line a code block
// stands in (an indented one on a slide).
constexpr size_t LISTING_WIDEST_LINE = 2000;
constexpr size_t LISTING_TAB_COLUMNS = 8;
constexpr size_t LISTING_WIDEST_CHARACTER = 6;
constexpr size_t CODE_WORD_PIECE = 32;

// A word of code, free to break after each piece where `pieces`.
void print_code_word(DString *out, const char *word, size_t length, bool pieces) {
  size_t start = 0;
  while (pieces && length - start > CODE_WORD_PIECE) {
    size_t end = start + CODE_WORD_PIECE;
    // Between whole characters, a letter with its marks.
    while (end < length && (utf8_is_continuation(static_cast<unsigned char>(word[end])) ||
                            latex_may_start_mark(static_cast<unsigned char>(word[end]))))
      ++end;
    latex_print_code_text(out, word + start, end - start);
    latex_put(out, "\\allowbreak{}");
    start = end;
  }
  latex_print_code_text(out, word + start, length - start);
}

void print_code_as_text(DString *out, const char *text, size_t length, bool pieces = false) {
  latex_put(out, "{\\ttfamily\\raggedright\n");
  size_t start = 0;
  if (length && text[length - 1] == '\n') --length;
  for (;;) {
    size_t end = start;
    while (end < length && text[end] != '\n') ++end;
    latex_put(out, "\\mbox{}");
    for (size_t i = start; i < end;) {
      size_t word = i;  // a run without blanks, its letters with their marks
      while (word < end && text[word] != ' ' && text[word] != '\t' && text[word] != '\r') ++word;
      print_code_word(out, text + i, word - i, pieces);
      if (word == end) break;
      if (text[word] == ' ')
        latex_put(out, "\\ ");
      else if (text[word] == '\t')
        latex_put(out, "\\ \\ \\ \\ ");
      i = word + 1;
    }
    if (end >= length) break;
    latex_put(out, "\\\\\n");
    start = end + 1;
  }
  latex_put(out, "\\par}");
}

// Verbatim text up to the first occurrence of `marker`, which it writes
// with a space before the closing brace: code cannot end its environment
// (or a Beamer frame) early.
// Verbatim text keeps every byte TeX can show; control characters stop a
// run, so they are left out.
void print_showable(DString *out, const char *text, size_t length) {
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\r') continue;
    dstring_put(out, text + run, i - run);
    run = i + 1;
  }
  dstring_put(out, text + run, length - run);
}

void print_disarmed(DString *out, const char *text, size_t length, const char *marker) {
  const size_t marker_length = strlen(marker);
  const char *p = text, *end = text + length;
  while (const char *found =
             static_cast<const char *>(memmem(p, static_cast<size_t>(end - p), marker, marker_length))) {
    print_showable(out, p, static_cast<size_t>(found - p) + marker_length - 1);
    latex_put(out, " }");
    p = found + marker_length;
  }
  print_showable(out, p, static_cast<size_t>(end - p));
}

void print_verbatim_text(DString *out, const char *text, size_t length, const scratch_pad *pad) {
  static constexpr char marker[] = "\\end{lstlisting}";
  if (pad->output_format != FORMAT_BEAMER) return print_disarmed(out, text, length, marker);
  DString *inner = dstring_new(nullptr);
  print_disarmed(inner, text, length, marker);
  print_disarmed(out, inner->buffer, inner->length, "\\end{frame}");
  dstring_free(inner, true);
}

// Whether a line of the code is wider than a listing sets.
bool has_line_too_wide_for_listing(const char *text, size_t length) {
  size_t columns = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n')
      columns = 0;
    else if (c == '\t')
      columns += LISTING_TAB_COLUMNS;
    else if (c < 0x80)
      ++columns;
    else if (!utf8_is_continuation(c))
      columns += LISTING_WIDEST_CHARACTER;
    if (columns > LISTING_WIDEST_LINE) return true;
  }
  return false;
}

// A listings language: letters, digits and "+-._" (options cannot ride in).
void print_language(DString *out, const char *language) {
  for (const char *p = language; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (ascii_is_alnum(c) || c == '+' || c == '-' || c == '.' || c == '_') dstring_append_char(out, *p);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void latex_export_code_lines(DString *out, const char *source, token *first, scratch_pad *pad,
                             const char *language) {
  DString *code = dstring_new(nullptr);
  latex_export_token_tree_verbatim(code, source, first, pad);
  // A line wider than a listing sets is text.
  const bool long_line = has_line_too_wide_for_listing(code->buffer, code->length);
  if (pad->latex_argument_depth > 0 || (pad->output_format == FORMAT_BEAMER && !beamer_frame_open(pad)) ||
      long_line) {
    print_code_as_text(out, code->buffer, code->length, long_line);
  } else {
    latex_put(out, "\\begin{lstlisting}");
    if (language) {
      latex_put(out, "[language=");
      print_language(out, language);
      latex_put(out, "]");
    }
    latex_put(out, "\n");
    print_verbatim_text(out, code->buffer, code->length, pad);
    // The end marker stands on its own line; a listing without a line
    // leaves a list item without text, which LaTeX refuses, so it gets an
    // empty one.
    if (!code->length || code->buffer[code->length - 1] != '\n') latex_put(out, "\n");
    latex_put(out, "\\end{lstlisting}");
  }
  dstring_free(code, true);
}

void latex_export_header_command(DString *out, const char *source, token *header, scratch_pad *pad,
                                 const char *command, bool random_labels) {
  dstring_append(out, command);
  heading_trim_text_end(header, source);
  DString *text = dstring_new(nullptr);
  latex_export_argument_text(text, source, header->child, pad);
  // As the emphasis of a slide's text (an overlay may follow \emph's text).
  if (pad->output_format == FORMAT_BEAMER && strcmp(command, "\\emph{") == 0 && text->length &&
      text->buffer[0] == '<')
    latex_put(out, "{}");
  dstring_put(out, text->buffer, text->length);
  dstring_free(text, true);
  trim_trailing_blanks(out);
  if (pad_has_bit(pad, ext::no_labels)) {
    latex_put(out, "}");
  } else {
    char *label = label_from_header(source, header, random_labels ? pad : nullptr);
    latex_put(out, "}\n\\label{");
    latex_print_label(out, label);
    latex_put(out, "}");
    free(label);
  }
  pad->trailing_newlines = 0;
}

void latex_export_argument_text(DString *out, const char *source, token *first, scratch_pad *pad) {
  DString *text = dstring_new(nullptr);
  ++pad->latex_argument_depth;
  latex_export_token_tree(text, source, first, pad);
  --pad->latex_argument_depth;
  // A blank line would end the argument's paragraph: runs of line ends
  // become one.
  for (uint64_t i = 0; i < text->length; ++i) {
    dstring_append_char(out, text->buffer[i]);
    if (text->buffer[i] != '\n') continue;
    uint64_t j = i + 1;
    while (j < text->length &&
           (text->buffer[j] == ' ' || text->buffer[j] == '\t' || text->buffer[j] == '\n')) {
      if (text->buffer[j] == '\n') i = j;
      ++j;
    }
  }
  dstring_free(text, true);
}

DString *latex_table_note_mark(DString *out, scratch_pad *pad) {
  if (!pad->latex_table_notes || pad->note_text_depth > 0) return nullptr;
  latex_put(out, "\\tablenotemark{");
  dstring_append_int(out, pad->latex_table_note_count + 1);
  latex_put(out, "}");
  return pad->latex_table_notes;
}

void latex_table_note_text(DString *notes, scratch_pad *pad) {
  ++pad->latex_table_note_count;
  latex_put(notes, "\\nextfootnotetext{");
}

const char *latex_float_placement(const scratch_pad *pad) {
  return pad->latex_argument_depth > 0 ? "[H]" : "[htbp]";
}

// The writer's table of contents: one line per token type, the work in the
// helpers above.
void latex_export_token(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    // A raw-filter pair met alone: its braces are escaped text.
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case PAIR_BRACES:
    case PAIR_TRANSCLUSION:
    case PAIR_RAW_FILTER:
    case PAIR_EMPHASIS:
    case PAIR_PARENTHESES:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_BACKTICK_QUOTES:
    case PAIR_SUBSCRIPT:
    case PAIR_SUPERSCRIPT:
    case PAIR_STARS:
    case PAIR_STRONG:
    case PAIR_UNDERSCORES: latex_export_children(out, source, t, pad); break;
    // Blocks
    case BLOCK_BLOCKQUOTE: blockquote(out, source, t, pad); break;
    case BLOCK_CODE_FENCED: fenced_code(out, source, t, pad); break;
    case BLOCK_CODE_INDENTED: indented_code(out, source, t, pad); break;
    case BLOCK_DEFINITION_LIST: definition_list(out, source, t, pad); break;
    case BLOCK_DEFINITION: definition(out, source, t, pad); break;
    case BLOCK_TERM: definition_term(out, source, t, pad); break;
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
    case BLOCK_TOC: table_of_contents(out, source, t, pad); break;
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
    case PAIR_ANGLE: latex_export_angle_link(out, source, t, pad); break;
    case PAIR_CODE_SPAN: code_span(out, source, t, pad); break;
    case PAIR_BRACKET: latex_export_bracket(out, source, t, pad); break;
    case PAIR_BRACKET_IMAGE: latex_export_image_bracket(out, source, t, pad); break;
    case PAIR_BRACKET_ABBREVIATION:
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_CITATION: note_bracket(out, source, t, pad); break;
    case PAIR_BRACKET_VARIABLE: variable(out, source, t, pad); break;
    case PAIR_MATH: latex_export_math(out, source, t, pad); break;
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR: math_delimiter(out, t); break;
    // Inline marks
    case STRIKE_MARKER: strike_marker(out, source, t); break;
    case PAIR_STRIKETHROUGH: strikethrough(out, source, t, pad); break;
    case EMPHASIS_START:
      latex_put(out, "\\emph{");
      // A slide's \emph reads an argument that begins with "<" as the
      // overlay it may take after its text.
      if (pad->output_format == FORMAT_BEAMER && source[t->start + t->len] == '<') latex_put(out, "{}");
      break;
    case STRONG_START: latex_put(out, "\\textbf{"); break;
    case EMPHASIS_END:
    case STRONG_END: latex_put(out, "}"); break;
    case CARET:
    case TILDE: script_mark(out, source, t, pad); break;
    case APOSTROPHE:
    case EM_DASH:
    case EN_DASH:
    case ELLIPSIS:
    case SINGLE_QUOTE:
    case DOUBLE_QUOTE:
    case DOUBLE_APOSTROPHE: typographic(out, source, t, pad); break;
    case HTML_COMMENT_OPEN:
    case HTML_COMMENT_CLOSE: comment_marker(out, t, pad); break;
    case ESCAPED_CHARACTER: escaped_character(out, source, t, pad); break;
    case HTML_ENTITY: entity_in_text(out, source, t); break;
    // Characters
    case BRACKET_OPEN: latex_put(out, "["); break;
    case BRACKET_CLOSE: latex_put(out, "]"); break;
    case BRACKET_ABBREVIATION_OPEN: latex_put(out, "[>"); break;
    case BRACKET_FOOTNOTE_OPEN: latex_put(out, "[\\^{}"); break;
    case BRACKET_GLOSSARY_OPEN: latex_put(out, "[?"); break;
    case BRACKET_CITATION_OPEN: latex_put(out, "[\\#"); break;
    case BRACKET_IMAGE_OPEN: latex_put(out, "!["); break;
    case BRACKET_VARIABLE_OPEN: latex_put(out, "[\\%"); break;
    case PAREN_OPEN: latex_put(out, "("); break;
    case PAREN_CLOSE: latex_put(out, ")"); break;
    case ANGLE_OPEN: latex_put(out, "<"); break;
    case ANGLE_CLOSE: latex_put(out, ">"); break;
    case TRANSCLUSION_OPEN: latex_put(out, "\\{\\{"); break;
    case TRANSCLUSION_CLOSE: latex_put(out, "\\}\\}"); break;
    case AMPERSAND:
    case AMPERSAND_ENTITY: latex_put(out, "\\&"); break;
    case UNDERSCORE: latex_put(out, "\\_"); break;
    case COLON: latex_put(out, ":"); break;
    case EQUALS: latex_put(out, "="); break;
    case PIPE_RUN: pipe_run(out, t); break;
    case SLASH: latex_put(out, "\\slash{}"); break;
    case HASH_1:
    case HASH_2:
    case HASH_3:
    case HASH_4:
    case HASH_5:
    case HASH_6: hash_run(out, source, t); break;
    case TOC_MARKER:
    case TOC_MARKER_LEVEL:
    case TOC_MARKER_RANGE: toc_text(out, source, t); break;
    case LONE_BACKSLASH: latex_put(out, "\\textbackslash{}"); break;
    case RAW_FILTER_OPEN: latex_put(out, "\\{="); break;
    case BRACE_OPEN: latex_put(out, "\\{"); break;
    case BRACE_CLOSE: latex_put(out, "\\}"); break;
    case LONE_HASH: latex_put(out, "\\#"); break;
    case PERCENT: latex_put(out, "\\%"); break;
    case TAB: latex_put(out, "\t"); break;
    case FOUR_SPACES:
    case SHORT_SPACES: latex_put(out, " "); break;
    case HARD_LINE_BREAK: hard_line_break(out, t, pad); break;
    case LINE_END: line_end(out, t); break;
    // A backtick is written as typed: "``" is TeX's own opening double quote.
    case STAR:
    case BACKTICK_RUN:
    case PLUS:
    case NUMBER_MARKER:
    case 220:
    case TEXT:
      if (pad->latex_table_depth > 0 && t->len > CELL_WORD_BREAKS.longest)
        put_cell_text(out, source, t);
      else
        put_source(out, source, t);
      break;
    // What writes nothing: HTML, markers of blocks, consumed tokens
    case LINE_SETEXT_DASHES:
    case BLOCK_EMPTY:
    case BLOCK_HTML:
    case BLOCK_METADATA:
    case CODE_FENCE_MARKER:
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
    case TABLE_DIVIDER:
    case SKIPPED:
    case MANUAL_LABEL: break;
    default: other_token(out, source, t, pad); break;
  }
}

void latex_export_token_of_format(DString *out, const char *source, token *t, scratch_pad *pad) {
  switch (pad->output_format) {
    case FORMAT_BEAMER: beamer_export_token(out, source, t, pad); break;
    case FORMAT_MEMOIR: memoir_export_token(out, source, t, pad); break;
    default: latex_export_token(out, source, t, pad); break;
  }
}

void latex_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) { latex_export_token_of_format(out, source, t, pad); });
}

// ---------------------------------------------------------------------------
// Code content

void latex_export_token_tree_verbatim(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) { latex_export_token_verbatim(out, source, t, pad); });
}

// Verbatim text shows the code as it was written.
void latex_export_token_verbatim(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    case CODE_FENCE_MARKER:
      if (t->next) t->next->type = SKIPPED;
      return;
    case SKIPPED: return;
    case CARET:
    case TILDE:
      if (!t->child) break;
      dstring_append_char(out, t->type == CARET ? '^' : '~');
      latex_export_token_tree_verbatim(out, source, t->child, pad);
      return;
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
      dstring_append_bytes(out, source + t->start, list_marker_end(t, source) - t->start);
      return;
    case ESCAPED_CHARACTER:
    case HTML_ENTITY:
    case PERCENT: break;
    default:
      if (t->child) return latex_export_token_tree_verbatim(out, source, t->child, pad);
      break;
  }
  dstring_append_bytes(out, source + t->start, t->len);
}

void latex_export_token_tree_tt(DString *out, const char *source, token *first, scratch_pad *pad) {
  writer_walk_siblings(first, pad, [&](token *t) { latex_export_token_tt(out, source, t, pad); });
}

void latex_export_token_tt(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!t) return;
  switch (t->type) {
    case CRITIC_ADD_OPEN:
    case CRITIC_ADD_CLOSE:
    case CRITIC_DELETE_OPEN:
    case CRITIC_DELETE_CLOSE:
    case CRITIC_COMMENT_OPEN:
    case CRITIC_COMMENT_CLOSE:
    case CRITIC_SUBSTITUTE_OPEN:
    case CRITIC_SUBSTITUTE_SPLIT:
    case CRITIC_SUBSTITUTE_CLOSE:
    case CRITIC_HIGHLIGHT_OPEN:
    case CRITIC_HIGHLIGHT_CLOSE: dstring_append(out, critic_marker_text(t, latex_writer_texts)); return;
    case UNDERSCORE: latex_put(out, "\\_"); return;
    case EMPHASIS_START:
    case EMPHASIS_END:
      if (source[t->start] == '_')
        latex_put(out, "\\_");
      else
        latex_put(out, "*");
      return;
    case ANGLE_OPEN: latex_put(out, "<"); return;
    case ANGLE_CLOSE: latex_put(out, ">"); return;
    case TRANSCLUSION_OPEN: latex_put(out, "\\{\\{"); return;
    case TRANSCLUSION_CLOSE: latex_put(out, "\\}\\}"); return;
    case AMPERSAND:
    case AMPERSAND_ENTITY: latex_put(out, "\\&"); return;
    case CODE_FENCE_MARKER:
      if (t->next) t->next->type = SKIPPED;
      return;
    case EM_DASH: latex_put(out, "-{}-{}-"); return;
    case EN_DASH:
      if (t->len == 1)
        latex_put(out, "-");
      else
        latex_put(out, "-{}-");
      return;
    case ESCAPED_CHARACTER:
      latex_put(out, "\\textbackslash{}");
      if (t->len < 2) return;
      if (source[t->start + 1] == ' ' && t->next && t->next->type == SKIPPED) return;
      latex_print_escaped(out, source + t->start + 1, t->len - 1);
      return;
    case HTML_ENTITY: entity(out, source, t); return;
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
      latex_put(out, "\\textbackslash{}\\textbackslash{}");
      if (t->len > 2) latex_print_text(out, source + t->start + 2, 1);
      return;
    case MATH_DOLLAR: latex_put(out, "\\$"); return;
    case MATH_DOUBLE_DOLLAR: latex_put(out, "\\$\\$"); return;
    case SLASH: latex_put(out, "\\slash{}"); return;
    case CARET:
      latex_put(out, "\\^{}");
      latex_export_token_tree_tt(out, source, t->child, pad);
      return;
    case TILDE:
      latex_put(out, "\\ensuremath{\\sim}");
      latex_export_token_tree_tt(out, source, t->child, pad);
      return;
    case HASH_1:
    case HASH_2:
    case HASH_3:
    case HASH_4:
    case HASH_5:
    case HASH_6:
    case LONE_HASH: hash_run(out, source, t); return;
    case TOC_MARKER: latex_put(out, "\\{\\{TOC\\}\\}"); return;
    case LONE_BACKSLASH: latex_put(out, "\\textbackslash{}"); return;
    case RAW_FILTER_OPEN: latex_put(out, "\\{="); return;
    case BRACE_OPEN: latex_put(out, "\\{"); return;
    case BRACE_CLOSE: latex_put(out, "\\}"); return;
    case PERCENT: latex_put(out, "\\%"); return;
    case SKIPPED: return;
    default:
      if (t->child)
        latex_export_token_tree_tt(out, source, t->child, pad);
      else
        latex_print_code_text(out, source + t->start, t->len);
      return;
  }
}

// ---------------------------------------------------------------------------
// Escaping

void latex_print_char(DString *out, char c) {
  switch (c) {
    case '\n':
    case '\r':
      latex_put(out, "\\\\");
      dstring_append_char(out, c);
      return;
    case '#':
    case '$':
    case '%':
    case '&':
    case '_':
    case '{':
    case '}':
      dstring_append_char(out, '\\');
      dstring_append_char(out, c);
      return;
    case '\\': latex_put(out, "\\textbackslash{}"); return;
    case '^': latex_put(out, "\\^{}"); return;
    case '|': latex_put(out, "\\textbar{}"); return;
    case '~': latex_put(out, "\\ensuremath{\\sim}"); return;
    case '/': latex_put(out, "\\slash{}"); return;
    case '<': latex_put(out, "$<$"); return;
    case '>': latex_put(out, "$>$"); return;
    default: break;
  }
  const unsigned char byte = static_cast<unsigned char>(c);
  // Control characters cannot be typeset: TeX stops at them.
  if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return;
  dstring_append_char(out, c);
}

void latex_print_escaped(DString *out, const char *text, size_t length) {
  const uint64_t written_from = out->length;
  for (size_t i = 0; i < length; ++i) {
    if (latex_may_start_mark(static_cast<unsigned char>(text[i])))
      if (const size_t marks = latex_put_marked_letter(out, written_from, text + i, length - i)) {
        i += marks - 1;
        continue;
      }
    latex_print_char(out, text[i]);
  }
}

namespace {

// The bytes TeX reads as commands, groups, parameters, comments, math or
// alignment, and the control characters it refuses.
constexpr bool is_tex_special(unsigned char c) {
  switch (c) {
    case '\\':
    case '{':
    case '}':
    case '$':
    case '&':
    case '#':
    case '^':
    case '_':
    case '%':
    case '~':
    case 0x7F: return true;
    default: return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
  }
}

// What document text does at each byte: nothing, an escape, or a look
// for the letter before a combining mark. One lookup a byte.
enum text_byte : uint8_t { TEXT_PLAIN, TEXT_SPECIAL, TEXT_MARK };
constexpr struct text_byte_table {
  text_byte kinds[256] = {};
  constexpr text_byte_table() {
    for (int byte = 0; byte < 256; ++byte)
      kinds[byte] = is_tex_special(static_cast<unsigned char>(byte))              ? TEXT_SPECIAL
                    : latex_may_start_mark(static_cast<unsigned char>(byte)) ? TEXT_MARK
                                                                             : TEXT_PLAIN;
  }
} text_bytes;

}  // namespace

// A letter followed by combining marks is written composed, or built.
void latex_print_text(DString *out, const char *text, size_t length) {
  const uint64_t written_from = out->length;
  size_t run = 0;  // bytes before i that need no escaping
  for (size_t i = 0; i < length; ++i) {
    const text_byte kind = text_bytes.kinds[static_cast<unsigned char>(text[i])];
    if (kind == TEXT_PLAIN) continue;
    if (kind == TEXT_MARK) {
      dstring_put(out, text + run, i - run);
      run = i;
      if (const size_t marks = latex_put_marked_letter(out, written_from, text + i, length - i)) {
        i += marks - 1;
        run = i + 1;
      }
      continue;
    }
    dstring_put(out, text + run, i - run);
    latex_print_char(out, text[i]);
    run = i + 1;
  }
  dstring_put(out, text + run, length - run);
}

void latex_print_code_text(DString *out, const char *text, size_t length) {
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\'' && text[i] != '`') continue;
    latex_print_text(out, text + run, i - run);
    dstring_append(out, text[i] == '\'' ? "\\textquotesingle{}" : "\\textasciigrave{}");
    run = i + 1;
  }
  latex_print_text(out, text + run, length - run);
}

void latex_print_option_text(DString *out, const char *text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '[' || text[i] == ']') {
      dstring_append_char(out, '{');
      dstring_append_char(out, text[i]);
      dstring_append_char(out, '}');
    } else {
      latex_print_char(out, text[i]);
    }
  }
}

void latex_print_url(DString *out, const char *url) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char *p = url; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '%' || c == '#') {
      dstring_append_char(out, '\\');
      dstring_append_char(out, *p);
    } else if (c <= 0x20 || c == 0x7F || c == '\\' || c == '{' || c == '}') {
      latex_put(out, "\\%");
      dstring_append_char(out, hex[c >> 4]);
      dstring_append_char(out, hex[c & 15]);
    } else {
      dstring_append_char(out, *p);
    }
  }
}

void latex_print_file_name(DString *out, const char *name) {
  for (const char *p = name; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '{' || c == '}' || c == '%' || c == '#' || c == '"')
      continue;
    dstring_append_char(out, *p);
  }
}

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = ascii_lower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

const char *file_name_character_command(char c) {
  for (const latex_file_name_character &entry : latex_file_name_characters)
    if (entry.character == c) return entry.command;
  return nullptr;
}

void print_file_path(DString *out, const char *url, bool decode_escapes) {
  // A command eats the blanks after it: a space that follows one, or
  // another space, is written as \space.
  bool after_command_or_space = false;
  bool first = true;
  for (const char *p = url; p && *p; ++p) {
    char c = *p;
    if (decode_escapes && c == '%' && hex_digit_value(p[1]) >= 0 && hex_digit_value(p[2]) >= 0) {
      c = static_cast<char>(hex_digit_value(p[1]) * 16 + hex_digit_value(p[2]));
      p += 2;
    }
    const unsigned char byte = static_cast<unsigned char>(c);
    // LaTeX quotes a name with spaces itself; controls cannot be typed.
    if (byte < 0x20 || byte == 0x7F || c == '"') continue;
    // TeX's file search reads a leading "~" as a home folder: a picture
    // beside the document named so is looked for there.
    if (first && c == '~') latex_put(out, "./");
    first = false;
    if (const char *command = file_name_character_command(c)) {
      dstring_append(out, command);
      latex_put(out, " ");
      after_command_or_space = true;
    } else if (c == ' ') {
      if (after_command_or_space)
        latex_put(out, "\\space ");
      else
        latex_put(out, " ");
      after_command_or_space = true;
    } else {
      dstring_append_char(out, c);
      after_command_or_space = false;
    }
  }
}

}  // namespace

void latex_print_picture_path(DString *out, const char *url) { print_file_path(out, url, true); }

void latex_print_file_path(DString *out, const char *path) { print_file_path(out, path, false); }

void latex_print_key(DString *out, const char *key, size_t length) {
  for (size_t i = 0; i < length && key[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    // "_" is a letter of labels and citation keys, and \label, \ref and
    // \cite read their argument as a name, where it stands as itself.
    if (c <= 0x20 || c == ',' || (is_tex_special(c) && c != '_')) continue;
    dstring_append_char(out, key[i]);
  }
}

void latex_print_glossary_key(DString *out, const char *term) {
  static constexpr char hex[] = "0123456789abcdef";
  for (const char *p = term; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (ascii_is_alnum(c)) {
      dstring_append_char(out, *p);
    } else {
      dstring_append_char(out, '-');
      dstring_append_char(out, hex[c >> 4]);
      dstring_append_char(out, hex[c & 15]);
    }
  }
}

void latex_print_localized_char(DString *out, int quote, const scratch_pad *pad) {
  if (const char *text = quote_text(quote, pad, latex_writer_texts)) dstring_append(out, text);
}

char *dimension_px_to_pt(const char *text) {
  if (!text) return nullptr;
  char *copy = strdup(text);
  if (!copy) return nullptr;
  size_t length = 0;
  for (; copy[length]; ++length)
    copy[length] = static_cast<char>(ascii_lower(static_cast<unsigned char>(copy[length])));
  if (length >= 2 && copy[length - 2] == 'p' && copy[length - 1] == 'x') copy[length - 1] = 't';
  return copy;
}
