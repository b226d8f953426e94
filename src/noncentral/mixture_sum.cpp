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
// when that bound is below 1e-17 of the running sum, or below 2^-1060
// (8.3e-320) in absolute terms (whatever is left is then below 4e-12 of the
// smallest normal double, so a result from 2^-1022 up keeps 11 digits);
// never while the contributions still rise.
// It also stops at index 0, when the weights underflow to 0, and at the
// caller's step limit.
//
// The loop. A step is all of the work, so each direction and kind (additive,
// subtractive; scaled or not) has its own loop: the sign of the carried value
// is folded into the term (negative in a subtractive direction, which
// changes no bit of the magnitudes), so V_j = V_m + accumulated either way;
// j is stepped as a double (exact below 2^53); the ratios j / lambda and
// a_j / y (or their inverses) depend on j alone, so they are formed for a
// group of 16 steps at a time, two divisions to a vector instruction where
// the compiler offers vectors (the same IEEE divisions, so the same bits as
// one at a time), and the carried chains each see one multiplication or
// addition per step; the remainder bound is tested once per group, on its
// last two contributions, so a direction may add up to 15 contributions
// beyond the first at which the bound holds (each only brings the sum nearer
// its limit). Per step the divider then has one vector division to do, the
// floor of the loop's cost; the test itself is compared without a division
// in a plain sum. The few terms a long group adds cost less than the tests
// it saves. The term's two roundings per step fall
// differently from those of (t a) / y, so results differ from that order in
// the last bits only.
//
// The shapes' rounding. a_j = df/2 + j is a double only where df/2 has no
// bits below the unit of a_j; otherwise a_j is rounded, and by the same
// amount e for every j of a binade (the bits of df/2 that j's magnitude
// pushes out do not change with j). Each step's ratio would then carry the
// same relative error e / a_j, a bias that adds up over the steps instead of
// averaging out: over the n steps from the centre to a deep tail's largest
// contributions (thousands at large nonc) up to n half-units of the ratio.
// The bias of one step is below half a
// unit of the ratio, so the ratio itself cannot be corrected; instead e is
// taken exactly (Knuth's sum), and after every fourth group the term is
// corrected for the errors of their 64 steps, t -+ t (e_1 + ... + e_64) / a
// (minus stepping up, where the ratios y / a came out too large for e > 0,
// plus stepping down), a the last shape. That subtraction rounds afresh on a
// varying value, so no bias is left; between corrections the term is off by
// at most 64 units of 1.1e-16 (a division per 64 steps, not per 16, keeps
// the divider free for the ratios), which does not add up; a direction of
// fewer than 64 steps, whose bias stays below 7e-15, is not corrected. The
// errors of a span are one error times 64 where the span lies in one binade
// of a_j. Where every a_j is exact (df an even or odd integer, or df/2
// exact at the scale of j) nothing is taken, and the results are those of
// the plain recurrences.
//
// Scaling. When the centre lies deep in a tail its term and probability are
// held times 2^scale. Powers of two scale exactly, so the recurrences run
// unchanged on the scaled values; each contribution is unscaled as it is
// added to the (unscaled) sum. While scale > 0 the carried values are kept
// between 2^-81 and 2^-80 once they reach it, by lowering the scale after each
// step: then no step can overflow (a step multiplies the term by at most
// a_j / y < 2^1092 where the caller lets a scaled centre through), products
// with the weights stay representable, and once the scale reaches 0 the values
// are the plain ones, at most 1. The powers of two are multiplications by
// doubles built from their bits wherever 2^-shift is a double (the same
// correctly rounded values as std::ldexp), and a contribution below 1 at a
// scale of 1075 or more unscales to 0 (below half the smallest subnormal).
// A scaled sum adds its contributions in its own scale, where they are normal
// doubles, and unscales that partial sum where it joins the running sum (in
// each stopping test and at the end): deep-tail contributions unscaled one by
// one are often subnormal, each rounded to a multiple of 2^-1074 and slow to
// compute. So a scaled step costs a few more operations than a plain one, not
// library calls or subnormal arithmetic.
#include "noncentral/mixture_sum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dravic {
namespace {

constexpr double kTolerance = 1e-17;
constexpr double kNegligible = 0x1p-1060;
// From here up the square of a contribution is a normal double.
constexpr double kSquareNormalFrom = 0x1p-400;
// 64 units of rounding of the centre value (2^-46).
constexpr double kExhausted = 0x1p-46;
constexpr double kScaledCeiling = 0x1p-80;
constexpr std::int32_t kCeilingExponent = 80;
// Steps between two tests of the remainder bound.
constexpr std::size_t kGroup = 16;
// Groups between two corrections of the term for the shapes' rounding.
constexpr int kGroupsPerCorrection = 4;
// Up to this shift 2^-shift is a double (the smallest subnormal is 2^-1074).
constexpr std::int32_t kLargestExactShift = 1074;
// Up to this scale 2^-1060 times 2^scale is a double (far beyond that).
constexpr std::int32_t kLargestNegligibleScale = 2045;

// A direction may stop after `contribution`, which followed `previous`
// (both as carried, scaled or not): exactly 0 (the weights have underflowed),
// or falling with a negligible bound contribution^2 / (previous -
// contribution) on the rest, which is `unscaled` (the contribution as added
// to the sum) times the ratio.
bool remainder_negligible(double unscaled, double contribution, double previous,
                          double sum) noexcept {
  if (contribution == 0.0) return true;  // exact: every later weight is 0 too
  if (!(contribution < previous)) return false;
  const double remainder = unscaled * (contribution / (previous - contribution));
  return remainder <= kTolerance * sum || remainder < kNegligible;
}

// remainder_negligible for a plain sum, where the contribution is its own
// unscaled value: the same bound compared without its division, as
// c^2 <= (1e-17 sum) (previous - c), wherever c^2 is a normal double (c of
// 2^-400 and up, where c^2 cannot reach 2^-1060 either). A product on the
// right that underflows only keeps the direction going. Below that the
// division form serves.
bool plain_remainder_negligible(double contribution, double previous, double sum) noexcept {
  if (!(contribution >= kSquareNormalFrom)) {
    return remainder_negligible(contribution, contribution, previous, sum);
  }
  if (!(contribution < previous)) return false;
  return contribution * contribution <= (kTolerance * sum) * (previous - contribution);
}

// The ratios of the weights and terms of the kGroup steps that start from
// index jd: backward, step i goes from index jd - i down; forward, it goes up
// to index jd + i + 1 (each ratio uses the index of the formula in the file's
// header). With a vector extension the divisions run two to an instruction,
// which the divider takes as fast as one; each lane is the same IEEE
// division as the scalar form.
using Ratios = std::array<double, kGroup>;

// `shape` receives the rounded a_j.
template <bool kBackward>
inline void group_ratios(double jd, double half_df, double y, double lambda, Ratios& weight_ratio,
                         Ratios& term_ratio, Ratios& shape) noexcept {
#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON))
  using Pair = double __attribute__((vector_size(16)));
  for (std::size_t half = 0; half < kGroup / 2; ++half) {
    const double first = static_cast<double>(2 * half);
    const Pair offset = {first, first + 1.0};
    const Pair j = kBackward ? jd - offset : jd + (offset + 1.0);
    const Pair a = half_df + j;
    const Pair wr = kBackward ? j / lambda : lambda / j;
    const Pair tr = kBackward ? a / y : y / a;
    weight_ratio[2 * half] = wr[0];
    weight_ratio[2 * half + 1] = wr[1];
    term_ratio[2 * half] = tr[0];
    term_ratio[2 * half + 1] = tr[1];
    shape[2 * half] = a[0];
    shape[2 * half + 1] = a[1];
  }
#else
  for (std::size_t i = 0; i < kGroup; ++i) {
    const double offset = static_cast<double>(i);
    const double j = kBackward ? jd - offset : jd + (offset + 1.0);
    const double a = half_df + j;
    weight_ratio[i] = kBackward ? j / lambda : lambda / j;
    term_ratio[i] = kBackward ? a / y : y / a;
    shape[i] = a;
  }
#endif
}

// The rounding error of a = half_df + j (a the rounded sum), exactly
// (Knuth's sum).
inline double shape_error(double half_df, double j, double a) noexcept {
  const double back = a - half_df;
  return (half_df - (a - back)) + (j - back);
}

// The exponent e of a positive normal double v = f 2^e, 0.5 <= f < 1 (as
// std::frexp gives it).
inline int exponent_of(double v) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7ffU) - 1022;
}

// Whether half_df + j is exact for every whole j with half_df + j up to
// `largest`: so where half_df is a multiple of the unit in the last place
// of `largest` (df an even or odd integer, for instance).
inline bool shapes_exact(double half_df, double largest) noexcept {
  if (!(largest >= 1.0 && largest < 0x1p52)) return false;
  const double unit = 0x1p-52 * static_cast<double>(std::uint64_t{1} << (exponent_of(largest) - 1));
  const double units = half_df / unit;  // exact: a division by a power of two
  return units == std::floor(units);    // exact comparison intended
}

// The sum of the rounding errors of the shapes a_j = half_df + j of the
// kGroupsPerCorrection groups that group_ratios formed from index jd on
// (the caller's span of 64 steps). The error is the same for every shape
// of a binade (a_j < 2^51 here, so j moves a_j by whole units of its last
// place), so where the span's first and last shapes share a binade it is
// 64 times the first one's; a span that straddles a power of two sums its
// 64. Shapes below 1 are half_df itself (j = 0), exact.
template <bool kBackward>
[[gnu::noinline]] double span_shape_errors(double jd, double half_df) noexcept {
  constexpr std::size_t kSpan = kGroup * static_cast<std::size_t>(kGroupsPerCorrection);
  const auto index = [jd](std::size_t i) {
    const double offset = static_cast<double>(i);
    return kBackward ? jd - offset : jd + (offset + 1.0);
  };
  const double first_j = index(0);
  const double first = half_df + first_j;
  const double last = half_df + index(kSpan - 1);
  if (first >= 1.0 && last >= 1.0 && exponent_of(first) == exponent_of(last)) {
    return static_cast<double>(kSpan) * shape_error(half_df, first_j, first);
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < kSpan; ++i) {
    const double j = index(i);
    sum = sum + shape_error(half_df, j, half_df + j);
  }
  return sum;
}

// 2^-shift for 0 <= shift <= 1074, built from its bits: a normal double up
// to shift 1022, a subnormal beyond.
inline double power_of_two_below_one(std::int32_t shift) noexcept {
  const auto s = static_cast<std::uint64_t>(shift);
  const std::uint64_t bits =
      shift <= 1022 ? (std::uint64_t{1023} - s) << 52 : std::uint64_t{1} << (1074U - s);
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// 2^-shift times v, as std::ldexp(v, -shift) gives it (0 <= shift): up to
// shift 1074 the power of two is a double, and one correctly rounded
// multiplication gives the same value without the library call.
inline double times_power_of_two(double v, std::int32_t shift) noexcept {
  if (shift <= kLargestExactShift) return v * power_of_two_below_one(shift);
  return std::ldexp(v, -shift);
}

// 2^shift times v for 0 <= shift <= 2046, v 0 or at least 2^-1074, where the
// result is a double: in two exact steps beyond shift 1023.
inline double times_power_of_two_above_one(double v, std::int32_t shift) noexcept {
  const auto power = [](std::int32_t e) {
    const std::uint64_t bits = static_cast<std::uint64_t>(1023 + e) << 52;
    double p = 0.0;
    std::memcpy(&p, &bits, sizeof p);
    return p;
  };
  if (shift <= 1023) return v * power(shift);
  return (v * power(1023)) * power(shift - 1023);
}

// The scale of a sum: the carried values are held times 2^scale, and
// `factor` is 2^-scale (0 where that is below the smallest double).
// `negligible` is 2^-1060 times 2^scale (exact: a power of two), 0 where the
// scale exceeds 2045.
struct Scale {
  std::int32_t scale;
  double factor;
  double negligible;

  explicit Scale(std::int32_t s) noexcept
      : scale(s),
        factor(s <= kLargestExactShift ? power_of_two_below_one(s) : 0.0),
        negligible(s <= kLargestNegligibleScale ? times_power_of_two_above_one(kNegligible, s)
                                                : 0.0) {}

  // v / 2^scale, as std::ldexp(v, -scale) gives it for v >= 0: where the
  // factor is 0, a v below 1 gives a value below half the smallest
  // subnormal, which rounds to 0.
  double unscale(double v) const noexcept {
    if (factor != 0.0) return v * factor;
    if (v < 1.0) return 0.0;
    return std::ldexp(v, -scale);
  }
};

// The stopping test of a scaled sum whose running sum is `sum` plus `pending`
// in its scale. Where all of it is pending, the test runs in the scale, on
// normal doubles (the same bound against 1e-17 of pending and against
// 2^-1060 times 2^scale); otherwise on the unscaled values, which deep in a tail are
// subnormal and slow.
bool scaled_remainder_negligible(double contribution, double previous, double pending, double sum,
                                 const Scale& scale) noexcept {
  if (sum == 0.0 && scale.negligible != 0.0) {
    if (contribution == 0.0) return true;  // exact: every later weight is 0 too
    if (!(contribution < previous)) return false;
    const double remainder = contribution * (contribution / (previous - contribution));
    return remainder <= kTolerance * pending || remainder < scale.negligible;
  }
  return remainder_negligible(scale.unscale(contribution), contribution, previous,
                              sum + scale.unscale(pending));
}

// One direction of the sum, at most n steps, in groups of kGroup. Its state
// is the carried term and value (term and accumulated signed: negative in a
// subtractive direction), the weight, the last two contributions, the scale
// and the running sum; the named steps over it:
//
//   step            one index: weight, term, value, the exhaustion test, the
//                   contribution added; in a scaled sum then keep_in_scale
//   keep_in_scale   the carried values held at or below 2^-80 while the
//                   scale is positive (Scaling, in the header)
//   correct_shapes  the term corrected for the shapes' rounding every
//                   kGroupsPerCorrection groups (The shapes' rounding)
//   negligible      the remainder bound on the last two contributions
//                   (Stopping)
//   total           the running sum, with a scaled sum's pending part
//
// and the loop: per group the ratios of its weights and terms, which depend
// on the indices alone, formed first side by side (group_ratios), so the
// carried chains see one multiplication or addition per step; then step for
// each index, correct_shapes and the test. The steps are lambdas over the
// function's locals, so the compiler keeps the state in registers as it
// would in one loop body.
template <bool kBackward, bool kSubtractive, bool kScaled>
MixtureSum sum_direction(const MixtureCentre& centre, std::int64_t n, double sum) noexcept {
  // a_j = (df + 2j) / 2 = df / 2 + j: the same double (halving is exact).
  const double half_df = centre.df * 0.5;
  const double y = centre.y;
  const double lambda = centre.lambda;
  double centre_value = centre.value;
  double exhausted = kExhausted * centre_value;
  double w = centre.weight;
  double term = kSubtractive ? -centre.term : centre.term;
  double accumulated = kBackward ? 0.0 : term;
  double last = w * centre_value;  // the last contribution
  double previous = last;          // the one before it
  Scale scale(kScaled ? centre.scale : 0);
  // A scaled sum's contributions, added in its scale (see the header).
  double pending = 0.0;
  if constexpr (kScaled) {
    // The running sum moves into the scale where it fits there (exact): the
    // stopping test can then run on normal doubles (scaled_remainder_negligible).
    const double moved = std::ldexp(sum, scale.scale);
    if (std::isfinite(moved)) {
      pending = moved;
      sum = 0.0;
    }
  }
  double jd = static_cast<double>(centre.m);
  // Where every shape the direction can reach is exact, no correction.
  const bool exact_shapes = shapes_exact(half_df, half_df + jd + static_cast<double>(n));
  double span_start = jd;
  int groups_since_correction = 0;
  // Stepping down, the term's ratio a_j / y is largest at the first step;
  // with y near the bottom of the doubles it can exceed them (x = 1.8e-307,
  // df = 4, nonc = 1000: a_m / y = 5.6e309), while the carried term times a_j
  // and then divided by y stays in range (the scale keeps it small). Such a
  // centre is always scaled (its term is below y, far below e^-600), and its
  // sum takes that order; every other keeps the ratio off the chain.
  const bool product_first = kBackward && kScaled && !(half_df + jd < y * 0x1p1000);

  const auto total = [&]() { return kScaled ? sum + scale.unscale(pending) : sum; };

  // Keeps the carried values at or below 2^-80 while the scale is positive;
  // the largest is centre + |accumulated| + |term|.
  const auto keep_in_scale = [&]() {
    if (scale.scale <= 0) return;
    const double largest =
        kSubtractive ? (centre_value - accumulated) - term : (centre_value + accumulated) + term;
    if (!(largest > kScaledCeiling)) return;
    const std::int32_t shift = std::min(scale.scale, exponent_of(largest) + kCeilingExponent);
    centre_value = times_power_of_two(centre_value, shift);
    accumulated = times_power_of_two(accumulated, shift);
    term = times_power_of_two(term, shift);
    last = times_power_of_two(last, shift);
    previous = times_power_of_two(previous, shift);
    pending = times_power_of_two(pending, shift);
    exhausted = kExhausted * centre_value;
    scale = Scale(scale.scale - shift);
  };

  // One index; false where the carried value is exhausted (nothing added).
  const auto step = [&](double weight_ratio, double term_ratio, double shape) {
    w = w * weight_ratio;
    double value = 0.0;
    if constexpr (kBackward) {
      // (t a) / y where a / y may exceed the doubles (see product_first).
      term = kScaled && product_first ? (term * shape) / y : term * term_ratio;
      accumulated = accumulated + term;
      value = centre_value + accumulated;
    } else {
      value = centre_value + accumulated;
      term = term * term_ratio;
      accumulated = accumulated + term;
    }
    // An additive value is at least the centre value; a subtractive one
    // that reaches the rounding of the centre value is exhausted (its true
    // value may be 0, as for df = 0): nothing more is added.
    if ((kSubtractive || kScaled) && !(value > exhausted)) return false;
    const double contribution = w * value;
    if constexpr (kScaled) {
      pending = pending + contribution;
    } else {
      sum = sum + contribution;
    }
    previous = last;
    last = contribution;
    if constexpr (kScaled) keep_in_scale();
    return true;
  };

  // The shapes' rounding over the span of groups just summed; exact
  // comparison intended: no correction where every a_j was exact.
  const auto correct_shapes = [&]() {
    if (exact_shapes || ++groups_since_correction != kGroupsPerCorrection) return;
    groups_since_correction = 0;
    const double errors = span_shape_errors<kBackward>(span_start, half_df);
    if (errors != 0.0) {
      const double last_shape = half_df + (kBackward ? jd - static_cast<double>(kGroup - 1)
                                                     : jd + static_cast<double>(kGroup));
      const double drift = term * (errors / last_shape);
      term = kBackward ? term + drift : term - drift;
    }
    span_start = kBackward ? jd - static_cast<double>(kGroup) : jd + static_cast<double>(kGroup);
  };

  const auto negligible = [&]() {
    if constexpr (kScaled) {
      return scaled_remainder_negligible(last, previous, pending, sum, scale);
    } else {
      return plain_remainder_negligible(last, previous, sum);
    }
  };

  std::int64_t k = 0;
  while (k < n) {
    Ratios weight_ratio{};
    Ratios term_ratio{};
    Ratios shape{};
    group_ratios<kBackward>(jd, half_df, y, lambda, weight_ratio, term_ratio, shape);
    const std::int64_t steps = std::min(static_cast<std::int64_t>(kGroup), n - k);
    for (std::int64_t i = 0; i < steps; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (!step(weight_ratio[at], term_ratio[at], shape[at])) return {total(), k + i + 1};
    }
    correct_shapes();
    k += steps;
    jd = kBackward ? jd - static_cast<double>(kGroup) : jd + static_cast<double>(kGroup);
    if (negligible()) break;
  }
  return {total(), k};
}

template <bool kScaled>
MixtureSum sum_both_kinds(const MixtureCentre& centre, bool backward, std::int64_t n,
                          double sum) noexcept {
  // The summed value grows down for P and up for Q.
  if (backward)
    return centre.lower ? sum_direction<true, false, kScaled>(centre, n, sum)
                        : sum_direction<true, true, kScaled>(centre, n, sum);
  return centre.lower ? sum_direction<false, true, kScaled>(centre, n, sum)
                      : sum_direction<false, false, kScaled>(centre, n, sum);
}

}  // namespace

MixtureSum sum_mixture_direction(const MixtureCentre& centre, MixtureDirection direction,
                                 std::int64_t limit, double sum) noexcept {
  const bool backward = direction == MixtureDirection::kBackward;
  // Backward at most m steps: the last adds index 0.
  const std::int64_t n = backward ? std::min(limit, centre.m) : limit;
  return centre.scale != 0 ? sum_both_kinds<true>(centre, backward, n, sum)
                           : sum_both_kinds<false>(centre, backward, n, sum);
}

}  // namespace dravic
