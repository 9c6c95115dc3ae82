// Helpers shared by the engine's test suites.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine.h"
#include "lexer.h"
#include "token.h"

// The dump of token_tree_describe as a string.
inline std::string describe(const token *t, const char *source) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&buffer, &size);
  token_tree_describe_to(out, t, 0, source);
  fclose(out);
  std::string dump(buffer, size);
  free(buffer);
  return dump;
}

// An engine over a copy of the text, freed with its source.
struct test_engine {
  md_engine *e;
  test_engine(const std::string &text, uint64_t extensions)
      : e(engine_create(dstring_new(text.c_str()), extensions)) {
    // Texts with embedded NULs keep their full length.
    e->source->length = 0;
    dstring_append_bytes(e->source, text.data(), text.size());
  }
  ~test_engine() { engine_free(e, true); }
  test_engine(const test_engine &) = delete;
  test_engine &operator=(const test_engine &) = delete;
  const char *source() const { return e->source->buffer; }
};

// Tokenizes the text and keeps the document token.
struct lexed {
  test_engine engine;
  token *document;
  lexed(const std::string &text, uint64_t extensions = 0) : engine(text, extensions) {
    document = tokenize_lines(engine.e, engine.e->source->length, false);
  }
  ~lexed() { token_free(document); }
  std::string line_types() const {
    std::string types;
    for (const token *line = document->child; line; line = line->next)
      types += (types.empty() ? "" : " ") + std::to_string(line->type);
    return types;
  }
  std::string dump() const { return describe(document, nullptr); }
};

// An engine that has parsed the text and keeps its tree in root.
struct parsed {
  test_engine engine;
  parsed(const std::string &text, uint64_t extensions = 0) : engine(text, extensions) {
    engine.e->root = engine_parse(engine.e, ENGINE_WHOLE_SOURCE);
  }
  md_engine *e() const { return engine.e; }
  token *root() const { return engine.e->root; }
  const char *source() const { return engine.source(); }
};

// The block structure under a token: blocks by type code, lines left in
// blocks as "L" and their type, table rows as "row"; children in brackets.
inline bool is_structural(uint16_t type) {
  return (type >= 1 && type <= 39) || (type >= 50 && type <= 84) || type == 202;
}
inline std::string block_structure(const token *first) {
  std::string out;
  for (const token *t = first; t; t = t->next) {
    if (!is_structural(t->type)) continue;
    if (!out.empty()) out += ' ';
    out += t->type == 202 ? "row" : (t->type < 50 ? "L" : "") + std::to_string(t->type);
    bool nested = false;
    for (const token *c = t->child; c && !nested; c = c->next) nested = is_structural(c->type);
    if (nested) out += "[" + block_structure(t->child) + "]";
  }
  return out;
}

// A copy of a text that ends its memory: the page after its last byte cannot
// be read, so a reader that looks past the text (for a NUL, say) faults.
struct text_before_unreadable_page {
  char *pages = nullptr;
  size_t length = 0;
  const char *text = nullptr;
  explicit text_before_unreadable_page(const std::string &s) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t readable = (s.size() / page + 1) * page;
    void *mapped = mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    pages = static_cast<char *>(mapped);
    length = readable + page;
    mprotect(pages + readable, page, PROT_NONE);
    char *at = pages + readable - s.size();
    memcpy(at, s.data(), s.size());
    text = at;
  }
  ~text_before_unreadable_page() {
    if (pages) munmap(pages, length);
  }
  text_before_unreadable_page(const text_before_unreadable_page &) = delete;
  text_before_unreadable_page &operator=(const text_before_unreadable_page &) = delete;
};
