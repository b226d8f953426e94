// The gamma and central chi-square cumulative distributions.
//
// cumgam(x, a) is the gamma distribution with shape a and unit scale at x:
// P(a, x) and Q(a, x) from the incomplete gamma ratio at its highest accuracy
// level (target 5e-15). For x <= 0 the pair is (0, 1) whatever the shape,
// negative shapes included, and the ratio is not consulted; otherwise its
// result passes through unchanged, the error value for a < 0 included.
//
// cumchi(x, df) is the central chi-square distribution with df degrees of
// freedom, the gamma distribution with shape df/2 at x/2. Halving is exact
// except for a bound below 2^-1021, which would lose bits (the smallest
// subnormal halves to 0). There, for a shape a = df/2 below 1, P(a, x/2) is
// far above the underflow range (1.4e-81 at the smallest subnormal with
// df = 0.5; exactly 1 for a = 0, all mass at 0), and it is its leading term
// (x/2)^a / Gamma(a + 1), taken in logarithms from ln x - ln 2: the series'
// next term is below 1e-308 of it. P comes first when it is below 1/2, else
// Q = 1 - (x/2)^a / Gamma(a + 1) through rexp and gam1. For a >= 1 the ratio
// is below 1e-308 there and the rounded halving is harmless.
#include "gamma/cumulative.h"

#include <cmath>

#include "base/constants.h"
#include "gamma/gratio.h"
#include "special/gamma_family.h"
#include "special/residuals.h"

namespace dravic {
namespace {

constexpr int kFullAccuracy = 0;

// P(a, x/2) and Q(a, x/2) for 0 <= a < 1 and 0 < x < 2^-1021 (a = 0, all
// mass at 0, gives exactly 1 and 0).
Probabilities leading_term_pair(double x, double a) noexcept {
  const double zeta = a * (std::log(x) - kLn2);
  const double residual = gam1(a);  // 1/Gamma(a + 1) - 1
  const double reciprocal_gamma = residual + 1.0;
  const double p = std::exp(zeta) * reciprocal_gamma;
  if (p < 0.5) return {p, complement(p)};
  const double q = 0.0 - (rexp(zeta) * reciprocal_gamma + residual);  // +0 for a = 0
  return {complement(q), q};
}

}  // namespace

Probabilities cumgam(double x, double a) noexcept {
  if (x <= 0.0) return {0.0, 1.0};
  return gratio(a, x, kFullAccuracy);
}

Probabilities cumchi(double x, double df) noexcept {
  const double half_shape = df * 0.5;
  if (x > 0.0 && x < kExactHalvingFrom && half_shape >= 0.0 && half_shape < 1.0) {
    return leading_term_pair(x, half_shape);
  }
  const double half_bound = x * 0.5;
  return cumgam(half_bound, half_shape);
}

}  // namespace dravic
