// TeX reads its input a line at a time into a buffer of 200,000 bytes, and
// stops at a longer line ("Unable to read an entire line"): a paragraph
// typed without line ends, a long formula, the typewriter source of a deep
// one. The output's long lines are broken where TeX reads the break as it
// read the line: a space becomes a line end, which TeX reads as a space;
// elsewhere a comment sign before the line end joins the two lines into
// one; in a comment, the next line is a comment too. Verbatim text, where
// a line end shows, is left as it is: the writer writes no long line there.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "latex_writer.h"
#include "utf8.h"
#include "writers.h"

namespace {

// Lines up to this length stay as they are; longer ones are broken into
// pieces no longer.
constexpr size_t LONGEST_LINE = 10000;

// The environments whose lines TeX shows as they are.
constexpr std::string_view verbatim_environments[] = {"lstlisting",   "verbatim",     "verbatim*", "Verbatim",
                                                      "BVerbatim",    "LVerbatim",    "minted",    "comment",
                                                      "filecontents", "filecontents*"};

// The verbatim environment a line opens (and does not close), or none.
std::string_view opened_verbatim(std::string_view line) {
  for (size_t at = line.find("\\begin{"); at != std::string_view::npos; at = line.find("\\begin{", at + 1)) {
    const std::string_view rest = line.substr(at + 7);
    for (std::string_view name : verbatim_environments)
      if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '}') {
        const std::string closing = "\\end{" + std::string(name) + "}";
        if (rest.find(closing) == std::string_view::npos) return name;
      }
  }
  return {};
}

bool closes(std::string_view line, std::string_view environment) {
  return line.find("\\end{" + std::string(environment) + "}") != std::string_view::npos;
}

// Where a long line may break.
enum class break_kind : uint8_t { NONE, SPACE, JOIN, COMMENT };

// Writes the line broken into pieces of at most LONGEST_LINE bytes where it
// can be.
void break_line(DString *out, const char *line, size_t length) {
  size_t piece = 0;  // where the piece being written starts
  size_t last = 0;   // the last place it may break, and how
  break_kind kind = break_kind::NONE;
  bool comment = false, after_backslash = false, in_name = false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // Whether the line may break before this byte.
    if (i > piece && !utf8_is_continuation(c)) {
      if (comment) {
        last = i, kind = break_kind::COMMENT;
      } else if (!after_backslash && !(in_name && ascii_is_letter(c))) {
        if (c == ' ')
          last = i, kind = break_kind::SPACE;
        else if (c != '\t' && (kind != break_kind::SPACE || i - last > LONGEST_LINE / 2))
          last = i, kind = break_kind::JOIN;
      }
    }
    if (!comment) {
      if (after_backslash) {
        after_backslash = false;
        in_name = ascii_is_letter(c);
      } else if (c == '\\') {
        after_backslash = true;
        in_name = false;
      } else {
        in_name = in_name && ascii_is_letter(c);
        comment = c == '%';
      }
    }
    if (i + 1 - piece <= LONGEST_LINE || kind == break_kind::NONE) continue;
    dstring_put(out, line + piece, last - piece);
    switch (kind) {
      case break_kind::SPACE:
        latex_put(out, "\n");
        piece = last + 1;
        break;
      case break_kind::JOIN:
        latex_put(out, "%\n");
        piece = last;
        break;
      default:
        latex_put(out, "\n%");
        piece = last;
        break;
    }
    kind = break_kind::NONE;
  }
  dstring_put(out, line + piece, length - piece);
}

}  // namespace

void latex_break_long_lines(DString *out, uint64_t from) {
  // Most exports have no long line: they are left as they are.
  bool long_line = false;
  for (uint64_t at = from; at < out->length && !long_line;) {
    const void *end = memchr(out->buffer + at, '\n', out->length - at);
    const uint64_t line_end =
        end ? static_cast<uint64_t>(static_cast<const char *>(end) - out->buffer) : out->length;
    long_line = line_end - at > LONGEST_LINE;
    at = line_end + 1;
  }
  if (!long_line) return;

  DString *broken = dstring_with_capacity(out->length + out->length / 64 + 16);
  if (!broken) return;
  dstring_put(broken, out->buffer, from);
  std::string_view verbatim;
  for (uint64_t at = from; at < out->length;) {
    const void *end = memchr(out->buffer + at, '\n', out->length - at);
    const uint64_t line_end =
        end ? static_cast<uint64_t>(static_cast<const char *>(end) - out->buffer) : out->length;
    const std::string_view line(out->buffer + at, line_end - at);
    if (!verbatim.empty()) {
      dstring_put(broken, line.data(), line.size());
      if (closes(line, verbatim)) verbatim = {};
    } else {
      if (line.size() > LONGEST_LINE)
        break_line(broken, line.data(), line.size());
      else
        dstring_put(broken, line.data(), line.size());
      verbatim = opened_verbatim(line);
    }
    if (end) dstring_append_char(broken, '\n');
    at = line_end + 1;
  }
  std::swap(*out, *broken);
  dstring_free(broken, true);
}
