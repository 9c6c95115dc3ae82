#!/usr/bin/env bash
# The editor's search: searching and counting a string in the first
# megabyte of large.md (cut at a line end) through the search bar, and
# Replace All of 10,000 matches (the start of large.md up to the 10,000th
# "the") followed by one undo, the statistics of the first megabyte, and
# the jump to a match at the end of that megabyte put on one line. Reports
# the GUI thread's longest single wait (budget: 16 ms for a search), the
# search's time from start to taken result, and Qt's own
# QTextDocument::find over the same document as the peer in the same run.
#
#   bench/search.sh [--runs N] [CORPUS_DIR]
#
# CORPUS_DIR holds large.md (the shared harness's corpus); without it,
# $BENCH_WORK/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
if [ -z "$corpus" ] || [ ! -f "$corpus/large.md" ]; then
  echo "usage: bench/search.sh [--runs N] CORPUS_DIR (or set BENCH_WORK)" >&2
  exit 2
fi

cmake --preset default >/dev/null
cmake --build --preset default --target search_bench >/dev/null || { echo "build failed" >&2; exit 1; }
bench=build/default/bench/search/search_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$corpus/large.md" "$work" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
first = data[:1 << 20]
open(sys.argv[2] + '/large-1mb.md', 'wb').write(first[:first.rfind(b'\n') + 1])
text = data.decode('utf-8')
ends = [m.end() for m in re.finditer('the', text, re.IGNORECASE)]
if len(ends) < 10000:
    sys.exit('large.md holds fewer than 10,000 "the"')
open(sys.argv[2] + '/the-10000.md', 'wb').write(text[:ends[9999]].encode('utf-8'))
# The same megabyte on one line (minified data), its one match at the end.
line = first[:first.rfind(b'\n')].replace(b'\n', b' ')
open(sys.argv[2] + '/one-line-1mb.md', 'wb').write(line + b' zyxwv.\n')
PY

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
{
  for string in the e Node.js zyxwv; do
    "$bench" --file "$work/large-1mb.md" --mode search --string "$string" --runs "$runs" 2>/dev/null
  done
  "$bench" --file "$work/the-10000.md" --mode replace --string the --replacement THOSE --runs "$runs" 2>/dev/null
  "$bench" --file "$work/large-1mb.md" --mode statistics --string any --runs "$runs" 2>/dev/null
  "$bench" --file "$work/one-line-1mb.md" --mode far --string zyxwv --runs "$runs" 2>/dev/null
} > "$work/results.txt"

python3 - "$work/results.txt" <<'PY'
import sys
rows = [dict(f.split('=', 1) for f in line.split()) for line in open(sys.argv[1]) if line.strip()]
print('Search in the first megabyte of large.md (medians of the runs; GUI wait is the longest of all runs):')
print()
print('| string | matches | counter | worker ms | start to result ms | GUI thread longest wait ms | peer QTextDocument::find ms | ours/peer |')
print('|---|--:|--:|--:|--:|--:|--:|--:|')
for r in rows:
    if r['mode'] != 'search':
        continue
    ratio = float(r['search_to_result_ms']) / float(r['peer_find_ms']) if float(r['peer_find_ms']) else 0
    print(f"| {r['string']} | {r['matches']} | {r['counter']} | {float(r['worker_ms']):.2f} | {float(r['search_to_result_ms']):.2f} "
          f"| {float(r['gui_max_ms']):.2f} | {float(r['peer_find_ms']):.2f} | {ratio:.2f} |")
print()
for r in rows:
    if r['mode'] != 'replace':
        continue
    print(f"Replace All of {r['matches']} matches of \"{r['string']}\" ({int(r['bytes']) / 1e6:.2f} MB): "
          f"{float(r['replace_all_ms']):.1f} ms, GUI thread longest wait {float(r['gui_max_ms']):.1f} ms; "
          f"one undo {float(r['undo_ms']):.1f} ms, restores the text: {r['undo_restores']}; "
          f"peer (one replacement per match, each its own undo step) {float(r['peer_one_by_one_ms']):.1f} ms, "
          f"ours/peer {float(r['replace_all_ms']) / float(r['peer_one_by_one_ms']):.2f}")
for r in rows:
    if r['mode'] != 'far':
        continue
    print(f"The match at the end of the megabyte on one line ({int(r['bytes']) / 1e6:.2f} MB), from the view at the top, "
          f"the bar open half a second: shown and selected {float(r['search_to_shown_ms']):.1f} ms after the search "
          f"started, GUI thread longest wait {float(r['gui_max_ms']):.1f} ms, shown: {r['shown']}; "
          f"peer (Qt's text edit finding it from the end) {float(r['peer_find_and_show_ms']):.1f} ms, "
          f"ours/peer {float(r['search_to_shown_ms']) / float(r['peer_find_and_show_ms']):.2f}")
for r in rows:
    if r['mode'] != 'statistics':
        continue
    print(f"Statistics of the first megabyte ({r['words']} words): counted on the GUI thread {float(r['update_ms']):.1f} ms; "
          f"counted in the background, the GUI thread's longest wait {float(r['background_gui_max_ms']):.1f} ms")
PY
