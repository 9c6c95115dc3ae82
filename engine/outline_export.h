// The OPML and ITMZ writers: a document as an outline whose nodes are its
// headings, each holding the source text up to the next heading as its note,
// nested by heading level; the text before the first heading is a
// ">>Preamble<<" node and the metadata a ">>Metadata<<" node. The ITMZ form
// is the map text of an ITMZ archive ("mapdata.xml"), not the archive.
// Entry points of the export dispatch are in writers.h.
#pragma once

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"

// Finishes the pending note up to the token (the document token: up to the
// document's end), closes the nodes the token ends and, for a heading, opens
// the heading's node, leaving its start tag open for the text attribute.
void opml_close_outlines(DString *out, const char *source, token *t, scratch_pad *pad);
void itmz_close_topics(DString *out, const char *source, token *t, scratch_pad *pad);
