#!/usr/bin/env bash
# Starts the program on a virtual X display with its settings and documents
# in a temporary folder, as a first launch, takes a screenshot of the screen
# and checks that the window shows the revealed sample over the browser.
# Usage: screenshot_test.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1
screenshot=$2
session="$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
source "$session"
begin_screenshot_session

bash "$x_display" --screen 1280x800x24 bash -c '
  source "$4"
  "$1" & pid=$!
  shoot_window "Markdown Basics" "$2" || echo "the screen never settled" >&2
  x_query "$3/windows.txt" xwininfo -root -tree
  kill "$pid"
  wait "$pid" || true
' screenshot "$program" "$screenshot" "$work" "$session"

grep -q "Markdown Basics" "$work/windows.txt" || { echo "no window shows the sample document" >&2; cat "$work/windows.txt" >&2; exit 1; }
colours=$(identify -format '%k' "$screenshot")
deviation=$(convert "$screenshot" -crop 1024x700+0+0 -colorspace Gray -format '%[fx:standard_deviation]' info:)
echo "screenshot: $colours colours, grey deviation $deviation"
[ "$colours" -gt 16 ] || { echo "the screenshot is blank ($colours colours)" >&2; exit 1; }
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || { echo "the window is nearly uniform" >&2; exit 1; }
for name in "Markdown Plugin Examples.md" "Shortcuts.md" "Markdown Basics.md"; do
  [ -s "$work/Documents/Diduduv/$name" ] || { echo "sample document missing: $name" >&2; exit 1; }
done
echo "screenshot ok"
