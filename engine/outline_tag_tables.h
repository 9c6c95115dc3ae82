// The tags the outline scanners recognise by their opening bytes (ASCII
// letters in either case). An open tag runs on to its first ">"; a closed one
// is exactly its spelling.
#pragma once

#include <cstdint>

#include "outline_tokens.h"

struct outline_tag {
  const char *spelling;
  uint8_t length;
  uint16_t kind;
  bool open;  // attributes may follow the spelling, up to the first ">"
};

constexpr outline_tag opml_tags[] = {
    {"<?xml", 5, OPML_TOK_XML_DECL, true},           {"<opml", 5, OPML_TOK_OPML_START, true},
    {"</opml>", 7, OPML_TOK_OPML_END, false},        {"<head", 5, OPML_TOK_HEAD_START, true},
    {"</head>", 7, OPML_TOK_HEAD_END, false},        {"<title", 6, OPML_TOK_TITLE_START, true},
    {"</title>", 8, OPML_TOK_TITLE_END, false},      {"<body", 5, OPML_TOK_BODY_START, true},
    {"</body>", 7, OPML_TOK_BODY_END, false},        {"<outline", 8, OPML_TOK_OUTLINE_START, true},
    {"</outline>", 10, OPML_TOK_OUTLINE_END, false},
};

constexpr outline_tag itmz_tags[] = {
    {"<iThoughts", 10, ITMZ_TOK_MAP_START, true},
    {"</iThoughts>", 12, ITMZ_TOK_MAP_END, false},
    {"<topics>", 8, ITMZ_TOK_TOPICS_START, false},
    {"</topics>", 9, ITMZ_TOK_TOPICS_END, false},
    {"<topic", 6, ITMZ_TOK_TOPIC_START, true},
    {"</topic>", 8, ITMZ_TOK_TOPIC_END, false},
    {"<relationships>", 15, ITMZ_TOK_RELATIONSHIPS_START, false},
    {"</relationships>", 16, ITMZ_TOK_RELATIONSHIPS_END, false},
};

// The two marker values an outline's `text` attribute can hold.
constexpr char outline_preamble_marker[] = "&gt;&gt;Preamble&lt;&lt;";
constexpr char outline_metadata_marker[] = "&gt;&gt;Metadata&lt;&lt;";

// The `text` attribute of an ITMZ marker topic, exactly as the marker forms
// must spell it.
constexpr char itmz_preamble_attribute[] = "text=\"&gt;&gt;Preamble&lt;&lt;\"";
constexpr char itmz_metadata_attribute[] = "text=\"&gt;&gt;Metadata&lt;&lt;\"";
