#include "engine.h"

#include <cstdlib>

md_engine *engine_create(DString *source, uint64_t extensions) {
  md_engine *e = static_cast<md_engine *>(calloc(1, sizeof(md_engine)));
  if (!e) return nullptr;
  e->source = source;
  e->extensions = extensions;
  e->allow_metadata = !(extensions & (ext::compatibility_mode | ext::no_metadata));
  e->abbreviations = stack_new();
  e->citations = stack_new();
  e->critic_tokens = stack_new();
  e->definitions = stack_new();
  e->footnotes = stack_new();
  e->glossary = stack_new();
  e->headers = stack_new();
  e->links = stack_new();
  e->metadata = stack_new();
  e->tables = stack_new();
  return e;
}

md_engine *engine_create_with_text(const char *text, uint64_t extensions) {
  return engine_create(dstring_new(text ? text : ""), extensions);
}

void engine_reset(md_engine *e) {
  if (!e) return;
  token_chain_free(e->root);
  e->root = nullptr;
  stack_empty(e->critic_tokens);
  stack_empty(e->definitions);
  stack_empty(e->headers);
  stack_empty(e->tables);
}

void engine_free(md_engine *e, bool free_source) {
  if (!e) return;
  engine_reset(e);
  if (free_source) dstring_free(e->source, true);
  stack_free(e->abbreviations);
  stack_free(e->citations);
  stack_free(e->critic_tokens);
  stack_free(e->definitions);
  stack_free(e->footnotes);
  stack_free(e->glossary);
  stack_free(e->headers);
  stack_free(e->links);
  stack_free(e->metadata);
  stack_free(e->tables);
  free(e);
}
