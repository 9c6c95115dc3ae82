// The office suites' sample: a document that uses every construct, with its
// pictures beside it, written as a flat OpenDocument text and as the parts
// of a DOCX package.
#pragma once

#include <cstdint>
#include <string>

#include "docx_test_support.h"
#include "export_test_support.h"

inline fs::path office_sample_folder() {
  return fs::path(DIDUDUV_SOURCE_DIR) / "tests" / "engine" / "office";
}

inline std::string office_sample() { return file_text(office_sample_folder() / "sample.md"); }

// The OpenDocument content of a text inside the frame that defines its
// styles; its pictures are measured in the folder.
inline std::string flat_odt(const std::string &text, uint64_t extensions, int16_t format = FORMAT_ODF,
                            const fs::path &pictures = office_sample_folder()) {
  parsed p(text, extensions);
  DString *out = dstring_new(nullptr);
  const docx_settings settings = default_docx_settings();
  engine_export_with_pictures(out, p.e(), format, &settings, pictures.c_str());
  std::string frame = file_text(office_sample_folder() / "frame.fodt");
  const std::string placeholder = "<!--CONTENT-->";
  frame.replace(frame.find(placeholder), placeholder.size(), out->buffer, out->length);
  dstring_free(out, true);
  return frame;
}
