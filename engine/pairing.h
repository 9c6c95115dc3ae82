// Matching inline delimiters into pairs: the pairing tables, the preparation
// pass that decides which delimiters may open or close, the pairing walk and
// the resolution of emphasis.
#pragma once

#include <cstdint>

#include "md_engine.h"
#include "token_types.h"

// The pair type of an opener and a closer of one pass, read as
// pair_result[opener][closer] (0 when they do not pair). Only the few types
// that open or close in a pass have a row or a column: a square of every
// type by every type would take 100 kB a table, nearly all of it zero.
struct pair_result_table {
  static constexpr int SIDE = 32;    // openers (or closers) of a pass, and the row (column) of none
  uint8_t row[TOKEN_TYPE_LIMIT];     // an opener's row; 0, all zero, when it opens nothing
  uint8_t column[TOKEN_TYPE_LIMIT];  // a closer's column; 0, all zero, when it closes nothing
  uint8_t rows_used;                 // besides row 0
  uint8_t columns_used;              // besides column 0
  uint16_t cells[SIDE][SIDE];

  struct row_view {
    const pair_result_table *table;
    const uint16_t *cells;
    uint16_t operator[](uint16_t closer) const { return cells[table->column[closer]]; }
  };
  row_view operator[](uint16_t opener) const { return {this, cells[row[opener]]}; }
  // False, and nothing set, when the table has no row or column left.
  bool set(uint16_t opener, uint16_t closer, uint16_t pair_type);
};

// One pairing pass. Indexed by token type; pair_result by [opener][closer].
struct token_pair_engine {
  uint16_t opens[TOKEN_TYPE_LIMIT];         // nonzero: the type may open in this pass
  uint16_t closes[TOKEN_TYPE_LIMIT];        // nonzero: the type may close in this pass
  pair_result_table pair_result;            // pair type, 0 when no pair
  uint16_t allow_empty[TOKEN_TYPE_LIMIT];   // by pair type: may enclose nothing
  uint16_t equal_length[TOKEN_TYPE_LIMIT];  // by pair type: opener and closer of equal len
  uint16_t wrap[TOKEN_TYPE_LIMIT];          // by pair type: wrap the pair into a container
  uint8_t involved[TOKEN_TYPE_LIMIT];       // the type opens or closes in this pass
  bool opens_any;                           // some type opens in this pass
};

// A table that pairs nothing (all zero); nothing when out of memory.
token_pair_engine *token_pair_engine_new();
void token_pair_engine_free(token_pair_engine *table);

// Fills the four tables (CriticMarkup, HTML comments, brackets/code/math,
// emphasis/quotes/raw) for the extension bits; absent tables are skipped.
void pair_tables_fill(token_pair_engine *tables[4], uint64_t extensions);

// Points `tables` at the process's read-only tables for the extension bits,
// built once at first use (which an engine would otherwise clear and fill
// each time it is created); false, and all four absent, when they could not
// be allocated. Never freed.
bool pair_tables_shared(token_pair_engine *tables[4], uint64_t extensions);

// Decides, from the bytes around them, which delimiters of the container's
// children (and of nested container blocks) may open or close; splits "~>"
// and gives "^" and "~" their short form.
void process_block_contents(md_engine *e, token *container);

// Whether the pass of pair table `table_index` can pair anything in the
// first `length` bytes of the source: the CriticMarkup and HTML comment
// passes need their opening marks in the text. A pass that cannot is left out.
bool pairing_pass_may_pair(const md_engine *e, int table_index, size_t length);

// Runs pair_tokens over the parts of the block tree that hold inline text.
void pair_tokens_in_block(token *t, token_pair_engine *table, stack *work);

// Pairs among the parent's children, recursively (to a depth of 1000).
void pair_tokens(token *parent, token_pair_engine *table, stack *work, uint16_t depth);

// Turns matched "*" and "_" pairs of the chain, and of its descendants, into
// emphasis and strong emphasis containers.
void resolve_emphasis(token *first);

// The inline steps of a parse, taken one top-level block of the document at
// a time, as the block grammar finishes it: process_block_contents, the
// pairing passes that may pair something in the first `length` bytes
// (pairing_pass_may_pair), in the order of the tables, then
// resolve_emphasis. Each block holds its own pairs, so the tree is the one
// that running each step over the whole document gives. Begin gives
// nothing when out of memory.
struct inline_steps;
inline_steps *inline_steps_begin(md_engine *e, size_t length);
void inline_steps_run(inline_steps *steps, token *document, token *block);
void inline_steps_end(inline_steps *steps);
