#!/usr/bin/env bash
# Shows the settings window under a virtual X display in a light and a dark
# theme, takes a screenshot of each, and checks that the window is on the
# screen in its theme's colours: the list's background where the theme
# paints it, text on it, and more than a handful of colours.
# Usage: settings_screenshot_test.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program=$1
output=$2
mkdir -p "$output"
session="$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
source "$session"
begin_screenshot_session

# theme number and page
shots=("0 editor" "4 editor" "1 typography" "0 preview" "3 plugins")
for shot in "${shots[@]}"; do
  read -r theme page <<<"$shot"
  png="$output/settings-$page-theme$theme.png"
  bash "$x_display" --screen 800x760x24 bash -c '
    source "$6"
    "$1" "$2" "$3" > "$5/out.txt" & pid=$!
    shoot_window "^Settings$" "$4" || echo "the screen never settled" >&2
    x_query "$5/windows.txt" xwininfo -root -tree
    x_query "$5/window.txt" xwininfo -name Settings
    kill "$pid"
    wait "$pid" || true
  ' shot "$program" "$theme" "$page" "$png" "$work" "$session"
  grep -q '"Settings"' "$work/windows.txt" || { echo "no settings window for $page in theme $theme" >&2; exit 1; }
  colours=$(identify -format '%k' "$png")
  [ "$colours" -gt 16 ] || { echo "$png is blank ($colours colours)" >&2; exit 1; }
  # The list's background shows along the window's left edge, beside the
  # sections, near the bottom.
  x=$(awk '/Absolute upper-left X/ { print $4 }' "$work/window.txt")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' "$work/window.txt")
  height=$(awk '/Height:/ { print $2 }' "$work/window.txt")
  sample=$(convert "$png" -crop "1x1+$((x + 8))+$((y + height - 30))" -format '#%[hex:u.p{0,0}]' info: | cut -c1-7)
  expected=$(awk '/^background/ { print toupper($2) }' "$work/out.txt")
  [ "${sample^^}" = "$expected" ] || { echo "$png: background $sample, expected $expected" >&2; exit 1; }
  echo "$png: $colours colours, background $sample"
done
echo "settings screenshots ok"
