# What the two mingw-w64 toolchain files share; each sets DRAVIC_MINGW_PREFIX
# (the compilers' target prefix) and DRAVIC_WINE_NAMES and DRAVIC_WINE_PATHS
# (the Wine loader for its programs) and then includes this file.
#
# The posix thread variant of the compilers is used: its libstdc++ has
# std::thread, which the test suite needs. The library itself creates no
# threads and links the compiler's runtime statically (cmake/windows-dll.cmake),
# so dravic.dll imports only from KERNEL32.dll and msvcrt.dll.
#
# Programs built here (the tests, the examples) are linked fully statically,
# so they run without the compiler's DLLs beside them. When Wine is installed
# it is the emulator: CTest runs every test program under it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${DRAVIC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVIC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVIC_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${DRAVIC_MINGW_PREFIX}-dlltool)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${DRAVIC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(DRAVIC_WINE_LOADER NAMES ${DRAVIC_WINE_NAMES} PATHS ${DRAVIC_WINE_PATHS})
  if(DRAVIC_WINE_LOADER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DRAVIC_WINE_LOADER})
  endif()
endif()
