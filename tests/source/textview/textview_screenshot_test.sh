#!/usr/bin/env bash
# Runs the text view's theme screenshots on a virtual X display, keeping the
# PNGs in the folder given.
# Usage: textview_screenshot_test.sh PROGRAM FOLDER
set -euo pipefail
program=$1
folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir -p "$folder"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" TEXTVIEW_SCREENSHOTS="$folder"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1000x24" "$program" -platform xcb
