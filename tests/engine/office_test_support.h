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

// The OpenDocument content of a text inside the frame that defines its styles.
inline std::string flat_odt(const std::string &text, uint64_t extensions, int16_t format = FORMAT_ODF) {
  std::string frame = file_text(office_sample_folder() / "frame.fodt");
  const std::string placeholder = "<!--CONTENT-->";
  return frame.replace(frame.find(placeholder), placeholder.size(), exported(text, extensions, format));
}
