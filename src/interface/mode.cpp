// The mode and the median of the noncentral chi-square distribution.
//
// Mode. The density's slope is d f(x; df, nonc)/dx = (f(x; df - 2, nonc) -
// f(x; df, nonc)) / 2 (the mixture's central densities differentiated term
// by term), so an interior maximum is a root of
//
//   g(x) = ln f(x; df - 2, nonc) - ln f(x; df, nonc),
//
// which falls with x (the family is ordered by likelihood ratio in df), from
// +inf at 0 where df > 2 (and from ln(nonc / 2) > 0 where df = 2, nonc > 2) to
// below 0: one root, the mode. Elsewhere the density is largest at 0:
// unbounded there for df < 2, falling from e^(-nonc/2)/2 on for df = 2 and
// nonc <= 2 (g(0) = ln(nonc / 2) <= 0), an atom for df = 0. The central
// distribution's mode, df - 2, is exact up to one rounding.
//
// The search runs on the interface's log density: from the mean, the
// bracket is widened by factors of 2 until g changes sign (the mode lies
// below the mean, so usually one halving), then narrowed by regula falsi
// with the Illinois modification (the retained end's g halved when the same
// end is kept twice), and a bisection when it is kept three times in a row,
// until the bracket is 4 units in the last place wide (or holds neighbouring
// doubles) or g is 0.
// Each ln f is within 1e-13 of max(1, |ln f|) (the density's stated
// accuracy), so the computed root lies within that error of g divided by
// |g'| of the true one; the error bound adds it (g' from a central
// difference 1e-6 of x wide, well above g's noise) to the last bracket.
//
// Median: the quantile at 1/2, with its domain, accuracy and error bound.
#include <cmath>
#include <limits>

#include "dravic/ncx2.hpp"
#include "interface/domain.h"

namespace dravic {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUnit = 0x1p-52;
constexpr double kStatedLogAccuracy = 1e-13;
constexpr double kSlopeStep = 1e-6;   // relative half-width of g's difference
constexpr int kMostWidenings = 2100;  // 2^2100 spans every positive double
constexpr int kMostNarrowings = 400;

// g at x, with the error its two logarithms may carry; NaN where either
// density is undefined.
struct SlopeSign {
  double g;
  double error;
};

SlopeSign slope_sign(const NoncentralChiSquare& d, double x) noexcept {
  const Value lower = dravic::log_density({d.df - 2.0, d.nonc}, x);
  const Value upper = dravic::log_density(d, x);
  if (lower.outcome != Outcome::solved || upper.outcome != Outcome::solved) return {kNaN, kNaN};
  const double error = kStatedLogAccuracy * (std::fmax(1.0, std::fabs(lower.value)) +
                                             std::fmax(1.0, std::fabs(upper.value)));
  return {lower.value - upper.value, error};
}

// The bracket of the root: g(low) > 0 > g(high), with those values.
struct Bracket {
  double low;
  double high;
  double g_low;
  double g_high;
  int evaluations;
  bool found;
};

// Widens from the mean by factors of 2 until g changes sign.
Bracket widen(const NoncentralChiSquare& d) noexcept {
  Bracket b{0.0, 0.0, 0.0, 0.0, 0, false};
  const double start = d.df + d.nonc;
  const SlopeSign s = slope_sign(d, start);
  b.evaluations = 1;
  if (std::isnan(s.g)) return b;
  // Exact comparison intended: g = 0 is the root itself.
  if (s.g == 0.0) return {start, start, 0.0, 0.0, 1, true};
  const bool root_below = s.g < 0.0;
  double x = start;
  double gx = s.g;
  for (int i = 0; i < kMostWidenings; ++i) {
    const double next = root_below ? 0.5 * x : 2.0 * x;
    if (!(next > 0.0) || std::isinf(next)) return b;
    const SlopeSign t = slope_sign(d, next);
    ++b.evaluations;
    if (std::isnan(t.g)) return b;
    if ((root_below && t.g >= 0.0) || (!root_below && t.g <= 0.0)) {
      b.found = true;
      if (root_below) {
        b.low = next, b.g_low = t.g, b.high = x, b.g_high = gx;
      } else {
        b.low = x, b.g_low = gx, b.high = next, b.g_high = t.g;
      }
      return b;
    }
    x = next;
    gx = t.g;
  }
  return b;
}

// Narrows the bracket to 4 units in the last place (or a zero of g); false
// where g is undefined inside it.
bool narrow(const NoncentralChiSquare& d, Bracket& b) noexcept {
  int kept = 0;  // +1: low kept in a row, -1: high kept in a row
  for (int i = 0; i < kMostNarrowings; ++i) {
    const double width = b.high - b.low;
    if (!(width > 4.0 * kUnit * b.high) || b.g_low == 0.0 || b.g_high == 0.0) return true;
    double x = b.low + width * (b.g_low / (b.g_low - b.g_high));
    // A trial off the middle half of the bracket that the last step did not
    // halve: bisect instead.
    if (!(x > b.low && x < b.high) || kept > 2 || kept < -2) {
      x = b.low + 0.5 * width;
      kept = 0;
      if (!(x > b.low && x < b.high)) return true;  // neighbouring doubles
    }
    const SlopeSign s = slope_sign(d, x);
    ++b.evaluations;
    if (std::isnan(s.g)) return false;
    if (s.g > 0.0) {
      b.low = x, b.g_low = s.g;
      if (kept < 0) b.g_high *= 0.5;  // Illinois: the high end kept again
      kept = kept < 0 ? kept - 1 : -1;
    } else {
      b.high = x, b.g_high = s.g;
      if (kept > 0) b.g_low *= 0.5;
      kept = kept > 0 ? kept + 1 : 1;
    }
  }
  return true;
}

Inverse interior_mode(const NoncentralChiSquare& d) noexcept {
  Bracket b = widen(d);
  if (!b.found || !narrow(d, b)) return {kNaN, kNaN, Outcome::undefined, {}, b.evaluations};
  // Exact comparisons intended: a zero of g is the root as computed, and
  // the bracket's width then says nothing of its error.
  double x = b.low;
  double width = b.high - b.low;
  if (b.g_low == 0.0 || b.g_high == 0.0) {
    x = b.g_low == 0.0 ? b.low : b.high;
    width = 0.0;
  } else if (b.high > b.low) {
    x = b.low + width * (b.g_low / (b.g_low - b.g_high));
  }
  const SlopeSign left = slope_sign(d, x * (1.0 - kSlopeStep));
  const SlopeSign right = slope_sign(d, x * (1.0 + kSlopeStep));
  b.evaluations += 2;
  const double slope = (right.g - left.g) / (2.0 * kSlopeStep * x);
  if (!(slope < 0.0)) return {x, kNaN, Outcome::undefined, {}, b.evaluations};
  const double error = std::fmax(left.error, right.error);
  const double bound = width + error / -slope + 0.5 * kUnit * x;
  return {x, bound, Outcome::solved, {}, b.evaluations};
}

}  // namespace

Inverse mode(const NoncentralChiSquare& d) noexcept {
  const Refusal r = first_refusal(check_df(d.df, false), check_nonc(d.nonc), Refusal{});
  if (r.status != 0) return {kNaN, kNaN, Outcome::refused_argument, r, 0};
  if (std::isinf(d.df)) return {kInf, 0.0, Outcome::solved, {}, 0};
  if (d.df < 2.0 || (d.df == 2.0 && d.nonc <= 2.0)) return {0.0, 0.0, Outcome::solved, {}, 0};
  // Exact comparison intended: the central distribution.
  if (d.nonc == 0.0) {
    const double m = d.df - 2.0;
    const double rounding = (d.df - m) - 2.0;  // exact (Fast2Sum, df > 2)
    return {m, std::fabs(rounding), Outcome::solved, {}, 0};
  }
  return interior_mode(d);
}

Inverse median(const NoncentralChiSquare& d) noexcept {
  return dravic::quantile(d, 0.5, Tail::lower);
}

}  // namespace dravic
