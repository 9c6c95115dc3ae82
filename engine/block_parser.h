// The block grammar: groups classified lines into blocks.
#pragma once

#include "md_engine.h"

// Replaces the container's child lines by the blocks they form.
void parse_token_chain(md_engine *e, token *container);

struct block_parser;
block_parser *block_parser_new(md_engine *e);
void block_parser_free(block_parser *parser);
// One parser step: a line token of type `code`, or code 0 without a line at the end.
void block_parse(block_parser *parser, uint16_t code, token *line);
