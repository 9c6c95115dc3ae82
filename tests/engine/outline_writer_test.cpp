// The OPML and ITMZ writers: the markup of each kind of node, escaping, and
// outlines that read back through the outline readers as the same document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata.h"
#include "outline_export_test_support.h"
#include "token_types.h"
#include "xml_escape.h"
#include "zip_archive_builder.h"

namespace {

// Returns what the escaper appends to a fresh DString for the whole text. The result is built from
// buffer and length before dstring_free runs, so nothing in the returned string hangs on the freed
// memory.
std::string escaped(const std::string &text) {
  DString *out = dstring_new(nullptr);
  xml_print_escaped(out, text.data(), 0, text.size());
  std::string result(out->buffer, out->length);
  dstring_free(out, true);
  return result;
}

// The outline writers put document text inside quoted attributes, where an XML parser turns bare
// tabs and line ends into spaces, so these must come out as character references. An ampersand is
// escaped even where it already starts an entity; otherwise a typed entity would read back as the
// character it names.
TEST(OutlineWriter, Escaping) {
  // std::string rather than a C string, because one text holds a NUL byte. That entry passes its
  // length of 6, or the string would end after the "a".
  struct escape_case {
    std::string text;
    std::string expected;
  };
  // The number of replacements matters as well: the cut-off sequence E2 82 gives one U+FFFD per
  // byte, so two, while the three bytes ED A0 80 of a surrogate give a single one. A U+FFFD
  // already in the text passes through unchanged.
  const escape_case cases[] = {
      {"plain text", "plain text"},
      {"\t\n\r\"&'<>", "&#9;&#10;&#13;&quot;&amp;&apos;&lt;&gt;"},
      {"&amp; &#169;", "&amp;amp; &amp;#169;"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // What XML cannot hold becomes U+FFFD: control bytes, malformed UTF-8,
      // U+FFFE and U+FFFF. DEL is a character of XML.
      {std::string("a\0b\x01\x1F\x7F", 6),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD\x7F"},
      {"\xC3 \xFF \xE2\x82", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80 \xED\x9F\xBF", "\xEF\xBF\xBD \xED\x9F\xBF"},  // a surrogate, U+D7FF
  };
  for (const auto &c : cases) EXPECT_EQ(escaped(c.text), c.expected) << c.text;
}

// Ends before the head element, since in the cases below that element stands only where the
// document has a title.
const std::string opml_start = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml version=\"1.0\">\n";
// Spelled as it appears in the output, with the angle brackets already escaped. The tag stays open
// because a note attribute follows it.
const std::string preamble = "text=\"&gt;&gt;Preamble&lt;&lt;\"";
// Unlike the preamble string this one includes the end of the tag: the node has no note, and its
// entries follow as child elements.
const std::string metadata = "text=\"&gt;&gt;Metadata&lt;&lt;\">\n";

// The whole outputs of both writers: OPML from its head on, and ITMZ from
// the root topic's text on (both documents start the same way every time).
TEST(OutlineWriter, Documents) {
  // Both expected strings leave out the shared start. The itmz one begins inside the quotes of the
  // root topic's text attribute, so it opens with the title, or with the closing quote where there
  // is no title.
  struct document_case {
    std::string markdown;
    std::string opml;
    std::string itmz;
  };
  // A note is the source from the end of the heading line up to the next heading, blank lines
  // included: for heading A in the fourth case it is a line end, "text a" and two more line ends.
  // A blank document yields no node at all, and the metadata node comes after the last heading.
  const document_case cases[] = {
      {"", "<body>\n</body>\n</opml>\n", "\">\n</topic></iThoughts>\n"},
      {"\n\n", "<body>\n</body>\n</opml>\n", "\">\n</topic></iThoughts>\n"},
      {"One line\nand <two> & 'three' \"four\"\ttab\n",
       "<body>\n<outline " + preamble +
           " _note=\"One line&#10;and &lt;two&gt; &amp; &apos;three&apos; "
           "&quot;four&quot;&#9;tab&#10;\"></outline>\n"
           "</body>\n</opml>\n",
       "\">\n<topic uuid=\"U\" " + preamble +
           " note=\"One line&#10;and &lt;two&gt; &amp; &apos;three&apos; "
           "&quot;four&quot;&#9;tab&#10;\"></topic>\n"
           "</topic></iThoughts>\n"},
      {"# A\n\ntext a\n\n## B\ntext b\n# C\ntext c",
       "<body>\n<outline text=\"A\" _note=\"&#10;text a&#10;&#10;\"><outline text=\"B\" _note=\"text "
       "b&#10;\">"
       "</outline>\n</outline>\n<outline text=\"C\" _note=\"text c\"></outline>\n</body>\n</opml>\n",
       "\">\n<topic uuid=\"U\"  text=\"A\" note=\"&#10;text a&#10;&#10;\"><topic uuid=\"U\"  text=\"B\" "
       "note=\"text "
       "b&#10;\"></topic>\n</topic>\n<topic uuid=\"U\"  text=\"C\" note=\"text "
       "c\"></topic>\n</topic></iThoughts>\n"},
      {"Title: My notes\n\n# A\n",
       "<head><title>My notes</title></head>\n<body>\n<outline text=\"A\" _note=\"\"></outline>\n<outline " +
           metadata + "<outline text=\"title\" _note=\"My notes\"/>\n</outline>\n</body>\n</opml>\n",
       "My notes\">\n<topic uuid=\"U\"  text=\"A\" note=\"\"></topic>\n<topic uuid=\"U\" " + metadata +
           "<topic uuid=\"U\" text=\"title\" note=\"My notes\"/>\n</topic>\n</topic></iThoughts>\n"},
      {"Title: Fish & <chips>\nAuthor: \"Me\"\n\nText\n",
       "<head><title>Fish &amp; &lt;chips&gt;</title></head>\n<body>\n<outline " + preamble +
           " _note=\"&#10;Text&#10;\"></outline>\n<outline " + metadata +
           "<outline text=\"title\" _note=\"Fish &amp; &lt;chips&gt;\"/>\n<outline text=\"author\" "
           "_note=\"&quot;Me&quot;\"/>\n</outline>\n</body>\n</opml>\n",
       "Fish &amp; &lt;chips&gt;\">\n<topic uuid=\"U\" " + preamble +
           " note=\"&#10;Text&#10;\"></topic>\n<topic "
           "uuid=\"U\" " +
           metadata +
           "<topic uuid=\"U\" text=\"title\" note=\"Fish &amp; &lt;chips&gt;\"/>\n<topic "
           "uuid=\"U\" text=\"author\" note=\"&quot;Me&quot;\"/>\n</topic>\n</topic></iThoughts>\n"},
  };
  for (const auto &c : cases) {
    const std::string opml = opml_of(c.markdown);
    // ASSERT rather than EXPECT, because the substr below throws when its start lies past the end,
    // as it would for an output shorter than the prefix.
    ASSERT_EQ(opml.substr(0, opml_start.size()), opml_start);
    EXPECT_EQ(opml.substr(opml_start.size()), c.opml) << c.markdown;
    const std::string itmz = itmz_of(c.markdown);
    // itmz_of shows "U" in place of the ids, which keeps the expected strings constant although
    // the ids differ within a document.
    const std::string itmz_start = "<iThoughts>\n<topic uuid=\"U\" text=\"";
    ASSERT_EQ(itmz.substr(0, itmz_start.size()), itmz_start);
    EXPECT_EQ(itmz.substr(itmz_start.size()), c.itmz) << c.markdown;
  }
}

// The body of an OPML export, without the frame and the metadata node.
std::string opml_outlines(const std::string &markdown) {
  const std::string opml = opml_of(markdown);
  // 7 is the length of the body tag and its line end.
  const size_t from = opml.find("<body>\n") + 7;
  // The search cannot hit document text, since the writer escapes "<" there. Without a metadata
  // node the outlines run up to the closing body tag.
  size_t to = opml.find("<outline " + metadata);
  if (to == std::string::npos) to = opml.find("</body>");
  return opml.substr(from, to - from);
}

TEST(OutlineWriter, Headings) {
  struct heading_case {
    std::string markdown;
    std::string outlines;
  };
  // In the case with levels 1, 3, 2, 4, 1, C goes under A, B closes C but stays under A, D goes
  // under B, and E closes D, B and A before it opens. A base header level in the metadata changes
  // neither the nesting nor the text.
  const heading_case cases[] = {
      {"# A & B   \n", "<outline text=\"A &amp; B\" _note=\"\"></outline>\n"},
      {"## B ##\nx\n", "<outline text=\"B\" _note=\"x&#10;\"></outline>\n"},
      {"## ##\n", "<outline text=\"\" _note=\"\"></outline>\n"},
      {"# C# lang #\n", "<outline text=\"C# lang\" _note=\"\"></outline>\n"},
      {"# Intro [intro-label]\n", "<outline text=\"Intro [intro-label]\" _note=\"\"></outline>\n"},
      // A backslash break at a heading's end is no text, as in every writer.
      {"# a\\\nb\n", "<outline text=\"a\" _note=\"b&#10;\"></outline>\n"},
      // An underlined heading's text keeps its lines; its note starts after
      // the underline.
      {"Two\nlines\n===\nbody\n\nSub\n---\nmore\n",
       "<outline text=\"Two&#10;lines\" _note=\"body&#10;&#10;\"><outline text=\"Sub\" _note=\"more&#10;\">"
       "</outline>\n</outline>\n"},
      // Levels nest relative to each other; a skipped level nests all the same.
      {"# A\n### C\n## B\n#### D\n# E\n",
       "<outline text=\"A\" _note=\"\"><outline text=\"C\" _note=\"\"></outline>\n<outline text=\"B\" "
       "_note=\"\">"
       "<outline text=\"D\" _note=\"\"></outline>\n</outline>\n</outline>\n<outline text=\"E\" "
       "_note=\"\"></outline>\n"},
      {"Base Header Level: 2\n\n# A\n## B\n# C\n",
       "<outline text=\"A\" _note=\"\"><outline text=\"B\" _note=\"\"></outline>\n</outline>\n"
       "<outline text=\"C\" _note=\"\"></outline>\n"},
      // Only the document's own headings are nodes.
      {"> # Quoted\n\n- # Listed\n\n```\n# code\n```\n# A\n",
       "<outline " + preamble +
           " _note=\"&gt; # Quoted&#10;&#10;- # Listed&#10;&#10;```&#10;# code&#10;```&#10;\">"
           "</outline>\n<outline text=\"A\" _note=\"\"></outline>\n"},
      // No preamble when a heading is the first block after the metadata.
      {"---\ntitle: x\n---\n# A\n", "<outline text=\"A\" _note=\"\"></outline>\n"},
      {"Title: x\n\n\n# A\n", "<outline text=\"A\" _note=\"\"></outline>\n"},
      // Definitions are text before the first heading.
      {"[ref]: http://example.com\n\n# A\n", "<outline " + preamble +
                                                 " _note=\"[ref]: http://example.com&#10;&#10;\"></outline>\n"
                                                 "<outline text=\"A\" _note=\"\"></outline>\n"},
      // Document text never opens an element or an attribute.
      {"# a\" b=\"c'/>\n\"/><x y='z'>&#10;\n",
       "<outline text=\"a&quot; b=&quot;c&apos;/&gt;\" _note=\"&quot;/&gt;&lt;x "
       "y=&apos;z&apos;&gt;&amp;#10;&#10;\">"
       "</outline>\n"},
      {"# a\x01"
       "b\xFF\n",
       "<outline text=\"a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\" _note=\"\"></outline>\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(opml_outlines(c.markdown), c.outlines) << c.markdown;
}

TEST(OutlineWriter, EveryTopicHasItsOwnUuid) {
  // Calls exported directly, because the ids in the text from itmz_of all read "U".
  const std::string itmz = exported("Title: T\n\nPre\n\n# A\n## B\n", 0, FORMAT_ITMZ);
  std::vector<std::string> uuids;
  // Each step moves past the 6 characters that open the attribute, or find would return the same
  // place again. The 36 characters after them are a UUID in its usual text form.
  for (size_t at = 0; (at = itmz.find("uuid=\"", at)) != std::string::npos; at += 6)
    uuids.push_back(itmz.substr(at + 6, 36));
  // Stops here on a wrong count; with too few ids the comparison below could pass without having
  // seen every topic.
  ASSERT_EQ(uuids.size(), 6u);  // root, preamble, A, B, metadata, title
  for (size_t i = 0; i < uuids.size(); ++i)
    for (size_t j = i + 1; j < uuids.size(); ++j) EXPECT_NE(uuids[i], uuids[j]);
}

// ---------------------------------------------------------------------------
// Round trip through the outline readers

// Where an underlined heading's note begins: after its underline.
uint64_t note_start(const token *heading) {
  // The underline lies between the heading's text and the next block, so the start of that block
  // is taken. The heading's own end serves only when nothing follows.
  if (heading->type == BLOCK_SETEXT_1 || heading->type == BLOCK_SETEXT_2)
    return heading->next ? heading->next->start : heading->start + heading->len;
  return heading->start + heading->len;
}

// Relies on the codes from BLOCK_H1 to BLOCK_H6 being consecutive; the underlined types are tested
// by name.
bool is_heading(uint16_t type) {
  return (type >= BLOCK_H1 && type <= BLOCK_H6) || type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
}

// Meaningful only for types that is_heading accepts. BLOCK_H3 lies 2 after BLOCK_H1, which gives
// level 3.
int heading_level(uint16_t type) {
  if (type == BLOCK_SETEXT_1) return 1;
  if (type == BLOCK_SETEXT_2) return 2;
  return type - BLOCK_H1 + 1;
}

// blanks is a set of characters, not a string to match. Text made only of blanks returns early, so
// the search from the end cannot fail afterwards. With "\n" as the set, "\n\nab\n" has its first
// kept character at 2 and its last at 3, hence length 2.
std::string trimmed(const std::string &text, const char *blanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A parsed document as an outline: its metadata, the text before its first
// heading, and per heading its nesting depth, its text (the heading's source
// without markers) and its note, the source up to the next heading.
std::string outline_of(const parsed &p) {
  const std::string source(p.source(), p.e()->source->length);
  std::string outline;
  for (uint64_t i = 0; i < p.e()->metadata->count; ++i) {
    const auto *entry = static_cast<const metadata_entry *>(p.e()->metadata->items[i]);
    // A null value is written as an empty one, since a std::string cannot be built from a null
    // pointer.
    outline += std::string("meta ") + entry->key + "=" + (entry->value ? entry->value : "") + "\n";
  }
  // The entries were written above, so the metadata blocks are passed over and stay out of the
  // preamble.
  const token *first = p.root()->child;
  while (first && first->type == BLOCK_METADATA) first = first->next;
  uint64_t note_from = first ? first->start : 0;
  std::string label = "preamble";
  std::vector<int> open_levels;
  // Each heading closes the note of the node before it. One more pass with a null t closes the
  // last note and leaves the loop before t->next is read.
  for (const token *t = first;; t = t->next) {
    if (t && !is_heading(t->type)) continue;
    const uint64_t note_to = t ? t->start : source.size();
    // The offsets are unsigned, so the subtraction needs the guard. In a document that starts with
    // a heading both offsets are equal, and the preamble line has an empty note.
    const std::string note = note_to > note_from ? source.substr(note_from, note_to - note_from) : "";
    // The label still belongs to the previous node here and is replaced only further down.
    // Trimming line ends alone evens out blank lines around a note but keeps the indent of a code
    // block.
    outline += label + " | " + trimmed(note, "\n") + "\n";
    if (!t) break;
    while (!open_levels.empty() && open_levels.back() >= heading_level(t->type)) open_levels.pop_back();
    std::string text;
    for (const token *c = t->child; c; c = c->next)
      if (c->type < HEADER_MARKER_1 || c->type > HEADER_MARKER_6) text += source.substr(c->start, c->len);
    // The depth is the number of open ancestors, so it is read before this heading is pushed.
    // Levels 1, 2, 3, 2 give indents of 0, 2, 4 and 2 spaces, as the last heading first pops 3 and
    // 2.
    label = std::string(open_levels.size() * 2, ' ') + "heading " + trimmed(text, " \t\r\n");
    open_levels.push_back(heading_level(t->type));
    note_from = note_start(t);
  }
  return outline;
}

// The extension bits choose the reader: 0 takes the input as Markdown. The outline is a string of
// its own and outlives the parsed document.
std::string read_back(const std::string &outline_input, uint64_t extensions) {
  parsed p(outline_input, extensions);
  return outline_of(p);
}

TEST(OutlineRoundTrip, OpmlAndItmzReadBackAsTheSameOutline) {
  const std::string outlines[] = {
      outline_sample,
      "# A\n## B\n### C\n## D\n# E\n",
      "Just a paragraph\nof two lines.\n",
      // Metadata directly followed by a heading or by text.
      "---\ntitle: x\n---\n# A\nnote\n",
      "---\ntitle: x\n---\nPreamble\n# A\n",
      "Carriage\r\nreturns\r\n\r\n# A\r\nnote\r\n",
      "# Empty heading below\n## ##\nnote\n",
  };
  // The Markdown's own outline is the yardstick for both formats. Outlines are compared instead of
  // sources because they ignore blank lines around notes and whether a heading was underlined or
  // marked with hashes.
  for (const std::string &markdown : outlines) {
    const std::string expected = read_back(markdown, 0);
    const std::string opml = exported(markdown, 0, FORMAT_OPML);
    EXPECT_EQ(read_back(opml, ext::opml_input), expected) << opml;
    const std::string itmz = exported(markdown, 0, FORMAT_ITMZ);
    // The ITMZ reader is given a zip archive with the exported XML as its mapdata.xml entry. A
    // failure prints that XML and not the binary archive.
    const std::string archive = zip_archive_bytes({{"mapdata.xml", itmz}});
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(read_back(archive, ext::itmz_input), expected) << itmz;
  }
}

// Guards the round trip above: if the sample lost one of these nodes, that test would still pass
// while covering less.
TEST(OutlineRoundTrip, TheSampleHasEveryKindOfNode) {
  const std::string outline = read_back(outline_sample, 0);
  // The leading line end ties a heading to the start of its line, so the spaces after it also
  // check the nesting depth.
  for (const char *line :
       {"meta title=Round &amp; trip <notes>\nmeta author=\"Someone\" & co.\n",
        "\npreamble | A preamble with &copy; &#169; &amp; & <span class=\"x\">HTML</span>,\non",
        "\nheading First & foremost | A note of *two*\nparagraphs.\n\n    indented code",
        "\n  heading Second level &mdash; with entities | - a list\n",
        "\n    heading Third level | ```\n# not a heading\n```\n\n> # Nor this\n> it is quoted.\n",
        "\n  heading Underlined at level two\nspanning two lines | Text after it.\n",
        "\nheading Another top heading | Last note,\nwithout a line end at the end.\n"})
    EXPECT_NE(outline.find(line), std::string::npos) << line << "\nin\n" << outline;
}

}  // namespace
