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

#include "interface/log_mixture.h"
#include "noncentral/cumchn.h"

namespace dravic {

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
  const TwoDouble l =
      log_mixture(x, df, nonc, upper ? MixtureQuantity::upper_tail : MixtureQuantity::lower_tail);
  return l.high + l.low;  // NaN where the log-scale sum does not reach
}

double log_density_at(double x, double df, double nonc) noexcept {
  const TwoDouble l = log_mixture(x, df, nonc, MixtureQuantity::density);
  return l.high + l.low;
}

}  // namespace dravic
