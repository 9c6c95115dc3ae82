// Helpers of the outline writer suites: exports with their random UUIDs
// replaced by "U", after checking that each is a version-4 UUID.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "export_test_support.h"

inline bool is_uuid_v4(const std::string &text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

inline std::string without_uuids(const std::string &output) {
  const std::string attribute = "uuid=\"";
  std::string result;
  size_t from = 0;
  for (size_t at; (at = output.find(attribute, from)) != std::string::npos;
       from = at + attribute.size() + 36) {
    const std::string uuid = output.substr(at + attribute.size(), 36);
    EXPECT_TRUE(is_uuid_v4(uuid)) << uuid;
    result += output.substr(from, at - from) + attribute + "U";
  }
  return result + output.substr(from);
}

// An outline with metadata, a preamble, headings of every form at several
// levels, entities, raw HTML, multi-line notes and headings that are no
// nodes (in code and quotes).
inline constexpr char outline_sample[] = R"(Title: Round &amp; trip <notes>
Author: "Someone" & co.
Base Header Level: 1

A preamble with &copy; &#169; &amp; & <span class="x">HTML</span>,
on 'two' lines	with a tab.

# First & foremost

A note of *two*
paragraphs.

    indented code with <tags> & "quotes"

## Second level &mdash; with entities

- a list
- with [a link](http://example.com/?a=1&b=2 "title")

### Third level

```
# not a heading
```

> # Nor this
> it is quoted.

Underlined at level two
spanning two lines
-----------------------

Text after it.

# Another top heading ##

Last note,
without a line end at the end.)";

inline std::string opml_of(const std::string &markdown, uint64_t extensions = 0) {
  return exported(markdown, extensions, FORMAT_OPML);
}

inline std::string itmz_of(const std::string &markdown, uint64_t extensions = 0) {
  return without_uuids(exported(markdown, extensions, FORMAT_ITMZ));
}
