// OPML and ITMZ exports are well-formed XML: xmllint reads them without a
// complaint, also when the text holds bytes that XML cannot carry.
#include <gtest/gtest.h>

#include <string>

#include "outline_export_test_support.h"
#include "xmllint_support.h"

namespace {

TEST(OutlineWellFormed, OpmlAndItmz) {
  const std::string texts[] = {
      outline_sample,
      "",
      std::string(
          "# Control \x01 bytes\x1B and \x00 NUL\n\nMalformed \xC3 UTF-8 \xFF and U+FFFF \xEF\xBF\xBF.\n",
          58),
  };
  for (const std::string &text : texts)
    for (int16_t format : {FORMAT_OPML, FORMAT_ITMZ}) {
      const std::string output = exported(text, 0, format);
      EXPECT_EQ(run_xmllint(output), "status 0\n") << output;
    }
}

}  // namespace
