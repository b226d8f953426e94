#!/usr/bin/env bash
# The batch mode of the command-line tool: the wall time of a 1e6-row p
# batch on 1 thread, on 8 threads and on every hardware thread (the best of
# DRAVIC_BENCH_REPEATS runs each, default 5), the check that every run
# writes the same bytes, and the peak resident memory of a 1e7-row batch
# streamed through the tool from a pipe.
#
# The rows lie in the body of the distribution: df uniform in [1, 100], nonc
# uniform in [0, 1000], x = (df + nonc) times a uniform factor in [0.5, 1.5],
# from awk with a fixed seed. Prints a Markdown table for README.md.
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

# best_time JOBS: the shortest wall time in seconds of the repeats.
best_time() {
  local best="" t
  for _ in $(seq "$repeats"); do
    t=$({ /usr/bin/time -f %e "$dravic" p --csv --jobs "$1" <"$work/rows.csv" >"$work/out.$1"; } 2>&1)
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

threads=$(nproc)
load=$(cut -d' ' -f1 /proc/loadavg)
t1=$(best_time 1)
t8=$(best_time 8)
tn=$(best_time "$threads")
cmp -s "$work/out.1" "$work/out.8" && cmp -s "$work/out.1" "$work/out.$threads" ||
  { echo "the outputs of --jobs 1, 8 and $threads differ" >&2; exit 1; }
rss=$({ rows 10000000 | /usr/bin/time -f %M "$dravic" p --csv >/dev/null; } 2>&1)

echo "Machine: $threads hardware threads, load average $load before the runs; best of $repeats runs."
echo
echo "| batch | threads | wall time | speed-up | peak RSS |"
echo "|---|---:|---:|---:|---:|"
echo "| 1e6 rows of p | 1 | $t1 s | 1 | |"
echo "| 1e6 rows of p | 8 | $t8 s | $(awk -v a="$t1" -v b="$t8" 'BEGIN { printf "%.1f", a / b }') | |"
echo "| 1e6 rows of p | $threads | $tn s | $(awk -v a="$t1" -v b="$tn" 'BEGIN { printf "%.1f", a / b }') | |"
echo "| 1e7 rows of p, from a pipe | $threads | | | $((rss / 1024)) MB |"
