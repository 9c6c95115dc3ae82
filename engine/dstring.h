// Growable byte string: the engine's source buffer and every writer's output.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct DString {
  char *buffer;       // always NUL-terminated at length
  uint64_t capacity;  // bytes allocated for buffer (at least length + 1)
  uint64_t length;    // bytes of text, not counting the terminating NUL
};

// Capacity rule: doubling up to and including 100 MiB, then steps of 100 MiB.
constexpr uint64_t DSTRING_MIN_CAPACITY = 1024;
constexpr uint64_t DSTRING_LINEAR_STEP = 104857600;

DString *dstring_new(const char *text);
void dstring_free(DString *string, bool free_buffer);

void dstring_append(DString *string, const char *text);
void dstring_append_char(DString *string, char byte);
void dstring_append_bytes(DString *string, const char *bytes, size_t count);
void dstring_append_printf(DString *string, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// The capacity a string of `capacity` bytes grows to so that it holds `needed`.
uint64_t dstring_grown_capacity(uint64_t capacity, uint64_t needed);
