// Math for LaTeX: a formula is written as typed, in the form amsmath takes.
// A displayed formula is amsmath's display, so that it may hold a \tag and
// the alignment environments that only a display holds (split, aligned,
// gathered); one that is itself a display environment (align, equation...)
// brings its own. Where a display cannot stand (a table's cell, a macro's
// argument) the formula is set inline in display style, its tag beside it.
// Plain TeX's matrix forms, which the preview typesets and amsmath refuses,
// become amsmath's environments.
#include <cstring>
#include <vector>

#include "latex_equations.h"
#include "latex_formula_check.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "token_types.h"
#include "utf8.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The name of the environment the text begins with (after blanks), or an
// empty name.
struct name_range {
  const char *text;
  size_t length;
};

name_range leading_environment(const char *text, size_t length) {
  size_t i = 0;
  while (i < length && is_blank(text[i])) ++i;
  static constexpr char begin[] = "\\begin{";
  constexpr size_t begin_length = sizeof begin - 1;
  if (length - i < begin_length || memcmp(text + i, begin, begin_length) != 0) return {nullptr, 0};
  const size_t start = i + begin_length;
  const void *close = memchr(text + start, '}', length - start);
  if (!close) return {nullptr, 0};
  return {text + start, static_cast<size_t>(static_cast<const char *>(close) - (text + start))};
}

bool names_equal(name_range name, const char *known) {
  return strlen(known) == name.length && memcmp(name.text, known, name.length) == 0;
}

bool is_display_environment(name_range name) {
  for (const char *known : latex_display_environments)
    if (names_equal(name, known)) return true;
  return false;
}

// A group the rewriting opened whose end it writes in place of the closing
// brace: an old matrix form's environment, or a tag set beside an inline
// formula.
struct open_group {
  size_t depth;         // the brace depth inside the group
  size_t environments;  // the environments open around the group
  const char *end;      // what the closing brace becomes
  bool rows;            // it holds rows and columns (an old form)
  bool cases;           // its second column is text
  bool text_open;       // a text column's \text{ is open
};

bool braced_name(const char *text, size_t length, size_t at, name_range *name, size_t *after);

// What the writer adds to a formula's text at a place: an equation's
// number, or what keeps its environment from numbering it.
struct formula_insertion {
  size_t at;
  uint32_t number;  // 0: "\notag"
  bool in_line;     // the number set beside a formula in the line
};

class math_rewriter {
 public:
  math_rewriter(DString *out, bool in_line, const latex_equation_numbers *numbers,
                const std::vector<formula_insertion> &insertions)
      : out_(out), in_line_(in_line), numbers_(numbers), insertions_(insertions) {}

  void write(const char *text, size_t length) {
    text_ = text;
    length_ = length;
    size_t run = 0;  // bytes before i written as they are
    for (size_t i = 0; i < length;) {
      if (next_insertion_ < insertions_.size() && insertions_[next_insertion_].at <= i) {
        flush(run, i);
        run = i;
        insert(insertions_[next_insertion_++]);
        continue;
      }
      const char c = text[i];
      if (c == '{') {
        ++depth_;
        ++i;
      } else if (c == '}') {
        if (!groups_.empty() && groups_.back().depth == depth_) {
          flush(run, i);
          close_group();
          run = i + 1;
        }
        if (depth_) --depth_;
        ++i;
      } else if (c == '&') {
        ++i;
        if (in_cases_row()) {
          // The text column, trimmed as the preview trims it.
          flush(run, i);
          latex_put(out_, "\\text{");
          groups_.back().text_open = true;
          while (i < length && is_blank(text[i])) ++i;
          run = i;
        }
      } else if (c == '\\') {
        const size_t next = control_sequence(run, i);
        if (next == i) {
          i = command_end(i);
        } else {
          run = next;
          i = next;
        }
      } else {
        ++i;
      }
    }
    flush(run, length);
    while (next_insertion_ < insertions_.size()) insert(insertions_[next_insertion_++]);
    // A form whose closing brace is missing ends with the formula.
    while (!groups_.empty()) close_group();
  }

 private:
  // The end of the control sequence at i: its letters, or the one
  // character of a control symbol.
  size_t command_end(size_t i) const {
    size_t j = i + 1;
    while (j < length_ && ascii_is_letter(static_cast<unsigned char>(text_[j]))) ++j;
    if (j == i + 1 && j < length_) ++j;
    return j;
  }

  bool is_command(size_t i, size_t end, const char *name) const {
    const size_t length = strlen(name);
    return end - i - 1 == length && memcmp(text_ + i + 1, name, length) == 0;
  }

  // Rewrites the control sequence at i where it must be: returns where the
  // text goes on after it, or i when it stays as written.
  size_t control_sequence(size_t run, size_t i) {
    const size_t end = command_end(i);
    // A row's end in an old form: \cr becomes amsmath's \\, and a text
    // column ends with the row.
    const bool row_end = is_command(i, end, "\\") || is_command(i, end, "cr") || is_command(i, end, "crcr");
    if (row_end && in_form_row()) {
      flush(run, i);
      end_text_column();
      latex_put(out_, "\\\\");
      return end;
    }
    if (is_command(i, end, "begin") || is_command(i, end, "end")) {
      const bool begin = text_[i + 1] == 'b';
      if (begin)
        ++environments_;
      else if (environments_)
        --environments_;
      // Inline, split (which only a display holds) is aligned.
      static constexpr char split[] = "{split}";
      constexpr size_t split_length = sizeof split - 1;
      if (in_line_ && length_ - end >= split_length && memcmp(text_ + end, split, split_length) == 0) {
        flush(run, end);
        latex_put(out_, "{aligned}");
        return end + split_length;
      }
      return i;
    }
    if (in_line_ && is_command(i, end, "tag")) return inline_tag(run, i, end);
    if (is_command(i, end, "ref") || is_command(i, end, "eqref")) return reference(run, i, end);
    for (const latex_old_matrix_form &form : latex_old_matrix_forms)
      if (is_command(i, end, form.command)) return old_form(run, i, end, form);
    return i;
  }

  // \pmatrix{…} as \begin{pmatrix}…\end{pmatrix}.
  size_t old_form(size_t run, size_t i, size_t end, const latex_old_matrix_form &form) {
    size_t brace = end;
    while (brace < length_ && is_blank(text_[brace])) ++brace;
    if (brace >= length_ || text_[brace] != '{') return i;
    flush(run, i);
    latex_put(out_, "\\begin{");
    dstring_append(out_, form.environment);
    latex_put(out_, "}");
    open(form.end, true, form.cases);
    return brace + 1;
  }

  // An inline formula's \tag{x} is "(x)" set apart after it; \tag*{x} is x.
  size_t inline_tag(size_t run, size_t i, size_t end) {
    size_t brace = end;
    const bool starred = brace < length_ && text_[brace] == '*';
    if (starred) ++brace;
    while (brace < length_ && is_blank(text_[brace])) ++brace;
    if (brace >= length_ || text_[brace] != '{') return i;
    flush(run, i);
    latex_put(out_, "\\qquad");
    if (starred) {
      latex_put(out_, "{");
      open("}", false, false);
    } else {
      latex_put(out_, "(");
      open(")", false, false);
    }
    return brace + 1;
  }

  // A reference prints its label's number as the preview does, or says in
  // words why it cannot: TeX's own would print "??" or the section's.
  size_t reference(size_t run, size_t i, size_t end) {
    name_range name;
    size_t after;
    if (!braced_name(text_, length_, end, &name, &after)) return i;
    flush(run, i);
    latex_put_reference(out_, numbers_, name.text, name.length, text_[i + 1] == 'e');
    return after;
  }

  void insert(const formula_insertion &insertion) {
    if (!insertion.number) {
      latex_put(out_, " \\notag");
      return;
    }
    dstring_append(out_, insertion.in_line ? " \\qquad(" : " \\tag{");
    dstring_append_int(out_, static_cast<long>(insertion.number));
    dstring_append_char(out_, insertion.in_line ? ')' : '}');
  }

  void open(const char *end, bool rows, bool cases) {
    ++depth_;
    groups_.push_back({depth_, environments_, end, rows, cases, false});
  }

  void close_group() {
    end_text_column();
    dstring_append(out_, groups_.back().end);
    groups_.pop_back();
  }

  // Whether the text stands in an old form's rows, outside braces and
  // environments of its own.
  bool in_form_row() const {
    if (groups_.empty()) return false;
    const open_group &group = groups_.back();
    return group.depth == depth_ && group.environments == environments_ && group.rows;
  }

  // Where "&" starts the text column of a row of \cases.
  bool in_cases_row() const { return in_form_row() && groups_.back().cases && !groups_.back().text_open; }

  void end_text_column() {
    if (groups_.empty() || !groups_.back().text_open) return;
    // Blanks before the column's end go, but not an escaped one ("\\ ").
    while (out_->length >= 2 && is_blank(out_->buffer[out_->length - 1]) &&
           out_->buffer[out_->length - 2] != '\\')
      out_->buffer[--out_->length] = '\0';
    latex_put(out_, "}");
    groups_.back().text_open = false;
  }

  void flush(size_t from, size_t to) {
    if (to > from) dstring_put(out_, text_ + from, to - from);
  }

  DString *out_;
  const bool in_line_;
  const latex_equation_numbers *numbers_;
  const std::vector<formula_insertion> &insertions_;
  size_t next_insertion_ = 0;
  const char *text_ = nullptr;
  size_t length_ = 0;
  size_t depth_ = 0, environments_ = 0;
  std::vector<open_group> groups_;
};

// Math is written as typed, but a letter with combining marks (not one of
// a command's name) is composed or built as in text: TeX's accents for text
// stop the run in math.
void print_math(DString *out, const char *text, size_t length) {
  const uint64_t written_from = out->length;
  size_t run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (!latex_may_start_mark(static_cast<unsigned char>(text[i]))) continue;
    size_t name = i;
    while (name > 0 && ascii_is_letter(static_cast<unsigned char>(text[name - 1]))) --name;
    if (name < i && name > 0 && text[name - 1] == '\\') continue;
    dstring_put(out, text + run, i - run);
    run = i;
    if (const size_t marks = latex_put_marked_letter(out, written_from, text + i, length - i)) {
      i += marks - 1;
      run = i + 1;
    }
  }
  dstring_put(out, text + run, length - run);
}

// The kinds of group a formula opens and must close in the order opened.
enum class formula_group : uint8_t { BRACE, ENVIRONMENT, LEFT };
struct open_formula_group {
  formula_group kind;
  const char *name;  // an environment's
  size_t length;
};

// The levels of TeX's groups a formula may nest: TeX stops the run past
// 255, and the lists, tables and notes around a formula take some. A brace
// or a \left takes one level, an environment about six (its own, its
// rows' and cells' and those of the delimiters around them).
constexpr size_t MOST_FORMULA_LEVELS = 200;
constexpr size_t ENVIRONMENT_LEVELS = 6;

// TeX holds a formula whole in its main memory, some words for each of its
// characters, until the formula ends: a longer one than this would run
// out of it (a paragraph of its characters takes far less).
constexpr size_t MOST_FORMULA_BYTES = 65536;

// The name in braces at `at` after blanks, and where the text goes on
// after it; false where no braces follow.
bool braced_name(const char *text, size_t length, size_t at, name_range *name, size_t *after) {
  while (at < length && is_blank(text[at])) ++at;
  if (at >= length || text[at] != '{') return false;
  const void *close = memchr(text + at + 1, '}', length - at - 1);
  if (!close) return false;
  *name = {text + at + 1, static_cast<size_t>(static_cast<const char *>(close) - (text + at + 1))};
  *after = static_cast<size_t>(static_cast<const char *>(close) - text) + 1;
  return true;
}

}  // namespace

// One that fails would stop the run and lose the whole document; a single
// pass, in step with its length.
bool latex_formula_is_sound(const char *text, size_t length) {
  std::vector<open_formula_group> open;
  size_t levels = 0;
  const auto push = [&](formula_group kind, name_range name) {
    levels += kind == formula_group::ENVIRONMENT ? ENVIRONMENT_LEVELS : 1;
    open.push_back({kind, name.text, name.length});
    return levels <= MOST_FORMULA_LEVELS;
  };
  const auto closes = [&](formula_group kind) { return !open.empty() && open.back().kind == kind; };
  const auto pop = [&] {
    levels -= open.back().kind == formula_group::ENVIRONMENT ? ENVIRONMENT_LEVELS : 1;
    open.pop_back();
  };
  bool line_blank = false;  // only blanks since the last line end
  for (size_t i = 0; i < length;) {
    const char c = text[i];
    if (c == '\n') {
      if (line_blank) return false;
      line_blank = true;
      ++i;
      continue;
    }
    if (!is_blank(c)) line_blank = false;
    if (c == '#') return false;
    if (c == '%') {
      const void *line_end = memchr(text + i, '\n', length - i);
      if (!line_end) return false;
      i = static_cast<size_t>(static_cast<const char *>(line_end) - text);
      continue;
    }
    if (c == '{' && !push(formula_group::BRACE, {nullptr, 0})) return false;
    if (c == '}') {
      if (!closes(formula_group::BRACE)) return false;
      pop();
    }
    if (c != '\\') {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < length && ascii_is_letter(static_cast<unsigned char>(text[end]))) ++end;
    const name_range command = {text + i + 1, end - i - 1};
    if (end == i + 1) {
      if (end < length && strchr("()[]", text[end])) return false;
      i = end < length ? end + 1 : end;
      continue;
    }
    i = end;
    if (names_equal(command, "begin") || names_equal(command, "end")) {
      name_range environment;
      if (!braced_name(text, length, end, &environment, &i)) return false;
      if (names_equal(command, "begin")) {
        if (!push(formula_group::ENVIRONMENT, environment)) return false;
        continue;
      }
      if (!closes(formula_group::ENVIRONMENT) || open.back().length != environment.length ||
          memcmp(open.back().name, environment.text, environment.length) != 0)
        return false;
      pop();
    } else if (names_equal(command, "left")) {
      if (!push(formula_group::LEFT, {nullptr, 0})) return false;
    } else if (names_equal(command, "right")) {
      if (!closes(formula_group::LEFT)) return false;
      pop();
    } else if (names_equal(command, "middle")) {
      if (!closes(formula_group::LEFT)) return false;
    }
  }
  return open.empty();
}

namespace {

// Whether the exported preamble defines all the formula names, where the
// writer writes that preamble.
bool formula_is_known(const DString *math, bool display, bool bare, const scratch_pad *pad) {
  if (!pad->latex_check_formulas) return true;
  const latex_formula_names names = {pad->latex_defined_commands, pad->latex_math_packages};
  return latex_formula_is_known(math->buffer, math->length, display, bare, pad->latex_argument_depth > 0,
                                names);
}

// A formula TeX could not read, as typed, delimiters and all, in
// typewriter type: a line may break after each of its braces, as a formula
// nested deep has few blanks. Where a block can stand (`block`), a
// display's source stands apart from the text around it, as the display
// would, and a long formula's is a block of its own, in paragraphs of a few
// thousand bytes: TeX holds a paragraph (and a macro's argument) whole
// while it sets it.
void print_formula_source(DString *out, const char *text, size_t length, bool display, bool block,
                          const std::vector<formula_insertion> &insertions) {
  constexpr size_t PARAGRAPH_BYTES = 4000;
  const bool paragraphs = block && length > MOST_FORMULA_BYTES;
  if (paragraphs)
    latex_put(out, "\\begin{flushleft}\\ttfamily\n");
  else if (display && block)
    latex_put(out, "\\begin{center}\n\\texttt{");
  else
    latex_put(out, "\\texttt{");
  size_t run = 0, paragraph = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // A paragraph ends at the next place a line may break, or anywhere
    // between characters when none comes.
    const bool end_paragraph = paragraphs && (i - paragraph > 2 * PARAGRAPH_BYTES &&
                                              !utf8_is_continuation(static_cast<unsigned char>(c)));
    if (end_paragraph) {
      latex_print_code_text(out, text + run, i - run);
      latex_put(out, "\\par\n");
      paragraph = run = i;
    }
    if (is_blank(c) && c != ' ') {
      latex_print_code_text(out, text + run, i - run);
      latex_put(out, " ");
    } else if (c == '-' && i + 1 < length && text[i + 1] == '-') {
      latex_print_code_text(out, text + run, i + 1 - run);
      latex_put(out, "{}");
    } else if (c == '{' || c == '}') {
      latex_print_code_text(out, text + run, i + 1 - run);
      if (paragraphs && i - paragraph > PARAGRAPH_BYTES) {
        latex_put(out, "\\par\n");
        paragraph = i + 1;
      } else {
        latex_put(out, "\\sourcebreak{}");
      }
    } else {
      continue;
    }
    run = i + 1;
  }
  latex_print_code_text(out, text + run, length - run);
  // Its equations' numbers beside it, as the preview shows them.
  for (const formula_insertion &insertion : insertions) {
    if (!insertion.number) continue;
    latex_put(out, "\\textnormal{\\quad(");
    dstring_append_int(out, static_cast<long>(insertion.number));
    latex_put(out, ")}");
  }
  if (paragraphs)
    latex_put(out, "\n\\end{flushleft}");
  else if (display && block)
    latex_put(out, "}\n\\end{center}");
  else
    latex_put(out, "}");
}

}  // namespace

void latex_export_math(DString *out, const char *source, token *t, scratch_pad *pad) {
  token *open = t->child;
  token *close = open ? open->mate : nullptr;
  if (!open || !close || close->start < open->start + open->len) {
    latex_export_children(out, source, t, pad);
    return;
  }
  const uint64_t from = open->start + open->len;
  const char *text = source + from;
  const size_t length = close->start - from;
  const bool display = open->type == MATH_BRACKET_OPEN || open->type == MATH_DOUBLE_DOLLAR;
  // A display cannot stand in a table's cell or a macro's argument.
  const bool display_allowed = pad->latex_argument_depth == 0 && pad->latex_table_depth == 0;
  // A display environment brings its own math mode.
  const bool bare = is_display_environment(leading_environment(text, length));
  const bool inline_display = display && !display_allowed && !bare;

  // Set in a line (inline or beside its tag where no display can stand),
  // a formula's \tag stands beside it and split is aligned.
  const bool in_line = !bare && (!display || inline_display);
  // The numbers of its equations are the document's, written as such.
  latex_formula_equations equations;
  latex_read_formula_equations(text, length, display, latex_numbers_every_display(pad->latex_equations),
                               &equations);
  uint32_t number = latex_formula_first_number(pad->latex_equations, t->start);
  uint32_t first_number = 0;
  std::vector<formula_insertion> insertions;
  for (const latex_equation &equation : equations.equations) {
    if (equation.numbered && number) {
      if (!first_number) first_number = number;
      // An equation array takes no \tag: it counts on from its first number.
      if (!equations.eqnarray) insertions.push_back({equation.end, number, in_line});
      ++number;
    } else if (equation.native && !equation.tagged && !equation.no_number) {
      insertions.push_back({equation.end, 0, false});
    }
  }
  DString *math = dstring_new(nullptr);
  math_rewriter(math, in_line, pad->latex_equations, insertions).write(text, length);
  // A display environment stands where a display can.
  if (math->length > MOST_FORMULA_BYTES || (bare && !display_allowed) ||
      !latex_formula_is_sound(math->buffer, math->length) ||
      !formula_is_known(math, display && !in_line, bare, pad)) {
    print_formula_source(out, source + open->start, close->start + close->len - open->start, display,
                         display_allowed, insertions);
    dstring_free(math, true);
    return;
  }
  // In a heading (any macro's argument), the PDF's outline shows the
  // formula as typed: its commands would not become the outline's text.
  const bool outline = pad->latex_check_formulas && pad->latex_argument_depth > 0;
  if (outline) latex_put(out, "\\texorpdfstring{");
  if (bare && equations.eqnarray && first_number) {
    latex_put(out, "{\\renewcommand{\\theequation}{\\arabic{equation}}\\setcounter{equation}{");
    dstring_append_int(out, static_cast<long>(first_number - 1));
    latex_put(out, "}");
    print_math(out, math->buffer, math->length);
    latex_put(out, "}");
  } else if (bare) {
    print_math(out, math->buffer, math->length);
  } else if (display) {
    dstring_append(out, inline_display ? "\\(\\displaystyle " : "\\[");
    print_math(out, math->buffer, math->length);
    dstring_append(out, inline_display ? "\\)" : "\\]");
  } else {
    latex_export_token(out, source, open, pad);
    print_math(out, math->buffer, math->length);
    latex_export_token(out, source, close, pad);
  }
  if (outline) {
    latex_put(out, "}{");
    latex_print_code_text(out, source + open->start, close->start + close->len - open->start);
    latex_put(out, "}");
  }
  dstring_free(math, true);
}
