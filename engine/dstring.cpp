#include "dstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

// The whole huge pages of a buffer this long (a long document, its export)
// are held in huge pages: written once from start to end, the buffer would
// otherwise take a page fault every 4 KiB, and where the system runs under
// a hypervisor each fault costs more than writing the page. The end that
// fills no huge page keeps small pages, so the memory in use stays what the
// text needs.
constexpr uint64_t HUGE_PAGE_SIZE = 2 * 1024 * 1024;

char *buffer_alloc(uint64_t capacity) {
  if (capacity < HUGE_PAGE_SIZE) return static_cast<char *>(malloc(capacity));
  void *buffer = aligned_alloc(HUGE_PAGE_SIZE, (capacity + HUGE_PAGE_SIZE - 1) / HUGE_PAGE_SIZE * HUGE_PAGE_SIZE);
#ifdef MADV_HUGEPAGE
  // A hint: refused, it changes nothing.
  if (buffer) madvise(buffer, capacity / HUGE_PAGE_SIZE * HUGE_PAGE_SIZE, MADV_HUGEPAGE);
#endif
  return static_cast<char *>(buffer);
}

// The buffer grown to `capacity`, its text and NUL kept; none when out of
// memory. Past the doubling, growth in steps is left to realloc, which
// moves the pages rather than copying them at every step.
char *buffer_grow(DString *string, uint64_t capacity) {
  if (capacity < HUGE_PAGE_SIZE || capacity > 2 * DSTRING_LINEAR_STEP)
    return static_cast<char *>(realloc(string->buffer, capacity));
  char *buffer = buffer_alloc(capacity);
  if (!buffer) return nullptr;
  memcpy(buffer, string->buffer, string->length + 1);
  free(string->buffer);
  return buffer;
}

}  // namespace

uint64_t dstring_grown_capacity(uint64_t capacity, uint64_t needed) {
  while (capacity < needed) {
    if (capacity <= DSTRING_LINEAR_STEP)
      capacity *= 2;
    else
      capacity += DSTRING_LINEAR_STEP;
  }
  return capacity;
}

static void dstring_reserve(DString *string, uint64_t needed) {
  if (needed <= string->capacity) return;
  uint64_t grown = dstring_grown_capacity(string->capacity, needed);
  char *buffer = buffer_grow(string, grown);
  if (!buffer) {
    fprintf(stderr, "Error reallocating memory for d_string. Current buffer size %lu.\n",
            static_cast<unsigned long>(string->capacity));
    exit(1);
  }
  string->buffer = buffer;
  string->capacity = grown;
}

DString *dstring_with_capacity(uint64_t capacity) {
  if (capacity < 1) capacity = 1;
  DString *string = static_cast<DString *>(malloc(sizeof(DString)));
  if (!string) return nullptr;
  string->buffer = buffer_alloc(capacity);
  if (!string->buffer) {
    free(string);
    return nullptr;
  }
  string->capacity = capacity;
  string->length = 0;
  string->buffer[0] = '\0';
  return string;
}

DString *dstring_new(const char *text) {
  size_t length = text ? strlen(text) : 0;
  uint64_t capacity = DSTRING_MIN_CAPACITY;
  while (capacity <= length) capacity *= 2;

  DString *string = dstring_with_capacity(capacity);
  if (!string) return nullptr;
  string->length = length;
  if (length) memcpy(string->buffer, text, length);
  string->buffer[length] = '\0';
  return string;
}

void dstring_free(DString *string, bool free_buffer) {
  if (!string) return;
  if (free_buffer) free(string->buffer);
  free(string);
}

void dstring_append_bytes(DString *string, const char *bytes, size_t count) {
  if (!string || !bytes) return;
  if (count == static_cast<size_t>(-1)) count = strlen(bytes);
  dstring_reserve(string, string->length + count + 1);
  if (count) memcpy(string->buffer + string->length, bytes, count);
  string->length += count;
  string->buffer[string->length] = '\0';
}

void dstring_append(DString *string, const char *text) {
  if (!string || !text || !*text) return;
  dstring_append_bytes(string, text, strlen(text));
}

void dstring_append_char(DString *string, char byte) {
  if (!string || byte == '\0') return;
  // A single byte grows the buffer as soon as it would fill it completely.
  dstring_reserve(string, string->length + 3);
  string->buffer[string->length++] = byte;
  string->buffer[string->length] = '\0';
}

void dstring_append_int(DString *string, long value) {
  char digits[24];
  char *p = digits + sizeof digits;
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--p = '-';
  dstring_append_bytes(string, p, static_cast<size_t>(digits + sizeof digits - p));
}

// Callers format integers and strings only: nothing here depends on the locale.
void dstring_append_printf(DString *string, const char *format, ...) {
  if (!string || !format) return;
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int needed = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed <= 0) {
    va_end(args);
    return;
  }
  char *temporary = static_cast<char *>(malloc(static_cast<size_t>(needed) + 1));
  if (!temporary) {
    va_end(args);
    return;
  }
  vsnprintf(temporary, static_cast<size_t>(needed) + 1, format, args);
  va_end(args);
  dstring_append(string, temporary);
  free(temporary);
}
