/*
 * Turns lists of opener and closer kinds into the lookup tables that the four pairing passes read.
 * fill_rows records each row's flags by pair type and then, if the row applies, its result cell
 * and its opens and closes marks; pair_tables_fill clears the tables first and derives the summary
 * marks last. pair_tables_shared builds one set for each combination of the extension bits that
 * matter and hands the same pointers to every caller with that combination, so callers must not
 * free or refill them.
 */
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "pairing.h"

namespace {

enum pair_flag : uint8_t {
  PAIR_WRAPS = 1,
  PAIR_EMPTY = 2,         // may enclose nothing
  PAIR_EQUAL_LENGTH = 4,  // opener and closer of the same length
};

// When a row applies.
enum pair_condition : uint8_t {
  ALWAYS,
  NOT_COMPATIBLE,  // only outside compatibility_mode
};

struct pair_row {
  uint16_t opener;
  uint16_t closer;
  uint16_t pair_type;
  uint16_t pair_type_without_notes;  // 0: the same as pair_type
  uint8_t flags;
  pair_condition condition;
};

// A substitution is two pairs side by side: split_substitution cuts "~>" into a closer for the
// deleted part and an opener for the inserted one.
constexpr pair_row critic_rows[] = {
    {CRITIC_ADD_OPEN, CRITIC_ADD_CLOSE, PAIR_CRITIC_ADD, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CRITIC_DELETE_OPEN, CRITIC_DELETE_CLOSE, PAIR_CRITIC_DELETE, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CRITIC_COMMENT_OPEN, CRITIC_COMMENT_CLOSE, PAIR_CRITIC_COMMENT, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CRITIC_SUBSTITUTE_OPEN, CRITIC_SUBSTITUTE_SPLIT_DELETE, PAIR_CRITIC_SUBSTITUTE_DELETE, 0,
     PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CRITIC_SUBSTITUTE_SPLIT_INSERT, CRITIC_SUBSTITUTE_CLOSE, PAIR_CRITIC_SUBSTITUTE_INSERT, 0,
     PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CRITIC_HIGHLIGHT_OPEN, CRITIC_HIGHLIGHT_CLOSE, PAIR_CRITIC_HIGHLIGHT, 0, PAIR_WRAPS | PAIR_EMPTY,
     ALWAYS},
};

constexpr pair_row html_comment_rows[] = {
    {HTML_COMMENT_OPEN, HTML_COMMENT_CLOSE, PAIR_HTML_COMMENT, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
};

// The square-bracket openers share one closer, so the nearest pending opener decides the pair
// type.
constexpr pair_row bracket_rows[] = {
    {BRACKET_OPEN, BRACKET_CLOSE, PAIR_BRACKET, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {BRACKET_ABBREVIATION_OPEN, BRACKET_CLOSE, PAIR_BRACKET_ABBREVIATION, PAIR_BRACKET,
     PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {BRACKET_FOOTNOTE_OPEN, BRACKET_CLOSE, PAIR_BRACKET_FOOTNOTE, PAIR_BRACKET, PAIR_WRAPS | PAIR_EMPTY,
     ALWAYS},
    {BRACKET_GLOSSARY_OPEN, BRACKET_CLOSE, PAIR_BRACKET_GLOSSARY, PAIR_BRACKET, PAIR_WRAPS | PAIR_EMPTY,
     ALWAYS},
    {BRACKET_CITATION_OPEN, BRACKET_CLOSE, PAIR_BRACKET_CITATION, PAIR_BRACKET, PAIR_WRAPS | PAIR_EMPTY,
     ALWAYS},
    {BRACKET_IMAGE_OPEN, BRACKET_CLOSE, PAIR_BRACKET_IMAGE, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {BRACKET_VARIABLE_OPEN, BRACKET_CLOSE, PAIR_BRACKET_VARIABLE, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {PAREN_OPEN, PAREN_CLOSE, PAIR_PARENTHESES, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {ANGLE_OPEN, ANGLE_CLOSE, PAIR_ANGLE, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {TRANSCLUSION_OPEN, TRANSCLUSION_CLOSE, PAIR_TRANSCLUSION, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    // An empty code span does not pair.
    {BACKTICK_RUN, BACKTICK_RUN, PAIR_CODE_SPAN, 0, PAIR_WRAPS | PAIR_EQUAL_LENGTH, ALWAYS},
    {MATH_PAREN_OPEN, MATH_PAREN_CLOSE, PAIR_MATH, 0, PAIR_WRAPS | PAIR_EMPTY, NOT_COMPATIBLE},
    {MATH_BRACKET_OPEN, MATH_BRACKET_CLOSE, PAIR_MATH, 0, PAIR_WRAPS | PAIR_EMPTY, NOT_COMPATIBLE},
    {MATH_DOLLAR, MATH_DOLLAR, PAIR_MATH, 0, PAIR_WRAPS | PAIR_EMPTY, NOT_COMPATIBLE},
    {MATH_DOUBLE_DOLLAR, MATH_DOUBLE_DOLLAR, PAIR_MATH, 0, PAIR_WRAPS | PAIR_EMPTY, NOT_COMPATIBLE},
};

// Closers of the bracket pass whatever the mode; outside compatibility_mode
// the math closers pair, inside it they find no opener.
constexpr uint16_t bracket_closers[] = {
    BRACKET_CLOSE,    PAREN_CLOSE,        ANGLE_CLOSE, TRANSCLUSION_CLOSE, BACKTICK_RUN,
    MATH_PAREN_CLOSE, MATH_BRACKET_CLOSE, MATH_DOLLAR, MATH_DOUBLE_DOLLAR,
};

// Stars and underscores are mated here without wrapping, because resolve_emphasis still has to
// tell one pair from two adjacent ones before it builds the container. Rows without PAIR_EMPTY
// refuse an opener directly before its closer.
constexpr pair_row emphasis_rows[] = {
    {STRIKE_MARKER, STRIKE_MARKER, PAIR_STRIKETHROUGH, 0, PAIR_WRAPS, ALWAYS},
    {STAR, STAR, PAIR_STARS, 0, 0, ALWAYS},
    {UNDERSCORE, UNDERSCORE, PAIR_UNDERSCORES, 0, 0, ALWAYS},
    {BACKTICK_RUN, DOUBLE_APOSTROPHE, PAIR_BACKTICK_QUOTES, 0, PAIR_EMPTY | PAIR_EQUAL_LENGTH, ALWAYS},
    {SINGLE_QUOTE, SINGLE_QUOTE, PAIR_SINGLE_QUOTES, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {DOUBLE_QUOTE, DOUBLE_QUOTE, PAIR_DOUBLE_QUOTES, 0, PAIR_WRAPS | PAIR_EMPTY, ALWAYS},
    {CARET, CARET, PAIR_SUPERSCRIPT, 0, PAIR_WRAPS, NOT_COMPATIBLE},
    {TILDE, TILDE, PAIR_SUBSCRIPT, 0, PAIR_WRAPS, NOT_COMPATIBLE},
    {RAW_FILTER_OPEN, BRACE_CLOSE, PAIR_RAW_FILTER, 0, PAIR_WRAPS, NOT_COMPATIBLE},
    {BRACE_OPEN, BRACE_CLOSE, PAIR_BRACES, 0, PAIR_WRAPS, NOT_COMPATIBLE},
};

// Whether the rows' openers, and their closers, fit a pair_result_table.
template <size_t N>
constexpr bool fits_a_table(const pair_row (&rows)[N]) {
  size_t openers = 0;
  size_t closers = 0;
  for (size_t i = 0; i < N; ++i) {
    // Only the first row with a given opener or closer counts, since later ones reuse its number;
    // the bracket rows come to 15 openers and 9 closers.
    bool opener_seen = false;
    bool closer_seen = false;
    for (size_t j = 0; j < i; ++j) {
      opener_seen = opener_seen || rows[j].opener == rows[i].opener;
      closer_seen = closer_seen || rows[j].closer == rows[i].closer;
    }
    openers += opener_seen ? 0 : 1;
    closers += closer_seen ? 0 : 1;
  }
  // Strictly less, because number 0 means unassigned, which leaves SIDE - 1 usable numbers.
  return openers < pair_result_table::SIDE && closers < pair_result_table::SIDE;
}
static_assert(fits_a_table(critic_rows) && fits_a_table(html_comment_rows) && fits_a_table(bracket_rows) &&
              fits_a_table(emphasis_rows));

struct row_span {
  const pair_row *rows;
  size_t count;
};

template <size_t N>
constexpr row_span span_of(const pair_row (&rows)[N]) {
  return {rows, N};
}

// Adds to the table without clearing it. Where rows share a pair type, the flags of the last one
// stand, so such rows must agree.
void fill_rows(token_pair_engine *table, row_span rows, uint64_t extensions) {
  const bool compatible = extensions & ext::compatibility_mode;
  const bool notes = extensions & ext::notes;
  for (size_t i = 0; i < rows.count; ++i) {
    const pair_row &row = rows.rows[i];
    // Flags belong to the pair type, whether or not the row applies.
    for (uint16_t type : {row.pair_type, row.pair_type_without_notes}) {
      if (!type) continue;
      table->wrap[type] = (row.flags & PAIR_WRAPS) ? 1 : 0;
      table->allow_empty[type] = (row.flags & PAIR_EMPTY) ? 1 : 0;
      table->equal_length[type] = (row.flags & PAIR_EQUAL_LENGTH) ? 1 : 0;
    }
    if (row.condition == NOT_COMPATIBLE && compatible) continue;
    // With notes off, a footnote opener still pairs, but as a plain PAIR_BRACKET.
    uint16_t type = (!notes && row.pair_type_without_notes) ? row.pair_type_without_notes : row.pair_type;
    table->pair_result.set(row.opener, row.closer, type);  // it has room: fits_a_table
    table->opens[row.opener] = 1;
    table->closes[row.closer] = 1;
  }
}

}  // namespace

// Gives each opener a row and each closer a column on first use, counting from 1, so that the
// cells need room only for the kinds that occur. A repeated pair overwrites its cell.
bool pair_result_table::set(uint16_t opener, uint16_t closer, uint16_t pair_type) {
  if (opener >= TOKEN_TYPE_LIMIT || closer >= TOKEN_TYPE_LIMIT) return false;
  // Both limits are tested before either number is handed out, so a refused pair leaves the table
  // as it was.
  if ((!row[opener] && rows_used + 1 >= SIDE) || (!column[closer] && columns_used + 1 >= SIDE)) return false;
  if (!row[opener]) row[opener] = ++rows_used;
  if (!column[closer]) column[closer] = ++columns_used;
  cells[row[opener]][column[closer]] = pair_type;
  return true;
}

// Zeroed memory is a valid empty table: no numbers assigned, no marks set. Null when memory runs
// out.
token_pair_engine *token_pair_engine_new() {
  return static_cast<token_pair_engine *>(calloc(1, sizeof(token_pair_engine)));
}

void token_pair_engine_free(token_pair_engine *table) { free(table); }

void pair_tables_fill(token_pair_engine *tables[4], uint64_t extensions) {
  if (!tables) return;
  for (int i = 0; i < 4; ++i)
    if (tables[i]) memset(tables[i], 0, sizeof(token_pair_engine));

  // Without critic_markup this table stays empty, so pairing_pass_may_pair turns the pass down.
  if (tables[PAIRS_CRITIC] && (extensions & ext::critic_markup))
    fill_rows(tables[PAIRS_CRITIC], span_of(critic_rows), extensions);
  if (tables[PAIRS_HTML_COMMENT])
    fill_rows(tables[PAIRS_HTML_COMMENT], span_of(html_comment_rows), extensions);
  if (tables[PAIRS_BRACKETS]) {
    fill_rows(tables[PAIRS_BRACKETS], span_of(bracket_rows), extensions);
    for (uint16_t closer : bracket_closers) tables[PAIRS_BRACKETS]->closes[closer] = 1;
  }
  if (tables[PAIRS_EMPHASIS]) fill_rows(tables[PAIRS_EMPHASIS], span_of(emphasis_rows), extensions);
  for (int i = 0; i < 4; ++i) {
    if (!tables[i]) continue;
    for (uint16_t type = 0; type < TOKEN_TYPE_LIMIT; ++type) {
      // Needs the final opens and closes marks, including the extra bracket closers set above;
      // pair_level passes over tokens that are not involved.
      tables[i]->involved[type] = tables[i]->opens[type] || tables[i]->closes[type];
      tables[i]->opens_any = tables[i]->opens_any || tables[i]->opens[type];
    }
  }
}

namespace {

// The bits that shape the tables; every engine with the same ones shares
// one set of tables, built at first use and read-only after.
constexpr uint64_t table_bits[] = {ext::critic_markup, ext::notes, ext::compatibility_mode};
constexpr size_t table_variants = 1u << (sizeof table_bits / sizeof table_bits[0]);

// Bit i of the variant stands for table_bits[i]: critic_markup with compatibility_mode gives 1 + 4
// = 5, and extensions outside the list have no effect.
size_t variant_of(uint64_t extensions) {
  size_t variant = 0;
  for (size_t i = 0; i < sizeof table_bits / sizeof table_bits[0]; ++i)
    if (extensions & table_bits[i]) variant |= size_t{1} << i;
  return variant;
}

uint64_t extensions_of(size_t variant) {
  uint64_t extensions = 0;
  for (size_t i = 0; i < sizeof table_bits / sizeof table_bits[0]; ++i)
    if (variant & (size_t{1} << i)) extensions |= table_bits[i];
  return extensions;
}

struct shared_variant {
  std::once_flag built;
  token_pair_engine *tables[4];
};
shared_variant shared_variants[table_variants];

}  // namespace

// Returns false, with four null entries, when the set could not be allocated. That outcome is kept
// too, as call_once runs the build once per variant.
bool pair_tables_shared(token_pair_engine *tables[4], uint64_t extensions) {
  shared_variant &v = shared_variants[variant_of(extensions)];
  std::call_once(v.built, [&v, &extensions] {
    bool complete = true;
    // The allocation stands left of the "&&" so that each entry is assigned even after one has
    // failed.
    for (auto &table : v.tables) complete = (table = token_pair_engine_new()) && complete;
    if (complete) {
      // Filled from the variant's bits rather than the caller's, so the shared set does not depend
      // on who came first.
      pair_tables_fill(v.tables, extensions_of(variant_of(extensions)));
    } else {
      // All or nothing, which lets the return below test the first entry alone.
      for (auto &table : v.tables) {
        token_pair_engine_free(table);
        table = nullptr;
      }
    }
  });
  // call_once returns only after the build has finished, on whichever thread it ran, so these
  // reads need no lock.
  for (int i = 0; i < 4; ++i) tables[i] = v.tables[i];
  return v.tables[0] != nullptr;
}
