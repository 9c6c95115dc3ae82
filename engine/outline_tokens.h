// Token kinds of the outline readers. A reader's token chain is private to
// it: these codes are not the Markdown token types of token_types.h.
#pragma once

#include <cstdint>

enum opml_token_kind : uint16_t {
  OPML_TOK_XML_DECL = 1,
  OPML_TOK_SPACE = 2,  // never produced; the grammar allows it after the document
  OPML_TOK_OPML_START = 3,
  OPML_TOK_OPML_END = 4,
  OPML_TOK_HEAD_START = 5,
  OPML_TOK_HEAD_END = 6,
  OPML_TOK_TITLE_START = 7,
  OPML_TOK_TITLE_END = 8,
  OPML_TOK_BODY_START = 9,
  OPML_TOK_BODY_END = 10,
  OPML_TOK_OUTLINE_START = 11,
  OPML_TOK_OUTLINE_END = 12,
  OPML_TOK_PREAMBLE_OUTLINE = 13,
  OPML_TOK_METADATA_OUTLINE = 14,
  OPML_TOK_OUTLINE_EMPTY = 15,
};

enum itmz_token_kind : uint16_t {
  ITMZ_TOK_MAP_START = 1,
  ITMZ_TOK_MAP_END = 2,
  ITMZ_TOK_TOPICS_START = 3,
  ITMZ_TOK_TOPICS_END = 4,
  ITMZ_TOK_TOPIC_START = 5,
  ITMZ_TOK_TOPIC_END = 6,
  ITMZ_TOK_PREAMBLE_TOPIC = 7,
  ITMZ_TOK_METADATA_TOPIC = 8,
  ITMZ_TOK_TOPIC_EMPTY = 9,
  ITMZ_TOK_RELATIONSHIPS_START = 10,
  ITMZ_TOK_RELATIONSHIPS_END = 11,
  ITMZ_TOK_SPACE = 50,  // skipped whitespace; never reaches the parser
};
