#!/usr/bin/env bash
# Shows the editor's controls (search bar, "Go to" menu, statistics popup,
# symbol bar, shortcuts grid, search options menu, the flash of a found
# match) and the screen after an outside change reloaded the text, under a
# virtual X display in a light and a dark theme, takes a picture of each,
# and checks that the window shows its theme's text background, that a
# popup, where there is one, is drawn over it in a colour of its own, that
# the flash stands out from the text and that no shadow of the reload's
# notice stays behind.
# Usage: editor_controls_screenshot_test.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program=$1
output=$2
mkdir -p "$output"
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session

pixel() { # file x y → #rrggbb
  convert "$1" -crop "1x1+$2+$3" -format '#%[hex:u.p{0,0}]' info: | cut -c1-7 | tr 'A-F' 'a-f'
}

for theme in 0 4; do
  for control in search goto statistics symbolbar shortcuts shortcutsclick options flash reload; do
    png="$output/$control-theme$theme.png"
    bash "$x_display" --screen 1000x760x24 "$program" "$theme" "$control" "$png" > "$work/out.txt"
    colours=$(identify -format '%k' "$png")
    [ "$colours" -gt 16 ] || { echo "$png is blank ($colours colours)" >&2; exit 1; }
    read -r _ x y width _ < <(grep '^window' "$work/out.txt")
    background=$(awk '/^background/ { print $2 }' "$work/out.txt")
    read -r _ _ _ _ height < <(grep '^window' "$work/out.txt")
    # Left of the text, above the bars at the bottom: the text area's
    # background.
    sample=$(pixel "$png" $((x + 30)) $((y + height - 140)))
    [ "$sample" = "$background" ] || { echo "$png: text background $sample, expected $background" >&2; exit 1; }
    if grep -q '^popup' "$work/out.txt"; then
      read -r _ px py pw ph < <(grep '^popup' "$work/out.txt")
      inside=$(pixel "$png" $((px + pw - 8)) $((py + ph - 6)))
      [ "$inside" != "$background" ] || { echo "$png: no popup drawn at $px,$py" >&2; exit 1; }
    fi
    if grep -q '^marked' "$work/out.txt"; then
      read -r _ mx my < <(grep '^marked' "$work/out.txt")
      [ "$(pixel "$png" "$mx" "$my")" != "$background" ] || { echo "$png: nothing drawn at $mx,$my" >&2; exit 1; }
    fi
    if grep -q '^blank' "$work/out.txt"; then
      read -r _ bx by < <(grep '^blank' "$work/out.txt")
      left=$(pixel "$png" "$bx" "$by")
      [ "$left" = "$background" ] || { echo "$png: $left left at $bx,$by, expected $background" >&2; exit 1; }
    fi
    echo "$png: $colours colours, background $sample"
  done
done
echo "editor controls screenshots ok"
