#include "link_definition_lines.h"

#include <cstring>

#include "char_class.h"
#include "dstring.h"
#include "scanners.h"

namespace {

// The end of a line's text, before its line break.
uint64_t text_end(const char *source, const token *line) {
  uint64_t end = line->start + line->len;
  while (end > line->start && (source[end - 1] == '\n' || source[end - 1] == '\r')) --end;
  return end;
}

// Where a line's text starts: after the markers of the containers it stands
// in, which the grammar took off as tokens.
uint64_t text_start(const token *line) { return line->child ? line->child->start : line->start; }

uint64_t skip_blanks(const char *source, uint64_t at, uint64_t end) {
  while (at < end && char_is_whitespace(static_cast<unsigned char>(source[at]))) ++at;
  return at;
}

const token *line_holding(const token *lines, uint64_t offset) {
  for (const token *line = lines; line; line = line->next)
    if (offset < line->start + line->len) return line;
  return lines->tail;
}

bool is_title_mark(char c) { return c == '"' || c == '\'' || c == '('; }

// The pairing's reading of a quote mark: a single quote inside a word, or
// before the "s" after a mark, is an apostrophe, and two single quotes are
// a mark of their own.
bool is_apostrophe(const char *source, uint64_t p) {
  if (source[p] != '\'') return false;
  const unsigned char back = p ? static_cast<unsigned char>(source[p - 1]) : '\n';
  const auto forward = static_cast<unsigned char>(source[p + 1]);
  if (forward == '\'') return true;
  if (!char_is_boundary(back) && !char_is_boundary(forward)) return true;
  return char_is_punctuation(back) && (forward == 's' || forward == 'S') &&
         char_is_boundary(static_cast<unsigned char>(source[p + 2]));
}

// A quote mark before a word, after a blank or punctuation, may open.
bool quote_can_open(const char *source, uint64_t p) {
  const unsigned char back = p ? static_cast<unsigned char>(source[p - 1]) : '\n';
  const auto forward = static_cast<unsigned char>(source[p + 1]);
  return !is_apostrophe(source, p) && (char_is_space_or_line_end(back) || char_is_punctuation(back)) &&
         !char_is_space_or_line_end(forward);
}

// Inside an open title a quote mark after a word closes, one that may open
// opens a title of its own (nested), others are text.
enum class quote_role { neither, opens, closes };

quote_role role_of_quote(const char *source, uint64_t p) {
  if (is_apostrophe(source, p)) return quote_role::neither;
  const unsigned char back = p ? static_cast<unsigned char>(source[p - 1]) : '\n';
  if (!char_is_space_or_line_end(back)) return quote_role::closes;
  return quote_can_open(source, p) ? quote_role::opens : quote_role::neither;
}

// Just past the mark that closes the title opening at `open`, read as the
// pairing will pair it, or 0 when the mark opens no title or the title does
// not close before `end`. Escaped marks are text; parentheses nest, and so
// do quotes of one kind.
uint64_t title_end(const char *source, uint64_t open, uint64_t end) {
  const char mark = source[open];
  if (mark != '(' && !quote_can_open(source, open)) return 0;
  const char close = mark == '(' ? ')' : mark;
  unsigned depth = 1;
  for (uint64_t p = open + 1; p < end; ++p) {
    const char c = source[p];
    if (c == '\\') {
      const auto next = static_cast<unsigned char>(source[p + 1]);
      if (next == '\\' && strchr("()[]", source[p + 2]) && source[p + 2])
        p += 2;
      else if (next == ' ' || char_is_punctuation(next))
        ++p;
      continue;
    }
    if (c != mark && c != close) continue;
    if (c == '\'' && source[p + 1] == '\'') {
      ++p;
      continue;
    }
    if (mark == '(') {
      depth = c == '(' ? depth + 1 : depth - 1;
    } else if (const quote_role role = role_of_quote(source, p); role == quote_role::closes) {
      --depth;
    } else if (role == quote_role::opens) {
      ++depth;
    }
    if (!depth) return p + 1;
  }
  return 0;
}

// The end of the destination that starts at `at`, read as the definition's
// record reads it: in angle brackets (it may hold spaces), in parentheses,
// or a run of visible characters.
uint64_t destination_end(const char *source, uint64_t at, uint64_t end) {
  if (source[at] == '<') {
    if (const void *close = memchr(source + at, '>', end - at))
      return static_cast<uint64_t>(static_cast<const char *>(close) - source) + 1;
  } else if (source[at] == '(') {
    if (uint64_t close = title_end(source, at, end)) return close;
  }
  return at + scan_nonspace_run(source + at);
}

// Whether only blanks, or (but in compatibility mode) attributes and blanks,
// follow from `at` to the line's end: what the definition's record takes.
bool only_attributes_follow(const md_engine *e, uint64_t at, uint64_t end) {
  const char *source = e->source->buffer;
  if (!(e->extensions & ext::compatibility_mode) && at < end) {
    // A copy, since attributes may run on over a line break.
    DString *rest = dstring_new(nullptr);
    dstring_append_bytes(rest, source + at, static_cast<size_t>(end - at));
    at += scan_attributes(rest->buffer);
    dstring_free(rest, true);
  }
  return skip_blanks(source, at, end) == end;
}

// The last line of a link definition: its first line, or the line on which
// a title that opens after the destination (on the first line or at the
// start of the second) closes. None when a title opens on the first line
// and does not close, or other text follows it: the lines are text then.
const token *last_line_of_definition(const md_engine *e, const token *lines) {
  const char *source = e->source->buffer;
  const uint64_t first_end = text_end(source, lines);
  const char *colon = static_cast<const char *>(
      memmem(source + lines->start, static_cast<size_t>(first_end - lines->start), "]:", 2));
  if (!colon) return lines;
  uint64_t at = skip_blanks(source, static_cast<uint64_t>(colon - source) + 2, first_end);
  // A quote in the destination's place opens a title; when none closes, it
  // is the destination's first character.
  const bool in_destination_place = at < first_end && (source[at] == '"' || source[at] == '\'');
  uint64_t title = UINT64_MAX;
  if (in_destination_place) {
    title = at;
  } else if (at < first_end) {
    at = skip_blanks(source, destination_end(source, at, first_end), first_end);
    if (at < first_end && is_title_mark(source[at])) title = at;
  }
  if (title == UINT64_MAX && at == first_end && lines->next) {
    // Only a quoted title stands on a line of its own.
    const token *next = lines->next;
    const uint64_t start = skip_blanks(source, text_start(next), text_end(source, next));
    if (source[start] == '"' || source[start] == '\'') title = start;
  }
  if (title == UINT64_MAX) return lines;

  // A title runs over lines, but for compatibility it closes on its own.
  const token *title_line = line_holding(lines, title);
  const bool compatible = e->extensions & ext::compatibility_mode;
  const uint64_t end = compatible ? text_end(source, title_line) : lines->tail->start + lines->tail->len;
  const uint64_t close = title_end(source, title, end);
  const token *close_line = close ? line_holding(lines, close - 1) : nullptr;
  const bool fits = close && only_attributes_follow(e, close, text_end(source, close_line));
  if (title_line != lines) return fits ? close_line : lines;
  // Text after a title on the first line is left to the record.
  if (close_line == lines) return lines;
  if (fits) return close_line;
  return in_destination_place ? lines : nullptr;
}

}  // namespace

link_definition_lines split_link_definition_lines(const md_engine *e, token *lines) {
  const token *last = last_line_of_definition(e, lines);
  if (!last) return {nullptr, lines};
  token *own = const_cast<token *>(last);
  token *text = own->next;
  if (text) {
    text->prev = nullptr;
    text->tail = lines->tail;
    own->next = nullptr;
    lines->tail = own;
  }
  return {lines, text};
}
