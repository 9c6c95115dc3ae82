// Getting text out of the tags of an outline document without building a
// document tree: the raw value of one attribute, and the character
// references the outline formats write into such values.
#pragma once

#include <cstddef>

#include "dstring.h"
#include "utf8.h"

// XML's whitespace, and the bytes that start and continue a name.
inline bool xml_is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool xml_is_name_start(unsigned char c) { return c == ':' || c == '_' || ascii_is_letter(c); }
inline bool xml_is_name_char(unsigned char c) {
  return xml_is_name_start(c) || ascii_is_digit(c) || c == '-' || c == '.';
}

// A new NUL-terminated copy of the raw value (references not decoded) of the
// first attribute called `name` (ASCII letters in either case) in the tag
// whose attribute list begins at `offset` of the text; nothing when the tag
// has no such attribute, the attribute has no quoted value, or the list runs
// into a byte that cannot start a name first. Reads stop at a NUL and never
// go past `length`. The caller frees the copy.
char *xml_attribute_value(const char *text, size_t length, size_t offset, const char *name);

// Appends `length` bytes to the target with the references "&#9;", "&#10;",
// "&#13;", "&amp;", "&apos;", "&quot;", "&lt;" and "&gt;" decoded; every
// other byte, and every other "&", is copied as it is. Reads no byte past
// `length`.
void xml_decode_append(DString *target, const char *bytes, size_t length);
