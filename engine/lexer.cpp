#include "lexer.h"

#include "block_parser.h"
#include "char_class.h"
#include "lexer_tables.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"

namespace {

void classify_line(md_engine *e, token *line);

// Builds the document token line by line while the lexer walks the bytes.
// Bytes that start no rule collect in a pending stretch that becomes one text
// token when the next token is emitted.
struct line_builder {
  md_engine *e;
  const unsigned char *text;
  size_t length;
  bool stop_after_empty_line;

  // Where finished lines go: the document's children, or, given a feed, the
  // block grammar as soon as no later line can change how a line classifies.
  line_feed *feed = nullptr;
  bool feeding = false;

  token *document = nullptr;
  token *line = nullptr;
  size_t pending_start = 0;
  size_t lines_end = 0;  // where the last finished line ends
  bool first_line = true;
  bool stopped = false;

  unsigned char at(size_t p) const { return p < length ? text[p] : 0; }

  size_t space_at(size_t p) const {
    if (p >= length) return 0;
    if (text[p] == ' ') return 1;
    if (text[p] == 0xC2 && at(p + 1) == 0xA0) return 2;
    return 0;
  }

  size_t line_break_at(size_t p) const {
    if (p >= length) return 0;
    if (text[p] == '\n') return 1;
    if (text[p] == '\r') return at(p + 1) == '\n' ? 2 : 1;
    return 0;
  }

  bool non_space_at(size_t p) const {
    unsigned char c = at(p);
    return c != 0 && c != ' ' && c != '\t' && c != '\n' && c != '\r' && space_at(p) == 0;
  }

  void append(uint16_t type, size_t start, size_t len) {
    token_append_child(line, token_new(type, start, len));
  }

  void flush_text(size_t upto) {
    if (pending_start < upto) append(TEXT, pending_start, upto - pending_start);
    pending_start = upto;
  }

  size_t emit(uint16_t type, size_t start, size_t len) {
    flush_text(start);
    append(type, start, len);
    pending_start = start + len;
    return pending_start;
  }

  void start_line(size_t start) {
    line = token_new(DOCUMENT, start, 0);
    pending_start = start;
  }

  void finish_line(size_t end) {
    line->len = end - line->start;
    lines_end = end;
    classify_line(e, line);
    if (first_line) {
      apply_first_line_metadata_rules();
      // While metadata is allowed, an empty line further on still changes
      // how the grammar classifies lines again: they wait for the end.
      feeding = feed && !e->allow_metadata;
    }
    first_line = false;
    if (stop_after_empty_line && line->type == LINE_EMPTY) stopped = true;
    if (feeding)
      line_feed_add(feed, line);
    else
      token_append_child(document, line);
  }

  // A key, a colon and nothing but whitespace: a plain line, not metadata.
  bool is_key_without_value() const {
    size_t p = line->start, end = line->start + line->len;
    if (p >= end || !ascii_is_alnum(text[p])) return false;
    for (++p; p < end; ++p) {
      unsigned char c = text[p];
      if (ascii_is_alnum(c) || c == ' ' || c == '\t' || c == '_' || c == '.' || c == '-') continue;
      if (c == 0xC2 && p + 1 < end && text[p + 1] == 0xA0) {
        ++p;
        continue;
      }
      break;
    }
    if (p >= end || text[p] != ':') return false;
    for (++p; p < end; ++p) {
      unsigned char c = text[p];
      if (c == '\n' || c == '\r' || c == 0) return true;
      if (c == ' ' || c == '\t') continue;
      if (c == 0xC2 && p + 1 < end && text[p + 1] == 0xA0) {
        ++p;
        continue;
      }
      return false;
    }
    return true;
  }

  void apply_first_line_metadata_rules() {
    if (!e->allow_metadata) return;
    if (line->type == LINE_METADATA && is_key_without_value()) {
      line->type = LINE_PLAIN;
      e->allow_metadata = false;
    } else if (line->type == LINE_SETEXT_DASHES) {
      line->type = LINE_METADATA_OPENER;
    } else if (line->type != LINE_METADATA) {
      e->allow_metadata = false;
    }
  }

  // A line-end token running from `start` through the line break at `brk`.
  // When one space and a non-space follow, the next line opens with that
  // space as its own one-space indent token.
  size_t end_line(size_t start, size_t brk, uint16_t type) {
    size_t after = brk + line_break_at(brk);
    flush_text(start);
    append(type, start, after - start);
    finish_line(after);
    start_line(after);
    size_t indent = space_at(after);
    if (indent && non_space_at(after + indent)) return emit(SHORT_SPACES, after, indent);
    return after;
  }

  size_t lex_spaces(size_t p) {
    size_t q = p, count = 0;
    for (size_t s; (s = space_at(q)); q += s) ++count;
    if (line_break_at(q)) return end_line(p, q, count == 1 ? LINE_END : HARD_LINE_BREAK);
    while (count >= 4) {
      size_t chunk = p;
      for (int i = 0; i < 4; ++i) chunk += space_at(chunk);
      p = emit(FOUR_SPACES, p, chunk - p);
      count -= 4;
    }
    if (count >= 2 || (count == 1 && at(q) == '\t')) return emit(SHORT_SPACES, p, q - p);
    return q;  // a single space stays in the text
  }

  size_t lex_hashes(size_t p) {
    size_t run = 0;
    while (at(p + run) == '#') ++run;
    if (run > 6) {
      // Every "#" but the last six starts a run of seven or more.
      for (size_t i = 0; i < run - 6; ++i) p = emit(LONE_HASH, p, 1);
      return p;
    }
    size_t q = p + run;
    for (;;) {
      if (at(q) == '\t')
        ++q;
      else if (size_t s = space_at(q))
        q += s;
      else
        break;
    }
    if (q > p + run || at(q) == 0 || line_break_at(q))
      return emit(static_cast<uint16_t>(HASH_1 + run - 1), p, q - p);
    return emit(LONE_HASH, p, 1);
  }

  size_t lex_ampersand(size_t p) {
    auto lower_is = [&](size_t i, char c) { return ascii_lower(at(p + i)) == c; };
    if (lower_is(1, 'a') && lower_is(2, 'm') && lower_is(3, 'p') && at(p + 4) == ';')
      return emit(AMPERSAND_ENTITY, p, 5);
    size_t q = p + 1;
    bool (*digit)(unsigned char) = ascii_is_alnum;
    if (at(q) == '#') {
      ++q;
      digit = ascii_is_digit;
      if ((at(q) | 0x20) == 'x' && ascii_is_hex_digit(at(q + 1))) {
        ++q;
        digit = ascii_is_hex_digit;
      }
    }
    size_t digits = q;
    while (digit(at(q))) ++q;
    if (q > digits && at(q) == ';') return emit(HTML_ENTITY, p, q + 1 - p);
    return emit(AMPERSAND, p, 1);
  }

  size_t lex_dashes(size_t p) {
    unsigned char second = at(p + 1), third = at(p + 2);
    if (second != '-') return emit(EN_DASH, p, 1);
    if (third == '-') return emit(EM_DASH, p, 3);
    if (third == '>') return emit(HTML_COMMENT_CLOSE, p, 3);
    if (third == '}') return emit(CRITIC_DELETE_CLOSE, p, 3);
    return emit(EN_DASH, p, 2);
  }

  size_t lex_digits(size_t p) {
    size_t q = p;
    while (ascii_is_digit(at(q))) ++q;
    if (at(q) == '.') {
      size_t after = q + 1;
      unsigned char c = at(after);
      if (c == 0 || c == '\t' || line_break_at(after) || space_at(after))
        return emit(NUMBER_MARKER, p, after - p);
    }
    return q;  // the whole run of digits is text
  }

  size_t lex_brace(size_t p) {
    unsigned char second = at(p + 1), third = at(p + 2);
    if (third == second) {
      switch (second) {
        case '+': return emit(CRITIC_ADD_OPEN, p, 3);
        case '-': return emit(CRITIC_DELETE_OPEN, p, 3);
        case '=': return emit(CRITIC_HIGHLIGHT_OPEN, p, 3);
        case '>': return emit(CRITIC_COMMENT_OPEN, p, 3);
        case '~': return emit(CRITIC_SUBSTITUTE_OPEN, p, 3);
        default: break;
      }
    }
    if (second == '{') {
      if (third == 'T' && at(p + 3) == 'O' && at(p + 4) == 'C') {
        if (at(p + 5) == '}' && at(p + 6) == '}') return emit(TOC_MARKER, p, 7);
        if (at(p + 5) == ':' && ascii_is_digit(at(p + 6))) {
          if (at(p + 7) == '}' && at(p + 8) == '}') return emit(TOC_MARKER_LEVEL, p, 9);
          if (at(p + 7) == '-' && ascii_is_digit(at(p + 8)) && at(p + 9) == '}' && at(p + 10) == '}')
            return emit(TOC_MARKER_RANGE, p, 11);
        }
      }
      return emit(TRANSCLUSION_OPEN, p, 2);
    }
    if (second == '=') return emit(RAW_FILTER_OPEN, p, 2);
    return emit(BRACE_OPEN, p, 1);
  }

  size_t lex_backslash(size_t p) {
    unsigned char next = at(p + 1);
    if (line_break_at(p + 1)) return end_line(p, p + 1, HARD_LINE_BREAK);
    if (next == '\\') {
      switch (at(p + 2)) {
        case '(': return emit(MATH_PAREN_OPEN, p, 3);
        case ')': return emit(MATH_PAREN_CLOSE, p, 3);
        case '[': return emit(MATH_BRACKET_OPEN, p, 3);
        case ']': return emit(MATH_BRACKET_CLOSE, p, 3);
        default: return emit(ESCAPED_CHARACTER, p, 2);
      }
    }
    if (next == ' ' || ascii_is_punctuation(next)) return emit(ESCAPED_CHARACTER, p, 2);
    if (size_t s = space_at(p + 1)) return emit(ESCAPED_CHARACTER, p, 1 + s);
    return emit(LONE_BACKSLASH, p, 1);
  }

  size_t run_of(size_t p, unsigned char c) const {
    size_t q = p;
    while (at(q) == c) ++q;
    return q - p;
  }

  // Lexes at a byte that may start a rule; returns the next position.
  size_t lex_at(size_t p) {
    unsigned char c = text[p];
    unsigned char next = at(p + 1);
    switch (c) {
      case '\t': return emit(TAB, p, 1);
      case '\n':
      case '\r': return end_line(p, p, LINE_END);
      case ' ': return lex_spaces(p);
      case 0xC2: return next == 0xA0 ? lex_spaces(p) : p + 1;
      case '\\': return lex_backslash(p);
      case '!': return next == '[' ? emit(BRACKET_IMAGE_OPEN, p, 2) : p + 1;
      case '"': return emit(DOUBLE_QUOTE, p, 1);
      case '\'': return next == '\'' ? emit(DOUBLE_APOSTROPHE, p, 2) : emit(SINGLE_QUOTE, p, 1);
      case '#': return lex_hashes(p);
      case '$': return next == '$' ? emit(MATH_DOUBLE_DOLLAR, p, 2) : emit(MATH_DOLLAR, p, 1);
      case '%': return emit(PERCENT, p, 1);
      case '&': return lex_ampersand(p);
      case '(': return emit(PAREN_OPEN, p, 1);
      case ')': return emit(PAREN_CLOSE, p, 1);
      case '*': return emit(STAR, p, 1);
      case '/': return emit(SLASH, p, 1);
      case ':': return emit(COLON, p, 1);
      case '>': return emit(ANGLE_CLOSE, p, 1);
      case ']': return emit(BRACKET_CLOSE, p, 1);
      case '_': return emit(UNDERSCORE, p, 1);
      case '^': return emit(CARET, p, 1);
      case '+': return next == '+' && at(p + 2) == '}' ? emit(CRITIC_ADD_CLOSE, p, 3) : emit(PLUS, p, 1);
      case '-': return lex_dashes(p);
      case '.':
        if (next == '.' && at(p + 2) == '.') return emit(ELLIPSIS, p, 3);
        if (next == ' ' && at(p + 2) == '.' && at(p + 3) == ' ' && at(p + 4) == '.')
          return emit(ELLIPSIS, p, 5);
        return p + 1;
      case '<':
        if (next == '!' && at(p + 2) == '-' && at(p + 3) == '-') return emit(HTML_COMMENT_OPEN, p, 4);
        if (next == '<' && at(p + 2) == '}') return emit(CRITIC_COMMENT_CLOSE, p, 3);
        return emit(ANGLE_OPEN, p, 1);
      case '=':
        return next == '=' && at(p + 2) == '}' ? emit(CRITIC_HIGHLIGHT_CLOSE, p, 3) : emit(EQUALS, p, 1);
      case '[':
        switch (next) {
          case '#': return emit(BRACKET_CITATION_OPEN, p, 2);
          case '%': return emit(BRACKET_VARIABLE_OPEN, p, 2);
          case '>': return emit(BRACKET_ABBREVIATION_OPEN, p, 2);
          case '?': return emit(BRACKET_GLOSSARY_OPEN, p, 2);
          case '^': return emit(BRACKET_FOOTNOTE_OPEN, p, 2);
          default: return emit(BRACKET_OPEN, p, 1);
        }
      case '|': line->holds_pipe = 1; return emit(PIPE_RUN, p, run_of(p, '|'));
      case '`': return emit(BACKTICK_RUN, p, run_of(p, '`'));
      case '{': return lex_brace(p);
      case '}': return next == '}' ? emit(TRANSCLUSION_CLOSE, p, 2) : emit(BRACE_CLOSE, p, 1);
      case '~':
        if (next == '>') return emit(CRITIC_SUBSTITUTE_SPLIT, p, 2);
        if (next == '~')
          return at(p + 2) == '}' ? emit(CRITIC_SUBSTITUTE_CLOSE, p, 3) : emit(STRIKE_MARKER, p, 2);
        return emit(TILDE, p, 1);
      default:
        if (ascii_is_digit(c)) return lex_digits(p);
        return p + 1;
    }
  }

  token *run() {
    if (!document) document = token_new(DOCUMENT, 0, 0);
    start_line(0);
    size_t p = 0;
    while (p < length && !stopped) {
      // Plain bytes, with the bounds test taken once for four of them.
      while (p + 4 <= length) {
        if (lexer_rule_start[text[p]]) break;
        if (lexer_rule_start[text[p + 1]]) {
          p += 1;
          break;
        }
        if (lexer_rule_start[text[p + 2]]) {
          p += 2;
          break;
        }
        if (lexer_rule_start[text[p + 3]]) {
          p += 3;
          break;
        }
        p += 4;
      }
      if (p >= length) break;  // a prefix parse stops at its length, not at the NUL
      unsigned char c = text[p];
      if (!lexer_rule_start[c]) {
        ++p;
        continue;
      }
      // A single space between words stays in the text.
      if (c == ' ' && p + 1 < length && !space_may_continue[text[p + 1]]) {
        ++p;
        continue;
      }
      if (c == 0) {
        // A NUL ends the scan: the rest becomes one text token.
        flush_text(length);
        p = length;
        break;
      }
      p = lex_at(p);
    }
    if (!stopped) {
      flush_text(length);
      finish_line(length);
    } else {
      token_free(line);  // the line opened after the empty line that stopped the scan
    }
    document->len = lines_end;
    if (feed) {
      for (token *waiting = document->child; waiting;) {
        token *next = waiting->next;
        line_feed_add(feed, waiting);
        waiting = next;
      }
      document->child = nullptr;
      line_feed_end(feed);
    }
    return document;
  }
};

// --- Line classification ---------------------------------------------------

bool is_one_space_text(const token *t, const unsigned char *text) {
  if (t->type != TEXT) return false;
  if (t->len == 1) return text[t->start] == ' ';
  return t->len == 2 && text[t->start] == 0xC2 && text[t->start + 1] == 0xA0;
}

bool is_line_end(uint16_t type) { return type == HARD_LINE_BREAK || type == LINE_END; }
bool is_dash(uint16_t type) { return type == EM_DASH || type == EN_DASH; }

// Whitespace after a list marker does not belong to the item's text.
void strip_after_marker(token *line, token *marker, const unsigned char *text) {
  while (marker->next && token_is_space_run(marker->next->type)) token_remove_child(line, marker->next);
  token *following = marker->next;
  if (!following || following->type != TEXT) return;
  while (following->len && (text[following->start] == ' ' || text[following->start] == '\t')) {
    ++following->start;
    --following->len;
  }
  if (following->len == 0) token_remove_child(line, following);
}

bool starts_with_space_or_tab(const token *t, const unsigned char *text) {
  return t && t->len && (text[t->start] == ' ' || text[t->start] == '\t');
}

uint16_t classify_list_item(token *line, token *marker, const unsigned char *text) {
  if (!starts_with_space_or_tab(marker->next, text)) return LINE_PLAIN;
  marker->type = BULLET_MARKER;
  strip_after_marker(line, marker, text);
  return LINE_BULLET_ITEM;
}

// A list nested n deep classifies each of its lines anew at every level,
// after taking off one indentation or marker token from the front. Walks
// along such a line would cost its length at every level; instead a line
// remembers where its last walk stopped. Lines only lose tokens at their
// front (and whitespace right after a marker), so a walk from a later
// token that starts before that stop meets the same tokens and ends alike.
enum walk_memo_kind : uint16_t {
  WALK_NONE = 0,
  WALK_BLANKS = 1,  // over space runs after an indentation token
  WALK_MARKS = 2,   // over a thematic break's marks; stopped by something else
};

bool memo_applies(const token *line, const token *from, walk_memo_kind kind) {
  return line->walk_memo == kind && from->start < line->walk_stop;
}

// Whether nothing but space runs and the line end follow t.
bool only_blanks_follow(token *line, const token *t) {
  if (memo_applies(line, t, WALK_BLANKS)) return line->walk_found_blank;
  const token *rest = t->next;
  while (rest && token_is_space_run(rest->type)) rest = rest->next;
  const bool blank = !rest || (is_line_end(rest->type) && !rest->next);
  line->walk_memo = WALK_BLANKS;
  line->walk_stop = rest ? rest->start : UINT32_MAX;
  line->walk_found_blank = blank;
  return blank;
}

// Three or more "*", "_" or dash characters, with only spaces in between.
bool is_thematic_break(token *line, const token *first, const unsigned char *text) {
  if (memo_applies(line, first, WALK_MARKS)) return false;
  size_t count = 0;
  for (const token *t = first; t; t = t->next) {
    bool same = is_dash(first->type) ? is_dash(t->type) : t->type == first->type;
    if (same)
      count += is_dash(first->type) ? t->len : 1;
    else if (is_line_end(t->type))
      return count >= 3;
    else if (!token_is_space_run(t->type) && !is_one_space_text(t, text)) {
      line->walk_memo = WALK_MARKS;
      line->walk_stop = t->start;
      return false;
    }
  }
  return count >= 3;
}

bool is_atx_header(const token *marker, const token *line, const unsigned char *text) {
  size_t hashes = marker->type - HASH_1 + 1;
  if (marker->len <= hashes) return false;  // no whitespace after the hashes
  size_t content = marker->start + marker->len, end = line->start + line->len;
  if (content >= end || text[content] == '\n' || text[content] == '\r') return false;
  return utf8_char_length(text + content, end - content) > 0;
}

// A closing run of hashes counts only after a space or tab: the "#" glued
// to a word ("# C#", "# foo#") is the heading's text.
void mark_atx_header(token *marker, const unsigned char *text) {
  marker->type = static_cast<uint16_t>(marker->type + (HEADER_MARKER_1 - HASH_1));
  token *last = nullptr;
  for (token *t = marker->next; t; t = t->next)
    if (!token_is_space_run(t->type) && !(t->type >= HARD_LINE_BREAK && t->type <= LINE_END)) last = t;
  if (last && token_is_hash_run(last->type) &&
      char_is_whitespace(text[last->start - 1]))
    last->type = static_cast<uint16_t>(last->type + (HEADER_MARKER_1 - HASH_1));
}

bool only_line_end_follows(const token *t) {
  return !t->next || (is_line_end(t->next->type) && !t->next->next);
}

uint16_t fence_type(const token *run, uint16_t base) {
  if (run->len == 3) return base;
  if (run->len == 4) return base + 1;
  return base + 2;
}

}  // namespace

token *tokenize_lines(md_engine *e, size_t length, bool stop_after_empty_line) {
  if (!e || !e->source) return nullptr;
  if (length > e->source->length) length = e->source->length;
  e->allow_metadata = !(e->extensions & (ext::compatibility_mode | ext::no_metadata));
  line_builder builder{e, reinterpret_cast<const unsigned char *>(e->source->buffer), length,
                       stop_after_empty_line};
  return builder.run();
}

token *tokenize_and_parse_lines(md_engine *e, size_t length, inline_steps *steps) {
  if (!e || !e->source) return nullptr;
  if (length > e->source->length) length = e->source->length;
  e->allow_metadata = !(e->extensions & (ext::compatibility_mode | ext::no_metadata));
  line_builder builder{e, reinterpret_cast<const unsigned char *>(e->source->buffer), length, false};
  builder.document = token_new(DOCUMENT, 0, 0);
  builder.feed = line_feed_begin(e, builder.document, steps);
  return builder.run();
}

void assign_line_type(md_engine *e, token *line) { classify_line(e, line); }

namespace {

void classify_line(md_engine *e, token *line) {
  if (!line) return;
  token *first = line->child;
  if (!first) {
    line->type = LINE_EMPTY;
    return;
  }
  const unsigned char *text = reinterpret_cast<const unsigned char *>(e->source->buffer);
  const char *line_start = e->source->buffer + first->start;
  const bool compat = e->extensions & ext::compatibility_mode;
  const bool notes = e->extensions & ext::notes;

  token *t = first;
  if (t->type == SHORT_SPACES || is_one_space_text(t, text)) t = t->next;
  if (!t) {
    line->type = LINE_EMPTY;
    return;
  }
  // A line is classified again at every level of nesting that holds it,
  // often with nothing taken off its front: the answer is the one it had.
  const uint16_t deciding_type = t->type;
  if (line->classified && line->classified_at == first->start &&
      (line->classification >> 16) == deciding_type) {
    line->type = static_cast<uint16_t>(line->classification & 0xFFFF);
    if (line->type == LINE_EMPTY) e->allow_metadata = false;
    return;
  }
  const bool metadata_allowed = e->allow_metadata;
  const char *at_token = e->source->buffer + t->start;

  uint16_t type = LINE_PLAIN;
  switch (t->type) {
    case BRACKET_OPEN:
      if (compat ? scan_link_definition_plain(line_start) : scan_link_definition(line_start))
        type = LINE_LINK_DEFINITION;
      break;
    case BRACKET_ABBREVIATION_OPEN:
    case BRACKET_CITATION_OPEN:
    case BRACKET_FOOTNOTE_OPEN:
    case BRACKET_GLOSSARY_OPEN:
      if (!notes) {
        if (scan_link_definition_plain(line_start)) type = LINE_LINK_DEFINITION;
      } else if (t->type == BRACKET_ABBREVIATION_OPEN) {
        if (scan_abbreviation_definition(line_start)) type = LINE_ABBREVIATION_DEFINITION;
      } else if (t->type == BRACKET_CITATION_OPEN) {
        if (scan_citation_definition(line_start)) type = LINE_CITATION_DEFINITION;
      } else if (t->type == BRACKET_FOOTNOTE_OPEN) {
        if (scan_footnote_definition(line_start)) type = LINE_FOOTNOTE_DEFINITION;
      } else if (scan_glossary_definition(line_start)) {
        type = LINE_GLOSSARY_DEFINITION;
      }
      break;
    case ANGLE_OPEN:
      if (scan_html_block(line_start)) type = LINE_HTML;
      break;
    case ANGLE_CLOSE:
      type = LINE_BLOCKQUOTE;
      t->type = BLOCKQUOTE_MARKER;
      break;
    case BACKTICK_RUN:
      if (compat) break;
      if (scan_fence(at_token))
        type = fence_type(t, LINE_FENCE_3);
      else if (scan_fence_start(at_token))
        type = fence_type(t, LINE_FENCE_INFO_3);
      break;
    case COLON:
      if (!compat && scan_definition_line(at_token)) type = LINE_DEFINITION;
      break;
    case EM_DASH:
    case EN_DASH:
      if (scan_setext_underline(at_token)) {
        type = LINE_SETEXT_DASHES;
        break;
      }
      [[fallthrough]];
    case STAR:
    case UNDERSCORE:
      if (is_thematic_break(line, t, text))
        type = LINE_THEMATIC_BREAK;
      else if (t->type == STAR || (is_dash(t->type) && t->len == 1))
        type = classify_list_item(line, t, text);
      break;
    case HTML_COMMENT_OPEN:
      if (only_line_end_follows(t)) type = LINE_COMMENT_START;
      break;
    case HTML_COMMENT_CLOSE:
      if (only_line_end_follows(t)) type = LINE_COMMENT_END;
      break;
    case EQUALS:
      if (scan_setext_underline(at_token)) type = LINE_SETEXT_EQUALS;
      break;
    case PIPE_RUN:
      if (!compat) type = scan_table_separator(line_start) ? LINE_TABLE_SEPARATOR : LINE_TABLE_ROW;
      break;
    case TEXT:
      if (e->allow_metadata && !compat && !scan_url(line_start) && scan_meta_line(line_start))
        type = LINE_METADATA;
      break;
    case PLUS: type = classify_list_item(line, t, text); break;
    case TAB:
    case FOUR_SPACES: {
      if (only_blanks_follow(line, t)) {
        type = LINE_EMPTY;
        e->allow_metadata = false;
      } else {
        type = t->type == TAB ? LINE_INDENTED_TAB : LINE_INDENTED_SPACES;
      }
      break;
    }
    case HASH_1:
    case HASH_2:
    case HASH_3:
    case HASH_4:
    case HASH_5:
    case HASH_6:
      if (is_atx_header(t, line, text)) {
        type = static_cast<uint16_t>(LINE_ATX_1 + (t->type - HASH_1));
        mark_atx_header(t, text);
      }
      break;
    case TOC_MARKER:
    case TOC_MARKER_LEVEL:
    case TOC_MARKER_RANGE:
      if (!compat) type = LINE_TOC;
      break;
    case HARD_LINE_BREAK:
    case LINE_END:
      type = LINE_EMPTY;
      e->allow_metadata = false;
      break;
    case NUMBER_MARKER:
      if (!t->next || starts_with_space_or_tab(t->next, text)) {
        type = LINE_ENUMERATED_ITEM;
        t->type = ENUMERATED_MARKER;
        strip_after_marker(line, t, text);
      } else {
        t->type = TEXT;
      }
      break;
    default: break;
  }

  // No "|" run is ever removed from a line, nor does one stand before t:
  // the lexer's mark tells whether one follows.
  if (type == LINE_PLAIN && !compat && line->holds_pipe)
    type = scan_table_separator(line_start) ? LINE_TABLE_SEPARATOR : LINE_TABLE_ROW;
  line->type = type;

  // Remembered unless classifying changed the line (a marker was typed,
  // whitespace after it removed) or read what may change before the next
  // time (whether metadata is still allowed, which only ever turns off).
  line->classified = t->type == deciding_type && !(deciding_type == TEXT && metadata_allowed);
  if (line->classified) {
    line->classified_at = first->start;
    line->classification = static_cast<uint32_t>(deciding_type) << 16 | type;
  }
}

}  // namespace
