#!/usr/bin/env bash
# Runs the book exports' user flow on a virtual X display: an EPUB with a
# title, an author and a cover, and a DOCX with a chosen font and page
# numbers, from their screens. Keeps a picture of each screen in the output
# folder and checks that the pictures show something and the books open.
# Usage: book_screens_test.sh HOST SAMPLE_FOLDER OUTPUT_FOLDER
set -euo pipefail
host=$1
samples=$2
output=$3
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session

rm -rf "$output"
bash "$x_display" --screen 1280x800x24 "$host" "$samples" "$output"

for picture in epub-options epub-export docx-options docx-export; do
  file="$output/$picture.png"
  [ -s "$file" ] || { echo "no picture $file" >&2; exit 1; }
  colours=$(identify -format '%k' "$file")
  [ "$colours" -gt 8 ] || { echo "$picture is blank ($colours colours)" >&2; exit 1; }
done
unzip -tq "$output/book.epub"
unzip -tq "$output/book.docx"
unzip -p "$output/book.epub" OEBPS/main.opf | grep -q '<dc:creator>Ann Author</dc:creator>'
unzip -p "$output/book.epub" OEBPS/main.opf | grep -q 'properties="cover-image"'
# Times New Roman, as the family that draws it here, marked as a serif font.
body=$(unzip -p "$output/book.docx" word/fontTable.xml | sed -n 's|.*<w:font w:name="\([^"]*\)"><w:family w:val="roman"/>.*|\1|p' | head -1)
[ -n "$body" ] || { echo "no serif body font in the DOCX font table" >&2; exit 1; }
unzip -p "$output/book.docx" word/styles.xml | grep -qF "w:ascii=\"$body\""
unzip -p "$output/book.docx" word/footer1.xml | grep -q '<w:jc w:val="center"/>'
echo "book screens ok: pictures in $output"
