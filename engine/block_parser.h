// The block grammar: groups classified lines into blocks.
#pragma once

#include "md_engine.h"

struct inline_steps;

// Replaces the container's child lines by the blocks they form.
void parse_token_chain(md_engine *e, token *container);
// Frees the parser records the engine keeps for deep nested parses.
void block_parsers_free(md_engine *e);

// The parse of a document whose lines come one at a time, as the lexer
// classifies them: the same blocks as parse_token_chain over the whole
// chain. Each top-level block, once finished, goes through `steps` when
// they are given. The end sets the document's children and length.
// Begin gives nothing when out of memory (nothing is parsed then).
struct line_feed;
line_feed *line_feed_begin(md_engine *e, token *document, inline_steps *steps);
void line_feed_add(line_feed *feed, token *line);
void line_feed_end(line_feed *feed);
