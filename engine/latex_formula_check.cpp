// Reads a formula as TeX would read it in the exported document: its
// groups, environments, \left and \right, each command's arguments, the
// mode (math or text) each part stands in, and where each command may
// stand. A single pass, recursive only as deep as the formula's groups,
// which the writer has bounded already (latex_math.cpp).
#include "latex_formula_check.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "latex_math_commands.h"
#include "utf8.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int compare_name(const char *name, const char *text, size_t length) {
  const int order = strncmp(name, text, length);
  if (order != 0) return order;
  return name[length] == '\0' ? 0 : 1;
}

template <typename Entry, size_t N>
const Entry *find_entry(const Entry (&table)[N], const char *text, size_t length) {
  size_t low = 0, high = N;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const int order = compare_name(table[middle].name, text, length);
    if (order == 0) return &table[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return nullptr;
}

bool in_list(const char *const *names, size_t count, const char *text, size_t length) {
  for (size_t i = 0; i < count; ++i)
    if (compare_name(names[i], text, length) == 0) return true;
  return false;
}

constexpr bool name_before(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
template <typename Entry, size_t N>
constexpr bool sorted_by_name(const Entry (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!name_before(table[i - 1].name, table[i].name)) return false;
  return true;
}
static_assert(sorted_by_name(latex_math_commands), "the commands are looked up by halving");
static_assert(sorted_by_name(latex_math_environments), "the environments are looked up by halving");

enum class mode : uint8_t { MATH, TEXT };

// Where a list of tokens ends.
enum class closing : uint8_t { TEXT_END, BRACE, BRACKET, DOLLAR, RIGHT, ENVIRONMENT };

// An environment whose rows the reader is in.
struct open_environment {
  const latex_math_environment *entry;
  int columns;  // the most cells a row may hold; 0 for any
};

class formula_reader {
 public:
  formula_reader(const char *text, size_t length, const latex_formula_names &names, bool in_argument)
      : text_(text), length_(length), names_(names), in_argument_(in_argument) {}

  bool read(bool display, bool bare) {
    display_ = display;
    bare_ = bare;
    if (bare) return read_bare();
    return list(mode::MATH, closing::TEXT_END, nullptr, true);
  }

 private:
  // A display environment that is the whole formula.
  bool read_bare() {
    skip_blanks();
    if (!starts_with("\\begin")) return false;
    at_ += 6;
    const latex_math_environment *entry = environment_name();
    if (!entry || !(entry->flags & LATEX_ENV_DISPLAY)) return false;
    if (!environment(entry)) return false;
    skip_blanks();
    return at_ == length_;
  }

  // ---- Characters

  bool starts_with(const char *literal) const {
    const size_t n = strlen(literal);
    return length_ - at_ >= n && memcmp(text_ + at_, literal, n) == 0;
  }
  void skip_blanks() {
    for (;;) {
      while (at_ < length_ && is_blank(text_[at_])) ++at_;
      if (at_ < length_ && text_[at_] == '%') {  // a comment, to the line's end
        while (at_ < length_ && text_[at_] != '\n') ++at_;
        continue;
      }
      return;
    }
  }
  char peek() const { return at_ < length_ ? text_[at_] : '\0'; }
  // Passes one character, all the bytes of a UTF-8 one.
  void skip_character() {
    const size_t bytes =
        utf8_char_length(reinterpret_cast<const unsigned char *>(text_ + at_), length_ - at_);
    at_ += bytes ? bytes : 1;
  }

  // The name of the control sequence after the backslash at `at_`, which
  // it passes: its letters, or one character (a whole UTF-8 one).
  void command_name(const char **name, size_t *length) {
    const size_t start = ++at_;
    while (at_ < length_ && ascii_is_letter(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ == start && at_ < length_) {
      const size_t bytes =
          utf8_char_length(reinterpret_cast<const unsigned char *>(text_ + at_), length_ - at_);
      at_ += bytes ? bytes : 1;
    }
    *name = text_ + start;
    *length = at_ - start;
  }

  // ---- Lists

  // Reads tokens in the mode until the closing (which it passes). `cells`:
  // the environment whose cells and rows this list is, if any. `top`: the
  // formula's own level, where a display's \tag and \label stand.
  bool list(mode m, closing end, open_environment *cells, bool top, bool fraction_free = true) {
    // A command's argument may stand in a group with a fraction of the
    // command's own (\frac's): \over there is ambiguous.
    bool fraction = !fraction_free;
    bool superscript = false, subscript = false;
    bool after_operator = false;
    bool row_start = true;
    int cell = 1;  // the cell of the row
    int tags = 0, labels = 0;
    const auto new_atom = [&] {
      superscript = subscript = false;
      after_operator = false;
      row_start = false;
    };
    for (;;) {
      skip_blanks();
      if (at_ >= length_) return end == closing::TEXT_END;
      const char c = text_[at_];
      if (c == '}') {
        ++at_;
        return end == closing::BRACE;
      }
      if (c == ']' && end == closing::BRACKET) {
        ++at_;
        return true;
      }
      if (c == '$') {
        ++at_;
        if (end == closing::DOLLAR) return true;
        if (m == mode::MATH) return false;
        if (!list(mode::MATH, closing::DOLLAR, nullptr, false)) return false;
        new_atom();
        continue;
      }
      if (c == '{') {
        ++at_;
        if (!list(m, closing::BRACE, nullptr, false)) return false;
        new_atom();
        continue;
      }
      if (c == '#') return false;
      if (c == '&') {
        ++at_;
        if (!cells) return false;
        ++cell;
        if (cells->columns && cell > cells->columns) return false;
        fraction = !fraction_free;
        new_atom();
        // The text column of a cases* row.
        if (cell == 2 && (cells->entry->flags & LATEX_ENV_TEXT_COLUMN)) m = mode::TEXT;
        continue;
      }
      if (c == '^' || c == '_') {
        ++at_;
        if (m != mode::MATH) return false;
        bool &seen = c == '^' ? superscript : subscript;
        if (seen) return false;
        seen = true;
        if (!script_argument()) return false;
        continue;
      }
      if (c == '\'' && m == mode::MATH) {
        // Primes are a superscript, with one that follows them.
        if (superscript) return false;
        while (peek() == '\'') ++at_;
        superscript = true;
        skip_blanks();
        if (peek() == '^') {
          ++at_;
          if (!script_argument()) return false;
        }
        continue;
      }
      if (c != '\\') {
        skip_character();
        new_atom();
        continue;
      }
      const char *name;
      size_t name_length;
      command_name(&name, &name_length);
      if (compare_name("begin", name, name_length) == 0) {
        const latex_math_environment *entry = environment_name();
        if (!entry || (entry->flags & LATEX_ENV_DISPLAY) || m != mode::MATH) return false;
        // split stands only in a display, at its top.
        if ((entry->flags & LATEX_ENV_IN_DISPLAY) && !(display_ && top && !cells)) return false;
        if (!environment(entry)) return false;
        new_atom();
        continue;
      }
      if (compare_name("end", name, name_length) == 0) {
        // Only the environment being read ends here (the writer has
        // matched each \end with its \begin).
        if (end != closing::ENVIRONMENT) return false;
        const latex_math_environment *entry = environment_name();
        return entry && cells && entry == cells->entry;
      }
      if (compare_name("right", name, name_length) == 0) return end == closing::RIGHT && delimiter();
      if (compare_name("left", name, name_length) == 0) {
        if (m != mode::MATH || !delimiter() || !list(mode::MATH, closing::RIGHT, nullptr, false))
          return false;
        new_atom();
        continue;
      }
      if (compare_name("middle", name, name_length) == 0) {
        if (end != closing::RIGHT || !delimiter()) return false;
        new_atom();
        continue;
      }
      if (name_length == 1 && (*name == '(' || *name == ')' || *name == '[' || *name == ']')) return false;
      const latex_math_command *command = find_entry(latex_math_commands, name, name_length);
      if (!command) {
        if (!user_defined(name, name_length)) return false;
        new_atom();
        continue;
      }
      if (!usable(command) || !(command->flags & (m == mode::MATH ? LATEX_IN_MATH : LATEX_IN_TEXT)))
        return false;
      if (command->flags & LATEX_LIMITS) {
        if (!after_operator) return false;
        continue;
      }
      if (command->flags & LATEX_FRACTION) {
        if (fraction) return false;
        fraction = true;
      }
      if ((command->flags & LATEX_DISPLAY_ONLY) && !(display_ && top && !cells)) return false;
      if (command->flags & LATEX_ROW_START) {
        if (!cells || !(cells->entry->flags & LATEX_ENV_RULES) || !row_start) return false;
        continue;
      }
      if (command->flags & (LATEX_TAG | LATEX_LABEL)) {
        // In a display: at its top or in a numbered environment's rows,
        // once a line. Inline, a label stands anywhere but in a matrix's
        // cells (a table typesetting its cells twice stops there); a tag
        // not at all (the writer sets an inline formula's tag beside it).
        const bool numbered = cells && (cells->entry->flags & LATEX_ENV_NUMBERED);
        int &count = command->flags & LATEX_TAG ? tags : labels;
        if ((display_ || (command->flags & LATEX_TAG)) &&
            (!display_ || !((top && !cells) || numbered) || ++count > 1))
          return false;
        if (!display_ && cells) return false;
      }
      if (command->flags & LATEX_ROW_END) {
        // A row ends in an environment of rows only: a slide refuses a
        // line break elsewhere in a formula.
        if (!cells) return false;
        cell = 1;
        tags = labels = 0;
        fraction = !fraction_free;
        if (!arguments(command->arguments, m)) return false;
        new_atom();
        row_start = cells != nullptr;
        if (cells && (cells->entry->flags & LATEX_ENV_TEXT_COLUMN)) m = mode::MATH;
        continue;
      }
      if (!arguments(command->arguments, m)) return false;
      new_atom();
      after_operator = (command->flags & LATEX_OPERATOR) != 0;
    }
  }

  // Whether the command stands here: its package loaded, and not one that
  // breaks in a macro's argument.
  bool usable(const latex_math_command *command) const {
    if (command->package && !(names_.packages & (1u << command->package))) return false;
    return !(in_argument_ && (command->flags & LATEX_FRAGILE));
  }

  // A command the document's own preamble defines: its arguments are read
  // as groups of the mode around it.
  bool user_defined(const char *name, size_t length) const {
    if (!names_.defined || length >= 64) return false;
    char key[64];
    memcpy(key, name, length);
    key[length] = '\0';
    return string_table_find(names_.defined, key) != nullptr;
  }

  // A superscript's or subscript's argument: a character, a group, or a
  // command that stands alone.
  bool script_argument() {
    skip_blanks();
    const char c = peek();
    if (c == '{') {
      ++at_;
      return list(mode::MATH, closing::BRACE, nullptr, false);
    }
    if (c == '\\') {
      const char *name;
      size_t length;
      command_name(&name, &length);
      const latex_math_command *command = find_entry(latex_math_commands, name, length);
      if (!command || !usable(command) || !(command->flags & LATEX_IN_MATH)) return false;
      if (*command->arguments == '\0') return true;
      return (command->flags & LATEX_SCRIPT_WHOLE) && arguments(command->arguments, mode::MATH);
    }
    if (c == '\0' || c == '}' || c == '^' || c == '_' || c == '&' || c == '$' || c == '#') return false;
    skip_character();
    return true;
  }

  // ---- Environments

  // The environment named in braces at `at_`, which it passes; none when
  // the table lacks it or its package is not loaded.
  const latex_math_environment *environment_name() {
    skip_blanks();
    if (peek() != '{') return nullptr;
    const size_t start = ++at_;
    const void *close = memchr(text_ + at_, '}', length_ - at_);
    if (!close) return nullptr;
    at_ = static_cast<size_t>(static_cast<const char *>(close) - text_) + 1;
    const latex_math_environment *entry = find_entry(latex_math_environments, text_ + start, at_ - 1 - start);
    if (!entry || (entry->package && !(names_.packages & (1u << entry->package)))) return nullptr;
    return entry;
  }

  // An environment's arguments, rows and end.
  bool environment(const latex_math_environment *entry) {
    open_environment cells{entry, entry->columns};
    if (!arguments(entry->arguments, mode::MATH, &cells.columns)) return false;
    if (!(entry->flags & LATEX_ENV_ROWS)) cells.columns = 1;
    return list(mode::MATH, closing::ENVIRONMENT, &cells, false);
  }

  // ---- Arguments

  // The arguments the letters describe, read in the mode around them. An
  // array's alignments or an alignat's number give `columns`.
  bool arguments(const char *letters, mode m, int *columns = nullptr) {
    for (const char *letter = letters; *letter; ++letter) {
      skip_blanks();
      const char c = peek();
      switch (*letter) {
        case 'm':
          if (!math_argument()) return false;
          break;
        case 'T':
          if (c != '{') {
            if (c == '\0' || c == '\\' || c == '}' || c == '$' || c == '&' || c == '^' || c == '_')
              return false;
            skip_character();
            break;
          }
          [[fallthrough]];
        case 't':
          if (!group(mode::TEXT)) return false;
          break;
        case 'i':
          if (!group(m)) return false;
          break;
        case 'r':
          if (!rows_argument()) return false;
          break;
        case 'o':
          if (c == '[' && !bracket_list()) return false;
          break;
        case 'e':
          if (c == '[') {
            ++at_;
            if (!length(false, ']')) return false;
          }
          break;
        case 'p':
          if (c == '[' && !bracketed(is_position_letter)) return false;
          break;
        case 's':
          if (c == '*') ++at_;
          break;
        case 'd':
        case 'u':
          if (!braced_length(*letter == 'u')) return false;
          break;
        case 'D':
        case 'U':
          if (!length(*letter == 'U', '\0')) return false;
          break;
        case 'G':
        case 'V':
          if (!glue(*letter == 'V')) return false;
          break;
        case 'E':
          if (c != '{') return false;
          ++at_;
          skip_blanks();
          if (peek() == '}') {
            ++at_;
          } else if (!length(false, '}')) {
            return false;
          }
          break;
        case 'c':
          if (!colour()) return false;
          break;
        case 'l':
          if (!delimiter()) return false;
          break;
        case 'L':
          if (c != '{') return false;
          ++at_;
          skip_blanks();
          if (peek() != '}' && !delimiter()) return false;
          skip_blanks();
          if (peek() != '}') return false;
          ++at_;
          break;
        case 'N':
          if (!braced([](const char *text, size_t length) {
                return length == 0 || (length == 1 && text[0] >= '0' && text[0] <= '3');
              }))
            return false;
          break;
        case 'n': {
          const size_t start = at_ + 1;
          if (!braced(is_number)) return false;
          if (columns) *columns = 2 * static_cast<int>(read_count(text_ + start));
          break;
        }
        case 'k':
          if (!braced(is_key)) return false;
          break;
        case 'a': {
          const size_t start = at_ + 1;
          if (!braced(is_alignment)) return false;
          if (columns) *columns = count_alignments(text_ + start, at_ - 1 - start);
          break;
        }
        case 'O':
          if (!operator_follows()) return false;
          break;
        default: return false;
      }
    }
    return true;
  }

  bool group(mode m) {
    skip_blanks();
    if (peek() != '{') return false;
    ++at_;
    return list(m, closing::BRACE, nullptr, false, false);
  }

  // A math argument: a group, a character, or a command that takes no
  // argument.
  bool math_argument() {
    skip_blanks();
    const char c = peek();
    if (c == '{') return group(mode::MATH);
    if (c == '\\') {
      const char *name;
      size_t length;
      command_name(&name, &length);
      const latex_math_command *command = find_entry(latex_math_commands, name, length);
      if (!command) return user_defined(name, length);
      if (!usable(command)) return false;
      return (command->flags & LATEX_IN_MATH) && *command->arguments == '\0' &&
             !(command->flags & (LATEX_LIMITS | LATEX_FRACTION | LATEX_ROW_START | LATEX_ROW_END));
    }
    if (c == '\0' || c == '}' || c == '^' || c == '_' || c == '&' || c == '$' || c == '#' || c == '[' ||
        c == ']')
      return false;
    skip_character();
    return true;
  }

  // A group of math rows, each ended by \\ (\substack, \displaylines).
  bool rows_argument() {
    skip_blanks();
    if (peek() != '{') return false;
    ++at_;
    static constexpr latex_math_environment rows = {"", "", LATEX_ENV_ROWS, 1, LATEX_PACKAGE_NONE};
    open_environment cells{&rows, 1};
    return list(mode::MATH, closing::BRACE, &cells, false, false);
  }

  // An optional math argument: brackets around a math list.
  bool bracket_list() {
    ++at_;
    return list(mode::MATH, closing::BRACKET, nullptr, false, false);
  }

  // Text in braces that the test accepts.
  template <typename Test>
  bool braced(Test test) {
    skip_blanks();
    if (peek() != '{') return false;
    const size_t start = ++at_;
    const void *close = memchr(text_ + at_, '}', length_ - at_);
    if (!close) return false;
    at_ = static_cast<size_t>(static_cast<const char *>(close) - text_) + 1;
    return test(text_ + start, at_ - 1 - start);
  }
  template <typename Test>
  bool bracketed(Test test) {
    const size_t start = ++at_;
    const void *close = memchr(text_ + at_, ']', length_ - at_);
    if (!close) return false;
    at_ = static_cast<size_t>(static_cast<const char *>(close) - text_) + 1;
    return test(text_ + start, at_ - 1 - start);
  }

  static bool is_position_letter(const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if (!ascii_is_letter(static_cast<unsigned char>(text[i]))) return false;
    return true;
  }
  static bool is_number(const char *text, size_t length) {
    size_t i = 0;
    while (i < length && is_blank(text[i])) ++i;
    size_t digits = 0;
    while (i < length && ascii_is_digit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    while (i < length && is_blank(text[i])) ++i;
    return digits > 0 && digits < 6 && i == length;
  }
  static uint32_t read_count(const char *text) {
    while (is_blank(*text)) ++text;
    uint32_t count = 0;
    while (ascii_is_digit(static_cast<unsigned char>(*text)))
      count = count * 10 + static_cast<uint32_t>(*text++ - '0');
    return count;
  }
  static bool is_key(const char *text, size_t length) {
    for (size_t i = 0; i < length; ++i)
      if (text[i] == '\\' || text[i] == '{' || text[i] == '$' || text[i] == '&' || text[i] == '^')
        return false;
    return true;
  }
  static bool is_alignment(const char *text, size_t length) {
    size_t columns = 0;
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == 'l' || text[i] == 'c' || text[i] == 'r')
        ++columns;
      else if (text[i] != '|' && !is_blank(text[i]))
        return false;
    }
    return columns > 0;
  }
  static int count_alignments(const char *text, size_t length) {
    int columns = 0;
    for (size_t i = 0; i < length; ++i) columns += text[i] == 'l' || text[i] == 'c' || text[i] == 'r';
    return columns;
  }

  // A length: an optional sign, a decimal number and a unit (mu for math
  // lengths), or a length register the preamble knows (\linewidth...);
  // `stop` is the character that must follow (none for a length without
  // braces).
  bool length(bool math, char stop) {
    skip_blanks();
    if (peek() == '-' || peek() == '+') ++at_;
    skip_blanks();
    bool digits = false;
    while (ascii_is_digit(static_cast<unsigned char>(peek()))) ++at_, digits = true;
    if (peek() == '.' || peek() == ',') {
      ++at_;
      while (ascii_is_digit(static_cast<unsigned char>(peek()))) ++at_, digits = true;
    }
    skip_blanks();
    if (peek() == '\\') {
      const char *name;
      size_t name_length;
      command_name(&name, &name_length);
      if (math || !in_list(latex_length_registers,
                           sizeof latex_length_registers / sizeof *latex_length_registers, name, name_length))
        return false;
    } else {
      if (!digits || length_ - at_ < 2) return false;
      const char unit[3] = {static_cast<char>(ascii_lower(static_cast<unsigned char>(text_[at_]))),
                            static_cast<char>(ascii_lower(static_cast<unsigned char>(text_[at_ + 1]))), '\0'};
      if (math
              ? strcmp(unit, "mu") != 0
              : !in_list(latex_length_units, sizeof latex_length_units / sizeof *latex_length_units, unit, 2))
        return false;
      at_ += 2;
      // A unit is a word: a letter after it would be read with it.
      if (stop == '\0' && ascii_is_letter(static_cast<unsigned char>(peek()))) return false;
    }
    skip_blanks();
    if (stop == '\0') return true;
    if (peek() != stop) return false;
    ++at_;
    return true;
  }
  bool braced_length(bool math) {
    skip_blanks();
    if (peek() != '{') return false;
    ++at_;
    return length(math, '}');
  }
  // Glue: a length, and "plus" and "minus" lengths, which may stretch
  // infinitely (fil, fill, filll).
  bool glue(bool math) {
    if (!length(math, '\0')) return false;
    for (const char *part : {"plus", "minus"}) {
      skip_blanks();
      if (!starts_with(part)) continue;
      at_ += strlen(part);
      const size_t start = at_;
      if (length(math, '\0')) continue;
      at_ = start;
      skip_blanks();
      if (peek() == '-' || peek() == '+') ++at_;
      while (ascii_is_digit(static_cast<unsigned char>(peek())) || peek() == '.') ++at_;
      if (!starts_with("fil")) return false;
      at_ += 3;
      while (peek() == 'l') ++at_;
      if (ascii_is_letter(static_cast<unsigned char>(peek()))) return false;
    }
    return true;
  }

  // A colour the preamble's xcolor knows, or a mix of such colours
  // ("red!50", "red!50!blue").
  bool colour() {
    return braced([](const char *text, size_t length) {
      bool name = true;  // a name stands at every other place
      for (size_t i = 0;; name = !name) {
        const size_t start = i;
        while (i < length && text[i] != '!') ++i;
        if (name ? !in_list(latex_colour_names, sizeof latex_colour_names / sizeof *latex_colour_names,
                            text + start, i - start)
                 : !is_number(text + start, i - start))
          return false;
        if (i == length) return true;
        ++i;
      }
    });
  }

  // A delimiter after \left, \right, \big...
  bool delimiter() {
    skip_blanks();
    const char c = peek();
    if (c != '\\') {
      if (!c || !strchr(latex_delimiter_characters, c)) return false;
      ++at_;
      return true;
    }
    const char *name;
    size_t length;
    command_name(&name, &length);
    return in_list(latex_delimiter_commands,
                   sizeof latex_delimiter_commands / sizeof *latex_delimiter_commands, name, length);
  }

  // \sideset's operator.
  bool operator_follows() {
    skip_blanks();
    if (peek() != '\\') return false;
    const char *name;
    size_t length;
    command_name(&name, &length);
    const latex_math_command *command = find_entry(latex_math_commands, name, length);
    return command && usable(command) && (command->flags & LATEX_OPERATOR) && *command->arguments == '\0';
  }

  const char *text_;
  size_t length_;
  size_t at_ = 0;
  const latex_formula_names &names_;
  const bool in_argument_;
  bool display_ = false;
  bool bare_ = false;
};

// The name in braces at `at` (after blanks), or an empty one.
void braced_word(const char *text, size_t length, size_t *at, const char **name, size_t *name_length) {
  *name_length = 0;
  while (*at < length && is_blank(text[*at])) ++*at;
  if (*at >= length || text[*at] != '{') return;
  const void *close = memchr(text + *at, '}', length - *at);
  if (!close) return;
  *name = text + *at + 1;
  *name_length = static_cast<size_t>(static_cast<const char *>(close) - *name);
  *at = static_cast<size_t>(static_cast<const char *>(close) - text) + 1;
}

// Each control sequence of the text: `visit(name, length, at)`, `at` just
// after its name.
template <typename Visit>
void each_command(const char *text, size_t length, Visit visit) {
  for (const char *p = static_cast<const char *>(memchr(text, '\\', length)); p;) {
    size_t at = static_cast<size_t>(p - text) + 1;
    const size_t start = at;
    while (at < length && ascii_is_letter(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start && at < length) ++at;  // a control symbol
    visit(text + start, at - start, at);
    p = at < length ? static_cast<const char *>(memchr(text + at, '\\', length - at)) : nullptr;
  }
}

// A user environment's key in the table of definitions: its name in braces.
char *environment_key(const char *name, size_t length) {
  auto *key = static_cast<char *>(malloc(length + 3));
  if (!key) return nullptr;
  key[0] = '{';
  memcpy(key + 1, name, length);
  key[length + 1] = '}';
  key[length + 2] = '\0';
  return key;
}

void add_definition(string_table *defined, char *key) {
  if (key && !string_table_add(defined, key, key)) free(key);
}

}  // namespace

bool latex_formula_is_known(const char *text, size_t length, bool display, bool bare, bool in_argument,
                            const latex_formula_names &names) {
  // An environment of the document's own is the author's to know: what
  // stands in it cannot be read here.
  bool own_environment = false;
  if (names.defined && string_table_count(names.defined))
    each_command(text, length, [&](const char *name, size_t name_length, size_t at) {
      if (compare_name("begin", name, name_length) != 0) return;
      const char *environment = nullptr;
      size_t environment_length;
      braced_word(text, length, &at, &environment, &environment_length);
      char *key = environment_length ? environment_key(environment, environment_length) : nullptr;
      own_environment = own_environment || (key && string_table_find(names.defined, key));
      free(key);
    });
  return own_environment || formula_reader(text, length, names, in_argument).read(display, bare);
}
uint32_t latex_formula_packages(const char *text, size_t length) {
  uint32_t packages = 0;
  each_command(text, length, [&](const char *name, size_t name_length, size_t at) {
    if (compare_name("begin", name, name_length) == 0) {
      const char *environment = nullptr;
      size_t environment_length;
      braced_word(text, length, &at, &environment, &environment_length);
      if (const latex_math_environment *entry =
              environment_length ? find_entry(latex_math_environments, environment, environment_length)
                                 : nullptr)
        packages |= 1u << entry->package;
    } else if (const latex_math_command *entry = find_entry(latex_math_commands, name, name_length)) {
      packages |= 1u << entry->package;
    }
  });
  return packages & ~(1u << LATEX_PACKAGE_NONE);
}

bool latex_preamble_definitions(const char *lines, string_table *defined) {
  const size_t length = strlen(lines);
  bool known = true;
  each_command(lines, length, [&](const char *name, size_t name_length, size_t at) {
    if (in_list(latex_preamble_loaders, sizeof latex_preamble_loaders / sizeof *latex_preamble_loaders, name,
                name_length)) {
      known = false;
      return;
    }
    const bool environment = compare_name("newenvironment", name, name_length) == 0 ||
                             compare_name("renewenvironment", name, name_length) == 0 ||
                             compare_name("NewDocumentEnvironment", name, name_length) == 0;
    if (!environment &&
        !in_list(latex_preamble_definers, sizeof latex_preamble_definers / sizeof *latex_preamble_definers,
                 name, name_length))
      return;
    if (at < length && lines[at] == '*') ++at;
    while (at < length && is_blank(lines[at])) ++at;
    const bool braced = at < length && lines[at] == '{';
    if (braced) ++at;
    while (at < length && is_blank(lines[at])) ++at;
    if (environment) {
      const size_t start = at;
      while (at < length && lines[at] != '}' && !is_blank(lines[at])) ++at;
      if (at > start) add_definition(defined, environment_key(lines + start, at - start));
      return;
    }
    if (at >= length || lines[at] != '\\') return;
    const size_t start = ++at;
    while (at < length && ascii_is_letter(static_cast<unsigned char>(lines[at]))) ++at;
    if (at == start && at < length) ++at;
    add_definition(defined, strndup(lines + start, at - start));
  });
  return known;
}
