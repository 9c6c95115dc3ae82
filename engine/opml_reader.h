// OPML outlines as Markdown input: a document whose outlines are accepted by
// the outline grammar becomes metadata lines and headings with their notes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lalr_parser.h"
#include "md_engine.h"

// The reader's entry, run by engine_parse before the source is split into
// lines: scans the first `len` bytes of the source, parses the tags and, when
// the document is accepted, replaces the source with its Markdown text. A
// document that is not accepted leaves the source as it was.
void opml_read(md_engine *e, size_t len);

// The chain of OPML tag tokens in the first `len` bytes of the source (a tag
// that starts there may end past them).
token *opml_scan(const DString *source, size_t len);

// A parser record for the OPML grammar, and one step of it: a token of an
// OPML kind, or kind 0 without a token at the end of the input.
void opml_parser_init(lalr_parser *parser, md_engine *e);
void OPML(lalr_parser *parser, uint16_t kind, token *t, md_engine *e);
