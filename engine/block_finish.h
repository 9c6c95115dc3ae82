// Shaping the blocks the grammar builds into what pairing and writers expect.
#pragma once

#include "md_engine.h"

void finish_block(md_engine *e, token *block);
void reparse_list_item(md_engine *e, token *item);
void reparse_note_content(md_engine *e, token *block);
void resolve_list_looseness(token *list);
