/*
 * Writes the document's links, angle-bracket links, pictures in brackets, footnote and glossary
 * references, abbreviations and citations as WordprocessingML. The exporters append markup to
 * `body`, and an external link also adds a line to `rels`, joined to the body by its id. They
 * share the pad: its lists of used notes give the numbers, and `docx_in_hyperlink` tells an
 * exporter that a link's run and text element are already open, so that it writes bare text or
 * suspends the run. A bracket that resolves to nothing falls back to its own text.
 */
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "docx_internal.h"
#include "docx_texts.h"
#include "labels.h"
#include "md_engine.h"
#include "reference_lookup.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "xml_escape.h"

namespace {

void children(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  docx_export_token_tree(body, rels, source, t->child, pad);
}

// The children after the opening marker, or the token's own text as a run
// when it has none (a term the automatic tagging split out).
void text_after_opener(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (t->child)
    docx_export_token_tree(body, rels, source, t->child->next, pad);
  else
    docx_print_token_text_run(body, t, source, pad);
}

void children_or_text(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (t->child)
    children(body, rels, source, t, pad);
  else
    docx_print_token_text_run(body, t, source, pad);
}

// The id is taken first because the body's r:id has to name the relationship line just added to
// `rels`; `rels` must therefore belong to the same part as `body`. The target is escaped by
// docx_add_relationship, the tooltip here.
void external_hyperlink_start(DString *body, DString *rels, scratch_pad *pad, const char *target,
                              const char *tooltip) {
  const int id = docx_add_relationship(rels, pad, DOCX_RELATIONSHIP_TYPE("hyperlink"), target, true);
  docx_put(body, "<w:hyperlink r:id=\"rId");
  docx_put_int(body, id);
  docx_put(body, "\" w:tooltip=\"");
  xml_print_escaped(body, tooltip);
  docx_put(body, "\">\n");
}

// Needs no relationship: the anchor is a bookmark name made of `kind` and the number, so
// "glossary_" and 2 give "glossary_2". The text that is linked to has to carry a bookmark of
// exactly that name. `kind` goes out unescaped and must be plain XML text.
void internal_hyperlink_start(DString *body, const char *kind, long number) {
  docx_put(body, "<w:hyperlink w:anchor=\"");
  dstring_append(body, kind);
  docx_put_int(body, number);
  docx_put(body, "\">\n");
}

// Writes the whole link text into one run with one text element, which stays open while the
// children are walked. The closing tags at the end rely on that: whatever closes the run on the
// way has to open it again.
void docx_export_link(DString *body, DString *rels, const char *source, token *bracket,
                      const link_record *link, scratch_pad *pad) {
  const char *url = link->url ? link->url : "";
  if (!*url) return children(body, rels, source, bracket, pad);  // nothing to link to
  // A target within the document, such as "#intro", becomes the anchor "intro" and adds no
  // relationship.
  if (url[0] == '#') {
    docx_put(body, "<w:hyperlink w:anchor=\"");
    xml_print_escaped(body, url + 1);
    docx_put(body, "\">\n");
  } else {
    external_hyperlink_start(body, rels, pad, url, url);
  }
  docx_open_styled_run(body, pad, "Link");
  docx_put(body, "<w:t xml:space=\"preserve\">");
  if (token *opener = bracket->child) {
    // For an opener of two bytes at offset 0, the next token moves from start 2, length 4 to start
    // 1, length 5, and so takes in the opener's second byte.
    if (opener->len > 1 && opener->next) {
      // The second byte of a two-byte opener such as "[^" is link text.
      opener->next->start -= 1;
      opener->next->len += 1;
    }
    // Set only around the children, once the text element is open. It can be cleared to 0 rather
    // than restored, because docx_export_bracket does not come here while it is set.
    pad->docx_in_hyperlink = 1;
    docx_export_token_tree(body, rels, source, opener, pad);
    pad->docx_in_hyperlink = 0;
  }
  docx_put(body, "</w:t>\n</w:r>\n</w:hyperlink>\n");
}

}  // namespace

int docx_add_relationship(DString *rels, scratch_pad *pad, const char *type, const char *target,
                          bool external) {
  // The counter lives in the pad and rises before use, so parts written with the same pad never
  // share an id.
  const int id = ++pad->docx_rel_counter;
  docx_put(rels, "\t<Relationship Id=\"rId");
  docx_put_int(rels, id);
  docx_put(rels, "\" Type=\"");
  dstring_append(rels, type);
  docx_put(rels, "\" Target=\"");
  xml_print_escaped(rels, target);
  docx_put(rels, "\"");
  if (external) docx_put(rels, " TargetMode=\"External\"");
  docx_put(rels, "/>\n");
  return id;
}

void docx_export_bracket(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  // Tested before the hyperlink check, since a citation with a locator can also stand inside a
  // link's text, where docx_export_citation writes it bare.
  if (pad_has_bit(pad, ext::notes) && t->next && t->next->type == PAIR_BRACKET_CITATION)
    return docx_export_citation(body, rels, source, t, t->next, pad);
  if (pad->docx_in_hyperlink) return children(body, rels, source, t, pad);  // hyperlinks do not nest
  if (!writer_bracket_link(source, pad, t, [&](link_record *link, int16_t) {
        docx_export_link(body, rels, source, t, link, pad);
      }))
    children(body, rels, source, t, pad);
}

void docx_export_image_bracket(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  if (!writer_bracket_link(source, pad, t, [&](link_record *link, int16_t skip) {
        docx_export_image(body, rels, link, pad);
        // The caption is a paragraph of its own, so it is left out inside a link's run and for a
        // picture with other text around it.
        if (!pad->docx_in_hyperlink && image_stands_alone(t, skip))
          docx_figure_caption(body, rels, source, t, skip, pad);
      }))
    children(body, rels, source, t, pad);
}

void docx_export_angle_link(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  // Start + 1 and length - 2 drop the two angle brackets; the length test keeps the subtraction
  // from going below zero. The returned string is freed at the end.
  char *url = t->len >= 2 ? extract_url(source, t->start + 1, t->len - 2, nullptr, true) : nullptr;
  if (!url) {
    // An HTML tag that marks up text is for HTML, as a whole HTML block is:
    // left out, but for a line break. Any other bracket is the writer's text.
    if (angle_tag_is_line_break(source, t))
      docx_print_line_break(body, pad);
    else if (!angle_tag_is_markup(source, t))
      children(body, rels, source, t, pad);
    return;
  }
  if (pad->docx_in_hyperlink) {
    xml_print_escaped(body, url);
  } else {
    // A mail address is shown as written but needs the scheme in its target. One that already
    // begins with "mailto:", in any case, is not given a second.
    const bool mail = scan_email(url) && !ascii_starts_with_ignoring_case(url, "mailto:");
    char *target = url;
    if (mail) {
      // Seven bytes for "mailto:" and one for the terminator. If the allocation fails, the link
      // goes to the bare address.
      target = static_cast<char *>(malloc(strlen(url) + 8));
      if (target) {
        memcpy(target, "mailto:", 7);
        strcpy(target + 7, url);
      }
    }
    external_hyperlink_start(body, rels, pad, target ? target : url, url);
    docx_open_styled_run(body, pad, "Link");
    docx_put(body, "<w:t>");
    xml_print_escaped(body, url);
    docx_put(body, "</w:t>\n</w:r>\n</w:hyperlink>\n");
    if (target != url) free(target);
  }
  free(url);
}

void footnote_reference(DString *body, int number) {
  docx_put(body,
           "<w:r>\n<w:rPr>\n<w:vertAlign w:val=\"superscript\"/>\n</w:rPr>\n<w:footnoteReference w:id=\"");
  docx_put_int(body, number);
  docx_put(body, "\"/>\n</w:r>\n");
}

// Tokens whose content is literal or left out: brackets inside them cite nothing, so the search
// for nested footnotes does not enter them.
bool written_as_it_stands(uint16_t type) {
  return type == PAIR_CODE_SPAN || type == BLOCK_CODE_FENCED || type == BLOCK_CODE_INDENTED ||
         type == BLOCK_HTML || type == PAIR_HTML_COMMENT || type == SKIPPED;
}

// Word takes a footnote reference only in the body, never in a footnote's
// text. So the footnotes first cited inside a footnote's text (and inside
// theirs) are referenced from the body right after it, numbered in that
// order, and their citations inside the texts are plain marks.
void reference_footnotes_cited_inside(DString *body, const char *source, const note_record *note,
                                      scratch_pad *pad) {
  stack *pending = stack_new();
  if (!pending) return;
  if (note->content) stack_push(pending, note->content);
  while (token *t = static_cast<token *>(stack_pop(pending))) {
    // The sibling is pushed before the child or the cited note's text, so those are popped first
    // and the walk keeps reading order. If note 1 cites a and then b, and a's text cites c, the
    // numbers are a 2, c 3, b 4.
    if (t->next) stack_push(pending, t->next);
    if (written_as_it_stands(t->type)) continue;
    if (t->type != PAIR_BRACKET_FOOTNOTE) {
      if (t->child) stack_push(pending, t->child);
      continue;
    }
    // An undefined footnote is made where it is written.
    if (!footnote_bracket_is_defined(source, pad, t)) continue;
    const uint64_t before = pad->footnotes_used->count;
    const int number = footnote_from_bracket(source, pad, t);
    // An unchanged count means the footnote already has its reference. This also ends the walk
    // when notes cite themselves or each other, as each text is entered only on its first
    // citation.
    if (number < 0 || pad->footnotes_used->count == before) continue;
    footnote_reference(body, number);
    const auto *cited = static_cast<const note_record *>(pad->footnotes_used->items[number - 1]);
    if (cited->content) stack_push(pending, cited->content);
  }
  stack_free(pending);
}

void docx_export_footnote(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  // Read before the lookup, which adds a footnote to the list on its first use; a larger count
  // afterwards marks the first citation.
  const uint64_t before = pad->footnotes_used->count;
  const int number = footnote_from_bracket(source, pad, t);
  if (number < 0) {
    docx_print_text_run(body, "[^", pad);
    text_after_opener(body, rels, source, t, pad);
    docx_print_text_run(body, "]", pad);
    return;
  }
  const bool suspended = docx_suspend_link_run(body, pad);
  if (pad->note_text_depth == 0 && pad->footnotes_used->count > before) {
    footnote_reference(body, number);
    reference_footnotes_cited_inside(
        body, source, static_cast<const note_record *>(pad->footnotes_used->items[number - 1]), pad);
  } else {
    // A note has one reference mark; a later citation, and one inside a
    // note's text, shows its number as the mark shows it (notes are
    // numbered in the order their marks stand).
    docx_put(body, "<w:r>\n<w:rPr>\n<w:vertAlign w:val=\"superscript\"/>\n</w:rPr>\n<w:t>");
    docx_put_int(body, number);
    docx_put(body, "</w:t>\n</w:r>\n");
  }
  docx_resume_link_run(body, pad, suspended);
}

void docx_export_glossary(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  const int number = glossary_from_bracket(source, pad, t);
  if (number < 0) {
    docx_print_text_run(body, "[?", pad);
    text_after_opener(body, rels, source, t, pad);
    docx_print_text_run(body, "]", pad);
    return;
  }
  // Numbers start at 1, the list's items at 0.
  const note_record *entry = static_cast<const note_record *>(pad->glossary_used->items[number - 1]);
  if (pad->docx_in_hyperlink) return xml_print_escaped(body, entry->clean_text);
  internal_hyperlink_start(body, "glossary_", number);
  docx_open_styled_run(body, pad, "Link");
  docx_put(body, "<w:t xml:space=\"preserve\">");
  xml_print_escaped(body, entry->clean_text);
  docx_put(body, "</w:t>\n</w:r>\n</w:hyperlink>\n");
}

void docx_export_abbreviation(DString *body, DString *rels, const char *source, token *t, scratch_pad *pad) {
  // Both counts are taken before the lookup to tell three cases apart: defined in this bracket
  // gives the full text and the label in parentheses, first use of an earlier definition gives the
  // full text and the bracket's own text in parentheses, and a later use gives the bracket's text
  // alone.
  const uint64_t used_before = pad->abbreviations_used->count;
  const uint64_t owned_before = pad->abbreviations_owned->count;
  const int number = abbreviation_from_bracket(source, pad, t);
  if (number < 0) {
    docx_print_text_run(body, "[>", pad);
    text_after_opener(body, rels, source, t, pad);
    docx_print_text_run(body, "]", pad);
    return;
  }
  hide_pair_markers(t);
  const note_record *entry = static_cast<const note_record *>(pad->abbreviations_used->items[number - 1]);
  const bool defined_here = pad->abbreviations_owned->count > owned_before;
  const bool first_use = pad->abbreviations_used->count > used_before;
  if (!defined_here && !first_use) return children_or_text(body, rels, source, t, pad);
  docx_print_text_run(body, entry->clean_text ? entry->clean_text : "", pad);
  docx_print_text_run(body, " ", pad);
  docx_print_text_run(body, "(", pad);
  if (defined_here)
    docx_print_text_run(body, entry->label ? entry->label : "", pad);
  else
    children_or_text(body, rels, source, t, pad);
  docx_print_text_run(body, ")", pad);
}

// `locator` is the bracket before the citation, or null when the citation stands alone. A locator
// "p. 4" on source 3 gives "(p. 4, 3)", with the parentheses outside the hyperlink.
void docx_export_citation(DString *body, DString *rels, const char *source, token *locator, token *citation,
                          scratch_pad *pad) {
  char *locator_text = locator ? text_inside_pair(source, locator) : nullptr;
  char *locator_label = locator_text ? label_from_string(locator_text) : nullptr;
  const bool not_cited = locator_label && strcmp(locator_label, "notcited") == 0;
  free(locator_label);

  // Looked up even for a "notcited" locator, since the lookup is what enters the source among
  // those used.
  const int number = citation_from_bracket(source, pad, citation);
  if (not_cited) {
    // Listed at the end, written nowhere.
  } else if (number < 0) {
    // Undefined while a bibliography file is named: the text stands as written, once.
    if (locator) children(body, rels, source, locator, pad);
    hide_pair_markers(citation);
    docx_print_text_run(body, "[#", pad);
    children(body, rels, source, citation, pad);
    docx_print_text_run(body, "]", pad);
  } else {
    docx_print_text_run(body, "(", pad);
    if (pad->docx_in_hyperlink) {
      if (locator_text) {
        xml_print_escaped(body, locator_text);
        docx_put(body, ", ");
      }
      docx_put_int(body, number);
    } else {
      internal_hyperlink_start(body, "citation_", number);
      docx_open_styled_run(body, pad, "Link");
      if (locator_text) {
        docx_put(body, "<w:t xml:space=\"preserve\">");
        xml_print_escaped(body, locator_text);
        docx_put(body, ", </w:t>\n");
      }
      docx_put(body, "<w:t xml:space=\"preserve\">");
      docx_put_int(body, number);
      docx_put(body, "</w:t>\n</w:r>\n</w:hyperlink>\n");
    }
    docx_print_text_run(body, ")", pad);
  }
  free(locator_text);
  // Set last, because the walks over children above use the same counter and would act on it too
  // early.
  if (locator) pad->skip_count = 1;  // the citation went with its locator
}
