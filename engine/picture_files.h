// The picture files a document names, as the office writers (DOCX,
// OpenDocument) read them: through the caller's settings (docx_settings on
// the pad), only inside the resource folder or a granted folder.
#pragma once

#include <cstdint>

#include "scratch_pad.h"

// Whether a picture's destination names a place other than a file of the
// document's: an address with a scheme ("https:", "data:", "file:") or a
// host ("//host/picture.png").
bool picture_destination_is_remote(const char *destination);

// The picture file a destination names, as a real path inside the allowed
// folders (a new string); nothing otherwise (a remote address, a missing
// file, one outside them, a relative destination without the document's
// folder).
char *picture_path(const char *destination, const scratch_pad *pad);

// The pixel size of the picture a destination names, as its pixels are
// stored (whatever its orientation says); false when the caller gives no
// picture reader or the reader cannot read the file.
// Also its orientation mark (1 to 8, as a camera records it) where asked.
bool picture_pixel_size(const char *destination, const scratch_pad *pad, uint32_t *width, uint32_t *height,
                        int *orientation = nullptr);

// A picture's size attribute: a share of the width it stands in ("50%"), a
// length in points (from px, pt, pc, in, cm or mm; a bare number counts
// pixels, at 72 to the inch, as a picture's own pixels count in the office
// formats), or nothing a writer can use (both 0).
struct picture_dimension {
  double points = 0;
  double percent = 0;
};
picture_dimension picture_dimension_of(const char *text);

// The "width" and "height" attributes of a picture's link.
void picture_size_attributes(const link_record *link, picture_dimension *width, picture_dimension *height);

// The width in points a picture asks for in a table's cell: its width
// attribute's length, else its height's in its proportions, else its own
// pixels (a pixel a point), its sides swapped where `shown_turned` says its
// orientation turns it a quarter; 0 for a share of the cell or a picture
// that cannot be read.
double picture_cell_width(const char *source, const token *picture, const scratch_pad *pad,
                          bool (*shown_turned)(int orientation));
