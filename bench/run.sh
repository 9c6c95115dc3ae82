#!/usr/bin/env bash
# Compares our engine with cmark and md4c on the same Markdown files in one
# run: wall-time ratios (medians, hyperfine), callgrind instructions per
# input byte (start-up subtracted), the instructions of the start-up (an
# empty input) and the peak memory (maximum resident set).
#
#   bench/run.sh [--mode parse|tree|html] FILE...
#
# parse: diduduv-convert FILE (parse only, no output)
# tree:  diduduv-convert --tree FILE (parse and print the token tree)
# html:  diduduv-convert --format 0 --extensions 0x214 FILE
# The peers always render HTML. Builds the default preset first.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=parse
if [ "${1:-}" = "--mode" ]; then mode=$2; shift 2; fi
[ $# -gt 0 ] || { sed -n '2,11p' "$0"; exit 2; }

need=()
for package in cmark libmd4c-dev libmd4c-html0-dev hyperfine valgrind gcc time; do
  dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || need+=("$package")
done
if [ ${#need[@]} -gt 0 ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake --preset default >/dev/null
cmake --build --preset default --target diduduv-convert >/dev/null || { echo "build failed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 -o "$work/md4c-html" bench/md4c_driver.c -lmd4c-html -lmd4c
: > "$work/empty.md"

# valgrind cannot read the debugging information the build splits off: a
# copy without it runs the same code.
convert=$work/diduduv-convert
strip --strip-debug -o "$convert" build/default/tools/diduduv-convert
case $mode in
  parse) ours=("$convert") ;;
  tree) ours=("$convert" --tree) ;;
  html) ours=("$convert" --format 0 --extensions 0x214) ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

instructions() {  # instructions of one run of a command on a file
  local count
  count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  [ -n "$count" ] || { echo "valgrind could not count the instructions of: $*" >&2; return 1; }
  echo "$count"
}

peak_mib() {  # peak memory of one run of a command, in MiB
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  python3 -c 'import sys; print("%.1f" % (int(open(sys.argv[1]).read().split()[-1]) / 1024))' "$work/peak"
}

empty_ours=$(instructions "${ours[@]}" "$work/empty.md")
empty_cmark=$(instructions cmark --unsafe "$work/empty.md")
empty_md4c=$(instructions "$work/md4c-html" "$work/empty.md")
printf 'Instructions on an empty input (start-up): ours %s, cmark %s, md4c %s\n\n' \
  "$empty_ours" "$empty_cmark" "$empty_md4c"

printf '| file | bytes | ours ms | cmark ms | md4c ms | ours/cmark | ours/md4c | ours Ir/B | cmark Ir/B | md4c Ir/B | ours MiB | cmark MiB | md4c MiB |\n'
printf '|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n'
for file in "$@"; do
  bytes=$(stat -c %s "$file")
  hyperfine -N --warmup 3 --min-runs 10 --export-json "$work/times.json" \
    "${ours[*]} $file" "cmark --unsafe $file" "$work/md4c-html $file" >/dev/null 2>&1
  read -r t_ours t_cmark t_md4c < <(python3 -c '
import json,sys
r=json.load(open(sys.argv[1]))["results"]
print(" ".join("%.3f" % (x["median"]*1000) for x in r))' "$work/times.json")
  per_byte() {  # empty-input instructions, then the command
    local empty=$1 full
    shift
    full=$(instructions "$@" "$file")
    python3 -c 'import sys; print("%.1f" % ((int(sys.argv[1]) - int(sys.argv[2])) / int(sys.argv[3])))' "$full" "$empty" "$bytes"
  }
  ir_ours=$(per_byte "$empty_ours" "${ours[@]}")
  ir_cmark=$(per_byte "$empty_cmark" cmark --unsafe)
  ir_md4c=$(per_byte "$empty_md4c" "$work/md4c-html")
  mib_ours=$(peak_mib "${ours[@]}" "$file")
  mib_cmark=$(peak_mib cmark --unsafe "$file")
  mib_md4c=$(peak_mib "$work/md4c-html" "$file")
  python3 -c '
import sys
f,b,o,c,m,io,ic,im,mo,mc,mm=sys.argv[1:]
print("| %s | %s | %s | %s | %s | %.2f | %.2f | %s | %s | %s | %s | %s | %s |" % (f,b,o,c,m,float(o)/float(c),float(o)/float(m),io,ic,im,mo,mc,mm))' \
    "$(basename "$file")" "$bytes" "$t_ours" "$t_cmark" "$t_md4c" "$ir_ours" "$ir_cmark" "$ir_md4c" \
    "$mib_ours" "$mib_cmark" "$mib_md4c"
done
