# Cross build for 64-bit Windows on x86-64 with Debian's mingw-w64 x86_64
# compilers; Wine's 64-bit loader (wine64) runs the test programs. The rest is
# common to both Windows toolchains (mingw-toolchain-common.cmake).
#
#   cmake -S . -B build/windows-x86_64 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(DRAVIC_MINGW_PREFIX x86_64-w64-mingw32)
set(DRAVIC_WINE_NAMES wine64)
set(DRAVIC_WINE_PATHS /usr/lib/wine)

# x86-64 computes doubles in SSE2 registers by default: every intermediate
# is rounded to double.

include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
