// What the OPML and ITMZ readers share before the conversion: the chain of
// tag tokens a scanner builds, and running a grammar over it.
#pragma once

#include <cstdint>

#include "lalr_parser.h"
#include "md_engine.h"

// A chain of tag tokens: a head token of type 0 over the scanned text, then
// the tags in input order. The head's tail is the last token.
token *outline_chain_new(uint64_t length);
// Appends a tag token; one that cannot be allocated is left out.
void outline_chain_add(token *head, uint16_t kind, uint64_t start, uint64_t len);

// The reduction of both outline grammars: a left side takes the value of its
// first symbol, and the accepting rule stores it in the engine's root slot.
token *outline_reduce(void *engine, int rule, token **values);

// One parser step of a grammar (OPML, ITMZ).
using outline_step = void (*)(lalr_parser *parser, uint16_t kind, token *t, md_engine *e);

// Feeds the chain's tokens, then the end of input, to a fresh parser; true
// when the grammar accepted the document. The root slot is clear afterwards.
bool outline_chain_accepted(md_engine *e, token *head, lalr_parser *parser, outline_step step);
