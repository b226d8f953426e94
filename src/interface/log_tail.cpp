// One tail on the log scale: the logarithm of the cumulative's own value
// wherever that tail is at least 2^-1022 (the cumulative's relative accuracy
// becomes the absolute accuracy of the logarithm), and the mixture summed on
// the log scale below that, where the value itself would leave the double
// range (log_mixture.cpp). Of the two tails, the larger one's logarithm is
// log1p of minus the smaller, so a log p near 0 keeps the digits of q. A tail
// below 2^-1022 beyond the log-scale sum's reach (log_mixture.h) is NaN:
// undefined, not a false -inf.
#include "interface/log_tail.h"

#include <cmath>
#include <limits>
#include <optional>

#include "interface/descent_values.h"
#include "interface/log_mixture.h"
#include "noncentral/cumchn.h"

namespace dravic {
namespace {

// Beyond this product nonc x the mixture's largest terms lie past index 1e11,
// which its log-scale sum does not reach.
constexpr double kMixtureReach = 4e22;

}  // namespace

bool descent_values_serve(double x, double df, double nonc) noexcept {
  (void)df;
  return nonc >= kDescentValuesFromNonc || (nonc > 0.0 && nonc * x > kMixtureReach);
}

double log_tail(double x, double df, double nonc, bool upper, double& tail) noexcept {
  const Probabilities pr = noncentral_cumulative(x, df, nonc);
  tail = upper ? pr.q : pr.p;
  return log_tail_of(pr, x, df, nonc, upper);
}

double log_tail_of(const Probabilities& pr, double x, double df, double nonc, bool upper) noexcept {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double tail = upper ? pr.q : pr.p;
  if (std::isnan(pr.p) || std::isnan(pr.q)) return std::numeric_limits<double>::quiet_NaN();
  const double other = upper ? pr.p : pr.q;
  if (other < tail) {
    // The larger tail: log1p of minus the smaller one.
    if (other >= kLogScaleBelow || other == 0.0) return std::log1p(-other);
    return std::log1p(-std::exp(log_tail_of(pr, x, df, nonc, !upper)));
  }
  if (tail >= kLogScaleBelow) return std::log(tail);
  // The smaller tail below 2^-1022; x <= 0 and the infinities are exact ends.
  if (x <= 0.0) return upper ? 0.0 : -kInf;
  if (std::isinf(x)) return upper ? -kInf : 0.0;
  if (std::isinf(df)) return upper ? 0.0 : -kInf;
  if (descent_values_serve(x, df, nonc)) {
    const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantTail);
    // Exact comparison intended: the rule's small tail is the one asked for.
    if (r && r->lower == !upper) return r->log_small;
  }
  const TwoDouble l =
      log_mixture(x, df, nonc, upper ? MixtureQuantity::upper_tail : MixtureQuantity::lower_tail);
  return l.high + l.low;  // NaN where the log-scale sum does not reach
}

TwoDouble log_density_pair(double x, double df, double nonc) noexcept {
  if (descent_values_serve(x, df, nonc)) {
    const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantDensity);
    if (r && !std::isnan(r->log_density.high)) return r->log_density;
  }
  return log_mixture(x, df, nonc, MixtureQuantity::density);
}

double log_density_at(double x, double df, double nonc) noexcept {
  const TwoDouble l = log_density_pair(x, df, nonc);
  return l.high + l.low;
}

}  // namespace dravic
