// Byte-level pieces shared by the OPML and ITMZ scanners.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outline_tag_tables.h"

// The text a scanner reads. Matches may run past the scanned length up to the
// end of the text; a NUL byte, or the end, stops every match.
struct outline_text {
  const char *bytes;
  size_t length;
  // Where the last search for a tag's end started and what it found, so that
  // tags starting inside one searched stretch do not search it again.
  size_t searched_from;
  size_t first_stop;

  unsigned char operator[](size_t i) const { return i < length ? static_cast<unsigned char>(bytes[i]) : 0; }
};

outline_text outline_text_over(const char *bytes, size_t length);

// Whether the bytes at `at` spell `spelling` (ASCII letters in either case).
bool outline_spelled_at(const outline_text &text, size_t at, const char *spelling, size_t length);

// The end (just past the ">") of a tag whose attributes run from `from` to its
// first ">"; 0 when a NUL or the end of the text comes first.
size_t outline_tag_close(outline_text &text, size_t from);

struct outline_match {
  uint16_t kind;  // 0: no tag matches
  size_t end;
};

// The longest tag of the table at `at`; of two equally long ones, the first
// in the table.
outline_match outline_match_tag(outline_text &text, size_t at, const outline_tag *tags, size_t count);
