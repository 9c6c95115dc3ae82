// Pixel size and EXIF orientation of PNG, JPEG and GIF files, read from
// their headers: what the DOCX writer asks its caller for each picture.
#pragma once

#include <cstdint>

struct picture_header {
  uint32_t width;
  uint32_t height;
  int orientation;  // EXIF orientation 1 to 8; 1 when the file names none
};

// False when the file cannot be read or is no PNG, JPEG or GIF.
bool read_picture_header(const char *path, picture_header *header);
