#!/usr/bin/env bash
# Runs the text view's theme screenshots on a virtual X display, keeping the
# PNGs in the folder given.
# Usage: textview_screenshot_test.sh PROGRAM FOLDER
set -euo pipefail
program=$1
folder=$2
source "$(dirname "${BASH_SOURCE[0]}")/../screenshot_session.sh"
begin_screenshot_session
mkdir -p "$folder"
export TEXTVIEW_SCREENSHOTS="$folder"
bash "$x_display" --screen 1280x1000x24 "$program" -platform xcb
