# Cross build for 64-bit Windows on x86-64 with Debian's mingw-w64 x86_64 compilers.
#
# The posix thread variant of the compilers is used: its libstdc++ has
# std::thread, which the test suite needs. The library itself creates no
# threads and links the compiler's runtime statically (cmake/windows-dll.cmake),
# so dravic.dll imports only from KERNEL32.dll and msvcrt.dll.
# Wine's 64-bit loader (wine64) runs the test programs.
#
# Programs built here (the tests, the examples) are linked fully statically,
# so they run without the compiler's DLLs beside them. When Wine is installed
# it is the emulator: CTest runs every test program under it.
#
#   cmake -S . -B build/windows-x86_64 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(DRAVIC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRAVIC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVIC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVIC_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${DRAVIC_MINGW_PREFIX}-dlltool)

# x86-64 computes doubles in SSE2 registers by default: every intermediate
# is rounded to double.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${DRAVIC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(DRAVIC_WINE64_PROGRAM NAMES wine64 PATHS /usr/lib/wine)
  if(DRAVIC_WINE64_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAVIC_WINE64_PROGRAM})
  endif()
endif()
