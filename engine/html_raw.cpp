// Character references and raw HTML as a page takes them. A browser reads
// the HTML page, whatever HTML lets stand; an EPUB reader reads the XHTML
// page as XML, which knows five named references and no element without
// its end, and stops at the first fault.
#include <cstring>
#include <initializer_list>

#include "html_writer.h"
#include "utf8.h"
#include "writer_shared.h"

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_lower_case(const char *name, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (ascii_lower(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(name[i])) return false;
  return true;
}

// XML's own names, which an XHTML page keeps.
bool is_xml_reference_name(const char *name, size_t length) {
  for (const char *known : {"amp", "lt", "gt", "quot", "apos"})
    if (strlen(known) == length && memcmp(known, name, length) == 0) return true;
  return false;
}

// The length of the character reference at `text` ("&#65;", "&#x41;",
// "&copy;"), as the lexer reads one; 0 for a "&" that starts none.
size_t reference_length(const char *text, size_t length) {
  size_t i = 1;
  bool (*digit)(unsigned char) = ascii_is_alnum;
  if (i < length && text[i] == '#') {
    ++i;
    digit = ascii_is_digit;
    if (i + 1 < length && (text[i] | 0x20) == 'x' && ascii_is_hex_digit(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
      digit = ascii_is_hex_digit;
    }
  }
  const size_t digits = i;
  while (i < length && digit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits && i < length && text[i] == ';' ? i + 1 : 0;
}

// The length of the tag at `text` whose "<" is followed by the name of an
// element without an end ("<br>", "<IMG src=x>"), up to its ">"; 0 for
// anything else. `name_length` is the name's.
size_t void_tag_length(const char *text, size_t length, size_t *name_length) {
  size_t i = 1;
  while (i < length && (ascii_is_alnum(static_cast<unsigned char>(text[i])) || text[i] == '-')) ++i;
  *name_length = i - 1;
  if (i == length || !is_void_element_name(text + 1, i - 1)) return 0;
  if (!is_blank(text[i]) && text[i] != '/' && text[i] != '>') return 0;
  char quote = 0;
  for (; i < length; ++i) {
    if (quote) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    } else if (text[i] == '>') {
      return i + 1;
    }
  }
  return 0;
}

// Where a comment or a CDATA section at `text` ends, past its closing
// marker (or at the end of the text): XML reads no reference inside.
size_t unparsed_section_length(const char *text, size_t length) {
  const char *close = nullptr;
  if (length >= 4 && memcmp(text, "<!--", 4) == 0)
    close = "-->";
  else if (length >= 9 && memcmp(text, "<![CDATA[", 9) == 0)
    close = "]]>";
  else
    return 0;
  for (size_t i = 4; i + 3 <= length; ++i)
    if (memcmp(text + i, close, 3) == 0) return i + 3;
  return length;
}

void put_raw(DString *out, const char *text, size_t length, bool xhtml);

// An element without an end, closed: the name in lower case as XHTML names
// it, its attributes with their references as the page takes them.
void put_closed_void_tag(DString *out, const char *tag, size_t length, size_t name_length) {
  put(out, "<");
  for (size_t i = 1; i <= name_length; ++i)
    dstring_append_char(out, static_cast<char>(ascii_lower(static_cast<unsigned char>(tag[i]))));
  size_t end = length - 1;  // the ">"
  while (end > name_length + 1 && (tag[end - 1] == '/' || is_blank(tag[end - 1])))
    --end;
  if (end == name_length + 1) {
    put(out, "/>");
    return;
  }
  // Attribute values hold no "<" in XML.
  const char *attributes = tag + name_length + 1;
  size_t run = 0;
  for (size_t i = 0; i < end - name_length - 1; ++i) {
    if (attributes[i] != '<') continue;
    put_raw(out, attributes + run, i - run, true);
    put(out, "&lt;");
    run = i + 1;
  }
  put_raw(out, attributes + run, end - name_length - 1 - run, true);
  // A space before the "/": an unquoted value would take it in HTML.
  put(out, " />");
}

void put_raw(DString *out, const char *text, size_t length, bool xhtml) {
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < length;) {
    const char c = text[i];
    if (c != '&' && !(xhtml && c == '<')) {
      ++i;
      continue;
    }
    if (c == '<') {
      if (const size_t section = unparsed_section_length(text + i, length - i)) {
        i += section;
        continue;
      }
      size_t name_length = 0;
      const size_t tag = void_tag_length(text + i, length - i, &name_length);
      // A tag closed as XML needs is written as it stands.
      if (!tag || (text[i + tag - 2] == '/' && is_lower_case(text + i + 1, name_length))) {
        ++i;
        continue;
      }
      dstring_put(out, text + run, i - run);
      put_closed_void_tag(out, text + i, tag, name_length);
      i += tag;
      run = i;
      continue;
    }
    const size_t reference = reference_length(text + i, length - i);
    if (!reference && !xhtml) {
      ++i;
      continue;
    }
    dstring_put(out, text + run, i - run);
    if (reference)
      html_put_reference(out, text + i, reference, xhtml);
    else
      put(out, "&amp;");
    i += reference ? reference : 1;
    run = i;
  }
  dstring_put(out, text + run, length - run);
}

}  // namespace

bool html_writes_xhtml(const scratch_pad *pad) {
  return pad->output_format == FORMAT_EPUB || pad->output_format == FORMAT_HTML_WITH_ASSETS ||
         pad->output_format == FORMAT_HTML_WITH_ASSETS_ALT;
}

void html_put_reference(DString *out, const char *text, size_t length, bool xhtml) {
  char buffer[5];
  const char *character = entity_character(text, length, buffer);
  if (text[1] == '#') {
    if (character)
      dstring_put(out, text, length);
    else
      put(out, replacement_character);
  } else if (!xhtml || is_xml_reference_name(text + 1, length - 2)) {
    dstring_put(out, text, length);
  } else if (character) {
    html_print_escaped(out, character);
  } else {
    put(out, "&amp;");
    dstring_put(out, text + 1, length - 1);
  }
}

void html_put_raw(DString *out, const char *text, size_t length, const scratch_pad *pad) {
  put_raw(out, text, length, html_writes_xhtml(pad));
}
