// Checking exports with xmllint: what it reports for a document, followed by
// its exit status ("status 0\n" for a well-formed document).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string run_xmllint(const std::string &document) {
  char path[] = "/tmp/diduduv-wellformed-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
  close(fd);
  std::string command = std::string("xmllint --noout ") + path + " 2>&1; echo \"status $?\"";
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
