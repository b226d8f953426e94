// Machine constants: the integer table that describes the arithmetic, and the
// double-precision limits derived from it.
#ifndef DRAVIC_BASE_MACHINE_H
#define DRAVIC_BASE_MACHINE_H

namespace dravic {

// Entry i (1 to 10) of the integer machine-constant table; 0 for any other i.
int ipmpar(int i) noexcept;

// i <= 1: relative precision 2^-52; i == 2: smallest normal 2^-1022;
// i >= 3: largest finite double.
double spmpar(int i) noexcept;

// Safe exponential range: -708.3893345680835 when lower is nonzero,
// 709.7756150662599 when lower is 0.
double exparg(int lower) noexcept;

}  // namespace dravic

#endif
