#!/usr/bin/env bash
# Compares our engine with cmark and md4c on the same Markdown files in one
# run: wall-time ratios (medians, hyperfine) and callgrind instructions per
# input byte (start-up subtracted).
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
for package in cmark libmd4c-dev libmd4c-html0-dev hyperfine valgrind gcc; do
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

printf '| file | bytes | ours ms | cmark ms | md4c ms | ours/cmark | ours/md4c | ours Ir/B | cmark Ir/B | md4c Ir/B |\n'
printf '|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n'
for file in "$@"; do
  bytes=$(stat -c %s "$file")
  hyperfine -N --warmup 3 --min-runs 10 --export-json "$work/times.json" \
    "${ours[*]} $file" "cmark --unsafe $file" "$work/md4c-html $file" >/dev/null 2>&1
  read -r t_ours t_cmark t_md4c < <(python3 -c '
import json,sys
r=json.load(open(sys.argv[1]))["results"]
print(" ".join("%.3f" % (x["median"]*1000) for x in r))' "$work/times.json")
  per_byte() {
    local full empty
    full=$(instructions "$@" "$file"); empty=$(instructions "$@" "$work/empty.md")
    python3 -c 'import sys; print("%.1f" % ((int(sys.argv[1]) - int(sys.argv[2])) / int(sys.argv[3])))' "$full" "$empty" "$bytes"
  }
  ir_ours=$(per_byte "${ours[@]}")
  ir_cmark=$(per_byte cmark --unsafe)
  ir_md4c=$(per_byte "$work/md4c-html")
  python3 -c '
import sys
f,b,o,c,m,io,ic,im=sys.argv[1:]
print("| %s | %s | %s | %s | %s | %.2f | %.2f | %s | %s | %s |" % (f,b,o,c,m,float(o)/float(c),float(o)/float(m),io,ic,im))' \
    "$(basename "$file")" "$bytes" "$t_ours" "$t_cmark" "$t_md4c" "$ir_ours" "$ir_cmark" "$ir_md4c"
done
