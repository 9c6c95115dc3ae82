// What the editor's highlighter asks of the engine besides the tree: a
// heading's manual label, and whether a text is a URL or an e-mail address.
// (Declared here for the app; the engine's own headers declare them too.)
#pragma once

#include <cstddef>

#include "token.h"

// The trailing [label] of a header, retyped as a manual label; or nothing.
token *header_manual_label(token *header, const char *source);

// The destination text starting at start (at most max_length bytes), without
// enclosing "<" and ">", cleaned, as a new string the caller frees; with
// validate set the whole text must scan as a URL, else nothing.
char *extract_url(const char *source, size_t start, size_t max_length, size_t *end, bool validate);

// Length of an e-mail address (optionally after "mailto:") at the start of a
// NUL-terminated text; 0 when there is none.
size_t scan_email(const char *c);
