#include "writer_shared.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "html_texts.h"
#include "labels.h"
#include "latex_texts.h"
#include "md_engine.h"
#include "named_entities.h"
#include "position_map.h"
#include "scanners.h"
#include "text_direction_tables.h"
#include "token_types.h"
#include "utf8.h"

namespace {

void trim_code_edge(token *t, const char *source, bool leading) {
  if (!t) return;
  if (token_is_space_run(t->type) || t->type == LINE_END) {
    t->type = SKIPPED;
  } else if (t->type == TEXT) {
    if (leading) {
      while (t->len && (source[t->start] == ' ' || source[t->start] == '\t')) ++t->start, --t->len;
    } else {
      while (t->len && (source[t->start + t->len - 1] == ' ' || source[t->start + t->len - 1] == '\t'))
        --t->len;
    }
  }
}

void hide_markers(token *pair) {
  if (!pair->child) return;
  pair->child->type = SKIPPED;
  if (pair->child->mate) pair->child->mate->type = SKIPPED;
}

// The code point of the digits of a numeric entity; none (above 0x10FFFF)
// for an empty or too large number or a byte that is no digit.
uint32_t entity_number(const char *digits, size_t length, bool hex) {
  if (!length) return 0x110000;
  uint32_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(digits[i]);
    uint32_t digit;
    if (ascii_is_digit(c))
      digit = c - '0';
    else if (hex && ascii_is_hex_digit(c))
      digit = (c | 0x20u) - 'a' + 10;
    else
      return 0x110000;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x10FFFF) return 0x110000;
  }
  return value;
}

bool is_xml_character(uint32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

// HTML's elements that have no end tag.
constexpr const char *void_elements[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                         "input", "link", "meta", "param", "source", "track", "wbr"};

// How far along its text a tag looks for its end (or start) tag: far enough
// for any phrase of marked-up text, near enough that a text of many lone
// tags is written in time in step with its length.
constexpr int TAG_MATE_REACH = 256;

// An HTML tag's name (after "<" or "</") and whether it is an end tag.
struct tag_name {
  const char *name;
  size_t length;
  bool end;
};

tag_name tag_name_of(const char *source, const token *angle) {
  const char *text = source + angle->start;
  const bool end = angle->len > 1 && text[1] == '/';
  const char *name = text + (end ? 2 : 1);
  size_t length = 0;
  while (name + length < text + angle->len &&
         (ascii_is_letter(static_cast<unsigned char>(name[length])) ||
          ascii_is_digit(static_cast<unsigned char>(name[length])) || name[length] == '-'))
    ++length;
  return {name, length, end};
}

bool same_tag_name(const tag_name &a, const tag_name &b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (ascii_lower(static_cast<unsigned char>(a.name[i])) != ascii_lower(static_cast<unsigned char>(b.name[i])))
      return false;
  return true;
}

bool is_void_element(const tag_name &tag) {
  for (const char *name : void_elements)
    if (same_tag_name(tag, tag_name{name, strlen(name), false})) return true;
  return false;
}

// Whether an angle bracket is exactly one HTML tag, comment or declaration.
bool is_html_tag(const char *source, const token *angle) {
  return angle->type == PAIR_ANGLE && angle->len > 2 && scan_html(source + angle->start) == angle->len;
}

}  // namespace

const char *entity_character(const char *text, size_t length, char buffer[5]) {
  if (length < 3 || text[0] != '&' || text[length - 1] != ';') return nullptr;
  const char *name = text + 1;
  const size_t name_length = length - 2;
  if (name[0] == '#') {
    const bool hex = name_length > 1 && (name[1] == 'x' || name[1] == 'X');
    const size_t skip = hex ? 2 : 1;
    const uint32_t c = entity_number(name + skip, name_length - skip, hex);
    if (!is_xml_character(c)) return nullptr;
    buffer[utf8_encode(c, buffer)] = '\0';
    return buffer;
  }
  size_t low = 0, high = sizeof named_entities / sizeof named_entities[0];
  while (low < high) {
    const size_t middle = (low + high) / 2;
    // Compared by length too: the text may hold a NUL, where strncmp would
    // stop and call a shorter name equal.
    const char *candidate = named_entities[middle].name;
    const size_t candidate_length = strlen(candidate);
    int order = memcmp(candidate, name, candidate_length < name_length ? candidate_length : name_length);
    if (order == 0 && candidate_length != name_length) order = candidate_length < name_length ? -1 : 1;
    if (order == 0) return named_entities[middle].text;
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

size_t character_reference_length(const char *text, size_t length) {
  size_t i = 1;
  bool (*digit)(unsigned char) = ascii_is_alnum;
  if (i < length && text[i] == '#') {
    ++i;
    digit = ascii_is_digit;
    if (i + 1 < length && (text[i] | 0x20) == 'x' && ascii_is_hex_digit(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
      digit = ascii_is_hex_digit;
    }
  }
  const size_t digits = i;
  while (i < length && digit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits && i < length && text[i] == ';' ? i + 1 : 0;
}

char *character_references_decoded(const char *text) {
  if (!text) return nullptr;
  const size_t length = strlen(text);
  DString *decoded = dstring_with_capacity(length + 1);
  if (!decoded) return nullptr;
  size_t run = 0;
  for (size_t i = 0; i < length;) {
    const size_t reference = text[i] == '&' ? character_reference_length(text + i, length - i) : 0;
    char buffer[5];
    const char *character = reference ? entity_character(text + i, reference, buffer) : nullptr;
    if (!character && !(reference && text[i + 1] == '#')) {
      i += reference ? reference : 1;
      continue;
    }
    dstring_append_bytes(decoded, text + run, i - run);
    dstring_append(decoded, character ? character : "\xEF\xBF\xBD");
    i += reference;
    run = i;
  }
  dstring_append_bytes(decoded, text + run, length - run);
  char *result = decoded->buffer;
  dstring_free(decoded, false);
  return result;
}

void hide_pair_markers(token *pair) { hide_markers(pair); }

namespace {

// Sixteen bytes at a time, in the vectors the compiler has (SSE2 on every
// x86-64, NEON on ARM; elsewhere it runs the same operations on words).
// Read as signed, every byte from 0x80 on is below the space.
typedef signed char byte_vector __attribute__((vector_size(16)));

// Whether one of the sixteen bytes is one that a format may not carry as it
// stands: a control byte other than tab, line feed and carriage return,
// DEL, or a byte from 0x80 on.
inline bool holds_unplain_byte(const unsigned char *bytes) {
  byte_vector v;
  memcpy(&v, bytes, sizeof v);
  const byte_vector unplain = ((v < ' ') & ~((v == '\t') | (v == '\n') | (v == '\r'))) | (v == 0x7F);
  uint64_t halves[2];
  memcpy(halves, &unplain, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

constexpr std::array<bool, 256> make_plain_bytes() {
  std::array<bool, 256> plain{};
  for (unsigned c = ' '; c < 0x7F; ++c) plain[c] = true;
  plain['\t'] = plain['\n'] = plain['\r'] = true;
  return plain;
}
constexpr std::array<bool, 256> plain_bytes = make_plain_bytes();

// The length of the bytes at `bytes` that every format carries as they
// stand, most of any output: sixteen at a time, then byte by byte through
// the sixteen that hold another.
uint64_t plain_run(const unsigned char *bytes, uint64_t available) {
  uint64_t run = 0;
  while (available - run >= sizeof(byte_vector) && !holds_unplain_byte(bytes + run))
    run += sizeof(byte_vector);
  while (run < available && plain_bytes[bytes[run]]) ++run;
  return run;
}

}  // namespace

void replace_uncarried_characters(DString *out, uint64_t from, output_character_rule rule) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(out->buffer);
  uint64_t i = from;
  while (i < out->length) {
    i += plain_run(bytes + i, out->length - i);
    if (i >= out->length) break;
    const output_character c = rule(bytes + i, out->length - i);
    if (!c.carried) break;
    i += c.width;
  }
  if (i >= out->length) return;  // all carried: the usual case

  DString *tail = dstring_new(nullptr);
  for (uint64_t j = i; j < out->length;) {
    const output_character c = rule(bytes + j, out->length - j);
    if (c.carried)
      dstring_put(tail, out->buffer + j, c.width);
    else
      dstring_append(tail, "\xEF\xBF\xBD");  // U+FFFD
    j += c.width;
  }
  out->length = i;
  out->buffer[i] = '\0';
  dstring_put(out, tail->buffer, tail->length);
  dstring_free(tail, true);
}

void writer_defer_note(scratch_pad *pad, const cited_note &entry) {
  if (!pad->deferred_notes) pad->deferred_notes = stack_new();
  auto *copy = static_cast<cited_note *>(malloc(sizeof(cited_note)));
  if (!pad->deferred_notes || !copy) {
    free(copy);
    return;
  }
  *copy = entry;
  stack_push(pad->deferred_notes, copy);
}

void writer_forget_deferred_notes(scratch_pad *pad, uint64_t first) {
  if (!pad->deferred_notes) return;
  while (pad->deferred_notes->count > first) free(stack_pop(pad->deferred_notes));
}

// HTML and both XML formats write typographic characters as numeric
// character references, and the CriticMarkup markers escaped alike.
constexpr const char *entity_critic_markers[13] = {
    "{++", "++}", "{--", "--}", "{&gt;&gt;", "&lt;&lt;}", "{~~", "~&gt;", "~", "&gt;", "~~}", "{==", "==}"};
constexpr const char *html_critic_spans[4][2] = {{"<ins>", "</ins>"},
                                                 {"<del>", "</del>"},
                                                 {"<span class=\"critic comment\">", "</span>"},
                                                 {"<mark>", "</mark>"}};
constexpr const char *odf_critic_spans[4][2] = {
    {"<text:span text:style-name=\"Underline\">", "</text:span>"},
    {"<text:span text:style-name=\"Strike\">", "</text:span>"},
    {"<text:span text:style-name=\"Comment\">", "</text:span>"},
    {"<text:span text:style-name=\"Highlight\">", "</text:span>"}};
constexpr const char *latex_critic_markers[13] = {
    "\\{++", "++\\}", "\\{--", "--\\}", "\\{>>", "<<\\}", "\\{~~", "~>", "~", ">", "~~\\}", "\\{==", "==\\}"};
constexpr const char *latex_critic_spans[4][2] = {
    {"\\underline{", "}"}, {"\\sout{", "}"}, {"\\cmnote{", "}"}, {"\\hl{", "}"}};
// Word keeps CriticMarkup as the text it is, comment markers included.
constexpr const char *docx_critic_spans[4][2] = {{"", ""}, {"", ""}, {"", ""}, {"", ""}};

const writer_texts html_writer_texts = {"&#8217;",
                                        "&#8212;",
                                        "&#8211;",
                                        "&#8230;",
                                        quote_entities,
                                        "'",
                                        "&quot;",
                                        {"&lt;!--", "&lt;!&#8211;"},
                                        {"--&gt;", "&#8211;&gt;"},
                                        entity_critic_markers,
                                        html_critic_spans,
                                        "<br />"};
const writer_texts latex_writer_texts = {"'",
                                         "---",
                                         "--",
                                         "{\\ldots}",
                                         latex_quotes,
                                         "'",
                                         "''",
                                         {"<!--", "<!--"},
                                         {"-->", "-->"},
                                         latex_critic_markers,
                                         latex_critic_spans,
                                         nullptr};
const writer_texts odf_writer_texts = {"&#8217;",
                                       "&#8212;",
                                       "&#8211;",
                                       "&#8230;",
                                       quote_entities,
                                       "'",
                                       "&quot;",
                                       {"&lt;!--", "&lt;!&#8211;"},
                                       {"--&gt;", "&#8211;&gt;"},
                                       entity_critic_markers,
                                       odf_critic_spans,
                                       "<text:line-break/>"};
const writer_texts docx_writer_texts = {"&#8217;",
                                        "&#8212;",
                                        "&#8211;",
                                        "&#8230;",
                                        quote_entities,
                                        "&apos;",
                                        "&quot;",
                                        {"&lt;!--", "&lt;!--"},
                                        {"--&gt;", "--&gt;"},
                                        entity_critic_markers,
                                        docx_critic_spans,
                                        "</w:t><w:br/><w:t xml:space=\"preserve\">"};

int quotation_style(const scratch_pad *pad) {
  const int style = pad->quotes_language;
  return style >= QUOTES_ENGLISH && style <= QUOTES_SWEDISH ? style : int{QUOTES_ENGLISH};
}

const char *quote_text(int quote, const scratch_pad *pad, const writer_texts &texts) {
  if (quote < QUOTE_LEFT_SINGLE || quote > QUOTE_RIGHT_DOUBLE) return nullptr;
  return texts.quotes[quotation_style(pad)][quote - QUOTE_LEFT_SINGLE];
}

const char *typographic_text(const token *t, const scratch_pad *pad, const writer_texts &texts) {
  const bool smart = pad_has_bit(pad, ext::smart_typography);
  const bool paired = smart && t->mate;
  switch (t->type) {
    case APOSTROPHE: return smart ? texts.apostrophe : nullptr;
    case EM_DASH: return smart ? texts.em_dash : nullptr;
    case EN_DASH: return smart ? texts.en_dash : nullptr;
    case ELLIPSIS: return smart ? texts.ellipsis : nullptr;
    case SINGLE_QUOTE:
      return paired ? quote_text(stands_before_mate(t) ? QUOTE_LEFT_SINGLE : QUOTE_RIGHT_SINGLE, pad, texts)
                    : texts.single_quote;
    case DOUBLE_QUOTE:
      return paired ? quote_text(stands_before_mate(t) ? QUOTE_LEFT_DOUBLE : QUOTE_RIGHT_DOUBLE, pad, texts)
                    : texts.double_quote;
    case DOUBLE_APOSTROPHE: return paired ? quote_text(QUOTE_RIGHT_DOUBLE, pad, texts) : nullptr;
    case BACKTICK_RUN:
      return paired && t->mate->type == DOUBLE_APOSTROPHE ? quote_text(QUOTE_LEFT_DOUBLE, pad, texts)
                                                          : nullptr;
    default: return nullptr;
  }
}

const char *comment_marker_text(const token *t, const scratch_pad *pad, const writer_texts &texts) {
  const int smart = pad_has_bit(pad, ext::smart_typography) ? 1 : 0;
  return t->type == HTML_COMMENT_OPEN ? texts.comment_open[smart] : texts.comment_close[smart];
}

bool code_span_prepare(token *span, const char *source) {
  token *open = span->child;
  token *close = open ? open->mate : nullptr;
  if (!open || !close) return false;
  if (open->next != close) {
    trim_code_edge(open->next, source, true);
    trim_code_edge(close->prev, source, false);
  }
  open->type = SKIPPED;
  close->type = SKIPPED;
  return true;
}

bool image_stands_alone(const token *image, int16_t skip) {
  if (image->prev) return false;
  const token *after = image->next;
  for (int16_t i = 0; i < skip && after; ++i) after = after->next;
  if (!after) return true;
  if (after->type != LINE_END) return false;
  const token *rest = after->next;
  return !rest || (rest->type == HARD_LINE_BREAK && !rest->next);
}

critic_action critic_markup_action(token *t, const scratch_pad *pad) {
  const bool markup = pad_has_bit(pad, ext::critic_markup);
  const bool accept = pad_has_bit(pad, ext::critic_accept);
  const bool reject = pad_has_bit(pad, ext::critic_reject);
  switch (t->type) {
    case PAIR_CRITIC_ADD:
      if (reject) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return accept ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_DELETE:
      if (accept) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return reject ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_COMMENT:
      if (accept || reject) return CRITIC_OMIT;
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return CRITIC_WRAPPED;
    case PAIR_CRITIC_SUBSTITUTE_DELETE:
      if (!markup || !t->next || t->next->type != PAIR_CRITIC_SUBSTITUTE_INSERT) return CRITIC_CHILDREN;
      hide_markers(t);
      if (accept) return CRITIC_OMIT;
      return reject ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    case PAIR_CRITIC_SUBSTITUTE_INSERT:
      if (!markup || !t->prev || t->prev->type != PAIR_CRITIC_SUBSTITUTE_DELETE) return CRITIC_CHILDREN;
      hide_markers(t);
      if (reject) return CRITIC_OMIT;
      return accept ? CRITIC_CHILDREN : CRITIC_WRAPPED;
    default:  // highlight
      if (accept || reject) {
        hide_markers(t);
        return CRITIC_CHILDREN;
      }
      if (!markup) return CRITIC_CHILDREN;
      hide_markers(t);
      return CRITIC_WRAPPED;
  }
}

critic_span_kind critic_span_of(const token *pair) {
  switch (pair->type) {
    case PAIR_CRITIC_ADD:
    case PAIR_CRITIC_SUBSTITUTE_INSERT: return CRITIC_SPAN_INSERTION;
    case PAIR_CRITIC_DELETE:
    case PAIR_CRITIC_SUBSTITUTE_DELETE: return CRITIC_SPAN_DELETION;
    case PAIR_CRITIC_COMMENT: return CRITIC_SPAN_COMMENT;
    default: return CRITIC_SPAN_HIGHLIGHT;
  }
}

void raw_fenced_block_copy(DString *out, const char *source, const token *block, scratch_pad *pad) {
  const token *fence = block->child;
  const token *content = fence ? fence->next : nullptr;
  if (!content) return;
  const token *last = fence->tail;  // the head of a chain knows its last token
  if (last != fence && last->type >= LINE_FENCE_3 && last->type <= LINE_FENCE_N) {
    if (last->start > content->start)
      dstring_append_bytes(out, source + content->start, last->start - content->start);
    pad->trailing_newlines = 1;
  } else {
    uint64_t from = fence->start + fence->len, to = block->start + block->len;
    if (to > from) dstring_append_bytes(out, source + from, to - from);
    pad->trailing_newlines = 0;
  }
}

toc_levels toc_block_levels(const token *block, const char *source) {
  const token *marker = block->child;
  if (marker && marker->child && !(marker->type >= TOC_MARKER && marker->type <= TOC_MARKER_RANGE))
    marker = marker->child;  // the marker stands in the block's line
  if (!marker || (marker->type != TOC_MARKER_LEVEL && marker->type != TOC_MARKER_RANGE))
    return TOC_EVERY_LEVEL;
  // "{{TOC:n}}" and "{{TOC:n-m}}": the digits stand after "{{TOC:" and "-".
  const int lowest = source[marker->start + 6] - '0';
  return {lowest, marker->type == TOC_MARKER_RANGE ? source[marker->start + 8] - '0' : lowest, true};
}

namespace {

// The direction a character beyond ASCII sets.
strong_direction code_point_direction(uint32_t c) {
  const strong_range *range = code_point_range(strong_ranges, c);
  return range ? range->direction : STRONG_NONE;
}

// The first strong letter of a text and (`at`) its offset.
strong_direction first_strong_of_text(const char *text, size_t length, size_t *at = nullptr) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < length;) {
    strong_direction d = STRONG_NONE;
    size_t width = 1;
    if (bytes[i] < 0x80) {
      if (ascii_is_letter(bytes[i])) d = STRONG_LTR;
    } else if ((width = utf8_char_length(bytes + i, length - i)) != 0) {
      d = code_point_direction(utf8_decode(bytes + i, width));
    } else {
      width = 1;  // a malformed byte sets no direction
    }
    if (d) {
      if (at) *at = i;
      return d;
    }
    i += width;
  }
  return STRONG_NONE;
}

// Tokens whose text the reader does not read as the block's words: they
// set no direction.
bool is_markup_not_text(uint16_t type) {
  switch (type) {
    case PAIR_MATH:
    case PAIR_CODE_SPAN:
    case PAIR_ANGLE:
    case PAIR_HTML_COMMENT:
    case PAIR_RAW_FILTER:
    case PAIR_TRANSCLUSION:
    case PAIR_CRITIC_COMMENT:
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_CITATION:
    case PAIR_BRACKET_IMAGE:
    case PAIR_BRACKET_VARIABLE:
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED:
    case BLOCK_HTML:
    case BLOCK_METADATA:
    case BLOCK_TOC:
    case BLOCK_ABBREVIATION_DEFINITION:
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_LINK_DEFINITION:
    case MANUAL_LABEL:
    case SKIPPED: return true;
    default: return false;
  }
}

// Markup whose text is written elsewhere, as a note of its own.
bool is_written_elsewhere(uint16_t type) {
  return type == PAIR_BRACKET_FOOTNOTE || type == PAIR_BRACKET_GLOSSARY || type == PAIR_BRACKET_CITATION ||
         (type >= BLOCK_ABBREVIATION_DEFINITION && type <= BLOCK_LINK_DEFINITION);
}

struct strong_letter {
  strong_direction direction;
  uint32_t at;  // its place in the source
};

// The first strong letter of a chain's text and the chains inside it;
// `passed_notes` tells whether text written elsewhere was passed over.
strong_letter first_strong_of_chain(const token *first, const char *source, uint16_t depth,
                                    bool *passed_notes) {
  if (depth >= WRITER_DEPTH_LIMIT) return {STRONG_NONE, 0};
  const token *task_box = nullptr;
  for (const token *t = first; t; t = t->next) {
    if (t->type == TEXT) {
      size_t at = 0;
      if (const strong_direction d = first_strong_of_text(source + t->start, t->len, &at))
        return {d, static_cast<uint32_t>(t->start + at)};
      continue;
    }
    if (!t->child) {
      if (t->type == BULLET_MARKER || t->type == ENUMERATED_MARKER)
        task_box = find_task_marker(const_cast<token *>(t), source);
      continue;
    }
    // A link's address and the label of a reference link are not its words.
    const bool link_part = t->prev &&
                           (t->prev->type == PAIR_BRACKET || t->prev->type == PAIR_BRACKET_IMAGE) &&
                           (t->type == PAIR_PARENTHESES || t->type == PAIR_BRACKET);
    if (is_written_elsewhere(t->type)) *passed_notes = true;
    if (t == task_box || link_part || is_markup_not_text(t->type)) continue;
    const strong_letter letter = first_strong_of_chain(t->child, source, depth + 1, passed_notes);
    if (letter.direction) return letter;
  }
  return {STRONG_NONE, 0};
}

// The first strong letter of a block's text. A block inside the block last
// searched takes the answer of that search: a letter in it is its first, or
// it has none when it ends before the letter (blocks nested deep would
// otherwise each search the same text again). Text written elsewhere, which
// the search passed over, is searched on its own.
strong_direction block_first_strong(const token *block, const char *source, scratch_pad *pad) {
  auto &last = pad->direction_search;
  const uint32_t start = block->start, end = block->start + block->len;
  if (last.valid && last.from <= start && end <= last.end && start <= last.letter_at)
    return last.letter_at < end ? static_cast<strong_direction>(last.letter) : STRONG_NONE;
  bool passed_notes = false;
  const strong_letter letter = first_strong_of_chain(block->child, source, pad->depth, &passed_notes);
  last = {start, end, letter.direction ? letter.at : end, static_cast<int8_t>(letter.direction),
          static_cast<int8_t>(!passed_notes)};
  return letter.direction;
}

// Whether a text holds a letter of a right-to-left script anywhere: ASCII
// is passed over 32 bytes at a time, and only the characters that begin as
// a right-to-left range does are looked up.
bool text_holds_right_to_left(const char *text, size_t length) {
  static constexpr std::array<bool, 256> leads = right_to_left_lead_bytes();
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < length;) {
    uint64_t words[4];
    size_t stop = length;
    if (length - i >= sizeof words) {
      memcpy(words, bytes + i, sizeof words);
      if (!((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u)) {
        i += sizeof words;
        continue;
      }
      stop = i + sizeof words;
    }
    while (i < stop) {
      if (!leads[bytes[i]]) {
        ++i;
        continue;
      }
      const size_t width = utf8_char_length(bytes + i, length - i);
      if (width && code_point_direction(utf8_decode(bytes + i, width)) == STRONG_RTL) return true;
      i += width ? width : 1;
    }
  }
  return false;
}

}  // namespace

bool text_starts_right_to_left(const char *text, size_t length) {
  return first_strong_of_text(text, length) == STRONG_RTL;
}

block_direction search_block_direction(const token *block, const char *source, scratch_pad *pad) {
  const auto outer = static_cast<text_direction>(pad->text_direction);
  if (!pad->text_right_to_left) {
    pad->text_right_to_left = text_holds_right_to_left(source, pad->source_length) ? 2 : 1;
    if (pad->text_right_to_left == 1) return {outer, outer};
  }
  text_direction own = outer;
  switch (block_first_strong(block, source, pad)) {
    case STRONG_LTR: own = TEXT_LEFT_TO_RIGHT; break;
    case STRONG_RTL: own = TEXT_RIGHT_TO_LEFT; break;
    case STRONG_NONE: break;
  }
  pad->text_direction = own;
  return {outer, own};
}

void trim_trailing_blanks(DString *out) {
  while (out->length && (out->buffer[out->length - 1] == ' ' || out->buffer[out->length - 1] == '\t'))
    out->buffer[--out->length] = '\0';
}

namespace {

// The length of the blank (space, tab or no-break space) that ends the
// `length` bytes at `text`, or 0.
size_t trailing_blank_length(const char *text, size_t length) {
  if (length && (text[length - 1] == ' ' || text[length - 1] == '\t')) return 1;
  if (length >= 2 && text[length - 2] == '\xC2' && text[length - 1] == '\xA0') return 2;
  return 0;
}

}  // namespace

void heading_trim_text_end(token *heading, const char *source) {
  token *last = heading->child ? heading->child->tail : nullptr;
  for (token *t = last; t; t = t->prev) {
    if (t->type == LINE_END || t->type == LINE_END_INDENT || t->type == SKIPPED || t->type == MANUAL_LABEL ||
        (t->type >= HEADER_MARKER_1 && t->type <= HEADER_MARKER_6))
      continue;
    // A line break (a backslash or blanks before the line end) breaks no
    // line at a heading's end: it is no text of the heading.
    if (token_is_space_run(t->type) || t->type == HARD_LINE_BREAK) {
      t->type = SKIPPED;
      continue;
    }
    if (t->type != TEXT && !token_is_hash_run(t->type)) return;
    while (const size_t blank = trailing_blank_length(source + t->start, t->len)) t->len -= blank;
    if (t->len) return;
    t->type = SKIPPED;
  }
}

bool is_void_element_name(const char *name, size_t length) { return is_void_element({name, length, false}); }

bool angle_tag_is_markup(const char *source, const token *angle) {
  if (!is_html_tag(source, angle)) return false;
  const char *text = source + angle->start;
  if (text[1] == '!' || text[angle->len - 2] == '/') return true;
  const tag_name tag = tag_name_of(source, angle);
  if (!tag.end && is_void_element(tag)) return true;
  // A start tag looks ahead for its end, an end tag back for its start.
  int reach = TAG_MATE_REACH;
  for (const token *t = tag.end ? angle->prev : angle->next; t && reach > 0;
       t = tag.end ? t->prev : t->next, --reach) {
    if (!is_html_tag(source, t)) continue;
    const tag_name other = tag_name_of(source, t);
    if (other.end != tag.end && same_tag_name(tag, other)) return true;
  }
  return false;
}

bool angle_tag_is_line_break(const char *source, const token *angle) {
  if (!is_html_tag(source, angle)) return false;
  const tag_name tag = tag_name_of(source, angle);
  return !tag.end && same_tag_name(tag, tag_name{"br", 2, false});
}

const char *variable_value(const char *source, const token *variable, const scratch_pad *pad) {
  char *name = text_inside_pair(source, variable);
  const char *value = name ? metadata_value_for_key(pad, name) : nullptr;
  free(name);
  return value;
}

uint64_t list_marker_end(const token *marker, const char *source) {
  uint64_t end = marker->start + marker->len;
  if (marker->next) return marker->next->start > end ? marker->next->start : end;
  while (source[end] == ' ' || source[end] == '\t') ++end;
  return end;
}

void writer_report_unknown_token(const char *source, const token *t, bool with_position) {
  if (with_position)
    fprintf(stderr, "Unknown token type: %d (%lu:%lu)\n", t->type, static_cast<unsigned long>(t->start),
            static_cast<unsigned long>(t->len));
  else
    fprintf(stderr, "Unknown token type: %d\n", t->type);
  token_tree_describe(t, 0, source);
}
