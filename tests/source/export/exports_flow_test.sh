#!/usr/bin/env bash
# Runs the PDF export's user flow on a virtual X display (see
# ExportsFlowHost.cpp), keeps a picture of each step in the output folder,
# and reads the last PDF with the desktop's tools: US Letter pages, sound,
# numbered 1..n at the foot of each page.
# Usage: exports_flow_test.sh HOST SAMPLE_FOLDER OUTPUT_FOLDER
set -euo pipefail
host=$1
samples=$2
output=$3
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session

rm -rf "$output"
bash "$x_display" --screen 1280x800x24 "$host" "$samples" "$output"

for name in export-menu pdf-a4 page-setup-footer pdf-a4-footer page-setup-letter pdf-letter html-viewer \
  latex-viewer pdf-screen; do
  file="$output/$name.png"
  [ -s "$file" ] || { echo "no picture $file" >&2; exit 1; }
  colours=$(identify -format '%k' "$file")
  [ "$colours" -gt 8 ] || { echo "$name is blank ($colours colours)" >&2; exit 1; }
done

pdf="$output/exported.pdf"
qpdf --check "$pdf" > /dev/null
pdfinfo "$pdf" | grep -Eq 'Page size: +612 x 792 pts'
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 2 ] || { echo "only $pages page(s)" >&2; exit 1; }
# Below each page's body stands one word, the page's number, centred.
for page in $(seq 1 "$pages"); do
  footer=$(pdftotext -bbox -f "$page" -l "$page" "$pdf" - | grep '<word' | awk '{
    match($0, /xMin="[-0-9.]+"/); xmin = substr($0, RSTART + 6, RLENGTH - 7)
    match($0, /xMax="[-0-9.]+"/); xmax = substr($0, RSTART + 6, RLENGTH - 7)
    match($0, /yMin="[-0-9.]+"/); ymin = substr($0, RSTART + 6, RLENGTH - 7)
    match($0, />[^<]*</); word = substr($0, RSTART + 1, RLENGTH - 2)
    # The body ends above the footer band (the bottom margin and a line).
    if (ymin + 0 > 710) printf "%s@%.0f\n", word, (xmin + xmax) / 2 }')
  [ "$footer" = "$page@306" ] || { echo "page $page: footer '$footer'" >&2; exit 1; }
done
echo "exports flow ok: $pages pages, pictures in $output"
