// The error function erf(x) and its complement erfc(x), plain or scaled by
// exp(x^2).
//
// Method: rational approximations by the size of |x| (as used by DiDonato
// and Morris 1986 for the incomplete gamma ratio):
//   |x| <= 0.5       erf(x) = x (H(N1, t) + 1) / (H(D1, t) t + 1), t = x^2;
//                    the constant 1 + 0.128379167095513 is 2/sqrt(pi).
//   0.5 < |x| <= 4   exp(x^2) erfc(|x|) = H(N2, |x|) / H(D2, |x|).
//   |x| > 4          exp(x^2) erfc(|x|) = (K - t H(N3, t) / (H(D3, t) t + 1)) / |x|
//                    with t = 1/x^2 and K = 1/sqrt(pi) to 15 digits.
// H(T, v) is Horner's rule over a table stored highest power first.
// Negative arguments use erf(-x) = -erf(x) and erfc(-x) = 2 - erfc(x).
//
// Saturation: erf is exactly +-1 for |x| >= 5.8. Unscaled erfc is exactly 2
// for x <= -5.6 and exactly 0 for x > 100 or once x^2 exceeds -exparg(1)
// (708.389...), where erfc would leave the normal range. The scaled form has
// no guard on the left: 2 exp(x^2) overflows to +inf below about -26.64.
//
// The tail quotient is formed differently by the two routines: erf divides
// top by (x^2 bot) with t = 1/x^2, erfc1 squares v = 1/x and divides top t
// by bot. The results differ only in rounding.
//
// Accuracy: see beside each table. The bounds the tests hold each routine to
// are in tests/test_support.h; the errors found on the reference grid are
// printed by test_special_accuracy and reported by bench/dravic_accuracy.
// A NaN argument takes the small range (every range test is "above") and
// gives NaN.
#include "special/erf.h"

#include <array>
#include <cmath>

#include "base/horner.h"
#include "base/machine.h"

namespace dravic {
namespace {

// clang-format off
// Small range |x| <= 0.5: numerator and denominator in t = x^2. The quotient
// holds erf to a few units in the last place.
constexpr std::array<double, 5> kN1 = {
    7.7105849500132e-05, -0.00133733772997339, 0.0323076579225834,
    0.0479137145607681, 0.128379167095513};
constexpr std::array<double, 3> kD1 = {
    0.00301048631703895, 0.0538971687740286, 0.375795757275549};

// Middle range 0.5 < |x| <= 4: exp(x^2) erfc(|x|) as a quotient in |x|.
// Unscaled, erfc = exp(-x^2) times the quotient, so from here on its error
// also holds the rounding of x^2 magnified by exp: about x^2 units of 1.1e-16
// relative, growing towards the zero cut-off (x^2 near 708).
constexpr std::array<double, 8> kN2 = {
    -1.36864857382717e-07, 0.564195517478974, 7.21175825088309,
    43.1622272220567, 152.98928504694, 339.320816734344,
    451.918953711873, 300.459261020162};
constexpr std::array<double, 8> kD2 = {
    1.0, 12.7827273196294, 77.0001529352295, 277.585444743988,
    638.980264465631, 931.35409485061, 790.950925327898,
    300.459260956983};

// Tail |x| > 4: correction to 1/sqrt(pi) in t = 1/x^2; the scaled form for
// x < 0, 2 exp(x^2) minus the quotient, loses the same way.
constexpr std::array<double, 5> kN3 = {
    2.10144126479064, 26.2370141675169, 21.3688200555087,
    4.6580782871847, 0.282094791773523};
constexpr std::array<double, 4> kD3 = {
    94.153775055546, 187.11481179959, 99.0191814623914,
    18.0124575948747};
// clang-format on

constexpr double kInvSqrtPi = 0.564189583547756;  // 1/sqrt(pi), 15 digits
constexpr double kSmallLimit = 0.5;
constexpr double kMiddleLimit = 4.0;
constexpr double kErfSaturation = 5.8;
constexpr double kErfcSaturation = -5.6;
constexpr double kErfcZeroAbove = 100.0;

// x (H(N1, t) + 1) / (H(D1, t) t + 1), t = x^2: erf on the small range.
double erf_small(double x) noexcept {
  const double t = x * x;
  const double top = horner_descending(kN1, t) + 1.0;
  const double bot = horner_descending(kD1, t) * t + 1.0;
  return x * (top / bot);
}

}  // namespace

double erf(double x) noexcept {
  const double ax = std::fabs(x);
  if (!(ax > kSmallLimit)) return erf_small(x);  // NaN lands here too
  double r;
  if (ax <= kMiddleLimit) {
    const double top = horner_descending(kN2, ax);
    const double bot = horner_descending(kD2, ax);
    r = 0.5 - (std::exp(-(x * x)) * top) / bot;
  } else if (ax < kErfSaturation) {
    const double x2 = x * x;
    const double t = 1.0 / x2;
    const double top = horner_descending(kN3, t);
    const double bot = horner_descending(kD3, t) * t + 1.0;
    const double u = (kInvSqrtPi - top / (x2 * bot)) / ax;
    r = 0.5 - std::exp(-x2) * u;
  } else {
    return x >= 0.0 ? 1.0 : -1.0;
  }
  const double e = r + 0.5;
  return x < 0.0 ? -e : e;
}

double erfc1(int scaled, double x) noexcept {
  const double ax = std::fabs(x);
  if (!(ax > kSmallLimit)) {  // NaN lands here too
    const double e = 0.5 + (0.5 - erf_small(x));
    return scaled != 0 ? e * std::exp(x * x) : e;
  }
  double r;
  if (ax <= kMiddleLimit) {
    r = horner_descending(kN2, ax) / horner_descending(kD2, ax);
  } else {
    if (x <= kErfcSaturation) {
      return scaled != 0 ? 2.0 * std::exp(x * x) : 2.0;
    }
    if (scaled == 0) {
      // Tested before squaring, so x * x cannot overflow below.
      if (x > kErfcZeroAbove) return 0.0;
      if (x * x > -exparg(1)) return 0.0;
    }
    const double v = 1.0 / x;
    const double t = v * v;
    const double top = horner_descending(kN3, t);
    const double bot = horner_descending(kD3, t) * t + 1.0;
    r = (kInvSqrtPi - (top * t) / bot) / ax;
  }
  if (scaled != 0) {
    return x >= 0.0 ? r : 2.0 * std::exp(x * x) - r;
  }
  const double e = std::exp(-(x * x)) * r;
  return x >= 0.0 ? e : 2.0 - e;
}

}  // namespace dravic
