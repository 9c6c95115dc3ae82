// The pieces of the HTML writer that its two halves share: the token writer
// proper (html_writer.cpp) and links, images, the table of contents and the
// notes (html_links.cpp).
#pragma once

#include <cstddef>

#include "dstring.h"
#include "scratch_pad.h"
#include "token.h"
#include "writer_shared.h"

// Appends a literal.
template <size_t N>
inline void put(DString *out, const char (&literal)[N]) {
  dstring_put(out, literal, N - 1);
}
inline void put_source(DString *out, const char *source, const token *t) {
  dstring_put(out, source + t->start, t->len);
}
inline void put_int(DString *out, long value) { dstring_append_int(out, value); }

// Chain walks: the depth guard of 1000 levels and the skip counter.
void html_export_token_tree(DString *out, const char *source, token *first, scratch_pad *pad);
void html_export_token_tree_raw(DString *out, const char *source, token *first, scratch_pad *pad);
void html_export_token_tree_math(DString *out, const char *source, token *first, scratch_pad *pad);
void html_export_token_raw(DString *out, const char *source, token *t, scratch_pad *pad);
inline void html_export_children(DString *out, const char *source, token *t, scratch_pad *pad) {
  html_export_token_tree(out, source, t->child, pad);
}

// One byte with HTML escaping; `obfuscate` writes ASCII as numeric entities.
void html_print_char(DString *out, char c, bool obfuscate, bool line_breaks);
// Bytes through html_print_char: what attributes and escaped text take.
void html_print_escaped(DString *out, const char *text, size_t length, bool line_breaks = false);
inline void html_print_escaped(DString *out, const char *text) {
  if (text) html_print_escaped(out, text, __builtin_strlen(text));
}

// Whether the page is XHTML, read as XML: the EPUB page and the pages with
// their assets stored.
bool html_writes_xhtml(const scratch_pad *pad);
// A character reference ("&#65;", "&copy;") as the page takes it: one to a
// code point that XML cannot carry (NUL, a control character, a surrogate,
// U+FFFE, one beyond U+10FFFF) is U+FFFD, as a browser shows most of them.
// An XHTML page keeps XML's five names and writes another name's character,
// or an unknown name as text.
void html_put_reference(DString *out, const char *text, size_t length, bool xhtml);
// Raw HTML (a block, a tag, a comment) with its references as
// html_put_reference writes them. In an XHTML page it is written as XML
// reads what HTML means: a "&" that starts no reference is "&amp;", a "<"
// that starts no markup "&lt;"; an element without an end ("<br>",
// "<IMG src=a>") is closed ("<br/>", "<img src=\"a\" />"); attribute values
// are quoted, with "<" escaped, one standing alone takes its name as its
// value ("checked=\"checked\""), a repeated one goes; a comment holds no
// "--"; declarations and processing instructions become comments.
void html_put_raw(DString *out, const char *text, size_t length, const scratch_pad *pad);
// The same for the XHTML page, whoever writes.
void html_put_raw_markup(DString *out, const char *text, size_t length);
// Balances the elements of the XHTML page written from `from` on, once it
// is whole: an element that raw HTML left open is closed where the writer's
// element around it ends, a raw end tag that ends nothing raw HTML opened
// there goes. Every html_put_raw into an XHTML page is followed by it.
void html_balance_raw_elements(DString *out, uint64_t from);

// The numeric entity of a typographic quote: 162 opening single, 163
// closing single, 164 opening double, 165 closing double.
void print_localized_char_entity(DString *out, int quote, const scratch_pad *pad);
const char *html_title_text(const scratch_pad *pad, int kind);
// The label a footnote number is written with: the number, or a random one.
int footnote_label(const scratch_pad *pad, int number);

// A nested list of the document's headers: the list's tags, and the start
// of an entry up to its link's fragment (the header's label follows).
struct html_toc_style {
  const char *list_open, *list_close;
  const char *entry_link;
};
// Appends the list of the headers of `pad->headers` from *position on, up
// to one of a level below `level`: a deeper header nests a list in the entry
// before it, headers outside `levels` are passed over. A list that a lower
// header ends leaves *position just before it, for the caller to take.
void html_export_toc_list(DString *out, const char *source, scratch_pad *pad, int64_t *position, int level,
                          toc_levels levels, const html_toc_style &style);

// Links, images, the table of contents and note references.
void html_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_toc(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad);
void html_export_citation(DString *out, const char *source, token *locator, token *citation,
                          scratch_pad *pad);
