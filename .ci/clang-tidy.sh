#!/usr/bin/env bash
# The clang-tidy tier: the checks of .clang-tidy (bugprone, performance, the
# naming conventions) over the library's, the interface's and the fuzz
# targets' sources, with the flags of their builds (a compile database in
# build/clang-tidy, configured with clang), every finding an error; and the
# public C++ header compiled by clang at C++17, C++20 and C++2b with every
# warning an error. Needs clang and clang-tidy (tools/install-deps.sh tidy).
# DRAVIC_JOBS: parallel clang-tidy processes, default every core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${DRAVIC_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/clang-tidy

cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DDRAVIC_BUILD_TESTS=OFF -DDRAVIC_BUILD_CLI=OFF \
  -DDRAVIC_BUILD_FUZZ=ON >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! git ls-files 'src/*.cpp' 'fuzz/*.cpp' |
  xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' >"$log" 2>&1; then
  grep -E 'warning:|error:' -A3 "$log" | head -60
  echo "clang-tidy: findings above"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -f "$log"; rm -rf "$work"' EXIT
for std in c++17 c++20 c++2b; do
  clang++ -std=$std -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror -Iinclude -c \
    tests/consumers/header_check.cpp -o "$work/header_check_$std.o"
done
echo "clang-tidy: no findings in src/ and fuzz/; the header compiles clean with clang at C++17, C++20, C++2b"
