// Residuals of the exponential and the logarithm, to full relative accuracy
// where the plain formulas cancel (DiDonato and Morris 1986).
//
// rexp(x) = exp(x) - 1:
//   |x| <= 0.15   x (1 + E1 x + E2 x^2) / (1 + E3 x + ... + E6 x^4), a
//                 rational form that keeps full relative accuracy down to
//                 the smallest subnormals (rexp(1e-300) is 1e-300).
//   x > 0.15      w (0.5 + (0.5 - 1/w)) with w = exp(x), which is +inf once
//                 exp overflows (x above about 709.78).
//   x < -0.15     (w - 0.5) - 0.5, which tends to exactly -1.
//   A NaN takes the rational branch and gives NaN.
//
// rlog(x) = x - 1 - ln(x), for x > 0:
//   x < 0.61 or x > 1.57   ((x - 0.5) - 0.5) - ln(x) directly.
//   otherwise              u - ln(1 + u) by the series in r = u/(u + 2),
//                          w = (L3 + L4 t + L5 t^2)/(1 + L6 t + L7 t^2) with
//                          t = r^2, result w1 + 2t (1/(1 - r) - r w); u and
//                          the offset w1 come from scaling x by 0.7
//                          (x < 0.82, w1 = L1 - 0.3 u), by 4/3 (x > 1.18,
//                          w1 = u/3 + L2) or not at all.
//   rlog(0) is +inf, x < 0 gives NaN (the platform logarithm's values),
//   +inf gives +inf (the direct form would give inf - inf), NaN gives NaN.
//
// rlog1(u) = u - ln(1 + u) = rlog(1 + u), for u > -1, with the deviation u
// given rather than 1 + u, so a tiny u keeps its digits (rlog1(1e-10) =
// 5e-21 to full relative accuracy, where 1 + 1e-10 would already carry a
// relative error of 1e-6 into the result):
//   -0.5 <= u <= 1       r (u - 2 r^2 (1/3 + r^2/5 + r^4/7 + ...)), r =
//                        u/(u + 2), the series of atanh summed two terms at
//                        a time until a pair is below 1e-17 of the sum (4
//                        terms for |u| <= 0.01, at most 18): within about 2
//                        units in the last place, where rlog's rational forms
//                        with their 15-digit constants reach 3.7 units near 0
//                        and 3e-15 on its scaled intervals, and u - log1p(u)
//                        would cancel by up to a factor 11.
//   otherwise            u - log1p(u), which cancels by at most a factor 3.3.
//   u = -1 gives +inf, u < -1 NaN, +inf gives +inf, NaN gives NaN.
//
// Two forms in two doubles, for the exponents of deep tails: there an
// exponent of several hundred carried in one double, with an error of a few
// units of 1.1e-16 of its size, becomes a relative error of 1e-13 in the tail.
// scaled_rlog1(d, y) = d rlog1((y - d)/d), for d > 0 and d/2 <= y <= 2d.
//   D = y - d is exact there, and with r = D/(y + d) carried in two doubles
//   d rlog1 = D r - 2 d r^3 (1/3 + r^2/5 + ...), |r| <= 1/3: the product D r
//   in two doubles, the cubic part (at most a sixth of the result, and
//   |u|/6 of it for small u) in one, its series summed as rlog1's.
//   Relative error about 1e-16 (|u|/6 + 2^-20), where forming u = D/d first
//   would already cost 2.2e-16.
// precise_log(v) = ln v for a positive finite v. With v = f 2^k, 1/sqrt 2 <
//   f <= sqrt 2 read from the bits, ln f = 2r + 2r^3 (1/3 + r^2/5 + ...),
//   r = (f - 1)/(f + 1) in two doubles (|r| <= 0.1716, f - 1 exact), the cubic
//   part (below 0.0034) in one, the same series; k ln 2 in two parts.
//   Absolute error about 1e-18, where a plain logarithm leaves 1.1e-16 |ln v|.
// scaled_rlog(d, y) = d rlog(y/d) = (y - d) - d ln(y/d) in two doubles, for
//   any positive finite d and y: scaled_rlog1 for d/2 <= y <= 2d, and from
//   scaled_log_ratio further out.
// scaled_log_ratio(d, y) = d ln(y/d) from the two logarithms in two doubles:
//   an absolute error about 2e-18 d (below 1e-14 for the d < 2400 that
//   exponents above -700 allow at y/d outside [1/2, 2]).
#include "special/residuals.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "base/constants.h"
#include "base/horner.h"
#include "base/two_double.h"

namespace dravic {
namespace {

// clang-format off
// rexp: numerator 1 + E1 x + E2 x^2 and denominator 1 + E3 x + ... + E6 x^4,
// each stored lowest power first (the constant 1 first).
constexpr std::array<double, 3> kExpNumerator = {
    1.0, 9.14041914819518e-10, 0.0238082361044469};
constexpr std::array<double, 5> kExpDenominator = {
    1.0, -0.499999999085958, 0.107141568980644, -0.0119041179760821,
    0.000595130811860248};

// rlog: offsets for the intervals scaled by 0.7 and by 4/3.
constexpr double kL1 = 0.0566749439387324;  // -0.3 - ln(0.7)
constexpr double kL2 = 0.0456512608815524;  // 1/3 - ln(4/3)
// rlog: numerator L3 + L4 t + L5 t^2 and denominator 1 + L6 t + L7 t^2.
constexpr std::array<double, 3> kLogNumerator = {
    0.333333333333333, -0.224696413112536, 0.00620886815375787};
constexpr std::array<double, 3> kLogDenominator = {
    1.0, -1.27408923933623, 0.354508718369557};
// clang-format on

constexpr double kExpRationalLimit = 0.15;

// rlog1: the interval of its series, the reciprocals 1/(2k + 3) of the
// series and its stopping rule.
constexpr double kSeriesFrom = -0.5;
constexpr double kSeriesTo = 1.0;
// clang-format off
constexpr std::array<double, 18> kOddReciprocals = {
    0.3333333333333333,   0.2,                  0.14285714285714285,  0.1111111111111111,
    0.09090909090909091,  0.07692307692307693,  0.06666666666666667,  0.058823529411764705,
    0.05263157894736842,  0.047619047619047616, 0.043478260869565216, 0.04,
    0.037037037037037035, 0.034482758620689655, 0.03225806451612903,  0.030303030303030304,
    0.02857142857142857,  0.02702702702702703};
// clang-format on
constexpr double kSeriesTolerance = 1e-17;
// 1/3 + t/5 + t^2/7 + ... for 0 <= t <= 1/9, summed two terms at a time
// until a pair is below 1e-17 of the sum (at most 9 pairs).
double odd_reciprocal_series(double t) noexcept {
  const double t2 = t * t;
  double sum = 0.0;
  double power = 1.0;  // t^k for the pair k, k + 1
  for (std::size_t k = 0; k + 1 < kOddReciprocals.size(); k += 2) {
    const double pair = power * kOddReciprocals[k] + (power * t) * kOddReciprocals[k + 1];
    sum = sum + pair;
    if (!(pair > kSeriesTolerance * sum)) break;
    power = power * t2;
  }
  return sum;
}

// n / s in two doubles, for s given in two (s.high, s.low) and n exact.
TwoDouble quotient(double n, TwoDouble s) noexcept {
  const double high = n / s.high;
  const TwoDouble back = two_product(high, s.high);
  const double remainder = ((n - back.high) - back.low) - high * s.low;
  return {high, remainder / s.high};
}

}  // namespace

double rexp(double x) noexcept {
  if (!(std::fabs(x) > kExpRationalLimit)) {  // NaN lands here too
    const double num = horner_ascending(kExpNumerator, x);
    const double den = horner_ascending(kExpDenominator, x);
    return x * (num / den);
  }
  const double w = std::exp(x);
  if (x > 0.0) return w * (0.5 + (0.5 - 1.0 / w));
  return (w - 0.5) - 0.5;
}

namespace {

// w1 + u' - ln(1 + u') by the series in r = u'/(u' + 2).
double rlog_series(double u, double w1) noexcept {
  const double r = u / (u + 2.0);
  const double t = r * r;
  const double w = horner_ascending(kLogNumerator, t) / horner_ascending(kLogDenominator, t);
  return w1 + (2.0 * t) * (1.0 / (1.0 - r) - r * w);
}

}  // namespace

double rlog(double x) noexcept {
  if (x < 0.61 || x > 1.57) {
    if (std::isinf(x)) return x > 0.0 ? x : std::log(x);
    return ((x - 0.5) - 0.5) - std::log(x);
  }
  double u;
  double w1;
  if (x < 0.82) {
    u = (x - 0.7) / 0.7;
    w1 = kL1 - u * 0.3;
  } else if (x > 1.18) {
    u = 0.75 * x - 1.0;
    w1 = u / 3.0 + kL2;
  } else {  // NaN lands here and stays NaN
    u = (x - 0.5) - 0.5;
    w1 = 0.0;
  }
  return rlog_series(u, w1);
}

double rlog1(double u) noexcept {
  if (u < kSeriesFrom || u > kSeriesTo) {
    if (std::isinf(u)) return u > 0.0 ? u : std::log1p(u);
    return u - std::log1p(u);
  }
  // ln(1 + u) = 2 atanh(r), r = u/(u + 2), and u - 2r = u r, so
  // u - ln(1 + u) = r (u - 2 r^2 (1/3 + r^2/5 + r^4/7 + ...)); |r| <= 1/3.
  // A NaN comes here and stays NaN.
  const double r = u / (u + 2.0);
  const double t = r * r;
  return r * (u - 2.0 * t * odd_reciprocal_series(t));
}

namespace {

TwoDouble scaled_rlog1(double d, double y) noexcept {
  const double gap = y - d;  // exact: d/2 <= y <= 2d
  const TwoDouble r = quotient(gap, two_sum(y, d));
  const double t = r.high * r.high;
  const double cubic = 2.0 * d * (r.high * t) * odd_reciprocal_series(t);
  const TwoDouble product = two_product(gap, r.high);
  return two_sum(product.high, (product.low + gap * r.low) - cubic);
}

TwoDouble scaled_log_ratio(double d, double y) noexcept {
  // ln(y/d) = ln r + ln(1 + r_low / r) with y/d = r + r_low in two doubles:
  // one logarithm instead of two, where r is a normal double that the
  // split of the exact product can take.
  const TwoDouble ratio = quotient(y, {d, 0.0});
  if (ratio.high >= 0x1p-1000 && ratio.high <= 0x1p990) {
    const TwoDouble ln_r = precise_log(ratio.high);
    const TwoDouble ln_ratio = two_sum(ln_r.high, ln_r.low + ratio.low / ratio.high);
    const TwoDouble product = two_product(d, ln_ratio.high);
    return two_sum(product.high, product.low + d * ln_ratio.low);
  }
  const TwoDouble ln_y = precise_log(y);
  const TwoDouble ln_d = precise_log(d);
  const TwoDouble high = two_sum(ln_y.high, -ln_d.high);
  const TwoDouble ln_ratio = two_sum(high.high, high.low + (ln_y.low - ln_d.low));
  const TwoDouble product = two_product(d, ln_ratio.high);
  return two_sum(product.high, product.low + d * ln_ratio.low);
}

}  // namespace

TwoDouble scaled_rlog(double d, double y) noexcept {
  if (y >= 0.5 * d && y <= 2.0 * d) return scaled_rlog1(d, y);
  const TwoDouble product = scaled_log_ratio(d, y);
  const TwoDouble gap = two_sum(y, -d);
  const TwoDouble difference = two_sum(gap.high, -product.high);
  return two_sum(difference.high, difference.low + (gap.low - product.low));
}

TwoDouble precise_log(double v) noexcept {
  const BinaryReduction reduced = reduce_binary(v);
  const double k = static_cast<double>(reduced.k);
  const double f_minus_one = reduced.f - 1.0;  // exact: f in [1/sqrt 2, sqrt 2]
  const TwoDouble r = quotient(f_minus_one, two_sum(reduced.f, 1.0));
  const double t = r.high * r.high;
  const double cubic = 2.0 * (r.high * t) * odd_reciprocal_series(t);
  const TwoDouble ln_f = two_sum(2.0 * r.high, 2.0 * r.low + cubic);
  const TwoDouble sum = two_sum(k * kLn2High, ln_f.high);  // k kLn2High exact
  return two_sum(sum.high, (sum.low + ln_f.low) + k * kLn2Low);
}

}  // namespace dravic
