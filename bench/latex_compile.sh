#!/usr/bin/env bash
# LaTeX of the benchmark corpus: each file is exported as the app's LaTeX
# export does (format 2, extensions 0x212) and compiled with
# pdflatex -halt-on-error; pandoc's standalone LaTeX of the same file is the
# peer in the same run. Per file: export time (hyperfine medians) and the
# ratio to pandoc; whether each output compiles, else pdflatex's first error
# (then a run without -halt-on-error counts every error by message); pages
# and pdflatex time; and how many of the file's distinct characters that
# the character table lacks stand on the page as their "U+" stand-ins.
#
#   bench/latex_compile.sh [--sizes small,medium,large] [CORPUS_FOLDER]
#
# CORPUS_FOLDER holds the shared harness's corpus; without it,
# $BENCH_WORK/corpus. large.md takes about a quarter of an hour.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=small,medium,large
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
[ -n "$corpus" ] && [ -f "$corpus/small.md" ] || { sed -n '2,14p' "$0"; echo "no corpus folder" >&2; exit 2; }

need=()
for package in pandoc hyperfine poppler-utils texlive-latex-extra texlive-lang-cyrillic texlive-lang-greek cm-super texlive-lang-other; do
  dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || need+=("$package")
done
if [ ${#need[@]} -gt 0 ]; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >&2
fi

cmake --preset default >/dev/null
cmake --build --preset default --target diduduv-convert >/dev/null || { echo "build failed" >&2; exit 1; }
convert=$PWD/build/default/tools/diduduv-convert
table=$PWD/engine/latex_characters.h
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "yes", or pdflatex's first error; then the pages and seconds of the run.
compile() {  # folder name
  local start end status
  start=$(date +%s.%N)
  status=0
  (cd "$1" && timeout 3600 pdflatex -halt-on-error -interaction=nonstopmode "$2.tex" > "$2.stdout" 2>&1 < /dev/null) ||
    status=$?
  end=$(date +%s.%N)
  if [ "$status" -eq 0 ]; then
    printf 'yes | %s | %.1f' "$(pdfinfo "$1/$2.pdf" | sed -n 's/^Pages: *//p')" "$(echo "$end - $start" | bc)"
  else
    printf 'no: %s | - | %.1f' "$(grep -m1 '^!' "$1/$2.stdout" | cut -c1-70 | tr '|' '/')" "$(echo "$end - $start" | bc)"
  fi
}

# Without -halt-on-error: every error, counted by message.
errors() {  # folder name
  (cd "$1" && timeout 3600 pdflatex -interaction=nonstopmode "$2.tex" > "$2.all" 2>&1 < /dev/null) || true
  local count
  count=$(grep -c '^!' "$1/$2.all" || true)
  printf '%s errors' "$count"
  [ "$count" -gt 0 ] && printf ', %s' "$(grep '^!' "$1/$2.all" | cut -c1-40 | sort | uniq -c | sort -rn | head -3 |
    awk '{n=$1; $1=""; printf "%s%d x%s", (NR>1?"; ":""), n, $0}')"
  [ -f "$1/$2.pdf" ] && printf ', %s pages' "$(pdfinfo "$1/$2.pdf" | sed -n 's/^Pages: *//p')"
  printf '\n'
}

# Distinct characters of the input that the table lacks, and how many of
# them the PDF's text holds as "U+" stand-ins.
stand_ins() {  # input pdf
  [ -f "$2" ] || { printf -- '-'; return; }
  pdftotext "$2" "$2.txt"
  python3 - "$table" "$1" "$2.txt" <<'PY'
import re, sys
mapped = {int(h, 16) for h in re.findall(r'\{0x([0-9A-F]+), "', open(sys.argv[1]).read())}
text = open(sys.argv[2], encoding='utf-8', errors='replace').read()
page = open(sys.argv[3], encoding='utf-8', errors='replace').read()
lacking = sorted({ord(c) for c in text if ord(c) > 127 and ord(c) not in mapped and c != '\ufffd'})
print('%d of %d' % (sum(('U+%04X' % c) in page for c in lacking), len(lacking)), end='')
PY
}

printf '| file | bytes | ours ms | pandoc ms | ours/pandoc | ours compiles | pages | pdflatex s | pandoc compiles | pages | pdflatex s | stand-ins on the page |\n'
printf '|---|--:|--:|--:|--:|---|--:|--:|---|--:|--:|--:|\n'
notes=()
for size in ${sizes//,/ }; do
  file=$corpus/$size.md
  runs=10; [ "$size" = medium ] && runs=5; [ "$size" = large ] && runs=1
  dir=$work/$size
  mkdir -p "$dir"
  "$convert" --format 2 --extensions 0x212 "$file" > "$dir/ours.tex"
  pandoc --quiet -s -f markdown -t latex "$file" -o "$dir/pandoc.tex"
  hyperfine -N --runs "$runs" --export-json "$work/times.json" \
    "$convert --format 2 --extensions 0x212 $file" "pandoc -s -f markdown -t latex $file" >/dev/null 2>&1
  read -r t_ours t_pandoc < <(python3 -c '
import json,sys
r=json.load(open(sys.argv[1]))["results"]
print(" ".join("%.1f" % (x["median"]*1000) for x in r))' "$work/times.json")
  ours=$(compile "$dir" ours)
  peer=$(compile "$dir" pandoc)
  # A run that stopped leaves no PDF: the run without -halt-on-error makes one.
  case $ours in yes*) ;; *) notes+=("$size.md, ours without -halt-on-error: $(errors "$dir" ours)") ;; esac
  printf '| %s | %s | %s | %s | %.3f | %s | %s | %s |\n' "$size.md" "$(stat -c %s "$file")" "$t_ours" "$t_pandoc" \
    "$(echo "$t_ours / $t_pandoc" | bc -l)" "$ours" "$peer" "$(stand_ins "$file" "$dir/ours.pdf")"
done
for note in "${notes[@]}"; do printf '\n%s' "$note"; done
printf '\n'
