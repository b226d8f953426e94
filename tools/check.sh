#!/usr/bin/env bash
# Builds the project and runs every tier of its tests:
#   release and sanitizer (ASan + UBSan) builds with the full test suite,
#   a ThreadSanitizer build, formatting, the Windows DLL under Wine and the
#   32-bit x87 build, the R package check, the benchmarks' build, a bounded
#   fuzzing run of every target and valgrind over the test suite.
# Missing Debian packages are installed first (needs root or sudo).
# Usage: tools/check.sh [tier...]   (tiers: release sanitize tsan format
#        windows r bench fuzz valgrind; default all)
set -euo pipefail
cd "$(dirname "$0")/.."

tiers=("$@")
[ ${#tiers[@]} -gt 0 ] || tiers=(release sanitize tsan format windows r bench fuzz valgrind)
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 4 ] || jobs=4

run_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

for tier in "${tiers[@]}"; do
  echo "=== $tier"
  case $tier in
    release)  tools/install-deps.sh core; run_preset release ;;
    sanitize) tools/install-deps.sh core; run_preset sanitize ;;
    tsan)     tools/install-deps.sh core; run_preset tsan ;;
    format)   tools/install-deps.sh lint; tools/check-format.sh ;;
    windows)  bash .ci/windows.sh ;;
    r)        bash .ci/r.sh ;;
    bench)    bash .ci/bench.sh ;;
    fuzz)     bash .ci/fuzz.sh ;;
    valgrind) tools/install-deps.sh core valgrind; bash .ci/valgrind.sh ;;
    *) echo "unknown tier: $tier" >&2; exit 2 ;;
  esac
done
echo "all tiers passed: ${tiers[*]}"
