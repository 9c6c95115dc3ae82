// Small zip archives built in memory with libzip, for the ITMZ reader's tests
// and fuzz target.
#pragma once

#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

struct zip_member {
  std::string name;
  std::string data;
  bool deflated = true;  // otherwise stored as it is
};

// The bytes of an archive holding the members in order; empty on failure
// (also for an archive without members, which libzip does not write).
inline std::string zip_archive_bytes(const std::vector<zip_member> &members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return {};
  zip_source_keep(buffer);
  zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (!archive) {
    zip_source_free(buffer);
    return {};
  }
  for (const zip_member &member : members) {
    zip_source_t *data = zip_source_buffer(archive, member.data.data(), member.data.size(), 0);
    zip_int64_t index = data ? zip_file_add(archive, member.name.c_str(), data, ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      zip_source_free(data);
      continue;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
  }
  std::string bytes;
  if (zip_close(archive) != 0) {
    zip_discard(archive);
  } else if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      if (zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) != size) bytes.clear();
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}
