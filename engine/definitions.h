// Link, note and definition records: the definition blocks of a document
// become records on the engine's stacks, headers and captioned tables become
// internal links, and headers get their labels.
#pragma once

#include "md_engine.h"
#include "metadata.h"
#include "scratch_pad.h"

link_record *link_new(const char *source, token *label_token, const char *url, const char *title,
                      const char *attribute_text, int16_t kind_flags);
void link_free(link_record *link);

link_attribute *attributes_from_text(const char *text);
void attributes_free(link_attribute *first);

note_record *note_new(const char *source, token *label_token, token *content, bool lowercase);
void note_free(note_record *note);

void process_definition_block(md_engine *e, token *block);

// A new string: the header's manual label, a random number under the random
// header labels bit, or the label form of its text.
char *label_from_header(const char *source, token *header, scratch_pad *pad);
void header_to_link(md_engine *e, token *header);
void table_to_link(md_engine *e, token *after_table);
bool table_has_caption(const char *source, const token *after_table);

metadata_entry *metadata_lookup(const scratch_pad *pad, const char *key);
const char *metadata_value_for_key(const scratch_pad *pad, const char *key);
