#include "opml_reader.h"

#include <cstring>

#include "opml_grammar_tables.h"
#include "outline_chain.h"
#include "outline_markdown.h"
#include "outline_scan.h"
#include "outline_xml.h"

namespace {

constexpr size_t OUTLINE_NAME_LENGTH = 8;  // "<outline"

// Steps through the fixed shape of the preamble and metadata outline tags.
struct tag_walk {
  const outline_text &text;
  size_t at;
  bool ok;

  tag_walk &spaces() {
    while (ok && xml_is_space(text[at])) ++at;
    return *this;
  }
  tag_walk &spelled(const char *spelling) {
    size_t length = strlen(spelling);
    if (ok && outline_spelled_at(text, at, spelling, length))
      at += length;
    else
      ok = false;
    return *this;
  }
  // A double-quoted value of any bytes but a double quote.
  tag_walk &quoted() {
    if (ok && text[at] == '"') {
      size_t i = at + 1;
      while (text[i] && text[i] != '"') ++i;
      ok = text[i] == '"';
      at = i + 1;
    } else {
      ok = false;
    }
    return *this;
  }
  size_t end() const { return ok ? at : 0; }
};

// An outline tag whose first attribute is `text` with the marker value:
// `text` = "marker", then for the preamble a `_note` attribute, then ">".
size_t marker_outline_end(const outline_text &text, size_t at, const char *marker, bool with_note) {
  tag_walk walk{text, at + OUTLINE_NAME_LENGTH, true};
  walk.spaces().spelled("text").spaces().spelled("=").spaces().spelled("\"").spelled(marker).spelled("\"");
  if (with_note) walk.spaces().spelled("_note").spaces().spelled("=").spaces().quoted();
  return walk.spaces().spelled(">").end();
}

// The tag at `at`, with the outline tags told apart: the marker forms win
// over a plain opening tag, and so does a tag that closes itself.
outline_match match_opml_tag(outline_text &text, size_t at) {
  outline_match match = outline_match_tag(text, at, opml_tags, sizeof opml_tags / sizeof opml_tags[0]);
  if (match.kind != OPML_TOK_OUTLINE_START) return match;
  if (size_t end = marker_outline_end(text, at, outline_preamble_marker, true))
    return {OPML_TOK_PREAMBLE_OUTLINE, end};
  if (size_t end = marker_outline_end(text, at, outline_metadata_marker, false))
    return {OPML_TOK_METADATA_OUTLINE, end};
  size_t slash = match.end - 2;
  if (slash >= at + OUTLINE_NAME_LENGTH && text[slash] == '/') return {OPML_TOK_OUTLINE_EMPTY, match.end};
  return match;
}

}  // namespace

token *opml_scan(const DString *source, size_t len) {
  if (len > source->length) len = source->length;
  token *head = outline_chain_new(len);
  if (!head) return nullptr;
  outline_text text = outline_text_over(source->buffer, source->length);
  size_t at = 0;
  while (at < len) {
    const void *tag = memchr(source->buffer + at, '<', len - at);
    if (!tag) break;
    at = static_cast<const char *>(tag) - source->buffer;
    outline_match match = match_opml_tag(text, at);
    if (!match.kind) {
      ++at;
      continue;
    }
    outline_chain_add(head, match.kind, at, match.end - at);
    at = match.end;
  }
  return head;
}

void opml_parser_init(lalr_parser *parser, md_engine *e) {
  lalr_parser_init(parser, &opml_grammar::opml_tables, outline_reduce, nullptr, e);
}

void OPML(lalr_parser *parser, uint16_t kind, token *t, md_engine *e) {
  parser->context = e;
  lalr_parse(parser, kind, t);
}

void opml_read(md_engine *e, size_t len) {
  if (!e || !e->source || !e->source->buffer) return;
  token *chain = opml_scan(e->source, len);
  if (!chain) return;
  lalr_parser parser;
  opml_parser_init(&parser, e);
  if (outline_chain_accepted(e, chain, &parser, OPML)) outline_to_markdown(e, chain, opml_dialect);
  token_chain_free(chain);
}
