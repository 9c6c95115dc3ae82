/*
 * Recognises a picture by its first bytes, whatever its name says, and reads its size from the
 * place its format keeps it. PNG and GIF have it at fixed offsets within the 26 bytes read first;
 * a JPEG is walked segment by segment until a frame header gives it. An EXIF orientation counts
 * only if its segment comes before that frame header, since the walk ends there.
 */
#include "picture_probe.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t big_endian(const unsigned char *p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

uint32_t little_endian(const unsigned char *p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The orientation tag (0x0112) of the first image directory of an EXIF
// block ("Exif\0\0" and a TIFF structure); 1 when there is none.
int exif_orientation(const unsigned char *exif, size_t length) {
  // 14 bytes are the "Exif" mark and the 8-byte TIFF header, so the byte order and the directory's
  // offset can be read below.
  if (length < 14 || memcmp(exif, "Exif\0\0", 6) != 0) return 1;
  const unsigned char *tiff = exif + 6;
  const size_t size = length - 6;
  const bool intel = tiff[0] == 'I' && tiff[1] == 'I';
  if (!intel && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  // A read past the block gives 0: a directory offset beyond the end yields no entries, and so
  // orientation 1.
  auto read = [&](size_t at, int bytes) -> uint32_t {
    if (at + bytes > size) return 0;
    return intel ? little_endian(tiff + at, bytes) : big_endian(tiff + at, bytes);
  };
  const uint32_t directory = read(4, 4);
  const uint32_t entries = read(directory, 2);
  for (uint32_t i = 0; i < entries; ++i) {
    // A 2-byte count precedes entries of 12 bytes: with the directory at 8, entry 1 starts at 8 +
    // 2 + 12 = 22.
    const size_t entry = directory + 2 + 12 * static_cast<size_t>(i);
    if (entry + 12 > size) break;
    if (read(entry, 2) == 0x0112) {
      const uint32_t value = read(entry + 8, 2);
      return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
  }
  return 1;
}

// C4, C8 and CC lie in the range but start no frame: Huffman tables, a reserved marker and
// arithmetic coding conditions.
bool is_start_of_frame(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool read_jpeg(FILE *file, picture_header *header) {
  header->orientation = 1;
  // The caller has already read past this point; the walk restarts just behind the two-byte start
  // marker.
  if (fseek(file, 2, SEEK_SET) != 0) return false;
  // Holds the longest segment: a length of 65535 counts its own two bytes, leaving 65533.
  unsigned char segment[65536];
  for (;;) {
    int c = fgetc(file);
    while (c == 0xFF) c = fgetc(file);                     // fill bytes before a marker
    if (c == EOF || c == 0xD9 || c == 0xDA) return false;  // the image data came before a frame header
    const int marker = c;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
    unsigned char length_bytes[2];
    if (fread(length_bytes, 1, 2, file) != 2) return false;
    const uint32_t length = big_endian(length_bytes, 2);
    if (length < 2) return false;
    const size_t body = length - 2;
    if (fread(segment, 1, body, file) != body) return false;
    // APP1 also carries other data, such as XMP, which gives 1 and so leaves a later segment its
    // turn.
    if (marker == 0xE1 && header->orientation == 1) {
      header->orientation = exif_orientation(segment, body);
    } else if (is_start_of_frame(marker) && body >= 5) {
      // Byte 0 is the sample precision; height comes before width.
      header->height = big_endian(segment + 1, 2);
      header->width = big_endian(segment + 3, 2);
      return true;
    }
  }
}

}  // namespace

bool read_picture_header(const char *path, picture_header *header) {
  *header = picture_header{0, 0, 1};
  FILE *file = path ? fopen(path, "rb") : nullptr;
  if (!file) return false;
  unsigned char start[26] = {};
  const size_t n = fread(start, 1, sizeof start, file);
  bool found = false;
  if (n >= 24 && memcmp(start, "\x89PNG\r\n\x1A\n", 8) == 0 && memcmp(start + 12, "IHDR", 4) == 0) {
    header->width = big_endian(start + 16, 4);
    header->height = big_endian(start + 20, 4);
    found = true;
  } else if (n >= 10 && (memcmp(start, "GIF87a", 6) == 0 || memcmp(start, "GIF89a", 6) == 0)) {
    header->width = little_endian(start + 6, 2);
    header->height = little_endian(start + 8, 2);
    found = true;
  } else if (n >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) {
    found = read_jpeg(file, header);
  }
  fclose(file);
  // A side of 0 counts as failure, though the header may by then be partly filled.
  return found && header->width && header->height;
}
