// Command-line driver of the engine: parses a file or standard input and
// prints its token tree or an export. Format 9 prints an OPML document,
// format 10 the map text of an ITMZ archive (its "mapdata.xml", not the zip).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docx_writer.h"
#include "engine.h"
#include "export.h"
#include "picture_probe.h"
#include "token.h"
#include "transclusion.h"

#ifdef DIDUDUV_CONVERT_LOADS_WORD_LAYOUT
#include <dlfcn.h>

#include "word_body_layout.h"
#endif

namespace {

const char usage[] =
    "usage: diduduv-convert [--tree] [--format N] [--extensions BITS] [--output DIR] [--transclude "
    "[--expand-only]] [FILE]\n"
    "  format 13 writes the DOCX parts into the package folder DIR, laid out as the app's Word export lays\n"
    "  them out (its extensions unless --extensions names others)\n"
    "  --transclude expands {{file}} markers against FILE's folder first; --expand-only prints the result\n";

bool parse_number(const char *text, unsigned long long *value) {
  if (!text || !*text) return false;
  errno = 0;
  char *end = nullptr;
  bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  *value = strtoull(hex ? text + 2 : text, &end, hex ? 16 : 10);
  return errno == 0 && end && *end == '\0' && end != (hex ? text + 2 : text) && text[0] != '-';
}

// A file's text is read straight into a string that its size fits, without
// a copy and without growing by doubling; what standard input or a growing
// file holds beyond is appended.
DString *read_all(FILE *in) {
  struct stat status;
  const bool sized = fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
  DString *text = sized ? dstring_with_capacity(static_cast<uint64_t>(status.st_size) + 1) : dstring_new(nullptr);
  if (!text) return nullptr;
  if (sized) {
    text->length = fread(text->buffer, 1, text->capacity - 1, in);
    text->buffer[text->length] = '\0';
  }
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) dstring_append_bytes(text, buffer, n);
  if (!ferror(in)) return text;
  dstring_free(text, true);
  return nullptr;
}

bool probe_picture(const char *path, docx_picture_info *info, void *) {
  picture_header header;
  if (!read_picture_header(path, &header)) return false;
  // A reader of headers draws nothing.
  info->pixel_width = header.width;
  info->pixel_height = header.height;
  info->orientation = header.orientation;
  return true;
}

#ifdef DIDUDUV_CONVERT_LOADS_WORD_LAYOUT
// The Word body's layout, loaded from the module beside the converter.
struct loaded_layout {
  word_body_layout *layout = nullptr;
  word_body_layout_close_function close = nullptr;
};

bool load_word_layout(docx_settings *settings, loaded_layout *loaded) {
  char program[4096];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  std::string module = length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string();
  module.erase(module.find_last_of('/') + 1);
  module += word_body_layout_module;
  // The module stays loaded until the program ends: Qt keeps threads and
  // handlers of its own.
  void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto open =
      handle ? reinterpret_cast<word_body_layout_open_function>(dlsym(handle, "word_body_layout_open"))
             : nullptr;
  loaded->close =
      handle ? reinterpret_cast<word_body_layout_close_function>(dlsym(handle, "word_body_layout_close"))
             : nullptr;
  if (!open || !loaded->close) {
    fprintf(stderr, "diduduv-convert: cannot load the Word body's layout: %s\n", dlerror());
    return false;
  }
  loaded->layout = open(settings);
  if (!loaded->layout) {
    fputs("diduduv-convert: cannot measure the Word body's font\n", stderr);
    return false;
  }
  return true;
}
#endif

// Writes the DOCX parts of the parsed document into the package folder;
// pictures are read from the document's folder. The page and the measure of
// the body font are the app's export's defaults, where the app's layout is
// built: the same text gives the app's body.
bool export_docx(md_engine *e, const char *document_path, const char *package_folder) {
  docx_settings settings{false, 0, probe_picture, nullptr, nullptr};
#ifdef DIDUDUV_CONVERT_LOADS_WORD_LAYOUT
  // The app's picture reader too, which draws drawings.
  loaded_layout layout;
  if (!load_word_layout(&settings, &layout)) return false;
#endif
  bool written = false;
  if (scratch_pad *pad = engine_prepare_export(e, FORMAT_DOCX)) {
    pad->copy_assets = 1;
    char *folder = nullptr;
    split_path(&folder, nullptr, document_path ? document_path : "");
    pad->docx_caller = &settings;
    written = docx_export_document(e->source->buffer, e->root, pad, *folder ? folder : ".", package_folder);
    engine_finish_export(e, pad);
    free(folder);
  }
#ifdef DIDUDUV_CONVERT_LOADS_WORD_LAYOUT
  layout.close(layout.layout);
#endif
  return written;
}

// The package folder takes the parts: one that is not there, or that cannot
// be written, is said once, before any part is tried.
bool package_folder_writable(const char *folder) {
  struct stat status;
  errno = 0;
  if (stat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || access(folder, W_OK | X_OK) != 0) {
    fprintf(stderr, "diduduv-convert: cannot write into %s: %s\n", folder, strerror(errno ? errno : ENOTDIR));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  bool tree = false;
  bool transclude = false, expand_only = false;
  bool have_format = false, have_extensions = false;
  unsigned long long format = 0, extensions = 0;
  const char *path = nullptr;
  const char *output = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--tree") {
      tree = true;
    } else if (arg == "--format" && i + 1 < argc && parse_number(argv[i + 1], &format) && format <= 0xFFFF) {
      have_format = true;
      ++i;
    } else if (arg == "--extensions" && i + 1 < argc && parse_number(argv[i + 1], &extensions)) {
      have_extensions = true;
      ++i;
    } else if (arg == "--transclude") {
      transclude = true;
    } else if (arg == "--expand-only") {
      expand_only = true;
    } else if (arg == "--output" && i + 1 < argc && !output) {
      output = argv[++i];
    } else if (arg == "-" && !path) {
      path = nullptr;
    } else if (!arg.empty() && arg[0] != '-' && !path) {
      path = argv[i];
    } else {
      fputs(usage, stderr);
      return 2;
    }
  }
  const bool docx = have_format && format == FORMAT_DOCX;
  if (docx != (output != nullptr) || (expand_only && (!transclude || tree || have_format))) {
    fputs(usage, stderr);
    return 2;
  }
  if (docx && !have_extensions) extensions = ext::docx_body_set;
  if (docx && !package_folder_writable(output)) return 1;
  if (have_format && !docx && !engine_export_supported(static_cast<int16_t>(format))) {
    fprintf(stderr, "diduduv-convert: output format %llu is not available\n", format);
    return 2;
  }

  FILE *in = path ? fopen(path, "rb") : stdin;
  DString *text = in ? read_all(in) : nullptr;
  if (!text) {
    fprintf(stderr, "diduduv-convert: cannot read %s: %s\n", path ? path : "standard input",
            strerror(errno ? errno : EIO));
    if (in && in != stdin) fclose(in);
    return 1;
  }
  if (in != stdin) fclose(in);
  // A paragraph separator is a line end, as it is in the app, whose text view
  // keeps its paragraphs apart with that character: a file that holds one
  // exports alike from both.
  engine_read_paragraph_separators(text, extensions);

  if (transclude) {
    char *folder = nullptr;
    split_path(&folder, nullptr, path ? path : "");
    transclude_text(text, *folder ? folder : ".", path ? path : "",
                    have_format ? static_cast<uint16_t>(format) : 0, nullptr);
    free(folder);
    if (expand_only) {
      fwrite(text->buffer, 1, text->length, stdout);
      dstring_free(text, true);
      return 0;
    }
  }

  if (text->length > ENGINE_TEXT_LIMIT) {
    fprintf(stderr, "diduduv-convert: %s is longer than the engine's limit of %llu bytes\n",
            path ? path : "standard input", static_cast<unsigned long long>(ENGINE_TEXT_LIMIT));
    dstring_free(text, true);
    return 1;
  }
  md_engine *e = engine_create(text, extensions);
  e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
  if (tree) token_tree_describe_to(stdout, e->root, 0, e->source->buffer);
  int status = 0;
  if (docx) {
    if (!export_docx(e, path, output)) status = 1;
  } else if (have_format) {
    // Pictures are measured in the document's folder, for the OpenDocument
    // content to show them at their size.
    char *folder = nullptr;
    split_path(&folder, nullptr, path ? path : "");
    const docx_settings pictures{false, 0, probe_picture, nullptr, nullptr};
    // An export is about as long as its text: room for half again as much
    // spares the copies of growing, and only what is written takes memory.
    DString *out = dstring_with_capacity(DSTRING_MIN_CAPACITY + e->source->length + e->source->length / 2);
    engine_export_with_pictures(out, e, static_cast<int16_t>(format), &pictures, *folder ? folder : ".");
    fwrite(out->buffer, 1, out->length, stdout);
    dstring_free(out, true);
    free(folder);
  }
#if defined(__SANITIZE_ADDRESS__)
  engine_free(e, true);  // so that the leak check sees what the engine keeps
#else
  // The process ends here: the system takes its memory back at once, where
  // freeing the tree token by token would walk all of it once more.
  (void)e;
#endif
  return status;
}
