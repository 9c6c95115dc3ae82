#!/usr/bin/env bash
# Starts the program with its settings and documents in a temporary folder,
# lets it run for a moment and checks what its first launch left behind.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

status=0
mkdir -m 700 "$home/run"
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" DIDUDUV_DOCUMENTS_DIR="$home/Documents/Diduduv" \
  timeout 3 "$program" || status=$?
if [ "$status" -ne 124 ]; then
  echo "the program ended by itself (status $status) instead of running until stopped" >&2
  exit 1
fi

for name in "Markdown Plugin Examples.md" "Shortcuts.md" "Markdown Basics.md"; do
  [ -s "$home/Documents/Diduduv/$name" ] || { echo "sample document missing: $name" >&2; exit 1; }
done
settings="$home/config/Diduduv/Diduduv.ini"
grep -q '^app_version_pref_key=' "$settings" || { echo "no app version in $settings" >&2; exit 1; }
# The sample was revealed in the first window, which happens once.
! grep -q '^kRevealDefaultDocPrefKey=' "$settings" || { echo "the sample was not revealed" >&2; exit 1; }
echo "launch ok"
