/*
 * Checks what an export leaves behind in the engine and in its output: link and note records,
 * labels, pad settings, assets and the written text. `parsed` only parses a text, while `prepared`
 * also runs an export with FORMAT_NONE, which fills the records and changes the tree without
 * output. Because an export uses up its parse, a test that exports again needs a new parse or a
 * new engine. Tests that call the lookup functions directly make a scratch pad on a parsed engine
 * and free it before that engine goes. Most tests loop over a table of cases and stream the input
 * into the failure message. Tests of random values set the process-wide rand() sequence
 * themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "definitions.h"
#include "export_test_support.h"
#include "labels.h"
#include "metadata.h"
#include "reference_lookup.h"
#include "string_table.h"
#include "token_types.h"

namespace {

constexpr uint64_t notes = ext::notes;
constexpr uint64_t compat = ext::compatibility_mode;

// A std::string must not be built from a null pointer, so null gets a text of its own. "(none)"
// and "" stay different results: a missing title is not an empty one.
std::string text_or_none(const char *text) { return text ? text : "(none)"; }

// Joins the list in its stored order, so a test compares order as well as content: class=x
// followed by width=3 gives "class=x;width=3". A null list gives "". Keys and values must not be
// null, as both are appended as C strings.
std::string attributes_text(const link_attribute *a) {
  std::string text;
  for (; a; a = a->next) text += (text.empty() ? "" : ";") + std::string(a->key) + "=" + a->value;
  return text;
}

// Null when the parse made no link record. The record belongs to the engine inside p, so the
// pointer must not outlive p.
link_record *first_link(const prepared &p) {
  return p.e()->links->count ? static_cast<link_record *>(p.e()->links->items[0]) : nullptr;
}

TEST(StringTable, KeepsTheFirstValueOfAKeyAndTheInsertionOrder) {
  string_table *table = string_table_new();
  // The values are never set or read; only their addresses are compared, which tells the first
  // entry of a key from the second.
  int values[300];
  std::string keys[300];
  // Rounds 0 to 149 add new keys and rounds 150 to 299 repeat them: round 150 adds "key0" again
  // with &values[150], and the lookup below must still give &values[0]. The strings live in an
  // array that outlasts the table, so their pointers hold until it is freed.
  for (int i = 0; i < 300; ++i) {
    keys[i] = "key" + std::to_string(i % 150);  // every key twice
    string_table_add(table, keys[i].c_str(), &values[i]);
  }
  EXPECT_EQ(string_table_count(table), 150u);
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(string_table_find(table, keys[i].c_str()), &values[i]);
    // Position i holds the i-th distinct key, so the repeated adds neither move an entry nor
    // append one.
    EXPECT_EQ(string_table_value_at(table, static_cast<uint64_t>(i)), &values[i]);
  }
  EXPECT_EQ(string_table_find(table, "Key1"), nullptr);  // byte-exact keys
  // An empty key is refused, and the return value says so.
  EXPECT_FALSE(string_table_add(table, "", &values[0]));
  string_table_free(table);
}

TEST(Definitions, LinkDefinitionsBecomeRecords) {
  struct link_case {
    const char *text;
    // The label drops blanks and the clean text folds them to one: "Foo  Bar" gives "foobar" and
    // "foo bar". A title of "(none)" expects a null pointer; attributes of "" expect an empty
    // list.
    const char *label, *clean_text, *url, *title, *attributes;
  } cases[] = {
      {"[Foo  Bar]: http://x.com \"T\"\n", "foobar", "foo bar", "http://x.com", "T", ""},
      // In angle brackets a destination may hold spaces (cleaned to one).
      {"[foo]: <http://x  y> \"T\"\n", "foo", "foo", "http://x y", "T", ""},
      {"[bar]: http://z.com\n  'Title'\n", "bar", "bar", "http://z.com", "Title", ""},
      {"[baz]: http://a.b class=x  width=3\n", "baz", "baz", "http://a.b", "(none)", "class=x;width=3"},
      {"[q]: /u \"T\" class=x\n", "q", "q", "/u", "T", "class=x"},
      // The title and attributes may stand on the next line, indented or not.
      {"[r]: http://x.org\n    \"T\" width=30\n", "r", "r", "http://x.org", "T", "width=30"},
      {"[r]: http://x.org\n\t'T' class=a  id=b \n", "r", "r", "http://x.org", "T", "class=a;id=b"},
      {"[r]: http://x.org\n\"T\" width=30\nwidth=40\n", "r", "r", "http://x.org", "T", "width=30"},
      {"[a]: <http://x.y/a b>\n\"T4\"\n", "a", "a", "http://x.y/a b", "T4", ""},
      {"[a]: <http://x.y/a b>  \n  'T4' id=b\n", "a", "a", "http://x.y/a b", "T4", "id=b"},
      // Other text after the title keeps the line out of the definition.
      {"[r]: http://x.org\n    \"T\" width=30 and more\n", "r", "r", "http://x.org", "(none)", ""},
      // A title may run over lines, and stand in parentheses after the address.
      {"[t]: /u \"one\ntwo\" id=t\n", "t", "t", "/u", "one\ntwo", "id=t"},
      {"[t]: /u\n  'one\n  two'\n", "t", "t", "/u", "one\ntwo", ""},
      {"[p]: /u (T) class=x\n", "p", "p", "/u", "T", "class=x"},
      {"[p]: (/u) (one\ntwo)\n", "p", "p", "/u", "one\ntwo", ""},
      // References are the characters they name, once.
      {"[e]: /e?a=1&amp;b=&#X41;&#0;&bogus; \"AT&amp;T\"\n", "e", "e", "/e?a=1&b=A\uFFFD&bogus;", "AT&T", ""},
  };
  for (const auto &c : cases) {
    prepared p(c.text, notes);
    link_record *link = first_link(p);
    // Stops the whole test, since the checks below read through the pointer.
    ASSERT_NE(link, nullptr) << c.text;
    EXPECT_EQ(text_or_none(link->label), c.label) << c.text;
    EXPECT_EQ(text_or_none(link->clean_text), c.clean_text) << c.text;
    EXPECT_EQ(text_or_none(link->url), c.url) << c.text;
    EXPECT_EQ(text_or_none(link->title), c.title) << c.text;
    EXPECT_EQ(attributes_text(link->attributes), c.attributes) << c.text;
    EXPECT_EQ(link->kind_flags, LINK_REFERENCE);
  }
  // Attributes are refused in compatibility mode: no record at all.
  EXPECT_EQ(prepared("[q]: /u \"T\" class=x\n", compat).e()->links->count, 0u);
  EXPECT_EQ(prepared("[q]: /u \"T\"\n", compat).e()->links->count, 1u);
  // There a title line with attributes is no part of the definition.
  prepared titled("[q]: /u\n  \"T\" class=x\n", compat);
  // The record must exist before items[0] is read; the next check then shows that the refused
  // title line costs only the title, not the definition.
  ASSERT_EQ(titled.e()->links->count, 1u);
  EXPECT_EQ(static_cast<link_record *>(titled.e()->links->items[0])->title, nullptr);
}

TEST(Definitions, AttributeLists) {
  struct attribute_case {
    // A single line break separates attributes and a blank line ends the list. Text that breaks
    // the form ends the reading but keeps what came before it: "a=bc=d" gives a=bc, while "x = 1"
    // gives nothing.
    const char *text, *parsed;
  } cases[] = {
      {"width=300 style='x'", "width=300;style='x'"},  // single quotes stay
      {"a=\"b c\"d=e", "a=b c;d=e"},                   // no separator needed after quotes
      {"width=50%", "width=50%"},                      // a percentage keeps its sign
      {"width=50% height=30%", "width=50%;height=30%"},
      {"width=50%%", "width=50%"},
      {"width=%", ""},
      {"a=bc=d", "a=bc"},
      {"x = 1", ""},
      {"a=b\n c=d", "a=b;c=d"},
      {"a=b\n\nc=d", "a=b"},
      {"a=\"x\ny\"", ""},
      {"k=\xC2\xA0v", "k=v"},
      {"_k:1.x-y=ok", "_k:1.x-y=ok"},
  };
  for (const auto &c : cases) {
    // Works on bare text without an engine, so the list belongs to the caller and is freed here.
    link_attribute *attributes = attributes_from_text(c.text);
    EXPECT_EQ(attributes_text(attributes), c.parsed) << c.text;
    attributes_free(attributes);
  }
}

TEST(Definitions, NoteDefinitionsBecomeRecords) {
  prepared p(
      "[>  HTML ]: Hypertext  Markup Language\n\n[?Term]: A term.\n\n[#Smith]: Smith, J.\n\n"
      "[^Note]: Text.\n\n[^two]: More.\n",
      notes);
  md_engine *e = p.e();
  ASSERT_EQ(e->abbreviations->count, 1u);
  auto *abbreviation = static_cast<note_record *>(e->abbreviations->items[0]);
  // For an abbreviation the label keeps the short form in its case, with outer blanks trimmed, and
  // the clean text holds the expansion with inner blanks folded.
  EXPECT_STREQ(abbreviation->label, "HTML");
  EXPECT_STREQ(abbreviation->clean_text, "Hypertext Markup Language");
  ASSERT_EQ(e->glossary->count, 1u);
  EXPECT_STREQ(static_cast<note_record *>(e->glossary->items[0])->clean_text, "Term");
  ASSERT_EQ(e->citations->count, 1u);
  // For citations and footnotes the clean text keeps the marker, "#smith", while the label is the
  // same word without it. Both are in lower case.
  EXPECT_STREQ(static_cast<note_record *>(e->citations->items[0])->clean_text, "#smith");
  EXPECT_STREQ(static_cast<note_record *>(e->citations->items[0])->label, "smith");
  ASSERT_EQ(e->footnotes->count, 2u);
  auto *footnote = static_cast<note_record *>(e->footnotes->items[0]);
  EXPECT_STREQ(footnote->clean_text, "^note");
  EXPECT_STREQ(footnote->label, "note");
  ASSERT_NE(footnote->content, nullptr);
  EXPECT_EQ(footnote->content->type, BLOCK_PARAGRAPH);
  // Nothing in this text cites the note, so its number is still -1 after the preparation.
  EXPECT_EQ(footnote->use_number, -1);
  // Preparation blanks the definition blocks in the tree. The footnote's paragraph remains
  // reachable through its record, as checked above.
  for (uint64_t i = 0; i < e->definitions->count; ++i)
    EXPECT_EQ(static_cast<token *>(e->definitions->items[i])->type, BLOCK_EMPTY);
}

TEST(Definitions, HeaderAndTableLinks) {
  // The temporary engine lives to the end of the full statement, so the URL may be read inside it
  // but not kept for a later line.
  EXPECT_STREQ(first_link(prepared("# Intro\n", 0))->url, "#intro");
  // A label in brackets at the end of the header replaces the one made from its text.
  EXPECT_STREQ(first_link(prepared("# Intro [start]\n", 0))->url, "#start");
  EXPECT_EQ(prepared("# Intro\n", ext::no_labels).e()->links->count, 0u);

  struct caption_case {
    const char *caption, *url;  // url none: not a caption
  } cases[] = {
      {"[Sales]", "#sales"},        {"[Sales][s2019]", "#s2019"},    {"[Sales] [x]", "#sales"},
      {"[Sales]  [x]", "#sales"},   {"[Sales] more words", nullptr},  // text after the brackets: a paragraph,
                                                                      // not a caption
      {"[Sales][x] more", nullptr},
  };
  for (const auto &c : cases) {
    // The caption follows the table with no blank line between. A second bracket names the table
    // only if it touches the first: "[Sales][s2019]" gives #s2019, but "[Sales] [x]" falls back to
    // #sales.
    prepared p(std::string("| a |\n|---|\n| 1 |\n") + c.caption + "\n", 0);
    link_record *link = first_link(p);
    // Both sides go through text_or_none, so a missing record and an expected null meet as
    // "(none)".
    EXPECT_EQ(text_or_none(link ? link->url : nullptr), text_or_none(c.url)) << c.caption;
  }
}

TEST(Definitions, HeaderLabels) {
  parsed p("# Chapter One\n\n# Intro [start] #\n\n# Title [a][b]\n", 0);
  auto header = [&](int i) { return static_cast<token *>(p.e()->headers->items[i]); };
  scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
  char *labels[3];
  // Each label is allocated for the caller, who frees it. Only a single trailing bracket counts as
  // a label: "Intro [start]" gives "start", but "Title [a][b]" takes the letters of the whole line
  // and gives "titleab".
  for (int i = 0; i < 3; ++i) labels[i] = label_from_header(p.source(), header(i), pad);
  EXPECT_STREQ(labels[0], "chapterone");
  EXPECT_STREQ(labels[1], "start");
  EXPECT_STREQ(labels[2], "titleab");
  for (char *label : labels) free(label);

  // Random labels: 1 to 32000, the same for the same seed and counter.
  pad->extension_bits |= ext::random_header_labels;
  // The seed is set by hand, in place of the one drawn when the pad was made, so the test does not
  // depend on rand().
  pad->label_seed = 1234;
  char *first = label_from_header(p.source(), header(0), pad);
  // Puts the counter back so that the second call draws at the same place as the first. Without it
  // the labels would come from different draws and could differ.
  pad->labels_drawn = 0;
  char *again = label_from_header(p.source(), header(0), pad);
  EXPECT_STREQ(first, again);
  int value = atoi(first);
  EXPECT_GE(value, 1);
  EXPECT_LE(value, 32000);
  free(first);
  free(again);
  scratch_pad_free(pad);
}

TEST(ScratchPad, TheFirstRecordOfAKeyWins) {
  // Definitions come before header links; of two definitions the first counts.
  EXPECT_EQ(exported("# Foo\n\n[Foo]: /def\n\n[Foo]: /second\n\n[Foo]\n", 0x214),
            "<h1 id=\"foo\">Foo</h1>\n\n<p><a href=\"/def\">Foo</a></p>");
  // The pad's metadata lookup follows the same rule, and it ignores the case of the key.
  prepared p("Title: first\nTitle: second\n\nx\n", 0);
  scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
  EXPECT_STREQ(metadata_value_for_key(pad, "Title"), "first");
  EXPECT_STREQ(metadata_value_for_key(pad, "TITLE"), "first");
  EXPECT_EQ(metadata_value_for_key(pad, "author"), nullptr);
  scratch_pad_free(pad);
}

TEST(ScratchPad, MetadataSettings) {
  // The first four columns are the input, apart from the expected values after the format. A
  // header level key for one format beats the general one in either order, and does not reach the
  // asset variants of HTML. An unknown language such as "German" gives English, while no language
  // at all leaves 0.
  struct settings_case {
    const char *metadata;
    uint64_t extensions;
    int16_t format;
    int16_t header_level, language, quotes, resulting_format;
    // Expected only where a key beyond the settings, here Title, is present and neither the
    // snippet nor the no_metadata bit is given.
    bool complete;
  } cases[] = {
      {"", 0, FORMAT_HTML, 1, 0, 0, FORMAT_HTML, false},
      {"Base Header Level: 3\n", 0, FORMAT_HTML, 3, 0, 0, FORMAT_HTML, false},
      {"Base Header Level: 3\nBase Header Level: 4\n", 0, FORMAT_HTML, 3, 0, 0, FORMAT_HTML, false},
      {"HTML Header Level: 2\nBase Header Level: 4\n", 0, FORMAT_HTML, 2, 0, 0, FORMAT_HTML, false},
      {"Base Header Level: 4\nHTML Header Level: 2\n", 0, FORMAT_HTML, 2, 0, 0, FORMAT_HTML, false},
      {"HTML Header Level: 2\n", 0, FORMAT_HTML_RECORDING_ASSETS, 1, 0, 0, FORMAT_HTML_RECORDING_ASSETS,
       false},
      {"HTML Header Level: 2\n", 0, FORMAT_HTML_WITH_ASSETS, 1, 0, 0, FORMAT_HTML_WITH_ASSETS, false},
      {"EPUB Header Level: 2\n", 0, FORMAT_EPUB, 2, 0, 0, FORMAT_EPUB, false},
      {"LaTeX Header Level: 2\n", 0, FORMAT_MEMOIR, 2, 0, 0, FORMAT_MEMOIR, false},
      {"Language: De\n", 0, FORMAT_HTML, 1, LANG_DE, QUOTES_GERMAN, FORMAT_HTML, false},
      {"Language: de-DE\n", 0, FORMAT_HTML, 1, LANG_EN, QUOTES_ENGLISH, FORMAT_HTML, false},
      {"Language: German\n", 0, FORMAT_HTML, 1, LANG_EN, QUOTES_ENGLISH, FORMAT_HTML, false},
      {"Language: he\n", 0, FORMAT_HTML, 1, LANG_HE, QUOTES_ENGLISH, FORMAT_HTML, false},
      {"Language: fr\nQuotes Language: swedish\n", 0, FORMAT_HTML, 1, LANG_FR, QUOTES_SWEDISH, FORMAT_HTML,
       false},
      {"Quotes Language: GermanGuillemets\n", 0, FORMAT_HTML, 1, 0, QUOTES_GERMAN_GUILLEMETS, FORMAT_HTML,
       false},
      {"LaTeX Mode: Beamer\n", 0, FORMAT_LATEX, 1, 0, 0, FORMAT_BEAMER, false},
      {"LaTeX Mode: memoir\n", 0, FORMAT_LATEX, 1, 0, 0, FORMAT_MEMOIR, false},
      {"LaTeX Mode: beamer\n", 0, FORMAT_HTML, 1, 0, 0, FORMAT_HTML, false},
      {"Language: de\nTitle: x\n", 0, FORMAT_HTML, 1, LANG_DE, QUOTES_GERMAN, FORMAT_HTML, true},
      {"Title: x\n", ext::snippet, FORMAT_HTML, 1, 0, 0, FORMAT_HTML, false},
      {"Title: x\n", ext::no_metadata, FORMAT_HTML, 1, 0, 0, FORMAT_HTML, false},
  };
  for (const auto &c : cases) {
    // The added line break makes the blank line that ends the metadata; with empty metadata the
    // text simply starts with that blank line.
    parsed p(std::string(c.metadata) + "\nBody\n", c.extensions);
    // A new pad for each case, because the settings are written into the pad and would carry over.
    // The format goes in here and may come out changed: FORMAT_LATEX with "LaTeX Mode: Beamer"
    // becomes FORMAT_BEAMER.
    scratch_pad *pad = scratch_pad_new(p.e(), c.format);
    process_metadata_settings(p.e(), pad);
    EXPECT_EQ(pad->header_level_base, c.header_level) << c.metadata;
    EXPECT_EQ(pad->language, c.language) << c.metadata;
    EXPECT_EQ(pad->quotes_language, c.quotes) << c.metadata;
    EXPECT_EQ(pad->output_format, c.resulting_format) << c.metadata;
    EXPECT_EQ(pad_has_bit(pad, ext::complete_document), c.complete) << c.metadata;
    scratch_pad_free(pad);
  }
  parsed bibliography("bibtex: refs.bib\n\nx\n", 0);
  scratch_pad *pad = scratch_pad_new(bibliography.e(), FORMAT_HTML);
  process_metadata_settings(bibliography.e(), pad);
  EXPECT_STREQ(pad->bibtex_path, "refs.bib");
  scratch_pad_free(pad);
}

TEST(ScratchPad, RandomSeedsAreDrawnFootnoteFirst) {
  parsed p("x\n", ext::random_note_ids | ext::random_header_labels);
  // The first srand is for learning the two expected draws, the second rewinds the sequence for
  // the pad. The parse stands before both, so nothing it might draw can shift them. One more draw
  // inside scratch_pad_new ahead of either seed would break the match.
  srand(77);
  int first = rand() % 32000, second = rand() % 32000;
  srand(77);
  scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
  EXPECT_EQ(pad->footnote_seed, first);
  EXPECT_EQ(pad->label_seed, second);
  scratch_pad_free(pad);
}

TEST(ScratchPad, RawFilters) {
  struct filter_case {
    const char *filter;
    int16_t format;
    bool matches;
  } cases[] = {
      {"html", FORMAT_HTML, true},    {"html5", FORMAT_HTML, true},          {"html", FORMAT_EPUB, false},
      {"epub", FORMAT_HTML, false},   {"epub", FORMAT_EPUB, true},           {"latex", FORMAT_BEAMER, true},
      {"latex", FORMAT_MEMOIR, true}, {"odt", FORMAT_ODF_WITH_ASSETS, true}, {"*", FORMAT_LATEX, true},
      {"{=*}", FORMAT_ODF, true},     {"html", FORMAT_OPML, true},           {"latex", FORMAT_HTML, false},
  };
  // A filter may come bare or in its braces, "*" and "{=*}" alike. "html" covers OPML but not
  // EPUB, and "latex" covers Beamer and Memoir too.
  for (const auto &c : cases) EXPECT_EQ(raw_filter_matches_format(c.filter, c.format), c.matches) << c.filter;
  EXPECT_FALSE(raw_filter_matches_format(nullptr, FORMAT_HTML));
}

TEST(Export, FormatsWithoutAWriterWriteNothing) {
  // The list needs one element type, so each constant is made an int16_t.
  for (int16_t format : {int16_t{FORMAT_NONE}, int16_t{FORMAT_DOCX}, int16_t{14}, int16_t{-1}})
    EXPECT_EQ(exported("# A\n\nText\n", 0x212, format), "") << format;
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". EPUB
  // gives a complete document even without extension bits, HTML only the fragment.
  EXPECT_EQ(exported("Text\n", 0, FORMAT_EPUB).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(exported("Text\n", 0, FORMAT_HTML), "<p>Text</p>");
}

TEST(Export, AssetsGoToTheEngineInTheOrderStored) {
  srand(5);
  parsed p("CSS: s.css\n\n![a](a.png) ![b](b.png) ![again](a.png)\n", 0);
  DString *out = dstring_new(nullptr);
  engine_export(out, p.e(), FORMAT_EPUB);
  std::string html(out->buffer, out->length);
  dstring_free(out, true);
  std::string urls;
  // The list belongs to the engine and is still there after the export. a.png is shown twice in
  // the text but stored once, at its first use, hence "s.css a.png b.png ".
  for (const asset *a = p.e()->assets; a; a = a->next) {
    urls += std::string(a->source_url) + " ";
    EXPECT_EQ(strlen(a->stored_name), 36u);
    EXPECT_NE(html.find(std::string("assets/") + a->stored_name), std::string::npos);
  }
  EXPECT_EQ(urls, "s.css a.png b.png ");
  // The output names the stored copy alone; the source address must be gone.
  EXPECT_EQ(html.find("a.png"), std::string::npos);

  // An empty address stores nothing.
  EXPECT_NE(exported("Title: x\nCSS: \n\nBody\n", 0, FORMAT_EPUB).find("href=\"\""), std::string::npos);

  // Recording keeps the URLs in the output.
  parsed recorded("![a](a.png)\n", 0);
  out = dstring_new(nullptr);
  engine_export(out, recorded.e(), FORMAT_HTML_RECORDING_ASSETS);
  EXPECT_NE(std::string(out->buffer).find("src=\"a.png\""), std::string::npos);
  ASSERT_NE(recorded.e()->assets, nullptr);
  EXPECT_STREQ(recorded.e()->assets->source_url, "a.png");
  dstring_free(out, true);
}

// The export of a parse, what it wrote and what it said.
struct export_result {
  // What engine_export returned, kept apart from the output because a refused export and a format
  // without a writer both give an empty text.
  bool written;
  std::string output, messages;
};
export_result export_of(md_engine *e, int16_t format) {
  // GoogleTest allows one stderr capture at a time, so this must not be called inside another
  // capture, and each start needs its matching GetCapturedStderr.
  testing::internal::CaptureStderr();
  DString *out = dstring_new(nullptr);
  const bool written = engine_export(out, e, format);
  // Braces evaluate from left to right and copy the buffer here, before the string is freed below.
  export_result result{written, std::string(out->buffer, out->length),
                       testing::internal::GetCapturedStderr()};
  dstring_free(out, true);
  return result;
}

// An export changes the parse it writes: every further export of the same
// parse is refused without a word; a new parse exports again, and alike.
TEST(Export, AParseExportsOnceAndAgainAfterANewParse) {
  // Cites one of each kind of note and adds code and critic markup, so that an export has many
  // parts of the parse to change. The test parses by itself, as it needs two parses on one engine.
  test_engine t(
      "x[^1] [>A] A [?G] [#c] `code` {++add++}\n\n[^1]: n\n\n[>A]: Alpha\n\n[?G]: Gee\n\n[#c]: Cee\n\n# H\n",
      notes | ext::critic_markup);
  std::string first;
  for (int parse = 0; parse < 2; ++parse) {
    t.e->root = engine_parse(t.e, ENGINE_WHOLE_SOURCE);
    const export_result html = export_of(t.e, FORMAT_HTML);
    EXPECT_TRUE(html.written);
    EXPECT_EQ(html.messages, "");
    // The first round stores its output and compares it with itself; the second round is the real
    // comparison, between two parses.
    if (first.empty()) first = html.output;
    EXPECT_EQ(html.output, first);
    for (int16_t format : {int16_t{FORMAT_HTML}, int16_t{FORMAT_LATEX}, int16_t{FORMAT_NONE}}) {
      const export_result again = export_of(t.e, format);
      EXPECT_FALSE(again.written) << format;
      EXPECT_EQ(again.output, "") << format;
      EXPECT_EQ(again.messages, "") << format;
    }
    // Refused as well, with null in place of a pad, so there is no pad to finish.
    EXPECT_EQ(engine_prepare_export(t.e, FORMAT_DOCX), nullptr);
  }
  // Identical outputs could both lack the notes; these checks show that the footnote, glossary and
  // citation lists and the insertion were really written.
  EXPECT_NE(first.find("<li id=\"fn:1\">"), std::string::npos);
  EXPECT_NE(first.find("<li id=\"gn:1\">"), std::string::npos);
  EXPECT_NE(first.find("<li id=\"cn:1\">"), std::string::npos);
  EXPECT_NE(first.find("<ins>add</ins>"), std::string::npos);
}

// A row token followed by a separator line whose cells start at the given
// offsets of the source.
struct separator_row {
  // Only row is the head of the chain; line hangs behind it as row->next, which is where the
  // alignment reader finds it.
  token *row, *line;
  separator_row(const char *source) {
    row = token_new(TABLE_ROW, 0, 0);
    line = token_new(LINE_TABLE_SEPARATOR, 0, strlen(source));
    row->next = line;
    line->prev = row;
    // A cell starts after each "|" that has more text behind it on the line. In "|:---+|\n" the
    // bar at 0 gives a cell at 1, and the bar at 6 gives none because a line break follows. The
    // cells get length 1, so only their start offsets mean anything.
    for (size_t i = 0; source[i]; ++i)
      if (source[i] == '|' && source[i + 1] && source[i + 1] != '\n')
        token_append_child(line, token_new(TABLE_CELL, i + 1, 1));
  }
  // Frees line and its cells along with row. Do not copy a separator_row: both copies would free
  // the same chain.
  ~separator_row() { token_chain_free(row); }
};

TEST(ReferenceLookup, ColumnAlignments) {
  struct alignment_case {
    // One letter for each column: l, c, r or n for none, in upper case when the cell ends in "+".
    // A blank among the marks or other text in the cell gives n.
    const char *row, *letters;
  } cases[] = {
      {"| :--- | :---: | ---: | --- |\n", "lcrn"},
      {"|:---+|\n", "L"},
      {"|:-:+|-+|==:+|\n", "CNR"},
      {"| : --- |\n", "n"},
      {"|:--- x|\n", "n"},
  };
  parsed p("x\n", 0);
  for (const auto &c : cases) {
    scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
    separator_row r(c.row);
    table_column_alignments(c.row, r.row, pad);
    EXPECT_EQ(std::string(pad->table_align, pad->table_columns), c.letters) << c.row;
    // Reading the alignments also marks the separator line as skipped.
    EXPECT_EQ(r.line->type, SKIPPED);
    scratch_pad_free(pad);
  }
  // Any number of columns.
  std::string wide = "|";
  // Even columns are left and odd ones right, so the last, 299, is 'r'. The letters end with a
  // zero at index 300, which needs room beyond the 300 columns.
  for (int i = 0; i < 300; ++i) wide += i % 2 ? "--:|" : ":--|";
  scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
  separator_row r(wide.c_str());
  table_column_alignments(wide.c_str(), r.row, pad);
  ASSERT_EQ(pad->table_columns, 300u);
  EXPECT_EQ(pad->table_align[299], 'r');
  EXPECT_EQ(pad->table_align[300], '\0');
  scratch_pad_free(pad);
}

TEST(ReferenceLookup, FenceLanguageAndUrls) {
  struct fence_case {
    const char *line, *language;
  } fences[] = {{"```python\n", "python"},
                {"```\n", "(none)"},
                {"```  ruby x\n", "ruby"},
                {"~~~ {=html}\n", "{=html}"}};
  for (const auto &c : fences) {
    // The marker covers just the three fence characters; the language is read from the line behind
    // them. No language gives null, which free accepts.
    token *marker = token_new(CODE_FENCE_MARKER, 0, 3);
    char *language = fence_language(marker, c.line);
    EXPECT_EQ(text_or_none(language), c.language) << c.line;
    free(language);
    token_free(marker);
  }
  struct url_case {
    const char *text;
    size_t max;
    bool validate;
    const char *url;
  } urls[] = {
      {"http://x.com rest", 100, true, "http://x.com"},
      {"a@b.org", 100, true, "a@b.org"},
      {"not a url", 100, true, "(none)"},
      {"<http://x>", 100, false, "http://x"},
      {"http://x.com>", 12, true, "http://x.com"},
      {"", 100, false, "(none)"},
  };
  for (const auto &c : urls) {
    size_t end = 0;
    char *url = extract_url(c.text, 0, c.max, &end, c.validate);
    EXPECT_EQ(text_or_none(url), c.url) << c.text;
    free(url);
  }
}

// A destination is read no further than its closing bracket: on a line of
// links or tags side by side, each would otherwise read the rest of the
// line. Here the text ends at the bracket, with unreadable memory after it.
TEST(ReferenceLookup, DestinationsAreReadOnlyUpToTheirBracket) {
  text_before_unreadable_page autolink("<http://x.com>");
  ASSERT_NE(autolink.text, nullptr);
  size_t end = 0;
  char *url = extract_url(autolink.text, 1, 12, &end, true);
  EXPECT_EQ(text_or_none(url), "http://x.com");
  // Reading starts at 1, after the "<", and takes 12 characters, so it ends at 13, the index of
  // the ">".
  EXPECT_EQ(end, 13u);
  free(url);

  const std::string far(5000, 'x');
  struct link_case {
    std::string markdown, url, title;
  } cases[] = {
      {"[a](b)", "b", "(none)"},
      {"[a](<b>)", "b", "(none)"},
      {"[a]()", "", "(none)"},
      {"[a](b \"t\")", "b", "t"},
      {"[a](b\"t\")", "b\"t\"", "(none)"},
      {"[a](b(c))", "b(c)", "(none)"},
      {"[[a](b)](c)", "c", "(none)"},
      {"[a](\xC3\xA9)", "\xC3\xA9", "(none)"},
      {"[a](" + far + ")", far, "(none)"},
  };
  for (const auto &c : cases) {
    parsed p(c.markdown + "\n", notes);
    // The first block of the document and then its first inline token; for "[[a](b)](c)" that is
    // the outer bracket, hence the URL "c".
    token *bracket = p.root()->child ? p.root()->child->child : nullptr;
    ASSERT_TRUE(bracket && bracket->type == PAIR_BRACKET) << c.markdown;
    // The tree of the text; its bytes from the copy that ends at the ")".
    text_before_unreadable_page copy(c.markdown);
    // The copy lacks only the line break that was added for the parse, so the token offsets fit
    // both texts.
    ASSERT_NE(copy.text, nullptr);
    scratch_pad *pad = scratch_pad_new(p.e(), FORMAT_HTML);
    int16_t skip = 0;
    bool temporary = false;
    link_record *link = resolve_bracket_link(copy.text, pad, bracket, &skip, &temporary);
    ASSERT_NE(link, nullptr) << c.markdown;
    // "[a]()" expects an empty URL, not a null one.
    EXPECT_EQ(text_or_none(link->url), c.url) << c.markdown;
    EXPECT_EQ(text_or_none(link->title), c.title) << c.markdown;
    EXPECT_EQ(skip, 1);
    // The flag marks a record made for this call alone and not kept by the engine, which is why it
    // is freed here.
    EXPECT_TRUE(temporary);
    link_free(link);
    scratch_pad_free(pad);
  }
}

}  // namespace
