// Helpers that map the engine's byte offsets to the editor's text.
#pragma once

#include "token.h"

// Stores through `result` a new text with one byte per UTF-16 code unit of
// the UTF-8 input, so that token offsets of a parse of it are offsets in the
// editor's UTF-16 text. Every non-ASCII character reads as a letter. The
// caller frees the result; nothing is stored when it cannot be allocated.
void utf16_placeholder_text(const char *text, char **result);

// The box of a task-list item ("[ ]", "[x]", any one or two bytes of text
// in brackets), given the item's marker token and the source its offsets
// refer to. A bracket followed by a link's second part ("[", "(" or ":") is
// a link, not a box.
token *find_task_marker(token *marker, const char *source);

// Whether a task box is ticked: anything in it but a single space.
bool task_marker_ticked(const token *box, const char *source);
