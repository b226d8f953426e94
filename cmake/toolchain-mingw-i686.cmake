# Cross build for 32-bit Windows on x86 with Debian's mingw-w64 i686 compilers;
# Wine's loader (wine) runs the test programs. The rest is common to both
# Windows toolchains (mingw-toolchain-common.cmake).
#
#   cmake -S . -B build/windows-i686 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(DRAVIC_MINGW_PREFIX i686-w64-mingw32)
set(DRAVIC_WINE_NAMES wine)
set(DRAVIC_WINE_PATHS "")

# Double arithmetic in SSE2 registers, as on x86-64: every intermediate is
# rounded to double, so results match the 64-bit build operation by
# operation (the mathematics library aside).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
