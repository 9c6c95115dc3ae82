// The two pieces of an EPUB package that come from the engine: the media
// type of a picture for the manifest, and the navigation list of chapters.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "scratch_pad.h"

// The media type of a picture path or URL, by its extension in any case
// (".png", ".jpg", ".jpeg", ".gif", ".svg", ".webp", ".hevc");
// "application/octet-stream" for any other. A constant.
const char *epub_image_mime_type(const char *path);

// Appends the nested list of the headers of `scratch_pad.headers` from
// *position on whose level is at least `level`, each linking to its label in
// "main.xhtml"; a single "First Page" entry when the document has no header.
// The pad is a format-1 pad over the parsed document whose label seed is the
// main page's, so that random header labels agree.
void epub_export_nav_toc(DString *out, const char *source, scratch_pad *pad, int64_t *position, int level);
