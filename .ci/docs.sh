#!/usr/bin/env bash
# The docs tier: the documents as their readers find them.
# - The API reference: Doxygen renders the public headers (docs/Doxyfile,
#   through tools/doxygen_filter.py) into build/docs/api/html, and any
#   warning fails the tier.
# - One version everywhere (tools/check_versions.sh).
# - The installed tree: the library and the tool built in build/docs and
#   installed to build/docs/install hold the man page and the LICENSE; the
#   man page renders without a warning and names every option of the
#   tool's help.
# - The deterministic figures that README.md quotes from the tool
#   (tools/check_doc_figures.sh).
# Rendered pages were looked at once in a browser (headless Chromium); to
# look again: chromium --headless --screenshot=api.png build/docs/api/html/index.html
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}
failed=()

echo "--- versions"
tools/check_versions.sh || failed+=(versions)

echo "--- the API reference (Doxygen, warnings as errors)"
rm -rf build/docs/api
mkdir -p build/docs/api
if (cat docs/Doxyfile
    echo "OUTPUT_DIRECTORY = build/docs/api"
    echo "PROJECT_NUMBER = $(head -n 1 VERSION)") | doxygen - 2>build/docs/doxygen.log &&
    [ ! -s build/docs/doxygen.log ] && [ -f build/docs/api/html/ncx2_8hpp.html ] &&
    grep -q 'cdfchn_' build/docs/api/html/dravic_8h.html; then
  echo "API reference: build/docs/api/html/index.html"
else
  cat build/docs/doxygen.log >&2
  failed+=(doxygen)
fi

echo "--- the installed tree: the tool, its man page, the LICENSE"
cmake -S . -B build/docs/build -DCMAKE_BUILD_TYPE=Release -DDRAVIC_BUILD_TESTS=OFF \
  -DDRAVIC_REQUIRE_DEPENDENCIES=ON >/dev/null
cmake --build build/docs/build -j "$jobs" >/dev/null
rm -rf build/docs/install
cmake --install build/docs/build --prefix build/docs/install >/dev/null
prefix=build/docs/install
man_page=$prefix/share/man/man1/dravic.1
for f in "$man_page" "$prefix/share/doc/dravic/LICENSE" "$prefix/bin/dravic"; do
  [ -f "$f" ] || { echo "not installed: $f" >&2; failed+=(install); }
done
if [ -f "$man_page" ]; then
  warnings=$(groff -man -Tutf8 -ww -z "$man_page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings" >&2; failed+=(man-page); }
  grep -qF "dravic $(head -n 1 VERSION)" "$man_page" || { echo "man page without the version" >&2; failed+=(man-page); }
  # Every option of the help, in the man page (where - is written \-).
  for sub in p x df nonc; do
    for option in $("$prefix/bin/dravic" "$sub" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      if ! grep -qF -- "${option//-/\\-}" "$man_page"; then
        echo "man page: no $option (dravic $sub --help has it)" >&2
        failed+=(man-page)
      fi
    done
  done
fi

echo "--- the figures README.md quotes from the tool"
tools/check_doc_figures.sh "$prefix/bin/dravic" || failed+=(figures)

if [ ${#failed[@]} -gt 0 ]; then
  echo "docs tier failed: ${failed[*]}" >&2
  exit 1
fi
echo "docs: the reference builds without a warning; versions, man page and figures agree"
