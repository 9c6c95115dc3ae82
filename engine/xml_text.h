// Text for the XML outputs of the office writers (OpenDocument and
// WordprocessingML): document bytes that would end an attribute value or
// open markup are escaped, and what XML 1.0 cannot carry at all is replaced,
// so that no text of a document can break the output's structure.
#pragma once

#include <cstddef>

#include "dstring.h"

// Appends the bytes with "&", "<", ">" and the quotation mark escaped. Control
// bytes other than tab, line feed and carriage return are left out; malformed
// UTF-8, U+FFFE and U+FFFF become U+FFFD.
void xml_put_escaped(DString *out, const char *bytes, size_t length);
inline void xml_put_escaped(DString *out, const char *text) {
  if (text) xml_put_escaped(out, text, __builtin_strlen(text));
}
