// The monotone inversion search: solves f(x) = 0 on [lower, upper] for a
// function that rises or falls there, by reverse communication.
//
// Three phases, one function value per call:
//
//   1. f at lower, then at upper. The search is "increasing" when f(upper)
//      > f(lower) strictly. A solution can lie in the range only if the two
//      end values straddle zero in that direction; otherwise the search ends
//      with status -1, at_lower saying at which end the solution would lie
//      and f_high the sign of f there.
//   2. f at the start value (an exact zero there is the solution), then
//      steps towards the side where f changes sign: the first step is
//      max(abs_step, rel_step * |start|), each further one step_mult times
//      longer, every trial point clipped to the range, until f has crossed
//      zero (which brackets the solution) or the end of the range is reached
//      without a crossing (status -1).
//   3. The bracket goes to the zero finder (Bus and Dekker's method; the
//      record the caller gives), whose requests are passed on to the caller
//      unchanged until it ends. Its result is the solution. With function
//      values that are numbers it cannot fail; where NaN values broke its
//      bracket the search ends with status -1 and unwritten flags (no
//      solution is claimed where f is NaN).
//
// Guards added to the method, which change no search whose steps are
// positive, grow (step_mult at least 1) and are large enough to move the
// points they are added to:
//
//   - a step that does not move the trial point towards the end the search
//     is heading for (a zero or negative first step, or a step too small to
//     change the point), and a step_mult below 1 or NaN at the first growth
//     of the step, end the search with status -1 at that end, with the flags
//     of a search that reached that end without a crossing;
//   - a continuing call with a positive status other than 1 while the zero
//     finder runs ends the search at once with status 0 and the zero
//     finder's best point so far in x (a caller's way to stop early: the
//     point is the best found, not a converged solution);
//   - a continuing call (status > 0) with no search in progress (before the
//     first start, or after a search has ended) returns status -1 and writes
//     nothing else; every end of a search leaves the record idle, and a
//     search ended by the caller while the zero finder runs leaves the zero
//     finder's record idle too.
#include "solvers/inversion_search.h"

#include <cmath>

namespace dravic {
namespace {

// Ends the search with status -1 at upper (at_lower = 0).
void fail_at_upper(InversionSearch& s, int& status, double& x, int& at_lower,
                   int& f_high) noexcept {
  status = -1;
  x = s.upper;
  at_lower = 0;
  f_high = s.increasing != 0 ? 0 : 1;
  s.resume_point = InversionResume::idle;
}

// Ends the search with status -1 at lower (at_lower = 1).
void fail_at_lower(InversionSearch& s, int& status, double& x, int& at_lower,
                   int& f_high) noexcept {
  status = -1;
  x = s.lower;
  at_lower = 1;
  f_high = s.increasing != 0 ? 1 : 0;
  s.resume_point = InversionResume::idle;
}

// Steps up from `from` by step_len, clipped at upper; requests the new point.
void step_up(InversionSearch& s, double from, int& status, double& x, int& at_lower,
             int& f_high) noexcept {
  const double to = from + s.step_len;
  if (!(to > from)) {  // the step does not move the point up (or is NaN)
    fail_at_upper(s, status, x, at_lower, f_high);
    return;
  }
  s.bracket_low = from;
  s.bracket_high = to <= s.upper ? to : s.upper;
  x = s.bracket_high;
  s.resume_point = InversionResume::await_step_up;
  status = 1;
}

// Steps down from `from` by step_len, clipped at lower; requests the point.
void step_down(InversionSearch& s, double from, int& status, double& x, int& at_lower,
               int& f_high) noexcept {
  const double to = from - s.step_len;
  if (!(to < from)) {  // the step does not move the point down (or is NaN)
    fail_at_lower(s, status, x, at_lower, f_high);
    return;
  }
  s.bracket_high = from;
  s.bracket_low = to >= s.lower ? to : s.lower;
  x = s.bracket_low;
  s.resume_point = InversionResume::await_step_down;
  status = 1;
}

// One call of the zero finder over the caller's status, x and fx.
void relay(InversionSearch& s, ZeroFinder& zero_finder, int& status, double& x,
           double fx) noexcept {
  zero_finder_step(zero_finder, status, x, fx, s.zf_low, s.zf_high, s.zf_at_lower, s.zf_f_high);
  if (status == 1) {
    s.resume_point = InversionResume::await_zero_finder;
    return;
  }
  // The zero finder fails here only when NaN values broke its bracket: then
  // there is no solution to report, and the search fails too (the flags are
  // not written).
  const bool failed = status != 0;
  x = s.zf_low;
  status = failed ? -1 : 0;
  s.resume_point = InversionResume::idle;
}

// The bracket [bracket_low, bracket_high] goes to the zero finder, which
// evaluates bracket_low first in either direction.
void hand_over(InversionSearch& s, ZeroFinder& zero_finder, int& status, double& x,
               double fx) noexcept {
  start_zero_finder(zero_finder, s.bracket_low, s.bracket_high, s.abs_tol, s.rel_tol);
  status = 0;
  relay(s, zero_finder, status, x, fx);
}

}  // namespace

void start_inversion_search(InversionSearch& state, double lower, double upper, double abs_step,
                            double rel_step, double step_mult, double abs_tol,
                            double rel_tol) noexcept {
  state.lower = lower;
  state.upper = upper;
  state.abs_step = abs_step;
  state.rel_step = rel_step;
  state.step_mult = step_mult;
  state.abs_tol = abs_tol;
  state.rel_tol = rel_tol;
}

void inversion_search_step(InversionSearch& state, ZeroFinder& zero_finder, int& status, double& x,
                           double fx, int& at_lower, int& f_high) noexcept {
  InversionSearch& s = state;
  if (status <= 0) {
    // NaN start values, and every start value when lower > upper, fail.
    if (!(x >= s.lower && x <= s.upper)) {
      status = -2;
      return;
    }
    s.start_x = x;
    x = s.lower;
    s.resume_point = InversionResume::await_lower;
    status = 1;
    return;
  }

  switch (s.resume_point) {
    case InversionResume::await_lower:
      s.f_lower = fx;
      x = s.upper;
      s.resume_point = InversionResume::await_upper;
      status = 1;
      return;

    case InversionResume::await_upper: {
      s.increasing = fx > s.f_lower ? 1 : 0;
      // End checks, the one on f_lower first; a NaN fails its check. x
      // still holds upper.
      bool lower_ok;
      bool upper_ok;
      if (s.increasing != 0) {
        lower_ok = s.f_lower <= 0.0;
        upper_ok = fx >= 0.0;
      } else {
        lower_ok = s.f_lower >= 0.0;
        upper_ok = fx <= 0.0;
      }
      if (!lower_ok || !upper_ok) {
        // Rising: f above zero at lower, or below zero at upper. Falling:
        // f below zero at lower, or above zero at upper.
        status = -1;
        at_lower = lower_ok ? 0 : 1;
        if (s.increasing != 0) {
          f_high = lower_ok ? 0 : 1;
        } else {
          f_high = lower_ok ? 1 : 0;
        }
        s.resume_point = InversionResume::idle;
        return;
      }
      const double t = s.rel_step * std::fabs(s.start_x);
      s.step_len = t >= s.abs_step ? t : s.abs_step;
      x = s.start_x;
      s.resume_point = InversionResume::await_start;
      status = 1;
      return;
    }

    case InversionResume::await_start: {
      // Exact comparison intended: an exact zero at the start value.
      if (fx == 0.0) {
        status = 0;
        s.resume_point = InversionResume::idle;
        return;
      }
      const bool up = (s.increasing != 0 && fx < 0.0) || (s.increasing == 0 && fx > 0.0);
      if (up) {
        step_up(s, s.start_x, status, x, at_lower, f_high);
      } else {
        step_down(s, s.start_x, status, x, at_lower, f_high);
      }
      return;
    }

    case InversionResume::await_step_up: {
      const bool crossed = s.increasing != 0 ? fx >= 0.0 : fx <= 0.0;
      if (crossed) {
        hand_over(s, zero_finder, status, x, fx);
        return;
      }
      // A step_mult below 1 (or NaN) would shrink the steps: they need not
      // reach the end (and in subnormal steps keep moving by a unit forever).
      if (s.bracket_high >= s.upper || !(s.step_mult >= 1.0)) {
        fail_at_upper(s, status, x, at_lower, f_high);
        return;
      }
      s.step_len = s.step_len * s.step_mult;
      step_up(s, s.bracket_high, status, x, at_lower, f_high);
      return;
    }

    case InversionResume::await_step_down: {
      const bool crossed = s.increasing != 0 ? fx <= 0.0 : fx >= 0.0;
      if (crossed) {
        hand_over(s, zero_finder, status, x, fx);
        return;
      }
      if (s.bracket_low <= s.lower || !(s.step_mult >= 1.0)) {
        fail_at_lower(s, status, x, at_lower, f_high);
        return;
      }
      s.step_len = s.step_len * s.step_mult;
      step_down(s, s.bracket_low, status, x, at_lower, f_high);
      return;
    }

    case InversionResume::await_zero_finder:
      if (status == 1) {
        relay(s, zero_finder, status, x, fx);
        return;
      }
      // Any other positive status ends the search with the zero finder's
      // current best point; the zero finder's search ends with it.
      x = s.zf_low;
      status = 0;
      s.resume_point = InversionResume::idle;
      zero_finder.resume_point = ZeroFinderResume::idle;
      return;

    case InversionResume::idle:
      break;
  }
  // No search in progress (or a record that is not one of the states).
  status = -1;
}

}  // namespace dravic
