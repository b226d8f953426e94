#!/usr/bin/env bash
# CI: builds (does not run) the benchmarks and the accuracy report, with
# every peer installed: Google Benchmark, Boost.Math and R's math library.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
# The bench preset requires every peer (DRAVIC_REQUIRE_DEPENDENCIES).
cmake --preset bench >/dev/null
cmake --build --preset bench -j"${DRAVIC_JOBS:-$(nproc)}"
test -x "$build/bench/dravic_bench"
test -x "$build/bench/dravic_accuracy"
test -x "$build/bench/dravic_costs"
echo "benchmarks built"
