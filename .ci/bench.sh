#!/usr/bin/env bash
# CI: builds (does not run) the benchmarks and the accuracy report, with
# every peer installed: Google Benchmark, Boost.Math and R's math library.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh core bench
build=${DRAVIC_BENCH_BUILD_DIR:-build-ci-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRAVIC_WERROR=ON -DDRAVIC_BUILD_BENCH=ON \
  -DDRAVIC_BUILD_TESTS=OFF -DDRAVIC_BUILD_CLI=OFF
cmake --build "$build" --target dravic_bench dravic_accuracy -j"$(nproc)"
test -x "$build/bench/dravic_bench"
test -x "$build/bench/dravic_accuracy"
echo "benchmarks built"
