/*
 * Writes document text into XML output in one forward pass. Bytes that go out unchanged gather in
 * a run, which is appended in one piece when a byte needs a reference or U+FFFD, and once more at
 * the end. Outside plain ASCII, a byte without a reference goes to xml_character_at, which tells
 * whether XML can carry the character and how many bytes to step over.
 */
#include "xml_escape.h"

#include <cstring>

#include "utf8.h"

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD";

// The reference a byte is written as, or none for a byte written as it is.
const char *reference_for(unsigned char byte) {
  switch (byte) {
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

}  // namespace

output_character xml_character_at(const unsigned char *bytes, size_t available) {
  const unsigned char byte = bytes[0];
  if (byte < 0x80) return {1, byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r'};
  const size_t width = utf8_char_length(bytes, available);
  // Width 1 steps over the bad byte alone, so that a good character right behind it is still read
  // from its own first byte.
  if (!width) return {1, false};
  return {width, !utf8_is_noncharacter(bytes, width)};
}

void xml_print_escaped(DString *out, const char *source, uint64_t start, uint64_t length) {
  if (!out || !source) return;
  const auto *text = reinterpret_cast<const unsigned char *>(source + start);
  size_t run = 0;  // start of the bytes not yet appended
  size_t i = 0;
  while (i < length) {
    const unsigned char byte = text[i];
    if (byte >= 0x20 && byte < 0x80 && !reference_for(byte)) {
      ++i;
      continue;
    }
    size_t width = 1;
    const char *written = reference_for(byte);
    if (!written) {
      const output_character c = xml_character_at(text + i, length - i);
      if (c.carried) {
        i += c.width;
        continue;
      }
      width = c.width;
      written = replacement_character;
    }
    // With "a&b", the ampersand at i = 1 appends "a" and then its reference; run becomes 2, and
    // the put after the loop appends "b".
    dstring_put(out, reinterpret_cast<const char *>(text + run), i - run);
    dstring_append(out, written);
    i += width;
    run = i;
  }
  dstring_put(out, reinterpret_cast<const char *>(text + run), length - run);
}

void xml_print_escaped(DString *out, const char *text) {
  if (text) xml_print_escaped(out, text, 0, strlen(text));
}
