#pragma once

#include "docx_writer.h"

#include <QByteArray>

// How the Word body reads its pictures: their pixel size and orientation as
// the image readers give them; and a drawing the package cannot hold as it
// is (SVG) drawn as PNG, where the writer asks for it. The app's export and
// diduduv-convert share it, so that one text gives one body.
namespace DocxPictures {

// The writer's picture reader (docx_picture_probe). The engine has already
// confined the path to the allowed folders.
bool probe(const char *path, docx_picture_info *info, void *context);

// Whether a drawing shows only what it holds: the SVG renderer would read a
// picture an <image> names from any file on the disk, which no document
// may bring into its export (a picture held in the drawing, as data, is
// its own). Every export that draws a drawing asks first.
bool drawingHoldsOnlyItsOwnPictures(const QByteArray &svg);

} // namespace DocxPictures
