/*
 * Builds the comparison keys and text extracts that cross-references use, from strings, byte
 * ranges or tokens. Token-based functions read their text through offsets into the source, so the
 * source must be the one the tokens were made from. The label path ends in label_from_range and
 * the clean path in clean_range; the wrappers only work out the range, usually cutting it at the
 * first NUL. Copies come from malloc and belong to the caller, and a null input or failed
 * allocation gives null. header_manual_label is the exception that changes the token tree.
 */
#include "labels.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "stack.h"
#include "token_types.h"
#include "utf8.h"

namespace {

// The length of the text up to `limit` bytes or its first NUL.
size_t bounded_length(const char *text, size_t limit) {
  // The search stops at the limit, so the text needs no terminator within that range.
  const void *nul = memchr(text, 0, limit);
  return nul ? static_cast<size_t>(static_cast<const char *>(nul) - text) : limit;
}

}  // namespace

char *string_copy_max(const char *text, size_t n) {
  if (!text) return nullptr;
  size_t length = bounded_length(text, n);
  char *copy = static_cast<char *>(malloc(length + 1));
  if (!copy) return nullptr;
  memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

namespace {

// What each byte becomes in a label: the lowercased letter, the digit or
// mark itself, or 0 when it is dropped.
constexpr std::array<char, 256> make_label_bytes() {
  // Entries not set below stay 0, which drops spaces, other punctuation and stray bytes from 0x80
  // up.
  std::array<char, 256> table{};
  for (unsigned c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
  for (unsigned c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c);
  for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c + 32);
  for (unsigned char c : "-.:_") table[c] = static_cast<char>(c);
  table[0] = 0;
  return table;
}
constexpr std::array<char, 256> label_bytes = make_label_bytes();

constexpr std::array<bool, 256> make_whitespace_or_backslash() {
  std::array<bool, 256> table{};
  for (unsigned char c : "\t\n\r \\") table[c] = true;
  // The loop also visits the literal's terminating NUL and marks it; this undoes that.
  table[0] = false;
  return table;
}
// The bytes a clean form does not copy as they stand.
constexpr std::array<bool, 256> whitespace_or_backslash = make_whitespace_or_backslash();

}  // namespace

// Walks the bytes once, keeping multi-byte characters whole and passing the rest through
// label_bytes. For example "My Table 2.1!" becomes "mytable2.1". Only ASCII letters are
// lowercased, so "Ä" and "ä" give different labels. Input with nothing to keep gives an empty
// string, not null.
char *label_from_range(const char *text, size_t length) {
  if (!text) return nullptr;
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  // Each input byte writes at most one output byte, so the input's length plus a terminator is
  // enough.
  char *label = static_cast<char *>(malloc(length + 1));
  if (!label) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (s[i] >= 0xC0 && i + 1 < length && utf8_is_continuation(s[i + 1])) {
      if (const size_t separator = line_separator_length(text + i, length - i)) {
        // The loop's own increment steps over the last byte of the separator.
        i += separator - 1;  // a line end, as LF is
        continue;
      }
      // A multi-byte character stays as it is; an ASCII byte never starts one.
      label[out++] = static_cast<char>(s[i]);
      while (i + 1 < length && utf8_is_continuation(s[i + 1])) label[out++] = static_cast<char>(s[++i]);
    } else if (char kept = label_bytes[s[i]]) {
      label[out++] = kept;
    }
  }
  label[out] = '\0';
  return label;
}

char *label_from_string(const char *text) { return text ? label_from_range(text, strlen(text)) : nullptr; }

char *label_from_token(const char *source, const token *t) {
  if (!source || !t) return nullptr;
  return label_from_range(source + t->start, bounded_length(source + t->start, t->len));
}

// Walks back from the header's last token, over trailing markers, whitespace and line ends, and
// lets the first token of substance decide. A bracket pair that qualifies is retyped in the tree,
// so a later call finds MANUAL_LABEL straight away.
token *header_manual_label(token *header, const char *source) {
  if (!header || !header->child || !source) return nullptr;
  for (token *t = header->child->tail; t; t = t->prev) {
    switch (t->type) {
      case TAB:
      case FOUR_SPACES:
      case SHORT_SPACES:
      case HEADER_MARKER_1:
      case HEADER_MARKER_2:
      case HEADER_MARKER_3:
      case HEADER_MARKER_4:
      case HEADER_MARKER_5:
      case HEADER_MARKER_6:
      case SKIPPED:
      case HARD_LINE_BREAK:
      case LINE_END: continue;
      case TEXT:
        if (t->len == 1 && source[t->start] == ' ') continue;
        return nullptr;
      case MANUAL_LABEL: return t;
      case PAIR_BRACKET: {
        // An odd run of brackets before it makes it the label half of [text][label].
        size_t preceding = 0;
        // Brackets pair up from the left: in [a][b] the last has one before it and is refused,
        // while in [a][b][c] it has two and is taken as the label.
        for (const token *p = t->prev; p && p->type == PAIR_BRACKET; p = p->prev) ++preceding;
        if (preceding % 2) return nullptr;
        t->type = MANUAL_LABEL;
        return t;
      }
      default: return nullptr;
    }
  }
  return nullptr;
}

// Collapses each run of whitespace to one space and trims both ends, turning a backslash before a
// line end into a newline. Unlike the wrappers, it does not stop at a NUL within the length.
char *clean_range(const char *text, size_t length, bool lowercase) {
  if (!text) return nullptr;
  char *clean = static_cast<char *>(malloc(length + 1));
  if (!clean) return nullptr;
  size_t out = 0;
  // Starting as if after whitespace drops leading blanks.
  bool after_whitespace = true;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!whitespace_or_backslash[c]) {  // most bytes
      clean[out++] = static_cast<char>(lowercase ? ascii_lower(c) : c);
      after_whitespace = false;
      continue;
    }
    switch (c) {
      case '\t':
      case '\n':
      case '\r':
      case ' ':
        if (!after_whitespace) clean[out++] = ' ';
        after_whitespace = true;
        break;
      case '\\':
        if (i + 1 < length && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
          clean[out++] = '\n';
          // The line end itself and any indentation after it are then swallowed, so "a\", a
          // newline and "  b" become "a", a newline and "b".
          after_whitespace = true;
        } else {
          clean[out++] = '\\';
          after_whitespace = false;
        }
        break;
      default: clean[out++] = static_cast<char>(lowercase ? ascii_lower(c) : c); after_whitespace = false;
    }
  }
  // At most one space can trail from a run, but escaped line ends can leave several newlines,
  // hence the loop.
  while (out && (clean[out - 1] == ' ' || clean[out - 1] == '\t' || clean[out - 1] == '\n' ||
                 clean[out - 1] == '\r'))
    --out;
  clean[out] = '\0';
  return clean;
}

char *clean_string(const char *text, bool lowercase) {
  return text ? clean_range(text, strlen(text), lowercase) : nullptr;
}

char *clean_string_from_range(const char *source, size_t start, size_t length) {
  if (!source) return nullptr;
  return clean_range(source + start, bounded_length(source + start, length), false);
}

// Where the text between a pair's delimiters lies.
static bool inside_pair(const token *t, uint64_t *start, uint64_t *length) {
  // The first child must be the opening delimiter; a pair without children has no inside. With a
  // matched closer, a token of length 7 with delimiters of 2 yields 3 bytes from offset 2. Without
  // one, the opener's length comes off the front and a single byte off the end. A token too short
  // for its delimiters gives length 0 rather than wrapping around.
  if (!t || !t->child) return false;
  const token *opener = t->child;
  if (opener->mate) {
    // The closer's length comes off both ends.
    uint64_t cut = opener->mate->len;
    *start = t->start + cut;
    *length = t->len > 2 * cut ? t->len - 2 * cut : 0;
  } else {
    *start = t->start + opener->len;
    *length = t->len > opener->len + 1 ? t->len - opener->len - 1 : 0;
  }
  return true;
}

char *text_inside_pair(const char *source, const token *t) {
  uint64_t start, length;
  if (!source || !inside_pair(t, &start, &length)) return nullptr;
  return string_copy_max(source + start, length);
}

char *clean_inside_pair(const char *source, const token *t, bool lowercase) {
  uint64_t start, length;
  if (!source || !inside_pair(t, &start, &length)) return nullptr;
  return clean_range(source + start, bounded_length(source + start, length), lowercase);
}

char *clean_text_inside_pair(const char *source, const token *t) {
  return clean_inside_pair(source, t, false);
}

static bool is_emphasis_span(const token *t) { return t->type == PAIR_EMPHASIS || t->type == PAIR_STRONG; }

// Any other token is copied as its whole source range, children included, so only emphasis spans
// need to be descended into.
static void append_raw_leaf(DString *out, const char *source, const token *t) {
  switch (t->type) {
    case EMPHASIS_START:
    case EMPHASIS_END:
    case STRONG_START:
    case STRONG_END:
    case SKIPPED: return;
    default: dstring_append_bytes(out, source + t->start, t->len);
  }
}

// Iterative, so that deeply nested emphasis cannot exhaust the call stack.
void token_tree_append_raw(DString *out, const char *source, const token *t) {
  // Only the given token is written, not its siblings: the walk begins at its child and ends when
  // the stack runs dry.
  if (!out || !source || !t) return;
  if (!is_emphasis_span(t)) {
    append_raw_leaf(out, source, t);
    return;
  }
  stack *open_spans = stack_new();
  const token *walk = t->child;
  for (;;) {
    if (!walk) {
      if (!open_spans->count) break;
      // The end of a child list resumes after the span that held it; if that span was the last in
      // its own list, the next round pops again.
      walk = static_cast<const token *>(stack_pop(open_spans))->next;
    } else if (is_emphasis_span(walk)) {
      stack_push(open_spans, const_cast<token *>(walk));
      walk = walk->child;
    } else {
      append_raw_leaf(out, source, walk);
      walk = walk->next;
    }
  }
  stack_free(open_spans);
}
