// Word lists and byte tables of the scanners. Word lists are lower-case ASCII;
// the scanners match them in any letter case.
#pragma once

#include <array>

// Elements whose opening or closing tag starts an HTML block.
inline constexpr const char *kBlockTagNames[] = {
    "address",  "article", "aside",   "blockquote", "canvas",     "center",  "dd",     "dir",
    "div",      "dl",      "dt",      "fieldset",   "figcaption", "figure",  "footer", "form",
    "frameset", "h1",      "h2",      "h3",         "h4",         "h5",      "h6",     "header",
    "hgroup",   "hr",      "isindex", "li",         "main",       "menu",    "nav",    "noframes",
    "noscript", "ol",      "output",  "p",          "pre",        "section", "table",  "tbody",
    "td",       "tfoot",   "th",      "thead",      "tr",         "ul",      "video",
};

// Attributes that stand in a tag without "=" and a value. The first one is
// the only such word an attribute run after a link accepts.
inline constexpr const char *kBooleanAttributes[] = {
    "allowfullscreen", "autoplay", "controls", "loop", "muted",
};

// Bytes that a comment's body cannot pass over unread: its closing ">", the
// line breaks, the NUL and every byte of a multi-byte character.
constexpr std::array<bool, 256> make_comment_stop() {
  std::array<bool, 256> table{};
  for (unsigned char c : ">\n\r") table[c] = true;
  table[0] = true;
  for (unsigned c = 0x80; c < 0x100; ++c) table[c] = true;
  return table;
}
inline constexpr std::array<bool, 256> kCommentStop = make_comment_stop();
