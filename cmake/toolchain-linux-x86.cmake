# 32-bit x86 Linux with the host's gcc and Debian's multilib runtime
# (g++-multilib).
#
# No -mfpmath option: the compiler's default for -m32 is the x87 unit, which
# holds intermediates in 80-bit extended precision and range
# (__FLT_EVAL_METHOD__ is 2). Results can then differ from the
# double-precision build in the last places; tests/test_support.h states the
# bound the tests allow there.
#
# The top-level CMakeLists adds -ffloat-store for such targets, so that every
# named double is rounded to double (see the comment there).
#
#   cmake -S . -B build/linux-x86 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-x86.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
