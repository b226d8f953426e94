// The gamma function Gamma(a), the residual 1/Gamma(a + 1) - 1, ln Gamma(x)
// and the polynomial evaluator revlpl that ln Gamma uses.
//
// gamma(a), after DiDonato and Morris 1986:
//   |a| < 15     reduce to Gamma(1 + x) with 0 <= x < 1 by the recurrence,
//                t = (a - 1)(a - 2)...(a - m) for a >= 1, or
//                t = a (a + 1)...(a + k) for a < 1; Gamma(1 + x) is the
//                rational T1(x)/T2(x). A product t below 1e-30 in magnitude
//                gives 1/t directly (Gamma(a) ~ 1/a near 0), or 0 when that
//                reciprocal would overflow (|t| * largest double <= 1.0001).
//   |a| >= 15    Stirling's formula ln Gamma(x) = 0.4189385332046727 +
//                T3(1/x^2)/x + (x - 0.5)(ln x - 1) for x = |a|, with the
//                reflection Gamma(a) = -pi / (x sin(pi x) Gamma(x)) for a < 0;
//                pi is used as stored, 3.1415926535898.
//   Returns 0 at the poles (0, -0 and the negative integers), for |a| >= 1000
//   (infinities included), where ln Gamma exceeds 0.99999 exparg(0)
//   (a above about 171.62; the reflected result below about -171.62 is taken
//   as 0), and where the reciprocal guard fires (|a| near 1e-310).
//   Accuracy: the rational T1/T2 holds Gamma(1 + x) to a few units in the
//   last place, and the recurrence adds one rounding per factor. Stirling's
//   branch ends in exp(w), which turns the rounding of w (up to about 709)
//   into about w units of 1.1e-16 relative, so its error grows with |a|. The
//   bounds the tests hold it to are in tests/test_support.h.
//
// gam1(a) = 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5: with t = a (a <= 0.5)
// or t = a - 1 (a > 0.5), the quotient G1(t)/G2(t) on 0 < t <= 0.5 or
// G3(t)/G4(t) on -0.5 <= t < 0 approximates the residual divided by t, so
// the result keeps full relative accuracy next to its zeros at 0 and 1.
//
// alngam(x) = ln Gamma(x) for x > 0:
//   x <= 6       reduce into [2, 3] by the recurrence and take
//                ln(prod * LG1(z)/LG2(z)), z = xx - 2. LG1/LG2 reproduces
//                Gamma(2) only as 1.0000000000000044, so alngam(1) and
//                alngam(2) are 4.440892098500617e-15, not 0.
//   x > 6        shift below 12 (n = integer part of 12 - x) and use
//                Stirling's series with LG3 in 1/xx^2 and 0.5 ln(2 pi).
//   Special cases: +-0 gives +inf, x < 0 gives NaN (the reduction would
//   never end for x such as -1e300), +inf gives +inf, NaN gives NaN. Where
//   1/x overflows (x below about 5.6e-309) the reduction's product is
//   infinite, and the result is taken as ln(LG1/LG2 at 0) - ln x instead,
//   which is ln Gamma(x) = -ln x - 0.577 x + ... to double precision.
//
// stirling_remainder(x) = LG3(1/x^2) / x, the series above on its own; for
// x >= 12 it is the remainder of Stirling's formula to within 2e-18
// absolute (the shift of alngam keeps xx above 11, where it is within 2e-16).
//
// revlpl(coef, n, x) = coef[0] + coef[1] x + ... + coef[n-1] x^(n-1) by
// Horner's rule; n < 1 returns 0 and reads nothing.
//
// Every integer part is taken through truncate_to_int32, and each loop runs
// a count bounded by the range that selects it (at most 14 steps).
#include "special/gamma_family.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/checked_int.h"
#include "base/horner.h"
#include "base/machine.h"

namespace dravic {
namespace {

// clang-format off
// gam1: G1/G2 ~ (1/Gamma(1 + t) - 1)/t on 0 <= t <= 0.5, lowest power first.
constexpr std::array<double, 7> kG1 = {
    0.577215664901533, -0.409078193005776, -0.230975380857675,
    0.0597275330452234, 0.0076696818164949, -0.00514889771323592,
    0.000589597428611429};
constexpr std::array<double, 5> kG2 = {
    1.0, 0.427569613095214, 0.158451672430138, 0.0261132021441447,
    0.00423244297896961};
// gam1: G3/G4 ~ (1/Gamma(1 + t) - 1)/t - 1 on -0.5 <= t <= 0.
constexpr std::array<double, 9> kG3 = {
    -0.422784335098468, -0.771330383816272, -0.244757765222226,
    0.118378989872749, 0.000930357293360349, -0.0118290993445146,
    0.00223047661158249, 0.000266505979058923, -0.000132674909766242};
constexpr std::array<double, 3> kG4 = {
    1.0, 0.273076135303957, 0.0559398236957378};

// gamma: T1/T2 ~ Gamma(1 + x) on 0 <= x < 1, highest power first.
constexpr std::array<double, 7> kT1 = {
    0.000539637273585445, 0.0026193926004269, 0.020449366759492,
    0.0730981088720487, 0.279648642639792, 0.553413866010467, 1.0};
constexpr std::array<double, 7> kT2 = {
    -0.000832979206704073, 0.00470059485860584, 0.022521113103534,
    -0.17045896931336, -0.056790276197494, 1.13062953091122, 1.0};
// gamma: Stirling correction in 1/x^2, highest power first.
constexpr std::array<double, 5> kT3 = {
    0.000820756370353826, -0.000595156336428591, 0.000793650663183693,
    -0.00277777777770481, 0.0833333333333333};

// alngam: LG1/LG2 ~ Gamma(2 + z) on 0 <= z <= 1, lowest power first.
constexpr std::array<double, 9> kLG1 = {
    62.00383800712726, 36.036772530024834, 20.782472531792127,
    6.338067999387272, 2.1599431284605908, 0.39806713102035707,
    0.10931159567104395, 0.0092381945590276, 0.0029737866448101653};
constexpr std::array<double, 4> kLG2 = {
    62.00383800712699, 9.822521104713996, -8.906016659497462, 1.0};
// alngam: Stirling series in 1/xx^2, lowest power first.
constexpr std::array<double, 5> kLG3 = {
    0.08333333333333302, -0.002777777776881881, 0.00079365006754279,
    -0.000594997310889, 0.0008065880899};
// clang-format on

constexpr double kPiAsStored = 3.1415926535898;
constexpr double kStirlingOffset = 0.4189385332046727;  // 0.5 ln(2 pi) - 0.5
constexpr double kHalfLn2Pi = 0.9189385332046728;       // 0.5 ln(2 pi)
constexpr double kStirlingFrom = 15.0;
constexpr double kGammaZeroFrom = 1000.0;
constexpr double kReflectionFold = 0.9;
constexpr double kTinyProduct = 1e-30;
constexpr double kReciprocalSlack = 1.0001;
constexpr double kOverflowFactor = 0.99999;

int integer_part(double v) noexcept {
  // Callers pass finite values of magnitude below 1000, which always fit.
  return truncate_to_int32(v).value_or(0);
}

// Gamma(a) for |a| < 15 by reduction to T1(x)/T2(x), 0 <= x < 1.
double gamma_rational(double a) noexcept {
  double t = 1.0;
  double x = a;
  const int m = integer_part(a) - 1;
  if (m >= 0) {
    for (int j = 0; j < m; ++j) {
      x = x - 1.0;
      t = t * x;
    }
    x = x - 1.0;
  } else {
    t = a;
    if (!(a > 0.0)) {
      for (int j = 0; j < -m - 1; ++j) {
        x = x + 1.0;
        t = t * x;
      }
      x = (x + 0.5) + 0.5;
      t = t * x;
      if (t == 0.0) return 0.0;  // exact: a is +-0 or a negative integer
    }
    if (std::fabs(t) < kTinyProduct) {
      if (std::fabs(t) * spmpar(3) <= kReciprocalSlack) return 0.0;
      return 1.0 / t;
    }
  }
  const double g = horner_descending(kT1, x) / horner_descending(kT2, x);
  return a < 1.0 ? g / t : t * g;
}

// Gamma(a) for 15 <= |a| < 1000 by Stirling's formula and reflection.
double gamma_stirling(double a) noexcept {
  double x = a;
  double s = 0.0;
  if (!(a > 0.0)) {
    x = -a;
    const int n = integer_part(x);
    double f = x - n;
    if (f > kReflectionFold) f = 1.0 - f;
    s = std::sin(f * kPiAsStored) / kPiAsStored;
    if (n % 2 == 0) s = -s;
    if (s == 0.0) return 0.0;  // exact: a is a negative integer
  }
  const double big_t = 1.0 / (x * x);
  const double g = horner_descending(kT3, big_t) / x;
  const double w = (g + kStirlingOffset) + (x - 0.5) * (std::log(x) - 1.0);
  if (w > kOverflowFactor * exparg(0)) return 0.0;
  const double r = std::exp(w);
  return a < 0.0 ? (1.0 / (r * s)) / x : r;
}

}  // namespace

double gamma(double a) noexcept {
  if (std::isnan(a)) return a;
  if (std::fabs(a) < kStirlingFrom) return gamma_rational(a);
  if (std::fabs(a) >= kGammaZeroFrom) return 0.0;
  return gamma_stirling(a);
}

double gam1(double a) noexcept {
  if (std::isnan(a)) return a;
  double t = a;
  const double d = a - 0.5;
  if (d > 0.0) t = d - 0.5;
  if (t < 0.0) {
    const double w = horner_ascending(kG3, t) / horner_ascending(kG4, t);
    if (d > 0.0) return (t * w) / a;
    return a * ((w + 0.5) + 0.5);
  }
  if (t > 0.0) {
    const double w = horner_ascending(kG1, t) / horner_ascending(kG2, t);
    if (d > 0.0) return (t / a) * ((w - 0.5) - 0.5);
    return a * w;
  }
  return 0.0;  // a is 0 or 1
}

double alngam(double x) noexcept {
  if (std::isnan(x)) return x;
  if (x == 0.0) return std::numeric_limits<double>::infinity();  // +-0
  if (x < 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(x)) return x;
  if (x <= 6.0) {
    double prod = 1.0;
    double xx = x;
    while (xx > 3.0) {  // at most 3 steps for x <= 6
      xx = xx - 1.0;
      prod = prod * xx;
    }
    if (x < 2.0) {
      while (xx < 2.0) {  // at most 2 steps for x > 0
        prod = prod / xx;
        xx = xx + 1.0;
      }
    }
    const double z = xx - 2.0;
    const double v = revlpl(kLG1.data(), static_cast<int>(kLG1.size()), z) /
                     revlpl(kLG2.data(), static_cast<int>(kLG2.size()), z);
    const double scaled = v * prod;
    // 1/x (or v/x) overflowed: x is below about 5.6e-309, so small that
    // ln Gamma(x) = ln v - ln x to double precision (the factor 1/(1 + x)
    // rounds to 1).
    if (std::isinf(scaled)) return std::log(v) - std::log(x);
    return std::log(scaled);
  }
  double offset = kHalfLn2Pi;
  // For x beyond the 32-bit range 12 - x is far below 0: no shift.
  const int n = truncate_to_int32(12.0 - x).value_or(0);
  double xx = x;
  if (n > 0) {  // n <= 5 since x > 6
    double prod = 1.0;
    for (int i = 0; i < n; ++i) prod = prod * (x + i);
    offset = offset - std::log(prod);
    xx = x + n;
  }
  return ((xx - 0.5) * std::log(xx) + (stirling_remainder(xx) + offset)) - xx;
}

double stirling_remainder(double x) noexcept {
  return revlpl(kLG3.data(), static_cast<int>(kLG3.size()), 1.0 / (x * x)) / x;
}

double revlpl(const double* coef, int n, double x) noexcept {
  if (n < 1) return 0.0;
  return horner_ascending(coef, static_cast<std::size_t>(n), x);
}

}  // namespace dravic
