/*
 * Writes the parts of an HTML page that point elsewhere: links, images, the table of contents,
 * note references and the note sections. Brackets are resolved through shared lookup helpers, and
 * a link or image bracket that resolves to nothing is written as ordinary text. A note reference
 * puts its note on one of the pad's used lists and is numbered by its place there;
 * html_export_note_lists, called after the body, turns those lists into the sections that the
 * references link to. Writing also alters tokens and pad fields, so the order of calls matters.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "html_texts.h"
#include "html_writer.h"
#include "labels.h"
#include "md_engine.h"
#include "reference_lookup.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

// The children after the opening marker, or the token's own text when it
// has none (a term the automatic tagging split out).
void text_after_opener(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t->child)
    html_export_token_tree(out, source, t->child->next, pad);
  else
    dstring_append_bytes(out, source + t->start, t->len);
}

// An undefined term reference: its opener, its text and "]".
void write_as_written(DString *out, const char *source, token *t, scratch_pad *pad, const char *opener) {
  dstring_append(out, opener);
  text_after_opener(out, source, t, pad);
  put(out, "]");
}

// Changes the tokens for good: the opener and its mate become SKIPPED, so that writing the pair's
// children leaves out both delimiters and keeps the text between them.
void hide_delimiters(token *pair) {
  if (!pair->child) return;
  pair->child->type = SKIPPED;
  if (pair->child->mate) pair->child->mate->type = SKIPPED;
}

// The prefix has to be lower case already. A text shorter than it fails at its terminating null,
// which equals no prefix byte, so nothing is read past the end.
bool starts_with_ignoring_case(const char *text, const char *prefix) {
  for (; *prefix; ++text, ++prefix)
    if (ascii_lower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*prefix)) return false;
  return true;
}

void print_obfuscated(DString *out, const char *text) {
  for (const char *p = text; *p; ++p) html_print_char(out, *p, true, false);
}

// ---------------------------------------------------------------------------
// Links and images

void write_attribute(DString *out, const char *key, const char *value) {
  put(out, " ");
  html_print_escaped(out, key);
  put(out, "=\"");
  html_print_escaped(out, value);
  put(out, "\"");
}

void html_export_link(DString *out, const char *source, token *bracket, link_record *link, scratch_pad *pad) {
  put(out, "<a href=\"");
  if (link->url) html_print_escaped(out, link->url);
  put(out, "\"");
  if (link->title && *link->title) write_attribute(out, "title", link->title);
  for (const link_attribute *a = link->attributes; a; a = a->next) write_attribute(out, a->key, a->value);
  put(out, ">");
  token *opener = bracket->child;
  // In "[^x](url)" the opener takes two bytes; moving the next token's start back by one makes the
  // link text "^x".
  if (opener && opener->len > 1 && opener->next) {
    // The second byte of a two-byte opener such as "[^" is link text.
    opener->next->start -= 1;
    opener->next->len += 1;
  }
  html_export_token_tree(out, source, opener, pad);
  put(out, "</a>");
}

// Accepts "300" and "300px"; rejects "50%", "px" and an empty value.
bool is_digits_with_optional_px(const char *value) {
  const char *p = value;
  while (ascii_is_digit(static_cast<unsigned char>(*p))) ++p;
  if (p == value) return false;
  return *p == '\0' || strcmp(p, "px") == 0;
}

// The image's source attribute value.
void image_source(DString *out, const char *url, scratch_pad *pad) {
  if (!url) return;
  if (pad->copy_assets) {
    asset_store(pad, url);
    // Without a stored entry to look up, the address is written as for a page whose assets are not
    // copied.
    if (const asset *stored = asset_lookup(pad, url)) {
      put(out, "assets/");
      html_print_escaped(out, stored->stored_name);
      return;
    }
  }
  if (pad->record_assets) asset_store(pad, url);
  if (pad_has_bit(pad, ext::app_image_scheme) && strncmp(url, "http", 4) != 0 &&
      strncmp(url, "ftp", 3) != 0) {
    if (strncmp(url, "file", 4) == 0) {
      put(out, "diduduv-img");
      html_print_escaped(out, url + 4);
    } else {
      put(out, "diduduv-img:///");
      html_print_escaped(out, url);
    }
    return;
  }
  html_print_escaped(out, url);
}

void html_export_image(DString *out, const char *source, token *bracket, link_record *link, scratch_pad *pad,
                       bool is_figure) {
  if (pad_has_bit(pad, ext::compatibility_mode)) is_figure = false;
  if (is_figure) {
    // The figure takes the place of the paragraph the image stands alone in.
    if (out->length >= 3 && memcmp(out->buffer + out->length - 3, "<p>", 3) == 0) {
      // Only a "<p>" that ends the output is taken back. write_para_end is cleared with it, so
      // that no end tag is due for a paragraph that is no longer open.
      out->length -= 3;
      out->buffer[out->length] = '\0';
      pad->write_para_end = 0;
    }
    put(out, "<figure>\n");
  }
  put(out, "<img src=\"");
  image_source(out, link->url, pad);
  put(out, "\" alt=\"");
  // The alternative text is gathered as raw source in a buffer of its own and escaped as one
  // attribute value; a figure's caption gets the same children with their formatting.
  DString *alt = dstring_new(nullptr);
  for (const token *c = bracket->child; c; c = c->next) token_tree_append_raw(alt, source, c);
  html_print_escaped(out, alt->buffer, alt->length);
  dstring_free(alt, true);
  put(out, "\"");
  if (link->label_token && !pad_has_bit(pad, ext::compatibility_mode)) {
    char *id = label_from_token(source, link->label_token);
    write_attribute(out, "id", id);
    free(id);
  }
  if (link->title && *link->title) write_attribute(out, "title", link->title);

  // Pixel sizes become attributes, others such as "50%" go into the style: width=50% with
  // height=200px gives height="200" style="width:50%;". A later pixel size clears an earlier style
  // size of the same name. Both pointers borrow the attribute's text, so they are not freed.
  const char *width = nullptr, *height = nullptr;  // sizes that need the style attribute
  for (const link_attribute *a = link->attributes; a; a = a->next) {
    const bool is_width = strcmp(a->key, "width") == 0, is_height = strcmp(a->key, "height") == 0;
    if (!is_width && !is_height) {
      write_attribute(out, a->key, a->value);
    } else if (is_digits_with_optional_px(a->value)) {
      put(out, " ");
      dstring_append(out, a->key);
      put(out, "=\"");
      // Copies the digits alone, since the HTML attribute takes a bare number: "200px" becomes
      // "200".
      dstring_append_bytes(out, a->value, strspn(a->value, "0123456789"));
      put(out, "\"");
      (is_width ? width : height) = nullptr;
    } else {
      (is_width ? width : height) = a->value;
    }
  }
  if (width || height) {
    put(out, " style=\"");
    if (height) {
      put(out, "height:");
      html_print_escaped(out, height);
      put(out, ";");
    }
    if (width) {
      put(out, "width:");
      html_print_escaped(out, width);
      put(out, ";");
    }
    put(out, "\"");
  }
  put(out, " />");
  if (is_figure) {
    put(out, "\n<figcaption>");
    html_export_children(out, source, bracket, pad);
    put(out, "</figcaption>\n</figure>");
  }
}

// ---------------------------------------------------------------------------
// Note sections

enum note_kind { FOOTNOTES, GLOSSARY, CITATIONS, NOTE_KINDS };

stack *used_notes(const scratch_pad *pad, note_kind kind) {
  return kind == FOOTNOTES  ? pad->footnotes_used
         : kind == GLOSSARY ? pad->glossary_used
                            : pad->citations_used;
}

// The entry of the used note `number` in the section of its kind.
void note_item(DString *out, const char *source, scratch_pad *pad, note_kind kind, int32_t number) {
  // Indexed by note_kind, so the order must follow the enum. The prefixes match the "#fn:", "#gn:"
  // and "#cn:" targets that note_anchor writes.
  static constexpr const char *item_ids[] = {"<li id=\"fn:", "<li id=\"gn:", "<li id=\"cn:"};
  // The chosen field holds the note's number while its content is written and 0 again afterwards,
  // so code reached from there can tell which note it is in.
  int32_t *in_progress = kind == FOOTNOTES  ? &pad->footnote_in_progress
                         : kind == GLOSSARY ? &pad->glossary_in_progress
                                            : &pad->citation_in_progress;
  // Numbers start at 1, stack places at 0. The record is fetched once, before its content is
  // written, because that can add notes to the same stack.
  const note_record *note = static_cast<const note_record *>(used_notes(pad, kind)->items[number - 1]);
  pad->trailing_newlines = 0;
  pad_newlines(out, 2, pad);
  dstring_append(out, item_ids[kind]);
  put_int(out, kind == FOOTNOTES ? footnote_label(pad, number) : number);
  put(out, "\">\n");
  // Claims plenty of newlines already written, so that the content's first block adds no blank
  // lines at the start of the item.
  pad->trailing_newlines = 6;
  if (kind == GLOSSARY) {
    if (note->clean_text) html_print_escaped(out, note->clean_text, strlen(note->clean_text), true);
    put(out, ": ");
  }
  // Only blocks at the top of the note count: paragraph, list, paragraph gives 2, whatever the
  // list holds.
  int paragraphs = 0;
  for (const token *t = note->content; t; t = t->next)
    if (t->type == BLOCK_PARAGRAPH) ++paragraphs;
  pad->note_paragraphs_left = paragraphs;
  *in_progress = number;
  html_export_token_tree(out, source, note->content, pad);
  *in_progress = 0;
  pad_newlines(out, 1, pad);
  put(out, "</li>");
}

// The target goes into the link, own into the reference's id: "fn", 2, 2 with first_use gives
// href="#fn:2" id="fnref:2". Later uses get no id, since an id may occur once in a page. The title
// and class are appended as they stand, so they must already be fit for an attribute.
void note_anchor(DString *out, const char *kind, int target, int own, bool first_use, const char *title,
                 const char *css_class) {
  put(out, "<a href=\"#");
  dstring_append(out, kind);
  put(out, ":");
  put_int(out, target);
  put(out, "\"");
  if (first_use) {
    put(out, " id=\"");
    dstring_append(out, kind);
    put(out, "ref:");
    put_int(out, own);
    put(out, "\"");
  }
  put(out, " title=\"");
  dstring_append(out, title);
  put(out, "\" class=\"");
  dstring_append(out, css_class);
  put(out, "\">");
}

}  // namespace

// ---------------------------------------------------------------------------

void html_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad) {
  // Leaves out the angle brackets at both ends; the length test keeps len - 2 from dropping below
  // zero. The extracted text is owned here and freed at the end.
  char *url = t->len >= 2 ? extract_url(source, t->start + 1, t->len - 2, nullptr, true) : nullptr;
  if (!url) {
    // No address could be taken, so this is either raw HTML, copied in the form the page takes, or
    // ordinary text.
    if (scan_html(source + t->start))
      html_put_raw(out, source + t->start, t->len, pad);
    else
      html_export_children(out, source, t, pad);
    return;
  }
  put(out, "<a href=\"");
  if (scan_email(url)) {
    // A missing prefix is added to the href alone; the visible text repeats the address without
    // it.
    if (!starts_with_ignoring_case(url, "mailto:")) print_obfuscated(out, "mailto:");
    print_obfuscated(out, url);
    put(out, "\">");
    print_obfuscated(out, url);
  } else {
    html_print_escaped(out, url);
    put(out, "\">");
    html_print_escaped(out, url);
  }
  put(out, "</a>");
  free(url);
}

void html_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  // In "[p. 3][#key]" the first bracket is the locator of the citation after it, so one call
  // writes both.
  if (pad_has_bit(pad, ext::notes) && t->next && t->next->type == PAIR_BRACKET_CITATION) {
    html_export_citation(out, source, t, t->next, pad);
    return;
  }
  if (!writer_bracket_link(source, pad, t,
                           [&](link_record *link, int16_t) { html_export_link(out, source, t, link, pad); }))
    html_export_children(out, source, t, pad);
}

void html_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  // The callback's skip goes to image_stands_alone, which decides between a figure and an inline
  // image.
  if (!writer_bracket_link(source, pad, t, [&](link_record *link, int16_t skip) {
        html_export_image(out, source, t, link, pad, image_stands_alone(t, skip));
      }))
    html_export_children(out, source, t, pad);
}

// ---------------------------------------------------------------------------
// Table of contents

void html_export_toc_list(DString *out, const char *source, scratch_pad *pad, int64_t *position, int level,
                          toc_levels levels, const html_toc_style &style) {
  dstring_append(out, style.list_open);
  const stack *headers = pad->headers;
  // The position is shared by all depths. For levels 1, 2, 1 the first entry moves to place 1 and
  // recurses; the inner list writes the 2, meets the last 1 at place 2, steps back to 1 and
  // closes. The caller then ends its item and steps forward to 2, so that heading is written once,
  // in the outer list.
  while (*position < static_cast<int64_t>(headers->count)) {
    token *header = static_cast<token *>(headers->items[*position]);
    const int this_level = header_level(header->type);
    if (this_level < levels.lowest || this_level > levels.highest) {
      ++*position;
      continue;
    }
    if (this_level < level) {
      --*position;  // the caller takes this header
      break;
    }
    // Set before the label is made, which also depends on the pad. It is the heading's own index,
    // so headings passed over for their level still count.
    pad->labels_drawn = static_cast<int32_t>(*position);
    char *label = label_from_header(source, header, pad);
    dstring_append(out, style.entry_link);
    html_print_escaped(out, label);
    put(out, "\">");
    heading_trim_text_end(header, source);
    html_export_children(out, source, header, pad);
    put(out, "</a>");
    if (*position + 1 < static_cast<int64_t>(headers->count) &&
        header_level(static_cast<token *>(headers->items[*position + 1])->type) > this_level) {
      ++*position;
      // Passes this level plus one, not the next heading's level: for 1, 3, 2 both the 3 and the 2
      // then land in the same nested list.
      html_export_toc_list(out, source, pad, position, this_level + 1, levels, style);
    }
    put(out, "</li>\n");
    free(label);
    ++*position;
  }
  dstring_append(out, style.list_close);
}

void html_export_toc(DString *out, const char *source, token *t, scratch_pad *pad) {
  // These are the three formats html_writes_xhtml names; their pages carry no contents list of
  // their own.
  if (pad->output_format == FORMAT_EPUB || pad->output_format == FORMAT_HTML_WITH_ASSETS ||
      pad->output_format == FORMAT_HTML_WITH_ASSETS_ALT)
    return;
  pad_newlines(out, 2, pad);
  put(out, "<div class=\"TOC\">\n");
  static constexpr html_toc_style page_list = {"\n<ul>\n", "</ul>\n", "<li><a href=\"#"};
  // The outermost list starts at level 0, so it takes whatever heading level comes first and does
  // not hand one back to a caller that is not there.
  int64_t position = 0;
  html_export_toc_list(out, source, pad, &position, 0, toc_block_levels(t, source), page_list);
  // The list left the index of a heading here; it must not carry over into the rest of the page.
  pad->labels_drawn = 0;
  put(out, "</div>");
  pad->trailing_newlines = 0;
}

void html_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return html_export_children(out, source, t, pad);
  // The stack grows when this is the first reference to its note, so comparing the counts tells
  // whether the anchor gets an id.
  const uint64_t before = pad->footnotes_used->count;
  const int number = footnote_from_bracket(source, pad, t);
  if (number < 0) return html_export_children(out, source, t, pad);
  // The link uses the label, the visible superscript the number. note_item builds its id from
  // footnote_label as well, so link and target meet.
  const int label = footnote_label(pad, number);
  note_anchor(out, "fn", label, label, pad->footnotes_used->count > before,
              html_title_text(pad, TITLE_FOOTNOTE), "footnote");
  put(out, "<sup>");
  put_int(out, number);
  put(out, "</sup></a>");
}

void html_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return html_export_children(out, source, t, pad);
  const uint64_t before = pad->glossary_used->count;
  const int number = glossary_from_bracket(source, pad, t);
  // An undefined term keeps its brackets in the page, so the reader sees what was typed.
  if (number < 0) return write_as_written(out, source, t, pad, "[?");
  note_anchor(out, "gn", number, number, pad->glossary_used->count > before,
              html_title_text(pad, TITLE_GLOSSARY), "glossary");
  const note_record *entry = static_cast<const note_record *>(pad->glossary_used->items[number - 1]);
  if (entry->clean_text) html_print_escaped(out, entry->clean_text, strlen(entry->clean_text), true);
  put(out, "</a>");
}

void html_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return html_export_children(out, source, t, pad);
  // Both counts are taken before the lookup, which may add to either stack: growth of the owned
  // one means this bracket defined the term, growth of the used one means a first use.
  const uint64_t used_before = pad->abbreviations_used->count;
  const uint64_t owned_before = pad->abbreviations_owned->count;
  const int number = abbreviation_from_bracket(source, pad, t);
  if (number < 0) return write_as_written(out, source, t, pad, "[>");
  hide_delimiters(t);
  const note_record *entry = static_cast<const note_record *>(pad->abbreviations_used->items[number - 1]);
  const char *expansion = entry->clean_text ? entry->clean_text : "";
  const bool defined_here = pad->abbreviations_owned->count > owned_before;
  const bool first_use = pad->abbreviations_used->count > used_before;
  // A first use writes the expansion and then the short form in parentheses, as in: Hypertext
  // Markup Language (HTML). Later uses write just HTML, with the expansion in the title attribute.
  if (defined_here || first_use) {
    html_print_escaped(out, expansion, strlen(expansion), true);
    put(out, " (");
  }
  put(out, "<abbr title=\"");
  html_print_escaped(out, expansion);
  put(out, "\">");
  // A bracket that defines the term does not hold the bare short form, so that comes from the
  // record's label.
  if (defined_here) {
    if (entry->label) html_print_escaped(out, entry->label, strlen(entry->label), true);
  } else {
    text_after_opener(out, source, t, pad);
  }
  put(out, "</abbr>");
  if (defined_here || first_use) put(out, ")");
}

void html_export_citation(DString *out, const char *source, token *locator, token *citation,
                          scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return html_export_children(out, source, citation, pad);
  // The locator is tested as a label rather than as typed; its text is kept for the output and
  // freed at the end.
  char *locator_text = locator ? text_inside_pair(source, locator) : nullptr;
  char *locator_label = locator_text ? label_from_string(locator_text) : nullptr;
  const bool not_cited = locator_label && strcmp(locator_label, "notcited") == 0;
  free(locator_label);

  const uint64_t before = pad->citations_used->count;
  // Runs for "not cited" too, because this call puts the source on the used list, from which the
  // citations section is written.
  const int number = citation_from_bracket(source, pad, citation);
  if (not_cited) {
    // Registered for the bibliography, written nowhere.
  } else if (number < 0) {
    // Undefined while a bibliography file is named: the text stands as written.
    if (locator) html_export_children(out, source, locator, pad);
    hide_delimiters(citation);
    put(out, "[#");
    html_export_children(out, source, citation, pad);
    put(out, "]");
  } else {
    note_anchor(out, "cn", number, number, pad->citations_used->count > before,
                html_title_text(pad, TITLE_CITATION), "citation");
    put(out, "(");
    // With locator "p. 3" and number 4 the visible text is "(p. 3, 4)"; with an empty or absent
    // locator it is "(4)".
    if (locator_text && *locator_text) {
      html_print_escaped(out, locator_text);
      put(out, ", ");
    }
    put_int(out, number);
    put(out, ")</a>");
  }
  free(locator_text);
  // Without this the tree writer would go on to the citation token and write it a second time.
  if (locator) pad->skip_count = 1;  // the citation went with its locator
}

void html_export_note_lists(DString *out, const char *source, scratch_pad *pad) {
  static constexpr const char *openings[] = {"<div class=\"footnotes\">\n<hr />\n<ol>",
                                             "<div class=\"glossary\">\n<hr />\n<ol>",
                                             "<div class=\"citations\">\n<hr />\n<ol>"};
  // A note first used in the text of another joins its own section, also one
  // written before (a footnote in a glossary entry, a glossary entry in a
  // citation): the sections are written apart, each note once, until no
  // note joins any more, and then put in order.
  const int16_t body_newlines = pad->trailing_newlines;
  DString *items[NOTE_KINDS];
  int32_t written[NOTE_KINDS] = {};
  for (auto &section : items) section = dstring_new(nullptr);
  // If glossary entry 1 refers to a new footnote, the first round writes the entry, the second the
  // footnote, and the third finds nothing new and ends the loop.
  for (bool joined = true; joined;) {
    joined = false;
    for (int kind = 0; kind < NOTE_KINDS; ++kind) {
      const stack *used = used_notes(pad, static_cast<note_kind>(kind));
      // The count is read anew each time, since note_item can lengthen this very stack; the
      // INT32_MAX test keeps the increment from overflowing.
      while (written[kind] < INT32_MAX && static_cast<uint64_t>(written[kind]) < used->count) {
        note_item(items[kind], source, pad, static_cast<note_kind>(kind), ++written[kind]);
        joined = true;
      }
    }
  }
  // Writing the items changed the newline count for their own buffers; padding from here on must
  // again follow the end of the body.
  pad->trailing_newlines = body_newlines;
  for (int kind = 0; kind < NOTE_KINDS; ++kind) {
    // A kind with no used notes gets no section, though its buffer is still freed below.
    if (written[kind]) {
      pad_newlines(out, 2, pad);
      dstring_append(out, openings[kind]);
      dstring_append_bytes(out, items[kind]->buffer, items[kind]->length);
      put(out, "\n\n</ol>\n</div>");
      pad->trailing_newlines = 0;
    }
    dstring_free(items[kind], true);
  }
}
