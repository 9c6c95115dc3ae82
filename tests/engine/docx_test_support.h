// Helpers of the DOCX suites: a temporary folder, the parts the DOCX writer
// writes for a text, and a package assembled from them and the app's
// package folder.
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "docx_writer.h"
#include "engine_test_support.h"
#include "export.h"
#include "picture_probe.h"

#ifndef DIDUDUV_SOURCE_DIR
#error "the tests need DIDUDUV_SOURCE_DIR"
#endif

namespace fs = std::filesystem;

// A new folder under the system's temporary folder, removed with its contents.
struct temporary_folder {
  fs::path path;
  temporary_folder() {
    std::string pattern = (fs::temp_directory_path() / "diduduv-office-XXXXXX").string();
    if (char *made = mkdtemp(pattern.data())) path = made;
  }
  ~temporary_folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  temporary_folder(const temporary_folder &) = delete;
  temporary_folder &operator=(const temporary_folder &) = delete;
};

inline std::string file_text(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_text(const fs::path &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline bool probe_with_header_reader(const char *path, docx_picture_info *info, void *) {
  picture_header header;
  if (!read_picture_header(path, &header)) return false;
  // A reader of headers draws nothing.
  info->pixel_width = header.width;
  info->pixel_height = header.height;
  info->orientation = header.orientation;
  return true;
}

inline docx_settings default_docx_settings() {
  return docx_settings{false, 0, probe_with_header_reader, nullptr, nullptr};
}

// Writes the DOCX parts of a text into a package folder; pictures resolve
// against the resource folder. Gives whether every part was written.
inline bool write_docx_parts(const std::string &text, uint64_t extensions, const fs::path &resource_folder,
                             const fs::path &package_folder,
                             const docx_settings &settings = default_docx_settings()) {
  parsed p(text, extensions);
  scratch_pad *pad = engine_prepare_export(p.e(), FORMAT_DOCX);
  pad->docx_caller = &settings;
  const bool complete =
      docx_export_document(p.source(), p.root(), pad, resource_folder.c_str(), package_folder.c_str());
  engine_finish_export(p.e(), pad);
  return complete;
}

// The parts the writer wrote for a text, by their names under the package
// folder ("word/document.xml", ...).
struct docx_output {
  temporary_folder folder;
  bool complete = false;
  std::map<std::string, std::string> parts;

  docx_output(const std::string &text, uint64_t extensions = ext::docx_body_set,
              const docx_settings &settings = default_docx_settings(), const fs::path &resources = {}) {
    const fs::path package = folder.path / "package";
    fs::create_directories(package);
    complete =
        write_docx_parts(text, extensions, resources.empty() ? folder.path : resources, package, settings);
    for (const auto &entry : fs::recursive_directory_iterator(package))
      if (entry.is_regular_file())
        parts[fs::relative(entry.path(), package).string()] = file_text(entry.path());
  }
  const std::string &document() { return parts["word/document.xml"]; }
  const std::string &relationships() { return parts["word/_rels/document.xml.rels"]; }
};

// The app's package folder.
inline fs::path docx_package_template() {
  return fs::path(DIDUDUV_SOURCE_DIR) / "resources" / "docx" / "blank";
}

// Zips the package template with the written parts over it into a ".docx",
// with the body font put into the styles part as the app does.
inline bool assemble_docx(const fs::path &parts_folder, const fs::path &destination) {
  std::map<std::string, std::string> files;
  for (const fs::path &root : {docx_package_template(), parts_folder})
    for (const auto &entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = file_text(entry.path());
  std::string &styles = files["word/styles.xml"];
  for (size_t at; (at = styles.find("_docx_export_font_")) != std::string::npos;)
    styles.replace(at, 18, "Liberation Serif");

  int error = 0;
  zip_t *archive = zip_open(destination.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto &[name, bytes] : files) {
    zip_source_t *data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!data || zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(data);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}
