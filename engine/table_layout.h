// How a table's columns share a line of fixed width, as paper and word
// processors set them: no cell breaks inside a word or a figure. Columns of
// short cells (names, figures) keep their width on one line, columns of
// running text wrap and take the rest, no narrower than a few words; when
// that does not fit, the type gets smaller, down to a smallest size, and
// then the columns of text narrower, down to their longest words; what
// still does not fit is the caller's to scale, turn or let run on.
//
// Widths are measured from the cells' text, in thousandths of an em of the
// table's type: with the advances of the face the text is set in where the
// caller can give them, else with those of a common sans-serif face.
#pragma once

#include <cstdint>

#include "token.h"

// The face a table's text is set in: the advance of a character in
// thousandths of an em, in the regular or the bold weight. Code keeps a
// typewriter face's advances.
struct table_face {
  uint32_t (*advance)(uint32_t code_point, bool bold, void *context);
  void *context;
};

struct table_column_extent {
  uint32_t word;  // the widest run that no line may break: a word, a figure, code
  uint32_t line;  // the widest cell set on one line
};

// Where a writer breaks the words of a cell that are too long for any
// column: a word of more than `longest` characters after every `piece`
// characters. None by default.
struct table_word_breaks {
  uint32_t longest;
  uint32_t piece;
};

// The columns a cell spans: one, or the length of the run of bars after it.
uint32_t table_cell_span(const token *cell);

// Measures the first `columns` columns of a table token into `extents`
// (zeroed by the caller), in the face where one is given, a word as wide
// as its widest piece where the writer breaks it. A cell spanning several
// columns is not counted: its columns share it. The head's text is bold,
// and so is strong text, so a little wider.
void table_measure_columns(const char *source, const token *table, uint32_t columns,
                           table_column_extent *extents, const table_face *face = nullptr,
                           const table_word_breaks &word_breaks = {0, 0});

// The width of a cell's text set on one line, in the common face.
uint32_t table_cell_line(const char *source, const token *cell);

// Whether a column holds running text, which wraps; one of short cells is
// set on one line.
bool table_column_wraps(const table_column_extent &extent);

// The narrowest a wrapping column is made, where the line allows: a few
// words a line.
constexpr uint32_t TABLE_TEXT_COLUMN_MINIMUM = 8000;

// The narrowest a column may be: its widest word, and for a column of text
// a few words a line.
uint32_t table_column_narrowest(const table_column_extent &extent);

// What the table is fitted into. Lengths in points.
struct table_fit_request {
  double line_width;     // the width the table may take
  double cell_padding;   // added to every column, both sides together, in ems of the table's type
  double size;           // the type size of the table where it fits
  double smallest_size;  // the smallest the type may get
  double face_width;     // the face's advances against the measure's (1 for the same)
  // Where the table does not fit even in the smallest type, its columns of
  // text break their words (down to a few ems), and then every column
  // gives up a share of its width, so that it fits.
  bool break_words = false;
};

struct table_fit {
  double size;        // the type size chosen, in steps of half a point
  double width;       // the table's width, padding included
  bool fits;          // within the line at that size
  bool breaks_words;  // some column is narrower than its widest word
};

// Chooses the type size and the width of every column (`widths`, points,
// padding included). Where the table does not fit even at the smallest
// size with its columns of text at their longest words, every column has
// that narrowest width at that size, unless the request breaks words.
table_fit table_fit_columns(const table_column_extent *extents, uint32_t columns,
                            const table_fit_request &request, double *widths);

// Where a table does not fit the line even with every column at its widest
// word in the smallest type: groups of its columns, each of which fits beside
// the first column, which every group after the first repeats. Fills
// `ends` (room for `columns` entries) with the column after each group's
// last, the last group's being `columns`, and gives the number of groups: 1
// where the columns fit or are too few to part. A column that fits beside
// the first one with no other stands in a group of its own. A table too wide
// for this many groups shares its columns out evenly among them.
constexpr uint32_t TABLE_MOST_COLUMN_GROUPS = 16;
uint32_t table_column_groups(const table_column_extent *extents, uint32_t columns,
                             const table_fit_request &request, uint32_t *ends);

// Pictures take room in their cells' columns as words do: the width each
// asks for (`picture_width`, points; 0 for one that follows its cell), up to
// an even share of the request's line, so that a table of pictures still
// fits it. Only cells of one column are counted, as the text's are.
struct scratch_pad;
void table_measure_pictures(const char *source, const token *table, uint32_t columns,
                            const table_fit_request &request,
                            double (*picture_width)(const char *source, const token *picture,
                                                    const scratch_pad *pad),
                            const scratch_pad *pad, table_column_extent *extents);
