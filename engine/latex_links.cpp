#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "docx_writer.h"
#include "labels.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "md_engine.h"
#include "picture_files.h"
#include "reference_lookup.h"
#include "scanners.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

bool starts_with_ignoring_case(const char *text, const char *prefix) {
  for (; *prefix; ++text, ++prefix)
    if (ascii_lower(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*prefix)) return false;
  return true;
}

// The children after the opening marker, or the token's own text when it
// has none (a term the automatic tagging split out).
void text_after_opener(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (t->child)
    latex_export_token_tree(out, source, t->child->next, pad);
  else
    latex_print_text(out, source + t->start, t->len);
}

// Writes a chain that goes into a macro argument.
void argument_chain(DString *out, const char *source, token *first, scratch_pad *pad) {
  ++pad->latex_argument_depth;
  latex_export_token_tree(out, source, first, pad);
  --pad->latex_argument_depth;
}

// Footnotes are labelled, so that a later citation can show the number
// LaTeX gave. The key holds capitals, which no header or table label does.
void footnote_label(DString *out, const char *command, int number) {
  dstring_append(out, command);
  latex_put(out, "Footnote:");
  dstring_append_int(out, number);
  latex_put(out, "}");
}

// A later citation of a footnote, and one from inside a footnote's text.
void footnote_mark(DString *out, int number) {
  latex_put(out, "\\textsuperscript{");
  footnote_label(out, "\\ref{", number);
  latex_put(out, "}");
}

void put_label_of(DString *out, const char *source, const token *t) {
  char *label = label_from_token(source, t);
  latex_print_label(out, label);
  free(label);
}

// ---------------------------------------------------------------------------
// Links and images

void latex_export_link(DString *out, const char *source, token *bracket, link_record *link,
                       scratch_pad *pad) {
  const char *url = link->url;
  if (url && url[0] == '#') {
    const size_t key_length = strlen(url + 1);
    char *label = label_from_token(source, bracket);
    const bool text = label && *label && bracket->child;
    free(label);
    if (text) {
      latex_export_children(out, source, bracket, pad);
      latex_put(out, " (");
    }
    latex_put(out, "\\autoref{");
    latex_print_key(out, url + 1, key_length);
    latex_put(out, "}");
    if (text) latex_put(out, ")");
    return;
  }
  latex_put(out, "\\href{");
  latex_print_url(out, url);
  latex_put(out, "}{");
  token *opener = bracket->child;
  if (opener && opener->len > 1 && opener->next) {
    // The second byte of a two-byte opener such as "[^" is link text.
    opener->next->start -= 1;
    opener->next->len += 1;
  }
  latex_export_token_tree(out, source, opener, pad);
  latex_put(out, "}");
  DString *note = latex_table_note_mark(out, pad);
  if (note) {
    latex_table_note_text(note, pad);
  } else {
    note = out;
    latex_put(out, "\\footnote{");
  }
  latex_put(note, "\\href{");
  latex_print_url(note, url);
  latex_put(note, "}{");
  latex_print_escaped(note, url ? url : "");
  latex_put(note, "}}");
}

// Reads a percentage as a fraction, locale-free, in single precision.
float percent_fraction(const char *value) {
  float number = 0, scale = 1;
  bool fraction = false;
  for (const char *p = value; *p && *p != '%'; ++p) {
    if (*p == '.' && !fraction) {
      fraction = true;
    } else if (ascii_is_digit(static_cast<unsigned char>(*p))) {
      if (fraction) {
        scale *= 0.1f;
        number += static_cast<float>(*p - '0') * scale;
      } else {
        number = number * 10 + static_cast<float>(*p - '0');
      }
    }
  }
  return number * 0.01f;
}

// "%.4f" without the process locale.
void put_fixed4(DString *out, float value) {
  long scaled = static_cast<long>(static_cast<double>(value) * 10000.0 + 0.5);
  dstring_append_int(out, scaled / 10000);
  char digits[6] = {'.', 0, 0, 0, 0, 0};
  for (int i = 4; i >= 1; --i) {
    digits[i] = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  dstring_append(out, digits);
}

// A dimension LaTeX accepts: a decimal number with a unit of length, or a
// percentage. A bare number counts in points, as pixels do.
enum dimension_kind { DIMENSION_INVALID, DIMENSION_LENGTH, DIMENSION_NUMBER, DIMENSION_PERCENT };

dimension_kind classify_dimension(const char *value) {
  const char *p = value;
  bool digits = false;
  while (ascii_is_digit(static_cast<unsigned char>(*p))) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (ascii_is_digit(static_cast<unsigned char>(*p))) ++p, digits = true;
  }
  if (!digits) return DIMENSION_INVALID;
  if (!*p) return DIMENSION_NUMBER;
  if (strcmp(p, "%") == 0) return DIMENSION_PERCENT;
  static constexpr const char *units[] = {"pt", "in", "cm", "mm", "em", "ex", "bp", "pc", "dd", "cc", "sp"};
  for (const char *unit : units)
    if (strcmp(p, unit) == 0) return DIMENSION_LENGTH;
  return DIMENSION_INVALID;
}

void put_length(DString *out, const char *value, const char *relative_to) {
  if (classify_dimension(value) == DIMENSION_PERCENT) {
    put_fixed4(out, percent_fraction(value));
    dstring_append(out, relative_to);
  } else {
    dstring_append(out, value);
    if (classify_dimension(value) == DIMENSION_NUMBER) latex_put(out, "pt");
  }
}

void put_dimension(DString *out, const char *key, const char *value, const char *relative_to) {
  dstring_append(out, key);
  latex_put(out, "=");
  put_length(out, value, relative_to);
}

// A picture's size in a table's cell: as its attributes ask, but never
// wider than its column, which \linewidth is there. A picture given both
// sizes keeps their proportion where it is made narrower.
void put_cell_picture_size(DString *out, const char *width, const char *height) {
  if (!width) {
    latex_put(out, "keepaspectratio,width=\\linewidth,");
    if (height)
      put_dimension(out, "height", height, "\\textheight");
    else
      latex_put(out, "height=0.75\\textheight");
    return;
  }
  if (!height) latex_put(out, "keepaspectratio,");
  latex_put(out, "width=\\fitpicturewidth{");
  put_length(out, width, "\\linewidth");
  if (!height) return latex_put(out, "},height=0.75\\textheight");
  latex_put(out, "},height=\\fitpictureheight{");
  put_length(out, width, "\\linewidth");
  latex_put(out, "}{");
  put_length(out, height, "\\textheight");
  latex_put(out, "}");
}

// A length in points, or 0 where it is relative (a percentage, ems) or
// cannot be read.
double length_points(const char *value) {
  const dimension_kind kind = classify_dimension(value);
  if (kind != DIMENSION_LENGTH && kind != DIMENSION_NUMBER) return 0;
  double number = 0, scale = 1;
  bool fraction = false;
  const char *p = value;
  for (; ascii_is_digit(static_cast<unsigned char>(*p)) || *p == '.'; ++p) {
    if (*p == '.') {
      fraction = true;
    } else if (fraction) {
      scale /= 10;
      number += (*p - '0') * scale;
    } else {
      number = number * 10 + (*p - '0');
    }
  }
  static constexpr struct {
    const char *unit;
    double points;
  } units[] = {{"", 1},         {"pt", 1},  {"in", 72.27}, {"cm", 28.4528}, {"mm", 2.84528},
               {"bp", 1.00375}, {"pc", 12}, {"dd", 1.07},  {"cc", 12.84},   {"sp", 1.0 / 65536}};
  for (const auto &unit : units)
    if (strcmp(p, unit.unit) == 0) return number * unit.points;
  return 0;
}

// A length's size in points, about: ems and exes as the body's 12-point
// type has them; 0 for a length of nothing or one that cannot be read.
double nominal_points(const char *value) {
  const size_t length = strlen(value);
  if (length > 2 && (strcmp(value + length - 2, "em") == 0 || strcmp(value + length - 2, "ex") == 0)) {
    DString *number = dstring_new(nullptr);
    dstring_put(number, value, length - 2);
    const double points = length_points(number->buffer) * (value[length - 1] == 'm' ? 12 : 6);
    dstring_free(number, true);
    return points;
  }
  return length_points(value);
}

// The sizes TeX takes for a picture: its lengths end at 16383 points, and a
// size of nothing (or next to nothing) leaves graphicx scaling by an
// infinite factor, which never ends or overflows. A picture this large is
// larger than any page, and set as large as the page allows.
constexpr double PICTURE_LEAST_POINTS = 1;
constexpr double PICTURE_MOST_POINTS = 4000;
constexpr float PICTURE_LEAST_SHARE = 0.01f;

char *points_text(double points) {
  DString *text = dstring_new(nullptr);
  put_fixed4(text, static_cast<float>(points));
  latex_put(text, "pt");
  char *result = text->buffer;
  dstring_free(text, false);
  return result;
}

void replace_size(char **size, char *text) {
  free(*size);
  *size = text;
}

// A size of nothing is left out (the picture keeps its own); a share is
// kept between a hundredth and the whole of the text's width or height; a
// length between a point and PICTURE_MOST_POINTS, both lengths in their
// proportion where one is larger.
void bound_picture_size(char **width, char **height) {
  double points[2] = {0, 0};
  char **sizes[2] = {width, height};
  for (int i = 0; i < 2; ++i) {
    char **size = sizes[i];
    if (!*size) continue;
    if (classify_dimension(*size) == DIMENSION_PERCENT) {
      const float share = percent_fraction(*size);
      if (share <= 0)
        replace_size(size, nullptr);
      else if (share < PICTURE_LEAST_SHARE)
        replace_size(size, strdup("1%"));
      else if (share > 1)
        replace_size(size, strdup("100%"));
      continue;
    }
    points[i] = nominal_points(*size);
    if (points[i] <= 0) replace_size(size, nullptr);
  }
  const double largest = std::max(points[0], points[1]);
  const double scale = largest > PICTURE_MOST_POINTS ? PICTURE_MOST_POINTS / largest : 1;
  for (int i = 0; i < 2; ++i) {
    if (points[i] <= 0) continue;
    if (scale < 1 || points[i] < PICTURE_LEAST_POINTS)
      replace_size(sizes[i], points_text(std::max(points[i] * scale, PICTURE_LEAST_POINTS)));
  }
}

// The picture's size attributes, converted and bounded; one LaTeX cannot
// read is left out rather than breaking the options.
void picture_size(const link_record *link, char **width, char **height) {
  *width = *height = nullptr;
  for (const link_attribute *a = link->attributes; a; a = a->next) {
    char **slot = strcmp(a->key, "width") == 0 ? width : strcmp(a->key, "height") == 0 ? height : nullptr;
    if (!slot) continue;
    free(*slot);
    *slot = dimension_px_to_pt(a->value);
    if (*slot && classify_dimension(*slot) == DIMENSION_INVALID) {
      free(*slot);
      *slot = nullptr;
    }
  }
  bound_picture_size(width, height);
}

// The options of \includegraphics for the size a picture's attributes ask.
void put_picture_size(DString *out, const char *width, const char *height, bool in_cell) {
  if (in_cell) {
    put_cell_picture_size(out, width, height);
  } else if (!width && !height) {
    latex_put(out, "keepaspectratio,width=\\textwidth,height=0.75\\textheight");
  } else if (!height) {
    latex_put(out, "keepaspectratio,");
    put_dimension(out, "width", width, "\\textwidth");
    latex_put(out, ",height=0.75\\textheight");
  } else if (!width) {
    latex_put(out, "keepaspectratio,width=\\textwidth,");
    put_dimension(out, "height", height, "\\textheight");
  } else {
    put_dimension(out, "width", width, "\\textwidth");
    latex_put(out, ",");
    put_dimension(out, "height", height, "\\textheight");
  }
}

bool is_length(const char *size) { return size && classify_dimension(size) != DIMENSION_PERCENT; }

// Whether pdflatex reads a picture file by its name's extension; graphicx
// completes a name without one.
bool pdflatex_reads_picture(const char *url) {
  const char *name = strrchr(url, '/');
  name = name ? name + 1 : url;
  const char *dot = strrchr(name, '.');
  if (!dot) return true;
  for (const char *extension : latex_picture_extensions)
    if (strcmp(dot + 1, extension) == 0) return true;
  return false;
}

// The file a destination names, where the caller knows the document's
// files: as written, or, for a name without an extension, with the first
// of graphicx's extensions that names one.
char *existing_picture_file(const char *url, const scratch_pad *pad) {
  if (char *path = picture_path(url, pad)) return path;
  const char *name = strrchr(url, '/');
  if (strchr(name ? name + 1 : url, '.')) return nullptr;
  for (const char *extension : latex_picture_extensions) {
    DString *completed = dstring_new(url);
    dstring_append_char(completed, '.');
    dstring_append(completed, extension);
    char *path = picture_path(completed->buffer, pad);
    dstring_free(completed, true);
    if (path) return path;
  }
  return nullptr;
}

// The file a picture's \includegraphics names: the destination as written
// (`*copy` none), or the caller's copy beside its export; false where the
// picture cannot be shown. pdflatex reads no address, and no file that is
// not there: where the caller knows the document's files, a picture missing
// among them is not shown, as one pdflatex cannot read. A caller that makes
// copies is handed every picture, so that its export holds them all.
bool picture_to_include(const char *url, const scratch_pad *pad, char **copy) {
  *copy = nullptr;
  if (!url || !*url || picture_destination_is_remote(url)) return false;
  const docx_settings *caller = pad->docx_caller;
  if (!caller) return pdflatex_reads_picture(url);
  char *path = existing_picture_file(url, pad);
  if (!path) return false;
  const bool shown = caller->copy_picture
                         ? (*copy = caller->copy_picture(path, caller->copy_context)) != nullptr
                         : pdflatex_reads_picture(url);
  free(path);
  return shown;
}

// The words that stand for a picture pdflatex cannot read, and its name.
void picture_not_shown(DString *out, const char *url) {
  latex_put(out, latex_picture_not_shown);
  char *name = path_remove_percent_escapes(url);
  latex_print_code_text(out, name ? name : url, strlen(name ? name : url));
  free(name);
  latex_put(out, "}}");
}

void latex_export_image(DString *out, const char *source, token *bracket, link_record *link, scratch_pad *pad,
                        bool is_figure) {
  if (is_figure) {
    latex_put(out, "\\begin{figure}");
    dstring_append(out, latex_float_placement(pad));
    latex_put(out, "\n\\centering\n");
    pad->write_para_end = 0;
  }
  char *copy;
  if (picture_to_include(link->url, pad, &copy)) {
    char *width, *height;
    picture_size(link, &width, &height);
    // In a cell, the picture's top stands at the top of the row's first
    // line, beside the text of the other cells.
    const bool in_cell = pad->latex_table_depth > 0;
    if (in_cell) latex_put(out, "\\raisebox{\\dimexpr\\ht\\strutbox-\\height\\relax}{");
    // A picture in the text that asks for no size keeps its own, as in the
    // preview: a small one set as wide as the text ran past its line. One
    // that asks for a length is no wider than the line nor taller than most
    // of a page either, its proportions kept.
    const bool natural = !is_figure && !width && !height;
    const bool fitted = natural || (!in_cell && (is_length(width) || is_length(height)));
    if (fitted) latex_put(out, "\\naturalpicture{");
    if (natural) {
      latex_put(out, "\\includegraphics{");
    } else {
      latex_put(out, "\\includegraphics[");
      put_picture_size(out, width, height, in_cell);
      latex_put(out, "]{");
    }
    free(width);
    free(height);
    if (copy)
      latex_print_file_path(out, copy);
    else
      latex_print_picture_path(out, link->url);
    free(copy);
    latex_put(out, "}");
    if (fitted) latex_put(out, "}");
    if (in_cell) latex_put(out, "}");
  } else {
    picture_not_shown(out, link->url ? link->url : "");
  }
  if (!is_figure) return;
  if (link->title && *link->title) {
    latex_put(out, "\n\\caption[");
    latex_print_option_text(out, link->title, strlen(link->title));
    latex_put(out, "]{");
  } else {
    latex_put(out, "\n\\caption{");
  }
  // The caption is an argument, written to the list of figures as well.
  argument_chain(out, source, bracket->child, pad);
  latex_put(out, "}\n");
  if (link->label_token) {
    latex_put(out, "\\label{");
    put_label_of(out, source, link->label_token);
    latex_put(out, "}\n");
  }
  latex_put(out, "\\end{figure}");
}

// "{[?" or "{[>", the reference as written, "]}".
void unresolved_term(DString *out, const char *source, token *t, scratch_pad *pad, bool glossary) {
  if (glossary)
    latex_put(out, "{[?");
  else
    latex_put(out, "{[>");
  text_after_opener(out, source, t, pad);
  latex_put(out, "]}");
}

// The name of a glossary entry as a key=value argument: escaped, in braces
// when a comma or an equals sign would split it.
void glossary_name(DString *out, const char *term) {
  DString *name = dstring_new(nullptr);
  latex_print_escaped(name, term ? term : "");
  const bool braced = strpbrk(name->buffer, ",=[]") != nullptr;
  if (braced) latex_put(out, "{");
  dstring_put(out, name->buffer, name->length);
  if (braced) latex_put(out, "}");
  dstring_free(name, true);
}

void gls(DString *out, const char *term) {
  latex_put(out, "\\gls{");
  latex_print_glossary_key(out, term ? term : "");
  latex_put(out, "}");
}

// The locator of a citation as optional arguments: "\]\[" separates the two.
void citation_locator(DString *out, const char *locator) {
  const char *split = strstr(locator, "\\]\\[");
  const size_t before = split ? static_cast<size_t>(split - locator) : strlen(locator);
  latex_put(out, "[");
  latex_print_option_text(out, locator, before);
  if (split) {
    latex_put(out, "][");
    latex_print_option_text(out, split + 4, strlen(split + 4));
  }
  latex_put(out, "]");
}

}  // namespace

// ---------------------------------------------------------------------------

void latex_export_angle_link(DString *out, const char *source, token *t, scratch_pad *pad) {
  // The one way to break a line in a table's cell, and a break elsewhere
  // too; it may start the cell or the paragraph.
  if (angle_tag_is_line_break(source, t)) return latex_put(out, "\\leavevmode\\newline{}");
  char *url = t->len >= 2 ? extract_url(source, t->start + 1, t->len - 2, nullptr, true) : nullptr;
  if (!url) {
    if (size_t comment = scan_html_comment(source + t->start)) {
      // An HTML comment carries raw LaTeX.
      if (comment >= 7) dstring_append_bytes(out, source + t->start + 4, comment - 7);
    } else if (!scan_html(source + t->start)) {
      latex_export_children(out, source, t, pad);
    }
    return;
  }
  latex_put(out, "\\href{");
  if (scan_email(url) && !starts_with_ignoring_case(url, "mailto:")) latex_put(out, "mailto:");
  latex_print_url(out, url);
  latex_put(out, "}{");
  latex_print_escaped(out, url);
  latex_put(out, "}");
  free(url);
}

namespace {

// A link or an image: resolved, or else the bracket and its text as a group.
void resolved_bracket(DString *out, const char *source, token *t, scratch_pad *pad, bool image) {
  const bool written = writer_bracket_link(source, pad, t, [&](link_record *link, int16_t skip) {
    if (image)
      // A figure floats: inside a macro argument or a table's cell the
      // image stays inline.
      latex_export_image(
          out, source, t, link, pad,
          image_stands_alone(t, skip) && pad->latex_argument_depth == 0 && pad->latex_table_depth == 0);
    else
      latex_export_link(out, source, t, link, pad);
  });
  if (written) return;
  latex_put(out, "{");
  latex_export_children(out, source, t, pad);
  latex_put(out, "}");
}

}  // namespace

void latex_export_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  if (pad_has_bit(pad, ext::notes) && t->next && t->next->type == PAIR_BRACKET_CITATION) {
    latex_export_citation(out, source, t, t->next, pad);
    return;
  }
  resolved_bracket(out, source, t, pad, false);
}

void latex_export_image_bracket(DString *out, const char *source, token *t, scratch_pad *pad) {
  resolved_bracket(out, source, t, pad, true);
}

double latex_cell_picture_points(const char *source, scratch_pad *pad, token *cell) {
  double widest = 0;
  for (token *t = cell->child; t; t = t->next) {
    if (t->type != PAIR_BRACKET_IMAGE) continue;
    int16_t skip = 0;
    bool temporary = false;
    link_record *link = resolve_bracket_link(source, pad, t, &skip, &temporary);
    if (!link) continue;
    char *width, *height;
    picture_size(link, &width, &height);
    if (width) widest = std::max(widest, length_points(width));
    free(width);
    free(height);
    if (temporary) link_free(link);
  }
  return widest;
}

void latex_export_footnote(DString *out, const char *source, token *t, scratch_pad *pad) {
  const uint64_t before = pad->footnotes_used->count;
  const int number = footnote_from_bracket(source, pad, t);
  if (number < 0) {
    latex_put(out, "{");
    latex_export_children(out, source, t, pad);
    latex_put(out, "}");
    return;
  }
  if (pad->footnotes_used->count == before) return footnote_mark(out, number);
  const note_record *note = static_cast<const note_record *>(pad->footnotes_used->items[number - 1]);
  DString *table_notes = latex_table_note_mark(out, pad);
  writer_first_citation(
      pad, {CITED_FOOTNOTE, number, note},
      [&](const cited_note &entry, bool deferred) {
        // A footnote cannot stand in another's text: one first cited there
        // follows it, numbered next, its mark only in that text.
        DString *text = table_notes ? table_notes : out;
        if (table_notes)
          latex_table_note_text(text, pad);
        else
          dstring_append(text, deferred ? "\\nextfootnotetext{" : "\\footnote{");
        footnote_label(text, "\\label{", entry.number);
        pad->trailing_newlines = 2;
        argument_chain(text, source, entry.note->content, pad);
        latex_put(text, "}");
      },
      [&](const cited_note &entry) { footnote_mark(out, entry.number); });
}

void latex_export_glossary(DString *out, const char *source, token *t, scratch_pad *pad) {
  const uint64_t used_before = pad->glossary_used->count;
  const uint64_t owned_before = pad->glossary_owned->count;
  const int number = glossary_from_bracket(source, pad, t);
  if (number < 0) return unresolved_term(out, source, t, pad, true);
  const note_record *entry = static_cast<const note_record *>(pad->glossary_used->items[number - 1]);
  const char *term = entry->clean_text ? entry->clean_text : "";
  if (pad->glossary_used->count > used_before && pad->glossary_owned->count > owned_before) {
    DString *definition = latex_definition_output(out, pad);
    // Before a table, the description is no part of it.
    DString *table_notes = pad->latex_table_notes;
    pad->latex_table_notes = nullptr;
    latex_put(definition, "\\newglossaryentry{");
    latex_print_glossary_key(definition, term);
    latex_put(definition, "}{name=");
    glossary_name(definition, term);
    latex_put(definition, ", description={");
    pad->trailing_newlines = 2;
    argument_chain(definition, source, entry->content, pad);
    latex_put(definition, "}}");
    if (definition != out) latex_put(definition, "\n");
    pad->latex_table_notes = table_notes;
  }
  gls(out, term);
}

void latex_export_abbreviation(DString *out, const char *source, token *t, scratch_pad *pad) {
  const uint64_t owned_before = pad->abbreviations_owned->count;
  const int number = abbreviation_from_bracket(source, pad, t);
  if (number < 0) return unresolved_term(out, source, t, pad, false);
  const note_record *entry = static_cast<const note_record *>(pad->abbreviations_used->items[number - 1]);
  if (pad->abbreviations_owned->count > owned_before) {
    DString *definition = latex_definition_output(out, pad);
    latex_put(definition, "\\newacronym{");
    latex_print_glossary_key(definition, entry->label ? entry->label : "");
    latex_put(definition, "}{");
    latex_print_escaped(definition, entry->label ? entry->label : "");
    latex_put(definition, "}{");
    latex_print_escaped(definition, entry->clean_text ? entry->clean_text : "");
    latex_put(definition, "}");
    if (definition != out) latex_put(definition, "\n");
  }
  gls(out, entry->label);
}

void latex_export_citation(DString *out, const char *source, token *locator, token *citation,
                           scratch_pad *pad) {
  char *locator_text = locator ? text_inside_pair(source, locator) : nullptr;
  char *locator_label = locator_text ? label_from_string(locator_text) : nullptr;
  const bool not_cited = locator_label && strcmp(locator_label, "notcited") == 0;
  free(locator_label);
  char *key = clean_text_inside_pair(source, citation);
  size_t key_length = key ? strlen(key) : 0;

  const int number = citation_from_bracket(source, pad, citation);
  const note_record *note =
      number > 0 ? static_cast<const note_record *>(pad->citations_used->items[number - 1]) : nullptr;
  const bool textual = !not_cited && key_length && key[key_length - 1] == ';';
  if (textual) --key_length;

  if (not_cited) {
    latex_put(out, "~\\nocite");
  } else if (textual && !note) {
    latex_put(out, "\\citet");
  } else if (textual) {
    // The document's own bibliography numbers its entries and names no
    // authors: a textual citation of one is its number, as in a numbered
    // style, where \citet would print "(author?)".
    latex_put(out, "\\citep");
  } else {
    latex_put(out, "~\\citep");
  }
  if (!not_cited && locator_text && *locator_text) citation_locator(out, locator_text);
  latex_put(out, "{");
  if (note && note->label)
    latex_print_label(out, note->label);
  else if (key_length > 1)
    latex_print_key(out, key + 1, key_length - 1);
  latex_put(out, "}");
  free(key);
  free(locator_text);
  if (locator) pad->skip_count = 1;  // the citation went with its locator
}

void latex_export_bibliography_items(DString *out, const char *source, scratch_pad *pad) {
  stack *used = pad->citations_used;
  // Citations inside citations join the list while it is written.
  for (uint64_t i = 1; i <= used->count && i <= INT32_MAX; ++i) {
    const note_record *note = static_cast<const note_record *>(used->items[i - 1]);
    pad_newlines(out, 2, pad);
    latex_put(out, "\\bibitem{");
    latex_print_label(out, note->label);
    latex_put(out, "}\n");
    pad->trailing_newlines = 6;
    pad->note_paragraphs_left = 0;
    pad->citation_in_progress = static_cast<int32_t>(i);
    latex_export_token_tree(out, source, note->content, pad);
  }
}
