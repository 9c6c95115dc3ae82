// Splitting a text into classified lines of tokens.
#pragma once

#include <cstddef>

#include "md_engine.h"

// Lexes the first `length` bytes of the engine's source into a document token
// whose children are the classified line tokens. With `stop_after_empty_line`
// set, stops after the first line classified empty.
token *tokenize_lines(md_engine *e, size_t length, bool stop_after_empty_line);

// Lexes and parses the first `length` bytes into a document token holding
// its blocks: tokenize_lines and then parse_token_chain, in one go. Each
// line goes to the block grammar once it is classified, unless the text
// opens with metadata (then they wait until all are classified), and each
// top-level block, once finished, goes through `steps` when given.
struct inline_steps;
token *tokenize_and_parse_lines(md_engine *e, size_t length, inline_steps *steps);

// Classifies a line from its first tokens; may retype or drop leading
// marker whitespace. An absent line does nothing.
void assign_line_type(md_engine *e, token *line);
