#include "reference_lookup.h"

#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "labels.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"

namespace {

void hide_delimiters(token *pair) {
  if (!pair || !pair->child) return;
  pair->child->type = SKIPPED;
  if (pair->child->mate) pair->child->mate->type = SKIPPED;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The record filed under the text's clean form, else under its label form.
void *find_by_clean_or_label(const string_table *table, const char *text, bool lowercase) {
  if (!text || !string_table_count(table)) return nullptr;
  char *clean = clean_string(text, lowercase);
  void *found = string_table_find(table, clean);
  free(clean);
  if (found) return found;
  char *label = label_from_string(text);
  found = string_table_find(table, label);
  free(label);
  return found;
}

int use_note(stack *used, note_record *note) {
  if (note->use_number == -1) {
    stack_push(used, note);
    note->use_number = static_cast<int>(used->count);
  }
  return note->use_number;
}

// Files a note defined at its first reference, so that later references
// find it (the first record of a key keeps it).
void file_inline_note(string_table *table, note_record *note, bool label_only) {
  if (!label_only) string_table_add(table, note->clean_text, note);
  string_table_add(table, note->label, note);
}

int use_new_note(stack *used, stack *owned, note_record *note) {
  stack_push(owned, note);
  stack_push(used, note);
  note->use_number = static_cast<int>(used->count);
  return note->use_number;
}

// The text a glossary or abbreviation reference names: inside its brackets
// without the ">" or "?", or, for a tagged term, the token's own text.
char *term_reference_text(const char *source, const token *t) {
  if (!t->child) return string_copy_max(source + t->start, t->len);
  char *inside = text_inside_pair(source, t);
  if (inside && *inside) memmove(inside, inside + 1, strlen(inside));
  return inside;
}

// An inline glossary or abbreviation definition "[?(term) definition]": the
// record made from the bracket's first parenthesis pair and what follows it.
note_record *inline_term_note(const char *source, token *t) {
  hide_delimiters(t);
  token *parentheses = t->child;
  while (parentheses && parentheses->type != PAIR_PARENTHESES) parentheses = parentheses->next;
  if (!parentheses) return nullptr;
  return note_new(source, parentheses, parentheses->next, false);
}

// A link destination without the angle brackets around it.
char *destination_copy(const char *d, size_t length) {
  if (length >= 2 && d[0] == '<' && d[length - 1] == '>') return string_copy_max(d + 1, length - 2);
  return string_copy_max(d, length);
}

// The destination's length at p: its run of non-blank characters, cut at
// `room` bytes. False when none starts at p, whatever the room. The scan
// stops at the room's end: on a line of adjacent links or tags, each would
// otherwise measure the whole rest of the line.
bool measure_destination(const char *p, size_t room, size_t *length) {
  const size_t run = scan_nonspace_run_max(p, room ? room : 1);
  *length = run < room ? run : room;
  return run != 0;
}

// Length of a link title that starts with its opening delimiter at p and
// ends before `limit`, through the closing delimiter; 0 when there is none.
size_t title_length(const char *p, const char *limit) {
  char close = *p == '(' ? ')' : *p;
  const char *q = p + 1;
  while (q < limit && *q != close) {
    if (*q == '\n' || *q == '\r') return 0;
    size_t n = utf8_char_length(reinterpret_cast<const unsigned char *>(q), static_cast<size_t>(limit - q));
    if (!n) return 0;
    q += n;
  }
  return q < limit ? static_cast<size_t>(q - p + 1) : 0;
}

// An inline link "(url "title" attributes)" after a bracket.
link_record *inline_link(const char *source, const scratch_pad *pad, const token *parentheses,
                         bool *attributes_refused) {
  const uint64_t close = parentheses->start + parentheses->len - 1;  // the ")"
  uint64_t position = parentheses->child && parentheses->child->next ? parentheses->child->next->start
                                                                     : parentheses->start + 1;
  while (position < close && is_blank(source[position])) ++position;

  char *url = nullptr;
  size_t length = 0;
  if (measure_destination(source + position, position < close ? close - position : 0, &length)) {
    url = destination_copy(source + position, length);
    position += length;
  }

  while (position < close && is_blank(source[position])) ++position;
  char *title = nullptr;
  char c = source[position];
  if (position < close && (c == '(' || c == '\'' || c == '"')) {
    if (size_t length = title_length(source + position, source + close)) {
      title = string_copy_max(source + position + 1, length - 2);
      position += length;
    }
  }
  while (position < close && is_blank(source[position])) ++position;
  size_t run = position < close ? scan_attributes(source + position) : 0;
  if (run > close - position) run = close - position;

  if (run && pad_has_bit(pad, ext::compatibility_mode)) {
    *attributes_refused = true;
    free(url);
    free(title);
    return nullptr;
  }
  // A destination holds no whitespace: it is clean as it stands.
  auto *link = static_cast<link_record *>(calloc(1, sizeof(link_record)));
  if (!link) {
    free(url);
    free(title);
    return nullptr;
  }
  link->url = character_references_decoded(url);
  link->title = character_references_decoded(title);
  free(url);
  free(title);
  if (run) {
    char *attributes = string_copy_max(source + position, run);
    link->attributes = attributes_from_text(attributes);
    free(attributes);
  }
  link->kind_flags = LINK_INLINE;
  return link;
}

bool holds_nested_reference(const token *bracket) {
  for (const token *c = bracket->child; c; c = c->next)
    if (c->type >= PAIR_BRACKET && c->type <= PAIR_BRACKET_VARIABLE && c->type != PAIR_BRACKET_IMAGE)
      return true;
  return false;
}

link_record *lookup_inside(const char *source, const scratch_pad *pad, const token *pair) {
  char *text = text_inside_pair(source, pair);
  link_record *link = link_lookup(pad, text);
  free(text);
  return link;
}

char alignment_letter(const unsigned char *p) {
  while (*p == ' ' || *p == '\t' || (p[0] == 0xC2 && p[1] == 0xA0)) p += *p == 0xC2 ? 2 : 1;
  bool left = *p == ':';
  if (left) ++p;
  if (*p != '-' && *p != '=') return 'n';
  while (*p == '-' || *p == '=') ++p;
  bool right = *p == ':';
  if (right) ++p;
  bool extended = *p == '+';
  if (extended) ++p;
  while (*p == ' ' || *p == '\t' || (p[0] == 0xC2 && p[1] == 0xA0)) p += *p == 0xC2 ? 2 : 1;
  if (*p != '|' && *p != '\n' && *p != '\r' && *p != '\0') return 'n';
  char letter = left && right ? 'c' : left ? 'l' : right ? 'r' : 'n';
  return extended ? static_cast<char>(letter - 'a' + 'A') : letter;
}

void append_alignment(scratch_pad *pad, char letter) {
  if (pad->table_columns + 1 >= pad->table_align_capacity) {
    uint32_t capacity = pad->table_align_capacity ? pad->table_align_capacity * 2 : 48;
    char *grown = static_cast<char *>(realloc(pad->table_align, capacity));
    if (!grown) return;
    pad->table_align = grown;
    pad->table_align_capacity = capacity;
  }
  pad->table_align[pad->table_columns++] = letter;
  pad->table_align[pad->table_columns] = '\0';
}

}  // namespace

link_record *link_lookup(const scratch_pad *pad, const char *text) {
  return static_cast<link_record *>(find_by_clean_or_label(pad->links_by_key, text, true));
}

link_record *find_bracket_link(const char *source, const scratch_pad *pad, const token *bracket,
                               int16_t *skip, bool *temporary) {
  *skip = 0;
  *temporary = false;
  if (!source || !pad || !bracket) return nullptr;
  const token *n = bracket->next;
  if (n && n->type == PAIR_PARENTHESES) {
    bool refused = false;
    if (link_record *link = inline_link(source, pad, n, &refused)) {
      *skip = 1;
      *temporary = true;
      return link;
    }
    if (!refused) return nullptr;
  }
  if (n && n->type == PAIR_BRACKET) {
    char *text = text_inside_pair(source, n);
    if (text && !*text) {
      free(text);
      text = text_inside_pair(source, bracket);
    }
    link_record *link = link_lookup(pad, text);
    free(text);
    *skip = 1;
    return link;
  }
  return holds_nested_reference(bracket) ? nullptr : lookup_inside(source, pad, bracket);
}

link_record *resolve_bracket_link(const char *source, scratch_pad *pad, token *bracket, int16_t *skip,
                                  bool *temporary) {
  link_record *link = find_bracket_link(source, pad, bracket, skip, temporary);
  if (link) hide_delimiters(bracket);
  return link;
}

namespace {

// The defined footnote a reference names. One that holds another reference
// names none, as a link's bracket holding one does not: its note is made of
// what it holds. Its text holds the text of every reference nested in it,
// and looking that up at each level would read the square of their depth.
note_record *named_footnote(const char *source, const scratch_pad *pad, const token *t) {
  if (holds_nested_reference(t)) return nullptr;
  char *text = text_inside_pair(source, t);
  auto *note = static_cast<note_record *>(find_by_clean_or_label(pad->footnotes_by_key, text, true));
  free(text);
  return note;
}

}  // namespace

int footnote_from_bracket(const char *source, scratch_pad *pad, token *t) {
  note_record *note = named_footnote(source, pad, t);
  hide_delimiters(t);
  if (note) return use_note(pad->footnotes_used, note);
  // An undefined footnote is written where it stands.
  note = note_new(source, nullptr, t->child, true);
  return note ? use_new_note(pad->footnotes_used, pad->footnotes_owned, note) : -1;
}

bool footnote_bracket_is_defined(const char *source, const scratch_pad *pad, const token *t) {
  return named_footnote(source, pad, t) != nullptr;
}

int citation_from_bracket(const char *source, scratch_pad *pad, token *t) {
  char *text = text_inside_pair(source, t);
  auto *note = static_cast<note_record *>(find_by_clean_or_label(pad->citations_by_key, text, true));
  free(text);
  if (note) {
    hide_delimiters(t);
    return use_note(pad->citations_used, note);
  }
  if (pad->bibtex_path) return -1;  // citations come from the bibliography file
  hide_delimiters(t);
  note = note_new(source, t, t->child, true);
  if (!note) return -1;
  file_inline_note(pad->citations_by_key, note, false);
  return use_new_note(pad->citations_used, pad->citations_owned, note);
}

int glossary_from_bracket(const char *source, scratch_pad *pad, token *t) {
  char *text = term_reference_text(source, t);
  auto *note = static_cast<note_record *>(find_by_clean_or_label(pad->glossary_by_key, text, false));
  free(text);
  if (note) {
    hide_delimiters(t);
    return use_note(pad->glossary_used, note);
  }
  if (!t->child) return -1;
  note = inline_term_note(source, t);
  if (!note) return -1;
  file_inline_note(pad->glossary_by_key, note, false);
  return use_new_note(pad->glossary_used, pad->glossary_owned, note);
}

int abbreviation_from_bracket(const char *source, scratch_pad *pad, token *t) {
  char *text = term_reference_text(source, t);
  auto *note = static_cast<note_record *>(find_by_clean_or_label(pad->abbreviations_by_key, text, false));
  free(text);
  if (note) return use_note(pad->abbreviations_used, note);
  if (!t->child) return -1;
  note = inline_term_note(source, t);
  if (!note) return -1;
  // The label is the abbreviation; the text is what follows the parentheses.
  free(note->label);
  note->label = note->clean_text ? strdup(note->clean_text) : nullptr;
  free(note->clean_text);
  note->clean_text = nullptr;
  token *content = note->content ? note->content->child : nullptr;
  const token *close = t->child->mate;
  if (content && close && close->start >= content->start)
    note->clean_text = clean_string_from_range(source, content->start, close->start - content->start);
  file_inline_note(pad->abbreviations_by_key, note, true);
  return use_new_note(pad->abbreviations_used, pad->abbreviations_owned, note);
}

char *extract_url(const char *source, size_t start, size_t max_length, size_t *end, bool validate) {
  if (!source) return nullptr;
  size_t length = 0;
  if (!measure_destination(source + start, max_length, &length)) return nullptr;
  if (end) *end = start + length;
  const char *d = source + start;
  char *raw = destination_copy(d, length);
  char *url = clean_string(raw, false);
  free(raw);
  if (url && validate && scan_url(url) != strlen(url)) {
    free(url);
    return nullptr;
  }
  return url;
}

void table_column_alignments(const char *source, token *first_row, scratch_pad *pad) {
  pad->table_columns = 0;
  if (pad->table_align) pad->table_align[0] = '\0';
  if (!first_row) return;
  token *separator = first_row;
  while (separator->next) separator = separator->next;
  if (separator->type != LINE_TABLE_SEPARATOR) return;  // no alignment row: every row is content
  separator->type = SKIPPED;
  for (const token *cell = separator->child; cell; cell = cell->next)
    if (cell->type == TABLE_CELL)
      append_alignment(pad, alignment_letter(reinterpret_cast<const unsigned char *>(source + cell->start)));
}

char *fence_language(const token *fence, const char *source) {
  if (!fence || !source) return nullptr;
  // The fence line's first child is its marker.
  const token *marker = fence->child && fence->child->type == CODE_FENCE_MARKER ? fence->child : fence;
  const char *p = source + marker->start + marker->len;
  while (*p == ' ' || *p == '\t') ++p;
  size_t length = 0;
  while (p[length] && p[length] != ' ' && p[length] != '\t' && p[length] != '\n' && p[length] != '\r')
    ++length;
  return length ? string_copy_max(p, length) : nullptr;
}
