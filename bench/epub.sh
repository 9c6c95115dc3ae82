#!/usr/bin/env bash
# The EPUB book of the corpus's large.md, made as the app makes it (from the
# preview's export menu, plug-ins on: the book's page drawn off screen), then
# read by epubcheck. Prints the time the book took and
# epubcheck's verdict; a valid book has no error and no warning.
#
#   bench/epub.sh [CORPUS_FOLDER]     (default: $BENCH_WORK/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-${BENCH_WORK:+$BENCH_WORK/corpus}}
[ -n "$corpus" ] && [ -f "$corpus/large.md" ] || { sed -n '2,7p' "$0"; echo "no corpus folder" >&2; exit 2; }

cmake --preset default >/dev/null
cmake --build --preset default --target epub_book >/dev/null || { echo "build failed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The web engine's notices on standard error are shown only on a failure.
QT_QPA_PLATFORM=offscreen build/default/tests/source/epub_book "$corpus/large.md" "$out/large.epub" \
  2>"$out/errors.txt" || { cat "$out/errors.txt" >&2; exit 1; }

# Debian's epubcheck is an executable jar, which needs Java to start it. Its
# reading-order check recurses once per entry of the table of contents,
# thousands here, so it gets a deep stack.
if [ -f /usr/share/java/epubcheck.jar ]; then
  check=(java -Xss512m -jar /usr/share/java/epubcheck.jar)
else
  check=(env JAVA_TOOL_OPTIONS=-Xss512m epubcheck)
fi
set +e
"${check[@]}" "$out/large.epub" >"$out/check.txt" 2>&1
status=$?
set -e
errors=$(grep -c '^ERROR' "$out/check.txt" || true)
warnings=$(grep -c '^WARNING' "$out/check.txt" || true)
echo "epubcheck: exit $status, $errors errors, $warnings warnings"
[ "$status" -eq 0 ] || [ "$errors$warnings" != 00 ] || tail -5 "$out/check.txt"
# Each kind of message once, with how often it came and its first example.
grep -E '^(ERROR|WARNING|FATAL)' "$out/check.txt" | sed -E 's/^([A-Z]+\([A-Z0-9-]+\)).*/\1/' | sort | uniq -c | sort -rn |
  while read -r count kind; do
    echo "$count $(grep -m1 -F "$kind" "$out/check.txt" | sed 's|[^ ]*large.epub/||' | cut -c1-300)"
  done
exit "$status"
