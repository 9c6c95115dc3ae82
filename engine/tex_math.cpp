#include "tex_math.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "latex_equations.h"
#include "latex_formula_check.h"
#include "string_table.h"
#include "tex_math_tables.h"
#include "utf8.h"
#include "xml_escape.h"

namespace {

template <size_t N>
void put(DString *out, const char (&literal)[N]) {
  dstring_put(out, literal, N - 1);
}

// The space that parts an equation from its number and from the next one
// in its row: normal text, whose spaces every reader keeps.
constexpr char two_quads[] = "\u2003\u2003";

// Groups and atoms nested deeper than this leave the formula as source.
constexpr int TEX_DEPTH_LIMIT = 100;

// The face a run of plain characters is set in.
enum run_face : uint8_t {
  FACE_MATH,
  FACE_UPRIGHT,
  FACE_BOLD,
  FACE_ITALIC,
  FACE_TEXT,
  FACE_BOLD_ITALIC,
  FACE_FRAKTUR,
  FACE_DOUBLE_STRUCK,
  FACE_SCRIPT,
  FACE_SANS,
  FACE_MONOSPACE,
};

constexpr const char *face_properties[] = {
    "",
    "<m:rPr><m:sty m:val=\"p\"/></m:rPr>",
    "<m:rPr><m:sty m:val=\"b\"/></m:rPr>",
    "<m:rPr><m:sty m:val=\"i\"/></m:rPr>",
    "<m:rPr><m:nor/></m:rPr>",
    "<m:rPr><m:sty m:val=\"bi\"/></m:rPr>",
    // Word sets the letters in its math font's fraktur, double-struck and
    // script alphabets.
    "<m:rPr><m:scr m:val=\"fraktur\"/><m:sty m:val=\"p\"/></m:rPr>",
    "<m:rPr><m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/></m:rPr>",
    "<m:rPr><m:scr m:val=\"script\"/><m:sty m:val=\"p\"/></m:rPr>",
    "<m:rPr><m:scr m:val=\"sans-serif\"/><m:sty m:val=\"p\"/></m:rPr>",
    "<m:rPr><m:scr m:val=\"monospace\"/><m:sty m:val=\"p\"/></m:rPr>",
};

// The equation being read: the number its "\tag" gave (built, and as typed,
// as a reference prints it), whether "\nonumber" leaves it without a number,
// and the names its labels give it (each ending with a NUL).
struct equation_unit {
  DString *tag = dstring_new(nullptr);
  DString *tag_text = dstring_new(nullptr);
  DString *labels = dstring_new(nullptr);
  bool unnumbered = false;
  equation_unit() = default;
  ~equation_unit() {
    dstring_free(tag, true);
    dstring_free(tag_text, true);
    dstring_free(labels, true);
  }
  equation_unit(const equation_unit &) = delete;
  equation_unit &operator=(const equation_unit &) = delete;
};

struct reader {
  const char *text;
  size_t length, at;
  bool display;
  const char *run_properties;  // what the caller's w:rPr holds, or none
  int depth;
  run_face face = FACE_MATH;  // of plain characters: a face command's where its group holds more than characters
  const uint8_t *bars = nullptr;  // per byte, the bars that pair (bar_pairs)
  // The colour "\color" gives what follows in its group (hexadecimal red,
  // green and blue; "" for the text's own), and the highlight of a message.
  char color[7] = "";
  const char *highlight = nullptr;
  equation_unit *unit = nullptr;  // the equation being read
  // The innermost environment that makes equations of its rows or of
  // itself, none at the formula's top; whether one was met, which leaves the
  // formula as a whole without a number.
  const tex_environment *equations_environment = nullptr;
  bool made_equations = false;
  // The equations of the formula so far, and the first one's place among the
  // document's (`labels`, its numbers) where the formula was read before.
  size_t equations = 0;
  size_t first_equation = SIZE_MAX;
  const tex_equation_labels *labels = nullptr;
  // While the labels of a formula are read: its equations, noted as they end
  // ("T" and its tag for an equation with one, "A" for one numbered of
  // itself, "U" for one without a number; then "L" and a name for each label
  // of it; each ending with a NUL), kept where the formula builds; and
  // whether every displayed equation is numbered, or only those labelled.
  DString *noted = nullptr;
  bool number_every_display = false;
};

// What a "|" is: one side of a pair in its group, or a bar alone (a
// relation, as "\mid").
enum bar_role : uint8_t { BAR_ALONE, BAR_OPENS, BAR_CLOSES };

// The bars of a formula that pair: within each group (braces, brackets,
// "\left ... \right"), the first with the second, the third with the fourth.
// One pass over the text, so that deciding costs no reading ahead.
uint8_t *bar_pairs(const char *text, size_t length) {
  auto *roles = static_cast<uint8_t *>(calloc(length ? length : 1, 1));
  if (!roles) return nullptr;
  constexpr size_t none = SIZE_MAX;
  size_t open[TEX_DEPTH_LIMIT + 1];
  size_t depth = 0;
  open[0] = none;
  const auto enter = [&] {
    if (++depth <= TEX_DEPTH_LIMIT) open[depth] = none;
  };
  const auto leave = [&] {
    if (depth) --depth;
  };
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < length && !ascii_is_letter(static_cast<unsigned char>(text[i + 1]))) {
      if (text[i + 1] == '{') enter();
      if (text[i + 1] == '}') leave();
      if (text[i + 1] == '\\' && depth <= TEX_DEPTH_LIMIT) open[depth] = none;  // a row ends
      ++i;  // an escaped character: "\|" is no bar
    } else if (c == '\\') {
      size_t n = 1;
      while (i + n < length && ascii_is_letter(static_cast<unsigned char>(text[i + n]))) ++n;
      const bool left = n == 5 && memcmp(text + i, "\\left", 5) == 0;
      const bool right = n == 6 && memcmp(text + i, "\\right", 6) == 0;
      const bool middle = n == 7 && memcmp(text + i, "\\middle", 7) == 0;
      if (left || (n == 7 && memcmp(text + i, "\\lbrace", 7) == 0)) enter();
      if (right || (n == 7 && memcmp(text + i, "\\rbrace", 7) == 0)) leave();
      i += n - 1;
      // The delimiter "\left", "\middle" or "\right" names is no bar of the
      // text.
      if ((left || right || middle) && i + 1 < length && text[i + 1] == '|') ++i;
    } else if (c == '{' || c == '(' || c == '[') {
      enter();
    } else if (c == '}' || c == ')' || c == ']') {
      leave();
    } else if (c == '&' && depth <= TEX_DEPTH_LIMIT) {
      open[depth] = none;  // a cell ends
    } else if (c == '|' && depth <= TEX_DEPTH_LIMIT) {
      if (open[depth] == none) {
        open[depth] = i;
      } else {
        roles[open[depth]] = BAR_OPENS;
        roles[i] = BAR_CLOSES;
        open[depth] = none;
      }
    }
  }
  return roles;
}

// What one item of a formula is before its scripts are read: characters of
// one face (merged with their neighbours into one run where nothing is
// attached to them), built elements, a large operator (which takes the rest
// of its group as its operand), a function name (which takes the next item
// as its argument) or a colour for what follows in its group.
enum atom_kind : uint8_t { ATOM_PLAIN, ATOM_BUILT, ATOM_OPERATOR, ATOM_FUNCTION, ATOM_COLOR };

struct atom {
  atom_kind kind = ATOM_BUILT;
  run_face face = FACE_MATH;
  DString *content = nullptr;  // the characters (plain, function) or the elements (built)
  const tex_large_operator *op = nullptr;
  bool limits = false;  // a function that sets a lone subscript under it
  // "\limits" or "\nolimits" after an operator: its limits under and over
  // it, or beside it, whatever the formula's style.
  enum { LIMITS_AS_STYLE, LIMITS_UNDER, LIMITS_BESIDE } placed = LIMITS_AS_STYLE;
  bool built_name = false;  // a function whose name is elements ("arg\,max"), not characters
  bool limits_around = false;  // built elements that set a subscript under them, a superscript over them
  char color[7] = "";  // the colour an ATOM_COLOR gives what follows it in its group
  atom() : content(dstring_new(nullptr)) {}
  ~atom() { dstring_free(content, true); }
  atom(const atom &) = delete;
  atom &operator=(const atom &) = delete;
};

// A string the parse owns while it builds a part of the equation.
struct part {
  DString *text = dstring_new(nullptr);
  part() = default;
  ~part() { dstring_free(text, true); }
  part(const part &) = delete;
  part &operator=(const part &) = delete;
  operator DString *() const { return text; }
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skip_blanks(reader &r) {
  while (r.at < r.length && is_blank(r.text[r.at])) ++r.at;
}

char peek(const reader &r) { return r.at < r.length ? r.text[r.at] : '\0'; }

bool at_end(const reader &r) { return r.at >= r.length; }

bool same(const char *name, size_t length, const char *entry) {
  // Most entries of a table differ from the name in their first letter.
  if (length == 0) return entry[0] == '\0';
  return entry[0] == name[0] && strlen(entry) == length && memcmp(name, entry, length) == 0;
}

// A command's name after its backslash: a run of letters, or one character.
bool read_command(reader &r, const char **name, size_t *length) {
  if (at_end(r)) return false;
  *name = r.text + r.at;
  if (!ascii_is_letter(static_cast<unsigned char>(r.text[r.at]))) {
    *length = 1;
    ++r.at;
    return true;
  }
  size_t n = 0;
  while (r.at + n < r.length && ascii_is_letter(static_cast<unsigned char>(r.text[r.at + n]))) ++n;
  *length = n;
  r.at += n;
  return true;
}

// Whether a row ends here ("\\", or plain TeX's "\cr"): the length of its
// end, 0 for none. Whether the environment ends here ("\end").
size_t row_end_length(const reader &r) {
  if (r.length - r.at >= 2 && r.text[r.at] == '\\' && r.text[r.at + 1] == '\\') return 2;
  if (r.length - r.at >= 3 && memcmp(r.text + r.at, "\\cr", 3) == 0 &&
      (r.at + 3 == r.length || !ascii_is_letter(static_cast<unsigned char>(r.text[r.at + 3]))))
    return 3;
  return 0;
}
bool at_environment_end(const reader &r) {
  return r.length - r.at >= 4 && memcmp(r.text + r.at, "\\end", 4) == 0 &&
         (r.at + 4 == r.length || !ascii_is_letter(static_cast<unsigned char>(r.text[r.at + 4])));
}

// Whether the command of that name (not one it begins: "\right", not
// "\rightarrow") stands here.
bool at_command(const reader &r, const char *name) {
  const size_t n = strlen(name);
  return r.length - r.at > n && r.text[r.at] == '\\' && memcmp(r.text + r.at + 1, name, n) == 0 &&
         (r.at + 1 + n == r.length || !ascii_is_letter(static_cast<unsigned char>(r.text[r.at + 1 + n])));
}

template <typename Entry, size_t N>
const Entry *find(const Entry (&table)[N], const char *name, size_t length) {
  for (const Entry &entry : table)
    if (same(name, length, entry.name)) return &entry;
  return nullptr;
}

constexpr char run_text_open[] = "<m:t xml:space=\"preserve\">";
constexpr char run_close[] = "</m:t></m:r>";
constexpr size_t run_text_open_length = sizeof run_text_open - 1, run_close_length = sizeof run_close - 1;

// A run's start: "<m:r>", its properties (what stands between "<m:r>" and
// its text), its text element's start. A literal run's text is no operator
// of the equation's but characters to set as they are.
void put_run_open(DString *out, const char *properties, size_t properties_length, bool literal) {
  put(out, "<m:r>");
  constexpr size_t math_properties = sizeof "<m:rPr>" - 1;
  if (literal && properties_length >= math_properties &&
      memcmp(properties, "<m:rPr>", math_properties) == 0) {
    put(out, "<m:rPr><m:lit/>");
    properties += math_properties;
    properties_length -= math_properties;
  } else if (literal) {
    put(out, "<m:rPr><m:lit/></m:rPr>");
  }
  dstring_append_bytes(out, properties, properties_length);
  put(out, run_text_open);
}

// Whether a word of letters is one that LibreOffice takes for a command of
// its own, whatever its case.
bool is_reader_keyword(const char *word, size_t length) {
  size_t low = 0, high = std::size(tex_reader_keywords);
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const char *keyword = tex_reader_keywords[middle];
    int order = 0;
    size_t i = 0;
    for (; order == 0 && i < length && keyword[i]; ++i)
      order = static_cast<unsigned char>(keyword[i]) - ascii_lower(static_cast<unsigned char>(word[i]));
    if (order == 0) order = keyword[i] ? 1 : i < length ? -1 : 0;
    if (order == 0) return true;
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return false;
}

// How much of a run's text from `at` on must be a literal run: "#" and "&",
// which LibreOffice's formula language reads as parting rows and "and", "_"
// and "^", which it reads as scripts, and a word it reads as a command. 0 where the text is the equation's own; the
// length of an ordinary word in `word`, so that it is looked at once.
size_t literal_length(const char *text, size_t length, size_t at, size_t *word) {
  *word = 0;
  if (text[at] == '#' || text[at] == '&' || text[at] == '_' || text[at] == '^') return 1;
  if (!ascii_is_letter(static_cast<unsigned char>(text[at]))) return 0;
  size_t n = 1;
  while (at + n < length && ascii_is_letter(static_cast<unsigned char>(text[at + n]))) ++n;
  if (n > 1 && is_reader_keyword(text + at, n)) return n;
  *word = n;
  return 0;
}

// A run of characters, what a reader would take for markup in runs of
// their own (literal_length).
void put_run(DString *out, const char *text, size_t length, run_face face, const reader &r) {
  part properties;
  dstring_append(properties, face_properties[face]);
  if (r.color[0] || r.highlight || r.run_properties) {
    put(properties, "<w:rPr>");
    if (r.color[0]) {
      put(properties, "<w:color w:val=\"");
      dstring_append(properties, r.color);
      put(properties, "\"/>");
    }
    if (r.run_properties) dstring_append(properties, r.run_properties);
    if (r.highlight) {
      put(properties, "<w:highlight w:val=\"");
      dstring_append(properties, r.highlight);
      put(properties, "\"/>");
    }
    put(properties, "</w:rPr>");
  }
  const char *props = properties.text->buffer;
  const size_t props_length = properties.text->length;
  const auto piece = [&](size_t from, size_t count, bool literal) {
    put_run_open(out, props, props_length, literal);
    xml_print_escaped(out, text, from, count);
    put(out, run_close);
  };
  // Normal text is text to every reader.
  if (face == FACE_TEXT) return piece(0, length, false);
  size_t from = 0;
  for (size_t at = 0; at < length;) {
    size_t word;
    const size_t literal = literal_length(text, length, at, &word);
    if (!literal) {
      at += word ? word : 1;
      continue;
    }
    if (at > from) piece(from, at - from, false);
    piece(at, literal, true);
    at += literal;
    from = at;
  }
  if (from < length || length == 0) piece(from, length - from, false);
}

// The operators of LibreOffice's formula language that take an operand on
// each side ("+" may also be a sign before one), as escaped in a run.
constexpr const char *side_operators[] = {"=", "&lt;", "&gt;", "/", "|", "+"};

size_t side_operator_length(const char *text, size_t length, bool at_start) {
  for (const char *op : side_operators) {
    const size_t n = strlen(op);
    if (at_start && *op == '+') continue;
    if (length >= n && memcmp(at_start ? text : text + length - n, op, n) == 0) return n;
  }
  return 0;
}

// Where a run stands in an element's content: "<m:r>", its text, the text's
// end, the run's end.
struct run_span {
  size_t start, text, text_end, end;
};

bool first_run(const char *content, size_t length, run_span *run) {
  if (length < 5 || memcmp(content, "<m:r>", 5) != 0) return false;
  const auto *open = static_cast<const char *>(memmem(content, length, run_text_open, run_text_open_length));
  if (!open) return false;
  run->start = 0;
  run->text = static_cast<size_t>(open - content) + run_text_open_length;
  const auto *close =
      static_cast<const char *>(memmem(content + run->text, length - run->text, run_close, run_close_length));
  if (!close) return false;
  run->text_end = static_cast<size_t>(close - content);
  run->end = run->text_end + run_close_length;
  return true;
}

bool last_run(const char *content, size_t length, run_span *run) {
  if (length < run_close_length ||
      memcmp(content + length - run_close_length, run_close, run_close_length) != 0)
    return false;
  run->end = length;
  run->text_end = length - run_close_length;
  // A run's text is escaped: the last ">" before its end ends the text
  // element's start.
  const auto *tag_end = static_cast<const char *>(memrchr(content, '>', run->text_end));
  if (!tag_end) return false;
  run->text = static_cast<size_t>(tag_end - content) + 1;
  if (run->text < run_text_open_length ||
      memcmp(content + run->text - run_text_open_length, run_text_open, run_text_open_length) != 0)
    return false;
  for (size_t i = run->text - run_text_open_length; i-- > 0;) {
    if (memcmp(content + i, "<m:r>", 5) == 0) {
      run->start = i;
      return true;
    }
  }
  return false;
}

// A run at its element's start or end: an operator there that lacks its
// operand is a literal run of its own, which Word sets as it was and
// LibreOffice reads as text (as it reads normal text) instead of an error.
void put_edge_run(DString *out, const char *content, const run_span &run, bool at_start, bool at_end) {
  const char *properties = content + run.start + 5;
  const size_t properties_length = run.text - run_text_open_length - run.start - 5;
  const char *text = content + run.text;
  const size_t length = run.text_end - run.text;
  // Normal text and literal runs are text to every reader already.
  const bool text_only = memmem(properties, properties_length, "<m:nor/>", 8) ||
                         memmem(properties, properties_length, "<m:lit/>", 8);
  const size_t lead = text_only || !at_start ? 0 : side_operator_length(text, length, true);
  const size_t trail = text_only || !at_end ? 0 : side_operator_length(text + lead, length - lead, false);
  const auto piece = [&](size_t from, size_t count, bool literal) {
    put_run_open(out, properties, properties_length, literal);
    dstring_append_bytes(out, text + from, count);
    put(out, run_close);
  };
  if (lead) piece(0, lead, true);
  if (length - lead - trail || (!lead && !trail)) piece(lead, length - lead - trail, false);
  if (trail) piece(length - trail, trail, true);
}

// An element's content, whose first and last runs stand at its edges.
void put_content(DString *out, const DString *content) {
  const char *text = content->buffer;
  const size_t length = content->length;
  run_span head, tail;
  const bool has_head = first_run(text, length, &head), has_tail = last_run(text, length, &tail);
  if (has_head && has_tail && head.start == tail.start) return put_edge_run(out, text, head, true, true);
  size_t from = 0, to = length;
  if (has_head) {
    put_edge_run(out, text, head, true, false);
    from = head.end;
  }
  if (has_tail) to = tail.start;
  if (to > from) dstring_append_bytes(out, text + from, to - from);
  if (has_tail) put_edge_run(out, text, tail, false, true);
}

void put_element(DString *out, const char *open, const DString *content, const char *close) {
  dstring_append(out, open);
  put_content(out, content);
  dstring_append(out, close);
}

// A delimiter element around its parts (each an m:e element): the begin
// and end characters of one element ("" for none), and the character that
// parts its parts, if any.
void put_delimiter_parts(DString *out, const char *open, const char *separator, const char *close,
                         const DString *parts) {
  put(out, "<m:d><m:dPr><m:begChr m:val=\"");
  xml_print_escaped(out, open);
  if (separator) {
    put(out, "\"/><m:sepChr m:val=\"");
    xml_print_escaped(out, separator);
  }
  put(out, "\"/><m:endChr m:val=\"");
  xml_print_escaped(out, close);
  put(out, "\"/></m:dPr>");
  dstring_append_bytes(out, parts->buffer, parts->length);
  put(out, "</m:d>");
}

// The brackets around their content.
void put_delimited(DString *out, const char *open, const char *close, const DString *inside) {
  part element;
  put_element(element, "<m:e>", inside, "</m:e>");
  put_delimiter_parts(out, open, nullptr, close, element);
}

// The sub- and superscripts of an atom, at most one of each.
struct scripts {
  part sub, sup;
  bool has_sub = false, has_sup = false;
};

// A base with its subscript under it and its superscript over it.
void put_limits(DString *out, const DString *base, const scripts &s) {
  part lower;
  if (s.has_sub) {
    put_element(lower, "<m:limLow><m:e>", base, "</m:e>");
    put_element(lower, "<m:lim>", s.sub, "</m:lim></m:limLow>");
  } else {
    dstring_append_bytes(lower, base->buffer, base->length);
  }
  if (s.has_sup) {
    put_element(out, "<m:limUpp><m:e>", lower, "</m:e>");
    put_element(out, "<m:lim>", s.sup, "</m:lim></m:limUpp>");
  } else {
    dstring_append_bytes(out, lower.text->buffer, lower.text->length);
  }
}

// The bracket typed here, if one is.
const tex_bracket *bracket_at(const reader &r) {
  for (const tex_bracket &b : tex_brackets) {
    const size_t n = strlen(b.typed);
    if (r.length - r.at < n || memcmp(r.text + r.at, b.typed, n) != 0) continue;
    // "\lbrace" ends where its letters do
    if (n > 2 && r.at + n < r.length && ascii_is_letter(static_cast<unsigned char>(r.text[r.at + n]))) continue;
    return &b;
  }
  return nullptr;
}

// An atom as the elements it stands for.
void put_atom(DString *out, const atom &a, const reader &r) {
  if (a.kind == ATOM_BUILT || a.built_name)
    dstring_append_bytes(out, a.content->buffer, a.content->length);
  else
    put_run(out, a.content->buffer, a.content->length, a.kind == ATOM_FUNCTION ? FACE_UPRIGHT : a.face, r);
}

bool sequence(reader &r, DString *out, char until);
bool argument(reader &r, DString *out);
bool braced_rows(reader &r, const tex_environment &e, atom *a);
bool read_atom(reader &r, atom *a);

// A function's name standing alone as a command's argument ("{\max}",
// "\operatorname{Var}"), read into the atom. False, with nothing read, for
// any other argument.
bool function_name_argument(reader &r, atom *a) {
  const size_t start = r.at;
  skip_blanks(r);
  const bool braced = peek(r) == '{';
  if (braced) {
    ++r.at;
    skip_blanks(r);
  }
  bool named = false;
  if (peek(r) == '\\') {
    const char *name = r.text + r.at + 1;
    size_t length = 0;
    while (r.at + 1 + length < r.length && ascii_is_letter(static_cast<unsigned char>(name[length]))) ++length;
    named = find(tex_functions, name, length) || same(name, length, "operatorname");
  }
  if (named && read_atom(r, a) && a->kind == ATOM_FUNCTION) {
    skip_blanks(r);
    if (!braced) return true;
    if (peek(r) == '}') {
      ++r.at;
      return true;
    }
  }
  r.at = start;
  return false;
}

// The characters a text-like command sets: its braced group of characters
// (blanks kept for text, dropped in the math faces); no command, group or
// special character inside.
bool character_group(reader &r, DString *out, bool keep_blanks) {
  skip_blanks(r);
  if (peek(r) != '{') return false;
  ++r.at;
  for (; !at_end(r); ++r.at) {
    const char c = r.text[r.at];
    if (c == '}') {
      ++r.at;
      return true;
    }
    if (strchr("\\{$^_&#%", c)) return false;
    // Brackets pair as elements, in a face as anywhere.
    if (!keep_blanks && strchr("()[]|", c)) return false;
    if (keep_blanks || !is_blank(c)) dstring_append_char(out, is_blank(c) ? ' ' : c);
  }
  return false;
}

// A delimiter after "\left" or "\right": its text, "" for ".".
const char *delimiter(reader &r) {
  skip_blanks(r);
  if (at_end(r)) return nullptr;
  size_t length = 1;
  if (r.text[r.at] == '\\') {
    const char *name;
    size_t name_length;
    ++r.at;
    if (!read_command(r, &name, &name_length)) return nullptr;
    length = name_length + 1;
  } else {
    ++r.at;
  }
  const char *typed = r.text + r.at - length;
  for (const tex_delimiter &d : tex_delimiters)
    if (strlen(d.typed) == length && memcmp(typed, d.typed, length) == 0) return d.text;
  return nullptr;
}

// A face command's group that holds more than characters ("m/s^2",
// "m\\,s", "arg\\,max"): its elements, their characters in the face.
bool face_group(reader &r, size_t start, atom *a) {
  r.at = start;
  a->content->length = 0;
  skip_blanks(r);
  if (peek(r) != '{') return false;
  ++r.at;
  const run_face outer = r.face;
  r.face = a->face;
  const bool read = sequence(r, a->content, '}') && a->content->length;
  r.face = outer;
  if (a->kind == ATOM_FUNCTION)
    a->built_name = true;
  else
    a->kind = ATOM_BUILT;
  return read;
}

// An equation's number at its right, after a space of two quads: in
// parentheses, or as it is.
void put_number(DString *out, const DString *number, bool parenthesised, const reader &r) {
  part spaced;
  dstring_append(spaced, two_quads);
  if (parenthesised) dstring_append_char(spaced, '(');
  dstring_append_bytes(spaced, number->buffer, number->length);
  if (parenthesised) dstring_append_char(spaced, ')');
  put_run(out, spaced.text->buffer, spaced.text->length, FACE_TEXT, r);
}

// A label's name in braces, as typed.
bool braced_name(reader &r, DString *name) {
  skip_blanks(r);
  if (peek(r) != '{') return false;
  const size_t start = ++r.at;
  while (!at_end(r) && peek(r) != '}' && peek(r) != '{') ++r.at;
  if (peek(r) != '}') return false;
  dstring_append_bytes(name, r.text + start, r.at - start);
  ++r.at;
  return true;
}

// Notes a record of the equations being read: its kind and its text.
void note(DString *noted, char kind, const DString *text) {
  dstring_append_char(noted, kind);
  if (text) dstring_append_bytes(noted, text->buffer, text->length);
  dstring_append_bytes(noted, "", 1);
}

}  // namespace

struct tex_equation_labels {
  struct equation {
    char *tag;     // what its "\tag" holds; none without one
    char *number;  // what it shows and references to it print; none for an equation without a number
    bool numbered;  // numbered of itself
  };
  bool number_every_display = false;
  std::vector<equation> equations;
  string_table *equation_of_label = string_table_new();  // a label → its equation's index + 1
  std::vector<char *> names;                             // the table's keys
  // Where each formula read stands in the text → its first equation's index.
  std::unordered_map<const char *, size_t> first_equation;
  // The same for a formula the tables cannot build, with its equations' count.
  std::unordered_map<const char *, std::pair<size_t, size_t>> unbuilt;
};

namespace {

// The equation a label names: its index + 1, 0 for a label no equation has.
size_t labelled_equation(const tex_equation_labels *labels, const char *name) {
  return labels ? reinterpret_cast<uintptr_t>(string_table_find(labels->equation_of_label, name)) : 0;
}

// Where an equation ends (a row of an equation array, an environment, or
// the formula): its number stands at its right, its tag's or the one it was
// given, unless a formula in the line shows no tag. While labels are read,
// the equation is noted with its labels: numbered of itself where it may be
// (`numbered`), is not "\nonumber", and every displayed equation is numbered
// or a label names it.
void end_equation(reader &r, DString *out, bool numbered, bool shows_tag) {
  equation_unit &unit = *r.unit;
  const bool tagged = shows_tag && unit.tag->length > 0;
  if (tagged) {
    dstring_append_bytes(out, unit.tag->buffer, unit.tag->length);
  } else if (r.labels && r.first_equation != SIZE_MAX && r.first_equation + r.equations < r.labels->equations.size()) {
    if (const char *given = r.labels->equations[r.first_equation + r.equations].number) {
      part number;
      dstring_append(number, given);
      put_number(out, number, true, r);
    }
  }
  if (r.noted) {
    if (tagged)
      note(r.noted, 'T', unit.tag_text);
    else
      note(r.noted, numbered && !unit.unnumbered && (r.number_every_display || unit.labels->length) ? 'A' : 'U',
           nullptr);
    dstring_append_bytes(r.noted, unit.labels->buffer, unit.labels->length);
  }
  ++r.equations;
  unit.tag->length = unit.tag_text->length = unit.labels->length = 0;
  unit.unnumbered = false;
}

// The end of a row that is no equation of its own ("aligned"): the labels
// it holds name an equation without a number.
void drop_row_labels(reader &r) {
  equation_unit &unit = *r.unit;
  if (!unit.labels->length) return;
  if (r.noted) {
    note(r.noted, 'U', nullptr);
    dstring_append_bytes(r.noted, unit.labels->buffer, unit.labels->length);
  }
  ++r.equations;
  unit.labels->length = 0;
}

// The words a reference prints where it cannot give a number, as the
// preview prints them.
void put_reference_message(DString *out, const char *name, bool labelled, reader &r) {
  part words;
  if (labelled) {
    dstring_append_char(words, '(');
    dstring_append(words, name);
    dstring_append(words, " has no number)");
  } else {
    dstring_append(words, "(no formula is labelled ");
    dstring_append(words, name);
    dstring_append_char(words, ')');
  }
  // In the preview's colours of a message.
  char color[7];
  memcpy(color, r.color, sizeof color);
  memcpy(r.color, "FF0000", sizeof color);
  r.highlight = "yellow";
  put_run(out, words.text->buffer, words.text->length, FACE_TEXT, r);
  memcpy(r.color, color, sizeof color);
  r.highlight = nullptr;
}

// A colour as a formula names it: by name, or in a model ("[rgb]{1,0,0}",
// "[RGB]{255,0,0}", "[gray]{0.5}"), as a run's hexadecimal colour into
// `rgb`; false for a colour the preview would not know either.
bool color_value(const char *model, size_t model_length, const char *spec, size_t spec_length, char rgb[7]) {
  static const char digits[] = "0123456789ABCDEF";
  const auto put_byte = [&](int at, unsigned value) {
    rgb[at] = digits[value >> 4];
    rgb[at + 1] = digits[value & 15];
  };
  rgb[6] = '\0';
  if (model_length == 0 || same(model, model_length, "named")) {
    for (const tex_color &c : tex_colors)
      if (same(spec, spec_length, c.name)) {
        memcpy(rgb, c.rgb, 6);
        return true;
      }
    // "#RRGGBB" and "#RGB", as the page's style reads them.
    if ((spec_length == 7 || spec_length == 4) && spec[0] == '#') {
      for (size_t i = 1; i < spec_length; ++i)
        if (!ascii_is_hex_digit(static_cast<unsigned char>(spec[i]))) return false;
      for (int i = 0; i < 6; ++i) {
        const char c = spec[spec_length == 7 ? 1 + i : 1 + i / 2];
        rgb[i] = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
      }
      return true;
    }
    return false;
  }
  const bool fractions = same(model, model_length, "rgb") || same(model, model_length, "gray");
  if (!fractions && !same(model, model_length, "RGB")) return false;
  const size_t wanted = same(model, model_length, "gray") ? 1 : 3;
  unsigned values[3];
  size_t count = 0, at = 0;
  while (count < 3) {
    while (at < spec_length && is_blank(spec[at])) ++at;
    double value = 0, scale = 0;
    bool figures = false;
    for (; at < spec_length && (ascii_is_digit(static_cast<unsigned char>(spec[at])) || spec[at] == '.'); ++at) {
      if (spec[at] == '.') {
        if (scale || !fractions) return false;
        scale = 1;
        continue;
      }
      figures = true;
      if (scale) scale /= 10;
      value = scale ? value + (spec[at] - '0') * scale : value * 10 + (spec[at] - '0');
    }
    if (!figures) return false;
    if (fractions ? value > 1 : value > 255) return false;
    values[count++] = static_cast<unsigned>(fractions ? value * 255 : value);
    while (at < spec_length && is_blank(spec[at])) ++at;
    if (at == spec_length) break;
    if (spec[at++] != ',') return false;
  }
  if (count != wanted || at != spec_length) return false;
  for (int i = 0; i < 3; ++i) put_byte(2 * i, values[wanted == 1 ? 0 : i]);
  return true;
}

// The colour of "\color" or "\textcolor": "[model]" if given, then the
// braced name or values.
bool read_color(reader &r, char rgb[7]) {
  skip_blanks(r);
  const char *model = "";
  size_t model_length = 0;
  if (peek(r) == '[') {
    model = r.text + ++r.at;
    while (!at_end(r) && peek(r) != ']') ++r.at;
    if (at_end(r)) return false;
    model_length = static_cast<size_t>(r.text + r.at - model);
    ++r.at;
  }
  part spec;
  if (!braced_name(r, spec)) return false;
  const char *text = spec.text->buffer;
  size_t length = spec.text->length;
  while (length && is_blank(*text)) ++text, --length;
  while (length && is_blank(text[length - 1])) --length;
  return color_value(model, model_length, text, length, rgb);
}

void limits_placement(reader &r, atom *a);

bool structure(reader &r, const tex_structure &s, atom *a) {
  DString *out = a->content;
  switch (s.kind) {
    case TEX_FRACTION:
    case TEX_CONTINUED_FRACTION:
    case TEX_BINOMIAL: {
      // A continued fraction's numerator may be set to a side ("\cfrac[l]"):
      // an equation's fraction centres it.
      if (s.kind == TEX_CONTINUED_FRACTION && peek(r) == '[') {
        if (r.length - r.at < 3 || !strchr("lcr", r.text[r.at + 1]) || r.text[r.at + 2] != ']') return false;
        r.at += 3;
      }
      part numerator, denominator;
      if (!argument(r, numerator) || !argument(r, denominator)) return false;
      part fraction;
      put(fraction, "<m:f>");
      if (s.kind == TEX_BINOMIAL) put(fraction, "<m:fPr><m:type m:val=\"noBar\"/></m:fPr>");
      put_element(fraction, "<m:num>", numerator, "</m:num>");
      put_element(fraction, "<m:den>", denominator, "</m:den>");
      put(fraction, "</m:f>");
      if (s.kind == TEX_BINOMIAL)
        put_delimited(out, "(", ")", fraction);
      else
        dstring_append_bytes(out, fraction.text->buffer, fraction.text->length);
      return true;
    }
    case TEX_ROOT: {
      part degree, radicand;
      skip_blanks(r);
      const bool has_degree = peek(r) == '[';
      if (has_degree) {
        ++r.at;
        if (!sequence(r, degree, ']')) return false;
      }
      if (!argument(r, radicand)) return false;
      if (has_degree)
        put_element(out, "<m:rad><m:deg>", degree, "</m:deg>");
      else
        put(out, "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/>");
      put_element(out, "<m:e>", radicand, "</m:e></m:rad>");
      return true;
    }
    case TEX_OVERLINE:
    case TEX_UNDERLINE: {
      part base;
      if (!argument(r, base)) return false;
      put(out, "<m:bar><m:barPr><m:pos m:val=\"");
      dstring_append(out, s.kind == TEX_OVERLINE ? "top" : "bot");
      put_element(out, "\"/></m:barPr><m:e>", base, "</m:e></m:bar>");
      return true;
    }
    case TEX_DELIMITED: {
      // "\left( ... \middle| ... \right)": the parts between the
      // delimiters, each an element, parted by one separator.
      const char *open = delimiter(r);
      if (!open) return false;
      const char *separator = nullptr;
      part parts;
      for (;;) {
        part inside;
        if (!sequence(r, inside, 'R')) return false;
        put_element(parts, "<m:e>", inside, "</m:e>");
        if (!at_command(r, "middle")) break;
        r.at += sizeof "\\middle" - 1;
        const char *middle = delimiter(r);
        // One element parts its parts by one character.
        if (!middle || (separator && strcmp(middle, separator) != 0)) return false;
        separator = middle;
      }
      r.at += sizeof "\\right" - 1;
      const char *close = delimiter(r);
      if (!close) return false;
      put_delimiter_parts(out, open, separator, close, parts);
      return true;
    }
    case TEX_TEXT:
    case TEX_UPRIGHT_FACE:
    case TEX_BOLD_FACE:
    case TEX_ITALIC_FACE:
    case TEX_OPERATOR_NAME:
    case TEX_BOLD_SYMBOL:
    case TEX_SANS_FACE:
    case TEX_MONOSPACE_FACE: {
      a->kind = s.kind == TEX_OPERATOR_NAME ? ATOM_FUNCTION : ATOM_PLAIN;
      a->face = s.kind == TEX_TEXT             ? FACE_TEXT
                : s.kind == TEX_BOLD_FACE      ? FACE_BOLD
                : s.kind == TEX_ITALIC_FACE    ? FACE_ITALIC
                : s.kind == TEX_BOLD_SYMBOL    ? FACE_BOLD_ITALIC
                : s.kind == TEX_SANS_FACE      ? FACE_SANS
                : s.kind == TEX_MONOSPACE_FACE ? FACE_MONOSPACE
                                               : FACE_UPRIGHT;
      // "\operatorname*" takes limits, as "\max" does.
      if (s.kind == TEX_OPERATOR_NAME && peek(r) == '*') {
        ++r.at;
        a->limits = true;
      }
      const size_t start = r.at;
      if (character_group(r, out, s.kind == TEX_TEXT)) {
        if (s.kind != TEX_OPERATOR_NAME) return true;
      } else if (s.kind == TEX_TEXT || !face_group(r, start, a)) {
        return false;
      }
      if (s.kind == TEX_OPERATOR_NAME) limits_placement(r, a);
      return s.kind != TEX_OPERATOR_NAME || out->length;
    }
    case TEX_FRAKTUR: {
      // Letters in the fraktur alphabet of the equation's font.
      if (!character_group(r, out, false) || !out->length) return false;
      for (uint64_t i = 0; i < out->length; ++i)
        if (!ascii_is_letter(static_cast<unsigned char>(out->buffer[i])) &&
            !ascii_is_digit(static_cast<unsigned char>(out->buffer[i])))
          return false;
      a->kind = ATOM_PLAIN;
      a->face = FACE_FRAKTUR;
      return true;
    }
    case TEX_DOUBLE_STRUCK:
    case TEX_SCRIPT: {
      // Letters (and double-struck figures) in the equation font's alphabet
      // of the kind; those with code points of their own as those, which
      // readers without that alphabet show as well.
      part letters;
      if (!character_group(r, letters, false) || !letters.text->length) return false;
      const bool script = s.kind == TEX_SCRIPT;
      const tex_styled_letter *alphabet = script ? tex_script_letters : tex_double_struck_letters;
      const size_t count = script ? std::size(tex_script_letters) : std::size(tex_double_struck_letters);
      for (uint64_t i = 0; i < letters.text->length; ++i) {
        const char letter = letters.text->buffer[i];
        if (!ascii_is_letter(static_cast<unsigned char>(letter)) &&
            (script || !ascii_is_digit(static_cast<unsigned char>(letter))))
          return false;
        const tex_styled_letter *found = nullptr;
        for (size_t k = 0; k < count; ++k)
          if (alphabet[k].letter == letter) found = &alphabet[k];
        if (found)
          dstring_append(out, found->text);
        else
          dstring_append_char(out, letter);
      }
      a->kind = ATOM_PLAIN;
      a->face = script ? FACE_SCRIPT : FACE_DOUBLE_STRUCK;
      return true;
    }
    case TEX_OVER_SET:
    case TEX_UNDER_SET: {
      scripts limit;
      part base;
      const bool over = s.kind == TEX_OVER_SET;
      if (!argument(r, over ? limit.sup : limit.sub)) return false;
      (over ? limit.has_sup : limit.has_sub) = true;
      // A function's name with a limit ("\underset{x}{\max}") is still the
      // function, which takes what follows as its argument.
      atom name;
      if (function_name_argument(r, &name)) {
        put_atom(base, name, r);
        put_limits(out, base, limit);
        a->kind = ATOM_FUNCTION;
        a->built_name = true;
        return true;
      }
      if (!argument(r, base)) return false;
      put_limits(out, base, limit);
      return true;
    }
    case TEX_UNDER_BRACE:
    case TEX_OVER_BRACE:
    case TEX_UNDER_PAREN:
    case TEX_OVER_PAREN:
    case TEX_UNDER_BRACKET:
    case TEX_OVER_BRACKET: {
      // A brace (parenthesis, bracket) under or over its group; a brace
      // takes its scripts as limits.
      part inside;
      if (!argument(r, inside)) return false;
      const bool under = s.kind == TEX_UNDER_BRACE || s.kind == TEX_UNDER_PAREN || s.kind == TEX_UNDER_BRACKET;
      const char *character = s.kind == TEX_UNDER_BRACE   ? "\u23DF"
                              : s.kind == TEX_OVER_BRACE  ? "\u23DE"
                              : s.kind == TEX_UNDER_PAREN ? "\u23DD"
                              : s.kind == TEX_OVER_PAREN  ? "\u23DC"
                              : under                     ? "\u23B5"
                                                          : "\u23B4";
      put(out, "<m:groupChr><m:groupChrPr><m:chr m:val=\"");
      dstring_append(out, character);
      if (under)
        put(out, "\"/></m:groupChrPr>");
      else
        put(out, "\"/><m:pos m:val=\"top\"/><m:vertJc m:val=\"bot\"/></m:groupChrPr>");
      put_element(out, "<m:e>", inside, "</m:e></m:groupChr>");
      // Readers that rebuild the equation read limits under a brace alone.
      a->limits_around = s.kind == TEX_UNDER_BRACE || s.kind == TEX_OVER_BRACE;
      return true;
    }
    case TEX_SUBSTACK: {
      // Lines of a limit, each centred.
      constexpr tex_environment stack{"substack", "", "", "c", TEX_EQUATION_ROWS, TEX_NO_EQUATIONS, false};
      return braced_rows(r, stack, a);
    }
    case TEX_PLAIN_MATRIX: {
      const tex_environment *e = find(tex_environments, s.name, strlen(s.name));
      return e && braced_rows(r, *e, a);
    }
    case TEX_TAG: {
      // The number stands at the equation's right: in parentheses, or as
      // typed after "\tag*".
      const bool as_typed = peek(r) == '*';
      if (as_typed) ++r.at;
      // One number to an equation, as TeX allows; none to a row that is no
      // equation of its own.
      const tex_environment *e = r.equations_environment;
      if ((e && e->equations == TEX_UNNUMBERED_ROWS) || r.unit->tag->length ||
          !character_group(r, r.unit->tag_text, true))
        return false;
      put_number(r.unit->tag, r.unit->tag_text, !as_typed, r);
      return true;
    }
    case TEX_NO_NUMBER: r.unit->unnumbered = true; return true;
    case TEX_LABEL: {
      // A name for references: its equation's number, if it has one.
      part name;
      if (!braced_name(r, name)) return false;
      note(r.unit->labels, 'L', name);
      return true;
    }
    case TEX_REFERENCE:
    case TEX_PLAIN_REFERENCE: {
      // The number of the equation of that label, in parentheses or as it
      // is; where there is none, the words that say so.
      part name;
      if (!braced_name(r, name)) return false;
      a->kind = ATOM_PLAIN;
      a->face = FACE_TEXT;
      const char *number = "?";  // while labels are read, any
      if (!r.noted) {
        const size_t equation = labelled_equation(r.labels, name.text->buffer);
        number = equation ? r.labels->equations[equation - 1].number : nullptr;
        if (!number) {
          a->kind = ATOM_BUILT;
          put_reference_message(out, name.text->buffer, equation != 0, r);
          return true;
        }
      }
      if (s.kind == TEX_REFERENCE) dstring_append_char(out, '(');
      dstring_append(out, number);
      if (s.kind == TEX_REFERENCE) dstring_append_char(out, ')');
      return true;
    }
    case TEX_PARENTHESISED_MOD: {
      // "(mod n)", a space before it as TeX sets one.
      part inside, modulus;
      if (!argument(r, modulus)) return false;
      const char *space = r.display ? "\u2003" : "\u2002";
      put_run(out, space, strlen(space), FACE_UPRIGHT, r);
      put_run(inside, "mod\u2004", sizeof "mod\u2004" - 1, FACE_UPRIGHT, r);
      dstring_append_bytes(inside, modulus.text->buffer, modulus.text->length);
      put_delimited(out, "(", ")", inside);
      return true;
    }
    case TEX_BOXED:
    case TEX_CANCEL:
    case TEX_BACK_CANCEL:
    case TEX_CROSS_CANCEL: {
      // A frame around the argument, or lines through it without the frame.
      part inside;
      if (!argument(r, inside)) return false;
      put(out, "<m:borderBox>");
      if (s.kind != TEX_BOXED) {
        put(out,
            "<m:borderBoxPr><m:hideTop m:val=\"1\"/><m:hideBot m:val=\"1\"/><m:hideLeft m:val=\"1\"/>"
            "<m:hideRight m:val=\"1\"/>");
        if (s.kind != TEX_BACK_CANCEL) put(out, "<m:strikeBLTR m:val=\"1\"/>");
        if (s.kind != TEX_CANCEL) put(out, "<m:strikeTLBR m:val=\"1\"/>");
        put(out, "</m:borderBoxPr>");
      }
      put_element(out, "<m:e>", inside, "</m:e></m:borderBox>");
      return true;
    }
    case TEX_BRA:
    case TEX_KET:
    case TEX_BRAKET:
    case TEX_SET: {
      // Dirac's brackets, and a set's braces, around the argument.
      part inside;
      if (!argument(r, inside)) return false;
      const bool opens_angle = s.kind == TEX_BRA || s.kind == TEX_BRAKET;
      const bool closes_angle = s.kind == TEX_KET || s.kind == TEX_BRAKET;
      put_delimited(out, s.kind == TEX_SET ? "{" : opens_angle ? "\u27E8" : "|",
                    s.kind == TEX_SET ? "}" : closes_angle ? "\u27E9" : "|", inside);
      return true;
    }
    case TEX_NEGATION: {
      // The relation that follows, struck through.
      skip_blanks(r);
      atom relation;
      if (at_end(r) || !read_atom(r, &relation) || relation.kind != ATOM_PLAIN) return false;
      for (const tex_negation &n : tex_negations) {
        if (strlen(n.relation) != relation.content->length ||
            memcmp(relation.content->buffer, n.relation, relation.content->length) != 0)
          continue;
        a->kind = ATOM_PLAIN;
        a->face = FACE_UPRIGHT;
        dstring_append(out, n.struck);
        return true;
      }
      return false;
    }
    case TEX_COLOR: {
      // What follows in the group takes the colour.
      a->kind = ATOM_COLOR;
      return read_color(r, a->color);
    }
    case TEX_TEXT_COLOR: {
      char color[7];
      if (!read_color(r, color)) return false;
      char outer[7];
      memcpy(outer, r.color, sizeof outer);
      memcpy(r.color, color, sizeof color);
      part inside;
      const bool read = argument(r, inside);
      memcpy(r.color, outer, sizeof outer);
      if (!read) return false;
      dstring_append_bytes(out, inside.text->buffer, inside.text->length);
      return true;
    }
  }
  return false;
}

// "\\limits" and "\\nolimits" after an operator's name, the last one counting.
void limits_placement(reader &r, atom *a) {
  for (;;) {
    const size_t before = r.at;
    skip_blanks(r);
    const char *name;
    size_t length;
    if (peek(r) == '\\') {
      ++r.at;
      if (read_command(r, &name, &length) && (same(name, length, "limits") || same(name, length, "nolimits"))) {
        a->placed = same(name, length, "limits") ? atom::LIMITS_UNDER : atom::LIMITS_BESIDE;
        continue;
      }
    }
    r.at = before;
    return;
  }
}

// An environment's name in braces, after "\begin" or "\end".
const tex_environment *environment_name(reader &r) {
  skip_blanks(r);
  if (peek(r) != '{') return nullptr;
  const size_t start = ++r.at;
  while (!at_end(r) && (ascii_is_letter(static_cast<unsigned char>(peek(r))) || peek(r) == '*')) ++r.at;
  const size_t length = r.at - start;
  if (peek(r) != '}') return nullptr;
  ++r.at;
  return find(tex_environments, r.text + start, length);
}

// The columns of a matrix element: each column's alignment, by the letters
// of `alignments` in turn.
void put_matrix_columns(DString *out, const char *alignments, size_t columns) {
  put(out, "<m:mPr><m:mcs>");
  const size_t count = strlen(alignments);
  for (size_t c = 0; c < columns; ++c) {
    const char align = count ? alignments[c % count] : 'c';
    put(out, "<m:mc><m:mcPr><m:count m:val=\"1\"/><m:mcJc m:val=\"");
    dstring_append(out, align == 'l' ? "left" : align == 'r' ? "right" : "center");
    put(out, "\"/></m:mcPr></m:mc>");
  }
  put(out, "</m:mcs></m:mPr>");
}

// The columns "\begin{array}" names: a letter each ("l", "c", "r"); rules
// ("|") are no element of an equation's. False for anything else ("p{2cm}",
// "@{}").
bool column_letters(reader &r, DString *letters) {
  skip_blanks(r);
  if (peek(r) != '{') return false;
  for (++r.at; !at_end(r); ++r.at) {
    const char c = peek(r);
    if (c == '}') {
      ++r.at;
      return letters->length > 0;
    }
    if (c == 'l' || c == 'c' || c == 'r')
      dstring_append_char(letters, c);
    else if (c != '|' && !is_blank(c))
      return false;
  }
  return false;
}

// The length of a space a row's end asks for ("[2pt]", "[-1.5ex]"), 0
// where no such bracket stands here.
size_t row_space_length(const reader &r) {
  size_t end = r.at;
  if (end >= r.length || r.text[end++] != '[') return 0;
  if (end < r.length && (r.text[end] == '-' || r.text[end] == '+')) ++end;
  const size_t number = end;
  while (end < r.length && (ascii_is_digit(static_cast<unsigned char>(r.text[end])) || r.text[end] == '.'))
    ++end;
  if (end == number) return 0;
  while (end < r.length && is_blank(r.text[end])) ++end;
  const size_t unit = end;
  while (end < r.length && ascii_is_letter(static_cast<unsigned char>(r.text[end]))) ++end;
  if (end - unit != 2 || end >= r.length || r.text[end] != ']') return 0;
  return end + 1 - r.at;
}

// Passes over what may stand at a row's start: rules ("\hline"), which an
// equation does not draw, and after a row's end the space it asks for
// ("\\[2pt]").
void skip_row_extras(reader &r, bool after_row_end) {
  for (;;) {
    skip_blanks(r);
    if (const size_t space = after_row_end ? row_space_length(r) : 0) {
      r.at += space;
      continue;
    }
    const size_t before = r.at;
    const char *name;
    size_t length;
    if (peek(r) == '\\' && (++r.at, read_command(r, &name, &length)) &&
        (same(name, length, "hline") || same(name, length, "hdashline")))
      continue;
    r.at = before;
    return;
  }
}

// A cell of a matrix or a row of equations. An empty one holds an empty
// literal run: readers that lay out the rows in a formula language of their
// own need something in each place.
void put_cell(DString *out, const DString *content) {
  if (content->length) return put_element(out, "<m:e>", content, "</m:e>");
  put(out, "<m:e>");
  put_run_open(out, "", 0, true);
  put(out, run_close);
  put(out, "</m:e>");
}

// While an environment's rows are read: the environment is the innermost
// that makes equations, where it makes any, and one that numbers them reads
// its own equations, the formula's equation around it coming back after it.
class equations_scope {
public:
  equations_scope(reader &r, const tex_environment &e, bool braced)
      : r_(r), environment_(r.equations_environment), unit_(r.unit) {
    if (braced || e.equations == TEX_NO_EQUATIONS) return;
    r.equations_environment = &e;
    if (e.equations == TEX_UNNUMBERED_ROWS) return;
    r.unit = &own_;
    r.made_equations = true;
  }
  ~equations_scope() {
    r_.equations_environment = environment_;
    r_.unit = unit_;
  }
  equations_scope(const equations_scope &) = delete;
  equations_scope &operator=(const equations_scope &) = delete;

private:
  reader &r_;
  const tex_environment *environment_;
  equation_unit *unit_;
  equation_unit own_;
};

// The rows of an environment ("\begin{name} ... \end{name}") or of a
// command's braced group (`braced`: "\pmatrix{...}", "\substack{...}"):
// cells parted by "&", rows by "\\" (or plain TeX's "\cr"). A matrix is one
// element, every row as many cells as the widest (a reader lays out a matrix
// of even rows), inside the environment's brackets, its columns aligned by
// `alignments`. The rows of an equation array run their cells together: the
// two sides of an aligned relation make one equation, and a cell that starts
// with "=" is no element of its own. Each row's equation, or the
// environment's, ends with its number.
bool rows(reader &r, const tex_environment &e, const char *alignments, bool braced, atom *a) {
  const bool equations = e.rows == TEX_EQUATION_ROWS;
  const tex_equations numbering = braced ? TEX_NO_EQUATIONS : e.equations;
  equations_scope scope(r, e, braced);
  constexpr size_t most_columns = 64;
  part rows, row;
  size_t columns = 0, cells = 0;
  bool row_empty = true;
  const auto end_row = [&](bool last) {
    if (equations) {
      if (numbering == TEX_EQUATION_EACH_ROW || (numbering == TEX_ONE_EQUATION && last))
        end_equation(r, row, e.numbered, true);
      else if (numbering == TEX_UNNUMBERED_ROWS)
        drop_row_labels(r);
      put_cell(rows, row);
      row.text->length = 0;
      cells = 0;
      row_empty = true;
      return;
    }
    put(rows, "<m:mr>");
    dstring_append_bytes(rows, row.text->buffer, row.text->length);
    // Filled to the widest row at the end: a mark where its cells end, and
    // their count (no control character is text of a formula's).
    put(rows, "\x01");
    dstring_append_char(rows, static_cast<char>(cells));
    put(rows, "</m:mr>");
    row.text->length = 0;
    cells = 0;
    row_empty = true;
  };
  skip_row_extras(r, false);
  for (;;) {
    part cell;
    if (!sequence(r, cell, braced ? 'B' : 'A')) return false;
    if (++cells > most_columns) return false;
    columns = cells > columns ? cells : columns;
    row_empty = row_empty && cells == 1 && !cell.text->length && !(equations && r.unit->tag->length);
    if (equations) {
      // Aligned equations side by side ("a &= b & c &= d") stand a space of
      // two quads apart.
      if (cells > 2 && cells % 2) put_run(row, two_quads, sizeof two_quads - 1, FACE_TEXT, r);
      dstring_append_bytes(row, cell.text->buffer, cell.text->length);
    } else {
      put_cell(row, cell);
    }
    if (peek(r) == '&') {
      ++r.at;
    } else if (const size_t row_end = row_end_length(r)) {
      r.at += row_end;
      end_row(false);
      skip_row_extras(r, true);
    } else {
      break;  // at "\end", or at the closing brace
    }
  }
  // A row break before the end ends the last row; it starts none. An
  // environment that is one equation then has its number at the end of the
  // row before.
  if (!row_empty || rows.text->length == 0) {
    end_row(true);
  } else if (numbering == TEX_ONE_EQUATION) {
    constexpr size_t cell_end = sizeof "</m:e>" - 1;
    rows.text->length -= cell_end;
    end_equation(r, rows, e.numbered, true);
    put(rows, "</m:e>");
  }
  if (braced) {
    ++r.at;  // "}"
  } else {
    r.at += 4;  // "\end"
    if (environment_name(r) != &e) return false;
  }
  a->kind = ATOM_BUILT;
  if (equations) {
    put_element(a->content, "<m:eqArr>", rows, "</m:eqArr>");
    return true;
  }
  part matrix;
  put(matrix, "<m:m>");
  put_matrix_columns(matrix, alignments, columns);
  // Each row's mark becomes the empty cells it lacks.
  const char *text = rows.text->buffer;
  uint64_t run = 0;
  part empty;
  for (uint64_t i = 0; i < rows.text->length; ++i) {
    if (text[i] != '\x01') continue;
    dstring_append_bytes(matrix, text + run, i - run);
    for (size_t c = static_cast<unsigned char>(text[i + 1]); c < columns; ++c) put_cell(matrix, empty);
    run = ++i + 1;
  }
  dstring_append_bytes(matrix, text + run, rows.text->length - run);
  put(matrix, "</m:m>");
  if (*e.open || *e.close)
    put_delimited(a->content, e.open, e.close, matrix);
  else
    dstring_append_bytes(a->content, matrix.text->buffer, matrix.text->length);
  return true;
}

bool environment(reader &r, atom *a) {
  const tex_environment *e = environment_name(r);
  if (!e) return false;
  part alignments;
  if (e->rows == TEX_MATRIX_ROWS && !*e->columns) {
    if (!column_letters(r, alignments)) return false;
  } else {
    dstring_append(alignments, e->columns);
  }
  return rows(r, *e, alignments.text->buffer, false, a);
}

// A command's braced rows: those of the environment of its name, or a
// stack of limits.
bool braced_rows(reader &r, const tex_environment &e, atom *a) {
  skip_blanks(r);
  if (peek(r) != '{') return false;
  ++r.at;
  return rows(r, e, e.columns, true, a);
}

// A command after its backslash.
bool command(reader &r, atom *a) {
  const char *name;
  size_t length;
  if (!read_command(r, &name, &length)) return false;
  if (const tex_symbol *symbol = find(tex_symbols, name, length)) {
    a->kind = ATOM_PLAIN;
    a->face = symbol->style == TEX_LETTER ? FACE_MATH : FACE_UPRIGHT;
    // "\boldsymbol" sets symbols bold too, its letters italic.
    if (r.face == FACE_BOLD_ITALIC) a->face = symbol->style == TEX_LETTER ? FACE_BOLD_ITALIC : FACE_BOLD;
    dstring_append(a->content, symbol->text);
    return true;
  }
  if (const tex_function *function = find(tex_functions, name, length)) {
    a->kind = ATOM_FUNCTION;
    a->limits = function->limits;
    dstring_append(a->content, function->shown ? function->shown : function->name);
    limits_placement(r, a);
    return true;
  }
  if (const tex_large_operator *op = find(tex_large_operators, name, length)) {
    a->kind = ATOM_OPERATOR;
    a->op = op;
    limits_placement(r, a);
    return true;
  }
  if (const tex_accent *accent = find(tex_accents, name, length)) {
    part base;
    if (!argument(r, base)) return false;
    put(a->content, "<m:acc><m:accPr><m:chr m:val=\"");
    dstring_append(a->content, accent->character);
    put_element(a->content, "\"/></m:accPr><m:e>", base, "</m:e></m:acc>");
    return true;
  }
  if (const tex_arrow *arrow = find(tex_arrows, name, length)) {
    // The arrow with its texts over and under it ("\xrightarrow[under]{over}").
    scripts texts;
    skip_blanks(r);
    if (peek(r) == '[') {
      ++r.at;
      if (!sequence(r, texts.sub, ']')) return false;
      texts.has_sub = texts.sub.text->length > 0;
    }
    if (!argument(r, texts.sup)) return false;
    texts.has_sup = texts.sup.text->length > 0;
    part base;
    put_run(base, arrow->character, strlen(arrow->character), FACE_UPRIGHT, r);
    put_limits(a->content, base, texts);
    return true;
  }
  if (const tex_structure *s = find(tex_structures, name, length)) return structure(r, *s, a);
  if (same(name, length, "begin")) return environment(r, a);
  return false;
}

// One character of plain text, as it is set.
bool character(reader &r, atom *a) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(r.text + r.at);
  const size_t n = utf8_char_length(bytes, r.length - r.at);
  if (n == 0 || (n == 1 && (bytes[0] < 0x20 || bytes[0] == 0x7F))) return false;
  // TeX's own characters that this reading does not set, and those that
  // readers of the equation take for markup of their own.
  if (n == 1 && strchr("&#%$^_{}\\\"`", bytes[0])) return false;
  a->kind = ATOM_PLAIN;
  a->face = r.face;
  const char *text = nullptr;
  for (const tex_character &c : tex_characters)
    if (n == 1 && c.typed == static_cast<char>(bytes[0])) text = c.text;
  if (text)
    dstring_append(a->content, text);
  else
    dstring_append_bytes(a->content, r.text + r.at, n);
  r.at += n;
  return true;
}

// A bracket pair with what it holds: one delimiter element, so that a
// script after the closing bracket belongs to the whole group and no element
// holds half a pair.
bool bracketed(reader &r, const tex_bracket &open, atom *a) {
  r.at += strlen(open.typed);
  part inside;
  if (!sequence(r, inside, 'C')) return false;
  const tex_bracket *close = bracket_at(r);  // where the sequence stopped
  r.at += strlen(close->typed);
  a->kind = ATOM_BUILT;
  put_delimited(a->content, open.text, close->text, inside);
  return true;
}

// A bar: the pair it opens with what they hold, as one delimiter element; a
// bar alone as the relation, which readers that rebuild the equation do not
// take for an operator.
bool bar(reader &r, atom *a) {
  const uint8_t role = r.bars[r.at++];
  if (role == BAR_CLOSES) return false;
  if (role == BAR_ALONE) {
    a->kind = ATOM_PLAIN;
    a->face = FACE_UPRIGHT;
    dstring_append(a->content, "\u2223");
    return true;
  }
  part inside;
  if (!sequence(r, inside, 'V') || peek(r) != '|') return false;
  ++r.at;
  a->kind = ATOM_BUILT;
  put_delimited(a->content, "|", "|", inside);
  return true;
}

// One atom (a blank run before it passed over).
bool read_atom(reader &r, atom *a) {
  // Atoms nest in atoms (an accent over an accent, a function's argument).
  if (r.depth >= TEX_DEPTH_LIMIT) return false;
  ++r.depth;
  bool read;
  const char c = peek(r);
  const tex_bracket *bracket = bracket_at(r);
  if (c == '{') {
    ++r.at;
    a->kind = ATOM_BUILT;
    read = sequence(r, a->content, '}');
  } else if (c == '|') {
    read = bar(r, a);
  } else if (bracket) {
    // A closing bracket left alone has no element to close: the formula
    // stays source.
    read = bracket->opens && bracketed(r, *bracket, a);
  } else if (c == '\\') {
    ++r.at;
    read = command(r, a);
  } else {
    read = character(r, a);
  }
  --r.depth;
  return read;
}

// A command's argument: a group, or one character or symbol.
bool argument(reader &r, DString *out) {
  skip_blanks(r);
  if (at_end(r)) return false;
  if (peek(r) == '{') {
    ++r.at;
    return sequence(r, out, '}');
  }
  atom a;
  if (!read_atom(r, &a) || (a.kind != ATOM_PLAIN && a.kind != ATOM_BUILT)) return false;
  put_atom(out, a, r);
  return true;
}

// The sub- and superscripts after an atom, at most one of each.
bool read_scripts(reader &r, scripts *s) {
  for (;;) {
    skip_blanks(r);
    const char c = peek(r);
    if (c != '^' && c != '_') return true;
    bool &has = c == '^' ? s->has_sup : s->has_sub;
    if (has) return false;  // a double script is an error in TeX
    has = true;
    ++r.at;
    if (!argument(r, c == '^' ? s->sup : s->sub)) return false;
  }
}

// A base with its scripts.
void put_scripted(DString *out, const DString *base, const scripts &s) {
  if (s.has_sub && s.has_sup) {
    put_element(out, "<m:sSubSup><m:e>", base, "</m:e>");
    put_element(out, "<m:sub>", s.sub, "</m:sub>");
    put_element(out, "<m:sup>", s.sup, "</m:sup></m:sSubSup>");
  } else if (s.has_sub) {
    put_element(out, "<m:sSub><m:e>", base, "</m:e>");
    put_element(out, "<m:sub>", s.sub, "</m:sub></m:sSub>");
  } else if (s.has_sup) {
    put_element(out, "<m:sSup><m:e>", base, "</m:e>");
    put_element(out, "<m:sup>", s.sup, "</m:sup></m:sSup>");
  } else {
    dstring_append_bytes(out, base->buffer, base->length);
  }
}

bool item(reader &r, DString *out, char until, atom &a, const scripts &s, bool *ended);

// Whether the sequence ends here: at its closing character (read), at the
// formula's end, before "\right" or before a closing bracket.
bool sequence_ends(reader &r, char until, bool *failed) {
  skip_blanks(r);
  *failed = false;
  if (at_end(r)) {
    *failed = until != '\0';
    return true;
  }
  const char c = peek(r);
  if ((until == '}' && c == '}') || (until == ']' && c == ']')) {
    ++r.at;
    return true;
  }
  if (until == 'R' && (at_command(r, "right") || at_command(r, "middle"))) return true;
  if (until == 'V' && c == '|' && r.bars[r.at] == BAR_CLOSES) return true;
  // The cells of an environment end at its "\end", those of a braced group
  // at its brace.
  if ((until == 'A' || until == 'B') &&
      (c == '&' || row_end_length(r) || (until == 'A' ? at_environment_end(r) : c == '}')))
    return true;
  if (until == 'C') {
    const tex_bracket *bracket = bracket_at(r);
    if (bracket && !bracket->opens) return true;
  }
  return false;
}

// The next atom of a sequence with its scripts, whole (a function's
// argument); nothing where the sequence ends.
bool next_item(reader &r, DString *out, char until, bool *ended) {
  bool failed;
  const size_t before = r.at;
  if (sequence_ends(r, until, &failed)) {
    // The caller's sequence ends here too: its end is left to it, the
    // argument is empty.
    r.at = before;
    return true;
  }
  if (r.depth >= TEX_DEPTH_LIMIT) return false;
  ++r.depth;  // a function's argument may be a function
  atom a;
  scripts s;
  const bool written = (peek(r) == '^' || peek(r) == '_' || read_atom(r, &a)) && read_scripts(r, &s) &&
                       item(r, out, until, a, s, ended);
  --r.depth;
  return written;
}

// Writes an atom with its scripts. A large operator takes the rest of the
// sequence as its operand, a function the next item as its argument: where
// that read the sequence's end, `ended` is set.
bool item(reader &r, DString *out, char until, atom &a, const scripts &s, bool *ended) {
  switch (a.kind) {
    case ATOM_OPERATOR: {
      const bool under = a.placed == atom::LIMITS_UNDER ||
                         (a.placed == atom::LIMITS_AS_STYLE && r.display && a.op->limits_under_in_display);
      bool known = false;
      for (const char *character : tex_reader_large_operators) known = known || !strcmp(character, a.op->character);
      if (!known) {
        part base;
        put_run(base, a.op->character, strlen(a.op->character), FACE_UPRIGHT, r);
        if (under)
          put_limits(out, base, s);
        else
          put_scripted(out, base, s);
        return true;
      }
      part operand;
      if (!sequence(r, operand, until)) return false;
      *ended = true;
      put(out, "<m:nary><m:naryPr><m:chr m:val=\"");
      dstring_append(out, a.op->character);
      put(out, "\"/><m:limLoc m:val=\"");
      dstring_append(out, under ? "undOvr" : "subSup");
      put(out, "\"/>");
      if (!s.has_sub) put(out, "<m:subHide m:val=\"1\"/>");
      if (!s.has_sup) put(out, "<m:supHide m:val=\"1\"/>");
      put(out, "</m:naryPr>");
      put_element(out, "<m:sub>", s.sub, "</m:sub>");
      put_element(out, "<m:sup>", s.sup, "</m:sup>");
      put_element(out, "<m:e>", operand, "</m:e></m:nary>");
      return true;
    }
    case ATOM_FUNCTION: {
      part name, scripted, argument;
      put_atom(name, a, r);
      // A lone subscript of a name that takes limits stands under it, in the
      // line too, as Word builds "lim": a name with a script beside it is no
      // operator to readers that rebuild the equation.
      const bool under = a.placed == atom::LIMITS_UNDER || (a.limits && a.placed == atom::LIMITS_AS_STYLE);
      if (under && s.has_sub && !s.has_sup) {
        put_element(scripted, "<m:limLow><m:e>", name, "</m:e>");
        put_element(scripted, "<m:lim>", s.sub, "</m:lim></m:limLow>");
      } else {
        put_scripted(scripted, name, s);
      }
      if (!next_item(r, argument, until, ended)) return false;
      // A name that nothing follows stands alone: an empty argument would
      // show as a box to fill.
      if (!argument.text->length) {
        dstring_append_bytes(out, scripted.text->buffer, scripted.text->length);
        return true;
      }
      put(out, "<m:func><m:fName>");
      dstring_append_bytes(out, scripted.text->buffer, scripted.text->length);
      put(out, "</m:fName>");
      put_element(out, "<m:e>", argument, "</m:e></m:func>");
      return true;
    }
    case ATOM_COLOR:
      // A colour takes no scripts.
      if (s.has_sub || s.has_sup) return false;
      memcpy(r.color, a.color, sizeof r.color);
      return true;
    case ATOM_PLAIN:
    case ATOM_BUILT: {
      part base;
      put_atom(base, a, r);
      if (a.limits_around)
        put_limits(out, base, s);
      else
        put_scripted(out, base, s);
      return true;
    }
  }
  return false;
}

// Atoms up to `until`: "}" ends a group, "]" a root's degree, "R" the
// inside of "\left ... \right", "C" that of a bracket pair, "V" that of
// a pair of bars, "A" a cell of an environment and "B" one of a braced group
// of rows (all left unread), "\0" the formula. Characters
// of one face with nothing attached make one run.
bool sequence(reader &r, DString *out, char until) {
  if (r.depth >= TEX_DEPTH_LIMIT) return false;
  ++r.depth;
  // A colour lasts to the end of its group.
  char color[7];
  memcpy(color, r.color, sizeof color);
  part run;
  run_face run_face = FACE_MATH;
  const auto flush = [&] {
    if (run.text->length) put_run(out, run.text->buffer, run.text->length, run_face, r);
    run.text->length = 0;
  };
  bool ok = true;
  for (;;) {
    bool failed;
    if (sequence_ends(r, until, &failed)) {
      ok = !failed;
      break;
    }
    atom a;
    scripts s;
    if (peek(r) != '^' && peek(r) != '_' && !read_atom(r, &a)) {
      ok = false;
      break;
    }
    if (!read_scripts(r, &s)) {
      ok = false;
      break;
    }
    if (a.kind == ATOM_PLAIN && !s.has_sub && !s.has_sup) {
      if (run.text->length && a.face != run_face) flush();
      run_face = a.face;
      dstring_append_bytes(run, a.content->buffer, a.content->length);
      continue;
    }
    flush();
    bool ended = false;
    if (!item(r, out, until, a, s, &ended)) {
      ok = false;
      break;
    }
    if (ended) break;
  }
  if (ok) flush();
  memcpy(r.color, color, sizeof color);
  --r.depth;
  return ok;
}

// A copy of the formula without the sizes TeX gives delimiters ("\bigl(" is
// "(" to an equation, whose delimiters size themselves): blanks where they
// stood, so that what follows keeps its place.
char *without_delimiter_sizes(const char *tex, size_t length) {
  auto *text = static_cast<char *>(malloc(length + 1));
  if (!text) return nullptr;
  memcpy(text, tex, length);
  text[length] = '\0';
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '\\') continue;
    size_t n = 1;
    while (i + n < length && ascii_is_letter(static_cast<unsigned char>(text[i + n]))) ++n;
    if (n == 1) {
      ++i;  // an escaped character
      continue;
    }
    bool size = false;
    for (const char *name : tex_delimiter_sizes) size = size || same(text + i + 1, n - 1, name);
    if (size) {
      memset(text + i, ' ', n);
      // "\bigl." sizes no delimiter.
      size_t next = i + n;
      while (next < length && is_blank(text[next])) ++next;
      if (next < length && text[next] == '.') text[next] = ' ';
    }
    i += n - 1;
  }
  return text;
}

}  // namespace

namespace {

// Builds the equation of a formula into `out`. While the labels are read
// (`noted` given) its equations are noted there; once they are numbered
// (`labels` given), its equations show their numbers and its references
// print them.
bool build(DString *out, const char *tex, size_t length, bool display, const char *run_properties,
           const tex_equation_labels *labels, DString *noted, bool number_every_display) {
  char *text = without_delimiter_sizes(tex, length);
  if (!text) return false;
  reader r{text, length, 0, display, run_properties, 0};
  skip_blanks(r);
  uint8_t *bars = at_end(r) ? nullptr : bar_pairs(text, length);
  if (!bars) {
    free(text);
    return false;
  }
  r.bars = bars;
  equation_unit formula;
  r.unit = &formula;
  r.labels = labels;
  if (labels) {
    const auto first = labels->first_equation.find(tex);
    if (first != labels->first_equation.end()) r.first_equation = first->second;
  }
  r.noted = noted;
  r.number_every_display = number_every_display;
  part elements;
  const bool built = sequence(r, elements, '\0');
  free(bars);
  free(text);
  if (!built) return false;
  // The formula is an equation too: numbered where it is displayed and holds
  // no environment of equations; a formula in the line shows no tag.
  end_equation(r, elements, display && !r.made_equations, display);
  put_content(out, elements);
  return true;
}

char *copy_of(const char *text) {
  const size_t length = strlen(text) + 1;
  auto *copy = static_cast<char *>(malloc(length));
  if (copy) memcpy(copy, text, length);
  return copy;
}

// Keeps a name as a key of the table.
const char *kept_name(tex_equation_labels *labels, const char *name) {
  char *copy = copy_of(name);
  if (copy) labels->names.push_back(copy);
  return copy;
}

// A formula shown as its source is still typeset by the preview, which
// numbers its equations: they are numbered the same, as the LaTeX writers
// read them. One TeX could not read numbers nothing, as the preview shows
// an error. A label that names no equation names one without a number.
void read_unbuilt_labels(tex_equation_labels *labels, const char *tex, size_t length, bool display) {
  if (!latex_formula_is_sound(tex, length)) return;
  latex_formula_equations formula;
  latex_read_formula_equations(tex, length, display, labels->number_every_display, &formula);
  const size_t first = labels->equations.size();
  for (const latex_equation &equation : formula.equations)
    labels->equations.push_back(
        {equation.tagged ? strndup(tex + equation.tag_from, equation.tag_length) : nullptr, nullptr,
         equation.numbered});
  labels->unbuilt.emplace(tex, std::make_pair(first, formula.equations.size()));
  size_t unnumbered = 0;  // the equation without a number, + 1
  for (const latex_equation_label &label : formula.labels) {
    if (label.equation < 0 && !unnumbered) {
      labels->equations.push_back({nullptr, nullptr, false});
      unnumbered = labels->equations.size();
    }
    const size_t index = label.equation >= 0 ? first + static_cast<size_t>(label.equation) + 1 : unnumbered;
    char *name = strndup(tex + label.from, label.length);
    if (name && !string_table_find(labels->equation_of_label, name))
      string_table_add(labels->equation_of_label, kept_name(labels, name), reinterpret_cast<void *>(index));
    free(name);
  }
}

}  // namespace

tex_equation_labels *tex_equation_labels_new(bool number_every_display) {
  auto *labels = new tex_equation_labels;
  labels->number_every_display = number_every_display;
  return labels;
}

void tex_equation_labels_free(tex_equation_labels *labels) {
  if (!labels) return;
  for (const tex_equation_labels::equation &e : labels->equations) {
    free(e.tag);
    free(e.number);
  }
  for (char *name : labels->names) free(name);
  string_table_free(labels->equation_of_label);
  delete labels;
}

void tex_math_read_labels(tex_equation_labels *labels, const char *tex, size_t length, bool display) {
  if (!labels) return;
  part noted, elements;
  if (!build(elements, tex, length, display, nullptr, nullptr, noted, labels->number_every_display)) {
    read_unbuilt_labels(labels, tex, length, display);
    return;
  }
  labels->first_equation.emplace(tex, labels->equations.size());
  const char *record = noted.text->buffer;
  const char *end = record + noted.text->length;
  for (; record < end; record += strlen(record) + 1) {
    const char *text = record + 1;
    switch (*record) {
      case 'T':
      case 'A':
      case 'U':
        labels->equations.push_back({*record == 'T' ? copy_of(text) : nullptr, nullptr, *record == 'A'});
        break;
      case 'L': {
        // The first equation a label names keeps it, as the first of two
        // definitions does in TeX.
        const auto index = reinterpret_cast<void *>(uintptr_t{labels->equations.size()});
        if (!string_table_find(labels->equation_of_label, text))
          string_table_add(labels->equation_of_label, kept_name(labels, text), index);
        break;
      }
    }
  }
}

void tex_equation_labels_number(tex_equation_labels *labels) {
  if (!labels) return;
  long count = 0;
  for (tex_equation_labels::equation &e : labels->equations) {
    if (e.tag) {
      e.number = copy_of(e.tag);
    } else if (e.numbered) {
      char figures[24];
      snprintf(figures, sizeof figures, "%ld", ++count);
      e.number = copy_of(figures);
    }
  }
}

bool tex_math_to_omml(DString *out, const char *tex, size_t length, bool display, const char *run_properties,
                      const tex_equation_labels *labels) {
  return build(out, tex, length, display, run_properties, labels, nullptr, false);
}

void tex_math_put_unbuilt_numbers(DString *out, const tex_equation_labels *labels, const char *tex) {
  if (!labels) return;
  const auto found = labels->unbuilt.find(tex);
  if (found == labels->unbuilt.end()) return;
  const auto [first, count] = found->second;
  for (size_t i = first; i < first + count && i < labels->equations.size(); ++i) {
    const char *number = labels->equations[i].number;
    if (!number) continue;
    dstring_append(out, "\u2003(");
    dstring_append(out, number);
    dstring_append_char(out, ')');
  }
}
