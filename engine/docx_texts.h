// Fixed texts of the WordprocessingML writer: the namespaces of its root
// elements, relationship types, the drawing namespaces and the runs written
// for markers.
#pragma once

#include <cstdint>

// The namespace declarations that the document, footnotes, footer and
// numbering root elements carry.
#define DOCX_ROOT_NAMESPACES                                                             \
  " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""              \
  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""     \
  " xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\""  \
  " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""            \
  " xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\""                  \
  " xmlns:o=\"urn:schemas-microsoft-com:office:office\""                                 \
  " xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\""     \
  " xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\""                  \
  " xmlns:v=\"urn:schemas-microsoft-com:vml\""                                           \
  " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""                                 \
  " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""            \
  " xmlns:wpi=\"http://schemas.microsoft.com/office/word/2010/wordprocessingInk\""       \
  " xmlns:mo=\"http://schemas.microsoft.com/office/mac/office/2008/main\""               \
  " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""     \
  " xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\""    \
  " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"" \
  " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""                  \
  " xmlns:mv=\"urn:schemas-microsoft-com:mac:vml\""                                      \
  " mc:Ignorable=\"w14 w15 wp14\""

#define DOCX_XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
#define DOCX_XML_DECLARATION_STANDALONE "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"

#define DOCX_RELATIONSHIPS_START \
  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"

#define DOCX_RELATIONSHIP_TYPE(name) \
  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" name
#define DOCX_DRAWING_MAIN "http://schemas.openxmlformats.org/drawingml/2006/main"
#define DOCX_DRAWING_PICTURE "http://schemas.openxmlformats.org/drawingml/2006/picture"

// The relationships every document part has, as ids 1 to 4.
struct docx_fixed_relationship {
  const char *type;
  const char *target;
};
inline constexpr docx_fixed_relationship docx_fixed_relationships[] = {
    {DOCX_RELATIONSHIP_TYPE("theme"), "theme/theme1.xml"},
    {DOCX_RELATIONSHIP_TYPE("styles"), "styles.xml"},
    {DOCX_RELATIONSHIP_TYPE("numbering"), "numbering.xml"},
    {DOCX_RELATIONSHIP_TYPE("footnotes"), "footnotes.xml"},
};

// The words in the place of a picture of the document's that cannot be
// shown, around its address as the text gives it.
#define DOCX_MISSING_PICTURE_BEFORE "[Missing picture: "
#define DOCX_MISSING_PICTURE_AFTER "]"

// Runs written for the bracket markers 137 to 144.
inline constexpr const char *docx_bracket_marker_texts[] = {"[", "]", "[&gt;", "[^", "[?", "[#", "![", "[%"};
// Runs written for 147 to 152: "<", ">", "{{", "}}", "&", an "&amp;" entity.
inline constexpr const char *docx_sign_texts[] = {"&lt;", "&gt;", "{{", "}}", "&amp;", "&amp;"};
// Runs written for the math delimiters 172 to 177.
inline constexpr const char *docx_math_delimiter_texts[] = {"\\(", "\\)", "\\[", "\\]", "$", "$$"};

// Picture files by their first bytes: the extension the copy in the package
// takes (the package's content types name each of them). Word shows these
// kinds; another one (WebP, which Word before 2019 cannot show) goes into
// the package as a PNG.
struct docx_picture_signature {
  const char *magic;
  uint8_t magic_length;
  uint8_t offset;  // where the magic stands
  const char *extension;
};
inline constexpr docx_picture_signature docx_picture_signatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, 0, "png"},
    {"\xFF\xD8\xFF", 3, 0, "jpeg"},
    {"GIF87a", 6, 0, "gif"},
    {"GIF89a", 6, 0, "gif"},
    {"BM", 2, 0, "bmp"},
    {"II*\0", 4, 0, "tiff"},
    {"MM\0*", 4, 0, "tiff"},
};
