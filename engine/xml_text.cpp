#include "xml_text.h"

#include "utf8.h"

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD";

// What a byte below 0x80 needs: 0 nothing, 1 left out, or its escape.
const char *ascii_escape(unsigned char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

bool is_forbidden_control(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

void xml_put_escaped(DString *out, const char *bytes, size_t length) {
  if (!bytes) return;
  const auto *text = reinterpret_cast<const unsigned char *>(bytes);
  size_t run = 0;  // bytes before i that go out as they are
  size_t i = 0;
  while (i < length) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      const char *escape = ascii_escape(c);
      if (!escape && !is_forbidden_control(c)) {
        ++i;
        continue;
      }
      dstring_put(out, bytes + run, i - run);
      if (escape) dstring_append(out, escape);
      run = ++i;
      continue;
    }
    size_t n = utf8_char_length(text + i, length - i);
    // U+FFFE and U+FFFF are not characters of XML.
    const bool non_character = n == 3 && c == 0xEF && text[i + 1] == 0xBF && text[i + 2] >= 0xBE;
    if (n && !non_character) {
      i += n;
      continue;
    }
    dstring_put(out, bytes + run, i - run);
    dstring_put(out, replacement_character, 3);
    i += n ? n : 1;
    run = i;
  }
  dstring_put(out, bytes + run, length - run);
}
