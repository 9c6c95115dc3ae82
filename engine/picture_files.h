// The picture files a document names, as the office writers (DOCX,
// OpenDocument) read them: through the caller's settings (docx_settings on
// the pad), only inside the resource folder or a granted folder.
#pragma once

#include <cstdint>

#include "scratch_pad.h"

// The picture file a destination names, as a real path inside the allowed
// folders (a new string); nothing otherwise (a remote address, a missing
// file, one outside them).
char *picture_path(const char *destination, const scratch_pad *pad);

// The pixel size of the picture a destination names, as its pixels are
// stored (whatever its orientation says); false when the caller gives no
// picture reader or the reader cannot read the file.
bool picture_pixel_size(const char *destination, const scratch_pad *pad, uint32_t *width, uint32_t *height);
