# 32-bit x86 Linux with the host's gcc and Debian's multilib runtime
# (g++-multilib).
#
# No -mfpmath option: the compiler's default for -m32 is the x87 unit, which
# holds intermediates in 80-bit extended precision and range
# (__FLT_EVAL_METHOD__ is 2). Results can then differ from the
# double-precision build in the last places; tests/test_support.h states the
# bound the tests allow there.
#
# -ffloat-store: ISO C and C++ let a value be held wider only until it is
# assigned, and GCC's C front end does that by default (standard excess
# precision); its C++ front end (GCC 12) only has the fast mode, where a named
# double may be kept unrounded in a register in one place and rounded by a
# spill in another, so one variable can hold two values. Seen here without
# the option: a double result outside the double range (alngam_ at the
# largest double returned 1.27e311, not +inf), a complement (0.5 - q) + 0.5
# formed from the unrounded q rather than the q stored for the caller, a
# branch on an underflowed product (1e-200 * 1e-200 == 0) not taken, and
# once a tail chosen from an unrounded sum and labelled from the rounded one
# (p and q swapped). With the option every named double is a double, as the
# standard semantics demand, while expressions are still evaluated in
# extended precision.
#
#   cmake -S . -B build/linux-x86 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-x86.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -ffloat-store")
set(CMAKE_CXX_FLAGS_INIT "-m32 -ffloat-store")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
