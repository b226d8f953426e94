// The bracketed zero finder: safeguarded interpolation after Bus and Dekker
// (1975), written as a reverse-communication state machine.
//
// The caller owns the function. Each call of zror does one step over the
// record and, when it needs a value, returns status 1 with the point in x;
// the caller stores f(x) in fx and calls again. The record keeps a bracket
// [best, contra] whose function values never have the same strict sign:
//
//   - the first two calls request the first and then the second end (always,
//     even if the caller knows the values); equal strict signs there end the
//     search with status -1 and two flags saying which end is nearer zero;
//   - the first step is a secant step, every later one a three-point
//     (inverse quadratic) step through best, prev and older;
//   - an interpolated move is kept between accept_tol and the half gap, so
//     every new point lies strictly inside the bracket, on best's side of
//     the midpoint;
//   - three steps in a row that keep the contrapoint and are not plain
//     half-gap moves double the interpolated move, a fourth is a bisection.
//
// Any window of five steps therefore halves the bracket at least once.
//
// Convergence: the search ends when the half gap is within accept_tol =
// 0.5 * max(rel_tol * |x_low|, abs_tol), with status 0 when the final values
// still bracket a zero (always, unless the function gave NaN) and -1
// otherwise. Guards added to the method, which change no search whose
// tolerances can be met (max(abs_tol, rel_tol * |solution|) at least twice
// the spacing of doubles there):
//
//   - the search also ends once best and contra are equal or neighbouring
//     doubles, so tolerances of zero (or below that spacing) end instead of
//     requesting values forever;
//   - a tolerance that comes out negative (abs_tol and rel_tol both
//     negative) or NaN is taken as zero, since a move of its magnitude
//     would leave the bracket and a NaN one would end the search at once,
//     wherever it stood (status 0 at x_low = 3 for x^2 - 2 on [0, 3]);
//   - ends of the largest magnitudes whose sum overflows take their
//     midpoint as contra * 0.5 + best * 0.5, and a bracket with an infinite
//     end ends the search at once, since no step could shrink it: with
//     status -1 (no zero located; the flags are not written), unless the
//     finite end is an exact zero;
//   - a continuing call (status > 0) with no search in progress (before the
//     first start, or after a search has ended) returns status -1 and writes
//     nothing else; every end of a search leaves the record idle.
//
// The sign test of f_contra * f_best is made from the signs of the two
// values, never from a rounded product: a product of 1e-200 and -1e-200
// underflows to -0, which would wrongly count as "same sign" and break the
// bracket. An infinite value with a zero gives NaN, which is not >= 0.
#include "solvers/zero_finder.h"

#include <cmath>

namespace dravic {
namespace {

// Whether the exact product a * b is >= 0, without forming it.
bool product_is_nonnegative(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return false;
  // Exact comparisons intended: a zero factor gives a zero product unless
  // the other factor is infinite (inf * 0 is NaN).
  if (a == 0.0 || b == 0.0) return !std::isinf(a) && !std::isinf(b);
  return std::signbit(a) == std::signbit(b);
}

// Whether no double lies strictly between a and b (including a == b).
bool no_double_between(double a, double b) noexcept {
  // Exact comparison intended: the neighbour of a towards b is b itself.
  return std::nextafter(a, b) == b;
}

// Replace contrapoint: the previous best point becomes the other end.
void replace_contrapoint(ZeroFinder& s) noexcept {
  s.contra = s.prev;
  s.f_contra = s.f_prev;
  s.stall_count = 0;
}

// Exchange, tolerance, convergence test and the next step.
void exchange_and_step(ZeroFinder& s, int& status, double& x, double& x_low,
                       double& x_high) noexcept {
  // Exchange: the contrapoint becomes the best point when its value is
  // strictly nearer zero.
  if (std::fabs(s.f_contra) < std::fabs(s.f_best)) {
    // Exact comparison intended: whether contra is the very point prev.
    if (s.contra != s.prev) {
      s.older = s.prev;
      s.f_older = s.f_prev;
    }
    const double old_best = s.best;
    const double old_f_best = s.f_best;
    s.prev = s.best;
    s.f_prev = s.f_best;
    s.best = s.contra;
    s.f_best = s.f_contra;
    s.contra = old_best;
    s.f_contra = old_f_best;
    x_low = s.best;
  }

  // Tolerance, from the value now in the caller's x_low: the larger of the
  // two, where a negative one (its magnitude as a move would jump past the
  // contrapoint) or a NaN one (which would end the search at once, at a
  // point that need not be near a zero) counts as zero.
  const double t = s.rel_tol * std::fabs(x_low);
  double tol = 0.0;
  if (t > tol) tol = t;
  if (s.abs_tol > tol) tol = s.abs_tol;
  const double accept_tol = 0.5 * tol;

  double midpoint = (s.contra + s.best) * 0.5;
  if (std::isinf(midpoint) && std::isfinite(s.contra) && std::isfinite(s.best)) {
    midpoint = s.contra * 0.5 + s.best * 0.5;  // the sum overflowed
  }
  const double half_gap = midpoint - s.best;
  s.last_half_gap = half_gap;

  // Convergence (also when either quantity is NaN); or a bracket of two
  // neighbouring doubles that no step could shrink further; or an infinite
  // end, which no finite step could move.
  if (!(std::fabs(half_gap) > accept_tol) || no_double_between(s.best, s.contra) ||
      std::isinf(half_gap)) {
    x_high = s.contra;
    const bool bracketed =
        (s.f_contra >= 0.0 && s.f_best <= 0.0) || (s.f_contra < 0.0 && s.f_best >= 0.0);
    if (std::isinf(half_gap)) {
      // An infinite end locates no zero, unless best is an exact zero
      // (exact comparison intended), which then goes to x_low.
      const bool exact_zero = s.f_best == 0.0;
      if (exact_zero) x_low = s.best;
      status = exact_zero ? 0 : -1;
    } else {
      status = bracketed ? 0 : -1;
    }
    s.resume_point = ZeroFinderResume::idle;
    return;
  }

  double move;
  if (s.stall_count > 3) {
    move = half_gap;  // bisection
  } else {
    const double signed_tol = half_gap < 0.0 ? -std::fabs(accept_tol) : std::fabs(accept_tol);
    double num = (s.best - s.prev) * s.f_best;
    double den;
    if (s.first_interp != 0) {
      // Secant through best and prev, once per search.
      den = s.f_prev - s.f_best;
      s.first_interp = 0;
    } else {
      // Three-point interpolation through best, prev and older. The
      // divisions are unguarded: a zero divisor gives inf or NaN, and the
      // comparisons below then choose the half gap.
      const double slope_prev = (s.f_older - s.f_prev) / (s.older - s.prev);
      const double slope_best = (s.f_older - s.f_best) / (s.older - s.best);
      num = slope_prev * num;
      den = slope_best * s.f_prev - slope_prev * s.f_best;
    }
    if (num < 0.0) {
      num = -num;
      den = -den;
    }
    if (s.stall_count == 3) num = 2.0 * num;
    // Exact comparison intended: a zero numerator means no interpolated move.
    if (num == 0.0 || num <= signed_tol * den) {
      move = signed_tol;
    } else if (num < half_gap * den) {
      move = num / den;
    } else {
      move = half_gap;
    }
  }

  // Take the step.
  s.older = s.prev;
  s.f_older = s.f_prev;
  s.prev = s.best;
  s.f_prev = s.f_best;
  s.best = s.best + move;
  s.last_move = move;
  x_low = s.best;
  x = s.best;
  s.resume_point = ZeroFinderResume::await_iterate;
  status = 1;
}

}  // namespace

void start_zero_finder(ZeroFinder& state, double x_low, double x_high, double abs_tol,
                       double rel_tol) noexcept {
  state.low_end = x_low;
  state.high_end = x_high;
  state.abs_tol = abs_tol;
  state.rel_tol = rel_tol;
}

void zero_finder_step(ZeroFinder& state, int& status, double& x, double fx, double& x_low,
                      double& x_high, int& at_lower, int& f_high) noexcept {
  ZeroFinder& s = state;
  if (status <= 0) {
    x_low = s.low_end;
    s.best = s.low_end;
    x_high = s.high_end;
    x = s.low_end;
    s.resume_point = ZeroFinderResume::await_first_end;
    status = 1;
    return;
  }

  switch (s.resume_point) {
    case ZeroFinderResume::await_first_end: {
      s.f_best = fx;
      const double h = x_high;
      x = h;
      x_low = h;
      s.prev = h;
      s.resume_point = ZeroFinderResume::await_second_end;
      status = 1;
      return;
    }
    case ZeroFinderResume::await_second_end:
      if (s.f_best < 0.0 && fx < 0.0) {
        f_high = 0;
        at_lower = s.f_best > fx ? 1 : 0;
        status = -1;
        s.resume_point = ZeroFinderResume::idle;
        return;
      }
      if (s.f_best > 0.0 && fx > 0.0) {
        f_high = 1;
        at_lower = fx > s.f_best ? 1 : 0;
        status = -1;
        s.resume_point = ZeroFinderResume::idle;
        return;
      }
      s.f_prev = fx;
      s.first_interp = 1;
      replace_contrapoint(s);
      exchange_and_step(s, status, x, x_low, x_high);
      return;
    case ZeroFinderResume::await_iterate:
      s.f_best = fx;
      if (product_is_nonnegative(s.f_contra, s.f_best)) {
        replace_contrapoint(s);
      } else {
        // Exact comparison intended: a move that was exactly the half gap.
        s.stall_count = s.last_move == s.last_half_gap ? 0 : s.stall_count + 1;
      }
      exchange_and_step(s, status, x, x_low, x_high);
      return;
    case ZeroFinderResume::idle:
      break;
  }
  // No search in progress (or a record that is not one of the states).
  status = -1;
}

}  // namespace dravic
