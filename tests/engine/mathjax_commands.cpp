/*
 * Extracts the TeX commands and environments that a MathJax bundle defines by scanning its
 * minified script as plain text, without running it. Small readers for strings, arrays and object
 * literals come first; they work on byte offsets and expect no blanks between tokens.
 * read_mathjax_names first learns which package owns each table and which packages are loaded by
 * default, then walks the table constructors and turns each entry into a record with guessed
 * arguments. mathjax_use and mathjax_environment_use later turn such a record into a sample of
 * TeX.
 */
#include "mathjax_commands.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// Reading the minified script: string literals, balanced brackets, and the
// keys and values of an object literal.

// The end of the string literal that starts at `at` (after its closing quote).
size_t string_end(const std::string &s, size_t at) {
  // The byte at `at` has to be the opening quote, since it decides which quote ends the literal;
  // the other kind may appear inside freely. Without a closing quote the result is the size of the
  // text.
  const char quote = s[at];
  for (size_t i = at + 1; i < s.size(); ++i) {
    // Steps over the escaped byte too, so that \" does not end the literal and the second
    // backslash of a pair does not escape what follows.
    if (s[i] == '\\')
      ++i;
    else if (s[i] == quote)
      return i + 1;
  }
  return s.size();
}

void put_utf8(std::string *out, unsigned code) {
  // The ranges are those of UTF-8: one byte below 0x80, two below 0x800, three below 0x10000, else
  // four. For 0x2A0C the third branch writes E2 A8 8C.
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | code >> 6);
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | code >> 12);
    *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | code >> 18);
    *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The value of a string literal at `at`, its escapes read: "\\" is a
// backslash, "\u2a0c" and "\xa0" the character in UTF-8.
std::string string_value(const std::string &s, size_t at) {
  std::string value;
  // The index of the closing quote, which bounds the loop and keeps the quote out of the value.
  const size_t end = string_end(s, at) - 1;
  const auto hex = [&](size_t from, size_t digits) {
    return static_cast<unsigned>(std::stoul(s.substr(from, digits), nullptr, 16));
  };
  for (size_t i = at + 1; i < end; ++i) {
    if (s[i] != '\\') {
      value += s[i];
      continue;
    }
    const char c = s[++i];
    // The bound makes sure that all four digits lie before the closing quote. A shorter escape
    // falls through to the last branch, which keeps the letter itself.
    if (c == 'u' && i + 4 < end) {
      unsigned code = hex(i + 1, 4);
      i += 4;
      // A character beyond the first plane is two escapes.
      if (code >= 0xD800 && code < 0xDC00 && i + 6 < end && s.compare(i + 1, 2, "\\u") == 0) {
        code = 0x10000 + ((code - 0xD800) << 10) + (hex(i + 3, 4) - 0xDC00);
        i += 6;
      }
      put_utf8(&value, code);
    } else if (c == 'x' && i + 2 < end) {
      put_utf8(&value, hex(i + 1, 2));
      i += 2;
    } else if (c == 'n') {
      value += '\n';
    } else if (c == 't') {
      value += '\t';
    } else if (c == 'r') {
      value += '\r';
    } else {
      // Covers the escaped quotes and the backslash, which stand for themselves.
      value += c;
    }
  }
  return value;
}

// The end of the value that starts at `at`: the "," or closing bracket that
// ends it, outside strings and nested brackets.
size_t value_end(const std::string &s, size_t at) {
  // One counter serves all three kinds of bracket; they are not matched by kind. In
  // `["Macro","x",2],b:1` the commas inside the array are at depth 1, so the result is 15, the
  // comma after the bracket.
  int depth = 0;
  for (size_t i = at; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      // Strings are skipped whole, as a TeX table is full of strings that hold lone brackets and
      // commas, which would upset the depth.
      i = string_end(s, i);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // A closing bracket at depth 0 belongs to the literal around the value, so it ends the value
      // and is not part of it.
      if (depth == 0) return i;
      --depth;
    } else if (c == ',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return s.size();
}

bool is_identifier_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The elements of an array literal's text ("[\"Macro\",\"x\",2]"), or the
// text itself as one element when it is no array.
std::vector<std::string> array_elements(const std::string &value) {
  // An empty text also comes back as one (empty) element, so callers may ask for the first element
  // of anything that does not start with a bracket.
  if (value.empty() || value[0] != '[') return {value};
  std::vector<std::string> elements;
  for (size_t i = 1; i < value.size() && value[i] != ']';) {
    // Elements stay raw source, quotes included, which lets callers tell the string "null" from
    // the word null. An omitted element is kept as an empty text, so the positions of those after
    // it hold.
    const size_t end = value_end(value, i);
    elements.push_back(value.substr(i, end - i));
    // Moves past a comma but stays on the closing bracket, which is what ends the loop.
    i = end < value.size() && value[end] == ',' ? end + 1 : end;
  }
  return elements;
}

// The key and value texts of the object literal that opens at `at`.
bool object_entries(const std::string &s, size_t at,
                    std::vector<std::pair<std::string, std::string>> *entries) {
  // The range check matters, as a caller that skips an argument may pass an offset beyond the end
  // of the text.
  if (at >= s.size() || s[at] != '{') return false;
  size_t i = at + 1;
  while (i < s.size() && s[i] != '}') {
    std::string key;
    if (s[i] == '"' || s[i] == '\'') {
      // Quoted keys are unescaped, unlike the values, so a key written "\\langle" in the script
      // arrives with one backslash.
      key = string_value(s, i);
      i = string_end(s, i);
    } else {
      const size_t start = i;
      while (i < s.size() && is_identifier_character(s[i])) ++i;
      key = s.substr(start, i - start);
    }
    // Anything but `key:` gives up, for instance a spread or a method in the object. Entries read
    // until then stay in the vector, so callers have to heed the result. Refusing an empty key
    // also stops the loop from standing still on a stray bracket.
    if (i >= s.size() || s[i] != ':' || key.empty()) return false;
    const size_t end = value_end(s, i + 1);
    entries->emplace_back(key, s.substr(i + 1, end - i - 1));
    i = end < s.size() && s[end] == ',' ? end + 1 : end;
  }
  // True if the loop stopped at the closing brace, false if the text ran out first.
  return i < s.size();
}

// ---------------------------------------------------------------------------
// What the tables mean

// The arguments a parse method reads, guessed from what it does.
const std::map<std::string, std::string> &method_arguments() {
  // Each letter stands for one argument, in order, and arguments_use decides what it is written
  // as: d a length, c a colour, l a bare delimiter, n a number, a column alignments, k a key; x
  // and t both become {x}. "RaiseLower" with "dx" thus gives {1em}{x}. Lookup is by exact case, so
  // "Rule" (three lengths) and "rule" (two) are separate entries. A letter added here needs a case
  // there, or it is written as {x}.
  static const std::map<std::string, std::string> guesses = {
      {"Aboxed", "x"},
      {"Accent", "x"},
      {"Axiom", "t"},
      {"AxiomF", "t"},
      {"BBox", "x"},
      {"BeginEnd", "k"},
      {"Boldsymbol", "x"},
      {"Bra", "x"},
      {"BraKet", "xx"},
      {"Braket", "x"},
      {"BuildRel", "x"},
      {"CFrac", "xx"},
      {"Cancel", "x"},
      {"CancelTo", "xx"},
      {"CenterOver", "xx"},
      {"CheckAutoload", "x"},
      {"Class", "kx"},
      {"Color", "c"},
      {"ColorBox", "ct"},
      {"Commutator", "xx"},
      {"Cramped", "x"},
      {"DeclarePairedDelimiter", "kll"},
      {"DeclarePairedDelimiterX", "knllx"},
      {"DeclarePairedDelimiterXPP", "knxllxx"},
      {"DefineColor", "kkk"},
      {"Derivative", "xx"},
      {"DiagonalMatrix", "x"},
      {"Differential", "x"},
      {"Emph", "t"},
      {"EmpheqDelim", "l"},
      {"Enclose", "kx"},
      {"Eval", "x"},
      {"Expectation", "x"},
      {"FBox", "t"},
      {"FColorBox", "cct"},
      {"Frac", "xx"},
      {"FrameBox", "t"},
      {"HBox", "t"},
      {"HandleDeclareOp", "kx"},
      {"HandleLabel", "k"},
      {"HandleOperatorName", "x"},
      {"HandleRef", "k"},
      {"HandleTag", "t"},
      {"Href", "kx"},
      {"Hskip", "d"},
      {"Id", "kx"},
      {"IdentityMatrix", "n"},
      {"Inference", "t"},
      {"InferenceF", "t"},
      {"Ket", "x"},
      {"KetBra", "xx"},
      {"Label", "t"},
      {"Lap", "x"},
      {"LeftRight", "l"},
      {"Machine", "t"},
      {"MacroWithTemplate", "xxxx"},
      {"MakeBig", "l"},
      {"MathChoice", "xxxx"},
      {"MathFont", "x"},
      {"MathLap", "x"},
      {"MathMBox", "x"},
      {"MathMakeBox", "x"},
      {"Mathtip", "xx"},
      {"Matrix", "x"},
      {"MatrixElement", "xxx"},
      {"MatrixQuantity", "x"},
      {"MmlToken", "kt"},
      {"MoveLeftRight", "dx"},
      {"MoveRoot", "n"},
      {"MtLap", "t"},
      {"NewExtArrow", "kkk"},
      {"NewTagForm", "kxx"},
      {"Not", "x"},
      {"OperatorApplication", "x"},
      {"Overset", "xx"},
      {"Overunderset", "xxx"},
      {"PauliMatrix", "n"},
      {"Phantom", "x"},
      {"Prescript", "xxx"},
      {"Qqtext", "t"},
      {"Quantity", "x"},
      {"RaiseLower", "dx"},
      {"Require", "k"},
      {"Root", "x"},
      {"Rule", "ddd"},
      {"SetOptions", "k"},
      {"ShortVDotsWithin", "x"},
      {"SideSet", "xxx"},
      {"Smash", "x"},
      {"SplitFrac", "xx"},
      {"Sqrt", "x"},
      {"Style", "kx"},
      {"TableColor", "c"},
      {"TeXAtom", "x"},
      {"TextColor", "cx"},
      {"Toggle", "xx"},
      {"UnderOver", "x"},
      {"UnderOverBracket", "x"},
      {"Underset", "xx"},
      {"Unicode", "n"},
      {"UseTagForm", "k"},
      {"VDotsWithin", "x"},
      {"VectorBold", "x"},
      {"VectorOperator", "x"},
      {"Verb", "t"},
      {"XMathStrut", "d"},
      {"XMatrix", "xnn"},
      {"minCDarrowwidth", "d"},
      {"minCDarrowheight", "d"},
      {"rule", "dd"},
      {"xArrow", "x"},
      {"AlignedArray", "a"},
      {"AlignAt", "n"},
      {"XalignAt", "n"},
      {"SpreadLines", "d"},
      {"Empheq", "k"},
  };
  return guesses;
}

bool is_number(const std::string &text) {
  // Accepts plain digits, no sign and no empty text, so words such as null and quoted strings
  // never reach std::stoi.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The arguments of a table entry: a macro's own count (its first argument
// optional where the entry gives a default), else the method's guess.
std::string entry_arguments(const std::string &method, const std::vector<std::string> &elements) {
  if (method == "Macro" || method == "StarMacro") {
    // Element 0 is the method's name, so the count comes third for Macro, after the replacement
    // text, and second for StarMacro.
    const size_t count_at = method == "Macro" ? 2 : 1;
    int count =
        count_at < elements.size() && is_number(elements[count_at]) ? std::stoi(elements[count_at]) : 0;
    // A fourth element is the default of an optional first argument, which a use may leave out. A
    // count of 2 gives "xx", and "x" once there is a default.
    if (method == "Macro" && elements.size() > 3 && count > 0) --count;
    return std::string(static_cast<size_t>(count), 'x');
  }
  if (method == "Genfrac" && elements.size() == 1) return "llnnxx";  // \genfrac itself
  if (method == "Genfrac") return "xx";
  // An array whose alignments the entry leaves open reads them.
  if (method == "Array") return elements.size() > 4 && elements[4] == "null" ? "a" : "";
  const auto guess = method_arguments().find(method);
  // An unknown method counts as taking no arguments. A method that does read some therefore needs
  // an entry in the guesses, or the sample use lacks them.
  return guess == method_arguments().end() ? "" : guess->second;
}

// The quoted strings of an array literal's text.
std::vector<std::string> quoted_strings(const std::string &value) {
  // Elements that are not string literals are dropped, so positions are lost. A lone string
  // outside an array works as well and gives a list of one.
  std::vector<std::string> strings;
  for (const std::string &element : array_elements(value))
    if (!element.empty() && (element[0] == '"' || element[0] == '\''))
      strings.push_back(string_value(element, 0));
  return strings;
}

// Table name → package, from each package's handler lists
// (Configuration.create("ams",{handler:{macro:["AMSmath-macros",...]...}})).
std::map<std::string, std::string> table_packages(const std::string &s) {
  std::map<std::string, std::string> packages;
  static const std::string create = "Configuration.create(\"";
  for (size_t at = s.find(create); at != std::string::npos; at = s.find(create, at + 1)) {
    // The search text includes the opening quote, and the string readers have to start on it,
    // hence the step back by one.
    const size_t name_start = at + create.size() - 1;
    const std::string package = string_value(s, name_start);
    const size_t after = string_end(s, name_start);
    std::vector<std::pair<std::string, std::string>> fields;
    // Skips a call whose second argument is not an object literal that can be read to its end; the
    // search then goes on with the next call.
    if (s.compare(after, 1, ",") != 0 || !object_entries(s, after + 1, &fields)) continue;
    for (const auto &[field, handlers] : fields) {
      std::vector<std::pair<std::string, std::string>> lists;
      if (field != "handler" || !object_entries(handlers, 0, &lists)) continue;
      // The kind of handler is ignored: tables of macros, environments and delimiters all go into
      // one map. emplace keeps the first package when several list the same table.
      for (const auto &list : lists)
        for (const std::string &table : quoted_strings(list.second)) packages.emplace(table, package);
    }
  }
  return packages;
}

std::set<std::string> default_packages(const std::string &s) {
  static const std::string all = "AllPackages=[";
  const size_t at = s.find(all);
  // With no list found the set is empty, and then no command is marked as in the preview.
  if (at == std::string::npos) return {};
  const size_t start = at + all.size() - 1;
  // The slice starts on the opening bracket and may reach past the closing one. That does no harm,
  // as array_elements stops at the bracket.
  const std::vector<std::string> names = quoted_strings(s.substr(start, value_end(s, start) - start + 1));
  return {names.begin(), names.end()};
}

// The packages that MathJax reads in text (inside \text{...}) only.
bool is_text_package(const std::string &package) { return package == "text-base" || package == "textcomp"; }

}  // namespace

// The build can name the directory of the libraries by macro; otherwise the path is taken below
// the source directory, so that macro has to be defined then. The part from /lib on is the same in
// both.
std::string mathjax_bundle_path() {
#ifdef DIDUDUV_PREVIEW_LIBRARIES
  return std::string(DIDUDUV_PREVIEW_LIBRARIES) + "/lib/mathjax/tex-chtml-full.js";
#else
  return std::string(DIDUDUV_SOURCE_DIR) + "/build/preview-libraries/lib/mathjax/tex-chtml-full.js";
#endif
}

// Appends to both lists without clearing them, so pass an empty record for a fresh result. On
// failure it returns false and sets *error; the lists may then be partly filled. On success *error
// is left alone.
bool read_mathjax_names(const std::string &bundle_path, mathjax_names *names, std::string *error) {
  std::ifstream in(bundle_path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + bundle_path + " (scripts/setup.sh fetches it)";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string s = buffer.str();
  // Both lookups are built over the whole script before any table is read, because a table may be
  // constructed ahead of the call that assigns it to a package.
  const std::map<std::string, std::string> packages = table_packages(s);
  const std::set<std::string> preview = default_packages(s);

  // "new x.CommandMap(" or "new(r(9140).CommandMap)(", then the table's
  // name, the character parser (maps of characters) and the table.
  static const char *const kinds[] = {"CommandMap", "CharacterMap", "DelimiterMap", "EnvironmentMap"};
  for (size_t at = s.find("Map"); at != std::string::npos; at = s.find("Map", at + 1)) {
    std::string kind;
    for (const char *k : kinds) {
      const size_t length = std::string(k).size();
      // The match is at the "Map" that ends the name, so the whole name is compared backwards from
      // at + 3. The first test keeps the unsigned subtraction from wrapping when the match is near
      // the start of the text.
      if (at + 3 >= length && s.compare(at + 3 - length, length, k) == 0) kind = k;
    }
    if (kind.empty()) continue;
    size_t i = at + 3;
    // In the form with `new(...)` a closing bracket stands before the argument list; stepping over
    // it leaves i on the opening one in both forms.
    if (s.compare(i, 2, ")(") == 0) ++i;
    if (s.compare(i, 2, "(\"") != 0) continue;
    const std::string table = string_value(s, i + 1);
    i = string_end(s, i + 1);
    if (i >= s.size() || s[i] != ',') continue;
    ++i;
    // Maps of characters and environments name their parser first; a map
    // of characters without one (null) remaps characters, naming none.
    if (kind != "CommandMap") {
      if (s.compare(i, 5, "null,") == 0 && kind == "CharacterMap") continue;
      // Skips the parser argument and the comma after it. If the text ends first, i lies past the
      // end, which object_entries turns down.
      i = value_end(s, i) + 1;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    if (!object_entries(s, i, &entries)) continue;
    const auto package = packages.find(table);
    // A table that no handler list mentions is still read, with an empty package name.
    const std::string package_name = package == packages.end() ? "" : package->second;
    for (const auto &[key, value] : entries) {
      mathjax_command command;
      command.name = key;
      command.table = table;
      command.package = package_name;
      // The commands of text-base count as loaded when textmacros is, even if the list of default
      // packages does not name text-base itself.
      command.in_preview =
          preview.count(package_name) || (package_name == "text-base" && preview.count("textmacros"));
      command.text_mode = is_text_package(package_name);
      const std::vector<std::string> elements = array_elements(value);
      if (kind == "CommandMap" || kind == "EnvironmentMap") {
        const std::string &first = elements.empty() ? value : elements[0];
        // An entry is a string, an array led by its method, or some other expression. Strings are
        // unescaped; an expression keeps its source text as the method and gets arguments just if
        // that text is in the guesses.
        command.method = !first.empty() && first[0] == '"' ? string_value(first, 0) : first;
        command.arguments = entry_arguments(command.method, elements);
      } else if (kind == "DelimiterMap") {
        // A delimiter map also holds the characters that are delimiters.
        if (key.size() < 2 || key[0] != '\\') continue;
        // The backslash goes because mathjax_use puts one in front of each name: the key \langle
        // is stored as langle.
        command.name = key.substr(1);
      }
      (kind == "EnvironmentMap" ? names->environments : names->commands).push_back(std::move(command));
    }
  }
  // A real bundle fills both lists, so an empty one is treated as a wrong or changed file rather
  // than as a valid result.
  if (names->commands.empty() || names->environments.empty()) {
    *error = bundle_path + " holds no table of TeX commands";
    return false;
  }
  return true;
}

namespace {

// Untyped use writes {x} for each letter. Typed use picks a sample that suits the kind: "kx" gives
// {key}{x}, and "llnnxx" gives (({2}{2}{x}{x}.
std::string arguments_use(const std::string &arguments, bool typed) {
  std::string use;
  for (const char kind : arguments) {
    if (!typed) {
      use += "{x}";
      continue;
    }
    switch (kind) {
      case 'd': use += "{1em}"; break;
      case 'c': use += "{red}"; break;
      // A delimiter is written bare, without braces, unlike the other kinds.
      case 'l': use += "("; break;
      case 'n': use += "{2}"; break;
      case 'a': use += "{c}"; break;
      case 'k': use += "{key}"; break;
      default: use += "{x}"; break;
    }
  }
  return use;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string mathjax_use(const mathjax_command &command, bool typed) {
  std::string use = "\\" + command.name;
  // A command of letters ends before a letter only with a blank.
  const std::string arguments = arguments_use(command.arguments, typed);
  // The name must not be empty, as back() reads its last character. Without arguments the blank
  // keeps text appended by the caller from running into the name: alpha gives "\alpha ", while
  // frac with "xx" gives \frac{x}{x}.
  if (arguments.empty() || (is_letter(command.name.back()) && is_letter(arguments[0]))) use += ' ';
  return use + arguments;
}

std::string mathjax_environment_use(const mathjax_command &environment, bool typed) {
  // The arguments come right after the opening and a single x serves as the body. An environment
  // called array with the arguments "a" gives \begin{array}{c}x\end{array} when typed, and {x} in
  // place of {c} when not.
  return "\\begin{" + environment.name + "}" + arguments_use(environment.arguments, typed) + "x\\end{" +
         environment.name + "}";
}
