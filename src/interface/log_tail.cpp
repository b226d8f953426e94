// The tails on the log scale and the density's logarithm, from the rule or
// the mixture.
//
// Where the steepest-descent rule serves the values (log_tail.h) one pass
// gives the smaller tail, its logarithm at any depth (ln(bracket) - E0) and,
// beside it, the density and the slopes; elsewhere the tails are the
// cumulative's and their logarithm that of the value down to 2^-1022. Below
// 2^-1022 the logarithm comes from the rule wherever its path is
// concentrated (R >= 30), at every nonc, and otherwise from the mixture
// summed on the log scale (log_mixture.cpp), which is short there: R < 30
// means nonc x < 900, so the mixture's largest terms lie within the first
// 15 or so indices. So a deep log tail costs one pass of the rule (about 1.2
// tails) or a short sum, whatever nonc. Of the two tails, the larger one's
// logarithm is log1p of minus the smaller, so a log p near 0 keeps the digits
// of q. Subnormal df and nonc have ln q = ln(m E1(y) + lambda e^-y) (below).
// A tail the log-scale sum does not reach is NaN: undefined, not a false
// -inf.
#include "interface/log_tail.h"

#include <cmath>
#include <limits>
#include <optional>

#include "base/constants.h"
#include "gamma/gratio.h"
#include "interface/descent_values.h"
#include "interface/log_mixture.h"
#include "noncentral/cumchn.h"

namespace dravic {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRuleFromNonc = 1e3;
constexpr double kRuleAboveDf = 1e6;
constexpr double kRuleAboveX = 1e100;
// Beyond this product nonc x the mixture's largest terms lie past index 1e11,
// which its log-scale sum does not reach.
constexpr double kMixtureReach = 4e22;
constexpr double kTinyShape = 0x1p-1000;
constexpr double kDeepLogDensity = -100.0;
// A small tail with a larger exponent lies below 2^-1074 (its bracket is at
// most 1/2 there).
constexpr double kBelowEveryDouble = 750.0;
constexpr double kTinyShapeLargestX = 700.0;

bool finite_point(double x, double df) noexcept {
  return x > 0.0 && std::isfinite(x) && std::isfinite(df);
}

// The larger tail's logarithm from the smaller tail and its logarithm.
double log_of_larger(double small, double log_small) noexcept {
  if (small >= kLogScaleBelow || small == 0.0) return std::log1p(-small);
  return std::log1p(-std::exp(log_small));
}

// ln q for a shape m = df/2 and lambda = nonc/2 both below 2^-1001 (subnormal
// df and nonc, where the mixture's index-0 shape may round to 0): q =
// e^-lambda (Q(m, y) + lambda Q(1 + m, y) + ...) with Q(m, y) = m E1(y) (1 +
// O(m)), Q(1 + m, y) = e^-y (1 + O(m)) and the rest below lambda^2, so q =
// m E1(y) + lambda e^-y to within 1e-300 of itself. E1(y) = Q(eps, y) / eps
// (1 + O(eps ln y)) from the incomplete gamma ratio at eps = 2^-60; df and
// nonc are scaled by 2^1074 into integers, so nothing is subnormal on the
// way. For y up to 350, where E1(y) and e^-y are normal doubles.
double tiny_shape_log_upper(double x, double df, double nonc) noexcept {
  constexpr double kEpsilon = 0x1p-60;
  const double y = x * 0.5;
  const double e1 = gratio(kEpsilon, y, 0).q / kEpsilon;
  const double scaled =
      0.5 * std::ldexp(df, 1074) * e1 + 0.5 * std::ldexp(nonc, 1074) * std::exp(-y);
  return (std::log(scaled) - 1074.0 * kLn2High) - 1074.0 * kLn2Low;
}

}  // namespace

bool descent_values_serve(double x, double df, double nonc) noexcept {
  return nonc >= kRuleFromNonc || df > kRuleAboveDf || x > kRuleAboveX ||
         (nonc > 0.0 && nonc * x > kMixtureReach);
}

Probabilities interface_cumulative(double x, double df, double nonc) noexcept {
  const bool cumulative_uses_rule = nonc >= kRuleFromNonc && x <= kRuleAboveX && df <= kRuleAboveX;
  if (finite_point(x, df) && !cumulative_uses_rule && descent_values_serve(x, df, nonc)) {
    // Where the cumulative itself uses the rule (nonc from 1e3 on, x and df
    // up to 1e100) its value is the rule's already.
    if (const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantTail)) {
      const double other = complement(r->small);
      return r->lower ? Probabilities{r->small, other} : Probabilities{other, r->small};
    }
  }
  return noncentral_cumulative(x, df, nonc);
}

double log_tail(double x, double df, double nonc, bool upper, double& tail) noexcept {
  const Probabilities pr = interface_cumulative(x, df, nonc);
  tail = upper ? pr.q : pr.p;
  return log_tail_of(pr, x, df, nonc, upper);
}

double log_tail_of(const Probabilities& pr, double x, double df, double nonc, bool upper) noexcept {
  const double tail = upper ? pr.q : pr.p;
  if (std::isnan(pr.p) || std::isnan(pr.q)) return kNaN;
  const double other = upper ? pr.p : pr.q;
  if (other < tail) {
    if (other >= kLogScaleBelow || other == 0.0) return std::log1p(-other);
    return std::log1p(-std::exp(log_tail_of(pr, x, df, nonc, !upper)));
  }
  if (tail >= kLogScaleBelow) return std::log(tail);
  // The smaller tail below 2^-1022; x <= 0 and the infinities are exact ends.
  if (x <= 0.0) return upper ? 0.0 : -kInf;
  if (std::isinf(x)) return upper ? -kInf : 0.0;
  if (std::isinf(df)) return upper ? 0.0 : -kInf;
  // The rule wherever its path is concentrated (R >= 30), at every nonc:
  // a fixed cost where the log-scale sum walks sqrt(nonc x) indices.
  const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantTail);
  // Exact comparison intended: the rule's small tail is the one asked for.
  if (r && r->lower == !upper) return r->log_small;
  if (upper && df < kTinyShape && nonc < kTinyShape && x <= kTinyShapeLargestX) {
    return tiny_shape_log_upper(x, df, nonc);
  }
  const TwoDouble l =
      log_mixture(x, df, nonc, upper ? MixtureQuantity::upper_tail : MixtureQuantity::lower_tail);
  return l.high + l.low;  // NaN where the log-scale sum does not reach
}

std::optional<LogPair> deep_log_tails(double x, double df, double nonc) noexcept {
  const std::optional<double> e0 = descent_exponent(x, df, nonc);
  if (!e0 || !(*e0 > kBelowEveryDouble)) return std::nullopt;
  const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantTail);
  if (!r) return std::nullopt;
  return r->lower ? LogPair{r->log_small, -0.0} : LogPair{-0.0, r->log_small};
}

namespace {

// d ln f / dx from the rule's pass: with r = f(x; df + 2) / f(x; df), the
// Bessel form's derivative (I_nu' = I_(nu+1) + (nu/z) I_nu) gives -1/2 +
// (df/2 - 1)/x + nonc r / (2x).
double rule_log_slope(const DescentValues& r, double x, double df, double nonc) noexcept {
  const double ratio = std::exp(r.log_shifted_density - (r.log_density.high + r.log_density.low));
  return -0.5 + (0.5 * df - 1.0) / x + nonc * ratio / (2.0 * x);
}

// ln f from the rule, and beside it d ln f / dx where log_slope is not null;
// empty where the rule does not serve the point.
std::optional<TwoDouble> rule_log_density(double x, double df, double nonc,
                                          double* log_slope) noexcept {
  const unsigned want = log_slope != nullptr ? kWantDensity | kWantShiftedDensity : kWantDensity;
  const std::optional<DescentValues> r = descent_values(x, df, nonc, want);
  if (!r || std::isnan(r->log_density.high)) return std::nullopt;
  if (log_slope != nullptr) *log_slope = rule_log_slope(*r, x, df, nonc);
  return r->log_density;
}

// d ln T / d df for the tail asked from the rule's slope of the small tail S
// (for the larger tail T = 1 - S: -(dS/d df) / T).
double asked_df_slope(const DescentValues& r, bool upper, double log_tail) noexcept {
  if (r.lower == !upper) return r.df_slope;  // exact comparison intended: the small tail
  return -r.df_slope * std::exp(r.log_small - log_tail);
}

}  // namespace

TwoDouble log_density_pair(double x, double df, double nonc, double* log_slope) noexcept {
  if (descent_values_serve(x, df, nonc)) {
    if (const std::optional<TwoDouble> r = rule_log_density(x, df, nonc, log_slope)) return *r;
  }
  const TwoDouble l = log_mixture(x, df, nonc, MixtureQuantity::density, log_slope);
  // The mixture's exponent carries a few units of 1e-16 of its size: deep in
  // a tail (a density below e^-100) the rule, where its path is concentrated
  // (R >= 30), keeps more of it.
  if (l.high < kDeepLogDensity) {
    if (const std::optional<TwoDouble> r = rule_log_density(x, df, nonc, log_slope)) return *r;
  }
  return l;
}

double log_density_at(double x, double df, double nonc) noexcept {
  const TwoDouble l = log_density_pair(x, df, nonc);
  return l.high + l.low;
}

TailEvaluation evaluate_tail(double x, double df, double nonc, bool upper,
                             SlopeWanted slope) noexcept {
  TailEvaluation e{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
  if (finite_point(x, df) && descent_values_serve(x, df, nonc)) {
    unsigned want = kWantTail;
    if (slope == SlopeWanted::x) want |= kWantDensity | kWantShiftedDensity;
    if (slope == SlopeWanted::nonc) want |= kWantShiftedDensity | kWantDensity;
    if (slope == SlopeWanted::df) want |= kWantDfSlope;
    if (const std::optional<DescentValues> r = descent_values(x, df, nonc, want)) {
      const bool small_asked = r->lower == !upper;
      e.log_tail = small_asked ? r->log_small : log_of_larger(r->small, r->log_small);
      e.log_density = r->log_density.high + r->log_density.low;
      e.log_shifted_density = r->log_shifted_density;
      if (slope == SlopeWanted::x) e.log_density_slope = rule_log_slope(*r, x, df, nonc);
      if (slope == SlopeWanted::nonc) {
        // f(x; df + 4) = (x / nonc) f(x; df) - (df / nonc) f(x; df + 2), the
        // Bessel functions' recurrence.
        const double inverse_ratio =
            std::exp((r->log_density.high + r->log_density.low) - r->log_shifted_density);
        e.shifted_ratio = (x / nonc) * inverse_ratio - df / nonc;
      }
      e.df_slope = asked_df_slope(*r, upper, e.log_tail);
      return e;
    }
  }
  double tail = 0.0;
  e.log_tail = log_tail(x, df, nonc, upper, tail);
  if (slope == SlopeWanted::x) {
    const TwoDouble l = log_density_pair(x, df, nonc, &e.log_density_slope);
    e.log_density = l.high + l.low;
  }
  if (slope == SlopeWanted::nonc) {
    // The mixture's f(x; df + 4) is its f(x; df + 2) with the weights
    // shifted, sum_i (i / (nonc/2)) w_i f_i: the ratio is the terms' mean
    // index over nonc/2, the mean index the mean shape less (df + 2)/2,
    // read off d ln f / dx = (mean shape - 1)/x - 1/2.
    double log_slope = kNaN;
    const TwoDouble l = log_density_pair(x, df + 2.0, nonc, &log_slope);
    e.log_shifted_density = l.high + l.low;
    const double mean_shape = 1.0 + x * (log_slope + 0.5);
    e.shifted_ratio = (mean_shape - 0.5 * (df + 2.0)) / (0.5 * nonc);
  }
  if (slope == SlopeWanted::df) {
    // The mixture has no slope in df; the rule's serves Newton's iteration
    // wherever its path is concentrated (R >= 30), the tail staying the
    // mixture's.
    if (const std::optional<DescentValues> r = descent_values(x, df, nonc, kWantDfSlope)) {
      e.df_slope = asked_df_slope(*r, upper, e.log_tail);
    }
  }
  return e;
}

}  // namespace dravic
