#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (the fuzz preset, in
# build/fuzz: address, undefined and float-cast-overflow sanitizers) and runs
# each one for a bounded time on its committed seed corpus. A failure prints the input that caused it, as a file
# and as hex, with the command that reproduces it; the script then goes on
# with the other targets and fails at the end.
#
# Settings (environment):
#   DRAVIC_FUZZ_SECONDS  time per target, default 60
#   DRAVIC_FUZZ_TARGETS  space-separated subset of targets, default all
#   DRAVIC_JOBS          parallel compile jobs, default every core
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${DRAVIC_FUZZ_SECONDS:-60}
build=build/fuzz
jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

targets=${DRAVIC_FUZZ_TARGETS:-$(ls fuzz/corpus)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()

for target in $targets; do
  echo "--- $target (${seconds}s)"
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  log="$work/$target/log"
  # One cdfchn_ search near nonc = 2^32 sums millions of terms some hundred
  # times, seconds under the sanitizers, and an interface call summing a deep
  # tail on the log scale (or a batch of them) takes up to some seconds too,
  # so their inputs get 60 s, the others 10 s.
  timeout=10
  case $target in cdfchn_fuzz | interface_fuzz | interface_batch_fuzz) timeout=60 ;; esac
  # New inputs go to the scratch corpus; the committed seeds are only read.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
      "$work/$target/corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
    continue
  fi
  failed+=("$target")
  grep -E 'invariant violated|^  [^ ]|ERROR:|SUMMARY|runtime error' "$log" | head -20 || true
  for input in "$work/$target/artifacts"/*; do
    [ -f "$input" ] || continue
    saved="$build/$(basename "$input")-$target"
    cp "$input" "$saved"
    echo "failing input ($(wc -c <"$input") bytes), saved as $saved; hex:"
    od -An -tx1 -v "$input" | tr -d ' \n' | fold -w 64
    echo
    echo "reproduce: $build/fuzz/$target $saved"
    echo "  (DRAVIC_FUZZ_TRACE=1 in front prints a solver conversation step by step;"
    echo "   from hex: echo HEX | xxd -r -p > input)"
  done
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure"
