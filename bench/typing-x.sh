#!/usr/bin/env bash
# Typing in the program as a user types, timed from outside: keys sent
# through the X server (XTest) at the end of each text, 100 ms apart, each
# timed until the program's window is painted (XDamage), on a virtual X
# display. Texts: medium.md (200 kB), the first megabyte of large.md (cut
# at a line end) and long-line.md (a megabyte on one line, as
# bench/typing.sh makes it).
#
#   bench/typing-x.sh [--keys N] [--long-keys N] [--rounds N] [--against PROGRAM]
#                     [--cpus LIST] [--paste MB] [--pauses N [--pause SECONDS]] [--no-typing] [CORPUS_DIR]
#
# --paste MB also pastes MB megabytes of large.md (repeated as needed), as
# it is and as one line (its lines as a JSON array), into a short document
# with Ctrl+V, timing the key until the window is painted,
# then types a probe key every 100 ms for 3 s and times each: the longest is
# the longest the window left a key unanswered while it took the text in,
# with the processor time the program's GUI thread took until the first
# probe was answered and until the last (what a machine with nothing else to
# run would take at least).
# --pauses N types into the whole of large.md (5 MB) as a writer who stops
# to think: N times a key after a pause of 3.1 s (when the editor's timers
# that wait for a pause in typing have fired: the preview's text, the
# autosave, the statistics), then three keys 1 s apart (before any of
# them fires), each timed until its paint; with the processor time the
# GUI thread took in each pause (the median). --pause sets the pause
# (3.1 s): 3.12 puts the key in the few tens of milliseconds after those
# timers, while the workers they start take their copies of the text.
# --no-typing leaves the typing rows out. Each row gives the load average
# (one minute) at its start: the machine may be shared.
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
paste_mb=
pauses=
pause=3.1
typing=1
while [ $# -gt 0 ]; do
  case $1 in
    --keys) keys=$2; shift 2 ;;
    --long-keys) long_keys=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --against) against=$(realpath "$2"); shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --paste) paste_mb=$2; shift 2 ;;
    --pauses) pauses=$2; shift 2 ;;
    --pause) pause=$2; shift 2 ;;
    --no-typing) typing=; shift ;;
    -h|--help) sed -n '2,37p' "$0"; exit 0 ;;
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
if [ -n "$paste_mb" ]; then
  cmake --build --preset default --target clipboard_owner >/dev/null || { echo "build failed" >&2; exit 1; }
fi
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
[ -n "$pauses" ] && cp "$corpus/large.md" "$work/texts/"
if [ -n "$paste_mb" ]; then
  python3 - "$corpus/large.md" "$work/texts" "$paste_mb" <<'PY'
import json, sys
data = open(sys.argv[1], 'rb').read()
size = int(float(sys.argv[3]) * (1 << 20))
text = (data * (size // len(data) + 1))[:size]
open(sys.argv[2] + '/pasted.md', 'wb').write(text[:text.rfind(b'\n') + 1])
# The same as minified data: its lines as one JSON array, on one line.
line = json.dumps(text.decode('utf-8', 'ignore').split('\n'), ensure_ascii=False, separators=(',', ':'))
open(sys.argv[2] + '/pasted-line.md', 'w', encoding='utf-8').write(line[:size] + '\n')
PY
  printf '# Pasted\n\nThe text goes here.\n' >"$work/texts/paste-into.md"
fi
builds=("this=$PWD/build/default/source/diduduv")
[ -n "$against" ] && builds+=("against=$against")

run_one() { # PROGRAM FILE [XKEYS ARGUMENTS] -> one result line
  local program=$1 file=$2 home count=$keys
  shift 2
  [ "$file" = long-line.md ] && [ -n "$long_keys" ] && count=$long_keys
  # A 5 MB text takes its first parse and layout before it is typed into.
  local settle=3
  [ $# -gt 0 ] && settle=10
  [ $# -gt 0 ] || set -- --keys "$count"
  home=$(mktemp -d -p "$work")
  mkdir -m 700 "$home/run"
  cp "$work/texts/$file" "$home/"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    DIDUDUV_DOCUMENTS_DIR="$home/Documents/Diduduv" CPUS="$cpus" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-session-bus" XKEYS="$*" SETTLE=$settle \
    bash "$PWD/tests/x_display.sh" --screen 1280x900x24 bash -c '
      unset QT_QPA_PLATFORM
      pin=(); [ -n "$CPUS" ] && pin=(taskset -c "$CPUS")
      "${pin[@]}" "$1" "$2" >/dev/null 2>&1 & pid=$!
      window=$(timeout 120 xdotool search --sync --onlyvisible --name "${3%.md}" | head -1) || { echo "no window"; kill $pid; exit 0; }
      xdotool windowfocus --sync "$window"
      sleep 3
      xdotool key ctrl+End
      sleep "$SETTLE"
      python3 "$4" "$window" --pid $pid $XKEYS
      kill $pid; wait $pid 2>/dev/null || true
    ' run "$program" "$home/$file" "$file" "$PWD/bench/typing/xkeys.py"
}

paste_one() { # PROGRAM TEXT -> one result line
  local program=$1 text=$2 home
  home=$(mktemp -d -p "$work")
  mkdir -m 700 "$home/run"
  cp "$work/texts/paste-into.md" "$home/"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    DIDUDUV_DOCUMENTS_DIR="$home/Documents/Diduduv" CPUS="$cpus" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-session-bus" \
    bash "$PWD/tests/x_display.sh" --screen 1280x900x24 bash -c '
      unset QT_QPA_PLATFORM
      pin=(); [ -n "$CPUS" ] && pin=(taskset -c "$CPUS")
      "${pin[@]}" "$1" "$2" >/dev/null 2>&1 & pid=$!
      window=$(timeout 120 xdotool search --sync --onlyvisible --name paste-into | head -1) || { echo "no window"; kill $pid; exit 0; }
      coproc owner { "$3" "$4" 2>/dev/null; }
      read -r -t 60 ready <&"${owner[0]}" || { echo "no clipboard"; kill $pid; exit 0; }
      xdotool windowfocus --sync "$window"
      sleep 3
      xdotool key ctrl+End
      sleep 1
      python3 "$5" "$window" --paste --probes 30 --pid $pid
      kill $pid $owner_PID; wait $pid 2>/dev/null || true
    ' run "$program" "$home/paste-into.md" "$PWD/build/default/bench/typing/clipboard_owner" "$work/texts/$text" \
      "$PWD/bench/typing/xkeys.py"
}

load() { cut -d' ' -f1 /proc/loadavg; }

files=()
[ -n "$typing" ] && files=(medium.md large-1mb.md long-line.md)
for round in $(seq "$rounds"); do
  for file in "${files[@]}"; do
    for build in "${builds[@]}"; do
      printf 'build=%s round=%s file=%s load=%s %s\n' "${build%%=*}" "$round" "$file" "$(load)" \
        "$(run_one "${build#*=}" "$file")" >>"$work/results.txt"
    done
  done
  if [ -n "$pauses" ]; then
    for build in "${builds[@]}"; do
      printf 'build=%s round=%s file=large.md load=%s %s\n' "${build%%=*}" "$round" "$(load)" \
        "$(run_one "${build#*=}" large.md --pauses "$pauses" --pause "$pause")" >>"$work/pauses.txt"
    done
  fi
  if [ -n "$paste_mb" ]; then
    for text in pasted.md pasted-line.md; do
      for build in "${builds[@]}"; do
        printf 'build=%s round=%s text=%s load=%s %s\n' "${build%%=*}" "$round" "$text" "$(load)" \
          "$(paste_one "${build#*=}" "$text")" >>"$work/paste.txt"
      done
    done
  fi
done

if [ -n "$typing" ]; then
python3 - "$work/results.txt" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    fields = dict(f.split('=', 1) for f in line.split() if '=' in f)
    rows.setdefault((fields['build'], fields['file']), []).append(fields)
print('| build | file | key to paint ms (median / p99 / max) | keys missed | load |')
print('|---|---|--:|--:|--:|')
for (build, file), runs in rows.items():
    value = lambda name: statistics.median(float(r.get(name, 'nan')) for r in runs)
    loads = ' '.join(r['load'] for r in runs)
    print(f"| {build} | {file} | {value('median_ms'):.2f} / {value('p99_ms'):.2f} / {value('max_ms'):.2f} | {value('missed'):.0f} | {loads} |")
PY
fi
if [ -n "$pauses" ]; then
python3 - "$work/pauses.txt" "$pause" <<'PY'
import sys
print(f'| build | round | file | first key after a {sys.argv[2]} s pause: key to paint ms (median / p99 / max) '
      '| keys 1 s apart: key to paint ms (median / p99 / max) | missed | GUI thread processor ms a pause | load |')
print('|---|--:|---|--:|--:|--:|--:|--:|')
for line in open(sys.argv[1]):
    f = dict(x.split('=', 1) for x in line.split() if '=' in x)
    g = lambda name: f.get(name, 'nan')
    print(f"| {f['build']} | {f['round']} | {f['file']} | {g('pause_median_ms')} / {g('pause_p99_ms')} / {g('pause_max_ms')} "
          f"| {g('steady_median_ms')} / {g('steady_p99_ms')} / {g('steady_max_ms')} | {g('missed')} "
          f"| {g('pause_gui_cpu_ms')} | {f['load']} |")
PY
fi
if [ -n "$paste_mb" ]; then
python3 - "$work/paste.txt" "$paste_mb" <<'PY'
import sys
print(f'| build | round | text | paste of {sys.argv[2]} MB: key to paint ms | probe key to paint ms (median / max) '
      '| missed | GUI thread processor ms (to the first probe / to the last) | load |')
print('|---|--:|---|--:|--:|--:|--:|--:|')
for line in open(sys.argv[1]):
    f = dict(x.split('=', 1) for x in line.split() if '=' in x)
    print(f"| {f['build']} | {f['round']} | {f['text']} | {f.get('paste_ms', 'nan')} | {f.get('probe_median_ms', 'nan')} / "
          f"{f.get('probe_max_ms', 'nan')} | {f.get('missed', 'nan')} | {f.get('first_answer_cpu_ms', 'nan')} / "
          f"{f.get('gui_cpu_ms', 'nan')} | {f['load']} |")
PY
fi
