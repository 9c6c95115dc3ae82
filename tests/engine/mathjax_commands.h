// The commands and environments the preview's MathJax knows, read from the
// tables of the TeX input in its bundle (tex-chtml-full.js, which the setup
// fetches into build/preview-libraries). Export tests write each into a
// formula and require that the export still opens in its reader: a writer
// learns of no new command by example, only by what MathJax takes.
#pragma once

#include <string>
#include <vector>

// A command (or an environment) as a table of the bundle gives it.
struct mathjax_command {
  std::string name;     // without the backslash: "frac", ",", "lvert"; an environment's name
  std::string table;    // the table it comes from: "macros", "AMSmath-macros", "mathchar0mi"...
  std::string package;  // the MathJax package whose handler reads the table ("base", "ams"...)
  std::string method;   // the parse method the table names ("Frac", "Macro"...); empty for a character
  // Whether the preview reads it: its package is one of the bundle's default
  // packages (MathJax's AllPackages).
  bool in_preview = false;
  // Whether MathJax reads it in text only (inside \text{...}), not in math.
  bool text_mode = false;
  // What follows the name, one letter per mandatory argument: the count a
  // macro's table entry gives, else a guess from its method. 'x' math,
  // 't' text, 'd' a length, 'c' a colour name, 'l' a delimiter, 'n' a
  // number, 'k' a name (a label, a key), 'a' column alignments.
  std::string arguments;
};

struct mathjax_names {
  // In the order of the bundle; a name that several tables hold comes once
  // per table.
  std::vector<mathjax_command> commands;
  std::vector<mathjax_command> environments;
};

// Where the build keeps the bundle.
std::string mathjax_bundle_path();

// Reads the tables of the bundle at the path; false with the reason when
// the file cannot be read or holds none of the tables.
bool read_mathjax_names(const std::string &bundle_path, mathjax_names *names, std::string *error);

// A use of the command in a formula: its name with an argument of its kind
// for each argument ("\frac{x}{x}", "\big(", "\hspace{1em}",
// "\color{red}"), or, with `typed` false, "{x}" for every argument whatever
// its kind.
std::string mathjax_use(const mathjax_command &command, bool typed = true);
// An environment around "x", its arguments as above
// ("\begin{array}{c}x\end{array}").
std::string mathjax_environment_use(const mathjax_command &environment, bool typed = true);
