// The regularised incomplete gamma ratios P(a, x) and Q(a, x) = 1 - P(a, x)
// for a >= 0, x >= 0, after DiDonato and Morris (1986).
//
// Three accuracy levels (indicator 0, 1, other) with target accuracies 5e-15,
// 5e-7 and 5e-4 (about 14, 6 and 3 digits), large-shape limits A = 20, 14, 10,
// large-argument limits X = 31, 17, 9.7 and the small-deviation limits of the
// uniform expansion. The working tolerance is tau = max(target, eps), with eps
// = 2^-52 requested on every call.
//
// Regions, tested in this order:
//   a < 1, a = 1/2         P = erf(sqrt x) for x < 0.25, else Q = erfc(sqrt x)
//   a < 1, x < 1.1         power series in x: P = x^a/Gamma(a+1) (1 - V)
//                          directly, or Q through rexp when P is near 1
//   a < 1                  front factor x^a e^-x/Gamma(a), continued fraction
//   a >= A                 large shape: Temme's uniform expansion for
//                          |1 - x/a| <= 0.4, otherwise Stirling's front factor
//   a > x or x >= X        front factor with Gamma(a), then by x: Taylor
//                          series for P (x <= max(a, ln 10)), continued
//                          fraction (x < X) or asymptotic series for Q
//   2a an integer          finite sums: Q = e^-x sum x^n/n! for integer a,
//                          erfc(sqrt x) + e^-x sum ... for half-integer a
//   otherwise              front factor with Gamma(a), then as above
// In each region one ratio is computed directly, the other as its complement
// (0.5 - v) + 0.5. Level 1 reaches a few units of 1e-14 absolute, level 2
// about 1e-7, level 3 about 5e-5.
//
// Special values. Invalid input is the error value (p = 2, the caller's q
// untouched): a < 0, x < 0, a = x = 0, a large shape whose deviation from x
// cannot be resolved (a eps^2 > 0.00328 with x/a within 2 eps of 1). A zero
// argument gives the exact pair (0, 1) when a >= x, else (1, 0); so does an
// underflowing front factor, and a large shape with a psi >= 708.396 (psi =
// rlog(x/a)), where both ratios' smaller member lies below the smallest
// normal double. Near the transition (|1 - x/a| <= 0.18) psi is taken from
// the exact difference x - a, as rlog1((x - a)/a).
//
// Deep tails. Wherever the exponent of a result exceeds 32 in size (a psi
// for the large shape, a ln x - x for the front factors), each of its
// roundings would cost a relative error of its size times 1.1e-16 (1e-13 at
// a tail of 1e-300), so there it is carried in two doubles: a psi as
// a rlog1((x - a)/a) from the exact difference for a/2 <= x <= 2a, as
// (x - a) - a ln(x/a) with the logarithms in two doubles further out, and
// a ln x with ln x in two doubles (special/residuals.cpp). What remains is
// the rounding of the methods themselves, a few units of 1e-16 of the
// result whatever its size. Below 32 the plain forms serve unchanged.
// Positive arguments whose product underflows are
// computed like any others (the pair would often be wrong there). NaN in a
// or x gives NaN for both; x = +inf with a > 0 finite gives (1, 0); a = +inf
// with x finite gives (0, 1), the limit of P(a, x) as a grows; a = x = +inf
// gives NaN for both.
#include "gamma/gratio.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/checked_int.h"
#include "base/constants.h"
#include "base/machine.h"
#include "base/two_double.h"
#include "gamma/gratio_series.h"
#include "gamma/uniform_expansion.h"
#include "special/erf.h"
#include "special/gamma_family.h"
#include "special/residuals.h"

namespace dravic {
namespace {

// Per-level constants, index level - 1.
constexpr std::array<double, 3> kTargetAccuracy = {5e-15, 5e-7, 0.0005};
constexpr std::array<double, 3> kLargeShapeLimit = {20.0, 14.0, 10.0};
constexpr std::array<double, 3> kLargeArgumentLimit = {31.0, 17.0, 9.7};

constexpr double kLn10 = 2.30258509299405;
constexpr double kSmallXLimit = 1.1;
constexpr double kErfSwitch = 0.25;
constexpr double kResidualRatio = 2.59;
constexpr double kResidualExponent = -0.13394;
// a psi at or above this makes both the front factor and the uniform
// expansion's result (at most e^-(a psi) / sqrt(2 pi a) times 2.5 for a >= 20)
// fall below the smallest normal double, -ln(2^-1022) = 708.396; so the exact
// pair loses nothing above it.
constexpr double kUnderflowExponent = 708.396;
constexpr double kMaxUniformDeviation = 0.4;
// Within this of 1, x/a takes psi from the exact difference x - a.
constexpr double kNearTransition = 0.18;
// The lower edge of the uniform expansion at level 1 (see large_shape).
constexpr double kLowerEdgeDeviation = 0.3;
constexpr double kLowerEdgeShapeBelow = 30.0;
// Exponents beyond this in size are carried in two doubles.
constexpr double kPreciseExponentFrom = 32.0;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The exact pair chosen by comparing a with x, for a vanishing product or an
// underflowing front factor.
Probabilities saturated(double a, double x) noexcept {
  if (a >= x) return {0.0, 1.0};
  return {1.0, 0.0};
}

// a = 1/2: P(1/2, x) = erf(sqrt x).
Probabilities half_shape(double x) noexcept {
  if (x < kErfSwitch) {
    const double p = erf(std::sqrt(x));
    return {p, complement(p)};
  }
  const double q = erfc1(0, std::sqrt(x));
  return {complement(q), q};
}

// 0 < a < 1, a != 1/2, x < 1.1. With the series V (the departure of
// Gamma(a+1) x^-a P from 1) and K = 1/Gamma(a+1), either P = x^a K (1 - V)
// directly or Q = ((rexp(a ln x) + 1) V - rexp(a ln x)) K - gam1(a), which
// keeps its accuracy where P is close to 1.
Probabilities small_x_series(double a, double x, double tau) noexcept {
  double n = 3.0;
  double b = x;
  double s = x / (a + 3.0);
  const double tau3 = 3.0 * tau / (a + 1.0);
  double t = 0.0;
  do {
    n = n + 1.0;
    b = -b * (x / n);
    t = b / (a + n);
    s = s + t;
  } while (std::fabs(t) > tau3);
  const double v = a * x * ((s / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));

  const double zeta = a * std::log(x);
  const double delta = gam1(a);
  const double k = delta + 1.0;
  const bool residual_form = x < kErfSwitch ? zeta > kResidualExponent : a < x / kResidualRatio;
  if (!residual_form) {
    const double p = (std::exp(zeta) * k) * complement(v);
    return {p, complement(p)};
  }
  const double rho = rexp(zeta);
  const double e = (rho + 0.5) + 0.5;
  const double q = (e * v - rho) * k - delta;
  if (q < 0.0) return {1.0, 0.0};
  return {complement(q), q};
}

// 1 <= a < A, a <= x < X, 2a an integer: N = floor(a) terms of the Poisson
// (integer a) or half-integer sum. The caller has checked that 2a is an
// integer N2 of 32 bits; n counts up to N = N2/2.
Probabilities finite_sum(double a, double x, std::int32_t n2) noexcept {
  const std::int32_t terms = n2 / 2;
  double s = 0.0;
  double t = 0.0;
  std::int32_t n = 0;
  double d = 0.0;
  // Exact comparison intended: a is a whole number exactly when it equals N.
  if (a == static_cast<double>(terms)) {
    s = std::exp(-x);
    t = s;
    n = 1;
  } else {
    s = erfc1(0, std::sqrt(x));
    t = std::exp(-x) / (std::sqrt(x) * kSqrtPi);
    d = -0.5;
  }
  while (n != terms) {
    n = n + 1;
    t = (t * x) / (d + 1.0);
    d = d + 1.0;
    s = s + t;
  }
  return {complement(s), s};
}

// a >= 1 with the front factor F = x^a e^-x / Gamma(a) in hand.
Probabilities from_front_factor(double a, double x, double front, double tau, double eps,
                                double large_argument) noexcept {
  // Exact comparison intended: an underflowed front factor is exactly 0.
  if (front == 0.0) return saturated(a, x);
  if (x <= (a > kLn10 ? a : kLn10)) return taylor_series_p(a, x, front, tau);
  if (x < large_argument) return continued_fraction_q(a, x, front, tau, eps);
  return asymptotic_series_q(a, x, front, tau);
}

// exp(a ln x - x) for 1 <= a < A: in two doubles where its parts exceed
// kPreciseExponentFrom.
double power_exponential(double a, double x) noexcept {
  const double ln_x = std::log(x);
  if (!(a * std::fabs(ln_x) + x > kPreciseExponentFrom)) return std::exp(a * ln_x - x);
  const TwoDouble precise = precise_log(x);
  const TwoDouble product = two_product(a, precise.high);
  const TwoDouble sum = two_sum(product.high, -x);
  return exp_of(two_sum(sum.high, sum.low + (product.low + a * precise.low)));
}

// a >= A. Near the transition the uniform expansion; elsewhere the front
// factor through Stirling's series for ln Gamma(a) with four correction terms.
Probabilities large_shape(double a, double x, double tau, double eps, int level,
                          std::size_t k) noexcept {
  const double lambda = x / a;
  // Exact comparison intended: x negligible against a.
  if (lambda == 0.0) return {0.0, 1.0};
  const double sigma = complement(lambda);
  // psi = rlog(x/a); near the transition (|1 - x/a| <= 0.18) from the exact
  // difference x - a, since the rounding of x/a alone would move a psi by
  // (x - a) eps, a relative error of 5e-11 in P at a = 2e9, five deviations
  // from a.
  const double psi = std::fabs(sigma) <= kNearTransition ? rlog1((x - a) / a) : rlog(lambda);
  const double abs_sigma = std::fabs(sigma);
  if (psi >= kUnderflowExponent / a) {
    if (abs_sigma <= 2.0 * eps) return Probabilities::error();
    return saturated(a, x);
  }
  const double plain_mu = a * psi;
  const bool precise = plain_mu > kPreciseExponentFrom;
  const TwoDouble mu = precise ? scaled_rlog(a, x) : TwoDouble{plain_mu, 0.0};
  // Near the edge of the expansion on the lower side and for the smallest
  // shapes its truncation reaches 1.5e-13 of P (a = 20, x/a = 0.6); the
  // Taylor series for P from Stirling's front factor is exact to the
  // rounding there.
  const bool lower_edge = sigma > kLowerEdgeDeviation && a < kLowerEdgeShapeBelow && level == 1;
  if (abs_sigma <= kMaxUniformDeviation && !lower_edge) {
    return uniform_expansion(a, lambda, sigma, psi, mu, eps, level);
  }
  const double v = (1.0 / a) * (1.0 / a);
  const double correction = (((0.75 * v - 1.0) * v + 3.5) * v - 105.0) / (1260.0 * a);
  double exponential = 0.0;
  if (precise) {
    const TwoDouble theta = two_sum(correction, -mu.high);
    exponential = exp_of(two_sum(theta.high, theta.low - mu.low));
  } else {
    exponential = std::exp(correction - plain_mu);
  }
  const double front = kInvSqrtTwoPi * std::sqrt(a) * exponential;
  return from_front_factor(a, x, front, tau, eps, kLargeArgumentLimit[k]);
}

int level_of(int acc_ind) noexcept {
  if (acc_ind == 0) return 1;
  if (acc_ind == 1) return 2;
  return 3;
}

// The region map; gratio returns its pair.
inline Probabilities region_map(double a, double x, int acc_ind) noexcept {
  const double eps = spmpar(1);

  // NaN would pass every check below (each comparison with it is false); it
  // gives NaN for both ratios, whatever the other argument.
  if (std::isnan(a) || std::isnan(x)) return {kNaN, kNaN};
  if (a < 0.0) return Probabilities::error();
  if (x < 0.0) return Probabilities::error();
  // Exact comparisons intended in the checks that follow: zero arguments.
  if (a == 0.0 && x == 0.0) return Probabilities::error();
  // A zero argument decides the pair even when the other one is infinite
  // (where the product would be NaN). A product a x that merely underflows
  // decides nothing: P(1e-5, 1e-320) is 0.9927 and P(1e-200, 1e-200) is
  // 1 - 4.6e-198, so such pairs go through the region map, whose methods
  // stay finite there (the small-x series for a < 1; for a >= 1 the front
  // factor underflows to the exact pair).
  if (a == 0.0 || x == 0.0) return saturated(a, x);
  if (std::isinf(a)) return std::isinf(x) ? Probabilities{kNaN, kNaN} : Probabilities{0.0, 1.0};
  if (std::isinf(x)) return {1.0, 0.0};

  const int level = level_of(acc_ind);
  const auto k = static_cast<std::size_t>(level - 1);
  const double tau = kTargetAccuracy[k] > eps ? kTargetAccuracy[k] : eps;
  const double large_shape_limit = kLargeShapeLimit[k];
  const double large_argument = kLargeArgumentLimit[k];

  if (a < 1.0) {
    // Exact comparison intended: the half-shape formula serves a = 1/2 only.
    if (a == 0.5) return half_shape(x);
    if (x < kSmallXLimit) return small_x_series(a, x, tau);
    // Beyond x = 32 the rounding of the exponent's sum is kept.
    const double a_ln_x = a * std::log(x);
    const double u =
        x > kPreciseExponentFrom ? a * exp_of(two_sum(a_ln_x, -x)) : a * std::exp(a_ln_x - x);
    // Exact comparison intended: an underflowed front factor.
    if (u == 0.0) return {1.0, 0.0};
    const double front = u * (1.0 + gam1(a));
    return continued_fraction_q(a, x, front, tau, eps);
  }
  if (a >= large_shape_limit) return large_shape(a, x, tau, eps, level, k);
  if (a > x || x >= large_argument) {
    const double front = power_exponential(a, x) / gamma(a);
    return from_front_factor(a, x, front, tau, eps, large_argument);
  }
  // Here 1 <= a <= x < X and a < A, so 2a is well inside 32 bits; the checked
  // truncation still guards the conversion.
  const auto n2 = truncate_to_int32(2.0 * a);
  // Exact comparison intended: 2a is an integer exactly when it survives the
  // truncation unchanged.
  if (n2 && static_cast<double>(*n2) == 2.0 * a) return finite_sum(a, x, *n2);
  const double front = power_exponential(a, x) / gamma(a);
  return from_front_factor(a, x, front, tau, eps, large_argument);
}

}  // namespace

Probabilities gratio(double a, double x, int acc_ind) noexcept {
  // The pair is rebuilt from its two members: written so, each region's
  // result leaves in registers, where returning the merged pair directly
  // sent it through the stack as two halves read back as one (a stall of
  // the store-to-load forwarding on every call).
  const Probabilities r = region_map(a, x, acc_ind);
  return {r.p, r.q};
}

}  // namespace dravic
