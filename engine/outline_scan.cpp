/*
 * Recognises a tag at one position by trying each row of a tag table, and keeps the last ">"
 * search in the text record that callers pass along.
 */
#include "outline_scan.h"

#include "utf8.h"

// A search range from 1 to 0 is empty, so the first tag search always scans.
outline_text outline_text_over(const char *bytes, size_t length) { return {bytes, length, 1, 0}; }

bool outline_spelled_at(const outline_text &text, size_t at, const char *spelling, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (ascii_lower(text[at + i]) != ascii_lower(static_cast<unsigned char>(spelling[i]))) return false;
  return true;
}

size_t outline_tag_close(outline_text &text, size_t from) {
  if (from < text.searched_from || from > text.first_stop) {
    size_t i = from;
    while (text[i] && text[i] != '>') ++i;
    text.searched_from = from;
    text.first_stop = i;
  }
  return text[text.first_stop] == '>' ? text.first_stop + 1 : 0;
}

outline_match outline_match_tag(outline_text &text, size_t at, const outline_tag *tags, size_t count) {
  outline_match best{0, 0};
  for (size_t i = 0; i < count; ++i) {
    const outline_tag &tag = tags[i];
    if (!outline_spelled_at(text, at, tag.spelling, tag.length)) continue;
    size_t end = tag.open ? outline_tag_close(text, at + tag.length) : at + tag.length;
    // An open tag without its ">" has end 0 and so never wins.
    if (end > best.end) best = {tag.kind, end};
  }
  return best;
}
