#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "definitions.h"
#include "docx_internal.h"
#include "docx_texts.h"
#include "docx_writer.h"
#include "picture_files.h"
#include "reference_lookup.h"
#include "transclusion.h"
#include "utf8.h"
#include "xml_escape.h"

namespace {

constexpr double EMU_PER_INCH = 914400.0;
constexpr double EMU_PER_POINT = 12700.0;
constexpr double PIXELS_PER_INCH = 72.0;
constexpr long WIDEST_PICTURE = 5756500;  // about 6.3 inches

// How an EXIF orientation is shown: a turn (in 60000ths of a degree,
// clockwise) after an optional mirroring.
struct picture_transform {
  long rotation;
  bool flip_horizontal;
  bool flip_vertical;
};

bool turns_a_quarter(const picture_transform &transform) {
  return transform.rotation == 5400000 || transform.rotation == 16200000;
}

picture_transform transform_for_orientation(int orientation) {
  switch (orientation) {
    case 2: return {0, true, false};
    case 3: return {10800000, false, false};
    case 4: return {0, false, true};
    case 5: return {16200000, true, false};  // mirrored along the main diagonal
    case 6: return {5400000, false, false};
    case 7: return {5400000, true, false};  // mirrored along the other diagonal
    case 8: return {16200000, false, false};
    default: return {0, false, false};
  }
}

const char *picture_extension(const DString *bytes) {
  for (const auto &signature : docx_picture_signatures)
    if (bytes->length >= static_cast<uint64_t>(signature.offset + signature.magic_length) &&
        memcmp(bytes->buffer + signature.offset, signature.magic, signature.magic_length) == 0)
      return signature.extension;
  return nullptr;
}

bool write_file(const char *path, const DString *bytes) {
  FILE *file = fopen(path, "wb");
  if (!file) return false;
  const bool written = fwrite(bytes->buffer, 1, bytes->length, file) == bytes->length;
  return fclose(file) == 0 && written;
}

// Copies the picture into the package's media folder; the new file's name
// ("UUID.extension"), or nothing when it could not be written.
char *copy_into_package(const DString *bytes, const char *extension, const scratch_pad *pad) {
  char *uuid = random_uuid_string();
  if (!uuid) return nullptr;
  DString *name = dstring_new(uuid);
  free(uuid);
  dstring_append_char(name, '.');
  dstring_append(name, extension);
  DString *path = dstring_new(pad->docx_package_dir ? pad->docx_package_dir : ".");
  dstring_append(path, "/word");
  mkdir(path->buffer, 0777);
  dstring_append(path, "/media");
  mkdir(path->buffer, 0777);
  dstring_append_char(path, '/');
  dstring_append(path, name->buffer);
  const bool copied = write_file(path->buffer, bytes);
  if (!copied) remove(path->buffer);
  dstring_free(path, true);
  char *result = name->buffer;
  dstring_free(name, !copied);
  return copied ? result : nullptr;
}

// How large a picture stands, in EMU, as shown (a quarter turn shows its
// pixel height across): as its size attributes ask (a share of the width it
// stands in, or a length; a side not given follows the picture's
// proportions), else its pixels at 72 to the inch; never wider than the
// width it stands in, a table cell's text or the widest picture.
struct picture_extent {
  long cx, cy;
};

picture_extent extent_of(const link_record *link, const docx_picture_info &info, const scratch_pad *pad) {
  const bool turned = turns_a_quarter(transform_for_orientation(info.orientation));
  const double shown_width = turned ? info.pixel_height : info.pixel_width;
  const double shown_height = turned ? info.pixel_width : info.pixel_height;
  const double room =
      pad->table_cell_text_width > 0 ? pad->table_cell_text_width * EMU_PER_POINT : WIDEST_PICTURE;
  picture_dimension width, height;
  picture_size_attributes(link, &width, &height);
  const double asked = width.percent ? room * width.percent / 100 : width.points * EMU_PER_POINT;
  if (!asked && !height.points) {
    double cx = shown_width * EMU_PER_INCH / PIXELS_PER_INCH;
    if (cx > room) cx = room;
    const long across = static_cast<long>(cx);
    return {across, static_cast<long>(static_cast<float>(across) * static_cast<float>(shown_height) /
                                      static_cast<float>(shown_width))};
  }
  const double ratio = shown_height / shown_width;
  double cx = asked ? asked : height.points * EMU_PER_POINT / ratio;
  double cy = height.points ? height.points * EMU_PER_POINT : cx * ratio;
  if (cx > room) {
    cy *= room / cx;
    cx = room;
  }
  return {static_cast<long>(cx), static_cast<long>(cy)};
}

void picture_xml(DString *body, const char *name, const char *description, int relationship, int drawing,
                 int orientation, picture_extent extent) {
  const picture_transform transform = transform_for_orientation(orientation);
  const bool turned = turns_a_quarter(transform);
  const long cx = extent.cx, cy = extent.cy;
  // The shape is drawn before it turns; the effect extent makes the line
  // room for the turned shape.
  const long shape_cx = turned ? cy : cx, shape_cy = turned ? cx : cy;

  docx_put(body, "<w:r>\n<w:drawing xmlns:a=\"" DOCX_DRAWING_MAIN "\">\n");
  docx_put(body, "<wp:inline distT=\"0\" distL=\"0\" distR=\"0\" distB=\"0\">\n<wp:extent cx=\"");
  docx_put_int(body, shape_cx);
  docx_put(body, "\" cy=\"");
  docx_put_int(body, shape_cy);
  docx_put(body, "\"/>\n");
  if (turned) {
    const long across = (cx - shape_cx) / 2, down = (cy - shape_cy) / 2;
    docx_put(body, "<wp:effectExtent l=\"");
    docx_put_int(body, across);
    docx_put(body, "\" t=\"");
    docx_put_int(body, down);
    docx_put(body, "\" r=\"");
    docx_put_int(body, across);
    docx_put(body, "\" b=\"");
    docx_put_int(body, down);
    docx_put(body, "\"/>\n");
  }
  docx_put(body, "<wp:docPr id=\"");
  docx_put_int(body, drawing);
  docx_put(body, "\" name=\"");
  xml_print_escaped(body, name);
  docx_put(body, "\" descr=\"");
  xml_print_escaped(body, description);
  docx_put(body, "\"/>\n<wp:cNvGraphicFramePr />\n<a:graphic xmlns:a=\"" DOCX_DRAWING_MAIN "\">\n");
  docx_put(body, "<a:graphicData uri=\"" DOCX_DRAWING_PICTURE
                 "\">\n<pic:pic xmlns:pic=\"" DOCX_DRAWING_PICTURE "\">\n");
  docx_put(body, "<pic:nvPicPr>\n<pic:cNvPr id=\"");
  docx_put_int(body, drawing);
  docx_put(body, "\" name=\"");
  xml_print_escaped(body, name);
  docx_put(body,
           "\" descr=\"Image\"/>\n<pic:cNvPicPr>\n<a:picLocks noChangeAspect=\"1\" />\n</pic:cNvPicPr>\n");
  docx_put(body, "</pic:nvPicPr>\n<pic:blipFill>\n<a:blip r:embed=\"rId");
  docx_put_int(body, relationship);
  docx_put(body, "\">\n<a:extLst />\n</a:blip>\n<a:stretch>\n<a:fillRect/>\n</a:stretch>\n</pic:blipFill>\n");
  docx_put(body, "<pic:spPr>\n<a:xfrm");
  if (transform.rotation) {
    docx_put(body, " rot=\"");
    docx_put_int(body, transform.rotation);
    docx_put(body, "\"");
  }
  if (transform.flip_horizontal) docx_put(body, " flipH=\"1\"");
  if (transform.flip_vertical) docx_put(body, " flipV=\"1\"");
  docx_put(body, ">\n<a:off x=\"0\" y=\"0\"/>\n<a:ext cx=\"");
  docx_put_int(body, shape_cx);
  docx_put(body, "\" cy=\"");
  docx_put_int(body, shape_cy);
  docx_put(body, "\"/>\n</a:xfrm>\n<a:prstGeom prst=\"rect\">\n<a:avLst/>\n</a:prstGeom>\n</pic:spPr>\n");
  docx_put(body, "</pic:pic>\n</a:graphicData>\n</a:graphic>\n</wp:inline>\n</w:drawing>\n</w:r>\n");
}

int hex_value(unsigned char c) {
  if (ascii_is_digit(c)) return c - '0';
  if (ascii_is_hex_digit(c)) return (c | 0x20) - 'a' + 10;
  return -1;
}

bool is_valid_utf8(const char *text, size_t length) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  for (size_t i = 0; i < length;) {
    const size_t n = utf8_char_length(bytes + i, length - i);
    if (!n) return false;
    i += n;
  }
  return true;
}

// Where a picture of the document's own files cannot be shown (it is not
// there, outside the folders the document may read, or of no kind the
// readers know), the words that name it in its place.
void missing_picture(DString *body, const link_record *link, scratch_pad *pad) {
  DString *words = dstring_new(DOCX_MISSING_PICTURE_BEFORE);
  dstring_append(words, link->url);
  dstring_append(words, DOCX_MISSING_PICTURE_AFTER);
  docx_print_text_run(body, words->buffer, words->length, pad);
  dstring_free(words, true);
}

}  // namespace

char *path_remove_percent_escapes(const char *path) {
  if (!path) return nullptr;
  const size_t length = strlen(path);
  if (!is_valid_utf8(path, length)) return nullptr;
  char *decoded = static_cast<char *>(malloc(length + 1));
  if (!decoded) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (path[i] != '%') {
      decoded[out++] = path[i];
      continue;
    }
    const int high = i + 2 < length ? hex_value(static_cast<unsigned char>(path[i + 1])) : -1;
    const int low = high >= 0 ? hex_value(static_cast<unsigned char>(path[i + 2])) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) {
      free(decoded);
      return nullptr;
    }
    decoded[out++] = static_cast<char>(high * 16 + low);
    i += 2;
  }
  decoded[out] = '\0';
  if (!is_valid_utf8(decoded, out)) {
    free(decoded);
    return nullptr;
  }
  return decoded;
}

double docx_picture_width(const char *source, const token *picture, const scratch_pad *pad) {
  return picture_cell_width(source, picture, pad, [](int orientation) {
    return turns_a_quarter(transform_for_orientation(orientation));
  });
}

void docx_export_image(DString *body, DString *rels, const link_record *link, scratch_pad *pad) {
  const docx_settings *caller = pad->docx_caller;
  if (!link->url || !*link->url || !caller || !caller->probe_picture) return;
  // A remote picture is not fetched; a local one that cannot be shown
  // leaves words that say which it is.
  if (picture_destination_is_remote(link->url)) return;
  char *path = picture_path(link->url, pad);
  const char *slash = path ? strrchr(path + 1, '/') : nullptr;
  const char *file_name = slash ? slash + 1 : path;
  DString *bytes = path && *file_name ? dstring_from_file(path) : nullptr;
  const char *extension = bytes ? picture_extension(bytes) : nullptr;
  docx_picture_info info{};
  // A kind the package cannot hold is asked for as PNG.
  info.wants_png = bytes && !extension;
  const bool read = bytes && caller->probe_picture(path, &info, caller->probe_context) && info.pixel_width &&
                    info.pixel_height;
  if (read && !extension && info.png && info.png_length) {
    dstring_free(bytes, true);
    bytes = dstring_with_capacity(info.png_length + 1);
    if (bytes) dstring_append_bytes(bytes, reinterpret_cast<const char *>(info.png), info.png_length);
    extension = bytes ? "png" : nullptr;
  }
  free(info.png);
  if (!read || !extension) {
    if (bytes) dstring_free(bytes, true);
    free(path);
    missing_picture(body, link, pad);
    return;
  }
  // The copy comes first, so that the document never names a missing file.
  char *name = copy_into_package(bytes, extension, pad);
  dstring_free(bytes, true);
  if (!name) {
    fprintf(stderr, "Error copying file at path %s.\n", link->url);
    pad->docx_copy_failed = 1;  // the document would lack a picture it shows
    free(path);
    return;
  }
  DString *target = dstring_new("media/");
  dstring_append(target, name);
  const int relationship =
      docx_add_relationship(rels, pad, DOCX_RELATIONSHIP_TYPE("image"), target->buffer, false);
  dstring_free(target, true);
  const int drawing = ++pad->docx_drawing_counter;

  const bool suspended = docx_suspend_link_run(body, pad);
  picture_xml(body, name, link->label ? link->label : file_name, relationship, drawing, info.orientation,
              extent_of(link, info, pad));
  docx_resume_link_run(body, pad, suspended);
  free(name);
  free(path);
}
