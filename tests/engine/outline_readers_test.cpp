/*
 * Checks how outlines in OPML and ITMZ become Markdown before the engine parses them. The lower
 * tests call the pieces directly: reading an attribute's value, decoding references, scanning tags
 * into kinds and taking the map out of an archive. The conversion tests go through convert, which
 * runs engine_parse and compares the source left in the engine, the messages on standard error and
 * the length of the parsed tree. An accepted outline replaces the source with Markdown, while a
 * refused one leaves a source that is still parsed as plain text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "itmz_archive.h"
#include "itmz_reader.h"
#include "opml_reader.h"
#include "outline_xml.h"
#include "token_types.h"
#include "zip_archive_builder.h"

namespace {

// The extension bits that choose the reader. They may be set together, and then the source is read
// as OPML.
constexpr uint64_t opml = ext::opml_input;
constexpr uint64_t itmz = ext::itmz_input;

// Compared as whole strings, line ends included. The first message alone means that the parser
// dropped a tag and went on to accept the outline; both together mean that it gave up and nothing
// was converted.
const char syntax_error[] = "Parser syntax error.\n";
const char parse_failed[] = "Parser failed to successfully parse.\n";
const char both_messages[] = "Parser syntax error.\nParser failed to successfully parse.\n";

// A copy of the bytes in a block of exactly their size, with no NUL after
// them, so that AddressSanitizer catches any read past the end.
struct exact_bytes {
  std::unique_ptr<char, decltype(&free)> bytes;
  size_t length;
  // An empty text still gets a block of one byte, so the result does not depend on what malloc
  // returns for zero. The memory comes from malloc, hence free as the deleter.
  explicit exact_bytes(const std::string &text)
      : bytes(static_cast<char *>(malloc(text.size() ? text.size() : 1)), free), length(text.size()) {
    memcpy(bytes.get(), text.data(), text.size());
  }
};

// What engine_parse made of the source: the text it ended up parsing, what
// it wrote to standard error, and the parsed document's length.
struct converted {
  std::string source;
  std::string errors;
  // Zero when the parse gave no root.
  uint64_t document_length;
};

// The length goes to engine_parse and limits how much of the input is read as an outline; by
// default that is the whole source.
converted convert(const std::string &input, uint64_t extensions, size_t length = ENGINE_WHOLE_SOURCE) {
  test_engine engine(input, extensions);
  testing::internal::CaptureStderr();
  engine.e->root = engine_parse(engine.e, length);
  std::string errors = testing::internal::GetCapturedStderr();
  // The source is read after the parse because the parse may have replaced it, and by its length
  // because an archive left as the source holds NUL bytes.
  return {std::string(engine.e->source->buffer, engine.e->source->length), errors,
          engine.e->root ? engine.e->root->len : 0};
}

// Wraps outlines in a complete document with a declaration and a titled head. Converting through
// it also checks that neither adds anything to the Markdown.
std::string opml_document(const std::string &outlines) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml "
         "version=\"1.0\">\n<head><title>Title</title></head>\n"
         "<body>\n" +
         outlines + "\n</body>\n</opml>\n";
}

// The topics given here are the top level of the map. Conversion drops that level, so text meant
// to appear must be nested one topic deeper.
std::string itmz_map(const std::string &topics) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iThoughts version=\"5.0\">\n<topics>\n" + topics +
         "\n</topics>\n<relationships>\n</relationships>\n</iThoughts>\n";
}

// The member must be called mapdata.xml and lie outside any folder for the reader to find it;
// upper and lower case do not matter.
std::string itmz_archive(const std::string &map) { return zip_archive_bytes({{"mapdata.xml", map}}); }

// A map whose central topic holds the topics.
std::string itmz_central(const std::string &topics) {
  // Neither "Central" nor its note may show up in a result. The topics passed in become headings
  // of level one.
  return itmz_archive(itmz_map("<topic text=\"Central\" note=\"Central note\">" + topics + "</topic>"));
}

// --- Attribute values and references -----------------------------------------

TEST(OutlineXml, AttributeValues) {
  struct attribute_case {
    const char *tag;  // attributes start after "<outline"
    const char *name;
    const char *value;  // nothing: no value
  };
  // Names match whole and without regard to case, and the first match wins, so Text="A" text="b"
  // gives "A". Values come back raw, with their references undecoded. A malformed attribute ends
  // the search: after a=b, or after a name without a value, a good text attribute further on is
  // not found.
  const attribute_case cases[] = {
      {"<outline Text=\"A\" text=\"b\">", "text", "A"},
      {"<outline text=\"A\">", "TEXT", "A"},
      {"<outline a=\"1\"text=\"x\"_note='n'>", "_note", "n"},
      {"<outline text \r\n=\n\t\"v\">", "text", "v"},
      {"<outline text='say \"hi\"'>", "text", "say \"hi\""},
      {"<outline text=\"it's\">", "text", "it's"},
      {"<outline a=b text=\"x\">", "text", nullptr},
      {"<outline a=b text=\"x\">", "a", nullptr},
      {"<outline text text=\"x\">", "text", nullptr},
      {"<outline text=\"\">", "text", ""},
      {"<outline text=\"a &amp; b &#10;\">", "text", "a &amp; b &#10;"},
      {"<outline =\"x\" text=\"y\">", "text", nullptr},
      {"<outline/ text=\"y\">", "text", nullptr},
      {"<outline x-y.z:w=\"1\" text=\"y\">", "text", "y"},
      {"<outline text=\"never closed", "text", nullptr},
      {"<outline textual=\"no\" text=\"yes\">", "text", "yes"},
      {"<outline>", "text", nullptr},
  };
  for (const auto &c : cases) {
    exact_bytes tag(c.tag);
    // Reading starts at offset 8, the length of "<outline".
    char *value = xml_attribute_value(tag.bytes.get(), tag.length, 8, c.name);
    if (c.value) {
      ASSERT_NE(value, nullptr) << c.tag;
      EXPECT_STREQ(value, c.value) << c.tag;
    } else {
      EXPECT_EQ(value, nullptr) << c.tag;
    }
    // The caller owns the value and releases it with free, which also accepts the null of a case
    // without a value.
    free(value);
  }
}

// Guards the bounds of the attribute reader, with blocks that end exactly at the cut.
TEST(OutlineXml, AttributeReadingStopsAtTheEndOfTheText) {
  const std::string tag = "<outline a=\"1\" text=\"value\">";
  // Cut inside each part of the tag: the reader must neither find the value
  // nor look past the cut.
  for (size_t length = 0; length < tag.size() - 1; ++length) {
    // The tag has 28 characters, so the longest cut has 26 and ends just before the closing quote
    // of "value". One character more would complete the value and rightly find it. Cuts shorter
    // than 8 put the starting offset past the end of the text.
    exact_bytes cut(tag.substr(0, length));
    char *value = xml_attribute_value(cut.bytes.get(), cut.length, 8, "text");
    EXPECT_EQ(value, nullptr) << "cut at " << length;
    free(value);
  }
  exact_bytes whole(tag);
  char *value = xml_attribute_value(whole.bytes.get(), whole.length, 8, "text");
  EXPECT_STREQ(value, "value");
  free(value);
  // A starting offset past the end finds nothing, even though the tag does hold the attribute.
  EXPECT_EQ(xml_attribute_value(whole.bytes.get(), whole.length, whole.length + 5, "text"), nullptr);
}

TEST(OutlineXml, DecodeAppend) {
  struct decode_case {
    const char *raw;
    const char *decoded;
  };
  // The references decoded here are the five predefined names in lower case and the decimal forms
  // of tab, line feed and carriage return. Hexadecimal forms, leading zeros, &#32; and other names
  // stay as written. Decoding is a single pass, so &amp;amp; becomes &amp; and not a bare
  // ampersand, and bytes that are not valid UTF-8 pass through.
  const decode_case cases[] = {
      {"a&#10;b", "a\nb"},
      {"&#9;&#13;", "\t\r"},
      {"&amp;&apos;&quot;&lt;&gt;", "&'\"<>"},
      {"&amp;amp;", "&amp;"},
      {"&AMP; &Lt; &#X0A; &#x0A; &#010; &#32; &nbsp;", "&AMP; &Lt; &#X0A; &#x0A; &#010; &#32; &nbsp;"},
      {"a & b && c", "a & b && c"},
      {"\xC3\xA9\xFF", "\xC3\xA9\xFF"},
      {"", ""},
  };
  for (const auto &c : cases) {
    // The string starts with a bracket to show that decoding appends and keeps what is already
    // there.
    DString *out = dstring_new("[");
    exact_bytes raw(c.raw);
    xml_decode_append(out, raw.bytes.get(), raw.length);
    EXPECT_EQ(std::string(out->buffer, out->length), std::string("[") + c.decoded) << c.raw;
    dstring_free(out, true);
  }
}

TEST(OutlineXml, DecodingStopsAtTheGivenLength) {
  // A reference cut by the length is not one, and nothing past the length is read.
  for (const char *cut : {"&", "&am", "&amp", "&#1", "&#10", "&quot", "x&ap"}) {
    DString *out = dstring_new(nullptr);
    exact_bytes raw(cut);
    xml_decode_append(out, raw.bytes.get(), raw.length);
    EXPECT_STREQ(out->buffer, cut);
    dstring_free(out, true);
  }
  DString *out = dstring_new(nullptr);
  xml_decode_append(out, "&amp;&amp;", 8);  // the second reference is cut after "&am"
  EXPECT_STREQ(out->buffer, "&&am");
  dstring_free(out, true);
}

// --- OPML ------------------------------------------------------------------

// A text and the kinds of the tokens a scanner finds in it.
struct kinds_case {
  const char *text;
  // The token types as decimal numbers, separated by single spaces; empty when the scanner finds
  // no tag.
  const char *kinds;
};

std::string opml_kinds(const std::string &text, size_t len = std::string::npos) {
  test_engine engine(text, 0);
  // The first token of the chain only heads it and stands for no tag, so the walk starts at the
  // one after it. The whole chain is freed from that head.
  token *chain = opml_scan(engine.e->source, len == std::string::npos ? text.size() : len);
  std::string kinds;
  for (const token *t = chain->next; t; t = t->next)
    kinds += (kinds.empty() ? "" : " ") + std::to_string(t->type);
  token_chain_free(chain);
  return kinds;
}

TEST(OutlineOpml, TagKinds) {
  // An outline counts as the preamble (13) only when a _note directly follows the marker text,
  // even an empty one, and as metadata (14) only when nothing but space follows it. Otherwise it
  // is an ordinary outline (11), or a self-closed one (15) whatever its text. The scanner ignores
  // case in the marker and in its references. Tags that are cut off or oddly spaced yield no
  // token.
  const kinds_case cases[] = {
      {"<?xml version=\"1.0\"?> <OPML version=\"2.0\"></opml>", "1 3 4"},
      {"<head></HEAD><title>Text <b>bold</b></title>", "5 6 7 8"},
      {"<body></body><outline text=\"A\"></outline>", "9 10 11 12"},
      // Names that merely begin with a tag's name.
      {"<header><outliner text=\"A\"><bodyguard>", "5 11 9"},
      {"<outline text=\"A\"/><outline/><outline text=\"a/\">", "15 15 11"},
      {"<outline text=\"&gt;&gt;Preamble&lt;&lt;\" _note=\"n > m\">", "13"},
      {"<outline  text = \"&GT;&gt;preamble&lt;&LT;\"\n_NOTE = \"\" >", "13"},
      {"<outline text=\"&gt;&gt;Preamble&lt;&lt;\">", "11"},
      {"<outline _note=\"n\" text=\"&gt;&gt;Preamble&lt;&lt;\">", "11"},
      {"<outline text=\"&gt;&gt;Metadata&lt;&lt;\">", "14"},
      {"<outline text=\"&gt;&gt;Metadata&lt;&lt;\" \t>", "14"},
      {"<outline text=\"&gt;&gt;Metadata&lt;&lt;\" _note=\"x\">", "11"},
      {"<outline text=\"&gt;&gt;Metadata&lt;&lt;\"/>", "15"},
      // A ">" in a value ends the tag; the rest up to the next "<" is text.
      {"<outline text=\"a>b\"></outline>", "11 12"},
      {"</outline ><outline", ""},
      {"< outline></Outline>text", "12"},
  };
  for (const auto &c : cases) EXPECT_EQ(opml_kinds(c.text), c.kinds) << c.text;
}

TEST(OutlineOpml, ScanLengthLimitsWhereTagsStartOnly) {
  const std::string text = "<outline text=\"A\"></outline><outline/>";
  // The first tag fills offsets 0 to 17 and the closing tag starts at 18. A limit of 3 therefore
  // still reads the first tag to its end, a limit of 18 stops before the closing tag, and 19 lets
  // it in whole.
  EXPECT_EQ(opml_kinds(text, 3), "11");
  EXPECT_EQ(opml_kinds(text, 18), "11");
  EXPECT_EQ(opml_kinds(text, 19), "11 12");
  EXPECT_EQ(opml_kinds(text, 0), "");
}

TEST(OutlineOpml, Conversion) {
  struct conversion_case {
    std::string outlines;
    std::string markdown;
  };
  // The markers are written with references, as they stand in a file, because the scanner compares
  // the raw text.
  const std::string preamble = "text=\"&gt;&gt;Preamble&lt;&lt;\"";
  const std::string metadata = "text=\"&gt;&gt;Metadata&lt;&lt;\"";
  // The depth of an outline gives the number of # marks. A text with a line break cannot stand
  // between such marks, so at levels one and two it is underlined with = or - instead. An empty
  // text still makes a heading, a missing one makes none, and a note gets a line end only if it
  // lacks one. Metadata becomes "key:", a tab, the value and two spaces. It has to open the text
  // to be read as metadata, so a preamble is held back and follows it after a blank line.
  const conversion_case cases[] = {
      {"<outline text=\"A\"><outline text=\"B\"/></outline>", "# A #\n## B ##\n"},
      {"<outline text=\"two&#10;words\"/>", "two\nwords\n======\n"},
      {"<outline text=\"A\"><outline text=\"x&#13;y\" _note=\"n\"/></outline>", "# A #\nx\ry\n------\nn\n"},
      {"<outline text=\"1\"><outline text=\"2\"><outline text=\"3\"><outline text=\"4\"><outline text=\"5\">"
       "<outline text=\"6\"><outline "
       "text=\"7\"/></outline></outline></outline></outline></outline></outline>",
       "# 1 #\n## 2 ##\n### 3 ###\n#### 4 ####\n##### 5 #####\n###### 6 ######\n####### 7 #######\n"},
      {"<outline text=\"\"/>", "#  #\n"},
      {"<outline _note=\"only a note\"/>", "only a note\n"},
      {"<outline text=\"A\" _note=\"line 1&#10;line 2&#10;\"/><outline text=\"B\" _note=\"\"/>",
       "# A #\nline 1\nline 2\n# B #\n"},
      {"<outline text=\"Fish &amp; chips &lt;3 &apos;&quot;\"/>", "# Fish & chips <3 '\" #\n"},
      {"<outline " + preamble + " _note=\"Intro text\"></outline><outline text=\"A\"/>",
       "Intro text\n# A #\n"},
      {"<outline " + metadata +
           "><outline text=\"title\" _note=\"My doc\"/><outline text=\"author\" _note=\"Me\"/>"
           "</outline>",
       "title:\tMy doc  \nauthor:\tMe  \n"},
      // Everything after the metadata outline stays metadata, nested or not.
      {"<outline " + preamble + " _note=\"Intro\"></outline><outline " + metadata +
           "><outline text=\"k\" _note=\"v\"><outline text=\"deep\"/></outline></outline><outline "
           "text=\"A\"/>",
       "k:\tv  \ndeep:\t  \nA:\t  \n\nIntro\n"},
      {"<outline text=\"&GT;&GT;PREAMBLE&LT;&LT;\" _note=\"n\"></outline>",
       "# &GT;&GT;PREAMBLE&LT;&LT; #\nn\n"},
      {"<outline _note=\"n\" " + preamble + "></outline>", "n\n"},
      {"<outline " + preamble + "/>", ""},
      {"<outline " + metadata + " _note=\"x\"><outline text=\"k\" _note=\"v\"/></outline>",
       "# >>Metadata<< #\nx\n## k ##\nv\n"},
      {"<outline " + metadata + "/><outline text=\"A\"/>", "# >>Metadata<< #\n# A #\n"},
      {"<outline text=\"a>b\"></outline>", "# a>b #\n"},
      {"<outline text=\"A\"></outline><outline/><outline note=\"wrong name\"></outline>", "# A #\n"},
  };
  for (const auto &c : cases) {
    converted out = convert(opml_document(c.outlines), opml);
    EXPECT_EQ(out.source, c.markdown) << c.outlines;
    EXPECT_EQ(out.errors, "") << c.outlines;
    // The tree must cover the Markdown and not the longer OPML that it came from.
    EXPECT_EQ(out.document_length, c.markdown.size()) << c.outlines;
  }
}

// Follows the converted text into the parser: headings and notes become blocks of their own, and
// the key lines at the top are recognised as metadata.
TEST(OutlineOpml, ParsesTheConvertedTextAsMarkdown) {
  parsed p(opml_document("<outline text=\"A\" _note=\"Para\"><outline text=\"B\"/></outline>"), opml);
  EXPECT_EQ(block_structure(p.root()->child), "62 77 63 60");
  parsed with_metadata(
      opml_document(
          "<outline text=\"&gt;&gt;Metadata&lt;&lt;\"><outline text=\"Title\" _note=\"T\"/></outline>"),
      opml);
  // Metadata is recognised at the start of a text, so it must be the first block.
  EXPECT_EQ(with_metadata.root()->child->type, BLOCK_METADATA);
}

// The Markdown is built from the outlines alone; the text of elements in the head is dropped.
TEST(OutlineOpml, TitleAndHeadNeverReachTheMarkdown) {
  converted out = convert(
      "<opml><head><title>Secret title</title><ownerName>Someone</ownerName></head>"
      "<body><outline text=\"A\"/></body></opml>",
      opml);
  EXPECT_EQ(out.source, "# A #\n");
}

TEST(OutlineOpml, Recovery) {
  struct recovery_case {
    std::string input;
    // Whether the parser accepts the outline. If it does not, the source must stay equal to the
    // input and the markdown field is not used.
    bool accepted;
    std::string markdown;
    std::string errors;
  };
  // One closing tag too many takes the level below its start, so B comes out at level zero: no #
  // marks, only the spaces that would separate them. Tag names match by their beginning, which
  // lets header and outliner pass without a message. An empty body is accepted and gives an empty
  // text, but a document without the opml element or without a body is refused.
  const recovery_case cases[] = {
      // A surplus closing tag is dropped by the parser, but the walk still
      // closes a level for it.
      {opml_document("<outline text=\"A\"></outline></outline><outline text=\"B\"/><outline text=\"C\"/>"),
       true, "# A #\n B \n C \n", syntax_error},
      // A tag after the document is dropped and still converted, last.
      {opml_document("<outline text=\"A\"/>") + "<outline text=\"late\"/>", true, "# A #\n# late #\n",
       syntax_error},
      {"<opml><header></head><body><outliner text=\"A\"></outline></body></opml>", true, "# A #\n", ""},
      {opml_document(""), true, "", ""},
      {opml_document("<outline text=\"A\">"), false, "", both_messages},
      {"<opml><head></head></opml>", false, "", both_messages},
      {"", false, "", both_messages},
      {"Just Markdown, no outline.", false, "", both_messages},
      {"<body><outline text=\"A\"/></body>", false, "", both_messages},
  };
  for (const auto &c : cases) {
    converted out = convert(c.input, opml);
    EXPECT_EQ(out.source, c.accepted ? c.markdown : c.input) << c.input;
    EXPECT_EQ(out.errors, c.errors) << c.input;
    EXPECT_EQ(out.document_length, out.source.size()) << c.input;
  }
}

// Opens all the outlines before closing any, so that they are all on the parser's stack at once.
std::string nested_outlines(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<outline text=\"x\">";
  for (int i = 0; i < depth; ++i) text += "</outline>";
  return text;
}

TEST(OutlineOpml, NestingUpToTheParserStack) {
  // The stack holds the bottom entry, the opml and body start tags, the XML
  // declaration when there is one, an entry per open outline and the
  // innermost closing tag.
  struct depth_case {
    bool declaration;
    int depth;
    bool accepted;
  };
  // Both limits come to 100 entries: 1 + 2 + 96 + 1 without the declaration, and 1 + 2 + 1 + 95 +
  // 1 with it. One outline more is refused. A change to the stack's size or to the grammar moves
  // these numbers.
  for (const depth_case c :
       {depth_case{false, 96, true}, {false, 97, false}, {true, 95, true}, {true, 96, false}}) {
    std::string input = std::string(c.declaration ? "<?xml version=\"1.0\"?>" : "") + "<opml><body>" +
                        nested_outlines(c.depth) + "</body></opml>";
    converted out = convert(input, opml);
    if (c.accepted) {
      EXPECT_EQ(out.errors, "") << c.depth;
      EXPECT_NE(out.source, input) << c.depth;
      // The innermost heading carries one # for each open outline, which shows that no level was
      // lost on the way.
      EXPECT_NE(out.source.find(std::string(static_cast<size_t>(c.depth), '#') + " x "), std::string::npos);
    } else {
      EXPECT_EQ(out.errors, both_messages) << c.depth;
      EXPECT_EQ(out.source, input) << c.depth;
    }
  }
}

TEST(OutlineOpml, HeadingMarksAreBounded) {
  // Outlines after the document are dropped by the parser but still deepen
  // the walk; their headings stop growing at the bound.
  std::string late;
  // These are never closed, so each one is a level deeper than the last and the depth runs far
  // past the bound.
  for (int i = 0; i < 300; ++i) late += "<outline text=\"x\">";
  converted out = convert(opml_document("<outline text=\"A\"/>") + late, opml);
  EXPECT_EQ(out.errors, syntax_error);
  // At the bound a heading has 100 marks on each side. With " x " and the line end that makes 204
  // characters.
  const std::string longest = std::string(100, '#') + " x " + std::string(100, '#') + "\n";
  EXPECT_TRUE(out.source.find(longest) != std::string::npos);
  EXPECT_TRUE(out.source.find(std::string(101, '#')) == std::string::npos);
  // Without a bound the output would grow with the square of the depth. With it, 300 headings stay
  // under 300 times 204 characters, as the first ones are shorter.
  EXPECT_LT(out.source.size(), 300u * longest.size());
}

TEST(OutlineOpml, LengthLimitsOnlyTheTokenising) {
  const std::string document = opml_document("<outline text=\"A\"/>");
  const std::string input = document + "<outline text=\"after\"/>\nMore text\n";
  converted whole = convert(input, opml);
  // The outline after the document is converted too, while the plain text behind it is dropped.
  EXPECT_EQ(whole.source, "# A #\n# after #\n");

  // The tags past the length are not read, yet the whole converted text is parsed.
  converted limited = convert(input, opml, document.size());
  EXPECT_EQ(limited.source, "# A #\n");
  EXPECT_EQ(limited.document_length, limited.source.size());

  // Not accepted within the length: the whole source is parsed as it is.
  converted cut = convert(input, opml, document.size() - 10);
  // The closing opml tag starts 8 bytes before the document's end, so a length 10 bytes short
  // leaves it out and the document stays incomplete.
  EXPECT_EQ(cut.source, input);
  EXPECT_EQ(cut.errors, both_messages);
  EXPECT_EQ(cut.document_length, input.size());
}

TEST(OutlineOpml, WinsOverItmzInput) {
  // Reading this text as an archive would fail with a message from the zip reader; the empty
  // errors below show that this was not tried.
  converted out = convert(opml_document("<outline text=\"A\"/>"), opml | itmz);
  EXPECT_EQ(out.source, "# A #\n");
  EXPECT_EQ(out.errors, "");
}

TEST(OutlineOpml, ParsingAgainReadsTheConvertedText) {
  test_engine engine(opml_document("<outline text=\"A\"/>"), opml);
  engine.e->root = engine_parse(engine.e, ENGINE_WHOLE_SOURCE);
  EXPECT_STREQ(engine.source(), "# A #\n");
  // The converted text is not OPML: parsed again, it stays as it is.
  testing::internal::CaptureStderr();
  engine.e->root = engine_parse(engine.e, ENGINE_WHOLE_SOURCE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), both_messages);
  EXPECT_STREQ(engine.source(), "# A #\n");
  // The refusal does not stop the parse: the text left in the source is parsed as Markdown and
  // gives its heading again.
  EXPECT_EQ(block_structure(engine.e->root->child), "62 60");
}

// --- ITMZ ------------------------------------------------------------------

std::string itmz_kinds(const std::string &xml) {
  // The scanner keeps its own position, so each call to itmz_scan returns the next token and zero
  // marks the end.
  itmz_scanner scanner = itmz_scanner_over(xml.c_str(), xml.size());
  std::string kinds;
  while (uint16_t kind = itmz_scan(&scanner, xml.size())) {
    // The cursor must stay within the text after every token, also when a tag is cut off.
    EXPECT_LE(scanner.cursor, xml.size());
    kinds += (kinds.empty() ? "" : " ") + std::to_string(kind);
  }
  return kinds;
}

TEST(OutlineItmz, TagKinds) {
  // A marker topic is matched strictly: text="..." with double quotes, no spaces around the equals
  // sign and at most two attributes before it. What fails this is an ordinary topic (5), or a
  // self-closed one (9). A plain opening topics tag gives 3, but with an attribute or a space
  // before its end it reads as a topic. Runs of whitespace are tokens of their own (50), and other
  // text between tags yields none.
  const kinds_case cases[] = {
      // The spaces of a skipped declaration are whitespace tokens like any other.
      {"<?xml version=\"1.0\"?>\n<iThoughts version=\"5\"></ITHOUGHTS>", "50 50 1 2"},
      {"<topics></topics><topic></topic><relationships><relationship/></relationships>", "3 4 5 6 10 11"},
      {"<topics a=\"1\"><topics >", "5 5"},
      {"<iThoughtsX><topicx text=\"A\">", "1 5"},
      {"<topic text=\"A\"/><topic/>", "9 9"},
      {"<topic text=\"&gt;&gt;Preamble&lt;&lt;\"/>", "9"},
      {"<topic text=\"&gt;&gt;Preamble&lt;&lt;\">", "7"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\">", "8"},
      {"<TOPIC TEXT=\"&GT;&gt;metadata&lt;&LT;\">", "8"},
      {"<topic a=\"1\" b='2' text=\"&gt;&gt;Metadata&lt;&lt;\">", "8"},
      {"<topic a=\"1\" b=\"2\" c=\"3\" text=\"&gt;&gt;Metadata&lt;&lt;\">", "5"},
      {"<topic bare text=\"&gt;&gt;Metadata&lt;&lt;\">", "8"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\" >", "5"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\" x=\"1\">", "8"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\"x=\"1\" y >", "8"},
      {"<topic text = \"&gt;&gt;Metadata&lt;&lt;\">", "5"},
      {"<topic text='&gt;&gt;Metadata&lt;&lt;'>", "5"},
      // The marker may be the tail of a longer attribute name.
      {"<topic mytext=\"&gt;&gt;Preamble&lt;&lt;\">", "7"},
      {"<topics text=\"&gt;&gt;Preamble&lt;&lt;\">", "7"},
      // A ">" inside a value ends a plain topic tag but not a marker tag.
      {"<topic text=\"a>b\">", "5"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\" x=\"a>b\"></topic>", "8 6"},
      // Both markers: the one written first decides.
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\" text=\"&gt;&gt;Preamble&lt;&lt;\">", "8"},
      {"<topic text=\"&gt;&gt;Preamble&lt;&lt;\" text=\"&gt;&gt;Metadata&lt;&lt;\">", "7"},
      {"text < topic><topic", "50 50"},
      {"<topic text=\"&gt;&gt;Metadata&lt;&lt;\" x='never closed>", "5"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(itmz_kinds(c.text), c.kinds) << c.text;
}

// Checks start and cursor, which bound the token just read.
TEST(OutlineItmz, TokensSpanTheirTags) {
  const std::string xml = "  <topic text=\"&gt;&gt;Metadata&lt;&lt;\" x=\"a>b\">tail";
  itmz_scanner scanner = itmz_scanner_over(xml.c_str(), xml.size());
  // The two leading spaces make one token, from 0 up to but not including 2.
  EXPECT_EQ(itmz_scan(&scanner, xml.size()), ITMZ_TOK_SPACE);
  EXPECT_EQ(scanner.start, 0u);
  EXPECT_EQ(scanner.cursor, 2u);
  EXPECT_EQ(itmz_scan(&scanner, xml.size()), ITMZ_TOK_METADATA_TOPIC);
  EXPECT_EQ(xml.substr(scanner.start, scanner.cursor - scanner.start),
            "<topic text=\"&gt;&gt;Metadata&lt;&lt;\" x=\"a>b\">");
  // The text "tail" gives no token, so the scan reports the end.
  EXPECT_EQ(itmz_scan(&scanner, xml.size()), 0);
}

TEST(OutlineItmz, Conversion) {
  struct conversion_case {
    std::string archive;
    std::string markdown;
    std::string errors;
  };
  const std::string preamble = "text=\"&gt;&gt;Preamble&lt;&lt;\"";
  const std::string metadata = "text=\"&gt;&gt;Metadata&lt;&lt;\"";
  // The central topic is dropped, so its children start at level one; headings, notes, metadata
  // and the preamble then come out as they do from OPML. The metadata marker works only where the
  // scanner sees a marker topic, whereas the preamble is also recognised when its topic closes
  // itself or has three attributes before the marker. The last archive shows that a stored map is
  // read as well as a deflated one and that other members are ignored.
  const conversion_case cases[] = {
      {itmz_central("<topic text=\"A\" note=\"Note of A\"><topic text=\"B\"/></topic>"),
       "# A #\nNote of A\n## B ##\n", ""},
      // Every top-level topic is dropped the same way.
      {itmz_archive(
           itmz_map("<topic text=\"C1\"><topic text=\"A\"/></topic><topic text=\"C2\"><topic text=\"B\"/>"
                    "</topic>")),
       "# A #\n# B #\n", ""},
      {itmz_central("<topic text=\"two&#10;lines\"/><topic text=\"A\"><topic text=\"x&#13;y\"/></topic>"),
       "two\nlines\n======\n# A #\nx\ry\n------\n", ""},
      {itmz_central("<topic " + preamble + " note=\"Intro\"></topic><topic " + metadata +
                    "><topic text=\"title\" note=\"Map\"/></topic><topic text=\"after\"/>"),
       "title:\tMap  \nafter:\t  \n\nIntro\n", ""},
      {itmz_central("<topic " + metadata + "></topic><topic text=\"k\" note=\"v\"/>"), "k:\tv  \n", ""},
      // A self-closed topic is no marker topic.
      {itmz_central("<topic " + metadata + " note=\"x\"/><topic text=\"A\"/>"),
       "# >>Metadata<< #\nx\n# A #\n", ""},
      {itmz_central("<topic " + preamble + " note=\"Intro\"/>"), "Intro\n", ""},
      // Three attributes before the marker make an ordinary topic.
      {itmz_central("<topic a=\"1\" b=\"2\" c=\"3\" " + metadata + "><topic text=\"k\" note=\"v\"/></topic>"),
       "# >>Metadata<< #\n## k ##\nv\n", ""},
      {itmz_central("<topic a=\"1\" b=\"2\" " + metadata + "><topic text=\"k\" note=\"v\"/></topic>"),
       "k:\tv  \n", ""},
      {itmz_central("<topic a=\"1\" b=\"2\" c=\"3\" " + preamble + " note=\"Intro\"></topic>"), "Intro\n",
       ""},
      {itmz_central("<topicx text=\"A\"></topic>"), "# A #\n", ""},
      // A surplus closing tag takes the walk below the central topic's level.
      {itmz_archive(itmz_map("<topic text=\"C\"><topic text=\"A\"/></topic></topic><topic text=\"B\"/>")),
       "# A #\n B \n", syntax_error},
      // Without the topics element, and with a central topic that closes itself.
      {itmz_archive("<iThoughts><topic text=\"C\"><topic text=\"A\"/></topic></iThoughts>"), "# A #\n", ""},
      {itmz_archive("<iThoughts><topic text=\"C\"/><topic text=\"A\"/></iThoughts>"), "# A #\n", ""},
      {zip_archive_bytes({{"MapData.XML", itmz_map("<topic text=\"C\"><topic text=\"A\"/></topic>")}}),
       "# A #\n", ""},
      {zip_archive_bytes({{"mapdata.xml", itmz_map("<topic text=\"C\"><topic text=\"A\"/></topic>"), false},
                          {"assets/picture.png", std::string(5000, '\x89')}}),
       "# A #\n", ""},
  };
  for (const auto &c : cases) {
    // An empty archive would be refused by the zip reader and hide what the case is about.
    ASSERT_FALSE(c.archive.empty());
    converted out = convert(c.archive, itmz);
    EXPECT_EQ(out.source, c.markdown) << c.markdown;
    EXPECT_EQ(out.errors, c.errors) << c.markdown;
    EXPECT_EQ(out.document_length, out.source.size());
  }
}

// Once the archive has been read, the map takes its place as the source. A map that the parser
// refuses is therefore left as XML text, not as the bytes of the archive.
TEST(OutlineItmz, AMapNotAcceptedStaysTheSource) {
  struct map_case {
    std::string map;
    std::string errors;
  };
  const map_case cases[] = {
      {"", both_messages},
      {"<iThoughts><topics><topic text=\"A\"></topics></iThoughts>", both_messages},
      {"Not XML at all", both_messages},
  };
  for (const auto &c : cases) {
    converted out = convert(itmz_archive(c.map), itmz);
    EXPECT_EQ(out.source, c.map);
    EXPECT_EQ(out.errors, c.errors);
  }
}

// The offset of the first central directory header of an archive.
size_t central_directory(const std::string &archive) {
  // The search runs from the end and so finds the last header. In an archive with one member, as
  // used here, that is also the first.
  size_t at = archive.rfind(std::string("PK\x01\x02", 4));
  return at;
}

// Zip fields are little-endian: 0x7FFFFFF0 is written as F0 FF FF 7F. All four bytes from the
// offset on must already exist, since nothing is appended.
void put_u32(std::string &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Each archive fails at one of three stages, opening, validating or extracting, and the message
// tells which. In every case the bytes stay the source and are parsed as they are.
TEST(OutlineItmz, ArchivesThatDoNotOpen) {
  const std::string map = itmz_map("<topic text=\"C\"><topic text=\"A\"/></topic>");
  // Stored without compression, so that the map's text can be found and changed inside the
  // archive.
  const std::string good = zip_archive_bytes({{"mapdata.xml", map, false}});
  ASSERT_FALSE(good.empty());

  std::string broken_header = good;
  // The first member's header opens the archive with a four-byte signature, so this breaks its
  // third byte.
  broken_header[2] = 'X';  // the member's local header signature

  std::string wrong_crc = good;
  wrong_crc[good.find("<topic text=\"A\"")] = '(';  // stored data, so the bytes are the map's

  std::string other_member_crc =
      zip_archive_bytes({{"mapdata.xml", map}, {"notes.txt", "some notes", false}});
  // The map itself is intact here. The archive is still refused, because validation covers every
  // member and not just the one that is needed.
  other_member_crc[other_member_crc.find("some notes")] = 'S';

  // Sizes that lie, in the directory only and in both headers.
  std::string huge_size = good;
  // In a central directory header the compressed size is at offset 20 and the uncompressed size at
  // 24. In the local header, which starts at offset 0 here, they are at 18 and 22.
  put_u32(huge_size, central_directory(good) + 24, 0x7FFFFFF0);
  std::string both_small = good;
  put_u32(both_small, central_directory(good) + 20, 10);
  put_u32(both_small, central_directory(good) + 24, 10);
  put_u32(both_small, 18, 10);
  put_u32(both_small, 22, 10);

  struct archive_case {
    const char *what;
    std::string bytes;
    const char *errors;
  };
  // The record that ends a zip archive takes at least 22 bytes. So 21 bytes are too few to hold
  // one, and 22 letters are long enough but carry no signature.
  const archive_case cases[] = {
      {"21 bytes", good.substr(good.size() - 21), "mz_zip_reader_init_mem() failed.\n"},
      {"22 bytes of text", std::string(22, 'x'), "mz_zip_reader_init_mem() failed.\n"},
      {"empty", "", "mz_zip_reader_init_mem() failed.\n"},
      {"truncated", good.substr(0, good.size() - 10), "mz_zip_reader_init_mem() failed.\n"},
      {"a broken member header", broken_header, "mz_zip_validate_archive failed.\n"},
      {"wrong CRC-32", wrong_crc, "mz_zip_validate_archive failed.\n"},
      {"another member's wrong CRC-32", other_member_crc, "mz_zip_validate_archive failed.\n"},
      {"no map", zip_archive_bytes({{"other.xml", map}}), "mz_zip_reader_extract_to_mem() failed.\n"},
      {"map in a folder", zip_archive_bytes({{"maps/mapdata.xml", map}}),
       "mz_zip_reader_extract_to_mem() failed.\n"},
      {"huge declared size", huge_size, "mz_zip_validate_archive failed.\n"},
      {"small declared sizes", both_small, "mz_zip_validate_archive failed.\n"},
  };
  for (const auto &c : cases) {
    converted out = convert(c.bytes, itmz);
    EXPECT_EQ(out.errors, c.errors) << c.what;
    EXPECT_EQ(out.source, c.bytes) << c.what;
    EXPECT_EQ(out.document_length, c.bytes.size()) << c.what;
  }
}

TEST(OutlineItmz, MapsPastTheSizeLimitAreRefused) {
  // Deflated, the map is small; inflated it is one byte over the limit.
  const std::string map = itmz_map("<topic text=\"C\"><topic text=\"A\"/></topic>") + std::string(4000, ' ');
  const std::string archive = zip_archive_bytes({{"mapdata.xml", map}});
  // Makes sure that the archive is far smaller than the limits used below, so that a refusal can
  // only come from the inflated size.
  ASSERT_LT(archive.size(), 1000u);

  testing::internal::CaptureStderr();
  DString *refused = itmz_archive_map(archive.data(), archive.size(), map.size() - 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "mz_zip_reader_extract_to_mem() failed.\n");
  EXPECT_EQ(refused, nullptr);

  // The limit is inclusive: a map of exactly that size is read.
  DString *read = itmz_archive_map(archive.data(), archive.size(), map.size());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(read->buffer, read->length), map);
  // The buffer ends with a NUL that its length does not count.
  EXPECT_EQ(read->buffer[read->length], '\0');
  dstring_free(read, true);
}

TEST(OutlineItmz, EveryTruncationFailsCleanly) {
  const std::string good = itmz_central("<topic text=\"A\" note=\"n\"><topic text=\"B\"/></topic>");
  // Starts with an empty input and ends one byte short of the whole. The record that closes the
  // archive comes last, so every one of these cuts damages it. The test asks for some message, not
  // a particular one, and for the cut bytes to remain the source.
  for (size_t length = 0; length < good.size(); ++length) {
    converted out = convert(good.substr(0, length), itmz);
    EXPECT_FALSE(out.errors.empty()) << length;
    EXPECT_EQ(out.source, good.substr(0, length)) << length;
  }
}

}  // namespace
