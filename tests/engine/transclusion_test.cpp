/*
 * Expands markers against real files: each fixture test gets a fresh folder tree, writes small
 * documents into it and compares the whole resulting string, so a marker that must stay as written
 * is checked as strictly as one that is replaced. Most go through expand(); tests that need the
 * return value, the limits or the text printed to stderr call transclude_text directly. The path
 * and UUID helpers are tested at the end without any folder.
 */
#include "transclusion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Takes ownership of a malloc'd string and frees it after copying. Null becomes "(none)", so a
// comparison fails readably instead of building a std::string from null.
std::string taken(char *s) {
  std::string copy = s ? s : "(none)";
  free(s);
  return copy;
}

// A temporary folder with a documents folder and a folder beside it.
class Transclusion : public ::testing::Test {
 protected:
  fs::path root, docs, outside;
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/transclusion-XXXXXX";
    root = mkdtemp(pattern);
    docs = root / "docs";
    outside = root / "outside";
    fs::create_directories(docs / "sub");
    fs::create_directories(outside);
  }
  void TearDown() override { fs::remove_all(root); }

  static void write(const fs::path &path, const std::string &bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next call reads them.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string expand(const std::string &text, uint16_t format = 0, const char *source_path = "",
                     const stack *allowed = nullptr) {
    DString *s = dstring_new(nullptr);
    dstring_append_bytes(s, text.data(), text.size());
    transclude_text(s, docs.c_str(), source_path, format, nullptr, allowed);
    // Copied by length before the buffer is freed.
    std::string result(s->buffer, s->length);
    dstring_free(s, true);
    return result;
  }
};

TEST_F(Transclusion, MarkersAreReplacedRecursively) {
  write(docs / "b.md", "B");
  // A file that includes itself is expanded once; the inner marker stays. The same holds round a
  // longer loop: a.md gives "A", c.md gives "C", and the second a.md is left, hence "AC{{a.md}}".
  write(docs / "self.md", "x {{self.md}} y");
  write(docs / "a.md", "A{{c.md}}");
  write(docs / "c.md", "C{{a.md}}");
  write(docs / "x.tex", "tex");
  // A file whose name really ends in ".*". Format 2 picks x.tex, format 11 picks this one, and
  // format 0 leaves the marker although this file exists.
  write(docs / "x.*", "literal");
  // Metadata of an included file is dropped with its line end, but the blank line after it stays:
  // "\nBody". Metadata of the top text is kept, and markers in it are not expanded.
  write(docs / "meta.md", "Title: t\n\nBody");
  write(docs / "marks.md", "\xEF\xBB\xBF\xFF\xFEtext");
  // Names b.md, which lies in docs and not in sub: names resolve against the documents folder, not
  // the including file's.
  write(docs / "sub" / "nested.md", "[{{b.md}}]");
  // The loop must be noticed although "dot.md" and "./dot.md" are spelled differently.
  write(docs / "dot.md", "d{{./dot.md}}");
  struct {
    const char *text;
    uint16_t format;
    const char *expanded;
  } cases[] = {
      {"A {{b.md}} C", 0, "A B C"},
      {"{{self.md}}", 0, "x {{self.md}} y"},
      {"{{a.md}}", 0, "AC{{a.md}}"},
      {"{{x.*}}", 2, "tex"},
      {"{{x.*}}", 11, "literal"},
      {"{{x.*}}", 0, "{{x.*}}"},
      {"Title: {{b.md}}\n\nBody {{b.md}}", 0, "Title: {{b.md}}\n\nBody B"},
      {"{{meta.md}}", 0, "\nBody"},
      {"{{marks.md}}", 0, "text"},
      {"{{sub/nested.md}}", 0, "[B]"},
      {"{{dot.md}}", 0, "d{{./dot.md}}"},
      {"{{TOC}} {{missing.md}} {{b.md}}", 0, "{{TOC}} {{missing.md}} B"},
      {"{{b.md}}{{b.md}}", 0, "BB"},
  };
  for (auto c : cases) EXPECT_EQ(expand(c.text, c.format), c.expanded) << c.text;

  // A name of 998 characters can't be opened on usual file systems; its marker stays and the scan
  // goes on to the next one.
  std::string long_name = "{{" + std::string(998, 'n') + "}} {{b.md}}";
  EXPECT_EQ(expand(long_name), std::string("{{") + std::string(998, 'n') + "}} B");
}

TEST_F(Transclusion, TranscludeBaseResolvesAgainstTheDocumentsFolder) {
  fs::create_directories(docs / "notes");
  write(docs / "notes" / "n.md", "note");
  EXPECT_EQ(expand("Transclude Base: notes\n\n{{n.md}}"), "Transclude Base: notes\n\nnote");
  EXPECT_EQ(expand("Transclude Base: " + (docs / "notes").string() + "\n\n{{n.md}}"),
            "Transclude Base: " + (docs / "notes").string() + "\n\nnote");
}

TEST_F(Transclusion, OnlyRegularFilesInsideAllowedFoldersAreRead) {
  write(outside / "secret.md", "secret");
  write(docs / "ok.md", "ok");
  // The link itself lies inside docs; only its target is outside, so checking the path as written
  // would let it through.
  fs::create_symlink(outside / "secret.md", docs / "link.md");
  // Opening a pipe that has no writer blocks, so reading it would hang the test rather than fail
  // it.
  ASSERT_EQ(mkfifo((docs / "pipe.md").c_str(), 0600), 0);
  std::string secret = (outside / "secret.md").string();
  struct {
    std::string text, expanded;
  } refused[] = {
      {"{{../outside/secret.md}}", "{{../outside/secret.md}}"},
      {"{{" + secret + "}}", "{{" + secret + "}}"},
      {"{{link.md}}", "{{link.md}}"},
      {"{{pipe.md}}", "{{pipe.md}}"},
      {"{{/dev/zero}}", "{{/dev/zero}}"},
      {"{{sub}}", "{{sub}}"},
      {"{{ok.md}}", "ok"},
  };
  for (const auto &c : refused) EXPECT_EQ(expand(c.text), c.expanded) << c.text;

  stack *allowed = stack_new();
  // The stack holds a pointer into the fixture's path, which must outlive it. With this folder
  // allowed, both the link and the absolute path are read.
  stack_push(allowed, const_cast<char *>(outside.c_str()));
  EXPECT_EQ(expand("{{link.md}} {{" + secret + "}}", 0, "", allowed), "secret secret");
  stack_free(allowed);

  DString *none = dstring_new("{{ok.md}}");
  // Without a folder to search, the text is left unchanged.
  transclude_text(none, nullptr, "", 0, nullptr);
  EXPECT_STREQ(none->buffer, "{{ok.md}}");
  dstring_free(none, true);
}

TEST_F(Transclusion, OversizedFilesAreNotRead) {
  fs::path big = docs / "big.md";
  write(big, "x");
  // Grows the file to one byte over the limit without writing its contents.
  fs::resize_file(big, TRANSCLUSION_FILE_LIMIT + 1);
  EXPECT_EQ(dstring_from_file(big.c_str()), nullptr);
  EXPECT_EQ(expand("{{big.md}}"), "{{big.md}}");
  EXPECT_EQ(dstring_from_file((root / "nothing").c_str()), nullptr);
}

// Counts occurrences that do not overlap. The part must not be empty, or the search would never
// advance.
size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Files d0.md ... d<levels>.md, each including the next twice; the last
// holds `leaf`. Fully expanded, d0.md is 2^levels leaves.
void write_doubling_chain(const fs::path &folder, int levels, const std::string &leaf) {
  for (int i = 0; i < levels; ++i) {
    std::string next = "{{d" + std::to_string(i + 1) + ".md}}";
    std::ofstream(folder / ("d" + std::to_string(i) + ".md"), std::ios::binary) << next << "\n"
                                                                                << next << "\n";
  }
  std::ofstream(folder / ("d" + std::to_string(levels) + ".md"), std::ios::binary) << leaf;
}

TEST_F(Transclusion, ExpansionStopsAtItsBoundsWithADiagnostic) {
  // The bytes are 63 inclusions of d0 to d5 at 20 bytes each, 1,260, plus 64 leaves of 5 bytes,
  // 320.
  write_doubling_chain(docs, 6, "leaf\n");  // 127 inclusions, 7 deep, 1,580 bytes read; 64 leaves
  std::ofstream(docs / "chain0.md") << "{{chain1.md}}";
  std::ofstream(docs / "chain1.md") << "{{chain2.md}}";
  std::ofstream(docs / "chain2.md") << "end";
  // Each bound is inclusive: 127 inclusions pass and 126 do not. A single refused inclusion costs
  // at least one leaf, hence 63; with nesting 6 the leaf file, seventh in depth, is never reached.
  struct {
    const char *name;
    const char *text;
    transclusion_limits limits;
    bool complete;
    size_t leaves;  // "leaf" or "end" texts in the result (at most, when incomplete)
  } cases[] = {
      {"within the bounds", "{{d0.md}}", {127, 1580, 7}, true, 64},
      {"one inclusion too many", "{{d0.md}}", {126, 1580, 7}, false, 63},
      {"bytes of files read", "{{d0.md}}", {1000, 1579, 7}, false, 63},
      {"nesting", "{{d0.md}}", {1000, 2000, 6}, false, 0},
      {"a chain within its depth", "{{chain0.md}}", {10, 100, 3}, true, 1},
      {"a chain one level too deep", "{{chain0.md}}", {10, 100, 2}, false, 0},
  };
  for (const auto &c : cases) {
    DString *s = dstring_new(c.text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(transclude_text(s, docs.c_str(), "", 0, nullptr, nullptr, c.limits), c.complete) << c.name;
    std::string diagnostic = testing::internal::GetCapturedStderr();
    std::string expanded(s->buffer, s->length);
    dstring_free(s, true);
    size_t leaves = count_of(expanded, "leaf") + count_of(expanded, "end");
    if (c.complete)
      EXPECT_EQ(leaves, c.leaves) << c.name;
    else
      EXPECT_LE(leaves, c.leaves) << c.name;
    if (c.complete) {
      EXPECT_EQ(diagnostic, "") << c.name;
      EXPECT_EQ(count_of(expanded, "{{"), 0u) << c.name;
    } else {
      EXPECT_NE(diagnostic.find("Transclusion stopped"), std::string::npos) << c.name;
      EXPECT_GT(count_of(expanded, "{{"), 0u) << c.name;  // what was not expanded stays as written
    }
  }
}

TEST_F(Transclusion, FilesIncludingEachOtherTwiceStopAtTheInclusionBound) {
  // Expanded fully this would be 2^20 leaves; the bound stops it after
  // 10,000 inclusions, with the rest of the markers left as they are.
  write_doubling_chain(docs, 20, "leaf\n");
  DString *s = dstring_new("{{d0.md}}");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(transclude_text(s, docs.c_str(), "", 0, nullptr));
  // The message names the bound that was hit, so a stop by depth or bytes would fail here.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("at most 10000 files"), std::string::npos);
  std::string expanded(s->buffer, s->length);
  dstring_free(s, true);
  size_t leaves = count_of(expanded, "leaf");
  EXPECT_GT(leaves, 0u);
  // The files between d0.md and the leaves use up inclusions too, so leaves must be fewer.
  EXPECT_LT(leaves, TRANSCLUSION_LIMITS.inclusions);
  EXPECT_GT(count_of(expanded, "{{d"), 0u);
}

TEST_F(Transclusion, ManyMarkersAndUnclosedOnesExpandInOnePass) {
  write(docs / "b.md", "B");
  std::string text, expected;
  // Each "{{ " is still open when the next marker starts, and must not swallow it. The 5,000
  // inclusions stay below the default bound of 10,000.
  for (int i = 0; i < 5000; ++i) {
    text += "{{b.md}} {{ ";
    expected += "B {{ ";
  }
  text += "}}";
  expected += "}}";
  EXPECT_EQ(expand(text), expected);
}

TEST(Paths, JoinAndSplit) {
  struct {
    const char *directory, *file, *joined;
  } joins[] = {{"docs", "a.md", "docs/a.md"}, {"docs/", "a.md", "docs/a.md"}, {"", "a.md", "/a.md"},
               {"docs", nullptr, "docs/"},    {"docs", "/abs.md", "/abs.md"}, {nullptr, "a.md", "/a.md"}};
  for (auto c : joins) EXPECT_EQ(taken(path_from_dir_and_file(c.directory, c.file)), c.joined);
  // Compared directly, since taken() would hide the null.
  EXPECT_EQ(path_from_dir_and_file(nullptr, nullptr), nullptr);

  // Directory and name joined give the path again: the directory keeps its slash, and "/c.md"
  // stays whole in the name.
  struct {
    const char *path, *directory, *name;
  } splits[] = {{"a/b/c.md", "a/b/", "c.md"}, {"/c.md", "", "/c.md"}, {"c.md", "", "c.md"}, {"", "", ""}};
  for (auto c : splits) {
    char *directory = nullptr, *name = nullptr;
    split_path(&directory, &name, c.path);
    EXPECT_EQ(taken(directory), c.directory) << c.path;
    EXPECT_EQ(taken(name), c.name) << c.path;
  }
}

TEST(Paths, RandomUuidsHaveTheVersionFourLayout) {
  srand(7);
  std::string uuid = taken(random_uuid_string());
  ASSERT_EQ(uuid.size(), 36u);
  for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(uuid[i], '-');
  EXPECT_EQ(uuid[14], '4');
  // The variant's top two bits are 10, which leaves 8, 9, a or b as this digit.
  EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos);
  // The same seed must give the same UUID, so the digits may depend on nothing but rand().
  srand(7);
  EXPECT_EQ(taken(random_uuid_string()), uuid);
}

}  // namespace
