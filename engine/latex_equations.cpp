// Equation numbers for the LaTeX writers: a formula's equations and labels
// read from its text, and the document's numbers, counted before the body
// is written so that a reference may come before its equation.
#include "latex_equations.h"

#include <cstdlib>
#include <cstring>

#include "latex_formula_check.h"
#include "latex_texts.h"
#include "latex_writer.h"
#include "string_table.h"
#include "token_types.h"
#include "utf8.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A view into the formula's text: not null-terminated and owning nothing, so it is good for as
// long as that text is.
struct name_range {
  const char *text;
  size_t length;
};

// The lengths are compared first, so that "align" does not match "align*" and memcmp stays inside
// both strings.
bool names_equal(name_range name, const char *known) {
  return strlen(known) == name.length && memcmp(name.text, known, name.length) == 0;
}

template <size_t N>
bool name_in(const char *const (&names)[N], name_range name) {
  for (const char *known : names)
    if (names_equal(name, known)) return true;
  return false;
}

// The text in braces at `at` after blanks (without its braces, nested
// braces kept), and where the text goes on after it; false where no
// braces follow or they do not close.
bool braced(const char *text, size_t length, size_t at, name_range *inside, size_t *after) {
  while (at < length && is_blank(text[at])) ++at;
  if (at >= length || text[at] != '{') return false;
  size_t depth = 0;
  for (size_t i = at; i < length; ++i) {
    // A backslash takes the next character with it, so "\{" and "\}" do not count as braces. For
    // "{a{b}c}" the depth goes 1, 2, 1, 0, giving the five characters "a{b}c" and an `after` of 7.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      *inside = {text + at + 1, i - at - 1};
      *after = i + 1;
      return true;
    }
  }
  return false;
}

// How an environment numbers its equations.
enum class numbering : uint8_t { NONE, EACH_ROW, WHOLE, DISPLAY };

// An environment in neither list gives NONE: the reader then starts no equation, and the labels
// inside are recorded as naming none.
numbering environment_numbering(name_range name) {
  if (name_in(latex_numbered_row_environments, name)) return numbering::EACH_ROW;
  if (name_in(latex_numbered_whole_environments, name)) return numbering::WHOLE;
  return numbering::NONE;
}

// The formula's own environment, when it is one of the display
// environments (align, equation*...).
bool leading_display_environment(const char *text, size_t length, name_range *name) {
  // Only blanks may stand before "\begin"; with other text in front, the formula does not count as
  // having an environment of its own.
  size_t i = 0;
  while (i < length && is_blank(text[i])) ++i;
  static constexpr char begin[] = "\\begin";
  constexpr size_t begin_length = sizeof begin - 1;
  if (length - i < begin_length || memcmp(text + i, begin, begin_length) != 0) return false;
  size_t after;
  if (!braced(text, length, i + begin_length, name, &after)) return false;
  for (const char *known : latex_display_environments)
    if (names_equal(*name, known)) return true;
  return false;
}

// Walks the formula's text once, keeping the brace depth and the open environments, and appends
// equations and labels to `formula`. The state is not reset between calls of read(), so each
// formula needs a new reader.
class equation_reader {
 public:
  equation_reader(const char *text, size_t length, latex_formula_equations *formula)
      : text_(text), length_(length), formula_(formula) {}

  void read(numbering kind, size_t level) {
    kind_ = kind;
    level_ = level;
    // A displayed formula is a single equation from its first character; the other kinds wait for
    // their "\begin".
    if (kind == numbering::DISPLAY) start(0);
    for (size_t i = 0; i < length_;) {
      const char c = text_[i];
      // A comment is skipped up to its newline, so a "\label" or brace in it has no effect. An
      // escaped "\%" does not come here, since control_sequence() has already passed it.
      if (c == '%') {
        const void *line_end = memchr(text_ + i, '\n', length_ - i);
        i = line_end ? static_cast<size_t>(static_cast<const char *>(line_end) - text_) : length_;
      } else if (c == '{') {
        ++depth_;
        ++i;
      } else if (c == '}') {
        // An unmatched "}" leaves the depth at 0; the unsigned count would wrap otherwise.
        if (depth_) --depth_;
        ++i;
      } else if (c == '\\') {
        i = control_sequence(i);
      } else {
        ++i;
      }
    }
    // A displayed formula ends here, with the text; so does an environment whose "\end" did not
    // come.
    if (current_ >= 0) finish(length_);
  }

 private:
  // Handles the control sequence at `i` and returns where reading goes on. That is always past
  // `i`, which keeps the loop in read() moving.
  size_t control_sequence(size_t i) {
    size_t end = i + 1;
    while (end < length_ && ascii_is_letter(static_cast<unsigned char>(text_[end]))) ++end;
    // In "a\\b" the row ends at offset 1, before the "\\", and the next begins at 3. A "\\" within
    // braces or an inner environment breaks a line there and not the row, hence the depth and
    // in_equation() tests.
    if (end == i + 1) {
      // A control symbol: "\\" ends a row of an environment numbered by rows.
      if (end < length_ && text_[end] == '\\' && kind_ == numbering::EACH_ROW && in_equation() &&
          depth_ == row_depth_) {
        finish(i);
        start(end + 1);
      }
      // The symbol's character is stepped over, so the braces of "\{" and "\}" do not change the
      // depth. A lone backslash at the end of the text returns the length.
      return end < length_ ? end + 1 : end;
    }
    const name_range command = {text_ + i + 1, end - i - 1};
    name_range argument;
    size_t after;
    if (names_equal(command, "begin") && braced(text_, length_, end, &argument, &after)) {
      environments_.push_back(depth_);
      // The formula's own environment: its equations begin.
      if (environments_.size() == 1 && (kind_ == numbering::EACH_ROW || kind_ == numbering::WHOLE)) {
        row_depth_ = depth_;
        start(after);
      }
      return after;
    }
    if (names_equal(command, "end") && braced(text_, length_, end, &argument, &after)) {
      // Must come before the pop, while a size of 1 still means the outermost environment. DISPLAY
      // is left out because a matrix in a displayed formula is also outermost there, yet the
      // equation goes on after it.
      if (environments_.size() == 1 && current_ >= 0 && kind_ != numbering::DISPLAY) finish(i);
      if (!environments_.empty()) environments_.pop_back();
      return after;
    }
    if (names_equal(command, "label") && braced(text_, length_, end, &argument, &after)) {
      // A label outside the equations' own level is still recorded, with -1, so that a reference
      // to it can say it has no number and not that it is unknown.
      const int equation = in_equation() ? current_ : -1;
      formula_->labels.push_back({static_cast<size_t>(argument.text - text_), argument.length, equation});
      if (equation >= 0) formula_->equations[static_cast<size_t>(equation)].labelled = true;
      return after;
    }
    // From here on the commands alter the current equation, so inside a nested environment they
    // are passed over.
    if (!in_equation()) return end;
    latex_equation &equation = formula_->equations[static_cast<size_t>(current_)];
    if (names_equal(command, "tag")) {
      size_t at = end;
      const bool starred = at < length_ && text_[at] == '*';
      if (starred) ++at;
      if (!braced(text_, length_, at, &argument, &after)) return end;
      // The first tag of an equation counts; later ones are read past.
      if (!equation.tagged) {
        equation.tagged = true;
        equation.tag_starred = starred;
        equation.tag_from = static_cast<size_t>(argument.text - text_);
        equation.tag_length = argument.length;
      }
      return after;
    }
    if (names_equal(command, "nonumber") || names_equal(command, "notag")) equation.no_number = true;
    return end;
  }

  // Whether the text stands in an equation itself, not in an environment
  // of its own inside it.
  bool in_equation() const { return current_ >= 0 && environments_.size() == level_; }

  // Opens an equation without closing the one before, so finish() has to come first. The equation
  // is kept as an index because push_back may move the vector's elements.
  void start(size_t from) {
    latex_equation equation = {};
    equation.native = kind_ != numbering::DISPLAY;
    formula_->equations.push_back(equation);
    current_ = static_cast<int>(formula_->equations.size() - 1);
    from_ = from;
  }

  // Closes the current equation and notes whether it holds only blanks. After a final "\\" the
  // text up to "\end" is such a row, and it must not use up a number.
  void finish(size_t end) {
    latex_equation &equation = formula_->equations[static_cast<size_t>(current_)];
    equation.end = end;
    equation.empty = true;
    for (size_t i = from_; i < end && equation.empty; ++i) equation.empty = is_blank(text_[i]);
    current_ = -1;
  }

  const char *text_;
  size_t length_;
  latex_formula_equations *formula_;
  numbering kind_ = numbering::NONE;
  size_t level_ = 0;      // the environments around the equations' own text
  size_t depth_ = 0;      // braces
  size_t row_depth_ = 0;  // the braces around the rows
  size_t from_ = 0;       // where the current equation began
  int current_ = -1;      // the equation being read
  std::vector<size_t> environments_;
};

// UNNUMBERED has to stay the first, with value 0: add_label() relies on calloc to set it.
enum class label_kind : uint8_t { UNNUMBERED, NUMBERED, TAGGED };

// Owns `name` and `tag`, both from strndup; `tag` is null unless the kind is TAGGED.
struct label_record {
  char *name;
  label_kind kind;
  uint32_t number;
  char *tag;  // TAGGED: the tag's text
  bool tag_starred;
};

void put_escaped_name(DString *out, const char *name, size_t length) {
  latex_print_escaped(out, name, length);
}

}  // namespace

// Filled in one pass by latex_number_equations() and only read afterwards. `first_numbers` is in
// the order the formulas were met, which the binary search in latex_formula_first_number() needs
// to be ascending.
struct latex_equation_numbers {
  bool every;
  uint32_t next = 1;
  std::vector<std::pair<uint64_t, uint32_t>> first_numbers;  // a formula's start, its first number
  string_table *labels = string_table_new();
  // The records the table took, kept here so that they can be freed.
  std::vector<label_record *> records;
};

void latex_read_formula_equations(const char *text, size_t length, bool display, bool number_every_display,
                                  latex_formula_equations *formula) {
  // Cleared first, since read_formulas() passes the same object for one formula after another.
  formula->equations.clear();
  formula->labels.clear();
  name_range environment;
  numbering kind = display ? numbering::DISPLAY : numbering::NONE;
  size_t level = 0;
  formula->eqnarray = false;
  // The formula's own environment overrides `display`, and its equations stand one environment
  // deep, hence level 1.
  if (leading_display_environment(text, length, &environment)) {
    kind = environment_numbering(environment);
    level = 1;
    formula->eqnarray = names_equal(environment, "eqnarray");
  }
  equation_reader(text, length, formula).read(kind, level);
  // Decided only after the whole text is read, since a "\label", "\tag" or "\notag" may stand
  // anywhere in its equation.
  for (latex_equation &equation : formula->equations)
    equation.numbered = !equation.tagged && !equation.no_number && !equation.empty &&
                        (number_every_display || equation.labelled);
}

namespace {

// The formula of a math span: its text between the delimiters, and
// whether it is set apart.
bool formula_text(const token *math, uint64_t *from, size_t *length, bool *display) {
  const token *open = math->child;
  const token *close = open ? open->mate : nullptr;
  // A span without a closing delimiter is refused, as is one whose closing starts before the
  // opening ends, where the unsigned length would wrap. With a two-character opening at 10 and the
  // closing at 13, the text begins at 12 and has length 1.
  if (!open || !close || close->start < open->start + open->len) return false;
  *from = open->start + open->len;
  *length = close->start - *from;
  *display = open->type == MATH_BRACKET_OPEN || open->type == MATH_DOUBLE_DOLLAR;
  return true;
}

void add_label(latex_equation_numbers *numbers, const char *name, size_t length,
               const latex_equation *equation, uint32_t number, const char *text) {
  // Zeroed memory makes the record UNNUMBERED with a null tag, and an equation neither tagged nor
  // numbered keeps it so.
  auto *record = static_cast<label_record *>(calloc(1, sizeof(label_record)));
  if (!record) abort();
  record->name = strndup(name, length);
  if (!record->name) abort();
  if (!equation) {
    record->kind = label_kind::UNNUMBERED;
  } else if (equation->tagged) {
    record->kind = label_kind::TAGGED;
    record->tag = strndup(text + equation->tag_from, equation->tag_length);
    record->tag_starred = equation->tag_starred;
  } else if (equation->numbered) {
    record->kind = label_kind::NUMBERED;
    record->number = number;
  }
  // A record the table does not take is freed at once, so `records` holds just those in use.
  if (string_table_add(numbers->labels, record->name, record)) {
    numbers->records.push_back(record);
  } else {
    free(record->tag);
    free(record->name);
    free(record);
  }
}

void read_formulas(latex_equation_numbers *numbers, const char *source, const token *first, int depth,
                   latex_formula_equations *formula) {
  // Bounds the recursion on deeply nested tokens; formulas below that depth are not numbered.
  if (depth >= 1000) return;
  for (const token *t = first; t; t = t->next) {
    uint64_t from;
    size_t length;
    bool display;
    if (t->type != PAIR_MATH) {
      read_formulas(numbers, source, t->child, depth + 1, formula);
      continue;
    }
    if (!formula_text(t, &from, &length, &display)) continue;
    const char *text = source + from;
    // The preview shows an error for what TeX could not read, numbering
    // nothing.
    if (!latex_formula_is_sound(text, length)) continue;
    latex_read_formula_equations(text, length, display, numbers->every, formula);
    const uint32_t first_number = numbers->next;
    std::vector<uint32_t> equation_numbers;
    // With `next` at 4 and three rows of which the second has "\notag", the rows get 4, 0 and 5,
    // and `next` becomes 6. Just the 4 is stored for the formula.
    for (const latex_equation &equation : formula->equations)
      equation_numbers.push_back(equation.numbered ? numbers->next++ : 0);
    // The key is the start of the math token, delimiter included. A formula with no numbered
    // equation gets no entry, and looking it up gives 0.
    if (numbers->next != first_number) numbers->first_numbers.emplace_back(t->start, first_number);
    for (const latex_equation_label &label : formula->labels) {
      const latex_equation *equation =
          label.equation >= 0 ? &formula->equations[static_cast<size_t>(label.equation)] : nullptr;
      add_label(numbers, text + label.from, label.length, equation,
                label.equation >= 0 ? equation_numbers[static_cast<size_t>(label.equation)] : 0, text);
    }
  }
}

}  // namespace

// The caller owns the result and releases it with latex_equation_numbers_free().
latex_equation_numbers *latex_number_equations(const char *source, const token *root,
                                               bool number_every_display) {
  auto *numbers = new latex_equation_numbers;
  numbers->every = number_every_display;
  latex_formula_equations formula;
  read_formulas(numbers, source, root, 0, &formula);
  return numbers;
}

void latex_equation_numbers_free(latex_equation_numbers *numbers) {
  if (!numbers) return;
  for (label_record *record : numbers->records) {
    free(record->tag);
    free(record->name);
    free(record);
  }
  string_table_free(numbers->labels);
  delete numbers;
}

bool latex_numbers_every_display(const latex_equation_numbers *numbers) { return numbers && numbers->every; }

uint32_t latex_formula_first_number(const latex_equation_numbers *numbers, uint64_t formula_from) {
  if (!numbers) return 0;
  const auto &firsts = numbers->first_numbers;
  // Finds the first entry not below `formula_from`. With starts 10, 50 and 90, looking for 50 ends
  // at index 1, a match; looking for 60 ends at index 2, where 90 differs, so the result is 0.
  size_t low = 0, high = firsts.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (firsts[middle].first < formula_from)
      low = middle + 1;
    else
      high = middle;
  }
  return low < firsts.size() && firsts[low].first == formula_from ? firsts[low].second : 0;
}

void latex_put_reference(DString *out, const latex_equation_numbers *numbers, const char *name, size_t length,
                         bool parenthesised) {
  // The name is a range of a longer text, while the table is searched by a terminated string.
  char *key = strndup(name, length);
  if (!key) abort();
  const auto *record =
      numbers ? static_cast<const label_record *>(string_table_find(numbers->labels, key)) : nullptr;
  free(key);
  // The reference is set within math, so "\text" keeps its words and digits upright; the number 7
  // gives "\text{(7)}" or "\text{7}".
  latex_put(out, "\\text{");
  if (record && record->kind == label_kind::NUMBERED) {
    if (parenthesised) dstring_append_char(out, '(');
    dstring_append_int(out, static_cast<long>(record->number));
    if (parenthesised) dstring_append_char(out, ')');
  } else if (record && record->kind == label_kind::TAGGED) {
    // A "\tag*" text goes without parentheses even where the reference asks for them.
    const bool parentheses = parenthesised && !record->tag_starred;
    if (parentheses) dstring_append_char(out, '(');
    latex_print_escaped(out, record->tag);
    if (parentheses) dstring_append_char(out, ')');
  } else {
    // The messages have their parentheses whatever `parenthesised` says.
    latex_put(out, "(");
    if (!record) latex_put(out, "no formula is labelled ");
    put_escaped_name(out, name, length);
    if (record) latex_put(out, " has no number");
    latex_put(out, ")");
  }
  latex_put(out, "}");
}
