// Settling a search value of the distribution driver by a tail bound.
//
// The driver's searches evaluate p(x, df, nonc) - target at trial points
// that often lie deep in a tail, where the difference is already fixed to
// the last bit: where p < target 2^-54 the rounded difference is -target,
// and where q < 2^-55 the complement (0.5 - q) + 0.5 is exactly 1, so the
// difference is 1 - target. The mixture would spend thousands of steps
// there (its terms are tiny but its sums run their full course).
//
// The Chernoff bound decides those cases in a few operations: for every
// t > 0, P(X <= x) <= e^(tx) E[e^(-tX)] and P(X > x) <= e^(-tx) E[e^(tX)],
// with E[e^(uX)] = (1 - 2u)^(-df/2) exp(nonc u / (1 - 2u)). Writing s for
// 1 + 2t (lower tail) or 1 - 2t (upper tail), both bounds read
//
//   ln B(s) = (s - 1) x / 2 - (df / 2) ln s - nonc (s - 1) / (2 s),
//
// valid for any s > 1 (lower) or 0 < s < 1 (upper), and smallest at the
// root s = (df + sqrt(df^2 + 4 x nonc)) / (2 x) of x s^2 - df s - nonc = 0,
// which lies above 1 exactly when x < df + nonc. Any s of the right side
// gives a true bound, so only the evaluation of ln B needs an allowance for
// rounding: 1e-12 of the sizes of its terms plus 1.
//
// The value is settled only where the mixture itself would sum the bounded
// tail (the one rule of tail_rule.cpp), where the bound is below e^-45 (about 2^-65) of target or
// of 1, far inside the 2^-54 and 2^-55 that suffice, so the mixture's own rounding cannot matter.
// On the lower side that needs target >= 1e-280: for smaller targets, 2^-54 of target is near the
// subnormal range, where the mixture's sum of millions of rounded contributions is not bounded that
// tightly. There the value is settled only where the bound is below e^-45 of
// 2^-1076, half the smallest subnormal: every contribution the mixture adds
// then rounds to 0, so its p is exactly 0 and the difference is -target.
//
// All this only on the mixture path and where the mixture's own values are
// accurate (0 < x <= 1e10, 0 < df <= 1e10, 0 < nonc < 2^32, the
// mixture's own limit: the central ratio it starts from then has a shape
// below 1e10, where the incomplete gamma ratio is measured to full accuracy,
// and the rounding of the centre term's exponent stays below 1e-4);
// elsewhere the caller evaluates the mixture. So the search sees exactly the
// values it would see anyway. Near the top of the noncentrality range a
// mixture evaluation sums millions of terms, so there the settled values
// save most of a search's time.
#include "driver/tail_bound.h"

#include <cmath>

#include "base/constants.h"
#include "noncentral/tail_rule.h"

namespace dravic {
namespace {

constexpr double kLargestArgument = 1e10;
constexpr double kSmallestTarget = 1e-280;
constexpr double kMargin = 45.0;
// ln(2^-1076) - kMargin: a lower tail bounded below this rounds to exactly 0.
constexpr double kLogVanishing = -1076.0 * kLn2 - kMargin;
constexpr double kRelativeSlack = 1e-12;
constexpr double kAbsoluteSlack = 1.0;

}  // namespace

std::optional<double> settled_search_value(double x, double df, double nonc,
                                           double target) noexcept {
  if (!(x > 0.0 && x <= kLargestArgument && df > 0.0 && df <= kLargestArgument &&
        nonc > kCentralBelow && nonc < kNoncLimit))
    return std::nullopt;
  const bool lower = x < df + nonc;
  const double s = (df + std::sqrt(df * df + 4.0 * x * nonc)) / (2.0 * x);
  if (lower ? !(s > 1.0) : !(s > 0.0 && s < 1.0)) return std::nullopt;
  const double t1 = (s - 1.0) * x * 0.5;
  const double t2 = df * 0.5 * std::log(s);
  const double t3 = nonc * (s - 1.0) / (2.0 * s);
  const double log_bound = (t1 - t2) - t3;
  const double slack =
      kRelativeSlack * (std::fabs(t1) + std::fabs(t2) + std::fabs(t3)) + kAbsoluteSlack;
  if (!(log_bound + slack < 0.0)) return std::nullopt;
  if (lower) {
    if (!(target >= 0.0)) return std::nullopt;  // a NaN target: evaluate
    const double limit = target >= kSmallestTarget ? std::log(target) - kMargin : kLogVanishing;
    // Settled only where the mixture sums p too; where it sums q below the
    // mean (small df), p is at least 1/4 and the bound never reaches here.
    if (log_bound + slack < limit && sums_lower_tail(x, df, nonc)) return 0.0 - target;
    return std::nullopt;
  }
  if (log_bound + slack < -kMargin) return 1.0 - target;
  return std::nullopt;
}

}  // namespace dravic
