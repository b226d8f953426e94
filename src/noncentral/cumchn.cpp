// The noncentral chi-square cumulative distribution and its complement.
//
// For X with df degrees of freedom and noncentrality nonc, p = P(X <= x) and
// q = P(X > x) come from the Poisson mixture
//
//   p = sum_j e^-lambda lambda^j / j! Pc(x; df + 2j),   lambda = nonc / 2,
//
// Pc the central chi-square distribution. One central pair is computed, at the
// centre index m near the peak of the Poisson weights; every other central
// probability comes from exact recurrences, summed outward from m in both
// directions (mixture_sum.cpp). Its cost grows like sqrt(nonc), the width of
// the Poisson weights.
//
// Large noncentrality. From nonc 1e3 on (kDescentFromNonc) the pair comes
// instead from a trapezoidal rule on the path of steepest descent of the
// distribution's inversion integral (descent_quadrature.cpp), at a cost that
// does not depend on nonc, df or x; the mixture still serves there the
// points that rule leaves above 1e100 for df or x, while lower tails below
// 1e-200 where the saddle parameter is below 30 are summed from index 0,
// where their terms peak (index_series.cpp). Below 1e3 every result is the
// mixture's. The two agree at the switch within their bounds (the accuracy
// tests print the largest difference).
//
// Centre. m is the integer part of lambda, raised to 1 where it is 0 for the
// lower tail (but for lambda below 1e-300, where the weight of index 1 would
// leave the normal range: there the centre is index 0 and the subtraction of
// the step up costs at most 1.1e-16 lambda of the sum). For the upper tail with lambda < 1 the
// centre stays at index 0, the mode of the weights: from index 1, the step down to index 0 would be
// a subtraction, Q(df/2, y) = Q(df/2 + 1, y) - t_0, that loses about y/(df/2) of the digits of the
// largest contribution (1.5e-12 relative at nonc = 1e-3, df = 0.5, x = 140); from index 0 every
// step is an addition.
//
// The weight w_m = exp(m ln lambda - lambda - ln Gamma(m + 1)), the
// pair Pc, Qc at df + 2m from one central chi-square call, and the term
// t_m = exp(d ln y - y - ln Gamma(d + 1)) with d = (df + 2m)/2, y = x/2.
// The two exponents are taken as their deviations from Stirling's form
// (centre_exponents.cpp), so they carry an error of a few units of 1e-16 of
// their own size instead of that of their parts (m ln lambda, d ln y and
// ln Gamma, up to 4e10); the term's exponent is moved from the rounded d to
// the exact df/2 + m.
//
// Which tail (tail_rule.cpp). Only the smaller tail is summed: p where x < df + nonc (the
// mean), q otherwise, each on its own recurrences from the matching half of
// the centre pair; the other is its complement (0.5 - v) + 0.5. So a tail of
// 1e-250 carries the accuracy of its terms instead of the rounding of 1 - p.
//
// Deep centres. Where t_m < e^-600 the centre's term and probability are held
// times a power of two 2^K that brings the term to about 2^-120 (exact, and
// the term's exponent is reduced with ln 2 in two parts), and the sum
// proceeds in that scale until its terms are representable; so a result
// above 1e-300 does not come out as 0 because the centre's terms underflow.
// Where ln t_m < -1e8 the smaller tail is 0 and the other 1: moving the index
// as far as the weights allow (their logarithm stays above -700 only within
// sqrt(1400 lambda) of lambda) changes that exponent by a small fraction of
// itself, so every contribution is far below the smallest double.
//
// Steps. Each direction stops once a bound on what it has not added is below
// 1e-17 of the sum (never while its contributions still rise), at the latest
// after max(1000, 100 (floor(sqrt(lambda)) + 1)) steps: 100 standard
// deviations of the Poisson weights, which always spans them.
//
// Accuracy (relative, of p and of q wherever the value is at least 1e-300,
// against a 40-digit evaluation of the mixture, tools/reference_cumchn.py and
// tools/reference_large_nonc.py): the bound of the test table is 1e-13 for
// every nonc below 2^32, with df up to 1e6, deep tails included
// (tests/data/cumchn.csv, large_nonc.csv and the random samples of the whole
// domain); the largest errors measured are printed by the accuracy tests.
// What remains in the mixture comes from the central ratio at the centre,
// the rounding of the exponents (a few units of 1e-16 of their size, which
// reaches about 900 in tails near 1e-300) and of df + 2m, and the rounding
// of the recurrences' steps.
//
// Special cases, in this order:
//   x, df or nonc NaN               NaN for both
//   x <= 0                          p = 0, q = 1 (whatever df and nonc)
//   df < 0                          NaN for both (also -0 < df: -4.9e-324
//                                   is negative, though half of it is -0)
//   nonc >= 2^32 (m beyond 32 bits) NaN for both: not served
//   nonc <= 0, or nonc / 2          the central distribution at df (nonc
//   rounding to 0 (below 2^-1073)   unused; negative nonc included). Every
//                                   other nonc is summed: the upper tail
//                                   moves by about (nonc/2)(x/df) of itself,
//                                   far beyond the rounding, even for
//                                   nonc = 1e-10.
//   x = +inf                        p = 1, q = 0 (NaN for both if df = +inf)
//   df = +inf                       p = 0, q = 1
//   x below 2^-1021 (half of x not exact, or 0 for the smallest x): the
//   index-0 component alone, p = e^-lambda y^a / Gamma(a + 1), a = df/2,
//   q = -rexp of its logarithm, with ln y = ln x - ln 2 in two parts. The
//   other indices and the rest of the gamma series add relatively less than
//   lambda y < 1e-298; the halved x of the mixture path would instead lose
//   up to all digits (x = 2^-1074 halves to 0, a false zero where p is near
//   4e-88 for df = 0.5, nonc = 30). One alngam or gam1 call, no central call.
//   df or x so large (above about 1e13) that the rounding of the centre
//   term's exponent exceeds 0.1: the central pair at df + 2m, which the
//   mixture then differs from by about the ratio of the weights' spread to
//   the central width, sqrt(lambda / d) (below 0.013 where this applies,
//   typically far below); NaN for both where that pair is undefined.
#include "noncentral/cumchn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/checked_int.h"
#include "base/constants.h"
#include "base/two_double.h"
#include "gamma/cumulative.h"
#include "noncentral/centre_exponents.h"
#include "noncentral/descent_quadrature.h"
#include "noncentral/index_series.h"
#include "noncentral/mixture_sum.h"
#include "noncentral/tail_rule.h"
#include "special/gamma_family.h"
#include "special/residuals.h"

namespace dravic {
namespace {

constexpr std::int64_t kFewestSteps = 1000;
constexpr std::int64_t kStepsPerSpread = 100;
// Exponents of the centre term: scaled below the first, negligible below the
// second.
constexpr double kScaledBelow = -600.0;
constexpr double kNegligibleBelow = -1e8;
constexpr double kTermExponentSlack = 0.1;
// The scaled centre term lies in (2^-121, 2^-120].
constexpr std::int32_t kScaledTermExponent = 120;
constexpr double kPlainExponentExact = 1e12;
// x below 2^-1021: from this df on the lower tail rounds to 0.
constexpr double kIndex0NegligibleFromDf = 4.0;
// Below this lambda the lower tail's centre is index 0 (see the header).
constexpr double kIndexOneCentreFrom = 1e-300;
// The series of a lower centre probability below the normal range.
constexpr double kSeriesRatio = 0.5;
constexpr int kSeriesTerms = 64;
constexpr double kSeriesTolerance = 1e-17;

constexpr Probabilities kUndefined{std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::quiet_NaN()};

Probabilities from_smaller_tail(double v, bool lower) noexcept {
  const double other = complement(v);
  return lower ? Probabilities{v, other} : Probabilities{other, v};
}

// 1 + y/(d + 1) + y^2/((d + 1)(d + 2)) + ..., for y < (d + 1)/2: the terms
// fall at least twofold, so 64 of them reach below 1e-17 of the sum.
double lower_series(double y, double d) noexcept {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k <= kSeriesTerms; ++k) {
    term = term * (y / (d + static_cast<double>(k)));
    sum = sum + term;
    if (!(term > kSeriesTolerance * sum)) break;
  }
  return sum;
}

std::int64_t step_limit(double lambda) noexcept {
  // lambda < 2^31 here, so its square root fits easily.
  const std::int64_t spread = truncate_to_int32(std::sqrt(lambda)).value_or(0) + 1;
  return std::max(kFewestSteps, kStepsPerSpread * spread);
}

// x below 2^-1021: the index-0 component, in logarithms (see the header).
// log_p is always below 0 (-lambda for df = 0), so 0 <= p < 1. ln y is taken
// in two parts (a ln y reaches -2.6e5 a) and ln Gamma(a + 1) from gam1 for
// a <= 1.5, where a + 1 would round (to exactly 1, for df = 0: Gamma(1) = 1
// then holds exactly, and q = 1 - e^-lambda keeps its digits for a tiny
// lambda).
Probabilities index0_component(double x, double df, double lambda) noexcept {
  // From df = 4 on, p <= (x/2)^2 / 2 is below 2^-2000: exactly 0 (and the
  // products below would overflow for the largest df).
  if (df >= kIndex0NegligibleFromDf) return {0.0, 1.0};
  const double a = df * 0.5;
  const TwoDouble ln_x = split_log(x);
  // ln y = ln x - ln 2; the high parts are multiples of kLn2High.
  const TwoDouble product = two_product(a, ln_x.high - kLn2High);
  const double ln_gamma = a <= 1.5 ? -std::log1p(gam1(a)) : alngam(a + 1.0);
  const TwoDouble log_p =
      two_sum(product.high, ((product.low + a * (ln_x.low - kLn2Low)) - lambda) - ln_gamma);
  const double p = exp_of(log_p);
  return {p, -rexp(log_p.high) - log_p.low * p};
}

double centre_weight(double lambda, std::int64_t m, CentreWeightMemo* memo) noexcept {
  // Exact comparison intended: the memo answers for the very same lambda.
  if (memo != nullptr && memo->lambda == lambda && memo->m == m) return memo->weight;
  const double weight = exp_of(log_poisson_weight(lambda, m));
  if (memo != nullptr) *memo = {lambda, m, weight};
  return weight;
}

Probabilities cumulative(double x, double df, double nonc, std::int64_t& terms,
                         CentreWeightMemo* memo) noexcept {
  terms = 0;
  if (std::isnan(x) || std::isnan(df) || std::isnan(nonc)) return kUndefined;
  if (x <= 0.0) return {0.0, 1.0};
  if (df < 0.0) return kUndefined;
  if (!(nonc < kNoncLimit)) return kUndefined;
  if (nonc <= kCentralBelow || nonc * 0.5 == 0.0) {  // exact: lambda underflows
    const Probabilities central = cumchi(x, df);
    return central.is_error() ? kUndefined : central;
  }
  const double lambda = nonc * 0.5;
  const std::optional<std::int32_t> integer_part = truncate_to_int32(lambda);
  if (!integer_part) return kUndefined;  // not reached: lambda < 2^31
  if (std::isinf(x)) return std::isinf(df) ? kUndefined : Probabilities{1.0, 0.0};
  if (std::isinf(df)) return {0.0, 1.0};
  if (x < kExactHalvingFrom) return index0_component(x, df, lambda);
  if (nonc >= kDescentFromNonc) {
    if (const std::optional<Probabilities> r = descent_quadrature(x, df, nonc)) return *r;
    // Where the rule hands back for a small R, the lower tail's terms peak
    // near index 0: summed from there (index_series.cpp).
    if (const std::optional<Probabilities> r = index_series(x, df, nonc)) return *r;
  }

  // The summed tail (tail_rule.cpp); the centre is at index 0 only for the
  // upper tail with lambda < 1 (see the header).
  const bool lower = sums_lower_tail(x, df, nonc);
  const std::int64_t m =
      *integer_part == 0 && lower && lambda >= kIndexOneCentreFrom ? 1 : *integer_part;
  const double md = static_cast<double>(m);
  const double y = x * 0.5;

  const double weight = centre_weight(lambda, m, memo);
  const Probabilities centre_pair = cumchi(x, df + 2.0 * md);
  if (centre_pair.is_error()) return kUndefined;
  const double d = (df + 2.0 * md) * 0.5;
  // Where the rounding of the plain exponent's parts alone can exceed 0.1
  // the weights span a negligible part of the central distribution's width
  // and the centre pair stands for the mixture. Below 1e12 for both d and y
  // those parts (each at most 2.8e13) cannot round by that much.
  if (d > kPlainExponentExact || y > kPlainExponentExact) {
    const double exponent_rounding =
        std::numeric_limits<double>::epsilon() * (std::fabs(d * std::log(y)) + y + alngam(d + 1.0));
    if (!(exponent_rounding <= kTermExponentSlack)) return centre_pair;
  }
  TwoDouble log_term = log_gamma_term(d, y);
  // d is df/2 + m rounded; the term belongs to the exact shape, and its
  // exponent moves by d_rounding (ln y - psi(d + 1)) between them (6e-13 at
  // x = 8.5e-272, df = 3.2e-6, nonc = 31). psi(d + 1) as ln(d + 0.5) is
  // ample for so small a correction.
  const double d_rounding = two_sum(df * 0.5, md).low;
  if (d_rounding != 0.0) {  // exact comparison intended: d is exact
    log_term = two_sum(log_term.high, log_term.low + d_rounding * std::log(y / (d + 0.5)));
  }
  if (log_term.high > 0.0) log_term = {0.0, 0.0};  // a term never exceeds 1

  const double centre_value = lower ? centre_pair.p : centre_pair.q;
  if (log_term.high < kNegligibleBelow) return from_smaller_tail(0.0, lower);

  MixtureCentre centre{df, y, lambda, m, weight, centre_value, 0.0, 0, lower};
  if (log_term.high < kScaledBelow) {
    // -log_term / ln 2 lies in (865, 1.5e8): it fits, and scale > 0.
    const std::int32_t scale =
        truncate_to_int32(-log_term.high / kLn2).value_or(0) - kScaledTermExponent;
    const double k = static_cast<double>(scale);
    // log_term.high + k kLn2High is exact (both lie on the grid of the
    // smaller of their units and the sum is below 2^7).
    const TwoDouble scaled = two_sum(log_term.high + k * kLn2High, k * kLn2Low + log_term.low);
    centre.term = exp_of(scaled);
    centre.value = std::ldexp(centre_value, scale);
    centre.scale = scale;
    // Exact comparison intended: a lower centre probability below the
    // smallest normal double, which the central ratio gives as 0. It is the
    // term times its series, P = t (1 + y/(d + 1) + y^2/((d + 1)(d + 2)) +
    // ...), taken in the scale; without it the index below the centre, the
    // largest, would lack about y/d of itself (6e-7 at x = 3e-5, df = 100,
    // nonc = 2, where p is 7.7e-307).
    if (lower && centre_value == 0.0 && y < kSeriesRatio * (d + 1.0)) {
      centre.value = centre.term * lower_series(y, d);
    }
  } else {
    centre.term = exp_of(log_term);
  }

  const double centre_contribution = weight * centre.value;
  double sum =
      centre.scale == 0 ? centre_contribution : std::ldexp(centre_contribution, -centre.scale);
  const std::int64_t limit = step_limit(lambda);
  const MixtureSum backward =
      sum_mixture_direction(centre, MixtureDirection::kBackward, limit, sum);
  const MixtureSum forward =
      sum_mixture_direction(centre, MixtureDirection::kForward, limit, backward.sum);
  sum = forward.sum;
  terms = backward.steps + forward.steps;
  return from_smaller_tail(sum, lower);
}

}  // namespace

Probabilities noncentral_cumulative(double x, double df, double nonc) noexcept {
  std::int64_t terms = 0;
  return cumulative(x, df, nonc, terms, nullptr);
}

Probabilities noncentral_cumulative(double x, double df, double nonc,
                                    std::int64_t& terms) noexcept {
  return cumulative(x, df, nonc, terms, nullptr);
}

Probabilities noncentral_cumulative(double x, double df, double nonc,
                                    CentreWeightMemo& memo) noexcept {
  std::int64_t terms = 0;
  return cumulative(x, df, nonc, terms, &memo);
}

}  // namespace dravic
