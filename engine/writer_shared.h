// Decisions that every writer takes the same way: how a code span's edges
// are trimmed, when an image stands alone as a figure, what CriticMarkup
// shows under the accept and reject bits, and how a raw fenced block is
// copied.
#pragma once

#include <cstdint>

#include "definitions.h"
#include "dstring.h"
#include "reference_lookup.h"
#include "scratch_pad.h"
#include "token.h"

// The sibling walk of every writer: writes the chain from `first` with
// `write(token)`, passing over as many tokens as the skip counter holds, and
// enters no chain once the depth limit is reached (what lies deeper is left
// out without a message).
template <typename Write>
void writer_walk_siblings(token *first, scratch_pad *pad, Write &&write) {
  if (pad->depth >= WRITER_DEPTH_LIMIT) return;
  ++pad->depth;
  for (token *t = first; t; t = t->next) {
    if (pad->skip_count > 0) {
      --pad->skip_count;
      continue;
    }
    write(t);
  }
  --pad->depth;
}

// Writes a bracket (or image bracket) as the link it stands for, with
// `write(link, skip)`; then frees a temporary record and passes over the
// siblings that belong to the link. False when the bracket names no link, so
// the caller writes its text.
template <typename Write>
bool writer_bracket_link(const char *source, scratch_pad *pad, token *bracket, Write &&write) {
  int16_t skip = 0;
  bool temporary = false;
  link_record *link = resolve_bracket_link(source, pad, bracket, &skip, &temporary);
  if (!link) return false;
  write(link, skip);
  if (temporary) link_free(link);
  pad->skip_count = skip;
  return true;
}

// Trims the whitespace at the inner edges of a code span and hides both
// backtick runs. False when the span has no closing run (nothing changed).
bool code_span_prepare(token *span, const char *source);

// An image stands alone when nothing precedes it and only a line end (and
// a final hard break) follows its link part of `skip` siblings.
bool image_stands_alone(const token *image, int16_t skip);

// Hides a pair's opening marker and its mate (retypes them as consumed).
void hide_pair_markers(token *pair);

// The numeric entity that a typographic character (apostrophe, dashes,
// ellipsis, paired quotes, a backtick closed by "''") is written as under
// smart typography, by the quotation style; none where it stays as typed.
const char *typographic_entity(const token *t, const scratch_pad *pad);

// What the CriticMarkup markers 85 to 97 write where no span took them.
inline constexpr const char *critic_marker_texts[] = {"{++", "++}", "{--", "--}", "{&gt;&gt;", "&lt;&lt;}", "{~~",
                                                      "~&gt;", "~", "&gt;", "~~}", "{==", "==}"};

// What a CriticMarkup pair writes; the pair's markers are hidden where the
// markup is processed.
enum critic_action { CRITIC_OMIT, CRITIC_CHILDREN, CRITIC_WRAPPED };
critic_action critic_markup_action(token *pair, const scratch_pad *pad);

// Copies the lines of a raw fenced block ("{=format}") as they stand and
// sets the trailing newline count.
void raw_fenced_block_copy(DString *out, const char *source, const token *block, scratch_pad *pad);
