// Machine constants.
//
// The integer table describes 32-bit integers and IEEE 754 binary32 and
// binary64 arithmetic, with the exponent convention that a normalised number
// is f * b^e with 1/b <= f < 1: the smallest normal double is b^(emin - 1)
// and the largest is (1 - b^-m) * b^emax.
//
// spmpar derives its three doubles from entries 4 (b), 8 (m), 9 (emin) and
// 10 (emax) with exact integer powers of b, in an order that keeps every
// intermediate finite and normal. exparg multiplies the exponent limits by
// ln 2 as stored to 14 digits (0.69314718055995) and pulls them toward zero
// by the factor 0.99999, so that exp() of any argument inside them is finite
// and normal.
#include "base/machine.h"

#include <array>

namespace dravic {
namespace {

// clang-format off
constexpr std::array<int, 10> kMachineTable = {
    2,           // 1: base of integer arithmetic
    31,          // 2: base digits of an integer, sign not counted
    2147483647,  // 3: largest integer
    2,           // 4: floating-point base b
    24,          // 5: single precision: significand digits
    -125,        // 6: single precision: smallest exponent
    128,         // 7: single precision: largest exponent
    53,          // 8: double precision: significand digits m
    -1021,       // 9: double precision: smallest exponent emin
    1024,        // 10: double precision: largest exponent emax
};
// clang-format on

constexpr double kLn2AsStored = 0.69314718055995;
constexpr double kPullToZero = 0.99999;

// b^e for an integer e, exact when b is 2 and the result is a normal double:
// repeated multiplication by b, or by 1/b for a negative power.
constexpr double integer_power(double b, int e) noexcept {
  const double factor = e < 0 ? 1.0 / b : b;
  const int count = e < 0 ? -e : e;
  double r = 1.0;
  for (int k = 0; k < count; ++k) r *= factor;
  return r;
}

// Entry i of the table, 0 outside 1 to 10.
constexpr int table_entry(int i) noexcept {
  if (i < 1 || i > 10) return 0;
  return kMachineTable[static_cast<std::size_t>(i - 1)];
}

constexpr double derive_spmpar(int i) noexcept {
  const double b = table_entry(4);
  const int m = table_entry(8);
  if (i <= 1) return integer_power(b, 1 - m);
  if (i <= 2) {
    const int emin = table_entry(9);
    const double w = integer_power(b, emin + 2);
    const double binv = 1.0 / b;
    return ((w * binv) * binv) * binv;
  }
  const int emax = table_entry(10);
  const double z = integer_power(b, m - 1);
  const double w = ((z - 1.0) * b + (b - 1.0)) / (b * z);
  const double z2 = integer_power(b, emax - 2);
  return ((w * z2) * b) * b;
}

constexpr double derive_exparg(int lower) noexcept {
  if (lower != 0) {
    const int k = table_entry(9) - 1;
    return (k * kLn2AsStored) * kPullToZero;
  }
  const int k = table_entry(10);
  return (k * kLn2AsStored) * kPullToZero;
}

constexpr std::array<double, 2> kExparg = {derive_exparg(0), derive_exparg(1)};

}  // namespace

// The table is constant, so every value is derived from it once, when the
// library is compiled, by exactly the operations above (each intermediate an
// exact power of b or one correctly rounded double operation, as at run
// time). The incomplete gamma ratio asks for the relative precision on every
// call; it pays a load instead of 52 dependent multiplications.
constexpr std::array<double, 3> kSpmparValues = {derive_spmpar(1), derive_spmpar(2),
                                                 derive_spmpar(3)};

int ipmpar(int i) noexcept { return table_entry(i); }

double exparg(int lower) noexcept { return kExparg[lower != 0 ? 1 : 0]; }

}  // namespace dravic
