#include "itmz_reader.h"

#include <bit>
#include <cstring>

#include "itmz_archive.h"
#include "itmz_grammar_tables.h"
#include "outline_chain.h"
#include "outline_markdown.h"
#include "outline_xml.h"

namespace {

constexpr size_t TOPIC_NAME_LENGTH = 6;  // "<topic"

// The marker topic tags: "<topic", at most two attributes, whitespace,
// text="marker", then any attributes and whitespace, then ">". Which
// attributes stand where is ambiguous (a name may end anywhere, so the marker
// may be the tail of a longer name), so the tag is matched by following every
// reading at once: one bit per state, three attribute slots (the two before
// the marker and those after it), and the marker's spelling as a run of
// matched bytes.
enum slot_state : int {
  SLOT_SPACE,
  SLOT_NAME,
  SLOT_EQUALS,
  SLOT_VALUE_SPACE,
  SLOT_DOUBLE,
  SLOT_SINGLE,
  SLOT_STATES
};
constexpr int LEAD_FIRST = 0, LEAD_SECOND = SLOT_STATES, TRAIL = 2 * SLOT_STATES;
constexpr int SLOTS[] = {LEAD_FIRST, LEAD_SECOND, TRAIL};

constexpr uint32_t bit(int n) { return uint32_t{1} << n; }
constexpr uint32_t BEFORE_MARKER = bit(3 * SLOT_STATES);  // whitespace before the marker attribute
constexpr uint32_t TRAIL_SPACE = bit(3 * SLOT_STATES + 1);
constexpr uint32_t CLOSING = bit(3 * SLOT_STATES + 2);  // a ">" ends the tag

// Where a complete attribute of the slot leads.
uint32_t after_attribute(int slot) {
  if (slot == LEAD_FIRST) return BEFORE_MARKER | bit(LEAD_SECOND + SLOT_SPACE);
  if (slot == LEAD_SECOND) return BEFORE_MARKER;
  return bit(TRAIL + SLOT_SPACE) | TRAIL_SPACE | CLOSING;
}

// The moves that read no byte: a name may end here (a bare attribute) or go
// on to "="; trailing whitespace may end here.
uint32_t closure(uint32_t states) {
  for (int slot : SLOTS)
    if (states & bit(slot + SLOT_NAME)) states |= bit(slot + SLOT_EQUALS) | after_attribute(slot);
  if (states & TRAIL_SPACE) states |= CLOSING;
  return states;
}

uint32_t step_slot(uint32_t states, int slot, unsigned char c) {
  auto in = [&](int state) { return (states & bit(slot + state)) != 0; };
  bool space = xml_is_space(c);
  uint32_t next = 0;
  if (in(SLOT_SPACE))
    next |= space ? bit(slot + SLOT_SPACE) : xml_is_name_start(c) ? bit(slot + SLOT_NAME) : 0;
  if (in(SLOT_NAME) && xml_is_name_char(c)) next |= bit(slot + SLOT_NAME);
  if (in(SLOT_EQUALS)) next |= space ? bit(slot + SLOT_EQUALS) : c == '=' ? bit(slot + SLOT_VALUE_SPACE) : 0;
  if (in(SLOT_VALUE_SPACE))
    next |= space       ? bit(slot + SLOT_VALUE_SPACE)
            : c == '"'  ? bit(slot + SLOT_DOUBLE)
            : c == '\'' ? bit(slot + SLOT_SINGLE)
                        : 0;
  if (in(SLOT_DOUBLE)) next |= c == '"' ? after_attribute(slot) : bit(slot + SLOT_DOUBLE);
  if (in(SLOT_SINGLE)) next |= c == '\'' ? after_attribute(slot) : bit(slot + SLOT_SINGLE);
  return next;
}

// The end of the longest marker topic tag at `at` whose marker attribute is
// `attribute`, or 0.
size_t marker_topic_end(const outline_text &text, size_t at, const char *attribute) {
  const size_t attribute_length = strlen(attribute);
  const uint64_t spelled_whole = uint64_t{1} << attribute_length;
  uint32_t states = closure(BEFORE_MARKER | bit(LEAD_FIRST + SLOT_SPACE));
  uint64_t spelled = 0;  // bit k: the attribute's first k bytes are matched (k >= 1)
  size_t end = 0;
  for (size_t i = at + TOPIC_NAME_LENGTH; states || spelled; ++i) {
    unsigned char c = text[i];
    if (!c) break;
    if ((states & CLOSING) && c == '>') end = i + 1;

    bool space = xml_is_space(c);
    uint32_t next = 0;
    for (int slot : SLOTS) next |= step_slot(states, slot, c);
    if (space) next |= states & (BEFORE_MARKER | TRAIL_SPACE);

    uint64_t from = spelled | ((states & BEFORE_MARKER) ? 1 : 0);
    uint64_t advanced = 0;
    for (; from; from &= from - 1) {
      int k = std::countr_zero(from);
      if (ascii_lower(c) == ascii_lower(static_cast<unsigned char>(attribute[k])))
        advanced |= uint64_t{2} << k;
    }
    if (advanced & spelled_whole) {
      advanced &= ~spelled_whole;
      next |= bit(TRAIL + SLOT_SPACE) | CLOSING;
    }
    states = closure(next);
    spelled = advanced;
  }
  return end;
}

// Of two marker tags of the same length, the marker written first decides.
uint16_t first_marker_kind(const outline_text &text, size_t at, size_t end) {
  const size_t length = sizeof itmz_preamble_attribute - 1;
  for (size_t i = at; i + length <= end; ++i) {
    if (outline_spelled_at(text, i, itmz_preamble_attribute, length)) return ITMZ_TOK_PREAMBLE_TOPIC;
    if (outline_spelled_at(text, i, itmz_metadata_attribute, length)) return ITMZ_TOK_METADATA_TOPIC;
  }
  return ITMZ_TOK_PREAMBLE_TOPIC;
}

// The tag at `at`: the longest match; of equally long ones the topics start
// tag wins over a topic, and a marker or self-closing topic over a topic.
outline_match match_itmz_tag(outline_text &text, size_t at) {
  outline_match match = outline_match_tag(text, at, itmz_tags, sizeof itmz_tags / sizeof itmz_tags[0]);
  // Without a ">" before the next NUL no topic tag of any form can end.
  if (!match.kind || !outline_spelled_at(text, at, "<topic", TOPIC_NAME_LENGTH)) return match;

  size_t preamble = marker_topic_end(text, at, itmz_preamble_attribute);
  size_t metadata = marker_topic_end(text, at, itmz_metadata_attribute);
  if (preamble || metadata) {
    outline_match marker = preamble > metadata ? outline_match{ITMZ_TOK_PREAMBLE_TOPIC, preamble}
                           : metadata > preamble
                               ? outline_match{ITMZ_TOK_METADATA_TOPIC, metadata}
                               : outline_match{first_marker_kind(text, at, preamble), preamble};
    if (marker.end >= match.end) return marker;
  }
  size_t slash = match.end - 2;
  if (match.kind == ITMZ_TOK_TOPIC_START && slash >= at + TOPIC_NAME_LENGTH && text[slash] == '/')
    return {ITMZ_TOK_TOPIC_EMPTY, match.end};
  return match;
}

}  // namespace

itmz_scanner itmz_scanner_over(const char *text, size_t length) {
  return {outline_text_over(text, length), 0, 0};
}

uint16_t itmz_scan(itmz_scanner *scanner, size_t end) {
  outline_text &text = scanner->text;
  for (;;) {
    if (scanner->cursor >= end) return 0;
    scanner->start = scanner->cursor;
    unsigned char c = text[scanner->cursor];
    if (xml_is_space(c)) {
      while (xml_is_space(text[scanner->cursor])) ++scanner->cursor;
      return ITMZ_TOK_SPACE;
    }
    if (c == '<') {
      outline_match match = match_itmz_tag(text, scanner->cursor);
      if (match.kind) {
        scanner->cursor = match.end;
        return match.kind;
      }
    }
    ++scanner->cursor;
  }
}

void itmz_parser_init(lalr_parser *parser, md_engine *e) {
  lalr_parser_init(parser, &itmz_grammar::itmz_tables, outline_reduce, nullptr, e);
}

void ITMZ(lalr_parser *parser, uint16_t kind, token *t, md_engine *e) {
  parser->context = e;
  lalr_parse(parser, kind, t);
}

void itmz_read(md_engine *e) {
  if (!e || !e->source) return;
  DString *map = itmz_archive_map(e->source->buffer, e->source->length);
  if (!map) return;
  // From here on the map's text is the source, accepted or not.
  outline_replace_source(e, map);

  const size_t length = e->source->length;
  token *chain = outline_chain_new(length);
  if (!chain) return;
  itmz_scanner scanner = itmz_scanner_over(e->source->buffer, length);
  while (uint16_t kind = itmz_scan(&scanner, length))
    if (kind != ITMZ_TOK_SPACE) outline_chain_add(chain, kind, scanner.start, scanner.cursor - scanner.start);

  lalr_parser parser;
  itmz_parser_init(&parser, e);
  if (outline_chain_accepted(e, chain, &parser, ITMZ)) outline_to_markdown(e, chain, itmz_dialect);
  token_chain_free(chain);
}
