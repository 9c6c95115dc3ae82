#include "scanners.h"

#include <cstdint>

#include "scanner_tables.h"
#include "utf8.h"

// Every helper below looks at one byte at a time and stops at the first byte
// that does not fit. The NUL fits nothing, so no scanner reads past it; where
// a later byte is needed (CR LF, a multi-byte character) it is read only after
// the earlier ones have been seen to be something other than the NUL.

typedef const unsigned char *Cursor;

static Cursor bytes(const char *c) { return reinterpret_cast<Cursor>(c); }

static size_t distance(Cursor from, Cursor to) { return static_cast<size_t>(to - from); }

// ---------------------------------------------------------------------------
// Character classes.

// Length of the well-formed UTF-8 character at p, or 0 at the NUL and at a
// malformed sequence; the NUL stops the look-ahead.
static size_t utf8_char(Cursor p) { return utf8_char_length(p, SIZE_MAX); }

static bool is_no_break_space(Cursor p) { return p[0] == 0xC2 && p[1] == 0xA0; }

static size_t text_char(Cursor p) { return *p == '\n' || *p == '\r' ? 0 : utf8_char(p); }

static size_t blank(Cursor p) {
  if (*p == ' ' || *p == '\t') return 1;
  return is_no_break_space(p) ? 2 : 0;
}

static size_t space_char(Cursor p) {
  if (*p == ' ') return 1;
  return is_no_break_space(p) ? 2 : 0;
}

static size_t visible_char(Cursor p) { return blank(p) ? 0 : text_char(p); }

// LF, CR LF or a lone CR.
static size_t line_break(Cursor p) {
  if (*p == '\n') return 1;
  if (*p == '\r') return p[1] == '\n' ? 2 : 1;
  return 0;
}

// A line break or the NUL, which counts as one byte of the match.
static size_t line_end(Cursor p) { return *p ? line_break(p) : 1; }

// ---------------------------------------------------------------------------
// Shared sub-languages.

static Cursor skip_blanks(Cursor p) {
  while (size_t n = blank(p)) p += n;
  return p;
}

// Printable ASCII other than the space: visible text, one byte a character.
static bool is_visible_ascii(unsigned char b) { return b > ' ' && b < 0x7F; }

static Cursor skip_text(Cursor p) {
  for (;;) {
    while (is_visible_ascii(*p) || *p == ' ') p++;
    size_t n = text_char(p);
    if (!n) return p;
    p += n;
  }
}

static Cursor skip_visible(Cursor p) {
  for (;;) {
    while (is_visible_ascii(*p)) p++;
    size_t n = visible_char(p);
    if (!n) return p;
    p += n;
  }
}

// skip_visible that stops once it has reached `end` (a character that
// begins before `end` is taken whole).
static Cursor skip_visible_to(Cursor p, Cursor end) {
  while (p < end) {
    if (is_visible_ascii(*p)) {
      p++;
      continue;
    }
    size_t n = visible_char(p);
    if (!n) break;
    p += n;
  }
  return p;
}

static Cursor skip_byte(Cursor p, unsigned char b) {
  while (*p == b) p++;
  return p;
}

// Zero to three spaces or no-break spaces.
static Cursor skip_indent(Cursor p) {
  for (int i = 0; i < 3; i++) {
    size_t n = space_char(p);
    if (!n) break;
    p += n;
  }
  return p;
}

// Blanks, at most one line break, blanks: a separator never spans an empty
// line. Taking all of it is safe wherever it stands before something that
// cannot begin with a blank or a line break.
static Cursor skip_separator(Cursor p) {
  p = skip_blanks(p);
  if (size_t n = line_break(p)) p = skip_blanks(p + n);
  return p;
}

// Length of the ASCII text (letters in lower case) at p, its letters in any
// case, or 0 when p does not begin with it.
static size_t prefix_any_case(Cursor p, const char *text) {
  size_t i = 0;
  for (; text[i]; i++)
    if (ascii_lower(p[i]) != static_cast<unsigned char>(text[i])) return 0;
  return i;
}

// A label is a run of units, each some backslashes and then a character that
// is neither "]" nor a backslash. So it holds no "]" at all (not even after a
// backslash), is not empty and does not end with a backslash. Returns the
// position of the "]" that ends it, or nullptr.
static Cursor label_end(Cursor p) {
  const Cursor start = p;
  bool after_backslash = false;
  while (*p != ']') {
    size_t n = text_char(p);
    if (!n) return nullptr;
    after_backslash = *p == '\\';
    p += n;
  }
  return p > start && !after_backslash ? p : nullptr;
}

// An indent, "[", the marker (none when 0), a label and "]:". Returns the
// position after the colon or nullptr.
static Cursor definition_head(Cursor p, char marker) {
  p = skip_indent(p);
  if (*p != '[') return nullptr;
  p++;
  if (marker) {
    if (*p != static_cast<unsigned char>(marker)) return nullptr;
    p++;
  }
  p = label_end(p);
  if (!p || p[1] != ':') return nullptr;
  return p + 2;
}

// One character as the automata below see it: ASCII bytes stand for
// themselves, every line break is one symbol.
constexpr unsigned kNoBreakSpace = 0x100;
constexpr unsigned kOtherChar = 0x101;
constexpr unsigned kLineBreak = 0x102;
constexpr unsigned kTextEnd = 0x103;
constexpr unsigned kMalformed = 0x104;

struct Char {
  unsigned code;
  size_t length;  // 0 at the NUL and at a malformed byte
};

static Char next_char(Cursor p) {
  if (!*p) return {kTextEnd, 0};
  if (size_t n = line_break(p)) return {kLineBreak, n};
  size_t n = utf8_char(p);
  if (!n) return {kMalformed, 0};
  if (n == 1) return {*p, 1};
  return {is_no_break_space(p) ? kNoBreakSpace : kOtherChar, n};
}

static bool is_blank_code(unsigned code) { return code == ' ' || code == '\t' || code == kNoBreakSpace; }

static bool is_tag_name_char(unsigned code) {
  return ascii_is_letter(code) || ascii_is_digit(code) || code == '-';
}

static bool is_attribute_name_start(unsigned code) {
  return ascii_is_letter(code) || code == '_' || code == ':';
}

static bool is_attribute_name_char(unsigned code) {
  return is_attribute_name_start(code) || ascii_is_digit(code) || code == '.' || code == '-';
}

static bool is_bare_value_char(unsigned code) {
  return ascii_is_letter(code) || ascii_is_digit(code) || code == '-' || code == '.';
}

// ---------------------------------------------------------------------------
// Tags and attribute runs.
//
// The separator before an attribute may be empty, so a text can split into
// tag name, attribute names and values in several ways: «<ab=1>» is the tag a
// with the attribute b, «b=cd=1» is b=c followed by d=1, «<videoloop>» may be
// a tag with a boolean attribute. The machine follows every split at once: its
// state is the set of the positions below, one bit each (the subset
// construction done as it reads). Boolean attribute words are followed by
// shift-and over their letters, one bit per letter from kFirstWordBit on.
// In a tag, as in HTML, any attribute name after a blank or a line break may
// also stand without a value («<span hidden>», «<details open>»); a name
// straight after another item needs its value, or «<divx>» would be a div.

constexpr uint64_t kTagName = 1u << 0;          // in the tag name
constexpr uint64_t kAttributeName = 1u << 1;    // in an attribute name
constexpr uint64_t kEquals = 1u << 2;           // after "=" and blanks, before the value
constexpr uint64_t kBareValue = 1u << 3;        // in an unquoted value
constexpr uint64_t kDoubleQuoted = 1u << 4;     // in a double-quoted value
constexpr uint64_t kSingleQuoted = 1u << 5;     // in a single-quoted value
constexpr uint64_t kItemEnd = 1u << 6;          // after a quoted value or a block tag name
constexpr uint64_t kRunStart = 1u << 7;         // before the first attribute of a run
constexpr uint64_t kSeparator = 1u << 8;        // in a separator, before its line break
constexpr uint64_t kSeparatorBroken = 1u << 9;  // in a separator, after its line break
constexpr uint64_t kSlash = 1u << 10;           // after the closing "/"
constexpr uint64_t kTagClosed = 1u << 11;       // after ">"
constexpr uint64_t kBareName = 1u << 12;        // in an attribute name begun after a blank or line break

constexpr int kFirstWordBit = 16;

struct WordBits {
  uint64_t by_letter[26];  // positions whose letter is a to z
  uint64_t all, starts, ends;
};

static constexpr WordBits make_word_bits() {
  WordBits bits{};
  int bit = kFirstWordBit;
  for (const char *word : kBooleanAttributes) {
    bits.starts |= uint64_t{1} << bit;
    for (const char *letter = word; *letter; letter++, bit++) {
      bits.by_letter[*letter - 'a'] |= uint64_t{1} << bit;
      bits.all |= uint64_t{1} << bit;
    }
    bits.ends |= uint64_t{1} << (bit - 1);
  }
  return bits;
}

static constexpr size_t total_word_letters() {
  size_t total = 0;
  for (const char *word : kBooleanAttributes)
    while (*word++) total++;
  return total;
}

static constexpr bool same_text(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

static_assert(kFirstWordBit + total_word_letters() <= 64, "boolean attribute words exceed the state bits");
static_assert(same_text(kBooleanAttributes[0], "allowfullscreen"), "attribute runs take the first word");

static constexpr WordBits kWordBits = make_word_bits();

// What distinguishes the three uses of the machine.
struct TagRules {
  uint64_t word_starts;      // boolean words allowed as attributes
  bool bare_names;           // a name after a blank or line break needs no value
  bool closes;               // the run ends with an optional "/" and ">"
  bool blanks_before_close;  // blanks may stand before that "/" or ">"
  uint64_t accepting;        // states that end a match
  bool percent_ends_value;   // an unquoted value may end with "%" ("width=50%")
};

static constexpr TagRules kHtmlTag = {kWordBits.starts, true, true, true, kTagClosed, false};
static constexpr TagRules kBlockTag = {kWordBits.starts, true, true, false, kTagClosed, false};
static constexpr uint64_t kAttributeRunEnds = kBareValue | kItemEnd | kWordBits.ends;
static constexpr TagRules kAttributeRun = {
    uint64_t{1} << kFirstWordBit, false, false, false, kAttributeRunEnds, true};

static uint64_t tag_step(uint64_t s, unsigned code, const TagRules &rules) {
  const bool blank = is_blank_code(code);
  const bool item_ended = s & (kTagName | kBareValue | kItemEnd | kBareName | kWordBits.ends);
  const bool separator_may_go_on = item_ended || (s & (kRunStart | kSeparator));
  const bool attribute_may_start = separator_may_go_on || (s & kSeparatorBroken);
  uint64_t t = 0;

  if ((s & kTagName) && is_tag_name_char(code)) t |= kTagName;
  if ((s & kAttributeName) && is_attribute_name_char(code)) t |= kAttributeName;
  if ((s & kAttributeName) && code == '=') t |= kEquals;
  if (attribute_may_start && is_attribute_name_start(code)) t |= kAttributeName;
  if (rules.bare_names) {
    if ((s & kBareName) && is_attribute_name_char(code)) t |= kBareName;
    if ((s & (kSeparator | kSeparatorBroken)) && is_attribute_name_start(code)) t |= kBareName;
  }

  if ((s & kEquals) && blank) t |= kEquals;
  if ((s & kEquals) && code == '"') t |= kDoubleQuoted;
  if ((s & kEquals) && code == '\'') t |= kSingleQuoted;
  if ((s & (kEquals | kBareValue)) && is_bare_value_char(code)) t |= kBareValue;
  if (rules.percent_ends_value && (s & kBareValue) && code == '%') t |= kItemEnd;
  if (s & kDoubleQuoted) t |= code == '"' ? kItemEnd : code != kLineBreak ? kDoubleQuoted : 0;
  if (s & kSingleQuoted) t |= code == '\'' ? kItemEnd : code != kLineBreak ? kSingleQuoted : 0;

  if (ascii_is_letter(code)) {
    uint64_t words = (s & kWordBits.all & ~kWordBits.ends) << 1;
    if (attribute_may_start) words |= rules.word_starts;
    t |= words & kWordBits.by_letter[ascii_lower(code) - 'a'];
  }

  if (separator_may_go_on && blank) t |= kSeparator;
  if (separator_may_go_on && code == kLineBreak) t |= kSeparatorBroken;
  if ((s & kSeparatorBroken) && blank) t |= kSeparatorBroken;

  if (rules.closes) {
    const bool may_close = item_ended || (rules.blanks_before_close && (s & kSeparator));
    if (may_close && code == '/') t |= kSlash;
    if ((may_close || (s & kSlash)) && code == '>') t |= kTagClosed;
  }
  return t;
}

// Runs the machine from p in the states s and returns the length of the
// longest accepted prefix, or 0. Bit i of ends_of_name adds kItemEnd before
// the byte at p + i (where a block tag name may end).
static size_t run_tag_machine(Cursor p, uint64_t s, uint32_t ends_of_name, const TagRules &rules) {
  size_t best = 0;
  size_t i = 0;
  for (;;) {
    if (ends_of_name & 1) s |= kItemEnd;
    if (s & rules.accepting) best = i;
    s &= ~kTagClosed;  // nothing follows ">"
    if (!s && !ends_of_name) return best;
    const Char ch = next_char(p + i);
    if (!ch.length) return best;
    s = tag_step(s, ch.code, rules);
    i += ch.length;
    ends_of_name >>= ch.length;
  }
}

// "</", a tag name, blanks, ">".
static size_t closing_tag(Cursor p) {
  if (p[0] != '<' || p[1] != '/' || !ascii_is_letter(p[2])) return 0;
  Cursor q = p + 3;
  while (is_tag_name_char(*q)) q++;
  q = skip_blanks(q);
  return *q == '>' ? distance(p, q + 1) : 0;
}

// ---------------------------------------------------------------------------
// Line openings.

size_t scan_setext_underline(const char *c) {
  const Cursor start = bytes(c);
  const Cursor p = skip_indent(start);
  if (*p != '=' && *p != '-') return 0;
  const Cursor q = skip_byte(p, *p);
  if (q - p < 2) return 0;
  const size_t end = line_end(q);
  return end ? distance(start, q + end) : 0;
}

size_t scan_fence(const char *c) {
  const Cursor start = bytes(c);
  const Cursor p = skip_indent(start);
  if (*p != '`' && *p != '~') return 0;
  const Cursor fence_end = skip_byte(p, *p);
  if (fence_end - p < 3) return 0;
  const Cursor q = skip_blanks(fence_end);
  const size_t end = line_end(q);
  return end ? distance(start, q + end) : 0;
}

static size_t info_char(Cursor p) { return *p == '`' || *p == '\'' ? 0 : text_char(p); }

size_t scan_fence_start(const char *c) {
  const Cursor start = bytes(c);
  const Cursor p = skip_indent(start);
  if (*p != '`' && *p != '~') return 0;
  const Cursor fence_end = skip_byte(p, *p);
  if (fence_end - p < 3) return 0;
  // "~" is an info character, so a longer run of them is a fence of three
  // followed by info.
  const Cursor info = *p == '~' ? p + 3 : fence_end;
  Cursor q = info;
  while (size_t n = info_char(q)) q += n;
  if (q == info) return 0;
  const size_t end = line_end(q);
  return end ? distance(start, q + end) : 0;
}

size_t scan_definition_line(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = skip_indent(start);
  if (*p != ':') return 0;
  p++;
  const Cursor q = skip_blanks(p);
  if (size_t n = visible_char(q)) return distance(start, q + n);
  return q > p ? distance(start, q) : 0;
}

static bool is_key_char(Cursor p) {
  return ascii_is_letter(*p) || ascii_is_digit(*p) || *p == '_' || *p == '.' || *p == '-' || *p == ' ' ||
         *p == '\t';
}

size_t scan_meta_line(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = start;
  // An opening "---" line; here the NUL does not end it. Without it the key
  // must stand at the very start, and a key never begins with a space or "-".
  const Cursor dashes = skip_indent(start);
  const Cursor dashes_end = skip_byte(dashes, '-');
  if (dashes_end - dashes >= 3) {
    const size_t n = line_break(dashes_end);
    if (!n) return 0;
    p = dashes_end + n;
  }
  if (!ascii_is_letter(*p) && !ascii_is_digit(*p)) return 0;
  for (p++;;) {
    if (is_key_char(p))
      p++;
    else if (is_no_break_space(p))
      p += 2;
    else
      break;
  }
  if (*p != ':') return 0;
  p = skip_text(p + 1);
  const size_t end = line_end(p);
  return end ? distance(start, p + end) : 0;
}

static bool is_cell_char(unsigned char b) { return b == '-' || b == ':' || b == '+' || b == '='; }

size_t scan_table_separator(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = start;
  if (*p == '|') p++;  // a leading "|" only as the very first byte
  p = skip_blanks(p);
  size_t pipes = 0;
  while (is_cell_char(*p)) {
    while (is_cell_char(*p)) p++;
    p = skip_blanks(p);
    if (*p != '|') break;  // the last cell may go without "|"
    pipes++;
    p = skip_blanks(p + 1);
  }
  if (!pipes) return 0;
  const size_t end = line_end(p);
  return end ? distance(start, p + end) : 0;
}

// ---------------------------------------------------------------------------
// Definition lines.

// The head of a definition, then text up to the line end, without it.
static size_t scan_marked_definition(const char *c, char marker) {
  const Cursor start = bytes(c);
  const Cursor p = definition_head(start, marker);
  if (!p) return 0;
  const Cursor end = skip_text(p);
  return end > p ? distance(start, end) : 0;
}

size_t scan_abbreviation_definition(const char *c) { return scan_marked_definition(c, '>'); }
size_t scan_citation_definition(const char *c) { return scan_marked_definition(c, '#'); }
size_t scan_footnote_definition(const char *c) { return scan_marked_definition(c, '^'); }
size_t scan_glossary_definition(const char *c) { return scan_marked_definition(c, '?'); }
size_t scan_link_definition(const char *c) { return scan_marked_definition(c, 0); }

// After the destination's first character. Quotes and parentheses are
// visible, so a title may begin inside what could still be the destination:
// the machine keeps both readings.
constexpr unsigned kDestination = 1u << 0;     // in the destination
constexpr unsigned kGap = 1u << 1;             // in blanks after the destination
constexpr unsigned kNextLine = 1u << 2;        // first column of the line after the destination
constexpr unsigned kInDoubleQuotes = 1u << 3;  // in a title
constexpr unsigned kInSingleQuotes = 1u << 4;
constexpr unsigned kInParentheses = 1u << 5;
constexpr unsigned kAfterTitle = 1u << 6;  // in blanks after the title

static unsigned title_opening(unsigned code) {
  if (code == '"') return kInDoubleQuotes;
  if (code == '\'') return kInSingleQuotes;
  return code == '(' ? kInParentheses : 0;
}

// One step on a text character (never a line break).
static unsigned destination_step(unsigned s, unsigned code) {
  const bool blank = is_blank_code(code);
  unsigned t = 0;
  if (s & kDestination) t |= blank ? kGap : kDestination;
  if ((s & kGap) && blank) t |= kGap;
  if (s & (kDestination | kGap | kNextLine)) t |= title_opening(code);
  if (s & kInDoubleQuotes) t |= code == '"' ? kAfterTitle : kInDoubleQuotes;
  if (s & kInSingleQuotes) t |= code == '\'' ? kAfterTitle : kInSingleQuotes;
  if (s & kInParentheses) t |= code == ')' ? kAfterTitle : kInParentheses;
  if ((s & kAfterTitle) && blank) t |= kAfterTitle;
  return t;
}

size_t scan_link_definition_plain(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = definition_head(start, 0);
  if (!p) return 0;
  p = skip_separator(p);
  const size_t first = visible_char(p);
  if (!first) return 0;
  p += first;
  unsigned s = kDestination;
  size_t best = 0;
  for (;;) {
    const Char ch = next_char(p);
    if (ch.code == kLineBreak || ch.code == kTextEnd) {
      if (s & (kDestination | kGap | kAfterTitle)) best = distance(start, p) + (ch.length ? ch.length : 1);
      // Only a line that ends right after the destination may have its title
      // on the next line.
      s = ch.code == kLineBreak && (s & (kDestination | kGap)) ? kNextLine : 0;
    } else {
      s = ch.length ? destination_step(s, ch.code) : 0;
    }
    if (!s) return best;
    p += ch.length;
  }
}

// ---------------------------------------------------------------------------
// HTML.

size_t scan_html_comment(const char *c) {
  const Cursor start = bytes(c);
  if (prefix_any_case(start, "<!--") != 4) return 0;
  const Cursor body = start + 4;
  if (*body == '-') return 0;
  // Starting as if after a line break forbids a break as the first character
  // the same way as a second break in a row (an empty line).
  bool after_break = true;
  for (Cursor p = body;;) {
    // Comments run over whole paragraphs: plain ASCII is passed over
    // without decoding.
    if (!kCommentStop[*p]) {
      while (!kCommentStop[*++p]) {
      }
      after_break = false;
    }
    const Char ch = next_char(p);
    if (!ch.length) return 0;  // unterminated or malformed
    if (ch.code == '>') {
      // The body ends before "--"; it is not empty and does not end with a
      // line break.
      const bool closes = p - body >= 3 && p[-1] == '-' && p[-2] == '-' && p[-3] != '\n' && p[-3] != '\r';
      return closes ? distance(start, p + 1) : 0;
    }
    if (ch.code == kLineBreak) {
      if (after_break) return 0;
      after_break = true;
    } else {
      after_break = false;
    }
    p += ch.length;
  }
}

size_t scan_html(const char *c) {
  const Cursor p = bytes(c);
  if (p[0] != '<') return 0;
  if (p[1] == '!') return scan_html_comment(c);
  if (p[1] == '/') return closing_tag(p);
  if (!ascii_is_letter(p[1])) return 0;
  const size_t n = run_tag_machine(p + 2, kTagName, 0, kHtmlTag);
  return n ? n + 2 : 0;
}

size_t scan_html_block(const char *c) {
  const Cursor start = bytes(c);
  if (*start != '<') return 0;
  const Cursor name = start[1] == '/' ? start + 2 : start + 1;
  uint32_t ends_of_name = 0;  // "p" and "pre", "th" and "thead" may both fit
  for (const char *tag : kBlockTagNames)
    if (size_t n = prefix_any_case(name, tag)) ends_of_name |= uint32_t{1} << n;
  if (!ends_of_name) return 0;
  const size_t n = run_tag_machine(name, 0, ends_of_name, kBlockTag);
  return n ? distance(start, name + n) : 0;
}

size_t scan_html_line(const char *c) {
  // A tag or comment can end only at its first ">" outside quotes, so the
  // longest match of scan_html is the only one.
  const size_t n = scan_html(c);
  if (!n) return 0;
  const Cursor start = bytes(c);
  const Cursor p = skip_blanks(start + n);
  const size_t end = line_break(p);
  return end ? distance(start, p + end) : 0;
}

// ---------------------------------------------------------------------------
// Inline.

static bool is_local_part_char(unsigned char b) {
  return ascii_is_letter(b) || ascii_is_digit(b) || b == '!' || b == '$' || b == '%' || b == '+' ||
         b == '-' || b == '.' || b == '/' || b == '_' || b == '~';
}

// Visible characters other than ">".
static Cursor skip_address_tail(Cursor p) {
  while (*p != '>') {
    size_t n = visible_char(p);
    if (!n) break;
    p += n;
  }
  return p;
}

size_t scan_email(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = start + prefix_any_case(start, "mailto:");
  const Cursor local = p;
  while (is_local_part_char(*p)) p++;
  if (p == local || *p != '@') return 0;
  const Cursor domain = p + 1;
  const Cursor end = skip_address_tail(domain);
  return end > domain ? distance(start, end) : 0;
}

size_t scan_url(const char *c) {
  const Cursor start = bytes(c);
  Cursor p = start;
  while (ascii_is_letter(*p) || *p == '-') p++;
  size_t url = 0;
  if (p > start && p[0] == ':' && p[1] == '/' && p[2] == '/') {
    const Cursor rest = p + 3;
    const Cursor end = skip_address_tail(rest);
    if (end > rest) url = distance(start, end);
  }
  const size_t email = scan_email(c);
  return url > email ? url : email;
}

size_t scan_attributes(const char *c) { return run_tag_machine(bytes(c), kRunStart, 0, kAttributeRun); }

size_t scan_nonspace_run(const char *c) { return distance(bytes(c), skip_visible(bytes(c))); }

size_t scan_nonspace_run_max(const char *c, size_t max) {
  const size_t n = distance(bytes(c), skip_visible_to(bytes(c), bytes(c) + max));
  return n < max ? n : max;
}
