/*
 * Takes the map text out of a zip archive held in memory. The bytes are opened once plainly, so
 * that input that is no zip gets its own message, then again with header checks. Every member is
 * inflated and dropped under one shared budget before the map is looked up and inflated a second
 * time, now into a string.
 */
#include "itmz_archive.h"

#include <zip.h>

#include <cstdio>

#include "utf8.h"

namespace {

// The smallest zip archive: its end-of-directory record alone.
constexpr size_t ZIP_MIN_SIZE = 22;
constexpr size_t READ_CHUNK = 16384;
constexpr char MAP_MEMBER[] = "mapdata.xml";

// The archive reads `bytes` in place and does not free them, so they must outlive it.
zip_t *open_archive(const char *bytes, size_t length, int flags) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *source = zip_source_buffer_create(bytes, length, 0, &error);
  zip_t *archive = source ? zip_open_from_source(source, flags | ZIP_RDONLY, &error) : nullptr;
  // A successful open hands the source to the archive; after a failed one it still has to be freed
  // here.
  if (source && !archive) zip_source_free(source);
  zip_error_fini(&error);
  return archive;
}

// Inflates one member whole, appending it to `into` when there is one. What
// is read may not pass the declared size or `limit`, must end at exactly the
// declared size, and libzip checks its CRC-32 on the way.
bool read_member(zip_t *archive, zip_uint64_t index, uint64_t limit, DString *into, uint64_t *size) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > limit)
    return false;
  zip_file_t *file = zip_fopen_index(archive, index, 0);
  if (!file) return false;
  char chunk[READ_CHUNK];
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    zip_int64_t count = zip_fread(file, chunk, sizeof chunk);
    if (count < 0) ok = false;
    if (count <= 0) break;
    total += static_cast<uint64_t>(count);
    // Tested before the append, so `into` never grows past the declared size.
    if (total > stat.size) {
      ok = false;
      break;
    }
    if (into) dstring_append_bytes(into, chunk, static_cast<size_t>(count));
  }
  if (zip_fclose(file) != 0) ok = false;
  *size = total;
  return ok && total == stat.size;
}

bool archive_checks_out(zip_t *archive) {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) return false;
  uint64_t budget = ITMZ_CHECK_BUDGET;
  for (zip_int64_t i = 0; i < count; ++i) {
    uint64_t size = 0;
    // What is left of the budget is the next member's limit: after one of 200 MiB, 56 MiB remain,
    // and a member declaring 60 MiB is refused before it is inflated. The subtraction below
    // therefore cannot wrap.
    if (!read_member(archive, static_cast<zip_uint64_t>(i), budget, nullptr, &size)) return false;
    budget -= size;
  }
  return true;
}

bool is_map_name(const char *name) {
  if (!name) return false;
  size_t i = 0;
  // A shorter name stops the loop at its NUL, which matches no letter, so nothing past its end is
  // read.
  for (; MAP_MEMBER[i]; ++i)
    if (ascii_lower(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(MAP_MEMBER[i]))
      return false;
  return name[i] == '\0';
}

zip_int64_t find_map(zip_t *archive) {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i)
    if (is_map_name(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))) return i;
  return -1;
}

}  // namespace

DString *itmz_archive_map(const char *bytes, size_t length, uint64_t map_limit) {
  zip_t *archive = bytes && length >= ZIP_MIN_SIZE ? open_archive(bytes, length, 0) : nullptr;
  if (!archive) {
    fputs("mz_zip_reader_init_mem() failed.\n", stderr);
    return nullptr;
  }
  zip_discard(archive);

  // Opened again with libzip's own consistency checks of the headers.
  archive = open_archive(bytes, length, ZIP_CHECKCONS);
  if (!archive || !archive_checks_out(archive)) {
    fputs("mz_zip_validate_archive failed.\n", stderr);
    if (archive) zip_discard(archive);
    return nullptr;
  }

  DString *map = dstring_new(nullptr);
  zip_int64_t index = find_map(archive);
  uint64_t size = 0;
  // A failed read may leave part of the text in `map`, so the string is dropped whole.
  if (!map || index < 0 || !read_member(archive, static_cast<zip_uint64_t>(index), map_limit, map, &size)) {
    fputs("mz_zip_reader_extract_to_mem() failed.\n", stderr);
    dstring_free(map, true);
    map = nullptr;
  }
  zip_discard(archive);
  return map;
}
