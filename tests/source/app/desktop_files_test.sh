#!/usr/bin/env bash
# The desktop entry and the thumbnailer entry are what the desktop expects.
# Usage: desktop_files_test.sh DESKTOP_FILE THUMBNAILER_FILE
set -euo pipefail
desktop=$1
thumbnailer=$2
desktop-file-validate "$desktop"
for type in text/markdown text/plain; do
  grep -Eq "^MimeType=(.*;)?$type;" "$desktop" || { echo "$desktop does not open $type" >&2; exit 1; }
done
grep -q '^Exec=diduduv %F$' "$desktop" || { echo "$desktop: the program does not take files" >&2; exit 1; }
# The icon it names is installed beside it, as well-formed SVG.
grep -q '^Icon=diduduv$' "$desktop" || { echo "$desktop names no icon" >&2; exit 1; }
icon=$(dirname "$desktop")/diduduv.svg
xmllint --noout "$icon"
grep -q '<svg ' "$icon" || { echo "$icon is not an SVG picture" >&2; exit 1; }
grep -q '^\[Thumbnailer Entry\]$' "$thumbnailer"
grep -q '^Exec=diduduv-thumbnailer -s %s %i %o$' "$thumbnailer"
grep -Eq '^MimeType=(.*;)?text/markdown;' "$thumbnailer"
echo "desktop files ok"
