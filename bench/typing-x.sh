#!/usr/bin/env bash
# Typing in the program as a user types, timed from outside: keys sent
# through the X server (XTest) at the end of each text, 100 ms apart, each
# timed until the program's window is painted (XDamage), on a virtual X
# display. Texts: medium.md (200 kB), the first megabyte of large.md (cut
# at a line end) and long-line.md (a megabyte on one line, as
# bench/typing.sh makes it).
#
#   bench/typing-x.sh [--keys N] [--long-keys N] [--rounds N] [--against PROGRAM]
#                     [--cpus LIST] [CORPUS_DIR]
#
# --against runs another build of the program (one built from an older
# commit) on the same texts, each run right after this build's; --rounds
# repeats the whole, each row then the median of the rounds. --cpus pins the
# program to those CPUs (taskset). --long-keys types fewer keys into
# long-line.md (a build that lays the line out whole takes seconds a key). The program runs with its settings and
# documents in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

keys=150
long_keys=
rounds=1
against=
cpus=
while [ $# -gt 0 ]; do
  case $1 in
    --keys) keys=$2; shift 2 ;;
    --long-keys) long_keys=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --against) against=$(realpath "$2"); shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
if [ -z "$corpus" ] || [ ! -f "$corpus/medium.md" ] || [ ! -f "$corpus/large.md" ]; then
  echo "usage: bench/typing-x.sh [--keys N] [--rounds N] [--against PROGRAM] [--cpus LIST] CORPUS_DIR (or set BENCH_WORK)" >&2
  exit 2
fi

cmake --preset default >/dev/null
cmake --build --preset default --target diduduv >/dev/null || { echo "build failed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/texts"
python3 - "$corpus/large.md" "$work/texts" <<'PY'
import json, sys
data = open(sys.argv[1], 'rb').read(1 << 20)
open(sys.argv[2] + '/large-1mb.md', 'wb').write(data[:data.rfind(b'\n') + 1])
text = open(sys.argv[1], encoding='utf-8').read(1 << 20)
line = json.dumps(text.split('\n'), ensure_ascii=False, separators=(',', ':'))
open(sys.argv[2] + '/long-line.md', 'w', encoding='utf-8').write(line[:1 << 20])
PY
cp "$corpus/medium.md" "$work/texts/"
builds=("this=$PWD/build/default/source/diduduv")
[ -n "$against" ] && builds+=("against=$against")

run_one() { # PROGRAM FILE -> one result line
  local program=$1 file=$2 home count=$keys
  [ "$file" = long-line.md ] && [ -n "$long_keys" ] && count=$long_keys
  home=$(mktemp -d -p "$work")
  mkdir -m 700 "$home/run"
  cp "$work/texts/$file" "$home/"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    DIDUDUV_DOCUMENTS_DIR="$home/Documents/Diduduv" CPUS="$cpus" KEYS="$count" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      unset QT_QPA_PLATFORM
      pin=(); [ -n "$CPUS" ] && pin=(taskset -c "$CPUS")
      "${pin[@]}" "$1" "$2" >/dev/null 2>&1 & pid=$!
      window=$(timeout 120 xdotool search --sync --onlyvisible --name "${3%.md}" | head -1) || { echo "no window"; kill $pid; exit 0; }
      xdotool windowfocus --sync "$window"
      sleep 3
      xdotool key ctrl+End
      sleep 3
      python3 "$4" "$window" --keys "$KEYS"
      kill $pid; wait $pid 2>/dev/null || true
    ' run "$program" "$home/$file" "$file" "$PWD/bench/typing/xkeys.py"
}

for round in $(seq "$rounds"); do
  for file in medium.md large-1mb.md long-line.md; do
    for build in "${builds[@]}"; do
      printf 'build=%s round=%s file=%s %s\n' "${build%%=*}" "$round" "$file" "$(run_one "${build#*=}" "$file")" >>"$work/results.txt"
    done
  done
done

python3 - "$work/results.txt" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    fields = dict(f.split('=', 1) for f in line.split() if '=' in f)
    rows.setdefault((fields['build'], fields['file']), []).append(fields)
print('| build | file | key to paint ms (median / p99 / max) | keys missed |')
print('|---|---|--:|--:|')
for (build, file), runs in rows.items():
    value = lambda name: statistics.median(float(r.get(name, 'nan')) for r in runs)
    print(f"| {build} | {file} | {value('median_ms'):.2f} / {value('p99_ms'):.2f} / {value('max_ms'):.2f} | {value('missed'):.0f} |")
PY
