#!/usr/bin/env bash
# The recovery copy of unsaved text: the GUI thread's longest wait while the
# copy of a 5 MB document is taken and written (budget: one frame, 16 ms),
# with a keystroke arriving meanwhile, and the time from the recovery timer
# to the copy on disk. The peer runs in the same invocation: the same copy
# made on the GUI thread (text built, encoded and written there).
#
#   bench/recovery.sh [--runs N] [CORPUS_DIR]
#
# CORPUS_DIR holds large.md (the shared harness's corpus), whose first 5 MB
# (cut at a line end) are the document; without one ($BENCH_WORK/corpus
# neither), a 5 MB Markdown text is made up.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}

cmake --preset default >/dev/null
cmake --build --preset default --target recovery_bench >/dev/null || { echo "build failed" >&2; exit 1; }
bench=build/default/bench/recovery/recovery_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "${corpus:+$corpus/large.md}" "$work/document-5mb.md" <<'PY'
import os, sys
size = 5 << 20
source, target = sys.argv[1], sys.argv[2]
if source and os.path.isfile(source) and os.path.getsize(source) >= size:
    data = open(source, 'rb').read(size)
else:
    parts, n = [], 0
    while sum(map(len, parts)) < size:
        n += 1
        parts.append((f"## Section {n}\n\nSome *emphasis*, **strong** text, a [link](https://example.com/{n}) "
                      f"and `code` — Grüße ✓ {n}.\n\n- item one\n- item two\n  - nested {n}\n\n"
                      "```c\nint main(void) { return 0; }\n```\n\n> A quote with a footnote.[^n]\n\n").encode())
    data = b''.join(parts)[:size]
open(target, 'wb').write(data[:data.rfind(b'\n') + 1])
PY

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
line=$("$bench" --file "$work/document-5mb.md" --runs "$runs" 2>/dev/null)
python3 - "$line" <<'PY'
import sys
r = dict(field.split('=', 1) for field in sys.argv[1].split())
gui = float(r['gui_max_ms'])
print(f"Recovery copy of a {int(r['bytes']) / 2**20:.1f} MiB document, {r['runs']} runs:")
print(f"- GUI thread's longest wait while it is written: {gui:.2f} ms (median {float(r['gui_median_ms']):.2f}; "
      f"budget 16 ms: {'within' if gui <= 16 else 'OVER'})")
print(f"- handing the text to the pool: {float(r['take_ms_max']):.2f} ms at most")
print(f"- a keystroke meanwhile: {float(r['key_ms_max']):.2f} ms at most "
      f"(with no copy under way: {float(r['key_idle_ms_median']):.2f} ms median, {float(r['key_idle_ms_max']):.2f} ms at most)")
print(f"- timer to copy on disk: {float(r['write_ms_median']):.1f} ms median")
print(f"- peer, the copy made on the GUI thread: {float(r['naive_ms_median']):.1f} ms median, "
      f"{float(r['naive_over_gui_max']):.1f}x the longest wait")
PY
