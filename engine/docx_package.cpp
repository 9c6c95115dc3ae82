#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "docx_internal.h"
#include "docx_texts.h"
#include "docx_writer.h"
#include "token_types.h"
#include "xml_escape.h"

namespace {

constexpr int NUMBERING_LEVELS = 9;  // Word's levels 0 to 8

DString *new_part() { return dstring_new(nullptr); }

// The path of a part below the package folder, its folders created on the way.
DString *part_path(const char *package_folder, const char *name) {
  DString *path = dstring_new(package_folder ? package_folder : ".");
  for (const char *slash = strchr(name + 1, '/'); slash; slash = strchr(slash + 1, '/')) {
    DString *folder = dstring_new(path->buffer);
    dstring_append_bytes(folder, name, static_cast<size_t>(slash - name));
    mkdir(folder->buffer, 0777);
    dstring_free(folder, true);
  }
  dstring_append(path, name);
  return path;
}

void report_failure(const DString *path) {
  fprintf(stderr, "%s: %s\n", path->buffer, strerror(errno ? errno : EIO));
}

// Writes a part below the package folder. A failure is reported on standard
// error and in the result.
bool write_part(const char *package_folder, const char *name, const DString *text) {
  DString *path = part_path(package_folder, name);
  bool written = false;
  errno = 0;
  if (FILE *file = fopen(path->buffer, "wb")) {
    written = fwrite(text->buffer, 1, text->length, file) == text->length;
    written = fclose(file) == 0 && written;
  }
  if (!written) report_failure(path);
  dstring_free(path, true);
  return written;
}

// A part whose text goes to its file as it grows (docx_spill_part) and when
// it is closed. A failure is reported once, when it happens.
docx_part_file open_part_file(const char *package_folder, const char *name, DString *text) {
  docx_part_file part{text, nullptr, part_path(package_folder, name), 0};
  errno = 0;
  part.file = fopen(part.path->buffer, "wb");
  if (!part.file) report_failure(part.path);
  return part;
}

bool close_part_file(docx_part_file *part) {
  bool written = part->file != nullptr;
  if (part->file) {
    errno = 0;
    written = fwrite(part->text->buffer, 1, part->text->length, part->file) == part->text->length;
    written = fclose(part->file) == 0 && written;
    if (!written) report_failure(part->path);
  }
  dstring_free(part->path, true);
  *part = docx_part_file{};
  return written;
}

void relationships_start(DString *rels, bool fixed) {
  docx_put(rels, DOCX_XML_DECLARATION DOCX_RELATIONSHIPS_START);
  if (!fixed) return;
  int id = 0;
  for (const auto &relationship : docx_fixed_relationships) {
    docx_put(rels, "\t<Relationship Id=\"rId");
    docx_put_int(rels, ++id);
    docx_put(rels, "\" Type=\"");
    dstring_append(rels, relationship.type);
    docx_put(rels, "\" Target=\"");
    dstring_append(rels, relationship.target);
    docx_put(rels, "\"/>\n");
  }
}

void divider(DString *body) {
  docx_put(body,
           "<w:p>\n<w:pPr><w:pStyle w:val=\"Divider\"/></w:pPr>\n<w:r><w:br /></w:r>\n"
           "<w:r><w:t>---------</w:t></w:r>\n<w:r><w:br /></w:r>\n</w:p>\n");
}

// The direction of a note's first paragraph, which its mark and the text
// that follows it share.
block_direction note_direction(const note_record *note, const char *source, scratch_pad *pad) {
  if (note->content) return enter_block_direction(note->content, source, pad);
  const auto around = static_cast<text_direction>(pad->text_direction);
  return {around, around};
}

// The entry of the used glossary entry (110) or citation (111) `number`,
// under its bookmark.
void note_entry(DString *body, DString *rels, const char *source, scratch_pad *pad, uint16_t kind,
                long number) {
  const bool glossary = kind == PAIR_BRACKET_GLOSSARY;
  const stack *used = glossary ? pad->glossary_used : pad->citations_used;
  const auto *note = static_cast<const note_record *>(used->items[number - 1]);
  const int id = ++pad->docx_rel_counter;
  const block_direction direction = note_direction(note, source, pad);
  docx_put(body, "<w:p>\n<w:pPr>\n<w:pStyle w:val=\"");
  dstring_append(body, glossary ? "GlossaryReference" : "CitationReference");
  docx_put(body, "\"/>\n");
  docx_put_paragraph_direction(body, direction);
  docx_put(body, "</w:pPr>\n<w:bookmarkStart w:id=\"");
  docx_put_int(body, id);
  docx_put(body, glossary ? "\" w:name=\"glossary_" : "\" w:name=\"citation_");
  docx_put_int(body, number);
  docx_put(body, "\"/>\n<w:r>\n<w:t xml:space=\"preserve\">");
  if (glossary) {
    xml_print_escaped(body, note->clean_text);
    docx_put(body, ": ");
  } else {
    docx_put_int(body, number);
    docx_put(body, ". ");
  }
  docx_put(body, "</w:t>\n</w:r>\n<w:bookmarkEnd w:id=\"");
  docx_put_int(body, id);
  docx_put(body, "\"/>\n");
  if (note->content) docx_export_token_tree(body, rels, source, note->content->child, pad);
  leave_block_direction(pad, direction);
  docx_put(body, "</w:p>\n");
  docx_export_note_rest(body, rels, source, note->content, kind, pad);
}

// The footnotes used from `from` on (a footnote may refer to another).
void footnotes(DString *part, DString *rels, const char *source, scratch_pad *pad, uint64_t from) {
  for (uint64_t i = from; i < pad->footnotes_used->count; ++i) {
    const auto *note = static_cast<const note_record *>(pad->footnotes_used->items[i]);
    docx_put(part, "\t<w:footnote w:id=\"");
    docx_put_int(part, static_cast<long>(i + 1));
    const block_direction direction = note_direction(note, source, pad);
    // The note's mark hangs at the left, its text starts where the note's
    // other paragraphs do.
    docx_put(part, "\">\n\t\t<w:p>\n\t\t\t<w:pPr>\n\t\t\t\t<w:pStyle w:val=\"Footnote\"/>\n");
    docx_put_paragraph_direction(part, direction);
    docx_put(part, "\t\t\t\t<w:ind w:left=\"");
    docx_put_int(part, DOCX_FOOTNOTE_INDENT);
    docx_put(part, "\" w:hanging=\"");
    docx_put_int(part, DOCX_FOOTNOTE_INDENT);
    docx_put(
        part,
        "\"/>\n\t\t\t</w:pPr>\n\t\t\t<w:r>\n"
        "\t\t\t\t<w:rPr>\n\t\t\t\t\t<w:rStyle w:val=\"FootnoteReference\"/>\n\t\t\t\t</w:rPr>\n"
        "\t\t\t\t<w:footnoteRef/>\n\t\t\t</w:r>\n\t\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t\t</w:r>\n");
    ++pad->note_text_depth;  // citations of footnotes here are plain marks
    if (note->content) docx_export_token_tree(part, rels, source, note->content->child, pad);
    leave_block_direction(pad, direction);
    docx_put(part, "\t\t</w:p>\n");
    docx_export_note_rest(part, rels, source, note->content, PAIR_BRACKET_FOOTNOTE, pad);
    --pad->note_text_depth;
    docx_put(part, "\t</w:footnote>\n");
  }
}

// The footnotes, then the glossary and the citations the text used, each
// after a divider at the end of the body. A note first used in the text of
// another joins its own part or list whatever was written before it (a
// footnote in a citation, a glossary entry in a citation): the lists are
// written apart, each note once, until no note joins any more.
void notes_and_lists(DString *body, DString *rels, DString *notes, DString *notes_rels, const char *source,
                     scratch_pad *pad) {
  DString *glossary = dstring_new(nullptr), *citations = dstring_new(nullptr);
  uint64_t footnotes_written = 0, glossary_written = 0, citations_written = 0;
  while (footnotes_written < pad->footnotes_used->count || glossary_written < pad->glossary_used->count ||
         citations_written < pad->citations_used->count) {
    footnotes(notes, notes_rels, source, pad, footnotes_written);
    footnotes_written = pad->footnotes_used->count;
    while (glossary_written < pad->glossary_used->count)
      note_entry(glossary, rels, source, pad, PAIR_BRACKET_GLOSSARY, static_cast<long>(++glossary_written));
    while (citations_written < pad->citations_used->count)
      note_entry(citations, rels, source, pad, PAIR_BRACKET_CITATION, static_cast<long>(++citations_written));
  }
  for (DString *list : {glossary, citations}) {
    if (list->length) {
      // The lists are on upright pages, after a turned table too.
      docx_turn_page(body, rels, pad, false);
      divider(body);
      dstring_append_bytes(body, list->buffer, list->length);
    }
    dstring_free(list, true);
  }
  pad->docx_run_part = nullptr;
}

// The paper and the margins the tables were measured for, so that a reader
// lays out the same line (without them it takes its own default paper).
// The footer stands in the bottom margin, at most half an inch from the
// paper's edge; the header likewise.
void page_setup(DString *body, const docx_page &page, bool turned) {
  const struct {
    const char *before;
    double points;
  } lengths[] = {
      {"<w:pgSz w:w=\"", page.width},
      {"\" w:h=\"", page.height},
      {turned ? "\" w:orient=\"landscape\"/>\n<w:pgMar w:top=\"" : "\"/>\n<w:pgMar w:top=\"", page.top},
      {"\" w:right=\"", page.right},
      {"\" w:bottom=\"", page.bottom},
      {"\" w:left=\"", page.left},
      {"\" w:header=\"", page.top < 72 ? page.top / 2 : 36},
      {"\" w:footer=\"", page.bottom < 72 ? page.bottom / 2 : 36}};
  for (const auto &length : lengths) {
    dstring_append(body, length.before);
    docx_put_int(body, static_cast<long>(length.points * 20 + 0.5));  // twips
  }
  docx_put(body, "\" w:gutter=\"0\"/>\n");
}

void footer(DString *part, const docx_settings *caller) {
  docx_put(part, DOCX_XML_DECLARATION_STANDALONE "<w:ftr" DOCX_ROOT_NAMESPACES ">\n\t<w:p>\n\t\t<w:pPr>\n");
  if (caller && caller->page_numbers) {
    switch (caller->page_number_alignment) {
      case 1: docx_put(part, "\t\t\t<w:jc w:val=\"center\"/>\n"); break;
      case 2: docx_put(part, "\t\t\t<w:jc w:val=\"right\"/>\n"); break;
      default: docx_put(part, "\t\t\t<w:jc w:val=\"left\"/>\n"); break;
    }
    docx_put(part,
             "\t\t</w:pPr>\n\t\t<w:fldSimple w:instr=\"PAGE \\* MERGEFORMAT\">\n\t\t\t<w:r>\n"
             "\t\t\t\t<w:t xml:space=\"preserve\">1</w:t>\n\t\t\t</w:r>\n\t\t</w:fldSimple>\n");
  } else {
    docx_put(part, "\t\t</w:pPr>\n");
  }
  docx_put(part, "\t</w:p>\n</w:ftr>\n");
}

void numbering_level(DString *part, int level, char kind) {
  const bool bulleted = kind == 'b';
  docx_put(part, "\t\t<w:lvl w:ilvl=\"");
  docx_put_int(part, level);
  docx_put(part, "\">\n\t\t\t<w:start w:val=\"1\"/>\n\t\t\t<w:numFmt w:val=\"");
  dstring_append(part, bulleted ? "bullet" : "decimal");
  docx_put(part, "\"/>\n\t\t\t<w:lvlText w:val=\"");
  if (bulleted) {
    docx_put(part, "-");
  } else {
    docx_put(part, "%");
    docx_put_int(part, level + 1);
    docx_put(part, ".");
  }
  docx_put(part, "\"/>\n\t\t\t<w:lvlJc w:val=\"left\"/>\n\t\t\t<w:pPr>\n\t\t\t\t<w:ind w:left=\"");
  docx_put_int(part, docx_list_indent(level));
  docx_put(part, "\" w:hanging=\"");
  docx_put_int(part, DOCX_LIST_HANGING);
  docx_put(part, "\"/>\n\t\t\t</w:pPr>\n\t\t</w:lvl>\n");
}

// The numbering part: one definition and one instance per numbering id the
// body handed out, each with one level for every depth 0 to 8: the first
// list met at a depth gives the level its kind, a depth no list reached
// takes the kind of the level above it. The definitions come before the
// instances, as the part's schema orders them.
void numbering(DString *part, const scratch_pad *pad) {
  docx_put(part, DOCX_XML_DECLARATION_STANDALONE "<w:numbering" DOCX_ROOT_NAMESPACES ">\n");
  const DString *kinds = pad->docx_list_kinds;
  const long count = kinds ? static_cast<long>(kinds->length / NUMBERING_LEVELS) : 0;
  for (long list = 0; list < count; ++list) {
    docx_put(part, "\t<w:abstractNum w:abstractNumId=\"");
    docx_put_int(part, list);
    docx_put(part, "\">\n\t\t<w:multiLevelType w:val=\"hybridMultilevel\"/>\n");
    char kind = 0;
    for (int level = 0; level < NUMBERING_LEVELS && !kind; ++level)
      kind = kinds->buffer[list * NUMBERING_LEVELS + level];
    for (int level = 0; level < NUMBERING_LEVELS; ++level) {
      if (char recorded = kinds->buffer[list * NUMBERING_LEVELS + level]) kind = recorded;
      numbering_level(part, level, kind ? kind : 'b');
    }
    docx_put(part, "\t</w:abstractNum>\n");
  }
  for (long list = 0; list < count; ++list) {
    docx_put(part, "\t<w:num w:numId=\"");
    docx_put_int(part, list + 1);
    docx_put(part, "\">\n\t\t<w:abstractNumId w:val=\"");
    docx_put_int(part, list);
    docx_put(part, "\"/>\n\t</w:num>\n");
  }
  docx_put(part, "</w:numbering>");
}

const docx_part_file *part_file_of(const DString *part, const scratch_pad *pad) {
  for (const docx_part_file *p = pad->docx_part_files; p && p->text; ++p)
    if (p->text == part) return p;
  return nullptr;
}

// Where the part's text ends, counting what went to its file.
uint64_t part_offset(const DString *part, const scratch_pad *pad) {
  const docx_part_file *file = part_file_of(part, pad);
  return (file ? file->spilled : 0) + part->length;
}

// Whether the part holds nothing but white space from the offset on.
bool blank_since(const DString *part, const scratch_pad *pad, uint64_t offset) {
  const uint64_t written = part_offset(part, pad) - offset;
  if (written > part->length) return false;
  for (uint64_t i = part->length - written; i < part->length; ++i)
    if (part->buffer[i] != '\n' && part->buffer[i] != ' ' && part->buffer[i] != '\t') return false;
  return true;
}

}  // namespace

bool docx_can_turn_page(const DString *part, const scratch_pad *pad) {
  return pad->docx_part_files && pad->docx_part_files[0].text == part && pad->note_text_depth == 0;
}

bool docx_turned_page(const scratch_pad *pad, docx_page *turned) {
  const docx_page &page = docx_page_of(pad);
  if (page.height <= page.width) return false;
  *turned = docx_page{page.height, page.width, page.top, page.bottom, page.left, page.right};
  return true;
}

void docx_section_properties(DString *body, DString *rels, scratch_pad *pad) {
  if (!pad->docx_footer_id)
    pad->docx_footer_id =
        docx_add_relationship(rels, pad, DOCX_RELATIONSHIP_TYPE("footer"), "footer1.xml", false);
  docx_put(body, "<w:sectPr>\n<w:footerReference r:id=\"rId");
  docx_put_int(body, pad->docx_footer_id);
  docx_put(body, "\" w:type=\"default\"/>\n");
  docx_page turned;
  const bool turn = pad->docx_page_turned && docx_turned_page(pad, &turned);
  page_setup(body, turn ? turned : docx_page_of(pad), turn);
  // The pages are numbered on from the first section.
  if (pad->docx_sections_ended == 0) docx_put(body, "<w:pgNumType w:start=\"1\"/>\n");
  docx_put(body, "</w:sectPr>\n");
}

// A paragraph that takes no room, so that it moves nothing to a page of
// its own; its properties open.
#define DOCX_ROOMLESS_PARAGRAPH \
  "<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>\n"

namespace {

// Whether headings of the section end the part, blanks aside, all of them
// still in memory.
bool ends_on_headings(const DString *part, const scratch_pad *pad) {
  return pad->docx_heading_end && pad->docx_heading_start >= pad->docx_section_start &&
         pad->docx_heading_start >= part_offset(part, pad) - part->length &&
         blank_since(part, pad, pad->docx_heading_end);
}

}  // namespace

void docx_heading_begins(const DString *part, scratch_pad *pad) {
  if (!docx_can_turn_page(part, pad)) return;
  if (!ends_on_headings(part, pad)) pad->docx_heading_start = part_offset(part, pad);
}

void docx_heading_ends(const DString *part, scratch_pad *pad) {
  if (docx_can_turn_page(part, pad)) pad->docx_heading_end = part_offset(part, pad);
}

void docx_turn_page(DString *body, DString *rels, scratch_pad *pad, bool turned) {
  if (!pad->docx_page_turned == !turned) return;
  // A heading stands on the page of what it heads: turned for its table,
  // the section ends before it.
  DString *headings = nullptr;
  pad->docx_run_part = nullptr;
  if (turned && ends_on_headings(body, pad)) {
    const uint64_t start = pad->docx_heading_start - (part_offset(body, pad) - body->length);
    headings = dstring_new(nullptr);
    dstring_append_bytes(headings, body->buffer + start, body->length - start);
    body->length = start;
    body->buffer[start] = '\0';
  }
  if (!blank_since(body, pad, pad->docx_section_start)) {
    // A section ends with a paragraph that holds its properties.
    docx_put(body, DOCX_ROOMLESS_PARAGRAPH);
    docx_section_properties(body, rels, pad);
    docx_put(body, "</w:pPr>\n</w:p>\n");
    ++pad->docx_sections_ended;
    pad->docx_section_start = part_offset(body, pad);
  }
  if (headings) {
    dstring_append_bytes(body, headings->buffer, headings->length);
    dstring_free(headings, true);
  }
  pad->docx_page_turned = turned ? 1 : 0;
}

void docx_spill_part(DString *part, scratch_pad *pad) {
  for (docx_part_file *p = pad->docx_part_files; p && p->text; ++p) {
    if (p->text != part) continue;
    p->spilled += part->length;
    if (p->file) {
      errno = 0;
      if (fwrite(part->buffer, 1, part->length, p->file) != part->length) {
        report_failure(p->path);
        fclose(p->file);
        p->file = nullptr;
      }
    }
    // A part that cannot reach its file fails the export: its text is not kept.
    if (pad->docx_run_part == part) pad->docx_run_part = nullptr;
    part->length = 0;
    part->buffer[0] = '\0';
    return;
  }
}

void docx_record_list_level(scratch_pad *pad, int level, bool bulleted) {
  if (!pad->docx_list_kinds || pad->docx_numbering_id < 1) return;
  const uint64_t needed = static_cast<uint64_t>(pad->docx_numbering_id) * NUMBERING_LEVELS;
  while (pad->docx_list_kinds->length < needed)
    dstring_append_bytes(pad->docx_list_kinds, "\0\0\0\0\0\0\0\0\0", 9);
  char &kind = pad->docx_list_kinds->buffer[needed - NUMBERING_LEVELS + (level < 8 ? level : 8)];
  if (!kind) kind = bulleted ? 'b' : 'd';
}

const docx_page &docx_page_of(const scratch_pad *pad) {
  const docx_settings *caller = pad->docx_caller;
  if (!caller) return DOCX_DEFAULT_PAGE;
  const docx_page &p = caller->page;
  const auto length = [](double v, double most) { return std::isfinite(v) && v >= 0 && v <= most; };
  // Lengths a reader takes: up to 22 inches of paper.
  constexpr double largest = 22 * 72;
  const bool sound = length(p.width, largest) && length(p.height, largest) && length(p.top, largest) &&
                     length(p.bottom, largest) && length(p.left, largest) && length(p.right, largest) &&
                     p.left + p.right + 36 <= p.width && p.top + p.bottom + 36 <= p.height;
  return sound ? p : DOCX_DEFAULT_PAGE;
}

bool docx_export_document(const char *source, token *root, scratch_pad *pad, const char *resource_folder,
                          const char *package_folder) {
  if (!source || !pad) return false;
  DString *body = new_part();
  DString *rels = new_part();
  DString *notes = new_part();
  DString *notes_rels = new_part();
  DString *footer_part = new_part();
  DString *numbering_part = new_part();
  pad->docx_list_kinds = new_part();

  docx_put(body, DOCX_XML_DECLARATION "<w:document" DOCX_ROOT_NAMESPACES ">\n<w:body>\n");
  relationships_start(rels, true);
  relationships_start(notes_rels, false);
  docx_put(notes, DOCX_XML_DECLARATION "<w:footnotes" DOCX_ROOT_NAMESPACES ">\n");
  pad->docx_rel_counter = 4;
  pad->docx_resource_dir = resource_folder;
  pad->docx_package_dir = package_folder;
  pad->item_paragraph_open = 0;
  pad->docx_copy_failed = 0;
  docx_part_file files[] = {open_part_file(package_folder, "/word/document.xml", body),
                            open_part_file(package_folder, "/word/_rels/document.xml.rels", rels),
                            open_part_file(package_folder, "/word/footnotes.xml", notes),
                            open_part_file(package_folder, "/word/_rels/footnotes.xml.rels", notes_rels),
                            docx_part_file{}};
  pad->docx_part_files = files;

  pad->docx_footer_id = 0;
  pad->docx_sections_ended = 0;
  pad->docx_page_turned = 0;
  pad->docx_section_start = part_offset(body, pad);
  pad->docx_heading_start = pad->docx_heading_end = 0;
  pad->docx_run_part = nullptr;

  docx_number_equations(source, root, pad);
  docx_export_token_tree(body, rels, source, root, pad);
  // A turned table that ends the text ends it on its turned page: the last
  // section's properties say so, and no upright page follows empty. The
  // body still ends with a paragraph, without which readers lay a table
  // that ends it out on the section before.
  notes_and_lists(body, rels, notes, notes_rels, source, pad);
  if (pad->docx_page_turned) docx_put(body, DOCX_ROOMLESS_PARAGRAPH "</w:pPr>\n</w:p>\n");

  docx_section_properties(body, rels, pad);
  docx_put(body, "</w:body>\n</w:document>\n");
  docx_put(rels, "</Relationships>\n");
  docx_put(notes, "</w:footnotes>\n");
  docx_put(notes_rels, "</Relationships>\n");
  footer(footer_part, pad->docx_caller);
  numbering(numbering_part, pad);

  bool complete = write_part(package_folder, "/word/footer1.xml", footer_part);
  complete = write_part(package_folder, "/word/numbering.xml", numbering_part) && complete;
  for (docx_part_file *part = files; part->text; ++part) complete = close_part_file(part) && complete;
  pad->docx_part_files = nullptr;
  complete = complete && !pad->docx_copy_failed;

  for (DString *part : {body, rels, notes, notes_rels, footer_part, numbering_part, pad->docx_list_kinds})
    dstring_free(part, true);
  pad->docx_list_kinds = nullptr;
  docx_forget_equation_numbers(pad);
  return complete;
}
