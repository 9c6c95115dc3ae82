// Checking exports with xmllint: what it reports for a document, followed by
// its exit status ("status 0\n" for a well-formed document).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
