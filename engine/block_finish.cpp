/*
 * Reshapes the line tokens of parsed blocks into the children later stages read. finish_block
 * chooses the treatment by block type: most lines dissolve into one run of inline tokens, table
 * rows are cut into cells, and metadata becomes entries on the engine's stack. reparse_list_item
 * and reparse_note_content take off one level of indent, classify the lines again and pass them to
 * parse_token_chain, so nested text becomes blocks. resolve_list_looseness reads the types of
 * those blocks, so it has to run after the items are reparsed. The first token of a chain keeps
 * its last one in tail, and splicing code has to preserve that.
 */
#include "block_finish.h"

#include <cstdlib>
#include <initializer_list>

#include "block_parser.h"
#include "labels.h"
#include "lexer.h"
#include "metadata.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"

namespace {

// Appends a chain (a token whose tail is valid) to a chain under construction.
void append_chain(token **head, token *chain) {
  if (!chain) return;
  if (*head)
    token_chain_append(*head, chain);
  else
    *head = chain;
}

// Makes a token a chain of one, with tail on itself as append_chain needs. It clears next, so
// callers read next beforehand.
token *detach(token *t) {
  t->next = t->prev = nullptr;
  t->tail = t;
  return t;
}

bool is_line_end(uint16_t type) { return type == HARD_LINE_BREAK || type == LINE_END; }
bool is_indent(const token *t) { return t && (t->type == TAB || t->type == FOUR_SPACES); }

// Line types whose tokens become the block's own inline tokens. Table-row
// shapes outside a table ("yes | no" in prose) are text like any other line:
// kept as lines, their line ends would never be written.
bool is_flattened_line(uint16_t type) {
  // The two ranges follow the numbering of the line types; a type added between their ends would
  // be flattened too.
  return (type >= LINE_CONTINUATION && type <= LINE_TABLE_SEPARATOR) ||
         (type >= LINE_ATX_1 && type <= LINE_LINK_DEFINITION) || type == LINE_METADATA ||
         type == LINE_COMMENT_END || type == LINE_EMPTY || type == LINE_COMMENT_START;
}

// Moves a line's tokens to the chain and frees the emptied line.
void flatten_line(token **head, token *line, uint16_t block_type) {
  // Fenced code keeps its indent, indented code loses one unit, other blocks lose all of it: two
  // leading TAB tokens leave two, one and none.
  if (block_type != BLOCK_CODE_FENCED) {
    if (is_indent(line->child)) token_remove_child(line, line->child);
    if (block_type != BLOCK_CODE_INDENTED)
      while (is_indent(line->child)) token_remove_child(line, line->child);
  }
  append_chain(head, line->child);
  // The tokens now belong to the chain, so the line must let go of them before it is freed.
  line->child = nullptr;
  token_free(line);
}

// Groups a table row's tokens into cells between "|" dividers.
void split_row_into_cells(token *row) {
  token *walk = row->child, *head = nullptr, *cell = nullptr;
  row->child = nullptr;
  while (walk) {
    token *next = walk->next;
    detach(walk);
    // A run of pipes is one token, so it gives one divider and no empty cell; line ends also stay
    // outside the cells. For "a | b" the row becomes cell, divider, cell.
    if (walk->type == PIPE_RUN || is_line_end(walk->type)) {
      cell = nullptr;
      if (walk->type == PIPE_RUN) walk->type = TABLE_DIVIDER;
      append_chain(&head, walk);
    } else {
      if (!cell) {
        cell = token_new(TABLE_CELL, walk->start, 0);
        append_chain(&head, cell);
      }
      token_append_child(cell, walk);
      cell->len = walk->start + walk->len - cell->start;
    }
    walk = next;
  }
  row->child = head;
}

void set_length_to_children(token *block) {
  if (!block->child) return;
  const token *last = block->child->tail;
  block->len = last->start + last->len - block->start;
}

// Takes a block off the engine's lists of headers, tables and definitions.
void forget_block(md_engine *e, const token *block) {
  // Searches each list from its newest entry and stops at the first match, closing the gap so the
  // order of the rest is kept.
  for (stack *list : {e->headers, e->tables, e->definitions}) {
    for (uint64_t i = list->count; i-- > 0;) {
      if (list->items[i] != block) continue;
      for (uint64_t j = i + 1; j < list->count; ++j) list->items[j - 1] = list->items[j];
      --list->count;
      return;
    }
  }
}

void flatten_block(md_engine *e, token *block) {
  const char *source = e->source->buffer;
  const uint16_t type = block->type;
  const bool setext = type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
  token *walk = block->child, *head = nullptr;
  block->child = nullptr;

  while (walk) {
    token *next = walk->next;
    token *line = detach(walk);
    walk = next;
    // Relies on line types being numbered below BLOCK_BLOCKQUOTE; nested blocks keep their first
    // token even if it is SHORT_SPACES.
    const bool is_line = line->type < BLOCK_BLOCKQUOTE;
    if (is_line && type != BLOCK_CODE_FENCED && line->child && line->child->type == SHORT_SPACES)
      token_remove_child(line, line->child);

    if (setext && (line->type == LINE_SETEXT_EQUALS || line->type == LINE_SETEXT_DASHES)) {
      // The underline and anything after it are dropped.
      token_free(line);
      token_chain_free(walk);
      break;
    }
    if ((line->type == LINE_TABLE_ROW || line->type == LINE_TABLE_SEPARATOR) &&
        (type == BLOCK_TABLE_SECTION || type == BLOCK_TABLE_HEADER)) {
      // In a header the separator keeps its own type, which tells it from the rows; in a section
      // it counts as a row.
      if (type == BLOCK_TABLE_SECTION || line->type == LINE_TABLE_ROW) line->type = TABLE_ROW;
      split_row_into_cells(line);
      append_chain(&head, line);
    } else if (line->type == LINE_DEFINITION && type == BLOCK_DEFINITION) {
      if (line->child) token_remove_child(line, line->child);  // the ":" marker
      flatten_line(&head, line, type);
    } else if (line->type == BLOCK_DEFINITION) {
      // A definition without a term reads as the text it is, colon and all.
      token *definition = line;
      if (definition->child) {
        // Its content may have been parsed again into blocks: the first one,
        // taken apart as a line, must leave the engine's lists first.
        forget_block(e, definition->child);
        definition->child->type = LINE_PLAIN;
      }
      finish_block(e, definition);
      token *first = definition->child;
      // reparse_note_content may have removed the colon, so it is rebuilt from the source, but
      // only when it stands directly before the first token: text at offset 8 gets a colon at 7.
      if (first && first->start > 0 && source[first->start - 1] == ':') {
        token *colon = token_new(COLON, first->start - 1, 1);
        colon->next = first;
        colon->tail = first->tail;
        first->prev = colon;
        definition->child = colon;
      }
      append_chain(&head, definition->child);
      definition->child = nullptr;
      token_free(definition);
    } else if (is_line && (is_flattened_line(line->type) || line->type == LINE_SETEXT_EQUALS ||
                           line->type == LINE_SETEXT_DASHES)) {
      flatten_line(&head, line, type);
    } else {
      append_chain(&head, line);
    }
  }
  block->child = head;
  set_length_to_children(block);
}

// --- Metadata -----------------------------------------------------------------

size_t key_length(const unsigned char *s, size_t available) {
  // Gives 0 unless the text starts with a letter or digit. Spaces count, and a UTF-8 no-break
  // space counts as two bytes: "Base Header: x" gives 11.
  if (available == 0 || !ascii_is_alnum(s[0])) return 0;
  size_t n = 1;
  while (n < available) {
    unsigned char c = s[n];
    if (ascii_is_alnum(c) || c == '_' || c == '-' || c == '.' || c == ' ' || c == '\t')
      ++n;
    else if (c == 0xC2 && n + 1 < available && s[n + 1] == 0xA0)
      n += 2;
    else
      break;
  }
  return n;
}

void read_metadata(md_engine *e, token *block) {
  const char *source = e->source->buffer;
  DString *value = dstring_new(nullptr);
  metadata_entry *current = nullptr;
  auto close_current = [&] {
    // Text gathered before the first key has no entry to go to and is dropped here.
    if (current) current->value = clean_string(value->buffer, false);
    value->length = 0;
    value->buffer[0] = '\0';
  };

  for (token *line = block->child; line; line = line->next) {
    const char *text = source + line->start;
    size_t length = line->len;
    switch (line->type) {
      case LINE_SETEXT_DASHES:
      case LINE_METADATA_OPENER: continue;
      case LINE_INDENTED_TAB:
      case LINE_INDENTED_SPACES:
        while (length && (*text == ' ' || *text == '\t')) {
          ++text;
          --length;
        }
        dstring_append_char(value, '\n');
        dstring_append_bytes(value, text, length);
        continue;
      default: break;
    }
    // LINE_PLAIN is taken as a continuation even when it looks like a key, while LINE_METADATA
    // needs no scan.
    bool starts_key = line->type == LINE_METADATA || (line->type != LINE_PLAIN && scan_meta_line(text));
    if (!starts_key) {
      dstring_append_char(value, '\n');
      dstring_append_bytes(value, text, length);
      continue;
    }
    close_current();
    size_t key = key_length(reinterpret_cast<const unsigned char *>(text), length);
    char *key_text = string_copy_max(text, key);
    char *label = label_from_string(key_text);
    free(key_text);
    current = metadata_entry_new(label, line->start);
    free(label);
    stack_push(e->metadata, current);
    // Skips the key and the one separator byte: "Author: Ann" has key 6 and length 11, so 4 bytes
    // from offset 7 are kept.
    if (key + 1 < length) dstring_append_bytes(value, text + key + 1, length - key - 1);
  }
  close_current();
  dstring_free(value, true);
}

// --- Lists ----------------------------------------------------------------------

size_t count_chain(const token *t) {
  size_t count = 0;
  for (; t; t = t->next) ++count;
  return count;
}

bool paragraph_follows_empty_block(const token *first) {
  bool after_empty = false;
  for (const token *b = first; b; b = b->next) {
    if (b->type == BLOCK_EMPTY)
      after_empty = true;
    else if (b->type == BLOCK_PARAGRAPH && after_empty)
      return true;
  }
  return false;
}

void strip_indent_and_reclassify(md_engine *e, token *block) {
  for (token *line = block->child; line; line = line->next) {
    // One indent only, so deeper nesting is left for a later pass.
    if (is_indent(line->child)) token_remove_child(line, line->child);
    assign_line_type(e, line);
  }
}

}  // namespace

void finish_block(md_engine *e, token *block) {
  if (!e || !block) return;
  switch (block->type) {
    case BLOCK_CODE_INDENTED:
      // Drops trailing empty lines but never the first child: the loop stops once that child is
      // its own tail.
      while (block->child && block->child->tail != block->child && block->child->tail->type == LINE_EMPTY)
        token_remove_child(block, block->child->tail);
      flatten_block(e, block);
      return;
    case BLOCK_DEFINITION_LIST:
      // What is neither term nor definition is read as a term, except empty lines, which are
      // marked SKIPPED.
      for (token *child = block->child; child; child = child->next) {
        if (child->type == BLOCK_TERM) continue;
        if (child->type == BLOCK_DEFINITION)
          finish_block(e, child);
        else
          child->type = child->type == LINE_EMPTY ? SKIPPED : BLOCK_TERM;
      }
      return;
    case BLOCK_METADATA: read_metadata(e, block); return;
    case BLOCK_TABLE:
      for (token *child = block->child; child; child = child->next) {
        if (child->type == LINE_EMPTY)
          child->type = SKIPPED;
        else if (child->type == BLOCK_TABLE_HEADER || child->type == BLOCK_TABLE_SECTION)
          finish_block(e, child);
      }
      return;
    default: flatten_block(e, block);
  }
}

void reparse_list_item(md_engine *e, token *item) {
  if (!e || !item || !item->child) return;
  token *first_line = item->child;
  token *marker = first_line->child;
  if (marker && marker->type == SHORT_SPACES) marker = marker->next;
  token *marker_copy = nullptr;
  if (marker && (marker->type == BULLET_MARKER || marker->type == ENUMERATED_MARKER)) {
    // Kept as a copy because the marker must not be seen when the lines are classified again; it
    // goes back in front of the first block's tokens.
    marker_copy = token_new(marker->type, marker->start, marker->len);
    token_remove_child(first_line, marker);
  }
  strip_indent_and_reclassify(e, item);
  parse_token_chain(e, item);
  if (!marker_copy) return;
  token *first_block = item->child;
  if (!first_block) {
    token_free(marker_copy);
    return;
  }
  if (first_block->child) {
    marker_copy->next = first_block->child;
    marker_copy->tail = first_block->child->tail;
    first_block->child->prev = marker_copy;
  }
  first_block->child = marker_copy;
}

void reparse_note_content(md_engine *e, token *block) {
  if (!e || !block || !block->child) return;
  strip_indent_and_reclassify(e, block);
  token *first_line = block->child;
  // Must follow the reclassification, which would overwrite it; the note's first line is then
  // parsed as text.
  first_line->type = LINE_PLAIN;
  if (block->type == BLOCK_DEFINITION) {
    token *colon = first_line->child;
    if (colon && colon->type == SHORT_SPACES) colon = colon->next;
    if (colon && colon->type == COLON) token_remove_child(first_line, colon);
  }
  parse_token_chain(e, block);
}

// With several items, a loose one that starts with a paragraph makes the list loose, and a loose
// one that does not becomes tight; the last item counts only by having three or more children. A
// single loose item needs a paragraph first and another after an empty block.
void resolve_list_looseness(token *list) {
  if (!list || !list->child) return;
  bool loose = false;
  token *item = list->child;
  if (item->next) {
    for (; item->next; item = item->next) {
      if (item->type != BLOCK_LIST_ITEM_LOOSE) continue;
      if (item->child && item->child->type == BLOCK_PARAGRAPH)
        loose = true;
      else
        item->type = BLOCK_LIST_ITEM_TIGHT;
    }
    if (count_chain(item->child) >= 3) loose = true;
  } else if (item->type == BLOCK_LIST_ITEM_LOOSE) {
    if (!item->child || item->child->type != BLOCK_PARAGRAPH)
      item->type = BLOCK_LIST_ITEM_TIGHT;
    else
      loose = paragraph_follows_empty_block(item->child->next);
  }
  // Works because each loose list type is numbered one above its tight type.
  if (loose && (list->type == BLOCK_BULLET_LIST_TIGHT || list->type == BLOCK_ENUMERATED_LIST_TIGHT))
    ++list->type;
}
