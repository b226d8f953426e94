#!/usr/bin/env bash
# Regenerates docs/performance.md and its figures from a fresh run: builds the
# library and the benchmarks with the bench preset (release, in build/bench),
# runs the benchmark binary (a few minutes), the cost model, the slow-input
# scan (about a minute) and the accuracy report, draws the figures with R
# (speed against the peers, the cost against the noncentrality, accuracy) and
# writes the page and README's headline table. The raw outputs stay in the
# build directory (report/).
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

python3 "$root/tools/render_performance.py" --speed-csv "$raw/bench.json" "$raw/speed.csv"
Rscript "$root/tools/plot_speed.R" "$raw/speed.csv" "$root/docs/figures/speed.png"

echo "running the cost model and the slow-input scan..."
"$build/bench/dravic_costs" "$raw/costs.csv" | tee "$raw/costs.txt"
"$build/bench/dravic_bench" --slow_scan="$raw/slow_scan.csv" | tee "$raw/slow_scan.txt"
Rscript "$root/tools/plot_cost.R" "$raw/costs.csv" "$root/docs/figures/noncentral_cost.png"

echo "running the interface's costs against its tails..."
"$build/bench/dravic_interface_costs" | tee "$raw/interface_costs.md"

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
  figures/noncentral_accuracy.png "$root/docs/performance.md" "$raw/costs.csv" \
  "$raw/slow_scan.csv" figures/noncentral_cost.png "$root/README.md"
echo "wrote docs/performance.md and the headline table of README.md"
