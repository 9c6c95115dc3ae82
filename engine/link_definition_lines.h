// Which of the lines the block grammar gathers after a link definition's
// first line are the definition's own.
#pragma once

#include "md_engine.h"

// The lines of a link definition, divided. `definition` holds the first line
// and the lines its title runs over or stands on; `text` holds the lines
// after those, which are a paragraph. When a title opens after the
// destination and never closes (or closes with other text after it), no
// line is the definition's: `definition` is none and `text` holds them all.
struct link_definition_lines {
  token *definition;
  token *text;
};

// `lines` is the chain of lines the grammar reduced to a link definition; it
// is cut in two (or left whole) and its pieces returned.
link_definition_lines split_link_definition_lines(const md_engine *e, token *lines);
