#!/usr/bin/env python3
"""Pathological inputs at two sizes each, and how the engine's time grows.

Every case is generated at a base size and at twice that size; the engine
(diduduv-convert) parses each, and parses and writes HTML, and the table
shows the ratio of the two sizes' costs, start-up subtracted. Linear growth
gives 2; the limit is 2.5. Instruction counts (callgrind) repeat exactly and
decide; wall times (best of several runs) are shown beside them, since a
shared machine makes them noisy. Notes that cite themselves and each other
are written by every writer (HTML, EPUB, LaTeX, Beamer, Memoir,
OpenDocument, DOCX), in a table of their own; so are links, pictures and
tags side by side on one line, whose destinations every writer measures.

    pathological.py --convert PATH [--size BYTES] [--runs N] [--no-callgrind]
                    [--only REGEX] [--timeout SECONDS] [--keep DIR] [--list]

A case whose run takes longer than the timeout (ten times that under
callgrind) counts as growing too fast. The transclusion cases expand their
main file with `diduduv-convert --transclude`; their sizes are the
expanded texts'.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

EXTENSIONS = "0x214"  # the preview's body: snippet, notes, CriticMarkup
LIMIT = 2.5


# --- Generators: each returns the text of about `size` bytes ---------------

def repeat_to(size, unit):
    return unit * max(1, size // len(unit))


def nested_lines(size, line_of):
    """Lines 0, 1, 2... of growing depth until the text reaches `size`."""
    out, total, depth = [], 0, 0
    while total < size:
        line = line_of(depth)
        out.append(line)
        total += len(line)
        depth += 1
    return "".join(out)


def one_line(size, head, middle, tail):
    n = max(1, size // (len(head) + len(tail) or 1))
    return head * n + middle + tail * n + "\n"


def paragraph_of(unit):
    # Short lines, so that the openers sit in one paragraph of many lines.
    def make(size):
        line = (unit + " a ") * 8 + "\n"
        return "Start\n" + line * max(1, size // len(line))
    return make


def table(columns, rows):
    head = "|" + "|".join(" h%d " % i for i in range(columns)) + "|\n"
    rule = "|" + "|".join("---" for _ in range(columns)) + "|\n"
    body = "".join("|" + "|".join(" %d " % (r + c) for c in range(columns)) + "|\n" for r in range(rows))
    return head + rule + body


def table_wide(size):
    columns = max(2, size // 24)  # four rows of about six bytes a cell
    return table(columns, 2)


def table_tall(size):
    return table(4, max(1, size // 20))


def table_square(size):
    side = max(2, int((size / 5) ** 0.5))
    return table(side, side)


def link_definitions_and_references(size):
    n = max(1, size // 60)
    definitions = "".join("[label %d]: http://example.com/%d \"Title %d\"\n" % (i, i, i) for i in range(n))
    references = "".join("See [label %d] and [text][label %d].\n" % (n - 1 - i, i) for i in range(n))
    return references + "\n" + definitions


def undefined_references(size):
    return repeat_to(size, "[missing %d] " % 7 + "[x][nowhere] ![img][none]\n")


def footnotes(size):
    n = max(1, size // 50)
    references = "".join("Text[^n%d] more.\n" % i for i in range(n))
    notes = "".join("[^n%d]: Note %d.\n" % (i, i) for i in range(n))
    return references + "\n" + notes


UNCLOSED_INLINE = [
    ("bracket", "["), ("image", "!["), ("footnote", "[^"), ("citation", "[#"), ("abbreviation", "[>"),
    ("glossary", "[?"), ("variable", "[%"), ("paren", "("), ("angle", "<"), ("transclusion", "{{"),
    ("brace", "{"), ("raw-filter", "{="), ("backtick", "`"), ("backticks", "``"), ("dollar", "$"),
    ("double-dollar", "$$"), ("math-paren", "\\\\("), ("math-bracket", "\\\\["), ("star", "*"),
    ("stars", "**"), ("underscore", "_"), ("strike", "~~"), ("tilde", "~"), ("caret", "^"),
    ("single-quote", "'"), ("double-quote", '"'), ("comment", "<!--"), ("critic-add", "{++"),
    ("critic-delete", "{--"), ("critic-comment", "{>>"), ("critic-substitute", "{~~"),
    ("critic-highlight", "{=="),
]


def unclosed_fence(size):
    return "```\n" + repeat_to(size, "code line\n")


def unclosed_html(size):
    return "<div>\n" + repeat_to(size, "<p>text\n")


def unclosed_comment(size):
    return "<!--\n" + repeat_to(size, "comment line\n")


def unclosed_metadata(size):
    return "---\n" + repeat_to(size, "key: value\n")


def code_span_lengths(size):
    # Backtick runs of two lengths: every short run searches past the long ones.
    n = max(1, size // 8)
    return "``a " * (n // 2) + "`b " * (n // 2) + "\n"


def long_line_words(size):
    return repeat_to(size, "word ") + "\n"


def long_line_letters(size):
    return "a" * size + "\n"


def long_line_delimiters(size):
    return repeat_to(size, "*a_ [b( <c` $d ^e ~f \"g' ") + "\n"


def long_line_pipes(size):
    return "a " + repeat_to(size, "| b ") + "\n"


def many_headers(size):
    return repeat_to(size, "# Header\n\nText\n\n")


def abbreviations(size):
    n = max(1, size // 80)
    definitions = "".join("[>AB%d]: Abbreviation number %d\n" % (i, i) for i in range(n))
    return definitions + "\n" + "".join("Text with AB%d and AB%d.\n" % (i, n - 1 - i) for i in range(n))


def many_references_to_one_note(size):
    return repeat_to(size, "Text[^a] ") + "\n\n[^a]: The note.\n"


def deep_list_lazy_lines(size):
    # Lines continuing the innermost item of a deep list, each classified again at every level.
    return "- " * 1000 + "x\n" + repeat_to(size, "[" + "a" * 200 + "\n")


CASES = [
    ("nested-lists", lambda s: nested_lines(s, lambda d: "  " * d + "- item %d\n" % d)),
    ("nested-lists-4", lambda s: nested_lines(s, lambda d: "    " * d + "- item %d\n" % d)),
    ("nested-ordered", lambda s: nested_lines(s, lambda d: "    " * d + "1. item %d\n" % d)),
    ("nested-quotes", lambda s: nested_lines(s, lambda d: "> " * d + "quote %d\n" % d)),
    # One level deeper in each paragraph: every paragraph goes down to its depth and back.
    ("nested-quote-paragraphs", lambda s: nested_lines(s, lambda d: "> " * d + "quote %d\n\n" % d)),
    ("nested-list-paragraphs", lambda s: nested_lines(s, lambda d: "- " * d + "item %d\n\n" % d)),
    ("nested-quote-line", lambda s: ">" * s + " x\n"),
    ("nested-quote-lists", lambda s: "> - " * (s // 4) + "x\n"),
    ("nested-list-line", lambda s: "- " * (s // 2) + "x\n"),
    ("nested-brackets", lambda s: one_line(s, "[", "a", "]")),
    ("nested-links", lambda s: one_line(s, "[a", "b", "](u)")),
    ("nested-parens", lambda s: one_line(s, "(", "a", ")")),
    ("nested-emphasis", lambda s: one_line(s, "*a ", "b", " c*")),
    ("nested-strong", lambda s: one_line(s, "**a ", "b", " c**")),
    ("nested-stars", lambda s: one_line(s, "*", "a", "*")),
    ("nested-underscores", lambda s: one_line(s, "_", "a", "_")),
    ("nested-mixed", lambda s: one_line(s, "[*(_", "a", "_)*]")),
]
CASES += [("unclosed-" + name, paragraph_of(unit)) for name, unit in UNCLOSED_INLINE]
CASES += [
    ("unclosed-fence", unclosed_fence),
    ("unclosed-html", unclosed_html),
    ("unclosed-comment-block", unclosed_comment),
    ("unclosed-metadata", unclosed_metadata),
    ("code-span-lengths", code_span_lengths),
    ("long-line-words", long_line_words),
    ("long-line-letters", long_line_letters),
    ("long-line-delimiters", long_line_delimiters),
    ("long-line-pipes", long_line_pipes),
    ("many-headers", many_headers),
    ("definition-lists", lambda s: repeat_to(s, "Term\n: Definition\n\n")),
    ("setext-headers", lambda s: repeat_to(s, "Title\n=====\n\n")),
    ("html-blocks", lambda s: repeat_to(s, "<div>\ntext\n</div>\n\n")),
    ("abbreviations", abbreviations),
    ("one-note-many-references", many_references_to_one_note),
    ("deep-list-lazy-lines", deep_list_lazy_lines),
    ("table-wide", table_wide),
    ("table-tall", table_tall),
    ("table-square", table_square),
    ("link-definitions", link_definitions_and_references),
    ("link-titles-over-lines", lambda s: repeat_to(s, "[a]: http://x.org/a \"one\ntwo\"\n[b]: /b (one\ntwo)\n")),
    ("link-title-unclosed", lambda s: "[a]: http://x.org/a \"open\n" + repeat_to(s, "more words\n")),
    ("link-titles-unclosed", lambda s: repeat_to(s, "[a]: /a \"open\n")),
    ("undefined-references", undefined_references),
    ("footnotes", footnotes),
]


# Notes citing notes: the writers that put a note where it is cited must
# write each note once, whatever the notes cite.

def note_definitions(count, text_of):
    return "".join("[^%d]: %s\n\n" % (i, text_of(i)) for i in range(1, count + 1))


def notes_self(size):
    """One note citing itself again and again."""
    return "a[^1]\n\n[^1]: b" + "[^1]" * max(1, size // 4) + "\n"


def notes_ring(size):
    """Notes each citing the next, the last the first: a chain as deep as there are notes."""
    n = max(2, size // 30)
    return "a[^1]\n\n" + note_definitions(n, lambda i: "note %d cites[^%d]" % (i, i % n + 1))


def notes_mutual_pairs(size):
    """Pairs of notes citing each other three times, each pair cited from the text."""
    pairs = max(1, size // 60)
    text = "".join("t[^%d] " % (2 * p + 1) for p in range(pairs)) + "\n\n"
    return text + note_definitions(2 * pairs, lambda i: "x" + ("[^%d]" % (i + 1 if i % 2 else i - 1)) * 3)


def notes_fan_out(size):
    """Every note citing the eight after it: paths through the notes multiply."""
    n = max(9, size // 60)
    return "a[^1]\n\n" + note_definitions(
        n, lambda i: "n" + "".join("[^%d]" % min(n, i + k) for k in range(1, 9)))


def notes_all_cite_all(size):
    """Every note citing every note, each cited from the text."""
    n = max(2, int((size / 5) ** 0.5))
    cites = "".join("[^%d]" % i for i in range(1, n + 1))
    return "".join("t[^%d] " % i for i in range(1, n + 1)) + "\n\n" + note_definitions(n, lambda i: cites)


def notes_long_note_cited_often(size):
    """A long note cited from everywhere, also from itself."""
    return repeat_to(size // 2, "w[^long] ") + "\n\n[^long]:" + repeat_to(size // 2, " word") + "[^long]\n"


NOTE_CASES = [
    ("notes-self", notes_self),
    ("notes-ring", notes_ring),
    ("notes-mutual-pairs", notes_mutual_pairs),
    ("notes-fan-out", notes_fan_out),
    ("notes-all-cite-all", notes_all_cite_all),
    ("notes-long-note-cited-often", notes_long_note_cited_often),
    # Each reference holds the next: a note in a note, as deep as the line is long.
    ("notes-nested-references", lambda s: one_line(s, "[^", "x", "]")),
]

# Links, pictures and tags side by side on one long line, with no space
# between them: each destination is measured up to its own bracket, never
# to the end of the line.

def side_by_side(unit, head="", tail=""):
    return lambda size: head + repeat_to(size, unit) + tail + "\n"


SIDE_BY_SIDE_CASES = [
    ("side-by-side-links", side_by_side("[a](b)")),
    ("side-by-side-pictures", side_by_side("![a](b)")),
    ("side-by-side-autolinks", side_by_side("<http://a.b>")),
    # A minified HTML table pasted as one line.
    ("side-by-side-tags", side_by_side("<tr><td>1</td><td>2</td></tr>", "<span>", "</span>")),
    # Plain TeX's matrix forms in one formula, each opened inside the last and none closed.
    ("side-by-side-matrix-forms", side_by_side("\\pmatrix{a\\cr \\cases{b & c\\cr ", "$$", "$$")),
    # One table cell of many lines, and one of many sized pictures.
    ("side-by-side-cell-breaks", side_by_side("a<br>", "| ", " |\n|---|\n| x |")),
    ("side-by-side-cell-pictures", side_by_side("![a](b width=9)", "| ", " |\n|---|\n| x |")),
    # Tags whose quoted values hold "<" and ">", and tags whose quotes never close.
    ("side-by-side-quoted-tags", side_by_side("<span title=\"a<b>c\" data-x='<'>x</span>")),
    ("side-by-side-open-quotes", side_by_side("<a b='<c d=\"<e f='")),
    # Raw elements opened and never closed, beside end tags that end none of
    # them, inside an HTML block that stays open.
    ("side-by-side-unbalanced-tags", side_by_side("<b></div><span hidden></i>x", "<div>\n\n")),
    # One line of raw HTML full of markup that never ends.
    ("side-by-side-open-markup", side_by_side("<a <!-- <? <! <![CDATA[ x=\"", "```{=*}\n", "\n```")),
    # Link targets full of character references, and underscores inside words of another script.
    ("side-by-side-reference-targets", side_by_side("[a](b&amp;c&#x41;&copy;)")),
    ("side-by-side-cyrillic-underscores", side_by_side("\u043f\u0440\u0438_\u0432\u0435\u0442_")),
]

# Each writer with the extension bits the app gives it (notes always on).
WRITERS = [
    ("html", 0, "0x214"), ("epub", 1, "0x214"), ("latex", 2, "0x212"), ("beamer", 3, "0x212"),
    ("memoir", 4, "0x212"), ("odf", 5, "0x10"), ("docx", 13, "0x50"),
]


# Transclusion: a folder of files; the case's main file is "main.md".
def transclusion_chain(folder, size):
    """Files each including the next: one inclusion per file, as deep as there are files."""
    body = "Chapter text with *emphasis* and a [link](http://example.com).\n\n" * 48
    count = max(2, size // len(body))  # 2 MiB: some 700 files deep
    for i in range(count):
        include = "{{f%d.md}}\n" % (i + 1) if i + 1 < count else ""
        write(os.path.join(folder, "f%d.md" % i), "# Part %d\n\n%s%s" % (i, body, include))
    write(os.path.join(folder, "main.md"), "{{f0.md}}\n")


def transclusion_doubling(folder, size):
    """Files each including the next twice: inclusions double at each level."""
    leaf = "Leaf text with *emphasis*, some more words to make a paragraph of it.\n\n" * 7
    depth = max(1, (max(1, size // len(leaf))).bit_length() - 1)  # 2 MiB: 8,190 inclusions
    for i in range(depth):
        write(os.path.join(folder, "d%d.md" % i), "{{d%d.md}}\n{{d%d.md}}\n" % (i + 1, i + 1))
    write(os.path.join(folder, "d%d.md" % depth), leaf)
    write(os.path.join(folder, "main.md"), "{{d0.md}}\n")


def transclusion_many_markers(folder, size):
    """One file naming another thousands of times (2 MiB: some 8,000)."""
    leaf = "Included text of a few words. " * 8
    line = "Line {{leaf.md}} after\n"
    write(os.path.join(folder, "leaf.md"), leaf)
    write(os.path.join(folder, "main.md"), line * max(1, size // (len(leaf) + len(line))))


def transclusion_unclosed_markers(folder, size):
    """Many "{{" and one "}}" at the end."""
    write(os.path.join(folder, "main.md"), repeat_to(size, "{{ a ") + "}}\n")


TRANSCLUSION_CASES = [
    ("transclusion-chain", transclusion_chain),
    ("transclusion-doubling", transclusion_doubling),
    ("transclusion-many-markers", transclusion_many_markers),
    ("transclusion-unclosed-markers", transclusion_unclosed_markers),
]


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# --- Measuring -----------------------------------------------------------------

def command(convert, path, html, transclude):
    args = [convert, "--extensions", EXTENSIONS]
    if html:
        args += ["--format", "0"]
    if transclude:
        args += ["--transclude"]
    return args + [path]


def writer_command(convert, path, writer, package):
    """The export of one writer; DOCX writes its parts into the package folder."""
    _, format_code, extensions = writer
    args = [convert, "--extensions", extensions, "--format", str(format_code)]
    if format_code == 13:
        os.makedirs(os.path.join(package, "word", "_rels"), exist_ok=True)
        args += ["--output", package]
    return args + [path]


TIMEOUT = 60.0  # seconds a run may take; set from --timeout


class TooSlow(Exception):
    pass


def best_wall(args, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        try:
            subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False,
                           timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TooSlow()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
        if elapsed > TIMEOUT / 4:
            break  # a slow case is not noisy: one run tells
    return best


def instructions(args):
    try:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + args,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False,
                                timeout=TIMEOUT * 10)  # callgrind runs some fifty times slower
    except subprocess.TimeoutExpired:
        raise TooSlow()
    found = re.search(r"Collected : (\d+)", result.stderr)
    return int(found.group(1)) if found else None


def measure(options, paths, html, transclude, base, callgrind):
    """Wall seconds and instructions of the two inputs, start-up subtracted; nothing when too slow."""
    return measure_commands(options, [command(options.convert, p, html, transclude) for p in paths], base, callgrind)


def measure_commands(options, commands, base, callgrind):
    try:
        walls = [max(0.0, best_wall(c, options.runs) - base[0]) for c in commands]
        irs = [None, None]
        if callgrind:
            irs = [instructions(c) for c in commands]
            irs = [None if i is None else i - base[1] for i in irs]
    except TooSlow:
        return None
    return walls, irs


def growth(cost, doublings, callgrind):
    """The judged growth per doubling (Ir, or wall without callgrind), and the wall one."""
    walls, irs = cost
    wall_growth = per_doubling(ratio(walls[0], walls[1]), doublings)
    ir_growth = per_doubling(ratio(irs[0], irs[1]), doublings)
    return (ir_growth if callgrind else wall_growth), wall_growth, ir_growth


def per_doubling(growth, doublings):
    return None if growth is None else growth ** (1 / doublings)


def ratio(a, b):
    if a is None or b is None or a <= 0:
        return None
    return b / a


def cell(value, digits=2):
    return "-" if value is None else ("%.*f" % (digits, value))


def without_debug_information(convert, folder):
    """A copy of the program without its debugging information, which valgrind
    cannot read when the build splits it into separate files; the same code."""
    copy = os.path.join(folder, "diduduv-convert")
    if subprocess.run(["strip", "--strip-debug", "-o", copy, convert], check=False).returncode == 0:
        return copy
    return convert


def main():
    global TIMEOUT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--size", type=int, default=1 << 20, help="bytes of the smaller input (default 1 MiB)")
    parser.add_argument("--runs", type=int, default=5, help="wall-time runs; the best counts")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--only", default="", help="run only the cases whose name matches")
    parser.add_argument("--keep", help="write the inputs into this folder and keep them")
    parser.add_argument("--timeout", type=float, default=60.0,
                        help="seconds a run may take before the case counts as too slow (default 60)")
    parser.add_argument("--list", action="store_true", help="list the cases")
    options = parser.parse_args()
    TIMEOUT = options.timeout

    cases = [(name, False, make) for name, make in CASES] + [(name, True, make) for name, make in TRANSCLUSION_CASES]
    note_cases = NOTE_CASES
    side_cases = SIDE_BY_SIDE_CASES
    if options.only:
        cases = [c for c in cases if re.search(options.only, c[0])]
        note_cases = [c for c in note_cases if re.search(options.only, c[0])]
        side_cases = [c for c in side_cases if re.search(options.only, c[0])]
    if options.list:
        print("\n".join([c[0] for c in cases] + [c[0] for c in note_cases] + [c[0] for c in side_cases]))
        return 0

    folder = options.keep or tempfile.mkdtemp(prefix="pathological-")
    os.makedirs(folder, exist_ok=True)
    options.convert = without_debug_information(options.convert, folder)
    empty = os.path.join(folder, "empty.md")
    write(empty, "")
    callgrind = not options.no_callgrind and shutil.which("valgrind")
    base = {}
    for html in (False, True):
        base[html] = (best_wall(command(options.convert, empty, html, False), options.runs),
                      instructions(command(options.convert, empty, html, False)) if callgrind else None)

    print("Base size %d bytes, doubled; extensions %s; wall: best of %d runs; Ir: callgrind instructions."
          % (options.size, EXTENSIONS, options.runs))
    print("Ratios are of the doubled input's cost to the base input's, start-up (an empty input) subtracted;"
          " linear is 2.00, the limit %.2f (per doubling of the bytes)." % LIMIT)
    print()
    print("| case | bytes | parse ms | parse ×ms | parse ×Ir | html ms | html ×ms | html ×Ir |")
    print("|---|--:|--:|--:|--:|--:|--:|--:|")
    failures = []
    try:
        for name, transclude, make in cases:
            paths, sizes = [], []
            for k, size in enumerate((options.size, 2 * options.size)):
                if transclude:
                    sub = os.path.join(folder, "%s-%d" % (name, k))
                    os.makedirs(sub, exist_ok=True)
                    make(sub, size)
                    path = os.path.join(sub, "main.md")
                    # What the reader sees: the expanded size, measured by the engine's own expansion.
                    expanded = subprocess.run([options.convert, "--transclude", "--expand-only", path],
                                              capture_output=True, check=False).stdout
                    sizes.append(len(expanded))
                else:
                    path = os.path.join(folder, "%s-%d.md" % (name, k))
                    write(path, make(size))
                    sizes.append(os.path.getsize(path))
                paths.append(path)
            doublings = max(1e-9, math.log2(sizes[1] / sizes[0]))
            row = ["%s" % name, "%d→%d" % tuple(sizes)]
            for html in (False, True):
                cost = measure(options, paths, html, transclude, base[html], callgrind)
                if cost is None:
                    failures.append("%s (%s, over %.0f s)" % (name, "html" if html else "parse", TIMEOUT))
                    row += ["slow", "-", "-"]
                    continue
                walls, irs = cost
                # Normalised to one doubling of the bytes actually generated.
                judged, wall_growth, ir_growth = growth(cost, doublings, callgrind)
                if judged is not None and judged > LIMIT:
                    failures.append("%s (%s)" % (name, "html" if html else "parse"))
                row += [cell(walls[1] * 1000, 1), cell(wall_growth), cell(ir_growth)]
            print("| " + " | ".join(row) + " |", flush=True)
        if note_cases:
            failures += measure_writer_cases(options, note_cases, folder, callgrind,
                                             "Notes citing notes, through every writer")
        if side_cases:
            failures += measure_writer_cases(options, side_cases, folder, callgrind,
                                             "Side by side on one line, through every writer")
    finally:
        if not options.keep:
            shutil.rmtree(folder, ignore_errors=True)
    print()
    if failures:
        print("Growing faster than linear: " + ", ".join(failures))
        return 1
    print("Every case grows at most linearly.")
    return 0


def measure_writer_cases(options, writer_cases, folder, callgrind, title):
    """Cases through every writer: one row a case, the judged growth and the doubled input's ms a writer."""
    package = os.path.join(folder, "package")
    empty = os.path.join(folder, "empty.md")
    base = {}
    for writer in WRITERS:
        args = writer_command(options.convert, empty, writer, package)
        base[writer[0]] = (best_wall(args, options.runs), instructions(args) if callgrind else None)
    print()
    print("%s: growth per doubling (%s), and ms of the doubled input."
          % (title, "callgrind Ir" if callgrind else "wall"))
    print()
    print("| case | bytes | " + " | ".join(w[0] for w in WRITERS) + " |")
    print("|---|--:|" + "--:|" * len(WRITERS))
    failures = []
    for name, make in writer_cases:
        paths, sizes = [], []
        for k, size in enumerate((options.size, 2 * options.size)):
            path = os.path.join(folder, "%s-%d.md" % (name, k))
            write(path, make(size))
            sizes.append(os.path.getsize(path))
            paths.append(path)
        doublings = max(1e-9, math.log2(sizes[1] / sizes[0]))
        row = [name, "%d→%d" % tuple(sizes)]
        for writer in WRITERS:
            commands = [writer_command(options.convert, p, writer, package) for p in paths]
            cost = measure_commands(options, commands, base[writer[0]], callgrind)
            if cost is None:
                failures.append("%s (%s, over %.0f s)" % (name, writer[0], TIMEOUT))
                row.append("slow")
                continue
            judged = growth(cost, doublings, callgrind)[0]
            if judged is not None and judged > LIMIT:
                failures.append("%s (%s)" % (name, writer[0]))
            row.append("%s (%s)" % (cell(judged), cell(cost[0][1] * 1000, 0)))
        print("| " + " | ".join(row) + " |", flush=True)
    return failures


if __name__ == "__main__":
    sys.exit(main())
