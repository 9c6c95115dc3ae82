#!/usr/bin/env bash
# Fetches the preview's script libraries, pinned npm packages, and lays out
# the files the app compiles in and serves to its preview page, so the app
# never needs the network for them. Idempotent: does nothing when the folder
# already holds this script's set. npm keeps the packages in its own cache,
# so a second machine setup does not download them again.
#
#   scripts/fetch-preview-libraries.sh [OUTPUT_DIR]    (default: build/preview-libraries)
#
# The versions run in the Chromium of Qt WebEngine 6.4 (Chromium 102):
# Mermaid 10 and later need a newer engine, MathJax 4 too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/preview-libraries}

# name@version and the SHA-256 of its package file.
packages=(
  "mathjax@3.2.2 1b9c0a1c44df864e915690558e72adb9cc5203360daefd385084ced3b6c64c09"
  "mermaid@9.4.3 4b60d0dff83ccefb4ae482b00f30d641389b861a67cdf51ccb8b7eed19cf8b0e"
  "flowchart.js@1.18.0 ed4531fdc328df3a32765de36ca29913bb48d7ebec0df293aca4991bd8d8627b"
  "raphael@2.3.0 0100bbfd229950e6ef94e560aa65335d2dcaa76a257bbdf8952d485c6d02c51f"
  "@highlightjs/cdn-assets@11.9.0 62b15dbb4430b9692eb864e99393f4578646da1b25d437fc9e10a79786330dd0"
)

mkdir -p "$(dirname "$out")"
# One lay-out at a time (two build presets may configure at once).
exec 9>"$out.lock"
flock 9

# The set is this script's text and the bundler's: a change to either lays
# the folder out again.
stamp=$(cat "$0" "$root/scripts/bundle_commonjs.py" | sha256sum | cut -d' ' -f1)
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  exit 0
fi

command -v npm >/dev/null 2>&1 || { echo "fetch-preview-libraries: npm is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "$(dirname "$out")/.preview-libraries.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

# Fetches the package file into the folder, whatever the machine's npm
# (Debian's or another Node.js distribution's) and its user's or global
# configuration say about output, dry runs or where packs go. A cache npm
# cannot use (say, left to root by an earlier `sudo npm`) is replaced by one
# of our own.
pack() {
  local pinned=$1 folder=$2
  local options=(--silent --no-audit --no-fund --json=false --dry-run=false --offline=false
    "--pack-destination=$2")
  (cd "$folder" && npm pack "${options[@]}" "$pinned" >/dev/null) ||
    (cd "$folder" && npm pack "${options[@]}" --cache "$work/npm-cache" "$pinned" >/dev/null)
}

for entry in "${packages[@]}"; do
  read -r pinned sum <<<"$entry"
  name=${pinned%@*}
  packs="$work/packs/${name##*/}"
  mkdir -p "$packs"
  pack "$pinned" "$packs" || { echo "fetch-preview-libraries: npm could not fetch $pinned" >&2; exit 1; }
  files=("$packs"/*.tgz)
  [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || { echo "fetch-preview-libraries: npm left no package file for $pinned" >&2; exit 1; }
  echo "$sum  ${files[0]}" | sha256sum --quiet -c - || { echo "fetch-preview-libraries: $pinned does not match its pinned checksum" >&2; exit 1; }
  dir="$work/unpacked/${name##*/}"
  mkdir -p "$dir"
  tar xzf "${files[0]}" -C "$dir" --strip-components=1
done

u=$work/unpacked
o=$work/out

# MathJax: the combined TeX component (every TeX extension inside, so the
# page loads no further script), its CommonHTML fonts (served by the font
# scheme) and the licence.
mkdir -p "$o/lib/mathjax" "$o/fonts/mathjax"
cp "$u/mathjax/es5/tex-chtml-full.js" "$o/lib/mathjax/"
cp "$u/mathjax/es5/output/chtml/fonts/woff-v2/"*.woff "$o/fonts/mathjax/"
cp "$u/mathjax/LICENSE" "$o/lib/mathjax/LICENSE"

mkdir -p "$o/lib/mermaid"
cp "$u/mermaid/dist/mermaid.min.js" "$o/lib/mermaid/"
cp "$u/mermaid/package.json" "$o/lib/mermaid/"  # its licence is named there: MIT

mkdir -p "$o/lib/raphael"
cp "$u/raphael/raphael.min.js" "$o/lib/raphael/"
cp "$u/raphael/license.txt" "$o/lib/raphael/LICENSE"

# flowchart.js ships CommonJS modules only: one browser script is made of
# them, with Raphael taken from the page.
mkdir -p "$o/lib/flowchart"
python3 "$root/scripts/bundle_commonjs.py" "$u/flowchart.js/index.js" "$o/lib/flowchart/flowchart.js" \
  --global raphael=Raphael --skip ./src/jquery-plugin
cp "$u/flowchart.js/license" "$o/lib/flowchart/LICENSE"

mkdir -p "$o/lib/highlight/styles"
cp "$u/cdn-assets/highlight.min.js" "$o/lib/highlight/"
cp "$u/cdn-assets/styles/github.min.css" "$u/cdn-assets/styles/github-dark.min.css" \
  "$o/lib/highlight/styles/"
cp "$u/cdn-assets/LICENSE" "$o/lib/highlight/LICENSE"

echo "$stamp" > "$o/.stamp"
rm -rf "$out.old"
[ -e "$out" ] && mv "$out" "$out.old"
mv "$o" "$out"
rm -rf "$out.old"
echo "fetch-preview-libraries: preview libraries in $out" >&2
