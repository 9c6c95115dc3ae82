// What the writers ask about the references they meet: which link a bracket
// stands for, which number a note reference gets, how a table's columns are
// aligned and which language a code fence names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scratch_pad.h"

// Resolves a bracket (or image bracket) as an inline link or a reference.
// Returns the link or none; `skip` receives how many following siblings
// belong to the link, `temporary` whether the caller frees it with link_free.
link_record *resolve_bracket_link(const char *source, scratch_pad *pad, token *bracket, int16_t *skip,
                                  bool *temporary);
// The same link, leaving the tree as it is: for a writer that measures a
// text before it writes it.
link_record *find_bracket_link(const char *source, const scratch_pad *pad, const token *bracket,
                               int16_t *skip, bool *temporary);
link_record *link_lookup(const scratch_pad *pad, const char *text);

// Number of the note (1-based, in order of first use) or -1.
int footnote_from_bracket(const char *source, scratch_pad *pad, token *t);
// Whether a footnote bracket names a footnote the document defines; nothing
// is used or changed.
bool footnote_bracket_is_defined(const char *source, const scratch_pad *pad, const token *t);
int citation_from_bracket(const char *source, scratch_pad *pad, token *t);
int glossary_from_bracket(const char *source, scratch_pad *pad, token *t);
int abbreviation_from_bracket(const char *source, scratch_pad *pad, token *t);

char *extract_url(const char *source, size_t start, size_t max_length, size_t *end, bool validate);
void table_column_alignments(const char *source, token *first_row, scratch_pad *pad);
char *fence_language(const token *fence, const char *source);
