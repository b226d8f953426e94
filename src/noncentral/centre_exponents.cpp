// The exponents of the centre weight and the centre term of the noncentral
// chi-square mixture.
//
//   ln w_m = m ln lambda - lambda - ln Gamma(m + 1)
//   ln t_d = d ln y - y - ln Gamma(d + 1)
//
// Written out, each is a small difference of parts that grow like m ln m (or
// d ln d); every rounding of such a part would become a relative error of
// 1.1e-16 times its size in w or t (2e-5 at lambda = 2e9). Instead each is
// written as its deviation from Stirling's form,
//
//   ln Gamma(n + 1) = n ln n - n + 0.5 ln(2 pi n) + delta(n),
//
// delta the Stirling remainder (the series of ln Gamma, within 2e-18 for
// n >= 12), which gives for n = m or d >= 12
//
//   ln w_m = -m rlog1((lambda - m)/m) - 0.5 ln(2 pi m) - delta(m)
//   ln t_d = -d rlog1((y - d)/d)      - 0.5 ln(2 pi d) - delta(d),
//
// rlog1(u) = u - ln(1 + u) computed from u itself. lambda - m is exact
// (m <= lambda < m + 1), so the weight's exponent comes out with an error of
// a few units of 1e-16 of its own size (at most 1/(2m)), not of its parts'.
// y - d is exact where d/2 <= y <= 2d, and there d rlog1((y - d)/d) is
// carried in two doubles (scaled_rlog) wherever it exceeds 32, so the
// term's exponent, which reaches -1e3 in deep tails, keeps about 1e-16
// (|u|/6 + 2^-20) of its size; below 32, d times rlog1 of the rounded
// deviation is ample (a few units of 1e-16 of at most 32).
// Further from the transition, where y < d/2 or y > 2d, the term's exponent
// is d ln(y/d) + (d - y) - 0.5 ln(2 pi d) - delta(d), with d ln(y/d) from
// the logarithms of y and d in two doubles (scaled_rlog, from their
// binary exponents and fractions): an absolute error near 1e-18 d,
// where the plain form would lose 1.1e-16 (d |ln y| + ln Gamma(d + 1)) (at
// x = 8.5e-272, 2.7e-12 of the lower tail). For n below 12, where the parts are small, the
// plain forms serve, with m! exact, d ln y in two doubles and ln Gamma(d + 1)
// as -log1p(gam1(d)) for d <= 1.5, so a tiny shape does not round to
// ln Gamma(1).
#include "noncentral/centre_exponents.h"

#include <cmath>
#include <cstdint>

#include "special/gamma_family.h"
#include "special/residuals.h"

namespace dravic {
namespace {

constexpr double kHalfLn2Pi = 0.9189385332046728;  // 0.5 ln(2 pi)
constexpr double kStirlingFrom = 12.0;
constexpr double kSmallShape = 1.5;  // gam1 serves shapes up to 1.5
// Term exponents beyond this are taken in two doubles (scaled_rlog).
constexpr double kPreciseDeviationFrom = 32.0;

// Sum of three high parts and a low part, normalised.
TwoDouble gather(double a, double b, double c, double low) noexcept {
  const TwoDouble s1 = two_sum(a, b);
  const TwoDouble s2 = two_sum(s1.high, c);
  return two_sum(s2.high, (s1.low + s2.low) + low);
}

// 0.5 ln(2 pi n) + delta(n), n >= 12, as a pair: the high part is exact.
TwoDouble stirling_tail(double n) noexcept {
  const TwoDouble ln_n = split_log(n);
  return {0.5 * ln_n.high, (0.5 * ln_n.low + kHalfLn2Pi) + stirling_remainder(n)};
}

// ln Gamma(d + 1) for 0 < d < 12.
double ln_gamma_plus_one(double d) noexcept {
  if (d <= kSmallShape) return -std::log1p(gam1(d));
  return alngam(d + 1.0);
}

}  // namespace

TwoDouble log_poisson_weight(double lambda, std::int64_t m) noexcept {
  if (m == 0) return {-lambda, 0.0};
  const double md = static_cast<double>(m);
  if (md < kStirlingFrom) {
    double factorial = 1.0;  // exact: 11! < 2^53
    for (std::int64_t i = 2; i <= m; ++i) factorial *= static_cast<double>(i);
    const TwoDouble ln_lambda = split_log(lambda);
    const TwoDouble product = two_product(md, ln_lambda.high);
    return gather(product.high, -lambda, -std::log(factorial), product.low + md * ln_lambda.low);
  }
  const double rho = rlog1((lambda - md) / md);  // lambda - m exact
  const TwoDouble tail = stirling_tail(md);
  return two_sum(-tail.high, -(md * rho) - tail.low);
}

TwoDouble log_gamma_term(double d, double y) noexcept {
  if (d < kStirlingFrom) {
    const TwoDouble ln_y = split_log(y);
    const TwoDouble product = two_product(d, ln_y.high);
    return gather(product.high, -y, -ln_gamma_plus_one(d), product.low + d * ln_y.low);
  }
  const TwoDouble tail = stirling_tail(d);
  // d rlog(y/d): within d/2 <= y <= 2d and up to an exponent of 32 as d
  // times rlog1 of the exact deviation (its few units of 1e-16 are
  // negligible there); otherwise in two doubles.
  TwoDouble deviation{0.0, 0.0};
  const bool near = y >= 0.5 * d && y <= 2.0 * d;
  const double rho = near ? rlog1((y - d) / d) : 0.0;  // y - d exact where near
  if (near && !(d * rho > kPreciseDeviationFrom)) {
    deviation = two_product(d, rho);
  } else {
    deviation = scaled_rlog(d, y);
  }
  return gather(-deviation.high, -tail.high, 0.0, -deviation.low - tail.low);
}

}  // namespace dravic
