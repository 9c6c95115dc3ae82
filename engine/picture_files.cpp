/*
 * Turns the picture destinations of a document into real files, and their size attributes into
 * points. A destination is joined to the resource folder, resolved, and checked against the
 * allowed folders before the caller's probe_picture reads it. The cell width calculation sits on
 * top: it finds the picture's link, reads its attributes, and probes the file only when the width
 * attribute gives neither a length nor a share.
 */
#include "picture_files.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "definitions.h"
#include "docx_writer.h"
#include "reference_lookup.h"
#include "transclusion.h"
#include "utf8.h"

namespace {

// Expects `real` to be already resolved. Each folder is resolved too, so links and ".." in its
// name do not spoil the comparison. An empty or unresolvable folder admits nothing.
bool real_path_is_allowed(const char *real, const char *resource_folder, const stack *granted) {
  auto inside = [real](const char *folder) {
    if (!folder || !*folder) return false;
    char *root = realpath(folder, nullptr);
    const bool result = root && path_is_within(real, root);
    free(root);
    return result;
  };
  if (inside(resource_folder)) return true;
  if (granted)
    for (uint64_t i = 0; i < granted->count; ++i)
      if (inside(static_cast<const char *>(granted->items[i]))) return true;
  return false;
}

}  // namespace

bool picture_destination_is_remote(const char *destination) {
  if (!destination) return false;
  if (destination[0] == '/' && destination[1] == '/') return true;
  if (!ascii_is_letter(static_cast<unsigned char>(*destination))) return false;
  const char *c = destination + 1;
  // Stops at the terminating zero at the latest. "https:" ends on the colon after five characters
  // and is remote; "a/b:c" ends on the slash and is not.
  while (ascii_is_letter(static_cast<unsigned char>(*c)) || ascii_is_digit(static_cast<unsigned char>(*c)) ||
         *c == '+' || *c == '-' || *c == '.')
    ++c;
  // "C:" is a drive, not a scheme.
  return *c == ':' && c - destination > 1;
}

char *picture_path(const char *destination, const scratch_pad *pad) {
  if (!destination || !*destination) return nullptr;
  const char *folder = pad->docx_resource_dir;
  // Without the document's folder a relative destination names no file
  // (not one of the working folder's).
  if ((!folder || !*folder) && destination[0] != '/') return nullptr;
  char *path = path_from_dir_and_file(folder, destination);
  // Escapes are decoded before realpath, so that "%2e%2e" is resolved as ".." and the folder check
  // below judges the file that will be opened.
  if (char *decoded = path ? path_remove_percent_escapes(path) : nullptr) {
    free(path);
    path = decoded;
  }
  if (!path) return nullptr;
  char *real = realpath(path, nullptr);
  free(path);
  const stack *granted = pad->docx_caller ? pad->docx_caller->granted_folders : nullptr;
  if (real && !real_path_is_allowed(real, folder, granted)) {
    free(real);
    real = nullptr;
  }
  return real;
}

// Leaves width, height and orientation untouched on failure. A zero side counts as failure, so
// callers may divide by either side.
bool picture_pixel_size(const char *destination, const scratch_pad *pad, uint32_t *width, uint32_t *height,
                        int *orientation) {
  const docx_settings *caller = pad->docx_caller;
  if (!destination || !*destination || !caller || !caller->probe_picture) return false;
  char *path = picture_path(destination, pad);
  if (!path) return false;
  docx_picture_info info{};
  const bool read =
      caller->probe_picture(path, &info, caller->probe_context) && info.pixel_width && info.pixel_height;
  free(info.png);  // none was asked for
  free(path);
  if (!read) return false;
  *width = info.pixel_width;
  *height = info.pixel_height;
  if (orientation) *orientation = info.orientation;
  return true;
}

// Digits gather as a whole number while `scale` tracks the decimals: "2.5cm" gives 25 * 0.1 = 2.5,
// then about 70.9 points. A sign, a space or a second point leaves a rest that matches no unit,
// and so gives nothing.
picture_dimension picture_dimension_of(const char *text) {
  picture_dimension none;
  if (!text) return none;
  double value = 0, scale = 1;
  bool digits = false, point = false;
  const char *p = text;
  for (; ascii_is_digit(static_cast<unsigned char>(*p)) || (*p == '.' && !point); ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    digits = true;
    value = value * 10 + (*p - '0');
    if (point) scale /= 10;
  }
  value *= scale;
  if (!digits || value <= 0) return none;
  static constexpr struct {
    const char *unit;
    double points;
  } units[] = {{"", 1}, {"px", 1}, {"pt", 1}, {"pc", 12}, {"in", 72}, {"cm", 72 / 2.54}, {"mm", 72 / 25.4}};
  if (strcmp(p, "%") == 0) return {0, value > 100 ? 100 : value};
  // Equal lengths make the prefix test a whole match; otherwise the empty unit would match any
  // rest.
  for (const auto &u : units)
    if (strlen(p) == strlen(u.unit) && ascii_starts_with_ignoring_case(p, u.unit))
      return {value * u.points, 0};
  return none;
}

// The last of duplicate attributes wins, even when its value is unusable and resets the dimension
// to nothing.
void picture_size_attributes(const link_record *link, picture_dimension *width, picture_dimension *height) {
  *width = picture_dimension{};
  *height = picture_dimension{};
  for (const link_attribute *a = link->attributes; a; a = a->next) {
    if (strcmp(a->key, "width") == 0) *width = picture_dimension_of(a->value);
    if (strcmp(a->key, "height") == 0) *height = picture_dimension_of(a->value);
  }
}

double picture_cell_width(const char *source, const token *picture, const scratch_pad *pad,
                          bool (*shown_turned)(int orientation)) {
  int16_t skip;
  bool temporary;
  link_record *link = find_bracket_link(source, pad, picture, &skip, &temporary);
  if (!link) return 0;
  picture_dimension width, height;
  picture_size_attributes(link, &width, &height);
  uint32_t across = 0, down = 0;
  int orientation = 1;
  const bool read =
      !width.points && !width.percent && picture_pixel_size(link->url, pad, &across, &down, &orientation);
  // The link's url is needed by the probe above, so a temporary link is freed only here.
  if (temporary) link_free(link);
  if (width.points || !read) return width.points;
  // Swapped before the proportion is taken: 400 by 200 pixels with a height of 100 points gives
  // 200, but 50 when turned.
  if (shown_turned && shown_turned(orientation)) std::swap(across, down);
  return height.points ? height.points * across / down : across;
}
