/*
 * Maps a picture path to a media type by its file extension, and writes the chapter list of an
 * EPUB's navigation page. The list comes from the shared HTML contents writer, given an
 * ordered-list style whose links point into main.xhtml. Raw elements left open in heading text are
 * then balanced, since XML takes no unclosed element.
 */
#include "epub_nav.h"

#include <cstring>

#include "html_writer.h"
#include "utf8.h"
#include "writer_shared.h"

namespace {

struct media_type_for_extension {
  const char *extension;  // lower case, without the dot
  const char *media_type;
};

constexpr media_type_for_extension picture_media_types[] = {
    {"png", "image/png"},     {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
    {"svg", "image/svg+xml"}, {"webp", "image/webp"}, {"hevc", "image/hevc"},
};

constexpr char unknown_media_type[] = "application/octet-stream";

bool equals_ignoring_case(const char *text, size_t length, const char *lower) {
  if (strlen(lower) != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (ascii_lower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(lower[i]))
      return false;
  return true;
}

}  // namespace

const char *epub_image_mime_type(const char *path) {
  if (!path) return unknown_media_type;
  // The extension of the last path component, before a query or a fragment.
  const char *name = strrchr(path, '/');
  name = name ? name + 1 : path;
  // For "pics/photo.JPG?w=3" the name is "photo.JPG?w=3", of which 9 bytes count, and the
  // extension compared is "JPG", 3 bytes long.
  const size_t name_length = strcspn(name, "?#");
  const char *dot = nullptr;
  for (const char *p = name; p < name + name_length; ++p)
    if (*p == '.') dot = p;
  if (!dot) return unknown_media_type;
  const size_t length = static_cast<size_t>(name + name_length - dot - 1);
  for (const auto &entry : picture_media_types)
    if (equals_ignoring_case(dot + 1, length, entry.extension)) return entry.media_type;
  return unknown_media_type;
}

void epub_export_nav_toc(DString *out, const char *source, scratch_pad *pad, int64_t *position, int level) {
  // A list needs at least one item, so a document without headings gets a single link to its page.
  if (!pad->headers->count) {
    dstring_append(out, "\n<ol>\n<li><a href=\"main.xhtml\">First Page</a></li>\n</ol>\n");
    return;
  }
  static constexpr html_toc_style chapter_list = {"\n<ol>\n", "</ol>\n", "<li><a href=\"main.xhtml#"};
  // Balancing is to reread just this list, not what out already holds.
  const uint64_t start = out->length;
  html_export_toc_list(out, source, pad, position, level, TOC_EVERY_LEVEL, chapter_list);
  if (html_writes_xhtml(pad)) html_balance_raw_elements(out, start);
}
