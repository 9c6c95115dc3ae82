// The markup of the OPML and ITMZ writers.
#pragma once

// What the two outline forms write around a node. An ITMZ node's start tag
// carries a new random UUID after its opening.
enum outline_form { OUTLINE_OPML, OUTLINE_ITMZ };

struct outline_markup {
  outline_form form;
  const char *node_open;  // "<outline", or "<topic " before the UUID
  bool node_uuid;         // the opening goes on with uuid="…" and a space
  const char *node_close;
  const char *marker_text;    // the text attribute of a marker node, after the opening
  const char *heading_text;   // the text attribute of a heading, after the opening
  const char *note;           // ends the text value and opens the note attribute
  const char *preamble_text;  // the preamble marker's value
  const char *metadata_text;  // the metadata marker's value, with the end of its tag
};

constexpr outline_markup opml_markup = {
    OUTLINE_OPML,
    "<outline",
    false,
    "</outline>\n",
    " text=\"",
    " text=\"",
    "\" _note=\"",
    "&gt;&gt;Preamble&lt;&lt;",
    "&gt;&gt;Metadata&lt;&lt;\">\n",
};

constexpr outline_markup itmz_markup = {
    OUTLINE_ITMZ,
    "<topic ",
    true,
    "</topic>\n",
    "text=\"",
    " text=\"",
    "\" note=\"",
    "&gt;&gt;Preamble&lt;&lt;",
    "&gt;&gt;Metadata&lt;&lt;\">\n",
};

constexpr char opml_document_start[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml version=\"1.0\">\n";
constexpr char opml_title_start[] = "<head><title>";
constexpr char opml_title_end[] = "</title></head>\n";
constexpr char opml_body_start[] = "<body>\n";
constexpr char opml_document_end[] = "</body>\n</opml>\n";

constexpr char itmz_document_start[] = "<iThoughts>\n";
constexpr char itmz_document_end[] = "</topic></iThoughts>\n";  // also closes the root topic
