// Character references and raw HTML as a page takes them. A browser reads
// the HTML page, whatever HTML lets stand; an EPUB reader reads the XHTML
// page as XML, which knows five named references, no element without its
// end, no attribute without a quoted value, no "<" in a value and no "--"
// in a comment, and stops at the first fault. The XHTML page writes what
// the HTML page means in the forms XML takes.
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "html_writer.h"
#include "utf8.h"
#include "writer_shared.h"

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD";

// Follows the "<" or "</" of each element's tag that raw HTML gives the XHTML
// page, so that the balancing of the finished page tells them from the
// writer's own: only raw HTML may leave an element open or end one that is
// not. A control byte: no text reaches the page with it after a "<".
constexpr char raw_tag_mark = '\x01';

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool is_lower_case(const char *name, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (ascii_lower(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(name[i])) return false;
  return true;
}

// XML's own names, which an XHTML page keeps.
bool is_xml_reference_name(const char *name, size_t length) {
  for (const char *known : {"amp", "lt", "gt", "quot", "apos"})
    if (strlen(known) == length && memcmp(known, name, length) == 0) return true;
  return false;
}

// What ends a comment, a CDATA section, a declaration and a quoted value.
enum raw_end : int {
  COMMENT_END,
  SECTION_END,
  MARKUP_END,
  DOUBLE_QUOTE_END,
  SINGLE_QUOTE_END,
  RAW_END_COUNT
};

// Finds those ends in one raw text. A search that finds nothing from one
// place would find nothing from any later one: it is not made again, so
// that many openings left without their end cost no more than the text's
// length.
class raw_end_finder {
 public:
  explicit raw_end_finder(const char *text_end) : text_end_(text_end) {
    for (const char *&missing : missing_from_) missing = text_end + 1;
  }
  const char *find(const char *from, raw_end end) {
    static constexpr const char *ends[RAW_END_COUNT] = {"-->", "]]>", ">", "\"", "'"};
    if (from >= missing_from_[end]) return nullptr;
    const size_t length = strlen(ends[end]);
    const void *found = memmem(from, static_cast<size_t>(text_end_ - from), ends[end], length);
    if (!found) missing_from_[end] = from;
    return static_cast<const char *>(found);
  }

 private:
  const char *text_end_;
  const char *missing_from_[RAW_END_COUNT];
};

// A start tag as HTML reads one: its name, then attributes with or without
// a value, up to ">".
struct raw_attribute {
  const char *name;
  size_t name_length;
  const char *value;  // none: the attribute stands alone ("checked")
  size_t value_length;
  char quote;      // the value's quote, 0 when it has none
  bool separated;  // by a blank from what stands before it, as XML needs
};

struct raw_start_tag {
  size_t length;  // through the ">"
  size_t name_length;
  bool xml_name;  // the name is one XML takes without a namespace ("o:p" is none)
  bool self_closing;
  std::vector<raw_attribute> attributes;
};

bool is_tag_name_byte(char c) { return ascii_is_alnum(static_cast<unsigned char>(c)) || c == '-'; }

// Where a name or a value without quotes ends. A "<" ends the tag's
// reading as well: no reading then passes another tag's start but within
// quotes, so reading every "<" of a text costs no more than its length.
bool ends_tag_name(char c) { return is_blank(c) || c == '/' || c == '>' || c == '<'; }
bool ends_name(char c) { return is_blank(c) || c == '/' || c == '>' || c == '=' || c == '<'; }
bool ends_bare_value(char c) { return is_blank(c) || c == '>' || c == '<'; }

// The start tag at `text` (its "<" first); false for none: no name, a
// quote left open, a "<" outside quotes, or no ">".
bool read_start_tag(const char *text, size_t length, raw_end_finder &finder, raw_start_tag *tag) {
  size_t i = 1;
  if (i == length || !ascii_is_letter(static_cast<unsigned char>(text[i]))) return false;
  tag->xml_name = true;
  for (; i < length && !ends_tag_name(text[i]); ++i)
    tag->xml_name = tag->xml_name && is_tag_name_byte(text[i]);
  tag->name_length = i - 1;
  tag->self_closing = false;
  tag->attributes.clear();
  bool separated = true;  // a blank stands before what comes next
  while (i < length) {
    const char c = text[i];
    if (c == '<') return false;
    if (c == '>') {
      tag->length = i + 1;
      return true;
    }
    if (c == '/' && i + 1 < length && text[i + 1] == '>') {
      tag->self_closing = true;
      tag->length = i + 2;
      return true;
    }
    if (is_blank(c) || c == '/') {
      separated = c != '/';
      ++i;
      continue;
    }
    raw_attribute attribute{text + i, 0, nullptr, 0, 0, separated};
    separated = false;
    ++i;  // a first "=" belongs to the name
    while (i < length && !ends_name(text[i])) ++i;
    attribute.name_length = static_cast<size_t>(text + i - attribute.name);
    size_t j = i;
    while (j < length && is_blank(text[j])) ++j;
    if (j < length && text[j] == '=') {
      ++j;
      while (j < length && is_blank(text[j])) ++j;
      if (j < length && (text[j] == '"' || text[j] == '\'')) {
        attribute.quote = text[j];
        attribute.value = text + j + 1;
        const char *close =
            finder.find(attribute.value, attribute.quote == '"' ? DOUBLE_QUOTE_END : SINGLE_QUOTE_END);
        if (!close) return false;
        attribute.value_length = static_cast<size_t>(close - attribute.value);
        j += attribute.value_length + 2;
      } else {
        attribute.value = text + j;
        while (j < length && !ends_bare_value(text[j])) ++j;
        attribute.value_length = static_cast<size_t>(text + j - attribute.value);
      }
      i = j;
    }
    tag->attributes.push_back(attribute);
  }
  return false;
}

// An attribute name an XML reader takes without a namespace of its own:
// the names of HTML, and those of XML's and the namespaces' own prefixes.
bool is_xml_attribute_name(const char *name, size_t length) {
  const auto name_start = [](unsigned char c) { return ascii_is_letter(c) || c == '_' || c >= 0x80; };
  const auto name_byte = [&](unsigned char c) {
    return name_start(c) || ascii_is_digit(c) || c == '.' || c == '-';
  };
  size_t i = 0;
  for (const char *prefix : {"xml:", "xmlns:"})
    if (length > strlen(prefix) && memcmp(name, prefix, strlen(prefix)) == 0) i = strlen(prefix);
  if (i == length || !name_start(static_cast<unsigned char>(name[i]))) return false;
  while (++i < length)
    if (!name_byte(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Whether HTML reads the attribute: the first of a name, in any letter
// case, counts.
bool is_first_of_its_name(const raw_start_tag &tag, size_t index, std::unordered_set<std::string> *seen) {
  if (tag.attributes.size() < 2) return true;
  const raw_attribute &attribute = tag.attributes[index];
  std::string name(attribute.name, attribute.name_length);
  for (char &c : name) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return seen->insert(std::move(name)).second;
}

// A tag XML reads as HTML does: every attribute named as XML names them,
// once, with a quoted value that holds no "<"; an element without an end
// closed, its name in lower case as XHTML names it.
bool is_xml_start_tag(const char *text, const raw_start_tag &tag, bool is_void) {
  if (is_void && !(tag.self_closing && is_lower_case(text + 1, tag.name_length))) return false;
  if (memchr(text, '\f', tag.length)) return false;  // a blank to HTML, no character to XML
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < tag.attributes.size(); ++i) {
    const raw_attribute &a = tag.attributes[i];
    if (!a.separated || !a.quote || memchr(a.value, '<', a.value_length) ||
        !is_xml_attribute_name(a.name, a.name_length) || !is_first_of_its_name(tag, i, &seen))
      return false;
  }
  return true;
}

// Raw HTML with its references as the page takes them; with `markup`
// (only in the XHTML page) its markup too.
void put_raw(DString *out, const char *text, size_t length, bool xhtml, bool markup);

// An attribute value in double quotes: its references as the page takes
// them, "<" and a double quote escaped.
void put_attribute_value(DString *out, const char *value, size_t length) {
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (value[i] != '<' && value[i] != '"') continue;
    put_raw(out, value + run, i - run, true, false);
    if (value[i] == '<')
      put(out, "&lt;");
    else
      put(out, "&quot;");
    run = i + 1;
  }
  put_raw(out, value + run, length - run, true, false);
}

// The start tag rewritten as XML reads it: each attribute HTML reads with
// its value quoted (one standing alone takes its name as its value, as
// XHTML writes "checked"), an element without an end closed.
void put_xml_start_tag(DString *out, const char *text, const raw_start_tag &tag) {
  const bool is_void = is_void_element_name(text + 1, tag.name_length);
  put(out, "<");
  dstring_append_char(out, raw_tag_mark);
  for (size_t i = 1; i <= tag.name_length; ++i)
    dstring_append_char(
        out, static_cast<char>(is_void ? ascii_lower(static_cast<unsigned char>(text[i])) : text[i]));
  std::unordered_set<std::string> seen;
  bool any = false;
  for (size_t i = 0; i < tag.attributes.size(); ++i) {
    const raw_attribute &a = tag.attributes[i];
    if (!is_xml_attribute_name(a.name, a.name_length) || !is_first_of_its_name(tag, i, &seen)) continue;
    put(out, " ");
    dstring_put(out, a.name, a.name_length);
    put(out, "=\"");
    if (a.value)
      put_attribute_value(out, a.value, a.value_length);
    else
      dstring_put(out, a.name, a.name_length);
    put(out, "\"");
    any = true;
  }
  // A space before the "/": an unquoted value would take it in HTML.
  if (!is_void && !tag.self_closing)
    put(out, ">");
  else if (any)
    put(out, " />");
  else
    put(out, "/>");
}

// The end tag at `text` ("</" first): its length, or 0 for none. HTML
// passes over what stands between the name and the ">".
size_t end_tag_length(const char *text, size_t length, size_t *name_length) {
  size_t i = 2;
  if (i == length || !ascii_is_letter(static_cast<unsigned char>(text[i]))) return 0;
  while (i < length && !ends_tag_name(text[i])) ++i;
  *name_length = i - 2;
  while (i < length && text[i] != '>' && text[i] != '<') ++i;
  return i < length && text[i] == '>' ? i + 1 : 0;
}

// An end tag XML matches with its start: "</br>", which HTML reads as a
// line break, is one; the ends of other elements without an end, which
// HTML passes over, go.
void put_end_tag(DString *out, const char *text, size_t name_length) {
  const char *name = text + 2;
  for (size_t i = 0; i < name_length; ++i)
    if (!is_tag_name_byte(name[i])) return;  // as its start tag
  if (!is_void_element_name(name, name_length)) {
    put(out, "</");
    dstring_append_char(out, raw_tag_mark);
    dstring_put(out, name, name_length);
    put(out, ">");
  } else if (name_length == 2 && ascii_lower(static_cast<unsigned char>(name[0])) == 'b' &&
             ascii_lower(static_cast<unsigned char>(name[1])) == 'r') {
    put(out, "<br/>");
  }
}

// A comment's text as XML takes it: never two hyphens in a row, nor one at
// its end (each such hyphen is followed by a space); a browser hides it
// all the same.
void put_comment(DString *out, const char *body, size_t length) {
  put(out, "<!--");
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (body[i] != '-' || (i + 1 < length && body[i + 1] != '-')) continue;
    dstring_put(out, body + run, i + 1 - run);
    put(out, " ");
    run = i + 1;
  }
  dstring_put(out, body + run, length - run);
  put(out, "-->");
}

// The markup at `text` that HTML hides from the page and XML reads
// differently, or not at all: comments ("<!-->" and "<!--->" among them),
// declarations ("<!DOCTYPE ...>") and processing instructions
// ("<?php ... ?>"), which a browser takes for comments. Its length, after
// writing it as a comment; 0, writing nothing, where none stands or it has
// no end. A CDATA section stays one.
size_t put_hidden_markup(DString *out, const char *text, size_t length, raw_end_finder &finder) {
  if (length >= 4 && memcmp(text, "<!--", 4) == 0) {
    for (const char *empty : {"<!-->", "<!--->"})
      if (length >= strlen(empty) && memcmp(text, empty, strlen(empty)) == 0) {
        put(out, "<!---->");
        return strlen(empty);
      }
    const char *end = finder.find(text + 4, COMMENT_END);
    if (!end) return 0;
    const size_t body = static_cast<size_t>(end - text) - 4;
    put_comment(out, text + 4, body);
    return body + 7;
  }
  if (length >= 9 && memcmp(text, "<![CDATA[", 9) == 0) {
    const char *end = finder.find(text + 9, SECTION_END);
    if (!end) return 0;
    const size_t section = static_cast<size_t>(end - text) + 3;
    dstring_put(out, text, section);
    return section;
  }
  if (length < 2 || (text[1] != '!' && text[1] != '?')) return 0;
  const char *end = finder.find(text + 2, MARKUP_END);
  if (!end) return 0;
  const size_t close = static_cast<size_t>(end - text);
  const size_t body_end = text[1] == '?' && close > 2 && text[close - 1] == '?' ? close - 1 : close;
  put_comment(out, text + 2, body_end - 2);
  return close + 1;
}

// Markup at `text` ("<" first) written as XML takes it; its length, or 0
// for a "<" that starts none.
size_t put_xml_markup(DString *out, const char *text, size_t length, raw_end_finder &finder) {
  if (const size_t hidden = put_hidden_markup(out, text, length, finder)) return hidden;
  size_t name_length = 0;
  if (const size_t end = length > 1 && text[1] == '/' ? end_tag_length(text, length, &name_length) : 0) {
    put_end_tag(out, text, name_length);
    return end;
  }
  raw_start_tag tag;
  if (!read_start_tag(text, length, finder, &tag)) return 0;
  // An element XML cannot name without its namespace ("<o:p>" pasted from
  // a word processor) goes, its content stays: a browser shows only that.
  if (!tag.xml_name) return tag.length;
  if (is_xml_start_tag(text, tag, is_void_element_name(text + 1, tag.name_length))) {
    put(out, "<");
    dstring_append_char(out, raw_tag_mark);
    put_raw(out, text + 1, tag.length - 1, true, false);  // as it stands, with its references
  } else {
    put_xml_start_tag(out, text, tag);
  }
  return tag.length;
}

// Markup is examined only in the XHTML page: there a "<" that starts none,
// and the ">" of a "]]>", are escaped.
void put_raw(DString *out, const char *text, size_t length, bool xhtml, bool markup) {
  markup = markup && xhtml;
  raw_end_finder finder(text + length);
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < length;) {
    const char c = text[i];
    if (c != '&' && !(markup && (c == '<' || c == '>'))) {
      ++i;
      continue;
    }
    if (c == '>' && (i < 2 || text[i - 1] != ']' || text[i - 2] != ']')) {
      ++i;
      continue;
    }
    const size_t reference = c == '&' ? character_reference_length(text + i, length - i) : 0;
    if (c == '&' && !reference && !xhtml) {
      ++i;
      continue;
    }
    dstring_put(out, text + run, i - run);
    size_t taken = 1;
    if (c == '>') {
      put(out, "&gt;");
    } else if (c == '<') {
      taken = put_xml_markup(out, text + i, length - i, finder);
      if (!taken) {
        put(out, "&lt;");
        taken = 1;
      }
    } else if (reference) {
      html_put_reference(out, text + i, reference, xhtml);
      taken = reference;
    } else {
      put(out, "&amp;");
    }
    i += taken;
    run = i;
  }
  dstring_put(out, text + run, length - run);
}

// ---------------------------------------------------------------------------
// Balancing the XHTML page.
//
// HTML lets raw HTML leave an element open ("<b>" in a paragraph, an HTML
// block that opens a "<div>" and never closes it) or end one that is not
// open; XML reads neither. The finished page is read once more: an element
// raw HTML opened is closed where the writer's element around it ends, a
// raw end tag ends the elements raw HTML opened since, up to its own, and
// one that ends none goes, as a browser passes over it. The writer's own
// elements stay as the writer nested them.

struct open_element {
  size_t name;  // where the name stands in the page
  size_t name_length;
  std::vector<size_t> *same_name;  // raw elements of this name, by place in the stack; none for the writer's
};

class element_balancer {
 public:
  element_balancer(const char *page, DString *out) : page_(page), out_(out) {}

  void writer_start(size_t name, size_t name_length) {
    writer_levels_.push_back(open_.size());
    open_.push_back({name, name_length, nullptr});
  }

  // The raw elements inside the writer's innermost one end with it.
  void writer_end() {
    close_raw_above(writer_levels_.empty() ? 0 : writer_levels_.back() + 1);
    if (writer_levels_.empty()) return;
    open_.pop_back();
    writer_levels_.pop_back();
  }

  void raw_start(size_t name, size_t name_length) {
    std::vector<size_t> &same = raw_by_name_[lower_name(name, name_length)];
    same.push_back(open_.size());
    open_.push_back({name, name_length, &same});
  }

  // A raw end tag ends the element of its name that raw HTML opened last
  // inside the writer's innermost one, and those opened after it first;
  // without one it ends nothing.
  void raw_end(size_t name, size_t name_length) {
    const auto found = raw_by_name_.find(lower_name(name, name_length));
    if (found == raw_by_name_.end() || found->second.empty()) return;
    const size_t level = found->second.back();
    if (!writer_levels_.empty() && level < writer_levels_.back()) return;
    close_raw_above(level);
  }

  void end_of_page() { close_raw_above(writer_levels_.empty() ? 0 : writer_levels_.back() + 1); }

 private:
  std::string lower_name(size_t name, size_t name_length) const {
    std::string lower(page_ + name, name_length);
    for (char &c : lower) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    return lower;
  }

  // Ends the raw elements from `level` up, innermost first, each with the
  // name its start tag gave it.
  void close_raw_above(size_t level) {
    while (open_.size() > level && open_.back().same_name) {
      const open_element &top = open_.back();
      put(out_, "</");
      dstring_put(out_, page_ + top.name, top.name_length);
      put(out_, ">");
      top.same_name->pop_back();
      open_.pop_back();
    }
  }

  const char *page_;
  DString *out_;
  std::vector<open_element> open_;
  std::vector<size_t> writer_levels_;  // places in open_ of the writer's elements
  std::unordered_map<std::string, std::vector<size_t>> raw_by_name_;
};

size_t find_from(const char *page, size_t length, size_t from, const char *what) {
  const void *found = memmem(page + from, length - from, what, strlen(what));
  return found ? static_cast<size_t>(static_cast<const char *>(found) - page) : length;
}

// The end of the start tag whose name ends at `from`: past its ">", quoted
// values read whole; beyond the page when it has none.
size_t start_tag_end(const char *page, size_t length, size_t from) {
  char quote = 0;
  for (size_t i = from; i < length; ++i) {
    if (quote) {
      if (page[i] == quote) quote = 0;
    } else if (page[i] == '"' || page[i] == '\'') {
      quote = page[i];
    } else if (page[i] == '>') {
      return i + 1;
    }
  }
  return length + 1;
}

void balance_page(const char *page, size_t length, DString *out) {
  element_balancer elements(page, out);
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = find_from(page, length, 0, "<"); i < length; i = find_from(page, length, i, "<")) {
    const char *at = page + i;
    const size_t rest = length - i;
    if (rest >= 4 && memcmp(at, "<!--", 4) == 0) {
      i = find_from(page, length, i + 4, "-->");
      continue;
    }
    if (rest >= 9 && memcmp(at, "<![CDATA[", 9) == 0) {
      i = find_from(page, length, i + 9, "]]>");
      continue;
    }
    if (rest >= 2 && (at[1] == '!' || at[1] == '?')) {
      i = find_from(page, length, i + 2, ">");
      continue;
    }
    const bool end_tag = rest >= 2 && at[1] == '/';
    const size_t name_at = i + (end_tag ? 2 : 1);
    const bool raw = name_at < length && page[name_at] == raw_tag_mark;
    const size_t name = name_at + (raw ? 1 : 0);
    size_t name_end = name;
    while (name_end < length && !ends_tag_name(page[name_end])) ++name_end;
    if (name_end == name) {  // no markup: the page writes such a "<" as "&lt;"
      ++i;
      continue;
    }
    const size_t tag_end =
        end_tag ? find_from(page, length, name_end, ">") + 1 : start_tag_end(page, length, name_end);
    if (tag_end > length) break;
    dstring_put(out, page + run, i - run);
    run = i;
    if (end_tag && raw) {
      elements.raw_end(name, name_end - name);  // written by the element it ends
      run = tag_end;
    } else if (end_tag) {
      elements.writer_end();
    } else {
      if (page[tag_end - 2] != '/') {
        if (raw)
          elements.raw_start(name, name_end - name);
        else
          elements.writer_start(name, name_end - name);
      }
      if (raw) {
        put(out, "<");
        run = name;
      }
    }
    i = tag_end;
  }
  dstring_put(out, page + run, length - run);
  elements.end_of_page();
}

}  // namespace

void html_balance_raw_elements(DString *out, uint64_t from) {
  if (from >= out->length || !memchr(out->buffer + from, raw_tag_mark, out->length - from)) return;
  DString *balanced = dstring_with_capacity(out->length - from + out->length / 8 + DSTRING_MIN_CAPACITY);
  if (!balanced) return;
  balance_page(out->buffer + from, out->length - from, balanced);
  out->length = from;
  out->buffer[from] = '\0';
  dstring_put(out, balanced->buffer, balanced->length);
  dstring_free(balanced, true);
}

bool html_writes_xhtml(const scratch_pad *pad) {
  return pad->output_format == FORMAT_EPUB || pad->output_format == FORMAT_HTML_WITH_ASSETS ||
         pad->output_format == FORMAT_HTML_WITH_ASSETS_ALT;
}

void html_put_reference(DString *out, const char *text, size_t length, bool xhtml) {
  char buffer[5];
  const char *character = entity_character(text, length, buffer);
  if (text[1] == '#') {
    if (!character) {
      put(out, replacement_character);
    } else if (text[2] == 'X') {
      put(out, "&#x");  // XML knows only the lower-case "x"
      dstring_put(out, text + 3, length - 3);
    } else {
      dstring_put(out, text, length);
    }
  } else if (!xhtml || is_xml_reference_name(text + 1, length - 2)) {
    dstring_put(out, text, length);
  } else if (character) {
    html_print_escaped(out, character);
  } else {
    put(out, "&amp;");
    dstring_put(out, text + 1, length - 1);
  }
}

void html_put_raw(DString *out, const char *text, size_t length, const scratch_pad *pad) {
  put_raw(out, text, length, html_writes_xhtml(pad), true);
}

void html_put_raw_markup(DString *out, const char *text, size_t length) {
  put_raw(out, text, length, true, true);
}
