#!/usr/bin/env bash
# Whether the pages written for real documents read as HTML: the first N
# files of the benchmark corpus (the list large.files that the corpus script
# writes) go through diduduv-convert as a whole HTML page, and xmllint's HTML
# parser reads each page. Prints every page it finds faults in, with the
# faults counted by message (the HTML5 elements this parser does not know
# are no faults; a document's own raw HTML may bring some), then a summary.
#
#   bench/corpus_html.sh --corpus WORK [--convert PATH] [--count N]
#
# WORK is the folder the corpus script filled (its downloads/ and corpus/).
# Without --convert it builds and uses the default preset's diduduv-convert.
# Exits 1 when a page has a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

convert= work= count=200
while [ $# -gt 0 ]; do
  case $1 in
    --convert) convert=$2; shift 2 ;;
    --corpus) work=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$work" ] && [ -f "$work/corpus/large.files" ] || { echo "no corpus list in ${work:-?}/corpus" >&2; exit 2; }
if [ -z "$convert" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target diduduv-convert >/dev/null || { echo "build failed" >&2; exit 1; }
  convert=build/default/tools/diduduv-convert
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pages=0 faulty=0 faults=0
while IFS= read -r name; do
  file=$work/downloads/$name
  case $file in *.gz) gzip -dc "$file" ;; *) cat "$file" ;; esac >"$scratch/in.md"
  "$convert" --format 0 --extensions 0x212 "$scratch/in.md" >"$scratch/page.html" 2>/dev/null
  xmllint --html --noout "$scratch/page.html" 2>&1 | sed -n 's/.*HTML parser error : //p' |
    grep -v '^Tag [^ ]* invalid' >"$scratch/faults" || true
  pages=$((pages + 1))
  n=$(wc -l <"$scratch/faults")
  if [ "$n" -gt 0 ]; then
    faulty=$((faulty + 1)) faults=$((faults + n))
    echo "$name: $n"
    sort "$scratch/faults" | uniq -c | sed 's/^/   /'
  fi
done < <(head -n "$count" "$work/corpus/large.files")
echo "$pages pages, $faulty with faults, $faults faults"
[ "$faulty" -eq 0 ]
