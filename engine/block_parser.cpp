#include "block_parser.h"

#include <cstdio>
#include <cstdlib>

#include "block_finish.h"
#include "block_grammar_tables.h"
#include "lexer.h"
#include "link_definition_lines.h"
#include "pairing.h"
#include "scanners.h"
#include "token_types.h"

using namespace block_grammar;

namespace {

constexpr uint16_t MAX_CONTAINER_DEPTH = 1000;
// The parsers of the outer levels of nesting stand on the call stack; deeper
// ones come from the heap, so that hostile nesting costs heap, not stack.
// The heap's ones stay with the engine (one a level): a text going deep in
// every paragraph would otherwise take them and give them back at every
// level, and the allocator returns the freed top of its heap to the system
// and maps it again each time.
constexpr uint16_t STACK_PARSER_DEPTH = 8;

constexpr lalr_grammar block_tables = {
    BLOCK_TERMINALS,    SYM_DOC,        BLOCK_NONTERMINALS, block_rules, &block_actions[0][0],
    &block_gotos[0][0], block_defaults, block_fallback,
};

}  // namespace

// What the reductions of one parser see: the engine and, for the parser of
// a document fed by the lexer, what each finished top-level block goes
// through.
struct parse_context {
  md_engine *e;
  token *document;
  inline_steps *steps;
};

struct block_parser {
  lalr_parser lalr;
  parse_context context;
};

namespace {

token *join(token *a, token *b) {
  token_chain_append(a, b);
  return a;
}

// A block of the given type over a chain of lines (or of blocks).
token *new_block(uint16_t type, token *chain) {
  const token *last = chain->tail;
  token *block = token_new(type, chain->start, last->start + last->len - chain->start);
  block->child = chain;
  return block;
}

// The backtick run that opens or closes a fence becomes a fence marker.
void mark_fence(token *line) {
  token *first = line->child;
  if (first && first->type == SHORT_SPACES) first = first->next;
  if (first && first->type == BACKTICK_RUN) first->type = CODE_FENCE_MARKER;
}

// A paragraph opening with a tag or a comment is an HTML block, when the tag
// or comment ends inside the paragraph: a comment whose end lies beyond it
// (after a list line, say) would be copied open and hide the rest of the page.
bool is_html_paragraph(const md_engine *e, const token *first_line) {
  if (first_line->type != LINE_PLAIN || !first_line->child) return false;
  const token *first = first_line->child;
  if (first->type != HTML_COMMENT_OPEN && first->type != ANGLE_OPEN) return false;
  const char *at = e->source->buffer + first->start;
  const token *last_line = first_line->tail;
  const size_t room = last_line->start + last_line->len - first->start;
  size_t length = scan_html_block(at);
  if (!length) length = scan_html_line(at);
  return length && length <= room;
}

// Quote markers and the whitespace after them go; each line is typed anew.
void strip_quote_markers(md_engine *e, token *quote) {
  const char *source = e->source->buffer;
  for (token *line = quote->child; line; line = line->next) {
    while (line->child && (line->child->type == BLOCKQUOTE_MARKER || line->child->type == SHORT_SPACES))
      token_remove_child(line, line->child);
    token *first = line->child;
    if (first && first->type == TEXT) {
      while (first->len && (source[first->start] == ' ' || source[first->start] == '\t')) {
        ++first->start;
        --first->len;
      }
      if (first->len == 0) token_remove_child(line, first);
    }
    assign_line_type(e, line);
  }
}

// A finished top-level block goes through the inline steps; a link
// definition may bring the paragraph cut off after it along.
void run_inline_steps(const parse_context *c, token *blocks) {
  if (!c->steps) return;
  for (token *block = blocks; block; block = block->next) inline_steps_run(c->steps, c->document, block);
}

// The action of rule `rule` on the values of its right side.
token *reduce_values(void *context, int rule, token **v) {
  const parse_context *c = static_cast<const parse_context *>(context);
  md_engine *e = c->e;
  switch (rule) {
    case 0: e->root = v[0]; return v[0];
    case 1:
      finish_block(e, v[1]);
      run_inline_steps(c, v[1]);
      return join(v[0], v[1]);
    case 2:
      e->root = v[0];
      finish_block(e, v[0]);
      run_inline_steps(c, v[0]);
      return v[0];
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
      token *header = new_block(static_cast<uint16_t>(BLOCK_H1 + rule - 3), v[0]);
      stack_push(e->headers, header);
      return header;
    }
    case 9:
    case 10: return new_block(BLOCK_THEMATIC_BREAK, v[0]);
    case 11: return new_block(BLOCK_TOC, v[0]);
    case 12: {
      token *quote = new_block(BLOCK_BLOCKQUOTE, v[0]);
      strip_quote_markers(e, quote);
      parse_token_chain(e, quote);
      return quote;
    }
    case 13:
    case 14:
    case 15:
    case 16:
    case 17: {
      static constexpr uint16_t types[] = {BLOCK_ABBREVIATION_DEFINITION, BLOCK_CITATION_DEFINITION,
                                           BLOCK_FOOTNOTE_DEFINITION, BLOCK_GLOSSARY_DEFINITION,
                                           BLOCK_LINK_DEFINITION};
      // A link definition owns its first line and the lines of its title;
      // lines after those are text that the grammar folded into it, handed
      // back so that they become a paragraph instead of vanishing with it.
      token *text = nullptr;
      if (rule == 17) {
        const link_definition_lines lines = split_link_definition_lines(e, v[0]);
        if (!lines.definition) return new_block(BLOCK_PARAGRAPH, lines.text);
        text = lines.text;
      }
      token *definition = new_block(types[rule - 13], v[0]);
      stack_push(e->definitions, definition);
      if (rule == 15 || rule == 16) reparse_note_content(e, definition);
      if (text) {
        // The block list finishes only the definition: the paragraph is
        // finished here.
        token *paragraph = new_block(is_html_paragraph(e, text) ? BLOCK_HTML : BLOCK_PARAGRAPH, text);
        finish_block(e, paragraph);
        join(definition, paragraph);
      }
      return definition;
    }
    case 18: return new_block(BLOCK_DEFINITION_LIST, v[0]);
    case 19: return new_block(BLOCK_EMPTY, v[0]);
    case 20: mark_fence(v[0]); return new_block(BLOCK_CODE_FENCED, v[0]);
    case 21:
    case 22: return new_block(BLOCK_HTML, v[0]);
    case 23: return new_block(BLOCK_CODE_INDENTED, v[0]);
    case 24:
    case 25: {
      token *list = new_block(rule == 24 ? BLOCK_BULLET_LIST_TIGHT : BLOCK_ENUMERATED_LIST_TIGHT, v[0]);
      resolve_list_looseness(list);
      return list;
    }
    case 26: return new_block(BLOCK_METADATA, v[0]);
    case 27: return new_block(BLOCK_METADATA, join(v[0], v[1]));
    case 28: return new_block(is_html_paragraph(e, v[0]) ? BLOCK_HTML : BLOCK_PARAGRAPH, v[0]);
    case 29:
    case 30: {
      token *header = new_block(rule == 29 ? BLOCK_SETEXT_1 : BLOCK_SETEXT_2, v[0]);
      stack_push(e->headers, header);
      return header;
    }
    case 31: {
      token *table = new_block(BLOCK_TABLE, v[0]);
      stack_push(e->tables, table);
      return table;
    }
    case 34: v[1]->type = LINE_CONTINUATION; return join(join(v[0], v[1]), v[2]);
    case 35: v[1]->type = LINE_CONTINUATION; return join(v[0], v[1]);
    case 44: v[0]->type = BLOCK_TERM; return join(v[0], v[1]);
    case 46: {
      token *definition = new_block(BLOCK_DEFINITION, join(v[0], v[1]));
      reparse_note_content(e, definition);
      return definition;
    }
    case 47: return new_block(BLOCK_DEFINITION, v[0]);
    case 49:
    case 50:
    case 51:
    case 53:
    case 54:
    case 58: mark_fence(v[1]); return join(v[0], v[1]);
    case 70:
    case 71:
    case 72:
    case 75:
    case 76:
    case 77: {
      bool loose = rule == 70 || rule == 72 || rule == 75 || rule == 77;
      token *item = new_block(loose ? BLOCK_LIST_ITEM_LOOSE : BLOCK_LIST_ITEM_TIGHT, join(v[0], v[1]));
      reparse_list_item(e, item);
      return item;
    }
    case 73:
    case 78: return new_block(BLOCK_LIST_ITEM_TIGHT, v[0]);
    case 85: return new_block(BLOCK_TABLE_HEADER, join(v[0], v[1]));
    case 86: return new_block(BLOCK_TABLE_HEADER, v[0]);
    case 89: return new_block(BLOCK_TABLE_SECTION, join(v[0], v[1]));
    case 90: return new_block(BLOCK_TABLE_SECTION, v[0]);
    default:
      // Every other rule joins its right side into one chain, or passes its
      // single value on.
      if (block_rules[rule].right_count == 2) return join(v[0], v[1]);
      return v[0];
  }
}

void drop_lines(token *value) { token_chain_free(value); }

void block_parser_init(block_parser *parser, md_engine *e, token *container, inline_steps *steps) {
  parser->context = {e, container, steps};
  lalr_parser_init(&parser->lalr, &block_tables, reduce_values, drop_lines, &parser->context);
}

// A parse of the container's blocks: begun, given lines, ended.
void parse_begin(md_engine *e) {
  ++e->depth;
  e->root = nullptr;
}

void parse_line(block_parser *parser, token *line) {
  line->next = line->prev = nullptr;
  line->tail = line;
  lalr_parse(&parser->lalr, line->type, line);
}

void parse_end(md_engine *e, token *container, block_parser *parser) {
  lalr_parse(&parser->lalr, 0, nullptr);
  container->child = e->root;
  if (e->root) {
    const token *last = e->root->tail;
    container->len = last->start + last->len - container->start;
  }
  e->root = nullptr;
  --e->depth;
}

void parse_with(md_engine *e, token *container, block_parser *parser) {
  parse_begin(e);
  token *line = container->child;
  container->child = nullptr;
  while (line) {
    token *next = line->next;
    parse_line(parser, line);
    line = next;
  }
  parse_end(e, container, parser);
}

// The engine's parser record for the nested parse at its current depth.
block_parser *heap_parser(md_engine *e) {
  if (!e->nested_parsers) e->nested_parsers = stack_new();
  stack *records = e->nested_parsers;
  if (!records) return nullptr;
  const uint64_t level = e->depth - STACK_PARSER_DEPTH;
  while (records->count <= level) {
    auto *parser = static_cast<block_parser *>(malloc(sizeof(block_parser)));
    const uint64_t count = records->count;
    if (parser) stack_push(records, parser);
    if (records->count == count) {
      free(parser);
      return nullptr;
    }
  }
  return static_cast<block_parser *>(records->items[level]);
}

}  // namespace

void parse_token_chain(md_engine *e, token *container) {
  if (!e || !container) return;
  if (e->depth >= MAX_CONTAINER_DEPTH) return;
  if (e->depth < STACK_PARSER_DEPTH) {
    block_parser parser;
    block_parser_init(&parser, e, container, nullptr);
    parse_with(e, container, &parser);
    return;
  }
  block_parser *parser = heap_parser(e);
  if (!parser) return;
  block_parser_init(parser, e, container, nullptr);
  parse_with(e, container, parser);
}

void block_parsers_free(md_engine *e) {
  if (!e->nested_parsers) return;
  while (void *parser = stack_pop(e->nested_parsers)) free(parser);
  stack_free(e->nested_parsers);
  e->nested_parsers = nullptr;
}

struct line_feed {
  md_engine *e;
  token *document;
  block_parser parser;
};

line_feed *line_feed_begin(md_engine *e, token *document, inline_steps *steps) {
  if (!e || !document || e->depth >= MAX_CONTAINER_DEPTH) return nullptr;
  auto *feed = static_cast<line_feed *>(malloc(sizeof(line_feed)));
  if (!feed) return nullptr;
  feed->e = e;
  feed->document = document;
  block_parser_init(&feed->parser, e, document, steps);
  parse_begin(e);
  return feed;
}

void line_feed_add(line_feed *feed, token *line) { parse_line(&feed->parser, line); }

void line_feed_end(line_feed *feed) {
  if (!feed) return;
  parse_end(feed->e, feed->document, &feed->parser);
  free(feed);
}
