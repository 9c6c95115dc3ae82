#include "position_map.h"

#include <cstdlib>
#include <cstring>

#include "token_types.h"
#include "utf8.h"

void utf16_placeholder_text(const char *text, char **result) {
  if (!result) return;
  *result = nullptr;
  if (!text) return;
  const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
  size_t length = strlen(text);
  char *placeholder = static_cast<char *>(malloc(length + 1));
  if (!placeholder) return;
  size_t i = (length >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) ? 3 : 0;
  size_t out = 0;
  for (; i < length; ++i) {
    unsigned char c = s[i];
    if (utf8_is_continuation(c)) continue;
    placeholder[out++] = c < 0x80 ? static_cast<char>(c) : 'B';
    // A four-byte character is two UTF-16 code units: a surrogate pair.
    if (utf8_is_continuation(s[i + 1]) && utf8_is_continuation(s[i + 2]) && utf8_is_continuation(s[i + 3]))
      placeholder[out++] = 'A';
  }
  placeholder[out] = '\0';
  *result = placeholder;
}

token *find_task_marker(token *marker, const char *source) {
  if (!marker || !source) return nullptr;
  uint64_t box_start = marker->start + marker->len + 1;
  // The chain runs in source order: past the box's place, there is none.
  for (token *t = marker; t && t->start <= box_start; t = t->next) {
    if (t->type != PAIR_BRACKET || t->start != box_start) continue;
    // One or two bytes between the brackets, text from the first.
    const token *content = t->child ? t->child->next : nullptr;
    if (t->len < 3 || t->len > 4 || !content || content->type != TEXT) return nullptr;
    // "[x][ref]", "[x](url)" and "[x]: url" are links: the words stay.
    const char after = source[t->start + t->len];
    if (after == '[' || after == '(' || after == ':') return nullptr;
    return t;
  }
  return nullptr;
}

bool task_marker_ticked(const token *box, const char *source) {
  return !(box->len == 3 && source[box->start + 1] == ' ');
}
