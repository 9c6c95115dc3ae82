// ITMZ mind maps as Markdown input: the map's topics, below its central
// topic, become metadata lines and headings with their notes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lalr_parser.h"
#include "md_engine.h"
#include "outline_scan.h"

// The reader's entry, run by engine_parse before the source is split into
// lines: takes the map text out of the archive in the source (the source
// stays as it was, after a diagnostic, when that fails), makes it the source,
// and replaces it with its Markdown text when the map is accepted.
void itmz_read(md_engine *e);

struct itmz_scanner {
  outline_text text;
  size_t start;   // of the current token
  size_t cursor;  // just past it
};

itmz_scanner itmz_scanner_over(const char *text, size_t length);

// The kind of the next token, which lies between the scanner's start and
// cursor: ITMZ_TOK_SPACE for a run of whitespace, 0 once the cursor has
// reached `end`. Bytes that start no token are passed over.
uint16_t itmz_scan(itmz_scanner *scanner, size_t end);

// A parser record for the ITMZ grammar, and one step of it: a token of an
// ITMZ kind, or kind 0 without a token at the end of the input.
void itmz_parser_init(lalr_parser *parser, md_engine *e);
void ITMZ(lalr_parser *parser, uint16_t kind, token *t, md_engine *e);
