#include "picture_files.h"

#include <cstdlib>

#include "docx_writer.h"
#include "transclusion.h"

namespace {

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

char *picture_path(const char *destination, const scratch_pad *pad) {
  const char *folder = pad->docx_resource_dir && *pad->docx_resource_dir ? pad->docx_resource_dir : ".";
  char *path = path_from_dir_and_file(folder, destination);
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

bool picture_pixel_size(const char *destination, const scratch_pad *pad, uint32_t *width, uint32_t *height) {
  const docx_settings *caller = pad->docx_caller;
  if (!destination || !*destination || !caller || !caller->probe_picture) return false;
  char *path = picture_path(destination, pad);
  if (!path) return false;
  docx_picture_info info{};
  const bool read =
      caller->probe_picture(path, &info, caller->probe_context) && info.pixel_width && info.pixel_height;
  free(path);
  if (!read) return false;
  *width = info.pixel_width;
  *height = info.pixel_height;
  return true;
}
