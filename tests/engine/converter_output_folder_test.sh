#!/usr/bin/env bash
# The converter given a package folder it cannot write into (one that is not
# there, a file) says so in one line naming the folder, and fails, before
# any part is tried.
#
#   tests/engine/converter_output_folder_test.sh CONVERTER
set -uo pipefail
convert=$1
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
printf '# Title\n\nText[^n].\n\n[^n]: A note.\n' >"$folder/text.md"
touch "$folder/file"

status=0
for output in "$folder/missing/package" "$folder/file"; do
  report=$("$convert" --format 13 --output "$output" "$folder/text.md" 2>&1 >/dev/null)
  code=$?
  lines=$(printf '%s\n' "$report" | wc -l)
  if [ "$code" -eq 0 ] || [ "$lines" -ne 1 ] || [[ $report != *"$output"* ]]; then
    printf 'FAIL: --output %s exited %d with:\n%s\n' "$output" "$code" "$report"
    status=1
  fi
done
[ ! -e "$folder/missing" ] || { echo "FAIL: the missing folder was made"; status=1; }
exit $status
