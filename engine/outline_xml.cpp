/*
 * Scans a tag's attribute list in place for one name and copies its raw value; as a separate step,
 * turns character references into bytes while appending text to a string.
 */
#include "outline_xml.h"

#include <cstdlib>
#include <cstring>

#include "outline_xml_tables.h"

namespace {

// The text as the attribute reader sees it: a NUL past its end.
struct bounded_text {
  const char *bytes;
  size_t length;
  unsigned char operator[](size_t i) const { return i < length ? static_cast<unsigned char>(bytes[i]) : 0; }
};

// The NUL test comes first in the loop so that b is not read past its end; the last test rejects a
// mere prefix, such as "text" against "textual".
bool same_name(const char *a, size_t a_length, const char *b) {
  for (size_t i = 0; i < a_length; ++i)
    if (b[i] == '\0' || ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return b[a_length] == '\0';
}

}  // namespace

char *xml_attribute_value(const char *text, size_t length, size_t offset, const char *name) {
  if (!text || !name) return nullptr;
  bounded_text at{text, length};
  size_t i = offset;
  for (;;) {
    while (xml_is_space(at[i])) ++i;
    if (!xml_is_name_start(at[i])) return nullptr;
    size_t name_start = i;
    while (xml_is_name_char(at[i])) ++i;
    size_t name_end = i;

    // "=" and a quoted value, with whitespace allowed around the "=".
    bool has_value = false;
    // Without a quoted value the scan resumes right after the name: in (a note="x") it still
    // reaches note, while in (a=1 note="x") it stops at the "=" and yields nothing.
    size_t value_start = 0, value_end = 0, next = name_end;
    size_t j = name_end;
    while (xml_is_space(at[j])) ++j;
    if (at[j] == '=') {
      ++j;
      while (xml_is_space(at[j])) ++j;
      unsigned char quote = at[j];
      if (quote == '"' || quote == '\'') {
        size_t k = j + 1;
        while (at[k] && at[k] != quote) ++k;
        if (at[k] == quote) {
          has_value = true;
          value_start = j + 1;
          value_end = k;
          next = k + 1;
        }
      }
    }

    if (same_name(text + name_start, name_end - name_start, name)) {
      if (!has_value) return nullptr;
      size_t value_length = value_end - value_start;
      // An empty value gives an empty string, distinct from the null of a missing attribute.
      char *copy = static_cast<char *>(malloc(value_length + 1));
      if (!copy) return nullptr;
      memcpy(copy, text + value_start, value_length);
      copy[value_length] = '\0';
      return copy;
    }
    i = next;
  }
}

void xml_decode_append(DString *target, const char *bytes, size_t length) {
  if (!target || !bytes) return;
  size_t i = 0;
  while (i < length) {
    const char *ampersand = static_cast<const char *>(memchr(bytes + i, '&', length - i));
    size_t run_end = ampersand ? static_cast<size_t>(ampersand - bytes) : length;
    dstring_append_bytes(target, bytes + i, run_end - i);
    i = run_end;
    if (i == length) break;

    size_t left = length - i;
    const xml_reference *found = nullptr;
    for (const xml_reference &reference : xml_references)
      if (reference.length <= left && memcmp(bytes + i, reference.spelling, reference.length) == 0) {
        found = &reference;
        break;
      }
    if (found) {
      dstring_append_bytes(target, &found->character, 1);
      // Skipping the whole reference keeps its result from being decoded again: "&amp;lt;" becomes
      // "&lt;", not "<".
      i += found->length;
    } else {
      dstring_append_bytes(target, "&", 1);
      // Steps over an "&" that starts no known reference; the bytes behind it go out with the next
      // run.
      ++i;
    }
  }
}
