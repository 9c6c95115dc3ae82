// The characters of the LaTeX writers' text: each character's form from the
// character table, and a letter written with combining accents (as text
// pasted from some programs comes) composed to the table's character for
// it, or built from the letter and the accents as the table builds the
// letters the fonts lack.
#include <cstdio>

#include "latex_characters.h"
#include "latex_compositions.h"
#include "latex_writer.h"
#include "utf8.h"

namespace {

// The entry of a table sorted by `key_of` whose key is `key`, or none.
template <typename Entry, size_t N, typename KeyOf>
const Entry *find_sorted(const Entry (&table)[N], uint64_t key, KeyOf key_of) {
  size_t low = 0, high = N;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (key_of(table[middle]) < key)
      low = middle + 1;
    else
      high = middle;
  }
  return low < N && key_of(table[low]) == key ? &table[low] : nullptr;
}

const latex_combining_mark *combining_mark(uint32_t code_point) {
  return find_sorted(latex_combining_marks, code_point,
                     [](const latex_combining_mark &m) { return m.code_point; });
}

uint64_t composition_key(uint32_t letter, uint32_t mark) { return uint64_t{letter} << 32 | mark; }

// The table's character for the letter with the mark, or 0.
uint32_t composition(uint32_t letter, uint32_t mark) {
  const latex_composition *found =
      find_sorted(latex_compositions, composition_key(letter, mark),
                  [](const latex_composition &c) { return composition_key(c.letter, c.mark); });
  return found ? found->composed : 0;
}

// The command through which a script's letters go.
const char *script_command(latex_script script) {
  switch (script) {
    case LATEX_CYRILLIC: return "\\cyrillicletter{%04X}{";
    case LATEX_GREEK: return "\\greekletter{%04X}{";
    case LATEX_BUILT: return "\\builtletter{%04X}{";
    default: return "\\vietnameseletter{%04X}{";
  }
}

// A letter that accents can be built on: an ASCII letter or digit, or a
// letter of the table (not a symbol, a space or a mark that writes nothing).
bool takes_built_accents(uint32_t code_point) {
  if (code_point < 0x80) return ascii_is_alnum(static_cast<unsigned char>(code_point));
  const latex_character *entry = latex_character_entry(code_point);
  if (!entry || !*entry->latex) return false;
  if (entry->script != LATEX_LATIN) return true;
  return (code_point >= 0xC0 && code_point < 0x250 && code_point != 0xD7 && code_point != 0xF7) ||
         (code_point >= 0x1E00 && code_point < 0x1F00);
}

// The letter's form inside a built letter: a dotless i or j under an
// accent above; a letter the table builds as its plain form, since the
// PDF is told once which letter the whole makes.
void put_letter_form(DString *out, uint32_t code_point, bool accent_above) {
  if (code_point < 0x80) {
    if (accent_above && (code_point == 'i' || code_point == 'j')) {
      latex_put(out, "\\");
      dstring_append_char(out, static_cast<char>(code_point));
      return latex_put(out, "{}");
    }
    return dstring_append_char(out, static_cast<char>(code_point));
  }
  const latex_character *entry = latex_character_entry(code_point);
  if (entry->script == LATEX_LATIN || entry->script == LATEX_BUILT) return dstring_append(out, entry->latex);
  dstring_append_printf(out, script_command(entry->script), code_point);
  dstring_append(out, entry->latex);
  latex_put(out, "}");
}

}  // namespace

const latex_character *latex_character_entry(uint32_t code_point) {
  return find_sorted(latex_characters, code_point, [](const latex_character &c) { return c.code_point; });
}

void latex_put_character(DString *out, uint32_t code_point) {
  const latex_character *entry = latex_character_entry(code_point);
  if (!entry) return dstring_append_printf(out, "\\codepointbox{%04X}", code_point);
  if (entry->script == LATEX_LATIN) return dstring_append(out, entry->latex);
  if (entry->math) latex_put(out, "\\TextOrMath{");
  dstring_append_printf(out, script_command(entry->script), code_point);
  dstring_append(out, entry->latex);
  latex_put(out, "}");
  if (!entry->math) return;
  latex_put(out, "}{");
  dstring_append(out, entry->math);
  latex_put(out, "}");
}

bool latex_compose_letter(uint32_t letter, const char *text, size_t length, latex_letter *result) {
  struct {
    uint32_t code_point;
    const latex_combining_mark *mark;
  } marks[LATEX_MOST_MARKS];
  size_t count = 0, at = 0;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  while (at < length) {
    const size_t bytes_of_mark = utf8_char_length(bytes + at, length - at);
    if (bytes_of_mark < 2) break;
    const uint32_t code_point = utf8_decode(bytes + at, bytes_of_mark);
    const latex_combining_mark *mark = combining_mark(code_point);
    if (!mark) break;
    if (count == LATEX_MOST_MARKS) return false;  // a pile of marks stays as written
    // In canonical order: by combining class, marks of one class as written.
    size_t place = count++;
    for (; place > 0 && marks[place - 1].mark->combining_class > mark->combining_class; --place)
      marks[place] = marks[place - 1];
    marks[place] = {code_point, mark};
    at += bytes_of_mark;
  }
  if (!count) return false;

  // Canonical composition: a mark joins the letter unless a mark left
  // before it is of its class or above.
  result->letter = letter;
  result->mark_count = 0;
  result->length = at;
  bool buildable = true;
  uint8_t class_left = 0;  // the highest class of the marks left
  for (size_t i = 0; i < count; ++i) {
    const uint8_t mark_class = marks[i].mark->combining_class;
    const uint32_t composed = class_left >= mark_class ? 0 : composition(result->letter, marks[i].code_point);
    if (composed) {
      result->letter = composed;
      continue;
    }
    result->marks[result->mark_count++] = marks[i].code_point;
    class_left = mark_class;
    buildable = buildable && marks[i].mark->build;
  }
  return !result->mark_count || (buildable && takes_built_accents(result->letter));
}

void latex_put_letter(DString *out, const latex_letter &letter) {
  if (!letter.mark_count) {
    char bytes[4];
    return dstring_put(out, bytes, utf8_encode(letter.letter, bytes));
  }
  // The PDF's text is the letter and its marks in UTF-16, as hexadecimal
  // digits.
  latex_put(out, "\\builtletter{");
  dstring_append_printf(out, "%04X", letter.letter);
  bool above = false;
  for (size_t i = 0; i < letter.mark_count; ++i) {
    dstring_append_printf(out, "%04X", letter.marks[i]);
    above = above || combining_mark(letter.marks[i])->above;
  }
  latex_put(out, "}{");
  for (size_t i = letter.mark_count; i-- > 0;) dstring_append(out, combining_mark(letter.marks[i])->build);
  put_letter_form(out, letter.letter, above);
  for (size_t i = 0; i < letter.mark_count; ++i) latex_put(out, "}");
  latex_put(out, "}");
}

size_t latex_put_marked_letter(DString *out, uint64_t written_from, const char *text, size_t length) {
  if (out->length <= written_from) return 0;
  uint64_t start = out->length - 1;
  while (start > written_from && utf8_is_continuation(static_cast<unsigned char>(out->buffer[start])))
    --start;
  const auto *written = reinterpret_cast<const unsigned char *>(out->buffer + start);
  const size_t letter_length = utf8_char_length(written, out->length - start);
  if (letter_length != out->length - start) return 0;
  latex_letter letter;
  if (!latex_compose_letter(utf8_decode(written, letter_length), text, length, &letter)) return 0;
  out->length = start;
  out->buffer[start] = '\0';
  latex_put_letter(out, letter);
  return letter.length;
}
