#!/usr/bin/env bash
# The batch mode of the command-line tool: the wall time of a 1e6-row p
# batch and of a 1e5-row x batch at each thread count of DRAVIC_BENCH_JOBS
# (default "1 2 N", N the hardware threads; the best of DRAVIC_BENCH_REPEATS
# runs each, default 5), the check that every run writes the same bytes, and
# the peak resident memory of a 1e7-row batch streamed through the tool from
# a pipe (a producer slower than the tool: awk writing the rows as it goes)
# and from a file (the reader ahead of the workers, holding the most chunks
# in flight).
#
# The rows lie in the body of the distribution: df uniform in [1, 100], nonc
# uniform in [0, 1000], x = (df + nonc) times a uniform factor in [0.5, 1.5],
# from awk with a fixed seed. The x batch (p uniform in [0.001, 0.999], df in
# [1, 100], nonc in [0, 100]) shows how the inverses scale: each row is one
# call of the C++ interface's quantile, which shares nothing between threads.
# The reader only cuts the input into chunks of whole records; the workers
# parse, compute and format them. Prints a Markdown table for README.md.
#
# Usage: bench/cli_batch.sh [path/to/dravic]  (default build/release/cli/dravic)
# Needs GNU time (Debian: time; tools/install-deps.sh bench installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
dravic=${1:-build/release/cli/dravic}
repeats=${DRAVIC_BENCH_REPEATS:-5}
[[ -x /usr/bin/time ]] || { echo "bench/cli_batch.sh needs GNU time (/usr/bin/time)" >&2; exit 2; }
[[ -x $dravic ]] || { echo "no dravic tool at $dravic (build the release preset)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows() {
  awk -v n="$1" 'BEGIN { srand(17); print "x,df,nonc";
    for (i = 0; i < n; i++) { df = 1 + 99 * rand(); nonc = 1000 * rand();
      printf "%.6g,%.6g,%.6g\n", (df + nonc) * (0.5 + rand()), df, nonc } }'
}
rows 1000000 >"$work/rows.csv"
awk 'BEGIN { srand(21); print "p,df,nonc";
  for (i = 0; i < 100000; i++) printf "%.6g,%.6g,%.6g\n", 0.001 + 0.998 * rand(), 1 + 99 * rand(), 100 * rand() }' \
  >"$work/inverse.csv"

# best_time QUANTITY INPUT JOBS: the shortest wall time in seconds of the
# repeats; the output goes to $work/out.QUANTITY.JOBS.
best_time() {
  local best="" t
  for _ in $(seq "$repeats"); do
    t=$({ /usr/bin/time -f %e "$dravic" "$1" --csv --jobs "$3" <"$2" >"$work/out.$1.$3"; } 2>&1)
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

threads=$(nproc)
jobs_list=${DRAVIC_BENCH_JOBS:-"1 2 $threads"}
load=$(cut -d' ' -f1 /proc/loadavg)
declare -A p_time x_time
for j in $jobs_list; do
  p_time[$j]=$(best_time p "$work/rows.csv" "$j")
  x_time[$j]=$(best_time x "$work/inverse.csv" "$j")
done
for q in p x; do
  for j in $jobs_list; do
    cmp -s "$work/out.$q.1" "$work/out.$q.$j" ||
      { echo "the outputs of $q --jobs 1 and --jobs $j differ" >&2; exit 1; }
  done
done
rss=$({ rows 10000000 | /usr/bin/time -f %M "$dravic" p --csv >/dev/null; } 2>&1)
rows 10000000 >"$work/rows7.csv"
rss_file=$({ /usr/bin/time -f %M "$dravic" p --csv <"$work/rows7.csv" >/dev/null; } 2>&1)
rm -f "$work/rows7.csv"

echo "Machine: $threads hardware threads, load average $load before the runs; best of $repeats runs."
echo
echo "| batch | threads | wall time | speed-up | peak RSS |"
echo "|---|---:|---:|---:|---:|"
for j in $jobs_list; do
  echo "| 1e6 rows of p | $j | ${p_time[$j]} s | $(awk -v a="${p_time[1]}" -v b="${p_time[$j]}" 'BEGIN { printf "%.1f", a / b }') | |"
done
for j in $jobs_list; do
  echo "| 1e5 rows of x | $j | ${x_time[$j]} s | $(awk -v a="${x_time[1]}" -v b="${x_time[$j]}" 'BEGIN { printf "%.1f", a / b }') | |"
done
echo "| 1e7 rows of p, from a pipe (awk) | $threads | | | $((rss / 1024)) MB |"
echo "| 1e7 rows of p, from a file | $threads | | | $((rss_file / 1024)) MB |"
