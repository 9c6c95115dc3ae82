#!/usr/bin/env python3
"""Writes engine/latex_compositions.h from Unicode's character data.

The table holds every canonical composition of a letter and a combining
mark into a character of the LaTeX writers' character table
(engine/latex_characters.h), and the marks that take part, with their
canonical combining class and the LaTeX that builds them over or under a
letter the fonts have no glyph for.

    tools/latex_compositions.py [--data DIR] [--check]

DIR holds UnicodeData.txt and CompositionExclusions.txt of the version
below (Debian's unicode-data package puts them in /usr/share/unicode).
Without --check the header is written; with it, it is compared with the
one in the tree, and the exit status is 1 where they differ.
"""

import argparse
import pathlib
import re
import sys

UNICODE_VERSION = "15.0.0"

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHARACTERS = ROOT / "engine" / "latex_characters.h"
COMPOSITIONS = ROOT / "engine" / "latex_compositions.h"

# How a mark is built on a letter the fonts lack: the LaTeX that opens it
# (the letter's form and a closing brace follow) and whether it stands over
# the letter. Marks without an entry are not built: a letter that keeps one
# stays as written.
MARK_BUILDS = {
    0x0300: ("\\accentover{0}{", True),
    0x0301: ("\\accentover{1}{", True),
    0x0302: ("\\accentover{2}{", True),
    0x0303: ("\\accentover{3}{", True),
    0x0304: ("\\accentover{9}{", True),
    0x0306: ("\\accentover{8}{", True),
    0x0307: ("\\accentover{10}{", True),
    0x0308: ("\\accentover{4}{", True),
    0x030A: ("\\accentover{6}{", True),
    0x030B: ("\\accentover{5}{", True),
    0x030C: ("\\accentover{7}{", True),
    0x0323: ("\\d{", False),
    0x0324: ("\\accentunder{4}{", False),
    0x0325: ("\\accentunder{6}{", False),
    0x0326: ("\\textcommabelow{", False),
    0x0327: ("\\c{", False),
    0x0328: ("\\k{", False),
    0x032D: ("\\accentunder{2}{", False),
    0x032E: ("\\accentunder{8}{", False),
    0x0330: ("\\accentunder{3}{", False),
    0x0331: ("\\b{", False),
}

HEADER = f"""\
// Letters written as a letter and combining accents, for the LaTeX writers
// (latex_letters.cpp), from Unicode's character data (version {UNICODE_VERSION}),
// written by tools/latex_compositions.py: change that, not this. The
// combining marks that take part: their canonical combining class, which
// orders the marks of a letter, and the LaTeX that builds the mark over or
// under a letter the fonts have no glyph for (an opening the letter's form
// and a closing brace follow), or none. Then every canonical composition of
// a letter and a mark into a character of the writers' character table, by
// letter and mark in ascending order.
#pragma once
// clang-format off

#include <cstddef>
#include <cstdint>

struct latex_combining_mark {{
  uint32_t code_point;
  uint8_t combining_class;
  const char *build = nullptr;
  bool above = false;  // over the letter: an i or j loses its dot
}};

inline constexpr latex_combining_mark latex_combining_marks[] = {{
"""

MIDDLE = """\
};

struct latex_composition {
  uint32_t letter, mark, composed;
};

inline constexpr latex_composition latex_compositions[] = {
"""

FOOTER = """\
};

constexpr bool latex_compositions_ascending() {
  for (size_t i = 1; i < sizeof latex_combining_marks / sizeof *latex_combining_marks; ++i)
    if (latex_combining_marks[i - 1].code_point >= latex_combining_marks[i].code_point) return false;
  for (size_t i = 1; i < sizeof latex_compositions / sizeof *latex_compositions; ++i) {
    const latex_composition &a = latex_compositions[i - 1], &b = latex_compositions[i];
    if (a.letter > b.letter || (a.letter == b.letter && a.mark >= b.mark)) return false;
  }
  return true;
}
static_assert(latex_compositions_ascending(), "the lookups search the tables by halves");
"""


def fail(message):
    sys.exit(f"latex_compositions.py: {message}")


def read_data(directory):
    exclusions_path = directory / "CompositionExclusions.txt"
    data_path = directory / "UnicodeData.txt"
    for path in (exclusions_path, data_path):
        if not path.is_file():
            fail(f"{path} is missing (Debian's unicode-data package has it)")
    exclusions_text = exclusions_path.read_text(encoding="utf-8")
    version = re.match(r"# CompositionExclusions-([0-9.]+)\.txt", exclusions_text)
    if not version or version.group(1) != UNICODE_VERSION:
        found = version.group(1) if version else "unknown"
        fail(f"the data is of version {found}, the table of {UNICODE_VERSION}: change UNICODE_VERSION to regenerate")
    exclusions = set()
    for line in exclusions_text.splitlines():
        line = line.split("#")[0].strip()
        if line:
            exclusions.add(int(line, 16))
    characters = {}
    for line in data_path.read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        characters[int(fields[0], 16)] = (fields[1], int(fields[3]), fields[5])
    return characters, exclusions


def table_characters():
    text = CHARACTERS.read_text(encoding="utf-8")
    return sorted({int(code, 16) for code in re.findall(r"^\s*\{0x([0-9A-F]+),", text, re.M)})


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def generate(characters, exclusions):
    compositions = []
    for composed in table_characters():
        name, _, decomposition = characters.get(composed, ("", 0, ""))
        if not decomposition or decomposition.startswith("<") or composed in exclusions:
            continue
        parts = [int(part, 16) for part in decomposition.split()]
        # A singleton, or a pair that starts with a mark, never composes.
        if len(parts) != 2 or characters[parts[0]][1] != 0:
            continue
        compositions.append((parts[0], parts[1], composed, name.lower()))
    compositions.sort()

    lines = [HEADER]
    for mark in sorted({mark for _, mark, _, _ in compositions}):
        name, combining_class, _ = characters[mark]
        build = MARK_BUILDS.get(mark)
        fields = f"0x{mark:04X}, {combining_class}"
        if build:
            fields += f", {c_string(build[0])}, {'true' if build[1] else 'false'}"
        lines.append(f"    {{{fields}}},  // {name.lower()}\n")
    lines.append(MIDDLE)
    for letter, mark, composed, name in compositions:
        lines.append(f"    {{0x{letter:04X}, 0x{mark:04X}, 0x{composed:04X}}},  // {chr(composed)} {name}\n")
    lines.append(FOOTER)
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"),
                        help="the folder of UnicodeData.txt and CompositionExclusions.txt")
    parser.add_argument("--check", action="store_true", help="compare with the table in the tree")
    arguments = parser.parse_args()
    table = generate(*read_data(arguments.data))
    if arguments.check:
        if COMPOSITIONS.read_text(encoding="utf-8") != table:
            print(f"{COMPOSITIONS} differs from what Unicode's data gives: run {sys.argv[0]}", file=sys.stderr)
            return 1
        return 0
    COMPOSITIONS.write_text(table, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
