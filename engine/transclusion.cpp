#include "transclusion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine.h"
#include "metadata.h"
#include "scanners.h"

namespace {

constexpr size_t LONGEST_MARKER = 999;  // from "{{" to "}}"

// The extension that a name ending in ".*" takes, by output format code.
const char *extension_for_format(uint16_t format) {
  switch (format) {
    case 0:
    case 1:
    case 12: return ".html";
    case 2:
    case 3:
    case 4: return ".tex";
    case 5:
    case 6: return ".fodt";
    case 13: return ".docx";
    default: return ".txt";
  }
}
constexpr uint16_t FORMAT_NONE = 11;  // keeps names as written

void dstring_erase(DString *text, size_t at, size_t count) {
  memmove(text->buffer + at, text->buffer + at + count, text->length - at - count + 1);
  text->length -= count;
}

// The metadata block at the start of the text, its length and its
// "transcludebase" value (a copy), read by a side engine. Most texts do not
// open like metadata, and need none.
size_t metadata_block(DString *text, char **transclude_base) {
  if (transclude_base) *transclude_base = nullptr;
  if (!scan_meta_line(text->buffer)) return 0;
  md_engine *side = engine_create(text, ext::transclusion_engine);
  if (!side) return 0;
  size_t length = 0;
  if (!engine_has_metadata(side, &length)) length = 0;
  if (transclude_base) {
    for (uint64_t i = 0; i < side->metadata->count && !*transclude_base; ++i) {
      auto *entry = static_cast<metadata_entry *>(side->metadata->items[i]);
      if (strcmp(entry->key, "transcludebase") == 0 && entry->value && *entry->value)
        *transclude_base = strdup(entry->value);
    }
  }
  engine_free(side, false);
  return length;
}

bool is_allowed(const char *real, const stack *roots) {
  for (uint64_t i = 0; i < roots->count; ++i)
    if (path_is_within(real, static_cast<const char *>(roots->items[i]))) return true;
  return false;
}

bool is_ancestor(const char *real, const stack *parents) {
  for (uint64_t i = 0; i < parents->count; ++i)
    if (strcmp(static_cast<const char *>(parents->items[i]), real) == 0) return true;
  return false;
}

// The "}}" that closes a marker opened at `open`: nothing when the text
// (up to its first NUL) holds none within reach of the longest marker.
// Looking no further keeps a text of many "{{" without their "}}" linear.
const char *marker_close(const char *open) {
  for (const char *p = open + 2; p + 1 <= open + LONGEST_MARKER + 1; ++p) {
    if (!p[0] || !p[1]) return nullptr;
    if (p[0] == '}' && p[1] == '}') return p;
  }
  return nullptr;
}

// What one expansion has used up, over all its levels.
struct expansion_budget {
  transclusion_limits limits;
  uint64_t inclusions = 0;
  uint64_t bytes = 0;  // of all the files read, counted at each inclusion
  uint32_t depth = 0;
  bool exhausted = false;
};

struct expansion {
  DString *out;  // every level writes here, in order
  uint16_t format;
  stack *parents;
  const stack *roots;
  expansion_budget budget;
};

void expand_into(expansion *x, const DString *text, const char *search_directory, const char *source_path);

// Writes an included file's expanded text, without its metadata block and
// cut at its first NUL, after what `out` holds.
void include_file(expansion *x, const DString *file, const char *folder, const char *path) {
  DString *out = x->out;
  const size_t at = out->length;
  expand_into(x, file, folder, path);
  // The metadata block of the expanded text goes, as a side engine finds it.
  // Only a text that opens like metadata needs one.
  if (scan_meta_line(out->buffer + at)) {
    DString expanded{out->buffer + at, out->capacity - at, out->length - at};
    if (size_t front_matter = metadata_block(&expanded, nullptr)) {
      memmove(out->buffer + at, out->buffer + at + front_matter, expanded.length - front_matter + 1);
      out->length -= front_matter;
    }
  }
  // Included texts hold no NUL, so only a file with one can bring one.
  if (memchr(file->buffer, '\0', file->length)) {
    out->length = at + strlen(out->buffer + at);
    out->buffer[out->length] = '\0';
  }
}

// Appends `text` with its markers expanded to the expansion's output. The
// search for markers goes on in `text` after each marker: included text is
// not searched again at this level.
void expand_into(expansion *x, const DString *text, const char *search_directory, const char *source_path) {
  expansion_budget *budget = &x->budget;
  const char *source = text->buffer;
  size_t copied = 0;  // bytes of `text` already written
  char *folder = path_from_dir_and_file(search_directory, nullptr);

  char *base = nullptr;
  size_t position = metadata_block(const_cast<DString *>(text), &base);
  if (base) {
    // A relative base is taken from the including file's folder, or from the
    // search folder when the text has no file of its own.
    char *source_directory = nullptr;
    split_path(&source_directory, nullptr, source_path ? source_path : "");
    const char *anchor = *source_directory ? source_directory : search_directory;
    free(folder);
    folder = base[0] == '/' ? strdup(base) : path_from_dir_and_file(anchor ? anchor : "", base);
    free(source_directory);
    free(base);
  }

  while (folder) {
    const char *open = strstr(source + position, "{{");
    if (!open) break;
    const char *close = marker_close(open);
    size_t at = open - source;
    if (!close) {
      position = at + 2;  // no "}}" near enough: not a marker of a file
      continue;
    }
    size_t name_length = close - open - 2;
    if (name_length == 3 && strncmp(open + 2, "TOC", 3) == 0) {
      position = close - source;
      continue;
    }
    if (budget->exhausted) break;

    char *name = strndup(open + 2, name_length);
    char *path = name[0] == '/' ? strdup(name) : path_from_dir_and_file(folder, name);
    free(name);
    size_t path_length = strlen(path);
    if (x->format != FORMAT_NONE && path_length >= 2 && strcmp(path + path_length - 2, ".*") == 0) {
      DString *renamed = dstring_new(nullptr);
      dstring_append_bytes(renamed, path, path_length - 2);
      dstring_append(renamed, extension_for_format(x->format));
      free(path);
      path = renamed->buffer;
      dstring_free(renamed, false);
    }

    char *real = realpath(path, nullptr);
    free(path);
    DString *included = nullptr;
    if (real && is_allowed(real, x->roots) && !is_ancestor(real, x->parents)) {
      stack_push(x->parents, real);
      included = dstring_from_file(real);
    } else {
      free(real);
      real = nullptr;
    }
    if (included &&
        (budget->inclusions >= budget->limits.inclusions || budget->depth >= budget->limits.depth ||
         included->length > budget->limits.bytes - budget->bytes)) {
      budget->exhausted = true;
      dstring_free(included, true);
      free(stack_pop(x->parents));
      break;
    }
    if (!included) {
      if (real) free(stack_pop(x->parents));
      position = at + 2;
      continue;
    }
    ++budget->inclusions;
    budget->bytes += included->length;

    dstring_append_bytes(x->out, source + copied, at - copied);
    ++budget->depth;
    include_file(x, included, folder, real);
    --budget->depth;
    copied = position = close + 2 - source;
    dstring_free(included, true);
    free(stack_pop(x->parents));
  }
  dstring_append_bytes(x->out, source + copied, text->length - copied);
  free(folder);
}

}  // namespace

bool transclude_text(DString *text, const char *search_directory, const char *source_path, uint16_t format,
                     stack *parents, const stack *allowed_folders, const transclusion_limits &limits) {
  if (!text) return true;
  stack *roots = stack_new();
  auto add_root = [&](const char *folder) {
    if (!folder || !*folder) return;
    if (char *real = realpath(folder, nullptr)) stack_push(roots, real);
  };
  add_root(search_directory);
  if (allowed_folders)
    for (uint64_t i = 0; i < allowed_folders->count; ++i)
      add_root(static_cast<const char *>(allowed_folders->items[i]));

  stack *own_parents = parents ? nullptr : stack_new();
  stack *list = parents ? parents : own_parents;
  uint64_t count = list->count;
  expansion x{dstring_new(nullptr), format, list, roots, {limits}};
  expand_into(&x, text, search_directory, source_path);
  std::swap(*text, *x.out);
  dstring_free(x.out, true);
  const expansion_budget &budget = x.budget;
  while (list->count > count) free(stack_pop(list));
  stack_free(own_parents);

  while (void *root = stack_pop(roots)) free(root);
  stack_free(roots);
  if (budget.exhausted)
    fprintf(stderr,
            "Transclusion stopped: a document may include at most %llu files, of %llu bytes in all, nested "
            "at most "
            "%u deep; the markers after that stay as written.\n",
            static_cast<unsigned long long>(limits.inclusions), static_cast<unsigned long long>(limits.bytes),
            limits.depth);
  return !budget.exhausted;
}

bool path_is_within(const char *real, const char *root) {
  size_t n = strlen(root);
  if (strncmp(real, root, n) != 0) return false;
  return real[n] == '\0' || real[n] == '/' || (n > 0 && root[n - 1] == '/');
}

DString *dstring_from_file(const char *path) {
  if (!path) return nullptr;
  // Non-blocking, so that a pipe swapped in for the file cannot hang the read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > TRANSCLUSION_FILE_LIMIT) {
    close(fd);
    return nullptr;
  }
  DString *text = dstring_new(nullptr);
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0 || text->length + n > TRANSCLUSION_FILE_LIMIT) break;
    dstring_append_bytes(text, chunk, static_cast<size_t>(n));
  }
  close(fd);

  static const struct {
    const char *bytes;
    size_t length;
  } marks[] = {{"\xEF\xBB\xBF", 3}, {"\xFE\xFF", 2}, {"\xFF\xFE", 2}};
  for (auto mark : marks)
    if (text->length >= mark.length && memcmp(text->buffer, mark.bytes, mark.length) == 0)
      dstring_erase(text, 0, mark.length);
  return text;
}

char *path_from_dir_and_file(const char *directory, const char *file) {
  if (!directory && !file) return nullptr;
  if (file && file[0] == '/') return strdup(file);
  DString *path = dstring_new(directory ? directory : "");
  if (path->length == 0 || path->buffer[path->length - 1] != '/') dstring_append_char(path, '/');
  if (file) dstring_append(path, file);
  char *result = path->buffer;
  dstring_free(path, false);
  return result;
}

void split_path(char **directory, char **name, const char *path) {
  const char *slash = *path ? strrchr(path + 1, '/') : nullptr;
  if (directory) *directory = slash ? strndup(path, slash + 1 - path) : strdup("");
  if (name) *name = strdup(slash ? slash + 1 : path);
}

char *random_uuid_string() {
  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i) {
    int value = rand();
    if (i == 6) value = (value & 0x0F) | 0x40;
    if (i == 8) value = (value & 0x3F) | 0x80;
    bytes[i] = static_cast<unsigned char>(value & 0xFF);
  }
  static const char hex[] = "0123456789abcdef";
  char *uuid = static_cast<char *>(malloc(37));
  if (!uuid) return nullptr;
  char *out = uuid;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
    *out++ = hex[bytes[i] >> 4];
    *out++ = hex[bytes[i] & 0x0F];
  }
  *out = '\0';
  return uuid;
}
