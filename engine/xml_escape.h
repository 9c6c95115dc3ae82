// Text and attribute values of XML outputs: every byte of a document that
// could end a value or open markup is written as a character reference.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "utf8.h"

// Appends source[start] to source[start + length - 1] escaped: tab, line
// feed, carriage return, the quotation mark, "&", the apostrophe, "<" and ">"
// as references, UTF-8 text as it is. What XML 1.0 cannot carry at all (NUL
// and the other control bytes, malformed UTF-8, U+FFFE and U+FFFF) is written
// as U+FFFD, so that the output stays well-formed whatever the text holds.
void xml_print_escaped(DString *out, const char *source, uint64_t start, uint64_t length);

// The same for a whole NUL-terminated text; nothing for none.
void xml_print_escaped(DString *out, const char *text);

// The character at `bytes` as XML 1.0 sees it: one that it cannot carry (a
// control byte other than tab, line feed and carriage return, a malformed
// byte, a surrogate, U+FFFE, U+FFFF) is not carried.
output_character xml_character_at(const unsigned char *bytes, size_t available);
