#!/usr/bin/env bash
# The library as its users take it, shared and static:
#  - the shared build under test, installed into a scratch prefix;
#  - a static build of the same sources (BUILD_SHARED_LIBS=OFF, the same
#    compilers and flags), installed into another;
# and against each prefix the consumers: CMake projects that use
# find_package(dravic) (the C library, from C) and find_package(dravic
# COMPONENTS cxx) (the C++ interface), the C example built with pkg-config
# (dravic) and the C++ example built with pkg-config (dravic-cxx). The shared
# programs built by pkg-config find the library at run time through the
# rpath they are linked with (as README says), not through LD_LIBRARY_PATH;
# the static ones need no library at run time. Then a parent project that
# builds dravic with add_subdirectory, whose cache must stay its own, and the
# public header at C++17, C++20 and C++2b with every warning an error.
set -euo pipefail
build_dir=$1
source_dir=$2
cc=${3:-cc}
# The build's own C flags (a sanitizer build's consumers need its runtime).
cflags=${4:-}
cxx=${5:-c++}
cxxflags=${6:-}
jobs=${DRAVIC_CONSUMER_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
consumers="$source_dir/tests/consumers"
strict=(-Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)

fail() {
  echo "consumers ($1): $2" >&2
  exit 1
}

# $1: the kind (shared or static), $2: the prefix.
consume() {
  local kind=$1 prefix=$2 out="$work/$1"
  local libs
  libs=$(find "$prefix" -name 'libdravic*' -printf '%f\n' | sort | tr '\n' ' ')
  case $kind in
    shared) [[ $libs == *libdravic.so* && $libs == *libdravic_cxx.so* ]] ;;
    static) [[ $libs == "libdravic.a libdravic_cxx.a " ]] ;;
  esac || fail "$kind" "installed libraries: $libs"

  cmake -S "$consumers/find-package" -B "$out/fp" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" \
    >/dev/null
  cmake --build "$out/fp" >/dev/null
  "$out/fp/find_package_consumer" >/dev/null || fail "$kind" "find_package (C) consumer"

  cmake -S "$consumers/find-package-cxx" -B "$out/fpx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$cxxflags" >/dev/null
  cmake --build "$out/fpx" >/dev/null
  "$out/fpx/find_package_cxx_consumer" >/dev/null || fail "$kind" "find_package (C++) consumer"

  local pcdir flags cxx_flags libdir rpath=()
  pcdir=$(dirname "$(find "$prefix" -name dravic.pc | head -n 1)")
  flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs dravic)
  cxx_flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs dravic-cxx)
  libdir=$(PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir dravic)
  [ "$kind" = static ] || rpath=("-Wl,-rpath,$libdir")
  # shellcheck disable=SC2086
  "$cc" $cflags -std=c99 -Wall -Wextra -pedantic -Werror "$source_dir/examples/erf_example.c" \
    $flags "${rpath[@]}" -o "$out/erf_example"
  # shellcheck disable=SC2086
  "$cxx" $cxxflags -std=c++17 "${strict[@]}" "$source_dir/examples/ncx2_example.cpp" \
    $cxx_flags "${rpath[@]}" -o "$out/ncx2_example"
  env -u LD_LIBRARY_PATH "$out/erf_example" 1.0 | grep -q '0.84270079294971' ||
    fail "$kind" "pkg-config (C) example"
  env -u LD_LIBRARY_PATH "$out/ncx2_example" 1e-200 3 10 | grep -q 'x = 1118.62185693884' ||
    fail "$kind" "pkg-config (C++) example"

  if [ "$kind" = static ]; then
    local program
    for program in "$out/fp/find_package_consumer" "$out/fpx/find_package_cxx_consumer" \
      "$out/erf_example" "$out/ncx2_example"; do
      ! readelf -d "$program" | grep -q 'NEEDED.*libdravic' ||
        fail static "$program needs a shared dravic"
    done
  fi
  echo "consumers ($kind): find_package and pkg-config builds work (C and C++)"
}

cmake --install "$build_dir" --prefix "$work/shared-prefix" >/dev/null
consume shared "$work/shared-prefix"

cmake -S "$source_dir" -B "$work/static-build" -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release \
  -DDRAVIC_BUILD_TESTS=OFF -DDRAVIC_BUILD_CLI=OFF -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" >/dev/null
cmake --build "$work/static-build" -j "$jobs" >/dev/null
cmake --install "$work/static-build" --prefix "$work/static-prefix" >/dev/null
consume static "$work/static-prefix"

# add_subdirectory, static as the parent asks; no build type given.
cmake -S "$consumers/subdirectory" -B "$work/sub" -DDRAVIC_SOURCE_DIR="$source_dir" \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$cxxflags" >/dev/null
cmake --build "$work/sub" -j "$jobs" --target subdirectory_consumer >/dev/null
"$work/sub/subdirectory_consumer" >/dev/null || fail subdirectory "the consumer"
[ -f "$work/sub/dravic/libdravic_cxx.a" ] || fail subdirectory "no static libdravic_cxx.a"
# And with nothing set: the parent's cache gets neither variable.
cmake -S "$consumers/subdirectory" -B "$work/sub-default" -DDRAVIC_SOURCE_DIR="$source_dir" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
echo "consumers (subdirectory): the parent's cache is left alone"

for std in c++17 c++20 c++2b; do
  # shellcheck disable=SC2086
  "$cxx" $cxxflags -std=$std "${strict[@]}" -I"$source_dir/include" -c \
    "$consumers/header_check.cpp" -o "$work/header_check_$std.o" ||
    fail header "the header at -std=$std"
done
echo "consumers (header): no warning at C++17, C++20 and C++2b"
