#!/usr/bin/env bash
# Runs the test suite once under valgrind's memcheck: no invalid read or
# write, no use of uninitialised values, and no leak of any kind (the library
# allocates nothing; the tests' own allocations are freed). Any defect fails.
#
# Usage: .ci/valgrind.sh [build-dir]
#   With a build directory (a configured and built tree, e.g. build/release),
#   its tests are run; without one, the valgrind preset (release with debug
#   information) is built in build/valgrind first.
# The consumers test (it configures and builds other projects) is left out.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${1:-}
if [ -z "$build" ]; then
  build=build/valgrind
  cmake --preset valgrind >/dev/null
  cmake --build --preset valgrind -j "$jobs"
fi
[ -f "$build/CTestTestfile.cmake" ] || { echo "no test tree in $build" >&2; exit 2; }

rm -f "$build"/Testing/Temporary/MemoryChecker.*.log
status=0
ctest --test-dir "$build" -T memcheck -E '^consumers$' --output-on-failure -j "$jobs" \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=all --track-origins=yes" \
  || status=$?

if [ $status -ne 0 ]; then
  for log in "$build"/Testing/Temporary/MemoryChecker.*.log; do
    [ -s "$log" ] || continue
    echo "=== $log"
    head -100 "$log"
  done
  echo "valgrind: memcheck found defects (ctest status $status)"
  exit 1
fi
echo "valgrind: memcheck clean over the test suite"
