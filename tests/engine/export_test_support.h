// Helpers of the export suites: an engine parsed and exported in one step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "export.h"

// The export of a text (format 0 unless given).
inline std::string exported(const std::string &text, uint64_t extensions, int16_t format = FORMAT_HTML) {
  parsed p(text, extensions);
  DString *out = dstring_new(nullptr);
  engine_export(out, p.e(), format);
  std::string html(out->buffer, out->length);
  dstring_free(out, true);
  return html;
}

// A parsed engine whose references were prepared by an export that writes
// nothing, so that its records and tree can be inspected.
struct prepared : parsed {
  prepared(const std::string &text, uint64_t extensions) : parsed(text, extensions) {
    DString *out = dstring_new(nullptr);
    engine_export(out, e(), FORMAT_NONE);
    dstring_free(out, true);
  }
};

// Notes citing themselves and one another, in the shapes that once had the
// writers that put notes where they are cited write a note again at every
// citation, nested: a note citing itself, notes citing each other in a ring
// and in pairs, every note citing every note, and a long note cited often.
struct note_shape {
  const char *name;
  std::string markdown;
};
inline std::vector<note_shape> note_shapes() {
  std::string ring = "a[^1]\n\n", pairs = "a[^1] b[^3]\n\n", all = "", many = "";
  for (int i = 1; i <= 40; ++i)
    ring += "[^" + std::to_string(i) + "]: note " + std::to_string(i) + " cites[^" +
            std::to_string(i % 40 + 1) + "]\n\n";
  for (int i = 1; i <= 4; ++i) {
    const std::string other = std::to_string(i % 2 ? i + 1 : i - 1);
    pairs += "[^" + std::to_string(i) + "]: x[^" + other + "][^" + other + "][^" + other + "]\n\n";
  }
  std::string cites;
  for (int i = 1; i <= 8; ++i) cites += "[^" + std::to_string(i) + "]";
  for (int i = 1; i <= 8; ++i) all += "t" + std::to_string(i) + "[^" + std::to_string(i) + "] ";
  all += "\n\n";
  for (int i = 1; i <= 8; ++i) all += "[^" + std::to_string(i) + "]: note " + cites + "\n\n";
  for (int i = 0; i < 300; ++i) many += "w[^long] ";
  many += "\n\n[^long]:";
  for (int i = 0; i < 200; ++i) many += " word";
  many += "[^long]\n";
  return {
      {"self", "a[^1]\n\n[^1]: b[^1][^1][^1][^1]\n"}, {"ring", ring}, {"pairs", pairs}, {"fan-out", all},
      {"many citations of a long note", many},
  };
}

// The most a writer may write for an input: a frame and a few dozen bytes
// for each byte (a note's reference mark is some thirty times its citation).
inline size_t linear_output_bound(size_t input) { return 64 * input + 32768; }
