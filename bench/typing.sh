#!/usr/bin/env bash
# Typing in the editor's text view: the GUI thread's time per keystroke from
# the key event to the restyled repaint, over 200 keystrokes in the middle
# and at the end of medium.md (200 kB), of the first megabyte of large.md
# (cut at a line end) and of long-line.md, a megabyte on one line (the first
# megabyte of large.md as minified data: its lines as one JSON array), with
# the process's memory once typing is done and its peak. The floor runs in
# the same invocation: the same widget with its highlighter off. So does
# bench/typing/every-style.md, a page with every style once, for what the
# highlighter holds whatever the text's length.
#
#   bench/typing.sh [--keys N] [--long-keys N] [--widgets] [--rounds N]
#                   [--against BENCH] [--cpus LIST] [CORPUS_DIR]
#
# CORPUS_DIR holds medium.md and large.md (the shared harness's corpus);
# without it, $BENCH_WORK/corpus. --widgets adds Qt's QPlainTextEdit and
# QTextEdit (its own layout) on the same texts, the comparison behind the
# text view's design (bench/typing/README.md). --against runs another
# typing_bench (one built from an older commit) on the same texts, each run
# right after this build's, and --rounds repeats the whole, each row then
# the median of the rounds. --cpus pins the runs to those CPUs (taskset).
# --long-keys types fewer keys into long-line.md (a build that lays the
# line out whole takes seconds a key).
set -euo pipefail
cd "$(dirname "$0")/.."

keys=200
long_keys=
rounds=1
against=
cpus=
widgets=(textview textview-plain)
while [ $# -gt 0 ]; do
  case $1 in
    --keys) keys=$2; shift 2 ;;
    --long-keys) long_keys=$2; shift 2 ;;
    --widgets) widgets+=(qplaintextedit qtextedit); shift ;;
    --rounds) rounds=$2; shift 2 ;;
    --against) against=$(realpath "$2"); shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
if [ -z "$corpus" ] || [ ! -f "$corpus/medium.md" ] || [ ! -f "$corpus/large.md" ]; then
  echo "usage: bench/typing.sh [--keys N] [--widgets] [--rounds N] [--against BENCH] [--cpus LIST] CORPUS_DIR (or set BENCH_WORK)" >&2
  exit 2
fi
if [ -n "$against" ] && [ ! -x "$against" ]; then
  echo "not a program: $against" >&2
  exit 2
fi

cmake --preset default >/dev/null
cmake --build --preset default --target typing_bench >/dev/null || { echo "build failed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
builds=(this)
cp build/default/bench/typing/typing_bench "$work/this"
if [ -n "$against" ]; then
  builds+=(against)
  cp "$against" "$work/against"
fi
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
python3 - "$corpus/large.md" "$work/large-1mb.md" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read(1 << 20)
open(sys.argv[2], 'wb').write(data[:data.rfind(b'\n') + 1])
EOF
python3 - "$corpus/large.md" "$work/long-line.md" <<'EOF'
import json, sys
text = open(sys.argv[1], encoding='utf-8').read(1 << 20)
line = json.dumps(text.split('\n'), ensure_ascii=False, separators=(',', ':'))
open(sys.argv[2], 'w', encoding='utf-8').write(line[:1 << 20])
EOF
cp "$corpus/medium.md" bench/typing/every-style.md "$work/"

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
for round in $(seq "$rounds"); do
  for file in medium.md large-1mb.md long-line.md every-style.md; do
    ats=(middle end)
    [ "$file" = every-style.md ] && ats=(end)
    for at in "${ats[@]}"; do
      for widget in "${widgets[@]}"; do
        case $widget in textview*) ;; *) [ "$file" = every-style.md ] && continue ;; esac
        for build in "${builds[@]}"; do
          printf 'build=%s round=%s ' "$build" "$round" >>"$work/results.txt"
          count=$keys
          [ "$file" = long-line.md ] && [ -n "$long_keys" ] && count=$long_keys
          "${pin[@]}" "$work/$build" --widget "$widget" --file "$work/$file" --at "$at" --keys "$count" 2>/dev/null \
            >>"$work/results.txt"
        done
      done
    done
  done
done

python3 - "$work/results.txt" "$work" "${#builds[@]}" <<'EOF'
import os, statistics, sys
runs = [dict(field.split('=', 1) for field in line.split()) for line in open(sys.argv[1]) if 'widget=' in line]
labelled = int(sys.argv[3]) > 1
# One row per build, text, caret and widget: the median of the rounds.
rows = []
for run in runs:
    key = (run['build'], run['file'], run['at'], run['widget'])
    row = next((r for r in rows if r['key'] == key), None)
    if row is None:
        row = {'key': key, 'build': run['build'], 'file': run['file'], 'at': run['at'], 'widget': run['widget'], 'runs': []}
        rows.append(row)
    row['runs'].append(run)
def value(row, name):
    values = [float(r[name]) for r in row['runs'] if name in r]
    return statistics.median(values) if values else float('nan')

first = '| build ' if labelled else ''
print(first + '| file | caret | widget | key event ms (median / p99) | parse applied ms (median / p99) | GUI busy ms (p99 / max) | key to restyled repaint ms (median / p99) | resident MiB | peak MiB |')
print(('|---' if labelled else '') + '|---|---|---|--:|--:|--:|--:|--:|--:|')
for r in rows:
    print((f"| {r['build']} " if labelled else '') +
          f"| {r['file']} | {r['at']} | {r['widget']} | {value(r, 'key_ms_median'):.2f} / {value(r, 'key_ms_p99'):.2f} "
          f"| {value(r, 'apply_ms_median'):.2f} / {value(r, 'apply_ms_p99'):.2f} "
          f"| {value(r, 'busy_ms_p99'):.2f} / {value(r, 'busy_ms_max'):.2f} "
          f"| {value(r, 'latency_ms_median'):.2f} / {value(r, 'latency_ms_p99'):.2f} "
          f"| {value(r, 'resident_kb') / 1024:.1f} | {value(r, 'peak_kb') / 1024:.1f} |")

def beyond_floor(r):
    """What the highlighter holds for the row's text: the row less the floor (same build, text and caret)."""
    floor = [f for f in rows if f['widget'] == 'textview-plain' and f['build'] == r['build'] and f['file'] == r['file'] and f['at'] == r['at']]
    if not floor:
        return None
    return {name: (value(r, name + '_kb') - value(floor[0], name + '_kb')) * 1024 for name in ('resident', 'anonymous', 'peak')}

def label(r):
    return (f"{r['build']}: " if labelled else '') + f"{r['file']}"

print()
print('Memory beyond the widget\'s own (with highlighting less the floor, same text and caret): resident once')
print('typing is done, which is what the highlighter keeps between changes (anonymous: without the pages of')
print('code and fonts mapped from files), and peak, which a parse sets:')
print()
texts = [r for r in rows if r['widget'] == 'textview' and r['file'] != 'every-style.md']
for r in texts:
    held = beyond_floor(r)
    if held is None:
        continue
    size = os.path.getsize(os.path.join(sys.argv[2], r['file']))
    print(f"- {label(r)} ({size / 1e6:.2f} MB), caret at {r['at']}: resident {held['resident'] / 2**20:.1f} MiB, "
          f"{held['resident'] / size:.1f}x the text (anonymous {held['anonymous'] / 2**20:.1f} MiB, {held['anonymous'] / size:.1f}x); "
          f"peak {held['peak'] / 2**20:.1f} MiB, {held['peak'] / size:.1f}x")

print()
print('Memory beyond the widget already showing styled text: the same, less what the highlighter holds for')
print('every-style.md, a page with every style once (its code and that of the libraries it calls, the fonts')
print('and glyph caches of the styles, the engine\'s tables), which does not grow with the text:')
print()
for r in texts:
    held = beyond_floor(r)
    page = [p for p in rows if p['widget'] == 'textview' and p['build'] == r['build'] and p['file'] == 'every-style.md']
    fixed = beyond_floor(page[0]) if page else None
    if held is None or fixed is None:
        continue
    size = os.path.getsize(os.path.join(sys.argv[2], r['file']))
    resident = held['resident'] - fixed['resident']
    anonymous = held['anonymous'] - fixed['anonymous']
    print(f"- {label(r)}, caret at {r['at']}: resident {resident / 2**20:.1f} MiB, {resident / size:.1f}x the text "
          f"(anonymous {anonymous / 2**20:.1f} MiB, {anonymous / size:.1f}x); what every-style.md holds: "
          f"resident {fixed['resident'] / 2**20:.1f} MiB (anonymous {fixed['anonymous'] / 2**20:.1f} MiB)")
EOF
