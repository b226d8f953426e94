#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds and runs the consumers
# against it: CMake projects that use find_package(dravic) (the C library)
# and find_package(dravic COMPONENTS cxx) (the C++ interface), the C example
# built with pkg-config (dravic) and the C++ example built with pkg-config
# (dravic-cxx).
set -euo pipefail
build_dir=$1
source_dir=$2
cc=${3:-cc}
# The build's own C flags (a sanitizer build's consumers need its runtime).
cflags=${4:-}
cxx=${5:-c++}
cxxflags=${6:-}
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

cmake -S "$source_dir/tests/consumers/find-package-cxx" -B "$work/fpx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$cxxflags" >/dev/null
cmake --build "$work/fpx" >/dev/null
"$work/fpx/find_package_cxx_consumer" >/dev/null

cxx_flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs dravic-cxx)
# shellcheck disable=SC2086
"$cxx" $cxxflags -std=c++17 -Wall -Wextra -pedantic -Werror \
  "$source_dir/examples/ncx2_example.cpp" $cxx_flags -o "$work/ncx2_example"
LD_LIBRARY_PATH="$libdir" "$work/ncx2_example" 1e-200 3 10 | grep -q 'x = 1118.62185693884'
echo "consumers: find_package and pkg-config builds work (C and C++)"
