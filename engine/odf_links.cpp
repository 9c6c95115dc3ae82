#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "html_writer.h"
#include "labels.h"
#include "md_engine.h"
#include "odf_writer.h"
#include "picture_files.h"
#include "reference_lookup.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"
#include "xml_escape.h"

namespace {

void children(DString *out, const char *source, token *t, scratch_pad *pad) {
  odf_export_token_tree(out, source, t->child, pad);
}

// The children after the opening marker, or the token's own text when it
// has none (a term the automatic tagging split out).
void text_after_opener(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t->child)
    odf_export_token_tree(out, source, t->child->next, pad);
  else
    xml_print_escaped(out, source + t->start, 0, t->len);
}

// ---------------------------------------------------------------------------
// Notes
//
// A note cannot stand inside another note: a note first cited inside a
// note's body writes a reference mark there and follows the outer note
// (writer_first_citation). Later citations are reference marks.

constexpr const char *note_id_prefixes[] = {"fn", "gn", "cite"};
constexpr const char *note_classes[] = {"footnote", "glossary", "endnote"};
constexpr int16_t note_containers[] = {PAIR_BRACKET_FOOTNOTE, PAIR_BRACKET_GLOSSARY, PAIR_BRACKET_FOOTNOTE};

void note_reference_mark(DString *out, cited_note_kind kind, int number) {
  put(out, "<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"");
  dstring_append(out, kind == CITED_CITATION ? "endnote" : "footnote");
  put(out, "\" text:reference-format=\"text\" text:ref-name=\"");
  dstring_append(out, note_id_prefixes[kind]);
  put_int(out, number);
  put(out, "\">");
  put_int(out, number);
  put(out, "</text:note-ref></text:span>");
}

void note_element(DString *out, const char *source, scratch_pad *pad, const cited_note &entry) {
  put(out, "<text:note text:id=\"");
  dstring_append(out, note_id_prefixes[entry.kind]);
  put_int(out, entry.number);
  put(out, "\" text:note-class=\"");
  dstring_append(out, note_classes[entry.kind]);
  put(out, "\"><text:note-body>");
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = note_containers[entry.kind];
  odf_export_token_tree(out, source, entry.note ? entry.note->content : nullptr, pad);
  pad->odf_block_type = saved;
  put(out, "</text:note-body></text:note>");
}

// A note's first citation.
void write_note(DString *out, const char *source, scratch_pad *pad, const cited_note &entry) {
  writer_first_citation(
      pad, entry, [&](const cited_note &note, bool) { note_element(out, source, pad, note); },
      [&](const cited_note &note) { note_reference_mark(out, note.kind, note.number); });
}

const note_record *used_note(const stack *used, int number) {
  return number >= 1 && static_cast<uint64_t>(number) <= used->count
             ? static_cast<const note_record *>(used->items[number - 1])
             : nullptr;
}

// ---------------------------------------------------------------------------
// Links and pictures

void odf_export_link(DString *out, const char *source, token *bracket, const link_record *link,
                     scratch_pad *pad) {
  // Attribute values hold no elements: a tab is a reference there.
  put(out, "<text:a xlink:type=\"simple\" xlink:href=\"");
  xml_print_escaped(out, link->url);
  put(out, "\"");
  if (link->title && *link->title) {
    put(out, " office:name=\"");
    xml_print_escaped(out, link->title);
    put(out, "\"");
  }
  put(out, ">");
  token *opener = bracket->child;
  if (opener && opener->len > 1 && opener->next) {
    // The second byte of a two-byte opener such as "[^" is link text.
    opener->next->start -= 1;
    opener->next->len += 1;
  }
  odf_export_token_tree(out, source, opener, pad);
  put(out, "</text:a>");
}

// A length in points with two decimals, written without the locale.
void put_points(DString *out, double points) {
  const long hundredths = static_cast<long>(points * 100 + 0.5);
  put_int(out, hundredths / 100);
  put(out, ".");
  if (hundredths % 100 < 10) put(out, "0");
  put_int(out, hundredths % 100);
  put(out, "pt");
}

// How a picture is shown. Its frame is as wide as the size attributes say
// (a share of the width it stands in, or a length), else as the picture is;
// a missing side follows the picture's own proportions; never wider than
// the width it stands in: the text's, or its table cell's text's. Office
// programs draw a picture frame without a size as nothing, so where the
// writer knows no proportions (the caller reads no picture) the picture
// fills its frame's width, its height scaled.
struct picture_frame {
  double percent;        // of the width it stands in; 0 for a fixed width
  double width, height;  // points; a height of 0 is unknown
  bool height_given;     // rather than following the width in the picture's proportions
};

constexpr double TEXT_WIDTH_POINTS = 453.26;  // the widest picture, as in DOCX (6.3 in)

picture_frame frame_for(const link_record *link, const scratch_pad *pad) {
  const double room = pad->table_cell_text_width > 0 ? pad->table_cell_text_width : TEXT_WIDTH_POINTS;
  picture_dimension width, height;
  picture_size_attributes(link, &width, &height);
  uint32_t pixels_across = 0, pixels_down = 0;
  const bool known = picture_pixel_size(link->url, pad, &pixels_across, &pixels_down);
  const double ratio = known ? static_cast<double>(pixels_down) / pixels_across : 0;
  picture_frame frame{width.percent, width.points, height.points, height.points > 0};
  if (frame.percent) {
    frame.width = room * frame.percent / 100;
    if (!frame.height) frame.height = known ? frame.width * ratio : 0;
  } else if (frame.width) {
    if (!frame.height && known) frame.height = frame.width * ratio;
  } else if (known) {
    if (frame.height) {
      frame.width = frame.height / ratio;
    } else {
      frame.width = pixels_across < room ? pixels_across : room;
      frame.height = frame.width * ratio;
    }
  } else {
    return {100, room, 0, false};
  }
  if (frame.width > room) {
    frame.height *= room / frame.width;
    frame.width = room;
  }
  return frame;
}

void export_image(DString *out, const char *source, token *picture, const link_record *link, scratch_pad *pad,
                  bool figure) {
  const picture_frame frame = frame_for(link, pad);
  put(out, "<draw:frame text:anchor-type=\"as-char\"\ndraw:z-index=\"0\" draw:style-name=\"fr1\"");
  if (frame.percent) {
    put(out, " style:rel-width=\"");
    put_int(out, static_cast<long>(frame.percent + 0.5));
    put(out, "%\"");
  }
  put(out, " svg:width=\"");
  put_points(out, frame.width);
  put(out, "\">\n<draw:text-box><text:p><draw:frame text:anchor-type=\"as-char\" draw:z-index=\"1\"");
  // A share of the text's width: the picture fills its frame, which follows
  // the text; its height follows its width unless the height is given.
  if (frame.percent || !frame.height) put(out, " style:rel-width=\"100%\"");
  if ((frame.percent || !frame.height) && !frame.height_given) put(out, " style:rel-height=\"scale\"");
  put(out, " svg:width=\"");
  put_points(out, frame.width);
  put(out, "\"");
  if (frame.height) {
    put(out, " svg:height=\"");
    put_points(out, frame.height);
    put(out, "\"");
  }
  if (link->url) {
    const asset *stored = nullptr;
    if (pad->copy_assets) {
      asset_store(pad, link->url);
      stored = asset_lookup(pad, link->url);
    }
    if (stored) {
      put(out, ">\n<draw:image xlink:href=\"Pictures/");
      xml_print_escaped(out, stored->stored_name);
    } else {
      put(out, ">\n<draw:image xlink:href=\"");
      xml_print_escaped(out, link->url);
    }
    put(out,
        "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\" "
        "draw:filter-name=\"&lt;All formats&gt;\"/>\n</draw:frame></text:p>");
  } else {
    put(out, ">\n</draw:frame></text:p>");
  }
  if (figure) {
    put(out,
        "\n<text:p>Figure <text:sequence text:name=\"Figure\" text:formula=\"ooow:Figure+1\" "
        "style:num-format=\"1\"> Update Fields to calculate numbers</text:sequence>: ");
    children(out, source, picture, pad);
    put(out, "</text:p>");
  }
  put(out, "\n</draw:text-box></draw:frame>\n");
  pad->trailing_newlines = 1;
}

// ---------------------------------------------------------------------------
// Table of contents

// One paragraph per heading within the levels, in document order.
void odf_export_toc_entries(DString *out, const char *source, scratch_pad *pad, toc_levels levels) {
  const stack *headers = pad->headers;
  for (uint64_t i = 0; i < headers->count; ++i) {
    token *header = static_cast<token *>(headers->items[i]);
    const int level = header_level(header->type);
    if (level < levels.lowest || level > levels.highest) continue;
    pad->labels_drawn = static_cast<int32_t>(i);
    char *label = label_from_header(source, header, pad);
    put(out, "<text:p text:style-name=\"TOC_Item\"><text:a xlink:type=\"simple\" xlink:href=\"#");
    xml_print_escaped(out, label);
    put(out, "\" text:style-name=\"Index_20_Link\" text:visited-style-name=\"Index_20_Link\">");
    heading_trim_text_end(header, source);
    children(out, source, header, pad);
    put(out, " <text:tab/>1</text:a></text:p>\n");
    free(label);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void odf_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad) {
  char *url = t->len >= 2 ? extract_url(source, t->start + 1, t->len - 2, nullptr, true) : nullptr;
  if (url) {
    put(out, "<text:a xlink:type=\"simple\" xlink:href=\"");
    if (scan_email(url) && !ascii_starts_with_ignoring_case(url, "mailto:")) put(out, "mailto:");
    xml_print_escaped(out, url);
    put(out, "\">");
    odf_print_text(out, url, false);
    put(out, "</text:a>");
    free(url);
    return;
  }
  const char *at = source + t->start;
  if (const size_t comment = scan_html_comment(at)) {
    // The inner text of a comment is raw text of this format.
    if (comment >= 7) dstring_append_bytes(out, at + 4, comment - 7);
  } else if (angle_tag_is_line_break(source, t)) {
    put(out, "<text:line-break/>");
  } else if (!scan_html(at)) {
    children(out, source, t, pad);
  }
}

void odf_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (pad_has_bit(pad, ext::notes) && t->next && t->next->type == PAIR_BRACKET_CITATION)
    return odf_export_citation(out, source, t, t->next, pad);
  if (!writer_bracket_link(source, pad, t,
                           [&](link_record *link, int16_t) { odf_export_link(out, source, t, link, pad); }))
    children(out, source, t, pad);
}

void odf_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!writer_bracket_link(source, pad, t, [&](link_record *link, int16_t skip) {
        export_image(out, source, t, link, pad, image_stands_alone(t, skip));
      }))
    children(out, source, t, pad);
}

void odf_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return children(out, source, t, pad);
  const uint64_t before = pad->footnotes_used->count;
  const int number = footnote_from_bracket(source, pad, t);
  const note_record *note = used_note(pad->footnotes_used, number);
  if (!note) return children(out, source, t, pad);
  if (pad->footnotes_used->count == before) return note_reference_mark(out, CITED_FOOTNOTE, number);
  write_note(out, source, pad, {CITED_FOOTNOTE, number, note});
}

void odf_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return children(out, source, t, pad);
  const uint64_t before = pad->glossary_used->count;
  const int number = glossary_from_bracket(source, pad, t);
  const note_record *entry = used_note(pad->glossary_used, number);
  if (!entry) {
    put(out, "[?");
    text_after_opener(out, source, t, pad);
    put(out, "]");
    return;
  }
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = PAIR_BRACKET_GLOSSARY;
  odf_print_text(out, entry->clean_text, true);
  if (pad->glossary_used->count > before) write_note(out, source, pad, {CITED_GLOSSARY_ENTRY, number, entry});
  pad->odf_block_type = saved;
}

void odf_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return children(out, source, t, pad);
  const uint64_t before = pad->abbreviations_used->count;
  const int number = abbreviation_from_bracket(source, pad, t);
  const note_record *entry = used_note(pad->abbreviations_used, number);
  if (!entry) {
    put(out, "[&gt;");
    text_after_opener(out, source, t, pad);
    put(out, "]");
    return;
  }
  hide_pair_markers(t);
  if (pad->abbreviations_used->count == before) {
    odf_print_text(out, entry->label, true);
    return;
  }
  const int16_t saved = pad->odf_block_type;
  pad->odf_block_type = PAIR_BRACKET_ABBREVIATION;
  odf_print_text(out, entry->clean_text, true);
  put(out, " (");
  odf_print_text(out, entry->label, true);
  put(out, ")");
  pad->odf_block_type = saved;
}

void odf_export_citation(DString *out, const char *source, token *locator, token *citation,
                         scratch_pad *pad) {
  if (!pad_has_bit(pad, ext::notes)) return children(out, source, citation, pad);
  bool not_cited = false;
  if (locator) {
    char *label = label_from_token(source, locator);
    not_cited = label && strcmp(label, "notcited") == 0;
    free(label);
  }
  const uint64_t before = pad->citations_used->count;
  const int number = citation_from_bracket(source, pad, citation);
  const note_record *note = used_note(pad->citations_used, number);
  if (!note) {
    // Undefined while a bibliography file is named: the text stands as written.
    hide_pair_markers(citation);
    put(out, "[#");
    children(out, source, citation, pad);
    put(out, "]");
  } else if (pad->citations_used->count > before) {
    write_note(out, source, pad, {CITED_CITATION, number, note});
  } else if (!not_cited) {
    note_reference_mark(out, CITED_CITATION, number);
  }
  if (locator) pad->skip_count = 1;  // the citation went with its locator
}

void odf_export_toc(DString *out, const char *source, token *t, scratch_pad *pad) {
  put(out,
      "<text:table-of-content text:style-name=\"Sect1\" text:protected=\"true\" text:name=\"Table of "
      "Contents1\">\n"
      "<text:table-of-content-source text:outline-level=\"10\">\n"
      "<text:index-title-template text:style-name=\"Contents_20_Heading\">Table of "
      "Contents</text:index-title-template>\n"
      "</text:table-of-content-source>\n<text:index-body>\n"
      "<text:index-title text:style-name=\"Sect1\" text:name=\"Table of Contents1_Head\">\n"
      "<text:p text:style-name=\"Contents_20_Heading\">Table of Contents</text:p>\n"
      "</text:index-title>\n");
  odf_export_toc_entries(out, source, pad, toc_block_levels(t, source));
  put(out, "</text:index-body>\n</text:table-of-content>\n\n");
  pad->labels_drawn = 0;
  pad->trailing_newlines = 1;
}
