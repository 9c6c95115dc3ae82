#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Idempotent:
# installs only what is missing, and never removes a package the machine
# has (apt-get stops instead). Runs as root or through sudo.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build ccache pkg-config
  # zip archives (ITMZ outlines)
  libzip-dev
  # engine tests and fuzzing
  libgtest-dev libgmock-dev clang libclang-rt-dev
  # tools the tests and benchmarks call
  valgrind python3 locales libxml2-utils
  # the Qt application; the image format plug-ins read (and the tests write)
  # WebP, TIFF and the other kinds of picture the preview shows, for every
  # export
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-pdf-dev qt6-svg-dev qt6-image-formats-plugins
  # page-number bands merged onto printed pages; the PDF checks of the tests
  libqpdf-dev qpdf poppler-utils
  # fonts the font substitution table maps to; MIME types of the file tests;
  # a Chinese and Japanese face that the tests' PDFs fall back to
  fonts-dejavu-core fonts-liberation2 shared-mime-info fonts-wqy-zenhei
  # the editor's plain-text PDF checks: pdfinfo and pdftotext; the face its
  # pages draw emoji and symbols in (outlines: a PDF shows a colour emoji
  # face's bitmaps as nothing)
  poppler-utils fonts-symbola
  # the screenshot test: a virtual X display, window listing and waiting,
  # screenshots; the check of the desktop entry; a window manager for the
  # tests where it decides which window has the keyboard
  xvfb xauth x11-utils xdotool imagemagick desktop-file-utils openbox
  # the office tests: LibreOffice opens the OpenDocument and DOCX exports. A
  # desktop's LibreOffice Writer does as well; the two conflict, so either
  # will do (one|other: the first is installed when neither is)
  "libreoffice-writer-nogui|libreoffice-writer"
  # and shows the formulas of the DOCX exports (Word equations) with its Math
  "libreoffice-math-nogui|libreoffice-math"
  # the DOCX and EPUB books: an HTML5 parser for the book's page; the checks
  # of the books (epubcheck for EPUB, python-docx for DOCX)
  libgumbo-dev epubcheck python3-docx
  # the LaTeX compile test: pdflatex and the packages of the writers' preamble
  # (ulem, listings, tabulary, glossaries, beamer with pgf, memoir, Latin Modern),
  # and Cyrillic, Greek and Vietnamese letters: the T2A, LGR and T5 (vntex)
  # encodings and their fonts
  texlive-latex-base texlive-latex-recommended texlive-latex-extra texlive-plain-generic
  texlive-pictures lmodern texlive-lang-cyrillic texlive-lang-greek cm-super texlive-lang-other
  # the e-mail export asks the desktop for its mail program and hands it the
  # message (xdg-mime, xdg-email, xdg-open)
  xdg-utils
)

installed() {
  dpkg-query -W -f '${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for entry in "${packages[@]}"; do
  IFS='|' read -ra choices <<<"$entry"
  found=
  for package in "${choices[@]}"; do
    installed "$package" && found=yes
  done
  [ -n "$found" ] || missing+=("${choices[0]}")
done
# npm fetches the preview's script libraries; a machine may have it from
# another Node.js distribution.
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The preview's script libraries, pinned npm packages laid out in the build.
fetch_preview_libraries() {
  bash "$(dirname "$0")/fetch-preview-libraries.sh"
}

if [ ${#missing[@]} -eq 0 ]; then
  fetch_preview_libraries
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
fetch_preview_libraries
