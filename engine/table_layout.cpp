#include "table_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "token_types.h"
#include "utf8.h"

namespace {

// Advances of the printable ASCII characters, from the space on, in
// thousandths of an em of a common sans-serif face: a little wider than
// the serif faces of LaTeX and most word processors, so a column is never
// narrower than its words.
constexpr uint16_t ascii_advance[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z [\]^_
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p-z {|}~
};

constexpr uint32_t CODE_ADVANCE = 600;   // a typewriter face's every character
constexpr uint32_t OTHER_ADVANCE = 600;  // letters beyond ASCII
constexpr uint32_t WIDE_ADVANCE = 1000;  // ideographs, kana, hangul, emoji
// Bold type is this many thousandths as wide.
constexpr uint32_t BOLD_FACTOR = 1080;
// A column whose cells are all this short keeps its natural width: wrapped,
// a name or a figure would stand wider than its column anyway.
constexpr uint32_t SHORT_CELL = 11000;

// Characters set a full em wide, each a place where a line may break.
bool is_wide(uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x1F300;
}

// Measures a cell's text as it is shown: emphasis, code and link markers
// take no room, nor do link targets and reference labels. Text between
// strong markers is bold.
class cell_measure {
 public:
  cell_measure(const table_face *face, bool bold, const table_word_breaks &word_breaks)
      : face_(face && face->advance ? face : nullptr), bold_(bold), word_breaks_(word_breaks) {}

  void measure(const char *text, uint64_t length) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    for (uint64_t i = 0; i < length;) {
      const unsigned char c = bytes[i];
      if (!code_ && c == ']' && i + 2 < length && (text[i + 1] == '(' || text[i + 1] == '[')) {
        const char close = text[i + 1] == '(' ? ')' : ']';
        if (const void *end = memchr(text + i + 2, close, length - i - 2)) {
          i = static_cast<uint64_t>(static_cast<const char *>(end) - text) + 1;
          continue;
        }
      }
      if (c == '`') {
        code_ = !code_;
        ++i;
        continue;
      }
      if (!code_ && c == '*') {
        uint64_t run = 1;
        while (i + run < length && text[i + run] == '*') ++run;
        if (run >= 2) strong_ = !strong_;
        i += run;
        continue;
      }
      if (!code_ && (c == '[' || c == ']' || (c == '!' && i + 1 < length && text[i + 1] == '['))) {
        ++i;
        continue;
      }
      if (!code_ && c == '\\' && i + 1 < length && ascii_is_punctuation(bytes[i + 1])) {
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        end_word();
        if (line_) space_ = saturated_sum(space_, face_ ? advance(' ') : ascii_advance[0]);
        ++i;
        continue;
      }
      size_t n = utf8_char_length(bytes + i, length - i);
      uint32_t width;
      bool breaks_after = false;
      if (n == 0) {
        n = 1;
        width = code_ ? CODE_ADVANCE : advance(0xFFFD);
      } else if (n == 1) {
        width = code_ ? CODE_ADVANCE : advance(c);
        // A line may break after a hyphen or a slash of text.
        breaks_after = !code_ && (c == '-' || c == '/');
      } else {
        const uint32_t code_point = utf8_decode(bytes + i, n);
        const bool wide = is_wide(code_point);
        width = code_ && !wide ? CODE_ADVANCE : advance(code_point);
        breaks_after = wide;
        if (wide) end_word();
      }
      // The common face's bold is a little wider than its regular.
      if (!face_ && (bold_ || strong_)) width = width * BOLD_FACTOR / 1000;
      line_ = saturated_sum(line_, space_);
      space_ = 0;
      line_ = saturated_sum(line_, width);
      word_ = saturated_sum(word_, width);
      add_to_piece(width);
      if (breaks_after) end_word();
      i += n;
    }
    end_word();
  }

  uint32_t widest_word() const { return widest_word_; }
  uint32_t line() const { return line_; }

 private:
  // A character's advance in the face, or in the common face's regular.
  uint32_t advance(uint32_t code_point) const {
    if (face_) return face_->advance(code_point, bold_ || strong_, face_->context);
    if (code_point < 128) return ascii_advance[code_point >= 32 && code_point < 127 ? code_point - 32 : 0];
    return is_wide(code_point) ? WIDE_ADVANCE : OTHER_ADVANCE;
  }

  // A cell's text may be longer than a measure holds: it stops at its
  // largest.
  static uint32_t saturated_sum(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

  void add_to_piece(uint32_t width) {
    ++word_characters_;
    piece_ += width;
    if (++piece_characters_ < word_breaks_.piece) return;
    widest_piece_ = std::max(widest_piece_, piece_);
    piece_ = piece_characters_ = 0;
  }

  void end_word() {
    const bool broken = word_breaks_.piece && word_characters_ > word_breaks_.longest;
    widest_word_ = std::max(widest_word_, broken ? std::max(widest_piece_, piece_) : word_);
    word_ = piece_ = widest_piece_ = 0;
    word_characters_ = piece_characters_ = 0;
  }

  const table_face *face_;
  bool bold_;
  table_word_breaks word_breaks_;
  bool code_ = false, strong_ = false;
  uint32_t line_ = 0, space_ = 0, word_ = 0, widest_word_ = 0;
  uint32_t piece_ = 0, widest_piece_ = 0;
  uint64_t word_characters_ = 0, piece_characters_ = 0;
};

// Rounded down to a half point.
double half_points_below(double size) { return std::floor(size * 2 + 1e-9) / 2; }

}  // namespace

uint32_t table_cell_span(const token *cell) {
  const token *divider = cell->next;
  return divider && divider->type == TABLE_DIVIDER && divider->len > 1 ? static_cast<uint32_t>(divider->len)
                                                                       : 1;
}

void table_measure_columns(const char *source, const token *table, uint32_t columns,
                           table_column_extent *extents, const table_face *face,
                           const table_word_breaks &word_breaks) {
  for (const token *section = table->child; section; section = section->next) {
    const bool bold = section->type == BLOCK_TABLE_HEADER;
    for (const token *row = section->child; row; row = row->next) {
      if (row->type != TABLE_ROW) continue;
      uint32_t column = 0;
      for (const token *c = row->child; c && column < columns; c = c->next) {
        if (c->type != TABLE_CELL) continue;
        const uint32_t span = table_cell_span(c);
        if (span == 1) {
          cell_measure measure(face, bold, word_breaks);
          measure.measure(source + c->start, c->len);
          extents[column].word = std::max(extents[column].word, measure.widest_word());
          extents[column].line = std::max(extents[column].line, measure.line());
        }
        column += span;
      }
    }
  }
}

uint32_t table_cell_line(const char *source, const token *cell) {
  cell_measure measure(nullptr, false, {0, 0});
  measure.measure(source + cell->start, cell->len);
  return measure.line();
}

bool table_column_wraps(const table_column_extent &extent) { return extent.line > SHORT_CELL; }

uint32_t table_column_narrowest(const table_column_extent &e) {
  return table_column_wraps(e) ? std::max(e.word, std::min(e.line, TABLE_TEXT_COLUMN_MINIMUM)) : e.word;
}

namespace {

// The narrowest a column may be: its widest word, and for a column of text
// a share (all, unless the line is short of room) of what a few words a
// line take beyond that.
double least_width(const table_column_extent &e, double text_share) {
  if (!table_column_wraps(e)) return e.word;
  const double few_words = table_column_narrowest(e);
  return e.word + (few_words - e.word) * text_share;
}

// Gives the columns of one kind (wrapping or not) what the room allows of
// what they lack to stand on one line, each in proportion to its lack.
// Returns what is left of the room.
double grow_columns(const table_column_extent *extents, uint32_t columns, bool wrapping, double text_share,
                    double em, double room, double *widths) {
  double lacking = 0;
  for (uint32_t i = 0; i < columns; ++i)
    if (table_column_wraps(extents[i]) == wrapping)
      lacking += (extents[i].line - least_width(extents[i], text_share)) * em;
  if (room <= 0 || lacking <= 0) return room;
  const double share = std::min(1.0, room / lacking);
  for (uint32_t i = 0; i < columns; ++i)
    if (table_column_wraps(extents[i]) == wrapping)
      widths[i] += (extents[i].line - least_width(extents[i], text_share)) * em * share;
  return room - lacking * share;
}

// A column of text that breaks its words keeps this many thousandths of an
// em, a few letters a line.
constexpr double BROKEN_TEXT_COLUMN = 3000;

// Narrows a table wider than the line to the line: first its columns of
// text, each in proportion to what it has above a few letters, and where
// that is not enough every column by the same share. Short cells keep
// their words as long as the columns of text can give the room.
void break_words(const table_column_extent *extents, uint32_t columns, double line, double em, double *widths,
                 table_fit *fit) {
  double excess = fit->width - line;
  double spare = 0;
  for (uint32_t i = 0; i < columns; ++i)
    if (table_column_wraps(extents[i])) spare += std::max(0.0, widths[i] - BROKEN_TEXT_COLUMN * em);
  if (spare > 0) {
    const double share = std::min(1.0, excess / spare);
    for (uint32_t i = 0; i < columns; ++i)
      if (table_column_wraps(extents[i]))
        widths[i] -= std::max(0.0, widths[i] - BROKEN_TEXT_COLUMN * em) * share;
    excess -= spare * share;
  }
  if (excess > 1e-9) {
    const double scale = line / (line + excess);
    for (uint32_t i = 0; i < columns; ++i) widths[i] *= scale;
  }
  fit->width = line;
  fit->fits = true;
  fit->breaks_words = true;
}

}  // namespace

table_fit table_fit_columns(const table_column_extent *extents, uint32_t columns,
                            const table_fit_request &request, double *widths) {
  // In thousandths of an em: the columns' widest words, and what the
  // columns of text take beyond theirs for a few words a line.
  double words = 0, few_words = 0;
  for (uint32_t i = 0; i < columns; ++i) {
    words += least_width(extents[i], 0);
    few_words += least_width(extents[i], 1) - least_width(extents[i], 0);
  }
  const double face = request.face_width > 0 ? request.face_width : 1;
  const double line = request.line_width;
  // In ems of the table's type: the columns' text and their padding.
  const auto ems = [&](double text_share) {
    return (words + few_words * text_share) * face / 1000 + request.cell_padding * columns;
  };

  table_fit fit{request.size, 0, true, false};
  if (ems(1) * fit.size > line && ems(1) > 0)
    fit.size = std::clamp(half_points_below(line / ems(1)), request.smallest_size, request.size);
  // In the smallest type, the columns of text give up their few words a
  // line, down to their widest words, before the table passes the line.
  double text_share = 1;
  if (ems(1) * fit.size > line && few_words > 0)
    text_share = std::clamp((line / fit.size - ems(0)) / (few_words * face / 1000), 0.0, 1.0);
  fit.fits = ems(text_share) * fit.size <= line + 1e-6;

  // Every column at its narrowest; then, where the line has room, short
  // cells go on one line, and then the columns of text grow toward theirs.
  const double em = fit.size * face / 1000;
  for (uint32_t i = 0; i < columns; ++i)
    widths[i] = least_width(extents[i], text_share) * em + request.cell_padding * fit.size;
  double room = line - ems(text_share) * fit.size;
  room = grow_columns(extents, columns, false, text_share, em, room, widths);
  room = grow_columns(extents, columns, true, text_share, em, room, widths);
  fit.width = line - room;
  if (!fit.fits && request.break_words)
    break_words(extents, columns, line, fit.size * face / 1000, widths, &fit);
  return fit;
}

uint32_t table_column_groups(const table_column_extent *extents, uint32_t columns,
                             const table_fit_request &request, uint32_t *ends) {
  // Each column at its widest word in the smallest type, with its padding.
  const double face = request.face_width > 0 ? request.face_width : 1;
  const auto narrowest = [&](uint32_t c) {
    return (extents[c].word * face / 1000 + request.cell_padding) * request.smallest_size;
  };
  double total = 0;
  for (uint32_t c = 0; c < columns; ++c) total += narrowest(c);
  if (columns < 3 || total <= request.line_width) {
    ends[0] = columns;
    return 1;
  }
  const double room = request.line_width - narrowest(0);
  // Fills the groups in order, each with as many columns as the room (where
  // it counts) or the cap allows, at least one.
  const auto part = [&](uint32_t cap, bool by_room = true) {
    uint32_t groups = 0, in_group = 0;
    double used = 0;
    for (uint32_t c = 1; c < columns; ++c) {
      const double width = narrowest(c);
      if (in_group > 0 && ((by_room && used + width > room) || in_group == cap)) {
        ends[groups++] = c;
        used = 0;
        in_group = 0;
      }
      used += width;
      ++in_group;
    }
    ends[groups++] = columns;
    return groups;
  };
  const uint32_t groups = part(columns);
  // Each group's table is written over the whole table's rows: so many
  // groups at most, their columns narrower than their words where the
  // table needs more.
  if (groups > TABLE_MOST_COLUMN_GROUPS)
    return part((columns - 1 + TABLE_MOST_COLUMN_GROUPS - 1) / TABLE_MOST_COLUMN_GROUPS, false);
  // As many groups, holding as even a share of the columns as they can.
  if (groups > 1 && part((columns - 1 + groups - 1) / groups) == groups) return groups;
  return part(columns);
}

namespace {

// Calls `visit` on every picture among the tokens from `first` on and
// inside them, as deep as a text's markup reasonably nests.
constexpr int PICTURE_SEARCH_DEPTH = 64;
template <typename Visit>
void each_picture(const token *first, int depth, Visit &&visit) {
  if (depth > PICTURE_SEARCH_DEPTH) return;
  for (const token *t = first; t; t = t->next) {
    if (t->type == PAIR_BRACKET_IMAGE)
      visit(t);
    else if (t->child)
      each_picture(t->child, depth + 1, visit);
  }
}

}  // namespace

void table_measure_pictures(const char *source, const token *table, uint32_t columns,
                            const table_fit_request &request,
                            double (*picture_width)(const char *source, const token *picture,
                                                    const scratch_pad *pad),
                            const scratch_pad *pad, table_column_extent *extents) {
  if (!columns) return;
  const double share = request.line_width / columns;
  const double points_per_unit = request.size * (request.face_width > 0 ? request.face_width : 1) / 1000;
  for (const token *section = table->child; section; section = section->next) {
    for (const token *row = section->child; row; row = row->next) {
      if (row->type != TABLE_ROW) continue;
      uint32_t column = 0;
      for (const token *cell = row->child; cell && column < columns; cell = cell->next) {
        if (cell->type != TABLE_CELL) continue;
        const uint32_t span = table_cell_span(cell);
        if (span == 1)
          each_picture(cell->child, 0, [&](const token *picture) {
            const double width = std::min(picture_width(source, picture, pad), share);
            const auto units = static_cast<uint32_t>(width / points_per_unit);
            extents[column].word = std::max(extents[column].word, units);
            extents[column].line = std::max(extents[column].line, units);
          });
        column += span;
      }
    }
  }
}
