// Error-free transformations of double arithmetic, for sums of logarithms
// whose parts are far larger than the sum: a value is carried as an unevaluated
// pair high + low, the low part holding what the rounding of the high part
// dropped.
//
// two_sum and two_product are exact (Knuth's sum, Dekker's product with
// Veltkamp's split) where the arithmetic rounds each operation to double; the
// library is built without contraction, so no step becomes a fused
// multiply-add. With intermediates wider than double (x87) they are exact to
// within a unit of 2^-64 of the result, which is all their users need.
// Veltkamp's split needs |a| below about 2^995.
#ifndef DRAVIC_BASE_TWO_DOUBLE_H
#define DRAVIC_BASE_TWO_DOUBLE_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/constants.h"

namespace dravic {

struct TwoDouble {
  double high;
  double low;
};

// a + b exactly, as the rounded sum and its error.
inline TwoDouble two_sum(double a, double b) noexcept {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a b exactly, as the rounded product and its error.
inline TwoDouble two_product(double a, double b) noexcept {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = kSplitter * a;
  const double a_high = ca - (ca - a);
  const double a_low = a - a_high;
  const double cb = kSplitter * b;
  const double b_high = cb - (cb - b);
  const double b_low = b - b_high;
  const double e = ((a_high * b_high - p) + a_high * b_low + a_low * b_high) + a_low * b_low;
  return {p, e};
}

// A normalised pair from a high part and a small correction: s + e exactly,
// for |e| at most about a unit of s (Dekker's fast sum).
inline TwoDouble quick_two_sum(double s, double e) noexcept {
  const double high = s + e;
  return {high, e - (high - s)};
}

// Sum, product and quotient of pairs, and the square root of one, each to
// within a few units of 2^-104 of the result (the pair arithmetic of
// Dekker; the low parts' products are dropped where they are below that).
inline TwoDouble pair_sum(TwoDouble a, TwoDouble b) noexcept {
  const TwoDouble s = two_sum(a.high, b.high);
  const TwoDouble t = two_sum(a.low, b.low);
  const TwoDouble u = quick_two_sum(s.high, s.low + t.high);
  return quick_two_sum(u.high, u.low + t.low);
}

inline TwoDouble pair_product(TwoDouble a, TwoDouble b) noexcept {
  const TwoDouble p = two_product(a.high, b.high);
  return quick_two_sum(p.high, p.low + (a.high * b.low + a.low * b.high));
}

inline TwoDouble pair_scale(TwoDouble a, double b) noexcept {
  const TwoDouble p = two_product(a.high, b);
  return quick_two_sum(p.high, p.low + a.low * b);
}

inline TwoDouble pair_quotient(TwoDouble n, TwoDouble d) noexcept {
  const double high = n.high / d.high;
  const TwoDouble back = pair_scale(d, high);
  const TwoDouble rest = pair_sum(n, {-back.high, -back.low});
  return quick_two_sum(high, (rest.high + rest.low) / d.high);
}

// For a positive pair whose high part is below about 2^995.
inline TwoDouble pair_sqrt(TwoDouble a) noexcept {
  const double root = std::sqrt(a.high);
  const TwoDouble square = two_product(root, root);
  const double rest = ((a.high - square.high) - square.low) + a.low;
  return quick_two_sum(root, rest / (2.0 * root));
}

// v = f 2^k for a positive finite v (subnormals included), with 1/sqrt 2 <
// f <= sqrt 2, read from the bits: f is exact.
struct BinaryReduction {
  int k;
  double f;
};
inline BinaryReduction reduce_binary(double v) noexcept {
  constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kExponentOfOne = std::uint64_t{1023} << 52;
  constexpr std::uint64_t kExponentOfHalf = std::uint64_t{1022} << 52;
  // The fraction of sqrt 2: fractions above it are halved.
  constexpr std::uint64_t kSqrt2Fraction = 0x6a09e667f3bcdULL;
  int k = -1023;
  if (v < 0x1p-1022) {  // subnormal: scale into the normal range first
    v = v * 0x1p54;
    k = k - 54;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  k = k + static_cast<int>(bits >> 52);  // v > 0: no sign bit
  std::uint64_t fraction = bits & kFractionBits;
  if (fraction > kSqrt2Fraction) {
    fraction = fraction | kExponentOfHalf;  // f/2 in [sqrt(1/2), 1)
    k = k + 1;
  } else {
    fraction = fraction | kExponentOfOne;  // f in [1, sqrt 2]
  }
  double f = 0.0;
  std::memcpy(&f, &fraction, sizeof f);
  return {k, f};
}

// ln v for a positive finite v (subnormals included) as k ln 2 + ln f
// (reduce_binary): the high part k kLn2High is exact and the low part
// k kLn2Low + ln f is within about 1e-16 of the rest (|ln f| <= 0.35), so the
// pair is ln v to about 1e-16 absolute, however large |ln v|.
inline TwoDouble split_log(double v) noexcept {
  const BinaryReduction r = reduce_binary(v);
  const double kd = static_cast<double>(r.k);
  return {kd * kLn2High, kd * kLn2Low + std::log(r.f)};
}

// exp(e.high + e.low) for a normalised pair, as exp(high) (1 + low): low is
// at most half a unit of high, so the result carries only the rounding of
// the platform's exponential.
inline double exp_of(TwoDouble e) noexcept { return std::exp(e.high) * (1.0 + e.low); }

}  // namespace dravic

#endif
