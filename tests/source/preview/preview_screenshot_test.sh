#!/usr/bin/env bash
# Takes pictures of the preview beside the editor under a virtual X display,
# in a light and in a dark theme, and checks that each shows a page in its
# theme's colours.
# Usage: preview_screenshot_test.sh PROGRAM DOCUMENT OUTPUT_FOLDER
set -euo pipefail
program=$1
document=$2
out=$3
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session
# The document's folder gets the page file: a copy of the document.
cp "$document" "$work/document.md"

for theme in light:0 dark:4; do
  name=${theme%%:*}
  number=${theme##*:}
  bash "$x_display" --screen 1280x800x24 "$program" "$number" "$work/document.md" "$out/preview-$name.png"
  # The preview is the right half; its background follows the theme.
  brightness=$(convert "$out/preview-$name.png" -crop 500x600+750+120 -colorspace Gray -format '%[fx:mean]' info:)
  deviation=$(convert "$out/preview-$name.png" -crop 500x600+750+120 -colorspace Gray -format '%[fx:standard_deviation]' info:)
  echo "preview-$name: mean $brightness, deviation $deviation"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || { echo "the $name preview is nearly uniform" >&2; exit 1; }
  if [ "$name" = light ]; then
    awk -v b="$brightness" 'BEGIN { exit !(b > 0.6) }' || { echo "the light preview is dark" >&2; exit 1; }
  else
    awk -v b="$brightness" 'BEGIN { exit !(b < 0.4) }' || { echo "the dark preview is light" >&2; exit 1; }
  fi
done
echo "preview screenshots ok"
