// The inverses to full precision: x from p or q, df and nonc from p or q.
//
// Each solves ln T(t) = ln T* for the parameter t, T the tail the target
// names, through the smaller one: a target above 1/2 is taken as the other
// tail at its complement (exact, (0.5 - v) + 0.5), so an upper quantile at
// q = 1e-200 is found from q itself and never through a p that rounds to 1.
// On the log scale the residual stays defined and nearly linear however
// deep the tail (log_tail.cpp: the cumulative's value, or the mixture on the
// log scale below 2^-1022).
//
// Start: the two-moment cube-root approximation (approximation.cpp), which
// is typically within a few 1e-3. Then the safeguarded Newton iteration
// inside a bracket (root_search.cpp) with the exact slope where the
// density gives it:
//
//   x, lower tail, u = ln x:  d ln p / d ln x = x f(x) / p
//   x, upper tail, u = x:     -d ln q / dx    = f(x) / q
//     (u = ln x, slope x f(x) / q, where the start lies below the mean)
//   nonc:                     -d ln p / dnonc = f(x; df + 2, nonc) / p
//                              d ln q / dnonc = f(x; df + 2, nonc) / q
//
// (the last from dP/dnonc = -f(x; df + 2, nonc), the mixture's weights
// differentiated term by term), and secant slopes for df, whose derivative
// has no such form (its first step takes the approximation's slope). From a
// start within 1e-3 the usual case takes three to five evaluations of the
// cumulative (each with the density beside it for x and nonc). Where the
// approximation puts a df or nonc at an end of its range (small x, which two
// moments describe poorly), the distribution driver's search (to 1e-8) gives
// the start instead.
//
// Error bound. An error e of ln T (the cumulative's stated relative accuracy
// plus the roundings of ln T, a unit of 1.1e-16 (1 + |ln T|)) moves the root
// by e / |d ln T / du|: that is the conditioning limit of the problem. The
// bound adds to it the size of the step the iteration would take next (from
// the convergence seen), a unit of u where u = ln t (which places t only to
// a relative kUnit |ln t|) and half a unit in the last place of t.
//
// Ranges and outcomes (the C driver's ranges for df and nonc): x over
// [2^-1074, the largest double] (a solution below 2^-1074 gives the double
// nearest it, 0 or 2^-1074, from the index-0 behaviour p ~ x^(df/2) there);
// df over [1e-300, 1e300]; nonc over [0, 2^32). A residual that keeps its
// sign at an end gives no_solution_below or no_solution_above with that end
// as the value; a trial point where the cumulative is undefined gives
// undefined with that point. Targets of 0 are decided without a search: x = 0
// for p = 0 and +inf for q = 0; for df and nonc a lower tail of 0 lies above
// every range (the tail reaches 0 only as the parameter grows without bound)
// and an upper tail of 0 below it. At x = 0 or +inf the tail does not depend
// on df or nonc: undefined.
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "base/constants.h"
#include "base/probabilities.h"
#include "base/two_double.h"
#include "dravic/ncx2.hpp"
#include "driver/cdfchn.h"
#include "interface/approximation.h"
#include "interface/atom.h"
#include "interface/domain.h"
#include "interface/log_tail.h"
#include "interface/root_search.h"

namespace dravic {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUnit = 0x1p-52;
constexpr double kSmallest = 0x1p-1074;
constexpr double kSmallestNormal = 0x1p-1022;
constexpr double kLowestDf = 1e-300;
constexpr double kHighestDf = 1e300;
constexpr double kModelStep = 1e-3;
// A start within this factor of an end of the range counts as at the end.
constexpr double kEndMargin = 2.0;
constexpr double kFirstUpperLogStep = 2.0;
constexpr double kTypicalTailError = 5e-15;
constexpr double kNarrowSpread = 1e-3;
// The distribution counts as a step between doubles where its standard
// deviation is below 1/64 of their spacing at the mean: 40 standard
// deviations then lie within 0.63 of the spacing, so at most the two doubles
// beside the exact mean have tails other than 0 or 1 to double precision.
constexpr double kPointMassSpread = 1.0 / 64.0;
constexpr std::size_t kPointMassCandidates = 4;

enum class Sought { x, df, nonc };

struct Problem {
  Sought sought;
  bool upper;         // the tail solved for
  double log_target;  // ln T*
  double sign;        // orients the residual to rise with u
  bool log_scale;
  double x;
  double df;
  double nonc;
};

// What was asked: the tail and its probability, given as a probability or as
// its logarithm (then prob = e^log_prob, 0 where that underflows, and only
// the logarithm is exact).
struct Request {
  double prob;
  double log_prob;
  bool given_as_log;
  Tail tail;
};

Request linear_request(double prob, Tail tail) noexcept {
  return {prob, std::log(prob), false, tail};
}

Request log_request(double log_prob, Tail tail) noexcept {
  return {std::exp(log_prob), log_prob, true, tail};
}

struct Target {
  bool upper;
  double value;      // 0 where it underflows (a target given as a log)
  double log_value;  // ln of the target, exact as given
};

// The smaller side of the target: the tail named, or the other at the
// complement ((0.5 - v) + 0.5 for a probability, -expm1 for a log).
Target smaller_target(const Request& q) noexcept {
  const bool upper = q.tail == Tail::upper;
  if (q.given_as_log) {
    if (q.log_prob <= -kLn2) return {upper, q.prob, q.log_prob};
    const double other = -std::expm1(q.log_prob);
    return {!upper, other, std::log(other)};
  }
  if (q.prob <= 0.5) return {upper, q.prob, q.log_prob};
  const double other = complement(q.prob);
  return {!upper, other, std::log(other)};
}

// A log probability: at most 0; NaN and above refused, with the bound 0.
Refusal check_log_probability(double log_prob) noexcept {
  if (log_prob <= 0.0) return {};
  return {kRefusedP, 0.0};
}

Problem at(const Problem& pr, double t) noexcept {
  Problem p = pr;
  if (pr.sought == Sought::x) p.x = t;
  if (pr.sought == Sought::df) p.df = t;
  if (pr.sought == Sought::nonc) p.nonc = t;
  return p;
}

Residual residual(double u, bool want_slope, const void* context) noexcept {
  const Problem& base = *static_cast<const Problem*>(context);
  const double t = base.log_scale ? std::exp(u) : u;
  const Problem p = at(base, t);
  SlopeWanted wanted = SlopeWanted::none;
  if (want_slope) {
    if (p.sought == Sought::x && p.x > 0.0 && std::isfinite(p.x)) wanted = SlopeWanted::x;
    if (p.sought == Sought::nonc) wanted = SlopeWanted::nonc;
    if (p.sought == Sought::df) wanted = SlopeWanted::df;
  }
  const TailEvaluation e = evaluate_tail(p.x, p.df, p.nonc, p.upper, wanted);
  const double log_t = e.log_tail;
  const double value = base.sign * (log_t - base.log_target);
  double slope = kNaN;
  double curvature = kNaN;
  if (wanted == SlopeWanted::x) {
    // G = x f / T (in ln x) or f / T (in x); its derivative from d ln f /
    // dx = L: G (1 + x L -+ G) in ln x, G (L -+ G) in x (lower, upper).
    slope = std::exp((e.log_density + (base.log_scale ? u : 0.0)) - log_t);
    const double l = e.log_density_slope;
    if (base.log_scale) {
      curvature = slope * (1.0 + t * l + (p.upper ? slope : -slope));
    } else {
      curvature = slope * (l + (p.upper ? slope : -slope));
    }
  } else if (wanted == SlopeWanted::nonc) {
    // G = f(x; df + 2) / T; dG/dnonc = G ((rho - 1)/2 +- G), rho = f(x; df +
    // 4) / f(x; df + 2), + for the lower tail and - for the upper (d f(x;
    // df + 2) / dnonc = (f(x; df + 4) - f(x; df + 2)) / 2).
    slope = std::exp(e.log_shifted_density - log_t);
    curvature = slope * (0.5 * (e.shifted_ratio - 1.0) + (p.upper ? -slope : slope));
  } else if (wanted == SlopeWanted::df && std::isfinite(e.df_slope)) {
    // d ln T / d ln df, oriented.
    slope = base.sign * e.df_slope * (base.log_scale ? t : 1.0);
  }
  return {value, slope, curvature};
}

Inverse refused(Refusal r) noexcept { return {kNaN, kNaN, Outcome::refused_argument, r, 0}; }

Inverse settled(double value, Outcome outcome) noexcept { return {value, 0.0, outcome, {}, 0}; }

// The error bound of a solved search (see the header), in t. At the answer
// the tail is the target.
double error_bound(const Problem& pr, const RootSearch& s, double t) noexcept {
  const Problem p = at(pr, t);
  const double e = stated_tail_accuracy(p.nonc) + kUnit * (1.0 + std::fabs(pr.log_target));
  // In ln t the answer is placed to a unit of u, kUnit |u| at most: coarser
  // than a unit of t itself where |ln t| is large (ln x = 46 at df = 1e20).
  const double grain = pr.log_scale ? kUnit * std::fabs(s.u) : 0.0;
  const double in_u = (s.slope > 0.0 ? e / s.slope : kInf) + s.last_step + grain;
  const double in_t = pr.log_scale ? t * std::expm1(in_u) : in_u;
  const double spacing = std::nextafter(t, kInf) - t;
  // Among the subnormals the relative parts underflow and half a unit is
  // no double: the bound is then at least the spacing itself (the double
  // nearest a root between two subnormals is off by up to half of it).
  if (t < kSmallestNormal) return std::fmax(in_t + 0.5 * spacing, spacing);
  return in_t + 0.5 * spacing;
}

Inverse run(Problem& pr, double t0, double lower, double upper, double model_slope,
            double below_value, double above_value) noexcept {
  RootSearch s{};
  s.log_scale = pr.log_scale;
  s.lower = pr.log_scale ? std::log(lower) : lower;
  s.upper = pr.log_scale ? std::log(upper) : upper;
  s.model_slope = model_slope;
  // An upper quantile sought in ln x: the density's slope near 0 can be tiny
  // and throw a step far out, where ln q turns steep; steps grow from 2.
  s.first_step = pr.sought == Sought::x && pr.upper && pr.log_scale ? kFirstUpperLogStep : kInf;
  // ln T is rounded to about a unit of 2.2e-16 (1 + |ln T|), and the tail
  // itself carries typically a few units of 1e-15 (at most its stated 1e-13,
  // which the error bound counts): residuals within that are as near a root
  // as the tail can tell, and steps across them only creep.
  s.noise = kTypicalTailError + 2.0 * kUnit * (1.0 + std::fabs(pr.log_target));
  search_root(s, pr.log_scale ? std::log(t0) : t0, residual, &pr);
  const double t = pr.log_scale ? std::exp(s.u) : s.u;
  switch (s.outcome) {
    case RootOutcome::solved:
      return {t, error_bound(pr, s, t), Outcome::solved, {}, s.evaluations};
    case RootOutcome::below_range:
      if (pr.sought == Sought::x) {
        // Below 2^-1074: p ~ x^(df/2) there, so the solution is
        // 2^-1074 exp(-g / slope); the nearest double is 0 or 2^-1074.
        const double log_root = s.u - s.g / s.slope;
        // (Half of 2^-1074 is not a double: its logarithm is taken apart.)
        const double value = log_root >= std::log(kSmallest) - std::log(2.0) ? kSmallest : 0.0;
        return {value, kSmallest, Outcome::solved, {}, s.evaluations};
      }
      return {below_value, kNaN, Outcome::no_solution_below, {}, s.evaluations};
    case RootOutcome::above_range:
      return {above_value, kNaN, Outcome::no_solution_above, {}, s.evaluations};
    case RootOutcome::undefined:
      break;
  }
  return {t, kNaN, Outcome::undefined, {}, s.evaluations};
}

// The approximation's slope of the oriented residual in u, for df and nonc.
double model_slope(const Problem& pr, double t) noexcept {
  const double h = pr.log_scale ? kModelStep : kModelStep * (t + 1.0);
  const double t2 = pr.log_scale ? t * std::exp(h) : t + h;
  const bool is_df = pr.sought == Sought::df;
  const double a = approximate_log_tail(pr.x, is_df ? t : pr.df, is_df ? pr.nonc : t, pr.upper);
  const double b = approximate_log_tail(pr.x, is_df ? t2 : pr.df, is_df ? pr.nonc : t2, pr.upper);
  const double slope = pr.sign * (b - a) / h;
  return slope > 0.0 && std::isfinite(slope) ? slope : 1.0;
}

// Where the approximation puts the solution at an end of its range (it
// misplaces small x, where the two moments do not describe the tail), the
// driver's search (to 1e-8, from the lower tail) gives the start instead,
// or where it finds no solution the end of its range that it would lie
// beyond; where the driver refuses the target (a p that rounds to 1) or
// reaches no value, the approximation's start stays.
double driver_start(bool is_df, Target target, double x, double other, double fallback) noexcept {
  const double p = target.upper ? complement(target.value) : target.value;
  const CdfchnResult r = cdfchn(is_df ? 3 : 4, p, x, is_df ? 1.0 : other, is_df ? other : 0.0);
  // A search without solution reports the end it went beyond in its bound.
  const double found = r.status == 0 ? r.sought : r.bound;
  return r.status >= 0 && r.status <= 2 && std::isfinite(found) ? found : fallback;
}

// Where the rule serves, ln T is close to linear in df itself wherever the
// two moments misplace df (a df far below nonc, which moves the
// distribution by a small part of its width): one Newton step in df from df =
// 1, with the rule's exact slope, starts the search there, or nothing
// (the fallback) where the step leaves the positive numbers.
double linear_df_start(const Problem& pr, double fallback) noexcept {
  constexpr double kGuess = 1.0;
  if (!descent_values_serve(pr.x, kGuess, pr.nonc)) return fallback;
  const TailEvaluation e = evaluate_tail(pr.x, kGuess, pr.nonc, pr.upper, SlopeWanted::df);
  if (!(std::isfinite(e.log_tail) && std::isfinite(e.df_slope) && e.df_slope != 0.0)) {
    return fallback;
  }
  const double df = kGuess - (e.log_tail - pr.log_target) / e.df_slope;
  return df > 0.0 && std::isfinite(df) ? df : fallback;
}

// The doubles about an exact value held as a pair, lowest first: the two
// below it (the first of them the value itself where it is a double) and
// the two above.
std::array<double, kPointMassCandidates> doubles_about(TwoDouble exact) noexcept {
  const double below = exact.low < 0.0 ? std::nextafter(exact.high, 0.0) : exact.high;
  std::array<double, kPointMassCandidates> c{};
  c[1] = below;
  c[0] = std::nextafter(below, 0.0);
  c[2] = std::nextafter(below, kInf);
  c[3] = std::nextafter(c[2], kInf);
  return c;
}

// The first candidate, taken from the low end or from the high end, whose
// tail (upper or lower, from tails_at) reaches prob; the last one taken where
// none does (beyond the candidates each tail is 0 or 1 to double
// precision); empty where a tail is not solved. The error bound is the
// spacing of doubles there.
template <typename TailsAt>
std::optional<Inverse> first_reaching(const std::array<double, kPointMassCandidates>& c,
                                      bool from_low, bool upper, double prob, double spacing,
                                      const TailsAt& tails_at) noexcept {
  double t = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    t = from_low ? c[i] : c[c.size() - 1 - i];
    const Tails tail = tails_at(t);
    if (tail.outcome != Outcome::solved) return std::nullopt;
    if ((upper ? tail.q : tail.p) >= prob) {
      return Inverse{t, spacing, Outcome::solved, {}, static_cast<int>(i) + 1};
    }
  }
  return Inverse{t, spacing, Outcome::solved, {}, static_cast<int>(c.size())};
}

// The same step for df: where the standard deviation at df = x is below
// 1/64 of the spacing of doubles at x, the lower tail falls from 1 to 0
// as df crosses x - nonc (exact, a pair), between neighbouring doubles. From
// p the answer is the largest df among the doubles about it whose lower
// tail still reaches prob, from q the smallest whose upper tail does; the
// error bound is the spacing. Empty elsewhere.
std::optional<Inverse> point_mass_df(double prob, double x, double nonc, Tail tail) noexcept {
  if (!(x > 0.0 && x <= kHighestDf)) return std::nullopt;
  const double spacing = std::nextafter(x, kInf) - x;
  if (!(std::sqrt(2.0 * (x + 2.0 * nonc)) < kPointMassSpread * spacing)) return std::nullopt;
  // The candidates must lie in df's range (x near its end puts some beyond
  // it; the search then reports the end).
  const std::array<double, kPointMassCandidates> dfs = doubles_about(two_sum(x, -nonc));
  if (!(dfs.front() >= kLowestDf && dfs.back() <= kHighestDf)) return std::nullopt;
  // The lower tail falls as df grows: from p the largest df, from q the smallest.
  const bool upper = tail == Tail::upper;
  return first_reaching(dfs, upper, upper, prob, spacing, [&](double df) {
    return tails({df, nonc}, x);
  });
}

Inverse parameter_inverse(Sought sought, const Request& q, double x, double other) noexcept {
  const bool is_df = sought == Sought::df;
  const Refusal r =
      first_refusal(q.given_as_log ? check_log_probability(q.log_prob) : check_probability(q.prob),
                    check_x(x, true), is_df ? check_nonc(other) : check_df(other, true));
  if (r.status != 0) return refused(r);
  const double lowest = is_df ? kLowestDf : 0.0;
  const double highest = is_df ? kHighestDf : std::nextafter(kNoncLimit, 0.0);
  const double below_value = is_df ? kLowestDf : 0.0;
  const double above_value = is_df ? kHighestDf : kNoncLimit;
  if (x == 0.0 || std::isinf(x)) return settled(kNaN, Outcome::undefined);
  const Target target = smaller_target(q);
  // The lower tail falls as df or nonc grows, the upper tail rises.
  if (target.log_value == -kInf) {
    return target.upper ? settled(below_value, Outcome::no_solution_below)
                        : settled(above_value, Outcome::no_solution_above);
  }
  if (is_df && q.prob > 0.0) {
    if (const std::optional<Inverse> step = point_mass_df(q.prob, x, other, q.tail)) return *step;
  }
  Problem pr{sought, target.upper,        target.log_value,   target.upper ? 1.0 : -1.0, is_df,
             x,      is_df ? 0.0 : other, is_df ? other : 0.0};
  double t0 = approximate_parameter(is_df, x, other, pr.log_target, target.upper);
  // An approximation at the top of nonc's range is no misplacement: nonc up
  // to 2^32 is served, and the driver's search ends at 1e4.
  const bool at_end = !(t0 > kEndMargin * lowest) || (is_df && !(t0 < highest / kEndMargin));
  if (at_end && is_df) t0 = linear_df_start(pr, t0);
  if (!(t0 > kEndMargin * lowest && t0 < highest / kEndMargin) && at_end) {
    t0 = driver_start(is_df, target, x, other, t0);
  }
  const double start = std::fmin(std::fmax(t0, lowest), highest);
  // df in df itself where the distribution there is narrow (a standard
  // deviation below 1e-3 of the mean), as for the quantile: a unit of ln df
  // spans many standard deviations' worth of doubles at the largest df.
  if (is_df && std::sqrt(2.0 * (start + 2.0 * other)) < kNarrowSpread * (start + other)) {
    pr.log_scale = false;
  }
  // Only df searches step without an exact slope (where the rule does not serve).
  const double slope = is_df ? model_slope(pr, start) : 1.0;
  return run(pr, start, lowest, highest, slope, below_value, above_value);
}

// Where the standard deviation is below 1/64 of the spacing of doubles at
// the mean (df above about 1e20 at large nonc), the distribution is a step
// between neighbouring doubles: the quantile is the smallest double whose
// lower tail reaches prob (from p), or the largest whose upper tail does
// (from q), among the few doubles about the exact mean df + nonc (a pair);
// every double further out has a tail of exactly 0 or 1 to double precision.
// Its error bound is the spacing of doubles there. Empty elsewhere.
std::optional<Inverse> point_mass_quantile(const NoncentralChiSquare& d, double prob,
                                           Tail tail) noexcept {
  const TwoDouble mean = two_sum(d.df, d.nonc);
  const double sd = std::sqrt(2.0 * (d.df + 2.0 * d.nonc));
  if (!std::isfinite(mean.high)) return std::nullopt;
  const double spacing = std::nextafter(mean.high, kInf) - mean.high;
  if (!(sd < kPointMassSpread * spacing)) return std::nullopt;
  // From p the lowest double whose p reaches prob; from q the highest whose q
  // does, taken from the top.
  const bool upper = tail == Tail::upper;
  return first_reaching(doubles_about(mean), !upper, upper, prob, spacing,
                        [&](double x) { return tails(d, x); });
}

// The quantile for a request, as a probability or as a log.
Inverse quantile_of(const NoncentralChiSquare& d, const Request& q) noexcept {
  const Refusal df_refusal = quantile_accepts_df(d.df) ? Refusal{} : check_df(d.df, true);
  const Refusal r =
      first_refusal(q.given_as_log ? check_log_probability(q.log_prob) : check_probability(q.prob),
                    df_refusal, check_nonc(d.nonc));
  if (r.status != 0) return refused(r);
  const Tail tail = q.tail;
  const double prob = q.prob;
  // df = 0: the atom at 0 holds a lower target up to e^(-nonc/2), in logs
  // for a target given as one (whose value may underflow).
  if (q.given_as_log && d.df == 0.0 && tail == Tail::lower) {
    if (q.log_prob <= -0.5 * d.nonc) return {0.0, 0.0, Outcome::solved, {}, 0};
  } else if (const auto atom = atom_quantile(d, prob, tail)) {
    return *atom;
  }
  const Target target = smaller_target(q);
  if (target.log_value == -kInf) return settled(target.upper ? kInf : 0.0, Outcome::solved);
  if (prob > 0.0) {
    if (const std::optional<Inverse> step = point_mass_quantile(d, prob, tail)) return *step;
  }
  const double log_target = target.log_value;
  const double x0 = d.df == 0.0 ? atom_search_start(d, prob, tail)
                                : approximate_quantile(d.df, d.nonc, log_target, target.upper);
  // ln x for the lower tail, and for an upper tail whose quantile lies below
  // the mean (a small df puts it near 0); x itself far in the upper tail,
  // where ln q falls about linearly in x, and wherever the distribution is
  // narrow against its mean (a standard deviation below 1e-3 of it: large
  // df or nonc), where a unit of ln x, a relative 2.2e-16 |ln x|, would be
  // many standard deviations' worth of doubles at the largest x.
  const double mean = d.df + d.nonc;
  const bool narrow = std::sqrt(2.0 * (d.df + 2.0 * d.nonc)) < kNarrowSpread * mean;
  const bool log_scale = !narrow && (!target.upper || x0 < mean);
  Problem pr{Sought::x, target.upper, log_target, target.upper ? -1.0 : 1.0,
             log_scale, 0.0,          d.df,       d.nonc};
  return run(pr, x0, pr.log_scale ? kSmallest : 0.0, kLargestDouble, 1.0, 0.0, kLargestDouble);
}

}  // namespace

Inverse quantile(const NoncentralChiSquare& d, double prob, Tail tail) noexcept {
  return quantile_of(d, linear_request(prob, tail));
}

Inverse quantile_from_log(const NoncentralChiSquare& d, double log_prob, Tail tail) noexcept {
  return quantile_of(d, log_request(log_prob, tail));
}

Inverse find_df(double prob, double x, double nonc, Tail tail) noexcept {
  return parameter_inverse(Sought::df, linear_request(prob, tail), x, nonc);
}

Inverse find_df_from_log(double log_prob, double x, double nonc, Tail tail) noexcept {
  return parameter_inverse(Sought::df, log_request(log_prob, tail), x, nonc);
}

Inverse find_nonc(double prob, double x, double df, Tail tail) noexcept {
  return parameter_inverse(Sought::nonc, linear_request(prob, tail), x, df);
}

Inverse find_nonc_from_log(double log_prob, double x, double df, Tail tail) noexcept {
  return parameter_inverse(Sought::nonc, log_request(log_prob, tail), x, df);
}

}  // namespace dravic
