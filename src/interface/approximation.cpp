// Starting points of the searches, from the two-moment approximation of the
// noncentral chi-square distribution and the cube-root approximation of the
// central one.
//
// Two moments (Patnaik): X / c is close to a central chi-square with nu
// degrees of freedom, with c = (df + 2 nonc)/(df + nonc) and nu = (df +
// nonc)^2 / (df + 2 nonc), which match the mean df + nonc and the variance
// 2 (df + 2 nonc). Cube root (Wilson and Hilferty): (Y/nu)^(1/3) of a
// central chi-square Y is close to normal with mean 1 - 2/(9 nu) and variance
// 2/(9 nu). Together, the upper tail at x is about P(Z > z) with
//
//   z = ((x / (c nu))^(1/3) - (1 - 2/(9 nu))) / sqrt(2/(9 nu)),
//
// and the quantile for a normal quantile z is c nu (1 - 2/(9 nu) + z
// sqrt(2/(9 nu)))^3. Its relative error is typically a few 1e-3, larger in
// the far tails and for small nu. Near 0 the lower tail is its index-0
// component, P(X <= x) ~ e^(-nonc/2) (x/2)^(df/2) / Gamma(df/2 + 1) (the
// leading term, its factor e^(-x/2) taken as 1): where the quantile this
// gives lies below 2e-3 and below the cube root's, it is the start, and so
// it is where the cube root fails (a base below 0.1). Where the cube root
// fails for an upper target q of 1e-3 and more (a small df puts such
// quantiles near 0), the index-0 form at p = 1 - q is the start.
//
// The inverses in df and nonc solve the same approximation for the parameter
// by false position with the Illinois modification (in ln df over [1e-300,
// 1e300], in sqrt(nonc) over [0, 2^16); typically 8 to 12 steps to a deviate
// within 1e-10), a few hundred nanoseconds of arithmetic and no evaluation of
// the cumulative.
//
// The normal quantile: a rational start in t = sqrt(-2 ln q) (Hastings'
// approximation, Abramowitz and Stegun 26.2.23, error below 4.5e-4), then
// two Newton steps on ln P(Z > z) (to about 1e-10 of z), whose value comes from the scaled erfc (so
// it has no underflow at any depth): ln P(Z > z) = ln erfcx(z/sqrt 2) - ln 2
// - z^2/2, and its slope is -2 / (sqrt(2 pi) erfcx(z/sqrt 2)).
#include "interface/approximation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/constants.h"
#include "base/horner.h"
#include "noncentral/tail_rule.h"
#include "special/erf.h"
#include "special/gamma_family.h"

namespace dravic {
namespace {

constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kSqrtTwoPi = 2.50662827463100050242;
constexpr int kNewtonSteps = 2;
// The parameter's equation is solved to a deviate within this, at most in
// this many steps.
constexpr double kSettled = 1e-10;
constexpr int kMostSteps = 60;
constexpr double kLowestDf = 1e-300;
constexpr double kHighestDf = 1e300;
constexpr double kCubeBaseFloor = 0.1;
// The index-0 form leaves out the factor e^(-x/2) of its central ratio's
// leading term: it describes the tail only where that factor is near 1 (at
// df = 1e24 it would put the median at df / e).
constexpr double kIndex0Below = 2e-3;
// ln 1e-3: an upper target from which the lower tail is still well formed.
constexpr double kUpperBoundFrom = -6.907755278982137;

// Hastings' rational approximation, numerator and denominator in t.
// clang-format off
constexpr std::array<double, 3> kStartNumerator = {2.515517, 0.802853, 0.010328};
constexpr std::array<double, 4> kStartDenominator = {1.0, 1.432788, 0.189269, 0.001308};
// clang-format on

double log_normal_upper(double z) noexcept {
  return std::log(erfc1(1, z * kSqrtHalf)) - kLn2 - 0.5 * z * z;
}

struct Moments {
  double c;
  double nu;
};
Moments two_moments(double df, double nonc) noexcept {
  const double sum = df + nonc;
  const double wide = df + 2.0 * nonc;
  return {wide / sum, (sum / wide) * sum};
}

// The approximate upper-tail normal deviate at x.
double deviate(double x, double df, double nonc) noexcept {
  const Moments m = two_moments(df, nonc);
  const double v = 2.0 / (9.0 * m.nu);
  return (std::cbrt(x / (m.c * m.nu)) - (1.0 - v)) / std::sqrt(v);
}

// ln of the index-0 bound's quantile: ln 2 + (2/df)(log p + nonc/2 + ln Gamma(df/2 + 1)).
double log_index0_quantile(double df, double nonc, double log_p) noexcept {
  const double a = 0.5 * df;
  const double ln_gamma = a <= 1.5 ? -std::log1p(gam1(a)) : alngam(a + 1.0);
  return kLn2 + (log_p + 0.5 * nonc + ln_gamma) / a;
}

}  // namespace

double normal_upper_quantile(double log_q) noexcept {
  const double t = std::sqrt(-2.0 * log_q);
  double z = t - horner_ascending(kStartNumerator, t) / horner_ascending(kStartDenominator, t);
  if (!(z > 0.0)) z = 0.0;
  for (int i = 0; i < kNewtonSteps; ++i) {
    const double slope = -2.0 / (kSqrtTwoPi * erfc1(1, z * kSqrtHalf));
    const double next = z - (log_normal_upper(z) - log_q) / slope;
    z = next > 0.0 ? next : 0.5 * z;
  }
  return z;
}

double approximate_quantile(double df, double nonc, double log_tail, bool upper) noexcept {
  const double z = normal_upper_quantile(log_tail) * (upper ? 1.0 : -1.0);
  const Moments m = two_moments(df, nonc);
  const double v = 2.0 / (9.0 * m.nu);
  const double base = (1.0 - v) + z * std::sqrt(v);
  double x = base > kCubeBaseFloor ? m.c * m.nu * base * base * base : 0.0;
  // The index-0 bound, from the lower tail (for an upper target, its
  // complement, where that is not lost to rounding).
  const double log_p = upper ? std::log1p(-std::exp(log_tail)) : log_tail;
  if (!upper || (log_tail > kUpperBoundFrom && !(x > 0.0))) {
    const double bound = std::exp(log_index0_quantile(df, nonc, log_p));
    if (!(x > 0.0) || (bound < x && bound <= kIndex0Below)) x = bound;
  }
  constexpr double kSmallest = 0x1p-1074;
  constexpr double kLargest = 1e300;
  if (!(x >= kSmallest)) x = kSmallest;  // NaN included
  return std::min(x, kLargest);
}

double approximate_log_tail(double x, double df, double nonc, bool upper) noexcept {
  const double z = deviate(x, df, nonc);
  // ln P(Z > z) for the upper tail, ln P(Z > -z) for the lower one; the
  // larger of the two as log1p of minus the smaller.
  const double w = upper ? z : -z;
  if (w >= 0.0) return log_normal_upper(w);
  return std::log1p(-std::exp(log_normal_upper(-w)));
}

double approximate_parameter(bool parameter_is_df, double x, double other, double log_tail,
                             bool upper) noexcept {
  // The deviate the tail asks for, as an upper-tail deviate at x.
  const double z = normal_upper_quantile(log_tail) * (upper ? 1.0 : -1.0);
  // The upper-tail deviate at x falls as df or nonc grows (the distribution
  // moves right): solve deviate(x) = z by false position with the Illinois
  // modification (an end kept twice has its value halved) inside the
  // bracket, falling back to halving where a value is not a number (a
  // degenerate moment at nonc = df = 0 counts as the deviate being large).
  double low = parameter_is_df ? std::log(kLowestDf) : 0.0;
  double high = parameter_is_df ? std::log(kHighestDf) : std::sqrt(kNoncLimit);
  const auto excess = [&](double u) {
    const double parameter = parameter_is_df ? std::exp(u) : u * u;
    return (parameter_is_df ? deviate(x, parameter, other) : deviate(x, other, parameter)) - z;
  };
  double f_low = excess(low);
  double f_high = excess(high);
  int kept = 0;
  for (int i = 0; i < kMostSteps; ++i) {
    const bool chord = std::isfinite(f_low) && std::isfinite(f_high) && f_low > 0.0 && f_high < 0.0;
    const double mid = chord ? low + (high - low) * (f_low / (f_low - f_high)) : 0.5 * (low + high);
    if (!(mid > low && mid < high)) break;
    const double f = excess(mid);
    if (f > 0.0 || std::isnan(f)) {
      low = mid;
      f_low = f;
      if (kept > 0) f_high *= 0.5;
      kept = kept > 0 ? kept + 1 : 1;
    } else {
      high = mid;
      f_high = f;
      if (kept < 0) f_low *= 0.5;
      kept = kept < 0 ? kept - 1 : -1;
    }
    if (!(std::fabs(f) > kSettled) || high - low <= kSettled * (1.0 + std::fabs(low))) break;
  }
  const double mid = !(f_low > 0.0) || !(f_high < 0.0) || !std::isfinite(f_low - f_high)
                         ? 0.5 * (low + high)
                         : low + (high - low) * (f_low / (f_low - f_high));
  return parameter_is_df ? std::exp(mid) : std::min(mid * mid, std::nextafter(kNoncLimit, 0.0));
}

}  // namespace dravic
