// Every XML part the office writers produce for a text that uses every
// construct is well-formed: xmllint reads it without a complaint. So are
// the parts of the app's DOCX package folder.
#include <gtest/gtest.h>

#include "office_test_support.h"
#include "xmllint_support.h"

namespace {

TEST(OfficeWellFormed, OpenDocumentContentInItsFrame) {
  const std::string sample = office_sample();
  const struct {
    uint64_t extensions;
    int16_t format;
  } variants[] = {{ext::notes, FORMAT_ODF},
                  {ext::notes | ext::smart_typography, FORMAT_ODF_WITH_ASSETS},
                  {ext::notes | ext::critic_markup, FORMAT_ODF},
                  {ext::notes | ext::critic_markup | ext::critic_accept, FORMAT_ODF},
                  {ext::notes | ext::critic_markup | ext::critic_reject, FORMAT_ODF},
                  {ext::compatibility_mode, FORMAT_ODF}};
  for (const auto &v : variants) {
    const std::string document = flat_odt(sample, v.extensions, v.format);
    if (v.extensions & ext::notes) {
      ASSERT_NE(document.find("<text:note "), std::string::npos);
    }
    EXPECT_EQ(run_xmllint(document), "status 0\n") << v.extensions;
  }
}

// A tab in a link's or a definition's title, or in an address, stays text
// of its attribute: the content part reads, and the title is kept.
TEST(OfficeWellFormed, TitlesHoldingTabsStayAttributeText) {
  const std::string text =
      "[a](http://x.org/ \"one\ttwo\") and [r][] and [s] and <http://y.org/>\n\n"
      "[r]: /r \"three\tfour\"\n[s]: /s 'five\t\tsix'\n";
  for (int16_t format : {int16_t{FORMAT_ODF}, int16_t{FORMAT_ODF_WITH_ASSETS}}) {
    const std::string document = flat_odt(text, ext::notes, format);
    EXPECT_EQ(run_xmllint(document), "status 0\n") << document;
    EXPECT_NE(document.find("office:name=\"one&#9;two\""), std::string::npos) << document;
    EXPECT_NE(document.find("office:name=\"three&#9;four\""), std::string::npos) << document;
    EXPECT_NE(document.find("office:name=\"five&#9;&#9;six\""), std::string::npos) << document;
  }
}

TEST(OfficeWellFormed, DocxPartsAndPackage) {
  const std::string sample = office_sample();
  temporary_folder folder;
  std::vector<fs::path> files;
  for (uint64_t extensions : {ext::docx_body_set, ext::docx_body_set | ext::smart_typography,
                              ext::docx_body_set | ext::critic_markup, ext::compatibility_mode}) {
    const fs::path package = folder.path / std::to_string(extensions);
    fs::create_directories(package);
    ASSERT_TRUE(write_docx_parts(sample, extensions, office_sample_folder(), package));
    for (const auto &entry : fs::recursive_directory_iterator(package))
      if (entry.is_regular_file() && entry.path().parent_path().filename() != "media")
        files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 24u);  // six parts for each variant
  for (const auto &entry : fs::recursive_directory_iterator(docx_package_template()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  for (const fs::path &file : files) EXPECT_EQ(run_xmllint(file_text(file)), "status 0\n") << file;
}

}  // namespace
