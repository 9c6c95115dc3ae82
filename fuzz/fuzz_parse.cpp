// Reads the input's paragraph separators as the converter does. Parses the
// input whole with the dialects the app uses, and once more after asking for
// its metadata block; then exports it as the app's callers do.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "docx_writer.h"
#include "engine.h"
#include "export.h"

namespace {

// The DOCX parts of every input go to one package folder of this run,
// which also holds a picture "p.png" for the inputs to name.
const char *docx_package_folder() {
  static char folder[] = "/tmp/diduduv-fuzz-docx-XXXXXX";
  static const char *made = [] {
    const char *path = mkdtemp(folder);
    std::string picture = std::string(path ? path : "") + "/p.png";
    if (FILE *file = path ? fopen(picture.c_str(), "wb") : nullptr) {
      fwrite("\x89PNG\r\n\x1A\n", 1, 8, file);
      fclose(file);
    }
    return path;
  }();
  return made;
}

// Copies of pictures are removed after each input.
void empty_media_folder(const char *package) {
  const std::string media = std::string(package) + "/word/media";
  DIR *folder = opendir(media.c_str());
  if (!folder) return;
  while (const dirent *entry = readdir(folder))
    if (entry->d_name[0] != '.') unlink((media + "/" + entry->d_name).c_str());
  closedir(folder);
}

// Pictures need a reader; this one calls every file 40 by 30 pixels, turned.
bool any_picture(const char *, docx_picture_info *info, void *) {
  info->pixel_width = 40;
  info->pixel_height = 30;
  info->orientation = 7;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The converter's reading of paragraph separators, before its parse.
  DString *separated = dstring_new(nullptr);
  dstring_append_bytes(separated, reinterpret_cast<const char *>(data), size);
  engine_read_paragraph_separators(separated, ext::preview_body_set);
  dstring_free(separated, true);
  for (uint64_t extensions : {uint64_t{0}, ext::compatibility_mode, ext::notes | ext::critic_markup,
                              ext::preview_body_set | ext::notes | ext::smart_typography}) {
    md_engine *e = engine_create(dstring_new(nullptr), extensions);
    dstring_append_bytes(e->source, reinterpret_cast<const char *>(data), size);
    size_t length = 0;
    engine_has_metadata(e, &length);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    engine_has_metadata(e, &length);
    e->root = engine_parse(e, size / 2);
    engine_free(e, true);
  }
  struct export_request {
    uint64_t extensions;
    int16_t format;
  };
  for (export_request request :
       {export_request{ext::preview_body_set, FORMAT_HTML}, export_request{ext::full_page_set, FORMAT_HTML},
        export_request{ext::epub_set, FORMAT_EPUB}, export_request{ext::compatibility_mode, FORMAT_HTML},
        export_request{
            ext::preview_body_set | ext::smart_typography | ext::random_header_labels | ext::random_note_ids,
            FORMAT_HTML},
        export_request{0, FORMAT_OPML}, export_request{ext::notes, FORMAT_ITMZ},
        export_request{ext::full_page_set | ext::smart_typography, FORMAT_LATEX},
        export_request{ext::full_page_set, FORMAT_BEAMER},
        export_request{ext::notes | ext::critic_markup | ext::critic_accept, FORMAT_MEMOIR},
        export_request{ext::notes | ext::critic_markup, FORMAT_ODF},
        export_request{ext::notes | ext::smart_typography, FORMAT_ODF_WITH_ASSETS}}) {
    md_engine *e = engine_create(dstring_new(nullptr), request.extensions);
    dstring_append_bytes(e->source, reinterpret_cast<const char *>(data), size);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    DString *out = dstring_new(nullptr);
    engine_export(out, e, request.format);
    engine_free(e, true);
    // An outline the engine wrote is one its reader accepts: the source
    // becomes the outline's Markdown, never stays the OPML text.
    if (request.format == FORMAT_OPML) {
      md_engine *reader = engine_create(dstring_new(nullptr), ext::opml_input);
      dstring_append_bytes(reader->source, out->buffer, out->length);
      reader->root = engine_parse(reader, ENGINE_WHOLE_SOURCE);
      if (reader->source->length == out->length &&
          memcmp(reader->source->buffer, out->buffer, out->length) == 0)
        __builtin_trap();
      engine_free(reader, true);
    }
    dstring_free(out, true);
  }
  if (const char *package = docx_package_folder()) {
    md_engine *e = engine_create(dstring_new(nullptr), ext::docx_body_set);
    dstring_append_bytes(e->source, reinterpret_cast<const char *>(data), size);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    scratch_pad *pad = engine_prepare_export(e, FORMAT_DOCX);
    const docx_settings settings{true, 1, any_picture, nullptr, nullptr};
    pad->docx_caller = &settings;
    docx_export_document(e->source->buffer, e->root, pad, package, package);
    engine_finish_export(e, pad);
    engine_free(e, true);
    empty_media_folder(package);
  }
  return 0;
}
