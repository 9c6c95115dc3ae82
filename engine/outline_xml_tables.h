// The character references the outline formats decode, as they are spelled
// (lower case only).
#pragma once

#include <cstdint>

struct xml_reference {
  const char *spelling;
  uint8_t length;
  char character;
};

constexpr xml_reference xml_references[] = {
    {"&#10;", 5, '\n'},  {"&#9;", 4, '\t'}, {"&#13;", 5, '\r'}, {"&amp;", 5, '&'},
    {"&apos;", 6, '\''}, {"&gt;", 4, '>'},  {"&lt;", 4, '<'},   {"&quot;", 6, '"'},
};
