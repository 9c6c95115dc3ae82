#!/usr/bin/env bash
# Typing in the editor's text view: the GUI thread's time per keystroke from
# the key event to the restyled repaint, over 200 keystrokes in the middle
# and at the end of medium.md (200 kB) and of the first megabyte of large.md
# (cut at a line end), with the process's memory once typing is done and its
# peak. The floor runs in the same invocation: the same widget with its
# highlighter off.
#
#   bench/typing.sh [--keys N] [--widgets] [CORPUS_DIR]
#
# CORPUS_DIR holds medium.md and large.md (the shared harness's corpus);
# without it, $BENCH_WORK/corpus. --widgets adds Qt's QPlainTextEdit and
# QTextEdit (its own layout) on the same texts, the comparison behind the
# text view's design (bench/typing/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."

keys=200
widgets=(textview textview-plain)
while [ $# -gt 0 ]; do
  case $1 in
    --keys) keys=$2; shift 2 ;;
    --widgets) widgets+=(qplaintextedit qtextedit); shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
if [ -z "$corpus" ] || [ ! -f "$corpus/medium.md" ] || [ ! -f "$corpus/large.md" ]; then
  echo "usage: bench/typing.sh [--keys N] [--widgets] CORPUS_DIR (or set BENCH_WORK)" >&2
  exit 2
fi

cmake --preset default >/dev/null
cmake --build --preset default --target typing_bench >/dev/null || { echo "build failed" >&2; exit 1; }
bench=build/default/bench/typing/typing_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$corpus/large.md" "$work/large-1mb.md" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read(1 << 20)
open(sys.argv[2], 'wb').write(data[:data.rfind(b'\n') + 1])
EOF
cp "$corpus/medium.md" "$work/medium.md"

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
for file in medium.md large-1mb.md; do
  for at in middle end; do
    for widget in "${widgets[@]}"; do
      "$bench" --widget "$widget" --file "$work/$file" --at "$at" --keys "$keys" 2>/dev/null | tee -a "$work/results.txt" >/dev/null
    done
  done
done

python3 - "$work/results.txt" "$work" <<'EOF'
import os, sys
rows = [dict(field.split('=', 1) for field in line.split()) for line in open(sys.argv[1]) if line.strip()]
print('| file | caret | widget | key event ms (median / p99) | parse applied ms (median / p99) | GUI busy ms (p99 / max) | key to restyled repaint ms (median / p99) | resident MiB | peak MiB |')
print('|---|---|---|--:|--:|--:|--:|--:|--:|')
for r in rows:
    print(f"| {r['file']} | {r['at']} | {r['widget']} | {float(r['key_ms_median']):.2f} / {float(r['key_ms_p99']):.2f} "
          f"| {float(r['apply_ms_median']):.2f} / {float(r['apply_ms_p99']):.2f} "
          f"| {float(r['busy_ms_p99']):.2f} / {float(r['busy_ms_max']):.2f} "
          f"| {float(r['latency_ms_median']):.2f} / {float(r['latency_ms_p99']):.2f} "
          f"| {int(r['resident_kb']) / 1024:.1f} | {int(r['peak_kb']) / 1024:.1f} |")
print()
print('Memory beyond the widget\'s own (with highlighting less the floor, same text and caret): resident once')
print('typing is done, which is what the highlighter keeps between changes (anonymous: without the pages of')
print('code and fonts mapped from files), and peak, which a parse sets:')
print()
for r in rows:
    if r['widget'] != 'textview':
        continue
    floor = [f for f in rows if f['widget'] == 'textview-plain' and f['file'] == r['file'] and f['at'] == r['at']]
    if not floor:
        continue
    size = os.path.getsize(os.path.join(sys.argv[2], r['file']))
    kept = (int(r['resident_kb']) - int(floor[0]['resident_kb'])) * 1024
    data = (int(r['anonymous_kb']) - int(floor[0]['anonymous_kb'])) * 1024
    peak = (int(r['peak_kb']) - int(floor[0]['peak_kb'])) * 1024
    print(f"- {r['file']} ({size / 1e6:.2f} MB), caret at {r['at']}: resident {kept / 2**20:.1f} MiB, "
          f"{kept / size:.1f}x the text (anonymous {data / 2**20:.1f} MiB, {data / size:.1f}x); "
          f"peak {peak / 2**20:.1f} MiB, {peak / size:.1f}x")
EOF
