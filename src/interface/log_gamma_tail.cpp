// The incomplete gamma ratios on the log scale, for tails far below the
// range of doubles.
//
// With t = y^a e^-y / Gamma(a + 1) (its logarithm in two doubles: the
// library's centre exponents, free of the cancellation between a ln y, y and
// ln Gamma(a + 1), or for a subnormal y a ln y from the binary exponent and
// fraction of y),
//
//   P(a, y) = t S,      S = 1 + y/(a + 1) + y^2/((a + 1)(a + 2)) + ...
//   Q(a, y) = t a C,    C = 1/(y + 1 - a - 1(1 - a)/(y + 3 - a - 2(2 - a)/(y + 5 - a - ...)))
//
// (the power series of the lower ratio, and Legendre's continued fraction
// of the upper one, evaluated by the modified Lentz method). S is used where
// y < a + 1 (its terms fall from the first), C where y >= a + 1 (its
// convergents settle within a few dozen steps once y exceeds a by a few
// square roots of a, and within about sqrt(a) steps at the edge). The other
// tail comes as its complement, ln Q = log1p(-P) (or ln P = log1p(-Q)). Where
// y >= a + 1, P is at least about 1/2 and that complement is accurate; where
// y < a + 1 with a small shape, Q can be small (2e-4 at a = 0.001, y = 1) and
// loses up to 1e-16 / Q of itself, but a deep upper tail (y far beyond the
// shapes of its largest contributions) meets such indices only far out in its
// weights, where they add nothing.
//
// Accuracy: S and C to 1e-17 of themselves, so each factor's logarithm
// carries an absolute error of a few units of 1e-16; the term's logarithm
// carries a few units of 1e-16 of its own size. Both loops stop after 10^6
// steps at the latest (reached only with y within a few units of a above
// 1e11, far outside the shapes a deep tail brings).
#include "interface/log_gamma_tail.h"

#include <cmath>

#include "base/constants.h"
#include "noncentral/centre_exponents.h"
#include "special/gamma_family.h"

namespace dravic {
namespace {

constexpr double kTolerance = 1e-17;
constexpr int kMostSteps = 1000000;
constexpr double kLentzTiny = 1e-300;
constexpr double kSmallShape = 1.5;  // gam1 serves shapes up to 1.5

// The lower series S for y < a + 1.
double lower_series(double a, double y) noexcept {
  double sum = 1.0;
  double term = 1.0;
  double shape = a;
  for (int k = 0; k < kMostSteps; ++k) {
    shape = shape + 1.0;
    term = term * (y / shape);
    sum = sum + term;
    if (!(term > kTolerance * sum)) break;
  }
  return sum;
}

// Legendre's continued fraction C for the upper ratio, for y >= a + 1.
double upper_fraction(double a, double y) noexcept {
  double b = y + 1.0 - a;
  double c = 1.0 / kLentzTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < kMostSteps; ++i) {
    const double id = static_cast<double>(i);
    const double an = -id * (id - a);
    b = b + 2.0;
    d = an * d + b;
    if (std::fabs(d) < kLentzTiny) d = kLentzTiny;
    c = b + an / c;
    if (std::fabs(c) < kLentzTiny) c = kLentzTiny;
    d = 1.0 / d;
    const double delta = d * c;
    h = h * delta;
    if (std::fabs(delta - 1.0) < kTolerance) break;
  }
  return h;
}

}  // namespace

TwoDouble log_shape_term(double a, double x) noexcept {
  if (x >= kExactHalvingFrom) return log_gamma_term(a, x * 0.5);
  // ln y = ln x - ln 2, whose high parts are multiples of kLn2High.
  const TwoDouble ln_x = split_log(x);
  const TwoDouble product = two_product(a, ln_x.high - kLn2High);
  const double ln_gamma = a <= kSmallShape ? -std::log1p(gam1(a)) : alngam(a + 1.0);
  return two_sum(product.high, ((product.low + a * (ln_x.low - kLn2Low)) - x * 0.5) - ln_gamma);
}

double log_gamma_tail_factor(double a, double y, bool lower, TwoDouble log_term) noexcept {
  const bool series = y < a + 1.0;
  if (series == lower) {
    // The tail the method gives directly.
    return series ? std::log(lower_series(a, y)) : std::log(a) + std::log(upper_fraction(a, y));
  }
  // The other tail, at least about 1/3, as the complement.
  const double own_factor =
      series ? std::log(lower_series(a, y)) : std::log(a) + std::log(upper_fraction(a, y));
  const double log_own = log_term.high + (log_term.low + own_factor);
  const double log_other = std::log1p(-std::exp(log_own));
  return (log_other - log_term.high) - log_term.low;
}

}  // namespace dravic
