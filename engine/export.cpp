/*
 * Runs one export from a parsed engine to finished text. Preparing registers definitions, heading
 * and table links, builds a scratch pad and applies metadata; the writer for the pad's format then
 * appends to out; finishing moves what outlives the pad back to the engine and frees the pad. The
 * public export calls meet in export_with and differ in the raw format, settings and picture
 * folder they pass. An engine already marked as exported is refused.
 */
#include "export.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "definitions.h"
#include "docx_writer.h"
#include "html_writer.h"
#include "labels.h"
#include "latex_equations.h"
#include "metadata.h"
#include "term_trie.h"
#include "token_types.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"
#include "xml_escape.h"

namespace {

// A leading integer as atoi reads it, kept within 16 bits.
int16_t leading_int16(const char *text) {
  const char *p = text ? text : "";
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long value = 0;
  // Digits stop adding up once the value has six of them: "123456789" stays at 123456, which is
  // beyond 16 bits and so clamped to 32767 below, and long cannot overflow.
  for (; ascii_is_digit(static_cast<unsigned char>(*p)); ++p)
    if (value < 100000) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

struct code_for_word {
  const char *word;
  int16_t code;
};

constexpr code_for_word language_words[] = {{"de", LANG_DE}, {"es", LANG_ES}, {"fr", LANG_FR},
                                            {"he", LANG_HE}, {"nl", LANG_NL}, {"sv", LANG_SV}};
// The quotation style that goes with each language code.
constexpr int16_t quotes_of_language[] = {QUOTES_ENGLISH, QUOTES_SPANISH, QUOTES_GERMAN, QUOTES_FRENCH,
                                          QUOTES_DUTCH,   QUOTES_SWEDISH, QUOTES_ENGLISH};
constexpr code_for_word quotes_words[] = {
    {"dutch", QUOTES_DUTCH},
    {"nl", QUOTES_DUTCH},
    {"french", QUOTES_FRENCH},
    {"fr", QUOTES_FRENCH},
    {"german", QUOTES_GERMAN},
    {"de", QUOTES_GERMAN},
    {"germanguillemets", QUOTES_GERMAN_GUILLEMETS},
    {"spanish", QUOTES_SPANISH},
    {"es", QUOTES_SPANISH},
    {"swedish", QUOTES_SWEDISH},
    {"sv", QUOTES_SWEDISH},
};

template <size_t N>
int16_t code_of(const code_for_word (&table)[N], const char *value) {
  // The value is turned into a label first and compared whole; a word not in the table, or a
  // missing label, gives 0.
  char *label = label_from_string(value ? value : "");
  int16_t code = 0;
  for (const auto &entry : table)
    if (label && strcmp(label, entry.word) == 0) code = entry.code;
  free(label);
  return code;
}

bool is_format(int16_t format, std::initializer_list<int16_t> formats) {
  for (int16_t f : formats)
    if (f == format) return true;
  return false;
}

// LaTeX and its variants: the frame, the body, the glossary that the frame
// defined, the bibliography (Beamer's after closing the open frames) and the
// document end.
void export_latex(DString *out, const char *source, token *root, scratch_pad *pad) {
  // Remembers where this export begins: the two passes at the end rework only that part of out.
  const uint64_t start = out->length;
  const bool frame = pad_has_bit(pad, ext::complete_document);
  // Without labels, and with only tags numbering equations, a formula
  // needs nothing of the others.
  const bool number_every_display = pad->docx_caller && pad->docx_caller->number_every_equation;
  if (number_every_display || strstr(source, "\\label"))
    pad->latex_equations = latex_number_equations(source, root, number_every_display);
  if (frame) latex_start_complete_document(out, source, root ? root->start + root->len : 0, pad);
  latex_export_token_tree(out, source, root, pad);
  if (pad->output_format == FORMAT_BEAMER) {
    beamer_update_frames(out, nullptr, pad);
    if (frame) latex_export_glossary_list(out, pad);
    beamer_export_bibliography(out, source, pad);
    if (frame) beamer_end_complete_document(out, pad);
  } else {
    if (frame) latex_export_glossary_list(out, pad);
    latex_export_bibliography(out, source, pad);
    if (frame) latex_end_complete_document(out, pad);
  }
  // The numbers serve this export alone; the pointer is cleared because the pad lives on and must
  // not hold freed memory.
  latex_equation_numbers_free(pad->latex_equations);
  pad->latex_equations = nullptr;
  latex_replace_malformed_utf8(out, start);
  latex_break_long_lines(out, start);
}

// An EPUB page is XHTML, and browsers read the rest as UTF-8: characters
// that XML cannot carry are written as U+FFFD, as the other writers do.
void export_html(DString *out, const char *source, token *root, scratch_pad *pad, bool frame) {
  const uint64_t start = out->length;
  if (frame) html_start_complete_document(out, pad);
  html_export_token_tree(out, source, root, pad);
  // Comes after the body, because writing the body is what fills the lists of used notes.
  html_export_note_lists(out, source, pad);
  if (frame) html_end_complete_document(out, pad->metadata_by_key, html_writes_xhtml(pad));
  // Has to precede the character replacement: raw tags are marked with the byte \x01, which XML
  // does not allow, and replacing it first would leave nothing to find them by.
  if (html_writes_xhtml(pad)) html_balance_raw_elements(out, start);
  replace_uncarried_characters(out, start, xml_character_at);
}

// The engine keeps the assets of its last export, in the order they were stored.
void hand_assets_to_engine(md_engine *e, scratch_pad *pad) {
  // The previous chain goes first, so an export that stored no assets leaves the engine with an
  // empty one.
  asset_chain_free(e->assets);
  e->assets = nullptr;
  if (!pad->assets_by_url) return;
  // Points at the place the next asset is hung from: first e->assets, then the next field of the
  // asset just added. Assets a, b and c become a -> b -> c, and the null written after the loop
  // ends the chain, also when the table is empty.
  asset **link = &e->assets;
  for (uint64_t i = 0; i < pad->assets_by_url->count; ++i) {
    *link = static_cast<asset *>(string_table_value_at(pad->assets_by_url, i));
    link = &(*link)->next;
  }
  *link = nullptr;
  // The assets now hang from the engine; clearing the field keeps the freed table from being met
  // again when the pad is freed.
  string_table_free(pad->assets_by_url);
  pad->assets_by_url = nullptr;
}

// The export of a format, the raw content taken as for `raw_format`, with
// the caller's settings of the office writers when given.
bool export_with(DString *out, md_engine *e, int16_t format, int16_t raw_format,
                 const docx_settings *settings, const char *resource_folder) {
  // Tested before preparing, which marks the engine as exported: a null out does not use up its
  // export.
  if (!out) return false;
  scratch_pad *pad = engine_prepare_export(e, format);
  if (!pad) return false;
  pad->raw_format = static_cast<output_format_code>(raw_format);
  pad->docx_caller = settings;
  pad->docx_resource_dir = resource_folder;
  const char *source = e->source->buffer;

  // The pad's format is read, not the argument, because a latexmode entry may have turned
  // FORMAT_LATEX into Beamer or Memoir while preparing.
  switch (pad->output_format) {
    case FORMAT_HTML_RECORDING_ASSETS:
      // The assets are only noted here, not copied; the format then becomes plain HTML, so the
      // page is written as such.
      pad->record_assets = 1;
      pad->output_format = FORMAT_HTML;
      [[fallthrough]];
    case FORMAT_HTML: export_html(out, source, e->root, pad, pad_has_bit(pad, ext::complete_document)); break;
    case FORMAT_EPUB:
    case FORMAT_HTML_WITH_ASSETS:
    case FORMAT_HTML_WITH_ASSETS_ALT:
      pad->copy_assets = 1;
      // These formats get the page frame whatever the complete_document bit says.
      export_html(out, source, e->root, pad, true);
      break;
    case FORMAT_OPML: opml_export_token_tree(out, source, e->root, pad); break;
    case FORMAT_ITMZ: itmz_export_token_tree(out, source, e->root, pad); break;
    case FORMAT_ODF_WITH_ASSETS: pad->copy_assets = 1; [[fallthrough]];
    case FORMAT_ODF: odf_export_document(out, source, e->root, pad); break;
    case FORMAT_LATEX:
    case FORMAT_BEAMER:
    case FORMAT_MEMOIR: export_latex(out, source, e->root, pad); break;
    default: break;  // formats without a writer here write nothing
  }
  engine_finish_export(e, pad);
  // Also true when the switch found no writer and nothing was appended; engine_export_supported
  // tells such formats apart.
  return true;
}

}  // namespace

void process_metadata_settings(md_engine *e, scratch_pad *pad) {
  if (engine_has_bit(e, ext::compatibility_mode) || engine_has_bit(e, ext::no_metadata) ||
      !e->metadata->count)
    return;
  // A level meant for the output format outranks baseheaderlevel in either order: with
  // baseheaderlevel 2 and latexheaderlevel 3, LaTeX gets 3 and HTML gets 2. Among several
  // baseheaderlevel entries the first counts, among several for the format the last.
  int16_t level = HEADER_LEVEL_UNSET;
  // Kept from before the loop, so a latexmode entry that switches to Beamer does not change how
  // later entries are tested.
  const int16_t format = pad->output_format;
  for (uint64_t i = 0; i < e->metadata->count; ++i) {
    const auto *entry = static_cast<const metadata_entry *>(e->metadata->items[i]);
    const char *key = entry->key ? entry->key : "";
    const char *value = entry->value ? entry->value : "";
    if (strcmp(key, "baseheaderlevel") == 0) {
      if (level == HEADER_LEVEL_UNSET) level = leading_int16(value);
    } else if (strcmp(key, "htmlheaderlevel") == 0 || strcmp(key, "xhtmlheaderlevel") == 0) {
      if (format == FORMAT_HTML) level = leading_int16(value);
    } else if (strcmp(key, "epubheaderlevel") == 0) {
      if (format == FORMAT_EPUB) level = leading_int16(value);
    } else if (strcmp(key, "latexheaderlevel") == 0) {
      if (is_format(format, {FORMAT_LATEX, FORMAT_BEAMER, FORMAT_MEMOIR})) level = leading_int16(value);
    } else if (strcmp(key, "language") == 0) {
      pad->language = code_of(language_words, value);
      // An unknown language gives code 0 and with it the first table entry, English quotes. This
      // also replaces what an earlier quoteslanguage set, so the later of the two entries decides.
      pad->quotes_language = quotes_of_language[pad->language];
    } else if (strcmp(key, "quoteslanguage") == 0) {
      pad->quotes_language = code_of(quotes_words, value);
    } else if (strcmp(key, "latexmode") == 0) {
      if (format == FORMAT_LATEX) {
        char *mode = label_from_string(value);
        if (mode && strcmp(mode, "beamer") == 0) pad->output_format = FORMAT_BEAMER;
        if (mode && strcmp(mode, "memoir") == 0) pad->output_format = FORMAT_MEMOIR;
        free(mode);
      }
    } else {
      // A key not handled above asks for a complete document unless the snippet bit is set: a
      // title does, a lone language entry does not.
      if (strcmp(key, "bibtex") == 0) {
        // A repeated bibtex entry replaces the path, so the earlier copy is released first.
        free(pad->bibtex_path);
        pad->bibtex_path = strdup(value);
      }
      if (!pad_has_bit(pad, ext::snippet)) pad->extension_bits |= ext::complete_document;
    }
  }
  if (level != HEADER_LEVEL_UNSET) pad->header_level_base = level;
}

scratch_pad *engine_prepare_export(md_engine *e, int16_t format) {
  // The flag is set before the work starts and is not cleared on failure, so a run that gets no
  // pad still counts as the export.
  if (!e || !e->source || e->exported) return nullptr;
  e->exported = true;
  // Definitions, headings and tables are registered before the pad is made from the engine, so
  // that they are in place when it is built.
  for (uint64_t i = 0; i < e->definitions->count; ++i)
    process_definition_block(e, static_cast<token *>(e->definitions->items[i]));
  if (!engine_has_bit(e, ext::no_labels))
    for (uint64_t i = 0; i < e->headers->count; ++i)
      header_to_link(e, static_cast<token *>(e->headers->items[i]));
  // What is handed over is the token after the table, not the table itself.
  for (uint64_t i = 0; i < e->tables->count; ++i)
    table_to_link(e, static_cast<token *>(e->tables->items[i])->next);

  scratch_pad *pad = scratch_pad_new(e, format);
  if (!pad) return nullptr;
  process_metadata_settings(e, pad);
  if (!engine_has_bit(e, ext::compatibility_mode)) build_search_trie(e);
  return pad;
}

void engine_finish_export(md_engine *e, scratch_pad *pad) {
  if (!e || !pad) return;
  // This and the next line read the pad, so they must come before it is freed; the label seed goes
  // back so that the engine keeps the state the export reached.
  hand_assets_to_engine(e, pad);
  e->label_seed = pad->label_seed;
  scratch_pad_free(pad);
}

bool engine_export(DString *out, md_engine *e, int16_t format) {
  // With no separate raw format given, raw content is taken as for the output format itself.
  return export_with(out, e, format, format, nullptr, nullptr);
}

bool engine_export_with_raw_format(DString *out, md_engine *e, int16_t format, int16_t raw_format) {
  return export_with(out, e, format, raw_format, nullptr, nullptr);
}

bool engine_export_with_pictures(DString *out, md_engine *e, int16_t format, const docx_settings *settings,
                                 const char *resource_folder) {
  return export_with(out, e, format, format, settings, resource_folder);
}

// Has to name the same formats as the switch in export_with: one added only there would be
// written, yet reported as unsupported.
bool engine_export_supported(int16_t format) {
  return is_format(format, {FORMAT_HTML, FORMAT_EPUB, FORMAT_HTML_WITH_ASSETS, FORMAT_HTML_WITH_ASSETS_ALT,
                            FORMAT_LATEX, FORMAT_BEAMER, FORMAT_MEMOIR, FORMAT_HTML_RECORDING_ASSETS,
                            FORMAT_OPML, FORMAT_ITMZ, FORMAT_ODF, FORMAT_ODF_WITH_ASSETS});
}
