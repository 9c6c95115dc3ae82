#!/usr/bin/env bash
# Starts the program on a virtual X display with its settings and documents
# in a temporary folder, as a first launch, takes a screenshot of the screen
# and checks that the window shows the revealed sample over the browser.
# Usage: screenshot_test.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1
screenshot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  DIDUDUV_DOCUMENTS_DIR="$work/Documents/Diduduv"
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 1 150); do
    xwininfo -root -tree 2>/dev/null | grep -q "Markdown Basics" && break
    sleep 0.1
  done
  # A loaded machine maps the window before it paints it: shoot again
  # until the picture holds more than a blank screen.
  for _ in $(seq 1 20); do
    sleep 0.5
    import -window root "$2"
    [ "$(identify -format %k "$2")" -gt 16 ] && break
  done
  sleep 0.5
  xwininfo -root -tree > "$3/windows.txt"
  import -window root "$2"
  kill "$pid"
  wait "$pid" || true
' screenshot "$program" "$screenshot" "$work"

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
