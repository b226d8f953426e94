#!/usr/bin/env bash
# Regenerates docs/performance.md and its figure from a fresh run: builds the
# library and the benchmarks with the bench preset (release, in build/bench),
# runs the benchmark binary (a
# few minutes) and the accuracy report, draws the figure with R and writes
# the page. The raw outputs stay in the build directory (report/).
#
# Usage: tools/make_performance_report.sh   (extra arguments go to dravic_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
raw=$build/report
mkdir -p "$raw" "$root/docs/figures"

(cd "$root" && cmake --preset bench) >"$raw/cmake.log"
(cd "$root" && cmake --build --preset bench -j"$(nproc)") >"$raw/build.log"

echo "running the benchmarks (a few minutes)..."
"$build/bench/dravic_bench" --benchmark_out="$raw/bench.json" --benchmark_out_format=json "$@" \
  | tee "$raw/bench.txt"

echo "running the accuracy report..."
status=0
"$build/bench/dravic_accuracy" --out "$raw/accuracy.md" --rows "$raw/noncentral_rows.csv" \
  >"$raw/accuracy.log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "warning: some reference tables are missing (see $raw/accuracy.md)" >&2
fi

if [ -s "$raw/noncentral_rows.csv" ]; then
  Rscript "$root/tools/plot_accuracy.R" "$raw/noncentral_rows.csv" \
    "$root/docs/figures/noncentral_accuracy.png"
else
  echo "warning: no noncentral rows, the figure is not redrawn" >&2
fi
python3 "$root/tools/render_performance.py" "$raw/bench.json" "$raw/accuracy.md" "$build" \
  figures/noncentral_accuracy.png "$root/docs/performance.md"
echo "wrote docs/performance.md"
