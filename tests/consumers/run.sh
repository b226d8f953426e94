#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds and runs two consumers
# against it: a CMake project that uses find_package(dravic) and the C example
# built with pkg-config.
set -euo pipefail
build_dir=$1
source_dir=$2
cc=${3:-cc}
# The build's own C flags (a sanitizer build's consumers need its runtime).
cflags=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null

cmake -S "$source_dir/tests/consumers/find-package" -B "$work/fp" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$work/fp" >/dev/null
"$work/fp/find_package_consumer"

pcdir=$(dirname "$(find "$work/prefix" -name dravic.pc | head -n 1)")
flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs dravic)
# shellcheck disable=SC2086
"$cc" $cflags -std=c99 -Wall -Wextra -pedantic -Werror "$source_dir/examples/erf_example.c" \
  $flags -o "$work/erf_example"
libdir=$(PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir dravic)
LD_LIBRARY_PATH="$libdir" "$work/erf_example" 1.0 | grep -q '0.84270079294971'
echo "consumers: find_package and pkg-config builds work"
