#pragma once

#include "docx_writer.h"

// How the Word body reads its pictures: their pixel size and orientation as
// the image readers give them; and a drawing the package cannot hold as it
// is (SVG) drawn as PNG, where the writer asks for it. The app's export and
// diduduv-convert share it, so that one text gives one body.
namespace DocxPictures {

// The writer's picture reader (docx_picture_probe). The engine has already
// confined the path to the allowed folders.
bool probe(const char *path, docx_picture_info *info, void *context);

} // namespace DocxPictures
