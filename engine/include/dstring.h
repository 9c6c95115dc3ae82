// Growable byte string: the engine's source buffer and every writer's output.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct DString {
  char *buffer;       // always NUL-terminated at length
  uint64_t capacity;  // bytes allocated for buffer (at least length + 1)
  uint64_t length;    // bytes of text, not counting the terminating NUL
};

// Capacity rule: doubling up to and including 100 MiB, then steps of 100 MiB.
constexpr uint64_t DSTRING_MIN_CAPACITY = 1024;
constexpr uint64_t DSTRING_LINEAR_STEP = 104857600;

DString *dstring_new(const char *text);
// An empty string with room for `capacity` bytes, its NUL included, for a
// caller that writes its bytes in place; none when out of memory.
DString *dstring_with_capacity(uint64_t capacity);
void dstring_free(DString *string, bool free_buffer);

void dstring_append(DString *string, const char *text);
void dstring_append_char(DString *string, char byte);
void dstring_append_bytes(DString *string, const char *bytes, size_t count);
void dstring_append_printf(DString *string, const char *format, ...) __attribute__((format(printf, 2, 3)));

// dstring_append_bytes for the writers' hot path: bytes that fit are copied
// without a call.
inline void dstring_put(DString *string, const char *bytes, size_t count) {
  if (string->length + count < string->capacity) {
    char *to = string->buffer + string->length;
    if (count > 16) {
      memcpy(to, bytes, count);
    } else if (count >= 8) {  // two overlapping words
      uint64_t head, tail;
      memcpy(&head, bytes, 8);
      memcpy(&tail, bytes + count - 8, 8);
      memcpy(to, &head, 8);
      memcpy(to + count - 8, &tail, 8);
    } else if (count >= 4) {
      uint32_t head, tail;
      memcpy(&head, bytes, 4);
      memcpy(&tail, bytes + count - 4, 4);
      memcpy(to, &head, 4);
      memcpy(to + count - 4, &tail, 4);
    } else if (count) {
      to[0] = bytes[0];
      to[count / 2] = bytes[count / 2];
      to[count - 1] = bytes[count - 1];
    }
    string->length += count;
    string->buffer[string->length] = '\0';
  } else {
    dstring_append_bytes(string, bytes, count);
  }
}

// Appends a decimal integer.
void dstring_append_int(DString *string, long value);

// The capacity a string of `capacity` bytes grows to so that it holds `needed`.
uint64_t dstring_grown_capacity(uint64_t capacity, uint64_t needed);
