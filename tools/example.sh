#!/usr/bin/env bash
# Builds the library and the command-line tool (release) and runs the tool on
# an example: the probability of a noncentral chi-square variable, then the
# inverse problems. Missing Debian packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh core
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
dravic=build/release/cli/dravic
set -x
"$dravic" p --x 10 --df 3 --nonc 2
"$dravic" x --p 0.95 --df 3 --nonc 2
"$dravic" nonc --p 0.5 --x 10 --df 3
