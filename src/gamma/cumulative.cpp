// The gamma and central chi-square cumulative distributions.
//
// cumgam(x, a) is the gamma distribution with shape a and unit scale at x:
// P(a, x) and Q(a, x) from the incomplete gamma ratio at its highest accuracy
// level (target 5e-15). For x <= 0 the pair is (0, 1) whatever the shape,
// negative shapes included, and the ratio is not consulted; otherwise its
// result passes through unchanged, the error value for a < 0 included.
//
// cumchi(x, df) is the central chi-square distribution with df degrees of
// freedom, the gamma distribution with shape df/2 at x/2 (both halvings are
// exact).
#include "gamma/cumulative.h"

#include "gamma/gratio.h"

namespace dravic {
namespace {

constexpr int kFullAccuracy = 0;

}  // namespace

Probabilities cumgam(double x, double a) noexcept {
  if (x <= 0.0) return {0.0, 1.0};
  return gratio(a, x, kFullAccuracy);
}

Probabilities cumchi(double x, double df) noexcept {
  const double half_shape = df * 0.5;
  const double half_bound = x * 0.5;
  return cumgam(half_bound, half_shape);
}

}  // namespace dravic
