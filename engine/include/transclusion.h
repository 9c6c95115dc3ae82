// Including other text files into a document before it is parsed: a marker
// "{{file}}" is replaced by the file's text, recursively.
#pragma once

#include <cstdint>

#include "dstring.h"
#include "stack.h"

// Largest file that is ever read for inclusion.
constexpr uint64_t TRANSCLUSION_FILE_LIMIT = 64ull * 1024 * 1024;

// Bounds of one expansion, over all its levels: files included (each
// inclusion of a file counts, also of the same file again), the bytes of
// the files read for them (which bounds the expanded text), and the nesting
// of files in files. Files that include each other several times could
// otherwise make a text that grows exponentially with the nesting.
struct transclusion_limits {
  uint64_t inclusions;
  uint64_t bytes;
  uint32_t depth;
};
constexpr transclusion_limits TRANSCLUSION_LIMITS = {10000, 2 * TRANSCLUSION_FILE_LIMIT, 1000};

// Expands the markers of `text` in place. Relative names resolve against
// `search_directory` (none disables transclusion unless the text names a
// transclude base); `source_path` is the file the text came from (may be
// empty); `format` picks the extension that a name ending in ".*" takes;
// `parents` lists the files being included (none for a top-level call).
// Only regular files inside the search directory or one of the
// `allowed_folders` (strings; may be none) are read, judged by their real
// paths, so ".." and symbolic links cannot lead elsewhere.
// False when one of the `limits` stopped the expansion: the markers from
// there on stay as written (as a marker of a file that includes itself
// does), and a line saying so goes to the standard error stream.
bool transclude_text(DString *text, const char *search_directory, const char *source_path, uint16_t format,
                     stack *parents, const stack *allowed_folders = nullptr,
                     const transclusion_limits &limits = TRANSCLUSION_LIMITS);

// The bytes of a regular file of at most TRANSCLUSION_FILE_LIMIT bytes, with
// a leading byte-order mark removed; nothing when it cannot be read.
DString *dstring_from_file(const char *path);

// Whether a real path is the real folder `root` or lies inside it.
bool path_is_within(const char *real, const char *root);

// "dir/file", with a "/" added between when needed; none when both are none.
char *path_from_dir_and_file(const char *directory, const char *file);

// Splits a path at its last "/" (not counting a leading one) into the
// directory (ending in "/", or empty) and the name.
void split_path(char **directory, char **name, const char *path);

// A new string in the layout of a version-4 UUID, drawn from rand().
char *random_uuid_string();
