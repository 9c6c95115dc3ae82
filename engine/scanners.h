// Recognisers of the small regular languages of the dialect. Each takes a
// position inside a NUL-terminated text and returns the length of the longest
// prefix from there that is in its language, or 0. None reads past the NUL,
// looks behind the position, allocates or keeps state.
#pragma once

#include <cstddef>

// Line openings.
size_t scan_setext_underline(const char *c);
size_t scan_fence(const char *c);
size_t scan_fence_start(const char *c);
size_t scan_definition_line(const char *c);
size_t scan_meta_line(const char *c);
size_t scan_table_separator(const char *c);

// Definition lines.
size_t scan_abbreviation_definition(const char *c);
size_t scan_citation_definition(const char *c);
size_t scan_footnote_definition(const char *c);
size_t scan_glossary_definition(const char *c);
size_t scan_link_definition(const char *c);
size_t scan_link_definition_plain(const char *c);

// HTML.
size_t scan_html_block(const char *c);
size_t scan_html_line(const char *c);
size_t scan_html(const char *c);
size_t scan_html_comment(const char *c);

// Inline.
size_t scan_url(const char *c);
size_t scan_email(const char *c);
size_t scan_attributes(const char *c);
size_t scan_nonspace_run(const char *c);
// The same run, but at most `max` bytes of it: reads no further than the
// character that reaches the `max`th byte, so a caller that caps the run
// anyway does not pay for the rest of a long line.
size_t scan_nonspace_run_max(const char *c, size_t max);
