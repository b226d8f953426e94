#!/usr/bin/env bash
# Builds the project and runs every tier of its tests. Each tier is a script
# in .ci/:
#   release, sanitize, tsan  .ci/preset.sh <tier>: the full test suite on the
#                            release, ASan + UBSan and ThreadSanitizer builds
#   format                   .ci/format.sh: clang-format over the sources
#   clang-tidy               .ci/clang-tidy.sh: .clang-tidy's checks over the
#                            sources, and the C++ header under clang
#   windows                  .ci/windows.sh: the DLL under Wine, the x87 build
#   r                        .ci/r.sh: the R package check
#   python                   .ci/python.sh: the Python package's install
#                            routes from a fresh clone, and its tests
#   bench                    .ci/bench.sh: the benchmarks' build
#   fuzz                     .ci/fuzz.sh: a bounded run of every fuzz target
#   valgrind                 .ci/valgrind.sh: the test suite under memcheck
#   docs                     .ci/docs.sh: the API reference (Doxygen, no
#                            warning), versions, man page, documented figures
# First the Debian packages that the chosen tiers need are installed, when
# missing (tools/install-deps.sh; needs root or sudo then). Then the tiers,
# which build in separate directories (build/<preset>), run side by side and
# share the machine's cores; each one's output goes to build/logs/<tier>.log,
# and the log of a failed tier is printed at the end.
#
# Usage: tools/check.sh [tier...]   (default: every tier)
#   DRAVIC_SERIAL=1  run the tiers one after another, output to the terminal
#   DRAVIC_JOBS      parallel jobs of each tier (default: the cores shared
#                    out among the tiers, at least 2)
set -euo pipefail
cd "$(dirname "$0")/.."

all=(release sanitize tsan format clang-tidy windows r python bench fuzz valgrind docs)
tiers=("$@")
[ ${#tiers[@]} -gt 0 ] || tiers=("${all[@]}")

groups=()
for tier in "${tiers[@]}"; do
  case $tier in
    release | sanitize | tsan) groups+=(core) ;;
    format) groups+=(lint) ;;
    clang-tidy) groups+=(core tidy) ;;
    windows) groups+=(core windows) ;;
    r) groups+=(r) ;;
    python) groups+=(core python) ;;
    bench) groups+=(core bench) ;;
    fuzz) groups+=(core fuzz) ;;
    valgrind) groups+=(core valgrind) ;;
    docs) groups+=(core docs) ;;
    *) echo "unknown tier: $tier (tiers: ${all[*]})" >&2; exit 2 ;;
  esac
done
# shellcheck disable=SC2046
tools/install-deps.sh $(printf '%s\n' "${groups[@]}" | sort -u)

run_tier() {
  case $1 in
    release | sanitize | tsan) .ci/preset.sh "$1" ;;
    *) bash ".ci/$1.sh" ;;
  esac
}

cores=$(nproc 2>/dev/null || echo 2)
if [ "${DRAVIC_SERIAL:-0}" = 1 ] || [ ${#tiers[@]} -eq 1 ]; then
  export DRAVIC_JOBS=${DRAVIC_JOBS:-$cores}
  for tier in "${tiers[@]}"; do
    echo "=== $tier"
    run_tier "$tier"
  done
  echo "all tiers passed: ${tiers[*]}"
  exit 0
fi

share=$((cores / ${#tiers[@]}))
[ "$share" -ge 2 ] || share=2
export DRAVIC_JOBS=${DRAVIC_JOBS:-$share}
logs=build/logs
mkdir -p "$logs"
declare -A pids
for tier in "${tiers[@]}"; do
  run_tier "$tier" >"$logs/$tier.log" 2>&1 &
  pids[$tier]=$!
  echo "=== $tier started (log: $logs/$tier.log)"
done

failed=()
for tier in "${tiers[@]}"; do
  if wait "${pids[$tier]}"; then
    echo "=== $tier passed"
  else
    echo "=== $tier FAILED"
    failed+=("$tier")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  for tier in "${failed[@]}"; do
    echo
    echo "=== log of $tier (last 80 lines of $logs/$tier.log)"
    tail -n 80 "$logs/$tier.log"
  done
  echo "tiers failed: ${failed[*]}"
  exit 1
fi
echo "all tiers passed: ${tiers[*]}"
