// The WordprocessingML writer: turns a parsed document into the parts of a
// DOCX package inside an unpacked package folder. The caller copies the
// package folder from the app's resources first, prepares the export as
// engine_export does (engine_prepare_export with FORMAT_DOCX), hands over its
// settings, and zips the folder afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stack.h"
#include "token.h"

// The writer state, made by engine_prepare_export (export.h).
struct scratch_pad;

// What the caller knows about a picture file.
struct docx_picture_info {
  uint32_t pixel_width;
  uint32_t pixel_height;
  int orientation;  // EXIF orientation 1 to 8; anything else counts as 1
  // A picture of a kind the package cannot hold as it is (a drawing, SVG):
  // where the writer asks for it, the caller draws it as PNG, in bytes
  // allocated with malloc, which the writer frees; the size above stays the
  // picture's own.
  bool wants_png;
  unsigned char *png;
  size_t png_length;
};

// Reads the pixel size and orientation of the picture at the path (and
// draws it where asked); false when the file is no picture the caller can
// read, or it cannot draw one it is asked to.
using docx_picture_probe = bool (*)(const char *path, docx_picture_info *info, void *context);

// A copy of the picture at the path, made by the caller beside its export
// in a form pdflatex reads (a PDF of an SVG drawing): the path the LaTeX
// names it by, as a new string the writer frees; nothing when the caller
// cannot make one.
using latex_picture_copy = char *(*)(const char *path, void *context);

// The advance of a character in the body font, in thousandths of an em, in
// its regular or its bold face.
using docx_advance_probe = uint32_t (*)(uint32_t code_point, bool bold, void *context);

// The paper and its margins, in points.
struct docx_page {
  double width, height;
  double top, bottom, left, right;
};

// A4 with margins of an inch.
constexpr docx_page DOCX_DEFAULT_PAGE = {595.276, 841.89, 72, 72, 72, 72};

// The caller's settings: the page-number preferences, the picture reader,
// the page, and the body font's advances. Without a reader no picture is
// written; without advances tables are measured with those of a common
// sans-serif face, a little widened. The LaTeX writer reads the granted
// folders and the maker of picture copies, which it hands every picture of
// the document's files it shows: without one, the pictures are named as
// written and one pdflatex cannot read is named in the text as not shown;
// with these settings, so is a picture missing from the document's files.
struct docx_settings {
  bool page_numbers;
  int page_number_alignment;  // 1 centre, 2 right, anything else left
  docx_picture_probe probe_picture;
  void *probe_context;
  const stack
      *granted_folders;  // besides the resource folder, where pictures may be read (paths; may be none)
  docx_page page = DOCX_DEFAULT_PAGE;
  docx_advance_probe body_advance = nullptr;
  void *body_advance_context = nullptr;
  // Every displayed equation is numbered, not only those a label names (the
  // preview's setting).
  bool number_every_equation = false;
  latex_picture_copy copy_picture = nullptr;
  void *copy_context = nullptr;
};

// Writes "word/document.xml" with its relationships, "word/footnotes.xml"
// with its relationships, "word/footer1.xml", "word/numbering.xml" and the
// pictures under "word/media/" into the package folder. Pictures are read
// only from regular files inside the resource folder or a granted folder.
// Returns false when a part could not be written or a picture the body
// shows could not be copied (each failure is also reported on standard
// error); the package is then incomplete.
bool docx_export_document(const char *source, token *root, scratch_pad *pad, const char *resource_folder,
                          const char *package_folder);

// A new copy of a UTF-8 path with its percent escapes decoded, or nothing
// when the path is not valid UTF-8 or an escape does not decode to text.
char *path_remove_percent_escapes(const char *path);
