// Machine constants: the integer table that describes the arithmetic, and the
// double-precision limits derived from it.
#ifndef DRAVIC_BASE_MACHINE_H
#define DRAVIC_BASE_MACHINE_H

#include <array>

namespace dravic {

// Entry i (1 to 10) of the integer machine-constant table; 0 for any other i.
int ipmpar(int i) noexcept;

// The three limits of spmpar, derived from the table when the library is
// compiled (machine.cpp).
extern const std::array<double, 3> kSpmparValues;

// i <= 1: relative precision 2^-52; i == 2: smallest normal 2^-1022;
// i >= 3: largest finite double. In line, since the incomplete gamma ratio
// asks for the relative precision on every call.
inline double spmpar(int i) noexcept {
  if (i <= 1) return kSpmparValues[0];
  if (i <= 2) return kSpmparValues[1];
  return kSpmparValues[2];
}

// Safe exponential range: -708.3893345680835 when lower is nonzero,
// 709.7756150662599 when lower is 0.
double exparg(int lower) noexcept;

}  // namespace dravic

#endif
