# Cross build for 32-bit Windows on x86 with Debian's mingw-w64 i686 compilers.
#
# The posix thread variant of the compilers is used: its libstdc++ has
# std::thread, which the test suite needs. The library itself creates no
# threads and links the compiler's runtime statically (cmake/windows-dll.cmake),
# so dravic.dll imports only from KERNEL32.dll and msvcrt.dll.
#
# Programs built here (the tests, the examples) are linked fully statically,
# so they run without the compiler's DLLs beside them. When Wine is installed
# it is the emulator: CTest runs every test program under it.
#
#   cmake -S . -B build/windows-i686 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(DRAVIC_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${DRAVIC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVIC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVIC_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${DRAVIC_MINGW_PREFIX}-dlltool)

# Double arithmetic in SSE2 registers, as on x86-64: every intermediate is
# rounded to double, so results match the 64-bit build operation by
# operation (the mathematics library aside).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${DRAVIC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(DRAVIC_WINE_PROGRAM NAMES wine)
  if(DRAVIC_WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAVIC_WINE_PROGRAM})
  endif()
endif()
