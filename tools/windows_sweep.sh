#!/usr/bin/env bash
# The platform sweep: tools/platform_sweep.c (a fixed grid of cumchn_ and
# cdfchn_ calls, every double in hexadecimal) run against the 64-bit Linux
# library and against dravic.dll for i686 (under wine) and for x86-64 (under
# wine64), each Windows run compared with the Linux one by
# tools/compare_sweeps.py. The result is a Markdown table of deterministic
# counts, kept in README.md between the markers "<!-- sweep:begin -->" and
# "<!-- sweep:end -->".
#
# Usage: tools/windows_sweep.sh [--check FILE | --write FILE]
#   (none)        print the table
#   --check FILE  fail unless FILE holds this table between the markers
#   --write FILE  put this table between the markers of FILE
# Needs the builds build/windows-i686 and build/windows-x86_64 (the windows
# tier makes them), mingw-w64 and Wine (tools/install-deps.sh windows); it
# builds the Linux library itself in build/sweep-linux.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-print}
file=${2:-}

out=build/sweep
mkdir -p "$out"
jobs=${DRAVIC_JOBS:-4}
cmake -S . -B build/sweep-linux -DCMAKE_BUILD_TYPE=Release -DDRAVIC_BUILD_TESTS=OFF \
  -DDRAVIC_BUILD_CLI=OFF >/dev/null
cmake --build build/sweep-linux -j "$jobs" --target dravic >/dev/null
cc -O2 tools/platform_sweep.c -Iinclude -Lbuild/sweep-linux -ldravic \
  -Wl,-rpath,"$PWD/build/sweep-linux" -o "$out/sweep"
"$out/sweep" >"$out/linux.txt"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rows=()
for arch in i686 x86_64; do
  build=build/windows-$arch
  [ -f "$build/bin/dravic.dll" ] || { echo "no $build/bin/dravic.dll: run the windows tier" >&2; exit 1; }
  implib=$(find "$build" -name libdravic.dll.a | head -n 1)
  "$arch-w64-mingw32-gcc" -O2 tools/platform_sweep.c -Iinclude "$implib" -o "$build/bin/sweep.exe"
  if [ "$arch" = i686 ]; then
    WINEPREFIX="$PWD/$build/wineprefix" wine "$build/bin/sweep.exe" | tr -d '\r' >"$out/$arch.txt"
  else
    wine64=/usr/lib/wine/wine64
    [ -x "$wine64" ] || wine64=wine64
    WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 "$wine64" "$build/bin/sweep.exe" |
      tr -d '\r' >"$out/$arch.txt"
  fi
  label="$arch DLL"
  mapfile -t -O "${#rows[@]}" rows < <(/usr/bin/python3 tools/compare_sweeps.py --markdown "$label" \
    "$out/linux.txt" "$out/$arch.txt")
done

{
  echo "<!-- sweep:begin -->"
  echo "| build | call | calls | differ from 64-bit Linux | largest difference | inputs of those that differ |"
  echo "|---|---|---:|---:|---|---|"
  printf '%s\n' "${rows[@]}"
  echo "<!-- sweep:end -->"
} >"$out/table.md"

case $mode in
  print) cat "$out/table.md" ;;
  --check)
    if ! diff <(sed -n '/<!-- sweep:begin -->/,/<!-- sweep:end -->/p' "$file") "$out/table.md"; then
      echo "sweep: $file differs from the sweep measured now (above; tools/windows_sweep.sh --write $file)" >&2
      exit 1
    fi
    echo "sweep: $file holds the sweep as measured now" ;;
  --write)
    /usr/bin/python3 - "$file" "$out/table.md" <<'PY'
import re, sys
page, table = sys.argv[1], open(sys.argv[2]).read()
text = open(page).read()
new, n = re.subn(r"<!-- sweep:begin -->.*?<!-- sweep:end -->\n", lambda m: table, text, flags=re.S)
if n != 1:
    sys.exit(f"{page}: expected one sweep block, found {n}")
open(page, "w").write(new)
PY
    echo "sweep: $file updated" ;;
  *) echo "usage: tools/windows_sweep.sh [--check FILE | --write FILE]" >&2; exit 2 ;;
esac
