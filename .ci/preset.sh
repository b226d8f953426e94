#!/usr/bin/env bash
# A build-and-test tier: configures, builds and tests one preset of
# CMakePresets.json (release, sanitize, tsan, ...) in build/<preset>.
# Usage: .ci/preset.sh <preset>   (DRAVIC_JOBS: parallel jobs, default every core)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: .ci/preset.sh <preset>}
jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
