#include "definitions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "labels.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"

namespace {

bool is_space_token(const token *t, const char *source) {
  if (!t) return false;
  if (token_is_space_run(t->type)) return true;
  // The lexer keeps a single space as plain text.
  if (t->type != TEXT || !t->len) return false;
  for (uint64_t i = 0; i < t->len; ++i)
    if (source[t->start + i] != ' ' && source[t->start + i] != '\t') return false;
  return true;
}

token *skip_space_tokens(token *t, const char *source) {
  while (t && is_space_token(t, source)) t = t->next;
  return t;
}

bool is_line_end(const token *t) { return t && (t->type == LINE_END || t->type == HARD_LINE_BREAK); }
bool is_quote_pair(const token *t) {
  return t && (t->type == PAIR_DOUBLE_QUOTES || t->type == PAIR_SINGLE_QUOTES);
}
// A title in parentheses follows the destination on its line; a line of its
// own in parentheses is text.
bool is_title_pair(const token *t, bool on_destination_line) {
  return is_quote_pair(t) || (on_destination_line && t && t->type == PAIR_PARENTHESES);
}

// The text between a title's marks. A title that runs over lines leaves out
// what stands between each line end and the line's first token: the
// markers of the block quotes and list items it stands in.
char *title_inside_pair(const char *source, const token *pair) {
  const token *open = pair->child;
  if (!open || !open->next) return text_inside_pair(source, pair);
  const uint64_t end = open->tail->start;
  DString *title = dstring_new(nullptr);
  uint64_t from = open->start + open->len;
  for (const token *t = open->next; t && t->start < end; t = t->next) {
    if (!is_line_end(t) || !t->next) continue;
    dstring_append_bytes(title, source + from, static_cast<size_t>(t->start + t->len - from));
    from = t->next->start;
  }
  if (end > from) dstring_append_bytes(title, source + from, static_cast<size_t>(end - from));
  char *text = title->buffer;
  dstring_free(title, false);
  return text;
}

void trim_leading_blanks(token *t, const char *source) {
  while (t->len && (source[t->start] == ' ' || source[t->start] == '\t')) {
    ++t->start;
    --t->len;
  }
}

// The head of the chain that t belongs to.
token *chain_head(token *t) {
  while (t->prev) t = t->prev;
  return t;
}

// A text token loses its leading blanks and is split after each of its
// spaces, so that what follows a space starts a token of its own.
void split_text_after_spaces(token *head, token *t, const char *source) {
  trim_leading_blanks(t, source);
  token *piece = t;
  for (uint64_t i = 0; i + 1 < piece->len;) {
    if (source[piece->start + i] != ' ') {
      ++i;
      continue;
    }
    uint64_t cut = i + 1;
    token *rest = token_new(TEXT, piece->start + cut, piece->len - cut);
    if (!rest) return;
    piece->len = cut;
    token_chain_insert_after(head, piece, rest);
    piece = rest;
    i = 0;
  }
}

// ---------------------------------------------------------------------------
// Attribute lists

size_t separator_length(const unsigned char *p, bool allow_empty) {
  const unsigned char *start = p;
  bool line_break = false;
  for (;;) {
    if (*p == ' ' || *p == '\t') {
      ++p;
    } else if (p[0] == 0xC2 && p[1] == 0xA0) {
      p += 2;
    } else if ((*p == '\n' || *p == '\r') && !line_break) {
      line_break = true;
      p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
    } else {
      break;
    }
  }
  size_t length = static_cast<size_t>(p - start);
  if (!length && !allow_empty) return SIZE_MAX;
  return length;
}

bool is_key_start(unsigned char c) { return ascii_is_letter(c) || c == '_' || c == ':'; }
bool is_key_char(unsigned char c) {
  return ascii_is_alnum(c) || c == '-' || c == '.' || c == ':' || c == '_';
}
bool is_bare_value_char(unsigned char c) { return ascii_is_alnum(c) || c == '-' || c == '.'; }

// Length of a quoted text from its opening quote through the closing one, or 0.
size_t quoted_length(const unsigned char *p) {
  unsigned char quote = *p;
  size_t i = 1;
  while (p[i] != quote) {
    if (p[i] == '\n' || p[i] == '\r') return 0;
    size_t n = utf8_char_length(p + i, 4);
    if (!n) return 0;  // NUL or malformed
    i += n;
  }
  return i + 1;
}

void append_attribute(link_attribute **first, link_attribute **last, const unsigned char *key,
                      size_t key_length, const unsigned char *value, size_t value_length) {
  auto *a = static_cast<link_attribute *>(calloc(1, sizeof(link_attribute)));
  if (!a) return;
  a->key = strndup(reinterpret_cast<const char *>(key), key_length);
  a->value = strndup(reinterpret_cast<const char *>(value), value_length);
  if (!a->key || !a->value) {
    attributes_free(a);
    return;
  }
  if (*last)
    (*last)->next = a;
  else
    *first = a;
  *last = a;
}

// ---------------------------------------------------------------------------
// Definition blocks

// Pushes a note made of the definition and hides its label, colon and the
// blanks before its text.
void push_note(md_engine *e, stack *records, note_record *note, token *label) {
  if (!note) return;
  stack_push(records, note);
  const char *source = e->source->buffer;
  label->type = SKIPPED;
  if (label->next) label->next->type = SKIPPED;
  token *t = label;
  while (t) {
    if (token_is_space_run(t->type)) {
      t->type = SKIPPED;
    } else if (t->type != SKIPPED) {
      break;
    }
    t = t->next ? t->next->next : nullptr;
  }
  if (t && t->type == TEXT && t->len) trim_leading_blanks(t, source);
}

void process_abbreviation(md_engine *e, token *block, token *label, token *content) {
  const char *source = e->source->buffer;
  note_record *note = note_new(source, label, content, false);
  if (!note) return;
  // The cleaned text inside the brackets starts with ">": what follows is the abbreviation.
  const char *abbreviation = note->clean_text ? note->clean_text : "";
  if (*abbreviation) ++abbreviation;
  while (*abbreviation == ' ' || *abbreviation == '\t') ++abbreviation;
  char *kept = strdup(abbreviation);
  free(note->label);
  note->label = kept;
  free(note->clean_text);
  note->clean_text = nullptr;
  // The expansion runs from the first token after the colon to the block's end.
  if (token *expansion = label->next ? label->next->next : nullptr) {
    uint64_t end = block->start + block->len;
    if (expansion->start <= end)
      note->clean_text = clean_string_from_range(source, expansion->start, end - expansion->start);
  }
  push_note(e, e->abbreviations, note, label);
}

// Whether the lines after the one on which a definition's parts end (at
// `parts_end`) hold nothing but blanks: the block parser gives a definition
// only the lines of its title, and words on a line the record does not read
// would vanish with the definition.
bool only_blank_lines_after(const token *head, uint64_t parts_end, const char *source) {
  const token *t = head;
  while (t && (t->start < parts_end || !is_line_end(t))) t = t->next;
  for (; t; t = t->next)
    if (!is_line_end(t) && !is_space_token(t, source)) return false;
  return true;
}

// Makes the record of a link definition; false when its lines hold words
// the record leaves out, which are text then.
bool process_link_definition(md_engine *e, token *label) {
  const char *source = e->source->buffer;
  token *colon = label->next;
  if (!colon || colon->type != COLON) return true;
  token *head = chain_head(label);
  token *walk = skip_space_tokens(colon->next, source);

  char *url = nullptr;
  if (walk && (walk->type == PAIR_ANGLE || walk->type == PAIR_PARENTHESES)) {
    url = text_inside_pair(source, walk);
    walk = walk->next;
  } else if (walk && !is_quote_pair(walk)) {
    uint64_t start = walk->start;
    while (source[start] == ' ' || source[start] == '\t') ++start;
    size_t length = scan_nonspace_run(source + start);
    url = string_copy_max(source + start, length);
    uint64_t url_end = start + length;
    token *t = walk;
    while (t && t->start + t->len <= url_end) t = t->next;
    if (t && t->type == TEXT && t->start < url_end) split_text_after_spaces(head, t, source);
    while (walk && walk->start < url_end) walk = walk->next;
  }
  char *clean_url = clean_string(url, false);
  free(url);

  // Title: a quote or parenthesis pair after blanks, or a quote pair on the
  // next line.
  char *title = nullptr;
  token *t = skip_space_tokens(walk, source);
  if (is_title_pair(t, true)) {
    title = title_inside_pair(source, t);
    walk = t->next;
  } else {
    if (is_line_end(t)) t = skip_space_tokens(t->next, source);
    if (is_title_pair(t, false)) {
      title = title_inside_pair(source, t);
      walk = t->next;
    }
  }

  // A title that opens after the destination and never closes: the line is
  // text, not a definition whose words vanish.
  const token *mark = title ? nullptr : skip_space_tokens(walk, source);
  const bool unclosed_title =
      mark && (mark->type == DOUBLE_QUOTE || mark->type == SINGLE_QUOTE || mark->type == PAREN_OPEN);
  char *attributes = nullptr;
  uint64_t parts_end = walk ? walk->start : UINT64_MAX;
  if (walk && !is_line_end(walk)) {
    if (e->extensions & ext::compatibility_mode) {
      free(clean_url);
      free(title);
      return true;
    }
    size_t length = scan_attributes(source + walk->start);
    // Attributes end with the definition: a line after it is a paragraph.
    const token *last = head->tail;
    const uint64_t end = last->start + last->len;
    if (walk->start + length > end) length = end > walk->start ? end - walk->start : 0;
    attributes = string_copy_max(source + walk->start, length);
    parts_end += length;
  }
  if (unclosed_title || !only_blank_lines_after(head, parts_end, source)) {
    free(clean_url);
    free(title);
    free(attributes);
    return false;
  }
  if (link_record *link = link_new(source, label, clean_url, title, attributes, LINK_REFERENCE))
    stack_push(e->links, link);
  free(clean_url);
  free(title);
  free(attributes);
  return true;
}

// Processes the definition that starts with `label`; false when the lines
// are text instead.
bool process_definition_line(md_engine *e, token *label) {
  const char *source = e->source->buffer;
  switch (label->type) {
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_CITATION:
      if (e->extensions & ext::notes) {
        token *colon = label->next;
        if (!colon || colon->type != COLON) return true;
        token *content = colon->next;
        if (label->type == PAIR_BRACKET_FOOTNOTE) {
          if (note_record *note = note_new(source, label, content, true)) stack_push(e->footnotes, note);
        } else if (label->type == PAIR_BRACKET_GLOSSARY) {
          if (note_record *note = note_new(source, label, content, false)) stack_push(e->glossary, note);
        } else {
          if (note_record *note = note_new(source, label, content, true)) stack_push(e->citations, note);
        }
        return true;
      }
      return process_link_definition(e, label);
    case PAIR_BRACKET_VARIABLE:
      fputs("Process variable:\n", stderr);
      token_tree_describe(label, 0, source);
      return true;
    case PAIR_BRACKET: return process_link_definition(e, label);
    default: return true;
  }
}

// The link "#label" to a header or table, reachable by its label and its words.
void push_internal_link(md_engine *e, token *target) {
  const char *source = e->source->buffer;
  auto *link = static_cast<link_record *>(calloc(1, sizeof(link_record)));
  if (!link) return;
  link->label_token = target;
  link->label = label_from_token(source, target);
  link->clean_text = clean_inside_pair(source, target, true);
  // A label holds no whitespace, so "#" and the label is already clean.
  const size_t length = link->label ? strlen(link->label) : 0;
  link->url = static_cast<char *>(malloc(length + 2));
  if (!link->label || !link->url) {
    link_free(link);
    return;
  }
  link->url[0] = '#';
  memcpy(link->url + 1, link->label, length + 1);
  link->kind_flags = LINK_INTERNAL;
  stack_push(e->links, link);
}

}  // namespace

// ---------------------------------------------------------------------------

link_attribute *attributes_from_text(const char *text) {
  if (!text) return nullptr;
  link_attribute *first = nullptr, *last = nullptr;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  bool allow_empty_separator = true;
  for (;;) {
    size_t separator = separator_length(p, allow_empty_separator);
    if (separator == SIZE_MAX) break;
    const unsigned char *key = p + separator;
    if (!is_key_start(*key)) break;
    const unsigned char *q = key + 1;
    while (is_key_char(*q)) ++q;
    if (*q != '=') break;
    size_t key_length = static_cast<size_t>(q - key);
    ++q;
    while (*q == ' ' || *q == '\t' || (q[0] == 0xC2 && q[1] == 0xA0)) q += *q == 0xC2 ? 2 : 1;
    if (*q == '"' || *q == '\'') {
      size_t length = quoted_length(q);
      if (!length) break;
      if (*q == '"')
        append_attribute(&first, &last, key, key_length, q + 1, length - 2);
      else
        append_attribute(&first, &last, key, key_length, q, length);
      p = q + length;
      allow_empty_separator = true;
    } else {
      const unsigned char *value = q;
      while (is_bare_value_char(*q)) ++q;
      if (q == value) break;
      // A percentage ("width=50%") keeps its sign, which ends the value.
      const bool percent = *q == '%';
      if (percent) ++q;
      append_attribute(&first, &last, key, key_length, value, static_cast<size_t>(q - value));
      p = q;
      allow_empty_separator = percent;
    }
  }
  return first;
}

void attributes_free(link_attribute *first) {
  while (first) {
    link_attribute *following = first->next;
    free(first->key);
    free(first->value);
    free(first);
    first = following;
  }
}

link_record *link_new(const char *source, token *label_token, const char *url, const char *title,
                      const char *attribute_text, int16_t kind_flags) {
  auto *link = static_cast<link_record *>(calloc(1, sizeof(link_record)));
  if (!link) return nullptr;
  if (label_token) {
    link->label_token = label_token;
    link->label = label_from_token(source, label_token);
    link->clean_text = clean_inside_pair(source, label_token, true);
  }
  char *clean_url = clean_string(url, false);
  link->url = character_references_decoded(clean_url);
  free(clean_url);
  link->title = character_references_decoded(title);
  link->attributes = attributes_from_text(attribute_text);
  link->kind_flags = kind_flags;
  return link;
}

void link_free(link_record *link) {
  if (!link) return;
  free(link->label);
  free(link->clean_text);
  free(link->url);
  free(link->title);
  attributes_free(link->attributes);
  free(link);
}

note_record *note_new(const char *source, token *label_token, token *content, bool lowercase) {
  auto *note = static_cast<note_record *>(calloc(1, sizeof(note_record)));
  if (!note) return nullptr;
  note->use_number = -1;
  if (label_token) {
    note->label_token = label_token;
    note->label = label_from_token(source, label_token);
    note->clean_text = clean_inside_pair(source, label_token, lowercase);
  }
  if (!content) return note;
  if (content->type == BLOCK_PARAGRAPH) {
    note->content = content;
    return note;
  }
  if (content->type == TEXT) trim_leading_blanks(content, source);

  // Line ends at the end of the content's chain go; the chain's head keeps its tail.
  token *head = chain_head(content);
  token *last = head->tail;
  while (last != content && (last->type == LINE_END || last->type == LINE_END_INDENT)) {
    token *before = last->prev;
    before->next = nullptr;
    head->tail = before;
    last->prev = nullptr;
    token_free(last);
    last = before;
  }

  token *wrapper = token_new(BLOCK_PARAGRAPH, content->start, content->len);
  if (!wrapper) {
    note_free(note);
    return nullptr;
  }
  if (content->next) wrapper->len = last->start + last->len - content->start;
  // The wrapper's chain starts at the content; what stood before it is the
  // definition's label, which no writer reaches through the note.
  content->prev = nullptr;
  content->tail = last;
  wrapper->child = content;
  note->content = wrapper;
  note->owns_content = 1;
  return note;
}

void note_free(note_record *note) {
  if (!note) return;
  free(note->label);
  free(note->clean_text);
  if (note->owns_content && note->content) {
    note->content->child = nullptr;  // the children belong to the tree
    token_free(note->content);
  }
  free(note);
}

void process_definition_block(md_engine *e, token *block) {
  if (!e || !block) return;
  const char *source = e->source->buffer;
  token *label = block->child, *content = block->child;
  if (label && label->type == BLOCK_PARAGRAPH) label = label->child;
  note_record *note = nullptr;
  switch (block->type) {
    case BLOCK_ABBREVIATION_DEFINITION:
      if (label) process_abbreviation(e, block, label, content);
      break;
    case BLOCK_CITATION_DEFINITION:
      if (label && (note = note_new(source, label, content, true))) push_note(e, e->citations, note, label);
      break;
    case BLOCK_GLOSSARY_DEFINITION:
      if (label && (note = note_new(source, label, content, false))) {
        if (note->clean_text && *note->clean_text)
          memmove(note->clean_text, note->clean_text + 1, strlen(note->clean_text));
        push_note(e, e->glossary, note, label);
      }
      break;
    case BLOCK_FOOTNOTE_DEFINITION:
      if (label && (note = note_new(source, label, content, true))) push_note(e, e->footnotes, note, label);
      break;
    case BLOCK_LINK_DEFINITION:
      if (label && !process_definition_line(e, label)) {
        block->type = BLOCK_PARAGRAPH;
        return;
      }
      break;
    default: fprintf(stderr, "process %d\n", block->type); return;
  }
  block->type = BLOCK_EMPTY;
}

char *label_from_header(const char *source, token *header, scratch_pad *pad) {
  if (token *manual = header_manual_label(header, source)) return label_from_token(source, manual);
  if (pad && pad_has_bit(pad, ext::random_header_labels)) {
    srand(static_cast<unsigned>(pad->label_seed + pad->labels_drawn));
    int value = rand() % 32000 + 1;
    ++pad->labels_drawn;
    char *label = static_cast<char *>(malloc(12));
    if (label) snprintf(label, 12, "%d", value);
    return label;
  }
  return label_from_token(source, header);
}

void header_to_link(md_engine *e, token *header) {
  if (!e || !header) return;
  token *target = header_manual_label(header, e->source->buffer);
  push_internal_link(e, target ? target : header);
}

// A paragraph of one line holding a bracket, then optionally blanks and a
// second bracket (the label), and nothing else: text after the brackets
// keeps the paragraph a paragraph, so none of it is lost.
bool table_has_caption(const char *source, const token *t) {
  if (!t || t->type != BLOCK_PARAGRAPH || !t->child || t->child->type != PAIR_BRACKET) return false;
  const token *q = t->child->next;
  if (q && q->next && q->next->type == PAIR_BRACKET && is_space_token(q, source)) q = q->next;
  if (q && q->type == PAIR_BRACKET) q = q->next;
  return !q || (is_line_end(q) && !q->next);
}

void table_to_link(md_engine *e, token *after_table) {
  if (!e || !table_has_caption(e->source->buffer, after_table)) return;
  token *first = after_table->child;
  push_internal_link(e, first->next && first->next->type == PAIR_BRACKET ? first->next : first);
}

metadata_entry *metadata_lookup(const scratch_pad *pad, const char *key) {
  if (!pad || !key) return nullptr;
  char *clean = clean_string(key, true);
  auto *entry = static_cast<metadata_entry *>(string_table_find(pad->metadata_by_key, clean));
  free(clean);
  return entry;
}

const char *metadata_value_for_key(const scratch_pad *pad, const char *key) {
  char *label = label_from_string(key);
  metadata_entry *entry = metadata_lookup(pad, label);
  free(label);
  return entry ? entry->value : nullptr;
}
