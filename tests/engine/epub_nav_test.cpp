// The EPUB pieces from the engine: media types of pictures and the
// navigation list of headers.
#include "epub_nav.h"

#include <gtest/gtest.h>

#include "export_test_support.h"

namespace {

TEST(EpubNavigation, MediaTypesByExtensionInAnyCase) {
  const struct {
    const char *path;
    const char *media_type;
  } cases[] = {
      {"photo.JPG", "image/jpeg"},
      {"photo.jpeg", "image/jpeg"},
      {"photo.Png", "image/png"},
      {"photo.PNG", "image/png"},
      {"diagram.svg", "image/svg+xml"},
      {"anim.Gif", "image/gif"},
      {"a.webp", "image/webp"},
      {"clip.HEVC", "image/hevc"},
      {"photo", "application/octet-stream"},
      {"scan.tiff", "application/octet-stream"},
      {"v1.2/photo", "application/octet-stream"},
      {"http://x.org/a.png?size=2", "image/png"},
      {"", "application/octet-stream"},
  };
  for (const auto &c : cases) EXPECT_STREQ(epub_image_mime_type(c.path), c.media_type) << c.path;
  EXPECT_STREQ(epub_image_mime_type(nullptr), "application/octet-stream");
}

std::string navigation(const std::string &markdown) {
  parsed p(markdown, ext::epub_set);
  scratch_pad *pad = engine_prepare_export(p.e(), FORMAT_EPUB);
  DString *out = dstring_new(nullptr);
  int64_t position = 0;
  epub_export_nav_toc(out, p.source(), pad, &position, 0);
  std::string list(out->buffer, out->length);
  dstring_free(out, true);
  engine_finish_export(p.e(), pad);
  return list;
}

TEST(EpubNavigation, NestsTheHeadersByLevel) {
  const struct {
    const char *markdown;
    const char *list;
  } cases[] = {
      {"Just text.\n", "\n<ol>\n<li><a href=\"main.xhtml\">First Page</a></li>\n</ol>\n"},
      {"# A\n\n## B\n\n## C\n\n# D\n",
       "\n<ol>\n<li><a href=\"main.xhtml#a\">A</a>\n<ol>\n<li><a href=\"main.xhtml#b\">B</a></li>\n"
       "<li><a href=\"main.xhtml#c\">C</a></li>\n</ol>\n</li>\n<li><a "
       "href=\"main.xhtml#d\">D</a></li>\n</ol>\n"},
      {"# *Big* idea\n", "\n<ol>\n<li><a href=\"main.xhtml#bigidea\"><em>Big</em> idea</a></li>\n</ol>\n"},
      // A heading's text as its page shows it: no blanks or break at its
      // end, a line separator a line break; its id without the separator.
      {"# A\t \t\\\n\n# B\u2028C \n",
       "\n<ol>\n<li><a href=\"main.xhtml#a\">A</a></li>\n<li><a href=\"main.xhtml#bc\">B<br "
       "/>C</a></li>\n</ol>\n"},
      {"## Late\n\n# Early\n",
       "\n<ol>\n<li><a href=\"main.xhtml#late\">Late</a></li>\n<li><a "
       "href=\"main.xhtml#early\">Early</a></li>\n</ol>\n"},
      // Raw HTML a heading leaves open ends with its entry.
      {"# Open <b>bold\n\n# Shut </i> <span hidden>x</span>\n",
       "\n<ol>\n<li><a href=\"main.xhtml#openbbold\">Open <b>bold</b></a></li>\n<li><a "
       "href=\"main.xhtml#shutispanhiddenxspan\">Shut  <span hidden=\"hidden\">x</span></a></li>\n</ol>\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(navigation(c.markdown), c.list) << c.markdown;
}

}  // namespace
