// The two normal forms through which cross-references are matched: the label
// form (compact identifiers for headers, anchors, tables) and the clean form
// (whitespace normalised, optionally lowercased). Results are new strings
// that the caller frees with free().
#pragma once

#include <cstddef>

#include "dstring.h"
#include "token.h"

char *label_from_string(const char *text);
char *label_from_range(const char *text, size_t length);
char *label_from_token(const char *source, const token *t);

// The trailing [label] of a header, retyped as a manual label; or nothing.
token *header_manual_label(token *header, const char *source);

char *clean_string(const char *text, bool lowercase);
char *clean_range(const char *text, size_t length, bool lowercase);
char *clean_string_from_range(const char *source, size_t start, size_t length);
char *clean_text_inside_pair(const char *source, const token *t);

// The text between a pair token's delimiters, or nothing; and its clean form.
char *text_inside_pair(const char *source, const token *t);
char *clean_inside_pair(const char *source, const token *t, bool lowercase);

// Appends a token's source text, leaving out emphasis markers.
void token_tree_append_raw(DString *out, const char *source, const token *t);

char *string_copy_max(const char *text, size_t n);
