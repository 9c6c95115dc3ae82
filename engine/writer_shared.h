// Decisions that every writer takes the same way: how a code span's edges
// are trimmed, when an image stands alone as a figure, what CriticMarkup
// shows under the accept and reject bits, and how a raw fenced block is
// copied.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"

// Trims the whitespace at the inner edges of a code span and hides both
// backtick runs. False when the span has no closing run (nothing changed).
bool code_span_prepare(token *span, const char *source);

// An image stands alone when nothing precedes it and only a line end (and
// a final hard break) follows its link part of `skip` siblings.
bool image_stands_alone(const token *image, int16_t skip);

// What a CriticMarkup pair writes; the pair's markers are hidden where the
// markup is processed.
enum critic_action { CRITIC_OMIT, CRITIC_CHILDREN, CRITIC_WRAPPED };
critic_action critic_markup_action(token *pair, const scratch_pad *pad);

// Copies the lines of a raw fenced block ("{=format}") as they stand and
// sets the trailing newline count.
void raw_fenced_block_copy(DString *out, const char *source, const token *block, scratch_pad *pad);
