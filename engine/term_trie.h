// Marks the abbreviations and glossary terms a document defines wherever they
// occur in its running text, with an Aho-Corasick automaton over the terms.
#pragma once

#include "md_engine.h"

// Splits every occurrence out of the plain text of the tree as a token of the
// abbreviation (108) or glossary (110) type. Nothing without definitions.
void build_search_trie(md_engine *e);
