// Checking exports with xmllint: what it reports for a document, followed by
// its exit status ("status 0\n" for a well-formed document).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string run_xmllint(const std::string &document, const char *options = "") {
  char path[] = "/tmp/diduduv-wellformed-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
  close(fd);
  std::string command = std::string("xmllint --noout ") + options + " " + path + " 2>&1; echo \"status $?\"";
  std::string report;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
    pclose(pipe);
  }
  unlink(path);
  return report;
}

// What xmllint reports for each of many documents, read in one run: ""
// for a well-formed one.
inline std::vector<std::string> xmllint_reports(const std::vector<std::string> &documents) {
  char folder[] = "/tmp/diduduv-wellformed-XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  const auto name = [](size_t i) { return "page" + std::to_string(i) + ".xhtml"; };
  for (size_t i = 0; i < documents.size(); ++i) {
    FILE *file = fopen((std::string(folder) + "/" + name(i)).c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (!file) continue;
    fwrite(documents[i].data(), 1, documents[i].size(), file);
    fclose(file);
  }
  std::string report;
  if (FILE *pipe =
          popen(("cd " + std::string(folder) + " && xmllint --noout page*.xhtml 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
    EXPECT_NE(pclose(pipe), -1);
  }
  std::vector<std::string> reports(documents.size());
  size_t current = documents.size();  // the page of the line being read
  for (size_t at = 0; at < report.size();) {
    const size_t end = std::min(report.find('\n', at), report.size());
    const std::string line = report.substr(at, end - at);
    if (line.rfind("page", 0) == 0) {
      const size_t i = strtoul(line.c_str() + 4, nullptr, 10);
      if (i < documents.size() && line.rfind(name(i) + ":", 0) == 0) current = i;
    }
    if (current < documents.size()) reports[current] += line + "\n";
    at = end + 1;
  }
  for (size_t i = 0; i < documents.size(); ++i) unlink((std::string(folder) + "/" + name(i)).c_str());
  rmdir(folder);
  return reports;
}

// What xmllint's HTML parser finds wrong in a page (an end tag without its
// start, an element where it cannot stand), one line a fault; the elements
// of HTML5 that this parser does not know are not faults.
inline std::string html_parser_errors(const std::string &document) {
  const std::string report = run_xmllint(document, "--html");
  std::string errors;
  for (size_t at = 0; (at = report.find("HTML parser error : ", at)) != std::string::npos;) {
    at += 20;
    const std::string line = report.substr(at, report.find('\n', at) - at);
    if (line.rfind("Tag ", 0) != 0 || line.find(" invalid") == std::string::npos) errors += line + "\n";
  }
  return errors;
}
