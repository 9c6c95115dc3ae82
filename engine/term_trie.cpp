#include "term_trie.h"

#include <cstdlib>
#include <cstring>

#include "scratch_pad.h"
#include "token_types.h"

// The automaton keeps a full table of 256 transitions for the root only; the
// other nodes list their edges, so memory grows with the total length of the
// terms, never with 256 times it. Fallbacks are computed breadth first and
// the tagging walk keeps its own stack: no recursion that a long term or deep
// nesting could drive.

namespace {

struct trie_node {
  uint32_t first_edge;  // 0: none (edge 0 is unused)
  uint32_t fallback;    // node of the longest proper suffix that is in the trie
  uint32_t output;      // nearest node on the fallback chain (itself included) where a term ends
  uint32_t match_length;
  uint16_t match_type;  // 108, 110, or 0
};

struct trie_edge {
  uint32_t target;
  uint32_t next;
  uint8_t byte;
};

struct term_trie {
  trie_node *nodes;
  uint32_t count, capacity;
  trie_edge *edges;
  uint32_t edge_count, edge_capacity;
  uint32_t root_children[256];
};

template <typename T>
bool grow(T **items, uint32_t *capacity, uint32_t needed) {
  if (needed <= *capacity) return true;
  uint64_t grown = *capacity ? uint64_t{*capacity} * 2 : 256;
  while (grown < needed) grown *= 2;
  if (grown > UINT32_MAX) return false;
  T *more = static_cast<T *>(realloc(*items, grown * sizeof(T)));
  if (!more) return false;
  *items = more;
  *capacity = static_cast<uint32_t>(grown);
  return true;
}

uint32_t child_of(const term_trie *trie, uint32_t node, unsigned char byte) {
  if (node == 0) return trie->root_children[byte];
  for (uint32_t e = trie->nodes[node].first_edge; e; e = trie->edges[e].next)
    if (trie->edges[e].byte == byte) return trie->edges[e].target;
  return 0;
}

bool add_child(term_trie *trie, uint32_t node, unsigned char byte, uint32_t *child) {
  if (!grow(&trie->nodes, &trie->capacity, trie->count + 1)) return false;
  uint32_t created = trie->count++;
  trie->nodes[created] = trie_node{};
  if (node == 0) {
    trie->root_children[byte] = created;
  } else {
    if (!grow(&trie->edges, &trie->edge_capacity, trie->edge_count + 1)) return false;
    uint32_t e = trie->edge_count++;
    trie->edges[e] = {created, trie->nodes[node].first_edge, byte};
    trie->nodes[node].first_edge = e;
  }
  *child = created;
  return true;
}

bool trie_insert(term_trie *trie, const char *key, uint16_t type) {
  if (!key || !*key) return true;
  uint32_t node = 0;
  size_t length = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p, ++length) {
    uint32_t next = child_of(trie, node, *p);
    if (!next && !add_child(trie, node, *p, &next)) return false;
    node = next;
  }
  // A later term that ends at the same node replaces the earlier one.
  trie->nodes[node].match_type = type;
  trie->nodes[node].match_length = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
  return true;
}

// Fallback and output links, breadth first over the nodes.
bool trie_prepare(term_trie *trie) {
  uint32_t *queue = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * trie->count));
  if (!queue) return false;
  uint32_t head = 0, tail = 0;
  trie->nodes[0].fallback = 0;
  trie->nodes[0].output = 0;
  for (int b = 0; b < 256; ++b)
    if (uint32_t c = trie->root_children[b]) {
      trie->nodes[c].fallback = 0;
      trie->nodes[c].output = trie->nodes[c].match_type ? c : 0;
      queue[tail++] = c;
    }
  while (head < tail) {
    uint32_t node = queue[head++];
    for (uint32_t e = trie->nodes[node].first_edge; e; e = trie->edges[e].next) {
      uint32_t c = trie->edges[e].target;
      unsigned char byte = trie->edges[e].byte;
      uint32_t f = trie->nodes[node].fallback;
      while (f && !child_of(trie, f, byte)) f = trie->nodes[f].fallback;
      uint32_t fallback = child_of(trie, f, byte);
      trie->nodes[c].fallback = fallback == c ? 0 : fallback;
      trie->nodes[c].output = trie->nodes[c].match_type ? c : trie->nodes[trie->nodes[c].fallback].output;
      queue[tail++] = c;
    }
  }
  free(queue);
  return true;
}

bool is_tagged_container(uint16_t type) {
  switch (type) {
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case BLOCK_BLOCKQUOTE:
    case BLOCK_DEFINITION_LIST:
    case BLOCK_DEFINITION:
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE:
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE:
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT:
    case BLOCK_PARAGRAPH:
    case BLOCK_TABLE:
    case BLOCK_TABLE_HEADER:
    case BLOCK_TABLE_SECTION:
    case BLOCK_TERM:
    case PAIR_BRACKET:
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_IMAGE:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_STARS:
    case PAIR_UNDERSCORES:
    case TABLE_ROW:
    case TABLE_CELL: return true;
    default: return false;
  }
}

// The longest term starting at each byte of the text being tagged.
struct term_at {
  uint32_t length;
  uint16_t type;
};

struct tagger {
  const term_trie *trie;
  const char *source;
  term_at *longest;  // indexed by offset in the token
  uint32_t capacity;
};

// Tags one text token: the occurrences that start first (and of those the
// longest) win, later ones that overlap them are dropped. Returns the last
// token of what the text token became.
token *tag_text(tagger *g, token *head, token *r) {
  const unsigned char *text = reinterpret_cast<const unsigned char *>(g->source + r->start);
  uint64_t length = 0;
  while (length < r->len && text[length]) ++length;
  if (!length || length >= UINT32_MAX) return r;
  if (!grow(&g->longest, &g->capacity, static_cast<uint32_t>(length))) return r;
  memset(g->longest, 0, length * sizeof(term_at));

  const term_trie *trie = g->trie;
  uint32_t state = 0;
  bool found = false;
  for (uint64_t i = 0; i < length; ++i) {
    while (state && !child_of(trie, state, text[i])) state = trie->nodes[state].fallback;
    state = child_of(trie, state, text[i]);
    for (uint32_t m = trie->nodes[state].output; m; m = trie->nodes[trie->nodes[m].fallback].output) {
      const trie_node &node = trie->nodes[m];
      uint64_t start = i + 1 - node.match_length;
      if (node.match_length > g->longest[start].length)
        g->longest[start] = {node.match_length, node.match_type};
      found = true;
    }
  }
  if (!found) return r;

  token *rest = r;  // the untagged remainder of the text
  const uint64_t base = r->start;
  for (uint64_t i = 0; i < length;) {
    term_at m = g->longest[i];
    if (!m.length) {
      ++i;
      continue;
    }
    const uint64_t start = base + i, end = start + m.length;
    const uint64_t rest_end = rest->start + rest->len;
    token *tail_text = nullptr;
    if (end < rest_end && !(tail_text = token_new(TEXT, end, rest_end - end))) break;
    if (start == rest->start) {
      rest->type = m.type;
      rest->len = m.length;
      if (tail_text) token_chain_insert_after(head, rest, tail_text);
    } else {
      token *term = token_new(m.type, start, m.length);
      if (!term) {
        if (tail_text) token_free(tail_text);
        break;
      }
      token_chain_insert_after(head, rest, term);
      if (tail_text) token_chain_insert_after(head, term, tail_text);
      rest->len = start - rest->start;
      if (!tail_text) rest = term;
    }
    if (!tail_text) return rest;
    rest = tail_text;
    i += m.length;
  }
  return rest;
}

void tag_term_matches(const term_trie *trie, const char *source, token *first) {
  tagger g{trie, source, nullptr, 0};
  stack *resume = stack_new();  // pairs of (next token, its chain's head)
  if (!resume) return;
  token *head = first, *t = first;
  for (;;) {
    if (!t) {
      if (resume->count < 2) break;
      head = static_cast<token *>(stack_pop(resume));
      t = static_cast<token *>(stack_pop(resume));
      continue;
    }
    if (t->type == TEXT && t->len) {
      t = tag_text(&g, head, t)->next;
      continue;
    }
    if (t->child && is_tagged_container(t->type)) {
      uint64_t count = resume->count;
      if (t->next) {
        stack_push(resume, t->next);
        stack_push(resume, head);
      }
      if (resume->count == count + (t->next ? 2 : 0)) {
        head = t = t->child;
        continue;
      }
      resume->count = count;
    }
    t = t->next;
  }
  stack_free(resume);
  free(g.longest);
}

}  // namespace

void build_search_trie(md_engine *e) {
  if (!e || !e->root || (!e->abbreviations->count && !e->glossary->count)) return;
  term_trie trie{};
  bool built = grow(&trie.nodes, &trie.capacity, 256) && grow(&trie.edges, &trie.edge_capacity, 256);
  if (built) {
    trie.nodes[0] = trie_node{};
    trie.count = 1;
    trie.edge_count = 1;
    for (uint64_t i = 0; built && i < e->abbreviations->count; ++i)
      built = trie_insert(&trie, static_cast<note_record *>(e->abbreviations->items[i])->label,
                          PAIR_BRACKET_ABBREVIATION);
    for (uint64_t i = 0; built && i < e->glossary->count; ++i)
      built = trie_insert(&trie, static_cast<note_record *>(e->glossary->items[i])->clean_text,
                          PAIR_BRACKET_GLOSSARY);
    built = built && trie_prepare(&trie);
  }
  if (built) tag_term_matches(&trie, e->source->buffer, e->root);
  free(trie.nodes);
  free(trie.edges);
}
