// The document frame of the LaTeX writers: the document class and the
// packages the body needs (unless the document names its own leader or
// begin file), the definitions made from metadata, glossary and acronyms,
// and the bibliography and document end.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "latex_characters.h"
#include "latex_formula_check.h"
#include "latex_math_commands.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "metadata.h"
#include "string_table.h"
#include "utf8.h"
#include "writer_shared.h"
#include "writers.h"

namespace {

void input(DString *out, const char *prefix, const char *name, const char *suffix) {
  latex_put(out, "\\input{");
  dstring_append(out, prefix);
  latex_print_file_name(out, name);
  dstring_append(out, suffix);
  latex_put(out, "}\n");
}

bool is_silent_key(const char *key) {
  for (const char *silent : latex_silent_keys)
    if (strcmp(key, silent) == 0) return true;
  return false;
}

// A metadata key becomes a macro holding its value, named by the key's
// ASCII letters, digits and "-.:_" through \csname. It is defined only when
// no command of that name exists: a key such as "end" or "par" leaves
// LaTeX's command alone.
void define_key(DString *out, const char *key, const char *value) {
  DString *name = dstring_new(nullptr);
  for (const char *p = key; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x80 && *p != '\\') dstring_append_char(name, *p);
  if (name->length) {
    latex_put(out, "\\ifcsname ");
    dstring_put(out, name->buffer, name->length);
    latex_put(out, "\\endcsname\\else\\expandafter\\def\\csname ");
    dstring_put(out, name->buffer, name->length);
    latex_put(out, "\\endcsname{");
    latex_print_escaped(out, value);
    latex_put(out, "}\\fi\n");
  }
  dstring_free(name, true);
}

void metadata_definitions(DString *out, const scratch_pad *pad) {
  static constexpr struct {
    const char *key, *macro;
  } named[] = {{"title", "\\def\\mytitle{"},
               {"author", "\\def\\myauthor{"},
               {"date", "\\def\\mydate{"},
               {"copyright", "\\def\\mycopyright{"}};
  for (uint64_t i = 0; i < string_table_count(pad->metadata_by_key); ++i) {
    const auto *entry = static_cast<const metadata_entry *>(string_table_value_at(pad->metadata_by_key, i));
    const char *key = entry->key ? entry->key : "";
    const char *value = entry->value ? entry->value : "";
    if (is_silent_key(key)) continue;
    const char *macro = nullptr;
    for (const auto &n : named)
      if (strcmp(key, n.key) == 0) macro = n.macro;
    if (macro) {
      dstring_append(out, macro);
      latex_print_escaped(out, value);
      latex_put(out, "}\n");
    } else if (strcmp(key, "latexheader") == 0) {
      dstring_append(out, value);  // raw LaTeX for the preamble
      latex_put(out, "\n");
    } else if (strcmp(key, "latextitle") == 0 || strcmp(key, "latexauthor") == 0) {
      latex_put(out, "\\def\\");
      dstring_append(out, key);
      latex_put(out, "{");
      dstring_append(out, value);  // raw LaTeX
      latex_put(out, "}\n");
    } else if (strcmp(key, "bibtex") == 0) {
      latex_put(out, "\\def\\bibliocommand{\\bibliography{");
      latex_print_file_name(out, value);
      latex_put(out, "}}\n");
    } else {
      define_key(out, key, value);
    }
  }
}

int compare_terms(const void *a, const void *b) {
  const auto *x = *static_cast<const note_record *const *>(a);
  const auto *y = *static_cast<const note_record *const *>(b);
  return strcmp(x->clean_text ? x->clean_text : "", y->clean_text ? y->clean_text : "");
}

// The glossary keys written so far: glossary entries and acronyms share
// one set of them.
struct claimed_keys {
  string_table *written = string_table_new();
  stack *keys = stack_new();
  claimed_keys() = default;
  claimed_keys(const claimed_keys &) = delete;
  claimed_keys &operator=(const claimed_keys &) = delete;
  ~claimed_keys() {
    for (uint64_t i = 0; i < keys->count; ++i) free(keys->items[i]);
    stack_free(keys);
    string_table_free(written);
  }

  // Remembers the key of a term; false when it was written before.
  bool claim(const char *term) {
    DString *key = dstring_new(nullptr);
    latex_print_glossary_key(key, term);
    char *copy = key->buffer;
    dstring_free(key, false);
    if (!*copy || string_table_find(written, copy)) {
      free(copy);
      return false;
    }
    stack_push(keys, copy);
    string_table_add(written, copy, copy);
    return true;
  }
};

// The glossary entries the document defines, sorted by term, each key once:
// `visit(entry, term)`.
template <typename Visit>
void each_glossary_entry(const scratch_pad *pad, claimed_keys &claimed, Visit visit) {
  const uint64_t count = string_table_count(pad->glossary_by_key);
  auto **entries = static_cast<note_record **>(calloc(count ? count : 1, sizeof(note_record *)));
  if (!entries) return;
  for (uint64_t i = 0; i < count; ++i)
    entries[i] = static_cast<note_record *>(string_table_value_at(pad->glossary_by_key, i));
  qsort(entries, count, sizeof *entries, compare_terms);
  for (uint64_t i = 0; i < count; ++i) {
    const char *term = entries[i]->clean_text ? entries[i]->clean_text : "";
    if (claimed.claim(term)) visit(entries[i], term);  // else the same term again
  }
  free(entries);
}

// The abbreviations the document defines, in order of definition, each key
// once and none whose key a glossary entry took: `visit(entry, abbreviation)`.
template <typename Visit>
void each_acronym(const scratch_pad *pad, claimed_keys &claimed, Visit visit) {
  for (uint64_t i = 0; i < string_table_count(pad->abbreviations_by_key); ++i) {
    const auto *entry = static_cast<const note_record *>(string_table_value_at(pad->abbreviations_by_key, i));
    const char *abbreviation = entry->label ? entry->label : "";
    if (claimed.claim(abbreviation)) visit(entry, abbreviation);
  }
}

void glossary_definitions(DString *out, const char *source, scratch_pad *pad) {
  claimed_keys claimed;
  each_glossary_entry(pad, claimed, [&](const note_record *entry, const char *term) {
    latex_put(out, "\\longnewglossaryentry{");
    latex_print_glossary_key(out, term);
    latex_put(out, "}{name=");
    DString *name = dstring_new(nullptr);
    latex_print_escaped(name, term);
    const bool braced = strpbrk(name->buffer, ",=[]") != nullptr;
    if (braced) latex_put(out, "{");
    dstring_put(out, name->buffer, name->length);
    if (braced) latex_put(out, "}");
    dstring_free(name, true);
    latex_put(out, "}{");
    pad->trailing_newlines = 2;
    ++pad->latex_argument_depth;
    latex_export_token_tree(out, source, entry->content, pad);
    --pad->latex_argument_depth;
    latex_put(out, "}\n\n");
  });

  each_acronym(pad, claimed, [&](const note_record *entry, const char *abbreviation) {
    latex_put(out, "\\newacronym{");
    latex_print_glossary_key(out, abbreviation);
    latex_put(out, "}{");
    latex_print_escaped(out, abbreviation);
    latex_put(out, "}{");
    latex_print_escaped(out, entry->clean_text ? entry->clean_text : "");
    latex_put(out, "}\n\n");
  });
}

void preamble(DString *out, const scratch_pad *pad) {
  switch (pad->output_format) {
    case FORMAT_BEAMER: latex_put(out, beamer_class_text); break;
    case FORMAT_MEMOIR: latex_put(out, memoir_class_text); break;
    default: latex_put(out, latex_class_text); break;
  }
  latex_put(out, latex_packages_text);
  if (pad->output_format == FORMAT_BEAMER) latex_put(out, beamer_packages_text);
  for (int package = LATEX_PACKAGE_NONE + 1; package < LATEX_PACKAGE_COUNT; ++package) {
    if (!(pad->latex_math_packages & (1u << package))) continue;
    latex_put(out, "\\usepackage{");
    dstring_append(out, latex_math_package_names[package]);
    latex_put(out, "}\n");
  }
}

// The writer's own preamble defines what the table of formula commands
// holds, with the packages the text's formulas need and what the
// document's preamble lines define: formulas are checked against it.
// Lines that load a package or a file may define anything: then they are
// not.
void prepare_formula_check(const char *source, uint64_t length, scratch_pad *pad) {
  pad->latex_defined_commands = string_table_new();
  const char *lines = metadata_value_for_key(pad, "latexheader");
  if (lines && !latex_preamble_definitions(lines, pad->latex_defined_commands)) return;
  pad->latex_check_formulas = 1;
  pad->latex_math_packages = latex_formula_packages(source, length);
}

// ---------------------------------------------------------------------------
// Characters beyond ASCII

constexpr uint32_t CODE_POINT_LIMIT = 0x110000;
constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The length of the well-formed character at `bytes`, or 0 for a malformed byte.
size_t character_length(const unsigned char *bytes, uint64_t available) {
  return bytes[0] < 0x80 ? 1 : utf8_char_length(bytes, available);
}

// One bit per code point beyond ASCII that the text holds; a malformed byte
// and a noncharacter count as the replacement character that stands for
// them in the output.
void mark_characters(uint64_t *seen, const char *text, size_t length) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < length;) {
    const size_t count = character_length(bytes + i, length - i);
    if (count == 1) {  // ASCII
      ++i;
      continue;
    }
    const uint32_t code_point = count && !utf8_is_noncharacter(bytes + i, count) ? utf8_decode(bytes + i, count)
                                                                                 : REPLACEMENT_CHARACTER;
    seen[code_point >> 6] |= uint64_t{1} << (code_point & 63);
    i += count ? count : 1;
  }
}

// The characters the text's entities name ("&copy;" writes "©").
void mark_entity_characters(uint64_t *seen, const char *text, size_t length) {
  constexpr size_t longest_entity = 40;
  for (const char *amp = static_cast<const char *>(memchr(text, '&', length)); amp;) {
    const size_t rest = length - static_cast<size_t>(amp - text);
    const auto *end = static_cast<const char *>(memchr(amp, ';', std::min(rest, longest_entity)));
    char buffer[5];
    if (const char *character = end ? entity_character(amp, static_cast<size_t>(end - amp) + 1, buffer) : nullptr)
      mark_characters(seen, character, strlen(character));
    amp = rest > 1 ? static_cast<const char *>(memchr(amp + 1, '&', rest - 1)) : nullptr;
  }
}

// Letters written with combining marks, keyed by their bytes as written.
// Each is declared by the character it composes to, and in code, which
// listings reads as written, each is a literate of its own (up to a
// number that keeps the run quick).
constexpr uint64_t MOST_MARKED_LETTERS = 256;

class marked_letters {
 public:
  marked_letters() = default;
  marked_letters(const marked_letters &) = delete;
  marked_letters &operator=(const marked_letters &) = delete;
  ~marked_letters() {
    for (uint64_t i = 0; i < string_table_count(keys_); ++i) free(string_table_value_at(keys_, i));
    string_table_free(keys_);
  }

  // Marks the characters that the text's marked letters compose to.
  void find(uint64_t *seen, const char *text, size_t length) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t taken = 0;  // the end of the last letter taken with its marks
    // The next byte of each kind that may start a mark (`length` for none).
    const auto next = [&](unsigned char byte, size_t from) {
      const void *found = from < length ? memchr(text + from, byte, length - from) : nullptr;
      return found ? static_cast<size_t>(static_cast<const char *>(found) - text) : length;
    };
    size_t next_cc = next(0xCC, 1), next_cd = next(0xCD, 1);
    for (size_t i; (i = std::min(next_cc, next_cd)) < length;) {
      if (i == next_cc) next_cc = next(0xCC, i + 1);
      if (i == next_cd) next_cd = next(0xCD, i + 1);
      if (i < taken) continue;
      // The letter before the mark: whole, and not one taken already.
      size_t letter_at = i - 1;
      while (letter_at > taken && i - letter_at < 4 && utf8_is_continuation(bytes[letter_at])) --letter_at;
      latex_letter composed;
      if (letter_at < taken || character_length(bytes + letter_at, i - letter_at) != i - letter_at ||
          !latex_compose_letter(utf8_decode(bytes + letter_at, i - letter_at), text + i, length - i, &composed))
        continue;
      if (composed.letter >= 0x80) seen[composed.letter >> 6] |= uint64_t{1} << (composed.letter & 63);
      built_ = built_ || composed.mark_count;
      add(text + letter_at, i + composed.length - letter_at);
      taken = i + composed.length;
    }
  }

  // Whether a letter is built, whose commands the preamble needs.
  bool built() const { return built_; }

  // The literates of the letters, after those of the characters.
  void put_literates(DString *out) const {
    for (uint64_t i = 0; i < string_table_count(keys_); ++i) {
      const char *key = static_cast<const char *>(string_table_value_at(keys_, i));
      const auto *bytes = reinterpret_cast<const unsigned char *>(key);
      const size_t letter_length = character_length(bytes, strlen(key));
      latex_letter letter;
      if (!letter_length || !latex_compose_letter(utf8_decode(bytes, letter_length), key + letter_length,
                                                  strlen(key) - letter_length, &letter))
        continue;
      latex_put(out, "\n{");
      dstring_append(out, key);
      latex_put(out, "}{{");
      if (letter.mark_count)
        latex_put_letter(out, letter);
      else
        latex_put_character(out, letter.letter);
      latex_put(out, "}}1");
    }
  }

 private:
  void add(const char *bytes, size_t length) {
    if (string_table_count(keys_) >= MOST_MARKED_LETTERS) return;
    char *key = strndup(bytes, length);
    if (key && !string_table_add(keys_, key, key)) free(key);
  }

  string_table *keys_ = string_table_new();
  bool built_ = false;
};

template <typename Visit>
void each_marked(const uint64_t *seen, Visit visit) {
  for (uint32_t word = 0; word < CODE_POINT_LIMIT / 64; ++word)
    for (uint64_t bits = seen[word]; bits; bits &= bits - 1)
      visit(word * 64 + static_cast<uint32_t>(__builtin_ctzll(bits)));
}

// The commands of the scripts whose letters the text holds.
void declare_scripts(DString *out, const uint64_t *seen, bool built) {
  bool held[LATEX_BUILT + 1] = {};
  held[LATEX_BUILT] = built;
  each_marked(seen, [&](uint32_t code_point) {
    const latex_character *entry = latex_character_entry(code_point);
    if (!entry) return;
    held[entry->script] = true;
    // A built letter may take its form from a letter of another script.
    if (entry->script != LATEX_BUILT) return;
    held[LATEX_CYRILLIC] = held[LATEX_CYRILLIC] || strstr(entry->latex, "\\cyrillicletter");
    held[LATEX_GREEK] = held[LATEX_GREEK] || strstr(entry->latex, "\\greekletter");
  });
  if (held[LATEX_CYRILLIC] || held[LATEX_GREEK] || held[LATEX_VIETNAMESE]) latex_put(out, latex_scripts_text);
  if (held[LATEX_CYRILLIC]) latex_put(out, latex_cyrillic_text);
  if (held[LATEX_GREEK]) latex_put(out, latex_greek_text);
  if (held[LATEX_VIETNAMESE]) latex_put(out, latex_vietnamese_text);
  if (held[LATEX_BUILT]) latex_put(out, latex_built_text);
}

// Every character beyond ASCII that the document holds (or that the writer
// adds as a quote) is declared for LaTeX's UTF-8 input, so that none stops
// the run. Listings reads code byte by byte: there each character is a
// literate replacement, as wide as what it shows, in columns.
void declare_characters(DString *out, const char *source, uint64_t length, const scratch_pad *pad) {
  auto *seen = static_cast<uint64_t *>(calloc(CODE_POINT_LIMIT / 64, sizeof(uint64_t)));
  if (!seen) return;
  mark_characters(seen, source, length);
  mark_entity_characters(seen, source, length);
  for (const char *quote : latex_quotes[quotation_style(pad)]) mark_characters(seen, quote, strlen(quote));
  marked_letters letters;
  letters.find(seen, source, length);

  declare_scripts(out, seen, letters.built());
  bool any = false;
  each_marked(seen, [&](uint32_t code_point) {
    dstring_append_printf(out, "\\DeclareUnicodeCharacter{%04X}{", code_point);
    latex_put_character(out, code_point);
    latex_put(out, "}\n");
    any = true;
  });
  if (any) {
    latex_put(out, "\\lstset{literate=");
    each_marked(seen, [&](uint32_t code_point) {
      char bytes[4];
      latex_put(out, "\n{");
      dstring_put(out, bytes, utf8_encode(code_point, bytes));
      latex_put(out, "}{{");
      latex_put_character(out, code_point);
      latex_put(out, "}}");
      const latex_character *entry = latex_character_entry(code_point);
      if (!entry)  // "U+" and the digits, in a small size
        dstring_append_int(out, code_point > 0xFFFF ? 6 : 5);
      else
        dstring_append_int(out, *entry->latex ? 1 : 0);
    });
    letters.put_literates(out);
    latex_put(out, "}\n");
  }
  free(seen);
}

// The used citations between an opening and a closing text; nothing when
// no citation was used.
void bibliography(DString *out, const char *source, scratch_pad *pad, const char *opening,
                  const char *closing) {
  if (!pad->citations_used->count) return;
  pad_newlines(out, 2, pad);
  dstring_append(out, opening);
  pad->trailing_newlines = 0;
  latex_export_bibliography_items(out, source, pad);
  pad_newlines(out, 1, pad);
  dstring_append(out, closing);
  pad->trailing_newlines = 0;
  pad->citation_in_progress = 0;
}

}  // namespace

void latex_start_complete_document(DString *out, const char *source, uint64_t source_length,
                                   scratch_pad *pad) {
  const char *leader = metadata_value_for_key(pad, "latexleader");
  const char *begin = metadata_value_for_key(pad, "latexbegin");
  const char *config = metadata_value_for_key(pad, "latexconfig");
  if (leader)
    input(out, "", leader, "");
  else if (config)
    input(out, "md-", config, "-leader");
  // A leader or begin file brings the class and the preamble.
  if (!leader && !begin && !config) {
    prepare_formula_check(source, source_length, pad);
    preamble(out, pad);
    declare_characters(out, source, source_length, pad);
  }
  metadata_definitions(out, pad);
  glossary_definitions(out, source, pad);
  if (begin)
    input(out, "", begin, "");
  else if (config)
    input(out, "md-", config, "-begin");
  latex_put(out, "\\begin{document}\n\n");
  // Slides show only what stands in frames.
  if (pad->output_format == FORMAT_BEAMER) latex_put(out, "\\mode*\n\n");
  pad->trailing_newlines = 1;
}

void latex_replace_malformed_utf8(DString *out, uint64_t from) {
  replace_uncarried_characters(out, from, [](const unsigned char *bytes, size_t available) {
    const size_t width = character_length(bytes, available);
    return width ? output_character{width, !utf8_is_noncharacter(bytes, width)} : output_character{1, false};
  });
}

namespace {

// A list of entries under a heading: the glossary, the acronyms. Each
// entry's name is where its references link to.
class entry_list {
 public:
  // The heading's title, and its title in the contents (after the
  // commands that define it, if any).
  entry_list(DString *out, scratch_pad *pad, const char *title, const char *contents_title,
             const char *definitions = "")
      : out_(out), pad_(pad), title_(title), contents_title_(contents_title), definitions_(definitions) {}
  entry_list(const entry_list &) = delete;
  entry_list &operator=(const entry_list &) = delete;
  ~entry_list() {
    if (!open_) return;
    latex_put(out_, "\\end{description}");
    if (pad_->output_format == FORMAT_BEAMER) latex_put(out_, "\n\\end{frame}");
    pad_->trailing_newlines = 0;
  }

  void item(const char *term) {
    if (!open_) start();
    latex_put(out_, "\\item[\\glstarget{");
    latex_print_glossary_key(out_, term);
    latex_put(out_, "}{\\glossentryname{");
    latex_print_glossary_key(out_, term);
    latex_put(out_, "}}] \\glossentrydesc{");
    latex_print_glossary_key(out_, term);
    latex_put(out_, "}\n");
  }

 private:
  void start() {
    open_ = true;
    pad_newlines(out_, 2, pad_);
    if (pad_->output_format == FORMAT_BEAMER) {
      latex_put(out_, "\\begin{frame}[allowframebreaks]\n\\frametitle{");
      dstring_append(out_, title_);
      latex_put(out_, "}\n");
    } else {
      dstring_append(out_, definitions_);
      latex_put(out_, "\\glossarysection[");
      dstring_append(out_, contents_title_);
      latex_put(out_, "]{");
      dstring_append(out_, title_);
      latex_put(out_, "}\n");
    }
    latex_put(out_, "\\begin{description}\n");
  }

  DString *out_;
  scratch_pad *pad_;
  const char *title_, *contents_title_, *definitions_;
  bool open_ = false;
};

}  // namespace

// The glossary, then the acronyms, each entry as the frame defined it:
// every reference to one links to its name there.
void latex_export_glossary_list(DString *out, scratch_pad *pad) {
  claimed_keys claimed;
  {
    // A list's heading marks the running heads (Memoir) with
    // \glossarytoctitle, which only \printglossary defines: each list
    // defines it as its title.
    entry_list glossary(out, pad, "\\glossaryname", "\\glossarytoctitle",
                        "\\def\\glossarytoctitle{\\glossaryname}\n");
    each_glossary_entry(pad, claimed, [&](const note_record *, const char *term) { glossary.item(term); });
  }
  entry_list acronyms(out, pad, "\\acronymname", "\\glossarytoctitle",
                      "\\def\\glossarytoctitle{\\acronymname}\n");
  each_acronym(pad, claimed,
               [&](const note_record *, const char *abbreviation) { acronyms.item(abbreviation); });
}

void latex_export_bibliography(DString *out, const char *source, scratch_pad *pad) {
  bibliography(out, source, pad, "\\begin{thebibliography}{0}", "\\end{thebibliography}");
}

void latex_end_complete_document(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  if (const char *footer = metadata_value_for_key(pad, "latexfooter")) {
    input(out, "", footer, "");
    latex_put(out, "\n");
  } else if (const char *config = metadata_value_for_key(pad, "latexconfig")) {
    input(out, "md-", config, "-footer");
  }
  latex_put(out, "\\end{document}");
  pad->trailing_newlines = 0;
}

void beamer_export_bibliography(DString *out, const char *source, scratch_pad *pad) {
  // The frame is not fragile: its content is read as an argument.
  ++pad->latex_argument_depth;
  bibliography(out, source, pad,
               "\\part{Bibliography}\n\\begin{frame}[allowframebreaks]\n\\frametitle{Bibliography}\n"
               "\\def\\newblock{}\n\\begin{thebibliography}{0}",
               "\\end{thebibliography}\n\\end{frame}");
  --pad->latex_argument_depth;
}

void beamer_end_complete_document(DString *out, scratch_pad *pad) {
  pad_newlines(out, 2, pad);
  latex_put(out, "\\mode<all>\n");
  if (const char *footer = metadata_value_for_key(pad, "latexfooter")) {
    input(out, "", footer, "");
    latex_put(out, "\n");
  }
  latex_put(out, "\\end{document}\\mode*\n");
  pad->trailing_newlines = 0;
}
