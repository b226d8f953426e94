// Summation of the Poisson mixture outward from its centre index m.
//
// With a_j = df/2 + j, y = x/2, the Poisson weights w_j and the central
// probabilities P_j = P(a_j, y), Q_j = Q(a_j, y), the noncentral chi-square
// cumulative is p = sum_j w_j P_j and its complement q = sum_j w_j Q_j. One
// central pair is known at the centre; every other P_j and Q_j follows from
// the exact recurrences through the terms t_j = y^a_j e^-y / Gamma(a_j + 1):
//
//   stepping down  t_(j-1) = t_j (a_j / y),          A = t_(m-1) + ... + t_(j-1)
//                  P_(j-1) = P_m + A,                Q_(j-1) = Q_m - A
//   stepping up    t_(j+1) = t_j (y / a_(j+1)),      B = t_m + ... + t_(j-1)
//                  P_j     = P_m - B,                Q_j     = Q_m + B
//
// and the weights from w_(j-1) = w_j (j / lambda), w_(j+1) = w_j (lambda / (j+1)).
// The caller sums the smaller tail only, so the value carried is always the
// small one: additive in the direction in which it grows (down for P, up for
// Q), subtractive in the other. A subtractive value that falls to 64 units
// of rounding of the centre value (2^-46 of it) or below is exhausted: it has
// no correct digit left, and the rest of that direction is smaller still.
//
// Stopping. In each direction the ratio of successive contributions
// r_j = w_j V_j / (w_(j-1) V_(j-1)) falls monotonically as the index moves
// away from the centre: the Poisson factor does, and so does the ratio of
// neighbouring central probabilities (the gamma family is ordered by
// likelihood ratio in its shape, so its hazard and reversed hazard are
// monotone in it). The contributions therefore rise, peak and fall, and once
// they fall with ratio r < 1 everything not yet added is at most the last
// contribution c times r / (1 - r) = c^2 / (c_prev - c). A direction stops
// when that bound is below 1e-17 of the running sum, or below 1e-317 in
// absolute terms (whatever is left is then beneath the range the routine
// serves, values of 1e-300 and up); never while the contributions still rise.
// It also stops at index 0, when the weights underflow to 0, and at the
// caller's step limit.
//
// The loop. Where the centre is unscaled (every centre whose term is above
// e^-600) each direction and kind (additive, subtractive) has its own loop,
// lean because a step is all of the work: the sign of the carried value is
// folded into the term (negative in a subtractive direction, which changes no
// bit of the magnitudes), so V_j = V_m + accumulated either way; j is stepped
// as a double (exact below 2^53); the ratios j / lambda and a_j / y (or
// their inverses) depend on j alone, so the divisions run beside the carried
// chains, each of which sees one multiplication or addition per step; the
// remainder bound, which needs a division, is tested once every 4 steps, on
// the group's last two contributions, so a direction may add up to 3
// contributions beyond the first at which the bound holds (each only brings
// the sum nearer its limit).
// The term's two roundings per step fall differently from those of (t a) / y,
// so results differ from that order in the last bits only.
//
// Scaling. When the centre lies deep in a tail its term and probability are
// held times 2^scale. Powers of two scale exactly, so the recurrences run
// unchanged on the scaled values; each contribution is unscaled as it is
// added to the (unscaled) sum. While scale > 0 the carried values are kept
// between 2^-81 and 2^-80 once they reach it, by lowering the scale after each
// step: then no step can overflow (a step multiplies the term by at most
// a_j / y < 2^1092 where the caller lets a scaled centre through), products
// with the weights stay representable, and once the scale reaches 0 the values
// are the plain ones, at most 1. This rare case keeps one general loop that
// tests every step.
#include "noncentral/mixture_sum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dravic {
namespace {

constexpr double kTolerance = 1e-17;
constexpr double kNegligible = 1e-317;
// 64 units of rounding of the centre value (2^-46).
constexpr double kExhausted = 0x1p-46;
constexpr double kScaledCeiling = 0x1p-80;
constexpr std::int32_t kCeilingExponent = 80;
// Steps between two tests of the remainder bound in the unscaled loops.
constexpr std::int64_t kGroup = 4;

// A direction may stop after `contribution`, which followed `previous`:
// exactly 0 (the weights have underflowed), or falling with a negligible
// bound contribution^2 / (previous - contribution) on the rest.
bool remainder_negligible(double contribution, double previous, double sum) noexcept {
  if (contribution == 0.0) return true;  // exact: every later weight is 0 too
  if (!(contribution < previous)) return false;
  const double remainder = contribution * (contribution / (previous - contribution));
  return remainder <= kTolerance * sum || remainder < kNegligible;
}

// The carried quantities of an unscaled sum; term and accumulated are signed
// (negative in a subtractive direction).
struct Unscaled {
  double w;
  double term;
  double accumulated;
  double sum;
  double last;      // the last contribution
  double previous;  // the one before it
};

// One step of an unscaled sum from index jd to jd - 1 (backward) or jd + 1
// (forward). Returns false, having added nothing, where a subtractive value
// is exhausted.
template <bool kBackward, bool kSubtractive>
inline bool unscaled_step(Unscaled& s, double& jd, double df, double y, double lambda,
                          double centre_value, double exhausted) noexcept {
  double value = 0.0;
  if constexpr (kBackward) {
    const double weight_ratio = jd / lambda;
    const double term_ratio = ((df + 2.0 * jd) * 0.5) / y;
    s.w = s.w * weight_ratio;
    s.term = s.term * term_ratio;
    s.accumulated = s.accumulated + s.term;
    value = centre_value + s.accumulated;
    jd = jd - 1.0;
  } else {
    jd = jd + 1.0;
    const double weight_ratio = lambda / jd;
    const double term_ratio = y / ((df + 2.0 * jd) * 0.5);
    s.w = s.w * weight_ratio;
    value = centre_value + s.accumulated;
    s.term = s.term * term_ratio;
    s.accumulated = s.accumulated + s.term;
  }
  // An additive value is at least the centre value; only a subtractive one
  // can reach the rounding of the centre value (its true value may be 0, as
  // for df = 0).
  if (kSubtractive && !(value > exhausted)) return false;
  const double contribution = s.w * value;
  s.sum = s.sum + contribution;
  s.previous = s.last;
  s.last = contribution;
  return true;
}

// One direction of an unscaled sum, at most n steps.
template <bool kBackward, bool kSubtractive>
MixtureSum sum_unscaled(const MixtureCentre& centre, std::int64_t n, double sum) noexcept {
  const double df = centre.df;
  const double y = centre.y;
  const double lambda = centre.lambda;
  const double centre_value = centre.value;
  const double exhausted = kExhausted * centre_value;
  const double signed_term = kSubtractive ? -centre.term : centre.term;
  const double centre_contribution = centre.weight * centre_value;
  const double accumulated = kBackward ? 0.0 : signed_term;
  Unscaled s{centre.weight, signed_term,         accumulated,
             sum,           centre_contribution, centre_contribution};
  double jd = static_cast<double>(centre.m);
  std::int64_t k = 0;
  while (k + kGroup <= n) {
    for (std::int64_t i = 0; i < kGroup; ++i) {
      if (!unscaled_step<kBackward, kSubtractive>(s, jd, df, y, lambda, centre_value, exhausted))
        return {s.sum, k + i + 1};
    }
    k += kGroup;
    if (remainder_negligible(s.last, s.previous, s.sum)) return {s.sum, k};
  }
  // The last steps before the limit (or index 0): the direction ends anyway.
  for (; k < n; ++k) {
    if (!unscaled_step<kBackward, kSubtractive>(s, jd, df, y, lambda, centre_value, exhausted))
      return {s.sum, k + 1};
  }
  return {s.sum, k};
}

struct Carried {
  double centre_value;  // V_m (scaled)
  double accumulated;   // A or B (scaled)
  double term;          // t (scaled)
  double previous;      // the last contribution (scaled)
  std::int32_t scale;
};

void lower_scale(Carried& c) noexcept {
  if (c.scale <= 0) return;
  const double largest = c.centre_value + c.accumulated + c.term;
  if (!(largest > kScaledCeiling)) return;
  int exponent = 0;  // largest = f 2^exponent, 0.5 <= f < 1
  std::frexp(largest, &exponent);
  // Down to at most the ceiling, never below scale 0.
  const std::int32_t shift = std::min(c.scale, exponent + kCeilingExponent);
  c.centre_value = std::ldexp(c.centre_value, -shift);
  c.accumulated = std::ldexp(c.accumulated, -shift);
  c.term = std::ldexp(c.term, -shift);
  c.previous = std::ldexp(c.previous, -shift);
  c.scale -= shift;
}

// One direction of a scaled sum, tested after every step.
MixtureSum sum_scaled(const MixtureCentre& centre, bool backward, std::int64_t limit,
                      double sum) noexcept {
  // The summed value grows in this direction (P stepping down, Q stepping up).
  const bool grows = backward == centre.lower;
  const double df = centre.df;
  const double y = centre.y;
  const double lambda = centre.lambda;

  double w = centre.weight;
  Carried c{centre.value, backward ? 0.0 : centre.term, centre.term, centre.weight * centre.value,
            centre.scale};
  std::int64_t j = centre.m;
  std::int64_t k = 0;
  while (k < limit) {
    ++k;
    double value;
    if (backward) {
      const double jd = static_cast<double>(j);
      w = w * (jd / lambda);
      c.term = (c.term * ((df + 2.0 * jd) * 0.5)) / y;
      c.accumulated = c.accumulated + c.term;
      value = grows ? c.centre_value + c.accumulated : c.centre_value - c.accumulated;
      j = j - 1;
    } else {
      j = j + 1;
      const double jd = static_cast<double>(j);
      w = w * (lambda / jd);
      value = grows ? c.centre_value + c.accumulated : c.centre_value - c.accumulated;
      c.term = (c.term * y) / ((df + 2.0 * jd) * 0.5);
      c.accumulated = c.accumulated + c.term;
    }
    if (!(value > kExhausted * c.centre_value)) break;
    const double contribution = w * value;
    const double unscaled = c.scale == 0 ? contribution : std::ldexp(contribution, -c.scale);
    sum = sum + unscaled;
    if (backward && j == 0) break;
    if (contribution == 0.0) break;  // exact: the weights have underflowed
    if (contribution < c.previous) {
      const double ratio = contribution / c.previous;
      const double remainder = unscaled * (ratio / (1.0 - ratio));
      if (remainder <= kTolerance * sum || remainder < kNegligible) break;
    }
    c.previous = contribution;
    lower_scale(c);
  }
  return {sum, k};
}

}  // namespace

MixtureSum sum_mixture_direction(const MixtureCentre& centre, MixtureDirection direction,
                                 std::int64_t limit, double sum) noexcept {
  const bool backward = direction == MixtureDirection::kBackward;
  if (backward && centre.m == 0) return {sum, 0};  // no index below 0
  if (centre.scale != 0) return sum_scaled(centre, backward, limit, sum);
  // The summed value grows down for P and up for Q.
  if (backward) {
    // At most m steps: the last adds index 0.
    const std::int64_t n = std::min(limit, centre.m);
    return centre.lower ? sum_unscaled<true, false>(centre, n, sum)
                        : sum_unscaled<true, true>(centre, n, sum);
  }
  return centre.lower ? sum_unscaled<false, true>(centre, limit, sum)
                      : sum_unscaled<false, false>(centre, limit, sum);
}

}  // namespace dravic
