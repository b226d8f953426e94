#!/usr/bin/env bash
# The Windows tier: cross-builds dravic.dll for 32-bit and for 64-bit Windows
# with mingw-w64, checks each one's PE headers (exports, ordinals, imports,
# version resource) and runs the test suite under Wine (wine for i686,
# wine64 for x86_64); builds the R package's DLL as R for Windows links it
# (.ci/r-windows.sh); runs the platform sweep against both DLLs and checks
# its counts against README.md (tools/windows_sweep.sh); then builds the
# library for 32-bit x86 Linux with the x87 unit's arithmetic and runs the
# suite there.
# Installs the Debian packages it needs when they are missing (needs root or
# sudo then); does nothing to the system when they are all present.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh core windows

jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}

failed=()

echo "--- windows-i686: dravic.dll with mingw-w64, tests under Wine"
cmake --preset windows-i686 >/dev/null
cmake --build --preset windows-i686 -j "$jobs"
# One private Wine prefix for the build, made before the tests start so that
# parallel tests do not race to create it.
export WINEPREFIX="$PWD/build/windows-i686/wineprefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
/usr/bin/python3 tools/check_pe.py build/windows-i686/bin/dravic.dll || failed+=(pe-check)
# Under Wine a test program has now and then crashed while exiting, after
# every one of its tests had passed (once in some fifty runs of the suite;
# never reproduced alone). The programs run one at a time, and a program
# that fails is run once more: a real failure fails both times.
ctest --preset windows-i686 -j 1 --repeat until-pass:2 || failed+=(windows-i686)

echo "--- windows-x86_64: dravic.dll for 64-bit Windows, tests under wine64"
cmake --preset windows-x86_64 >/dev/null
cmake --build --preset windows-x86_64 -j "$jobs"
(
  export WINEPREFIX="$PWD/build/windows-x86_64/wineprefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wine64=/usr/lib/wine/wine64
  [ -x "$wine64" ] || wine64=wine64
  "$wine64" wineboot -i >/dev/null 2>&1 || true
)
ctest --preset windows-x86_64 -j 1 --repeat until-pass:2 || failed+=(windows-x86_64)

echo "--- the platform sweep: both DLLs against 64-bit Linux, as README.md states it"
tools/windows_sweep.sh --check README.md || failed+=(sweep)

echo "--- the R package's DLL as R for Windows builds it"
bash .ci/r-windows.sh || failed+=(r-windows)

echo "--- linux-x86: gcc -m32 with x87 arithmetic"
cmake --preset linux-x86 >/dev/null
cmake --build --preset linux-x86 -j "$jobs"
ctest --preset linux-x86 -j "$jobs" || failed+=(linux-x86)

if [ ${#failed[@]} -gt 0 ]; then
  echo "windows tier failed: ${failed[*]}" >&2
  exit 1
fi
