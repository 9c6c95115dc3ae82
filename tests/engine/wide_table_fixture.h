// A handed-in table eleven columns wide: a region, three revenue figures
// such as "€1,210,000", a change, head count, offices, customers, churn, a
// score and a comment of a dozen words. Wider than any page at its natural
// width, it is read where its reader reads it: every word of its cells is
// found whole, no figure broken across lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Also a table of six columns of short figures ("0.120"), each of which a
// word processor must keep on one line.
inline std::string wide_table_document(const std::string &name = "Regional Figures") {
  std::ifstream in(std::filesystem::path(DIDUDUV_SOURCE_DIR) / "tests" / "source" / "export" / "exports" /
                   (name + ".md"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A table of `columns` columns: a station's name, then in three rows figures
// such as "1,101,000", each of which a word processor must keep on one line.
inline std::string figures_table(int columns) {
  std::string table = "| Station |", rule = "|---|";
  for (int c = 1; c < columns; ++c) {
    table += " T" + std::to_string(c) + " |";
    rule += "---:|";
  }
  table += "\n" + rule + "\n";
  for (int r = 1; r <= 3; ++r) {
    table += "| Northeast |";
    for (int c = 1; c < columns; ++c)
      table += " " + std::to_string(r) + "," + std::to_string(100 + c) + ",000 |";
    table += "\n";
  }
  return table;
}

// The words of the table's cells (its rows' text between the bars).
inline std::vector<std::string> wide_table_words(const std::string &markdown) {
  std::vector<std::string> words;
  std::istringstream lines(markdown);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind('|', 0) != 0 || line.find("---") != std::string::npos) continue;
    std::istringstream cells(line);
    for (std::string word; cells >> word;)
      if (word != "|") words.push_back(word);
  }
  return words;
}

// The words that the text does not hold whole, between white space (a word
// hyphenated at a line's end, "-" and a line break, counts as whole).
inline std::vector<std::string> words_not_whole_in(std::string text, const std::vector<std::string> &words) {
  for (size_t at; (at = text.find("-\n")) != std::string::npos;) text.erase(at, 2);
  std::string spaced = " ";
  for (char c : text) spaced += (c == '\n' || c == '\t' || c == '\f' || c == '\r') ? ' ' : c;
  spaced += ' ';
  std::vector<std::string> missing;
  for (const std::string &word : words)
    if (spaced.find(' ' + word + ' ') == std::string::npos) missing.push_back(word);
  return missing;
}
