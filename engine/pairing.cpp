#include "pairing.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "char_class.h"
#include "scanners.h"
#include "utf8.h"
#include "word_boundary_tables.h"

namespace {

// ---------------------------------------------------------------------------
// Chains

// Removes t from the chain whose head is *head, keeping the head's tail.
void chain_remove(token **head, token *t) {
  token *last = t->next ? (*head)->tail : t->prev;
  if (t->prev)
    t->prev->next = t->next;
  else
    *head = t->next;
  if (t->next) t->next->prev = t->prev;
  if (*head) {
    (*head)->prev = nullptr;
    (*head)->tail = last;
  }
  t->next = t->prev = nullptr;
  t->tail = t;
}

// Makes the opener o the container of the pair o ... t (both in the chain
// headed by `head`): a copy of o heads the enclosed chain, which ends at t.
// Returns false when the copy cannot be allocated (the pair stays unwrapped).
bool wrap_pair(token *head, token *o, token *t, uint16_t pair_type) {
  if (!o->next) return false;  // t is not after o in this chain
  token *copy = token_new(o->type, o->start, o->len);
  if (!copy) return false;
  *copy = *o;
  copy->prev = nullptr;
  copy->tail = t;
  copy->next->prev = copy;  // o's former next: t itself or the first enclosed token

  token *after = t->next;
  o->child = copy;
  o->type = pair_type;
  o->len = t->start + t->len - o->start;
  o->next = after;
  if (after)
    after->prev = o;
  else
    head->tail = o;
  t->next = nullptr;
  o->can_open = 0;
  o->can_close = 0;
  o->mate = nullptr;
  t->mate = copy;
  return true;
}

// ---------------------------------------------------------------------------
// Preparation: which delimiters may open or close

// A maximal run of bytes from a set, with the results derived from it; the
// tokens of one run share it, so a long run is measured once.
struct byte_run {
  uint64_t start = 0;
  uint64_t end = 0;    // empty: nothing cached
  uint64_t left = 0;   // L of the "*" rule
  uint64_t right = 0;  // R of the "*" rule
};

struct preparation {
  const unsigned char *text;
  uint64_t length;
  bool compatible;
  bool smart_typography;
  bool plain_metadata;    // metadata blocks are read as paragraphs
  stack *containers;      // still to process
  byte_run emphasis_run;  // the run of "*" and "_" last looked at
  byte_run star_run;      // the run of "*" last looked at

  // Bytes outside the text read as NUL, a line end; so does the (absent)
  // byte before the first one.
  unsigned char at(uint64_t p) const { return p < length ? text[p] : 0; }
  unsigned char before(uint64_t p) const { return p == 0 ? 0 : at(p - 1); }
};

bool is_emphasis_byte(unsigned char c) { return c == '*' || c == '_'; }
bool is_star(unsigned char c) { return c == '*'; }

// The run of bytes accepted by `in_run` around position p, measured once for
// all the tokens of the run. Returns whether it was measured just now.
template <typename InRun>
bool run_around(const preparation &prep, byte_run &cache, uint64_t p, InRun in_run) {
  if (cache.start <= p && p < cache.end) return false;
  uint64_t start = p, end = p + 1;
  while (start > 0 && in_run(prep.at(start - 1))) --start;
  while (end < prep.length && in_run(prep.at(end))) ++end;
  cache = {start, end, 0, 0};
  return true;
}

// Length of the run of "*" at the word boundary before (L) and after (R) the
// words around the run.
void measure_star_neighbours(const preparation &prep, byte_run &run) {
  uint64_t p = run.start;
  while (p > 0 && !char_is_boundary(prep.at(p - 1))) --p;
  uint64_t left = 0;
  while (p > 0 && prep.at(p - 1) == '*') --p, ++left;

  uint64_t q = run.end;
  while (q < prep.length && !char_is_boundary(prep.at(q))) ++q;
  uint64_t right = 0;
  while (q < prep.length && prep.at(q) == '*') ++q, ++right;
  run.left = left;
  run.right = right;
}

// The class of a character beyond ASCII: a space, punctuation, or (as a
// letter) part of a word.
uint8_t wide_character_class(uint32_t c) {
  const word_boundary_range *range = code_point_range(word_boundary_ranges, c);
  if (!range) return CHAR_LOWER;
  return range->kind == WORD_BOUNDARY_SPACE ? CHAR_WHITESPACE : CHAR_PUNCTUATION;
}

// The class of the character that starts at p, or of the one that ends
// there: an ASCII byte's own, another character's by the script it belongs
// to; a malformed byte has none.
uint8_t class_of_character_at(const preparation &prep, uint64_t p) {
  const unsigned char byte = prep.at(p);
  if (byte < 0x80) return char_class[byte];
  const size_t length = utf8_char_length(prep.text + p, prep.length - p);
  return length ? wide_character_class(utf8_decode(prep.text + p, length)) : uint8_t{CHAR_NONE};
}

uint8_t class_of_character_before(const preparation &prep, uint64_t p) {
  const unsigned char byte = prep.before(p);
  if (byte < 0x80) return char_class[byte];
  uint64_t start = p - 1;
  while (start > 0 && p - start < 4 && utf8_is_continuation(prep.at(start))) --start;
  if (utf8_char_length(prep.text + start, p - start) != p - start) return CHAR_NONE;
  return class_of_character_at(prep, start);
}

bool is_space_or_line_end_class(uint8_t kind) { return kind == CHAR_WHITESPACE || kind == CHAR_LINE_END; }
bool is_word_class(uint8_t kind) { return kind == CHAR_DIGIT || kind == CHAR_UPPER || kind == CHAR_LOWER; }

void prepare_underscore(preparation &prep, token *t) {
  run_around(prep, prep.emphasis_run, t->start, is_emphasis_byte);
  const byte_run &run = prep.emphasis_run;
  const uint8_t back = class_of_character_before(prep, run.start),
                forward = class_of_character_at(prep, run.end);
  if (run.start == 0 || is_space_or_line_end_class(back))
    t->can_close = 0;
  else if (is_word_class(back))
    t->can_open = 0;
  if (is_space_or_line_end_class(forward))
    t->can_open = 0;
  else if (is_word_class(forward))
    t->can_close = 0;
}

void prepare_star(preparation &prep, token *t) {
  run_around(prep, prep.emphasis_run, t->start, is_emphasis_byte);
  const byte_run &run = prep.emphasis_run;
  if (run.start == 0 || char_is_space_or_line_end(prep.before(run.start))) t->can_close = 0;
  if (char_is_space_or_line_end(prep.at(run.end))) t->can_open = 0;
  if (!t->can_open || !t->can_close) return;

  // Inside a word: the runs of "*" at the ends of the neighbouring words decide.
  byte_run &stars = prep.star_run;
  if (run_around(prep, stars, t->start, is_star)) measure_star_neighbours(prep, stars);
  const uint64_t m = stars.end - stars.start, l = stars.left, r = stars.right;
  if (l + r == 0) return;
  if (l + r == m) {
    if (l == r) {
      t->can_open = 0;
      t->can_close = 0;
    } else if (l == 0) {
      t->can_close = 0;
    } else if (r == 0) {
      t->can_open = 0;
    }
  } else if (l == r + m) {
    t->can_open = 0;
  } else if (r == l + m) {
    t->can_close = 0;
  } else {
    if (l != m) t->can_close = 0;
    if (r != m) t->can_open = 0;
  }
}

// Step of the quote rule shared by both quote characters.
void apply_quote_rule(const preparation &prep, token *t) {
  unsigned char back = prep.before(t->start), forward = prep.at(t->start + t->len);
  if (char_is_space_or_line_end(back)) t->can_close = 0;
  if (!char_is_space_or_line_end(back) && !char_is_punctuation(back)) t->can_open = 0;
  if (char_is_space_or_line_end(forward)) t->can_open = 0;
}

void prepare_single_quote(const preparation &prep, token *t) {
  unsigned char back = prep.before(t->start), forward = prep.at(t->start + 1);
  if (!char_is_boundary(back) && !char_is_boundary(forward)) {
    t->type = APOSTROPHE;  // it's
    return;
  }
  if (char_is_punctuation(back) && (forward == 's' || forward == 'S') &&
      char_is_boundary(prep.at(t->start + 2))) {
    t->type = APOSTROPHE;  // `code`'s
    return;
  }
  apply_quote_rule(prep, t);  // at the first byte: cannot close, nor open before a space
}

bool occurs_before_in_word(const preparation &prep, uint64_t p, unsigned char c) {
  while (p > 0 && !char_is_space_or_line_end(prep.at(p - 1)))
    if (prep.at(--p) == c) return true;
  return false;
}

bool occurs_after_in_word(const preparation &prep, uint64_t p, unsigned char c) {
  for (; !char_is_space_or_line_end(prep.at(p)); ++p)
    if (prep.at(p) == c) return true;
  return false;
}

// Short form of "^" and "~": the mark takes the following word as its only
// child. When no word follows (a boundary right after the mark) nothing
// changes, so that the mark is not lost to an empty superscript.
bool take_short_form(const preparation &prep, token *head, token *t) {
  const uint64_t mark_end = t->start + t->len;
  uint64_t word_end = mark_end;
  while (word_end < prep.length && !char_is_boundary(prep.at(word_end))) ++word_end;

  // The word covers whole tokens; a text or number token that reaches beyond
  // it is trimmed, any other token ends the word where it starts, and so
  // does the end of the chain.
  token *first_kept = t->next;
  uint64_t covered = mark_end;
  token *trimmed = nullptr;
  while (first_kept && first_kept->start < word_end) {
    uint64_t end = first_kept->start + first_kept->len;
    if (end <= word_end) {
      covered = end;
      first_kept = first_kept->next;
    } else if (first_kept->type == TEXT || first_kept->type == NUMBER_MARKER) {
      covered = word_end;
      trimmed = first_kept;
      break;
    } else {
      break;
    }
  }
  word_end = covered;
  if (word_end == mark_end) return false;

  token *word = token_new(TEXT, mark_end, word_end - mark_end);
  if (!word) return false;
  for (token *covered_token = t->next; covered_token != first_kept;) {
    token *following = covered_token->next;
    token_free(covered_token);
    covered_token = following;
  }
  if (trimmed) {
    trimmed->len = trimmed->start + trimmed->len - word_end;
    trimmed->start = word_end;
  }
  t->next = first_kept;
  if (first_kept)
    first_kept->prev = t;
  else
    head->tail = t;
  t->len = word_end - t->start;
  t->can_open = 0;
  t->can_close = 0;
  t->child = word;
  return true;
}

void prepare_script_mark(const preparation &prep, token *head, token *t) {
  if (prep.compatible) {
    t->type = TEXT;
    return;
  }
  const unsigned char mark = prep.at(t->start);
  const bool may_close = !char_is_space_or_line_end(prep.before(t->start));
  const bool may_open = !char_is_space_or_line_end(prep.at(t->start + t->len));
  const bool earlier = may_close && occurs_before_in_word(prep, t->start, mark);
  const bool later = may_open && occurs_after_in_word(prep, t->start + t->len, mark);
  t->can_close = earlier;
  t->can_open = later;
  if (may_open && !earlier && !later) take_short_form(prep, head, t);
}

// "~>" becomes the "~" that closes the deleted part and the ">" that opens
// the inserted part.
void split_substitution(token *head, token *t) {
  t->type = CRITIC_SUBSTITUTE_SPLIT_DELETE;
  t->len = 1;
  if (token *insert = token_new(CRITIC_SUBSTITUTE_SPLIT_INSERT, t->start + 1, 1))
    token_chain_insert_after(head, t, insert);
}

// The ">" that ends the HTML tag whose "<" is `open`, when the tag ends
// among the tokens that follow it; none for another "<". Quoted values may
// hold "<" and ">" ("<span title="a<b">"): the tag's own ">" is the one
// that closes its "<".
const token *raw_tag_close(const preparation &prep, const token *open) {
  const size_t length = scan_html(reinterpret_cast<const char *>(prep.text) + open->start);
  if (length <= 2) return nullptr;
  const uint64_t end = open->start + length;
  const token *t = open->next;
  while (t && t->start + t->len < end) t = t->next;
  return t && t->type == ANGLE_CLOSE && t->start + t->len == end ? t : nullptr;
}

// A token within an HTML tag is part of the tag: it opens and closes
// nothing, neither a link's bracket nor emphasis nor another tag.
void keep_inside_tag(token *t) {
  t->can_open = 0;
  t->can_close = 0;
}

// One switch for every kind of token, as it runs once per token: container
// blocks wait their turn, delimiters are decided.
void prepare_token(preparation &prep, token *container, token *t) {
  switch (t->type) {
    case BLOCK_METADATA:
      if (!prep.plain_metadata) break;
      t->type = BLOCK_PARAGRAPH;
      stack_push(prep.containers, t);
      break;
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case BLOCK_BLOCKQUOTE:
    case BLOCK_DEFINITION_LIST:
    case BLOCK_DEFINITION:
    case BLOCK_ABBREVIATION_DEFINITION:
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE:
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE:
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT:
    case BLOCK_PARAGRAPH:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2:
    case BLOCK_TABLE:
    // The head's cells are read as the body's: "snake_case" is no emphasis
    // there either, nor a tag's quoted "<" a tag of its own.
    case BLOCK_TABLE_HEADER:
    case BLOCK_TABLE_SECTION:
    case BLOCK_TERM:
    case TABLE_ROW:
    case TABLE_CELL: stack_push(prep.containers, t); break;
    case CRITIC_SUBSTITUTE_SPLIT: split_substitution(container->child, t); break;
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR:
      if (!prep.compatible && t->start == 0) t->can_close = 0;
      break;
    case CARET:
    case TILDE: prepare_script_mark(prep, container->child, t); break;
    case EN_DASH:
      if (prep.smart_typography && t->len == 1 &&
          !(char_is_digit(prep.before(t->start)) && char_is_digit(prep.at(t->start + 1))))
        t->type = TEXT;
      break;
    case SINGLE_QUOTE: prepare_single_quote(prep, t); break;
    case DOUBLE_QUOTE: apply_quote_rule(prep, t); break;
    case BACKTICK_RUN:
      if (t->len == 2 && t->start == 0) t->can_close = 0;
      break;
    case UNDERSCORE: prepare_underscore(prep, t); break;
    case STAR: prepare_star(prep, t); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Pairing

constexpr uint16_t PAIRING_DEPTH_LIMIT = 1000;
// Up to this many pending openers the closer looks through them one by one;
// beyond it the openers are indexed by type (and by length where a pair asks
// for equal lengths), so that a search costs no more than what it pops.
constexpr uint64_t OPENER_INDEX_THRESHOLD = 64;
constexpr uint64_t NO_OPENER = UINT64_MAX;

struct opener_index {
  std::vector<uint64_t> positions[TOKEN_TYPE_LIMIT];              // stack positions by type, bottom first
  std::unordered_map<uint64_t, std::vector<uint64_t>> by_length;  // key: length and type
  bool keyed_by_length[TOKEN_TYPE_LIMIT] = {};
  std::vector<uint16_t> partners[TOKEN_TYPE_LIMIT];  // by closer type: the opener types it pairs with

  static uint64_t key(const token *t) { return (t->len << 8) | t->type; }
  static uint64_t key(uint16_t type, uint64_t len) { return (len << 8) | type; }
};

struct pair_walk {
  const token_pair_engine *table;
  stack *work;
  uint64_t origin;  // the stack's count when the walk began
  opener_index *index = nullptr;
};

void index_add(opener_index *index, uint64_t position, const token *t) {
  index->positions[t->type].push_back(position);
  if (index->keyed_by_length[t->type]) index->by_length[opener_index::key(t)].push_back(position);
}

void index_remove(opener_index *index, const token *t) {
  index->positions[t->type].pop_back();
  if (index->keyed_by_length[t->type]) index->by_length[opener_index::key(t)].pop_back();
}

void build_index(pair_walk *w) {
  auto *index = new (std::nothrow) opener_index;
  if (!index) return;  // the walk goes on without an index
  const token_pair_engine *table = w->table;
  for (uint16_t o = 0; o < TOKEN_TYPE_LIMIT; ++o) {
    if (!table->opens[o]) continue;
    for (uint16_t c = 0; c < TOKEN_TYPE_LIMIT; ++c) {
      uint16_t pair_type = table->pair_result[o][c];
      if (!pair_type) continue;
      index->partners[c].push_back(o);
      if (table->equal_length[pair_type]) index->keyed_by_length[o] = true;
    }
  }
  for (uint64_t i = w->origin; i < w->work->count; ++i)
    index_add(index, i, static_cast<token *>(w->work->items[i]));
  w->index = index;
}

void work_push(pair_walk *w, token *t) {
  uint64_t position = w->work->count;
  stack_push(w->work, t);
  if (w->work->count == position) return;  // the stack could not grow: t stays unpaired
  if (w->index)
    index_add(w->index, position, t);
  else if (w->work->count - w->origin > OPENER_INDEX_THRESHOLD)
    build_index(w);
}

// Pops every entry at or above `count`.
void work_truncate(pair_walk *w, uint64_t count) {
  if (w->index)
    while (w->work->count > count)
      index_remove(w->index, static_cast<token *>(w->work->items[--w->work->count]));
  if (w->work->count > count) w->work->count = count;
}

bool adjacent(const token *o, const token *t) { return o->next == t && o->start + o->len == t->start; }

// The stack position of the opener that t closes: the topmost entry of this
// level that pairs with it. A pair that may not be empty stops the search
// when its opener is right before t; such an opener can only be the top one.
uint64_t find_opener(const pair_walk *w, const token *t, uint64_t base) {
  const token_pair_engine *table = w->table;
  auto item = [w](uint64_t i) { return static_cast<const token *>(w->work->items[i]); };
  const uint64_t count = w->work->count;

  if (!w->index) {
    for (uint64_t i = count; i-- > base;) {
      const token *o = item(i);
      uint16_t pair_type = table->pair_result[o->type][t->type];
      if (!pair_type) continue;
      if (!table->allow_empty[pair_type] && adjacent(o, t)) return NO_OPENER;
      if (table->equal_length[pair_type] && o->len != t->len) continue;
      return i;
    }
    return NO_OPENER;
  }

  if (count > base) {
    const token *top = item(count - 1);
    uint16_t pair_type = table->pair_result[top->type][t->type];
    if (pair_type && !table->allow_empty[pair_type] && adjacent(top, t)) return NO_OPENER;
  }
  uint64_t best = NO_OPENER;
  for (uint16_t opener_type : w->index->partners[t->type]) {
    uint16_t pair_type = table->pair_result[opener_type][t->type];
    const std::vector<uint64_t> *positions = &w->index->positions[opener_type];
    if (table->equal_length[pair_type]) {
      auto found = w->index->by_length.find(opener_index::key(opener_type, t->len));
      if (found == w->index->by_length.end()) continue;
      positions = &found->second;
    }
    if (positions->empty() || positions->back() < base) continue;
    if (best == NO_OPENER || positions->back() > best) best = positions->back();
  }
  return best;
}

// Pairs among the parent's children from `first` on (the tokens before it
// hold no opener, so that they could not pair).
void pair_level(pair_walk *w, token *parent, token *first, uint16_t depth) {
  if (depth >= PAIRING_DEPTH_LIMIT) return;
  const token_pair_engine *table = w->table;
  const uint64_t base = w->work->count;

  for (token *t = first; t;) {
    if (t->child) pair_level(w, t, t->child, depth + 1);
    if (!table->involved[t->type]) {  // most tokens: nothing to pair in this pass
      t = t->next;
      continue;
    }

    token *current = t;  // t, or the container that replaced the pair
    if (t->can_close && table->closes[t->type] && t->unmatched) {
      uint64_t position = find_opener(w, t, base);
      if (position != NO_OPENER) {
        token *o = static_cast<token *>(w->work->items[position]);
        uint16_t pair_type = table->pair_result[o->type][t->type];
        o->mate = t;
        t->mate = o;
        o->unmatched = 0;
        t->unmatched = 0;
        work_truncate(w, position);
        if (table->wrap[pair_type] && wrap_pair(parent->child, o, t, pair_type)) current = o;
      }
    }
    if (current->can_open && table->opens[current->type] && current->unmatched) work_push(w, current);
    t = current->next;
  }
  // Openers left at this level never pair with tokens of another parent.
  work_truncate(w, base);
}

bool pairs_whole_block(uint16_t type) {
  switch (type) {
    case BLOCK_BLOCKQUOTE:
    case BLOCK_DEFINITION_LIST:
    case BLOCK_DEFINITION:
    case BLOCK_ABBREVIATION_DEFINITION:
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_LINK_DEFINITION:
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_PARAGRAPH:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2:
    case BLOCK_TERM:
    // Table rows, list items and tables: pairing the block already pairs
    // the contents of each child block, and a second run over a child could
    // pair tokens across the pairs of the first.
    case LINE_TABLE_ROW:
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT:
    case BLOCK_TABLE: return true;
    default: return false;
  }
}

bool holds_blocks(uint16_t type) {
  return type == DOCUMENT || type == BLOCK_BULLET_LIST_TIGHT || type == BLOCK_BULLET_LIST_LOOSE ||
         type == BLOCK_ENUMERATED_LIST_TIGHT || type == BLOCK_ENUMERATED_LIST_LOOSE;
}

inline __attribute__((always_inline)) void pair_from(token *parent, token *first, token_pair_engine *table,
                                                     stack *work, uint16_t depth) {
  pair_walk walk{table, work, work->count};
  pair_level(&walk, parent, first, depth);
  delete walk.index;
}

// The first of the parent's children that the pass would push as an
// opener, or below which it would push one, looking as deep as pair_level
// does; nothing when there is none. Tokens change only once the pass has
// passed them, so the tokens before it are left as they are by the pass.
token *first_with_opener(const token *parent, const token_pair_engine *table, uint16_t depth) {
  if (depth >= PAIRING_DEPTH_LIMIT) return nullptr;
  for (token *t = parent->child; t; t = t->next) {
    if (t->child && first_with_opener(t, table, depth + 1)) return t;
    if (table->opens[t->type] && t->can_open && t->unmatched) return t;
  }
  return nullptr;
}

// Blocks that pair_blocks neither pairs nor enters.
bool pairing_leaves_alone(uint16_t type) {
  return type >= BLOCK_BLOCKQUOTE && type <= BLOCK_TOC && !pairs_whole_block(type) && !holds_blocks(type);
}

void pair_blocks(token *t, token_pair_engine *table, stack *work, uint16_t depth) {
  if (depth >= PAIRING_DEPTH_LIMIT) return;
  if (pairs_whole_block(t->type)) {
    if (token *first = first_with_opener(t, table, 0)) pair_from(t, first, table, work, 0);
  } else if (holds_blocks(t->type)) {
    for (token *child = t->child; child; child = child->next) pair_blocks(child, table, work, depth + 1);
  }
}

// ---------------------------------------------------------------------------
// Emphasis

// p is a "*" or "_" whose mate r follows it in the same chain (headed by
// `head`): two adjacent pairs make strong emphasis, one pair emphasis.
void resolve_pair(token *head, token *p) {
  token *r = p->mate;
  token *q = p->next;
  token *s = q ? q->mate : nullptr;
  const bool strong = q && q != r && q->type == p->type && s && s != p && s != q &&
                      q->start == p->start + p->len && s == r->prev && s->start > q->start &&
                      r->start == s->start + s->len;
  if (strong) {
    chain_remove(&head, q);
    chain_remove(&head, s);
    token_free(q);
    token_free(s);
    p->type = STRONG_START;
    p->len = 2;
    r->type = STRONG_END;
    r->start -= 1;
    r->len = 2;
    wrap_pair(head, p, r, PAIR_STRONG);
  } else {
    p->type = EMPHASIS_START;
    r->type = EMPHASIS_END;
    wrap_pair(head, p, r, PAIR_EMPHASIS);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

bool start_preparation(const md_engine *e, preparation *prep) {
  *prep = preparation{};
  prep->text = e->source ? reinterpret_cast<const unsigned char *>(e->source->buffer) : nullptr;
  prep->length = e->source ? e->source->length : 0;
  prep->compatible = engine_has_bit(e, ext::compatibility_mode);
  prep->smart_typography = engine_has_bit(e, ext::smart_typography);
  prep->plain_metadata = engine_has_bit(e, ext::compatibility_mode) || engine_has_bit(e, ext::no_metadata);
  prep->containers = stack_new();
  return prep->containers != nullptr;
}

// Prepares the children of the containers on the stack, and of the
// containers they hold. Containers wait on a stack of their own, so nesting
// costs no call depth; each one's children are decided on their own, so the
// order in which containers are taken changes nothing.
void prepare_waiting_containers(preparation &prep) {
  while (token *current = static_cast<token *>(stack_pop(prep.containers))) {
    const token *tag_close = nullptr;  // the ">" of the HTML tag the walk is in
    for (token *t = current->child; t; t = t->next) {
      if (tag_close) {
        if (t == tag_close)
          tag_close = nullptr;
        else
          keep_inside_tag(t);
        continue;
      }
      prepare_token(prep, current, t);
      if (t->type == ANGLE_OPEN && t->can_open) tag_close = raw_tag_close(prep, t);
    }
  }
}

}  // namespace

void process_block_contents(md_engine *e, token *container) {
  if (!e || !container) return;
  preparation prep;
  if (!start_preparation(e, &prep)) return;
  stack_push(prep.containers, container);
  prepare_waiting_containers(prep);
  stack_free(prep.containers);
}

namespace {

const char *find_byte(const char *p, const char *end, char c) {
  return p < end ? static_cast<const char *>(memchr(p, c, static_cast<size_t>(end - p))) : nullptr;
}

// "{++", "{--", "{>>", "{~~", "{==" or "~>" somewhere in the text.
bool holds_critic_opener(const char *text, size_t length) {
  const char *end = text + length;
  for (const char *p = text; (p = find_byte(p, end, '{')); ++p)
    if (end - p >= 3 && p[1] == p[2] && p[1] && strchr("+->~=", p[1])) return true;
  for (const char *p = text; (p = find_byte(p, end, '~')); ++p)
    if (end - p >= 2 && p[1] == '>') return true;
  return false;
}

bool holds_comment_opener(const char *text, size_t length) {
  const char *end = text + length;
  for (const char *p = text; (p = find_byte(p, end, '<')); ++p)
    if (end - p >= 4 && memcmp(p, "<!--", 4) == 0) return true;
  return false;
}

}  // namespace

bool pairing_pass_may_pair(const md_engine *e, int table_index, size_t length) {
  if (!e || !e->source) return true;
  if (!e->pair_tables[table_index] || !e->pair_tables[table_index]->opens_any) return false;
  const char *text = e->source->buffer;
  if (length > e->source->length) length = e->source->length;
  switch (table_index) {
    case PAIRS_CRITIC: return holds_critic_opener(text, length);
    case PAIRS_HTML_COMMENT: return holds_comment_opener(text, length);
    default: return true;
  }
}

void pair_tokens_in_block(token *t, token_pair_engine *table, stack *work) {
  if (!t || !table || !work) return;
  pair_blocks(t, table, work, 0);
}

void pair_tokens(token *parent, token_pair_engine *table, stack *work, uint16_t depth) {
  if (!parent || !table || !work) return;
  pair_from(parent, parent->child, table, work, depth);
}

namespace {

constexpr uint64_t OUTSIDE = UINT64_MAX;

// The walk of resolve_emphasis from `first` along its chain. `inside`: the
// chain lies in a block that pairing pairs whole (0), or not (OUTSIDE).
// `resume` is an empty stack to work with, left empty.
void resolve_emphasis_from(token *first, uint64_t inside, stack *resume) {
  // Where to go on once a child chain is done, and that place's chain head.
  // Pairs lie only where pairing went: the walk passes over the blocks it
  // leaves alone, unless they stand inside a block it pairs whole. Inside
  // such a block while the resume stack holds at least `inside` entries.
  token *head = first;
  token *p = first;
  for (;;) {
    if (!p) {
      if (resume->count < 2) break;
      head = static_cast<token *>(stack_pop(resume));
      p = static_cast<token *>(stack_pop(resume));
      if (resume->count < inside) inside = OUTSIDE;
      continue;
    }
    if ((p->type == STAR || p->type == UNDERSCORE) && p->mate && p->mate->type == p->type &&
        p->mate->start > p->start)
      resolve_pair(head, p);

    token *next = p->next;
    if (p->child && p->type != PAIR_CODE_SPAN && p->type != PAIR_MATH &&
        (inside != OUTSIDE || !pairing_leaves_alone(p->type))) {
      uint64_t count = resume->count;
      if (next) {
        stack_push(resume, next);
        stack_push(resume, head);
      }
      if (resume->count == count + (next ? 2 : 0)) {
        if (inside == OUTSIDE && pairs_whole_block(p->type)) inside = resume->count;
        head = p = p->child;
        continue;
      }
      resume->count = count;  // out of memory: the children stay as they are
    }
    p = next;
  }
  stack_empty(resume);
}

}  // namespace

void resolve_emphasis(token *first) {
  if (!first) return;
  if (stack *resume = stack_new()) {
    resolve_emphasis_from(first, OUTSIDE, resume);
    stack_free(resume);
  }
}

struct inline_steps {
  md_engine *e;
  preparation prep;
  stack *work;
  bool passes[4];
};

inline_steps *inline_steps_begin(md_engine *e, size_t length) {
  if (!e) return nullptr;
  auto *steps = static_cast<inline_steps *>(malloc(sizeof(inline_steps)));
  if (!steps) return nullptr;
  steps->e = e;
  steps->work = stack_new();
  if (!start_preparation(e, &steps->prep) || !steps->work) {
    stack_free(steps->work);
    stack_free(steps->prep.containers);
    free(steps);
    return nullptr;
  }
  for (int i = 0; i < 4; ++i) steps->passes[i] = pairing_pass_may_pair(e, i, length);
  return steps;
}

// A block holds its own pairs: its steps can run one after the other while
// its tokens are at hand, rather than each step over the whole tree.
void inline_steps_run(inline_steps *steps, token *document, token *block) {
  if (!steps || !block) return;
  preparation &prep = steps->prep;
  prepare_token(prep, document, block);
  prepare_waiting_containers(prep);
  for (int i = 0; i < 4; ++i)
    if (steps->passes[i]) pair_blocks(block, steps->e->pair_tables[i], steps->work, 1);
  if (block->child && block->type != PAIR_CODE_SPAN && block->type != PAIR_MATH &&
      !pairing_leaves_alone(block->type))
    resolve_emphasis_from(block->child, pairs_whole_block(block->type) ? 0 : OUTSIDE, steps->work);
}

void inline_steps_end(inline_steps *steps) {
  if (!steps) return;
  stack_free(steps->work);
  stack_free(steps->prep.containers);
  free(steps);
}
