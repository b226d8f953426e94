// A safeguarded Newton iteration inside a bracket.
//
// The residual g rises with u (the caller orients it). From the start u0 each
// evaluation gives g(u) and, where known, its slope; the next point is the
// Newton point u - g/g'. Without an exact slope the step takes the secant
// through the last two points (once a bracket is known, only where the
// secant's point falls inside it; otherwise the chord through the bracket's
// ends with the Illinois modification: an end kept twice in a row has its
// value halved), and for the first step the caller's model slope. Once a
// step below 1e-6 of t has been taken, the last exact slope serves again and
// the residual is asked for its value alone (the slope then moves by about
// as little as t did, and the iteration still converges quadratically).
//
// Every evaluation tightens a bracket: low where g < 0, high where g > 0. The
// next point is taken only while it falls strictly inside the bracket and
// either the bracket keeps halving at least every two evaluations or, with an
// exact slope, the steps do (Newton's iteration converging from one side,
// the far end staying where it is); otherwise it is the
// bracket's middle (its geometric middle where u is a parameter on a linear
// scale and the bracket spans more than a factor 4), so the bracket's
// guarantee is never lost: the bracket, or the step, shrinks at least by
// half every three evaluations. While only one end is known, Newton steps that shrink by half
// or more are taken as they are (Newton's iteration on a convex or concave
// residual converges from one side); other steps at least double (and
// without an exact slope at most quadruple, from at most 2 in ln t), clipped
// to the range; an end of the range where g still has the wrong sign ends the
// search with the solution beyond it. The caller may cap the first steps
// (growing fourfold each) where an exact slope can still mislead. An
// evaluation that is not a number sends the search back halfway to the last
// point, up to 8 times, before it ends as undefined.
//
// Stopping. A residual within its rounding (the caller's noise) of 0 ends the
// search at that point. A step below two units in the last place of t (u =
// ln t, or u = t) ends it at the stepped point where the slope is exact, or
// where it is a bracket's chord and the residual is below 1e-6; otherwise
// (a secant or chord across a strongly curved residual can step by nothing
// however far the root lies) that step is taken at two units, towards the
// root, and the bracket's halvings take over. With an exact slope a step
// below 1e-9 of t that is also below 1/100 of the step before ends it too, at
// the stepped point, without a further evaluation, where the step before
// was a Newton step too: the iteration then converges quadratically and the
// next step would lie below a unit. A bracket
// of two neighbouring values (its middle is one of its ends) ends it at the
// end with the smaller residual. At most 200 evaluations are made (the
// bracket has then been halved over 60 times, to its last units).
//
// The slope reported with the answer, from which the caller bounds its error,
// is the exact one where the residual gives it, otherwise the last secant
// over a difference of g at least 10^6 times its noise (a secant across the
// noise near the root would be no slope at all); a search that ends on a
// residual within its noise before it has either measures one by a central
// difference around the answer (at most eight more evaluations). The last
// step reported is the one the iteration would take next: at a residual
// within its noise, |g| / g'.
#include "interface/root_search.h"

#include <cmath>
#include <limits>

namespace dravic {
namespace {

constexpr int kMostEvaluations = 200;
constexpr double kUnit = 0x1p-52;
constexpr double kTinyStep = 1e-307;
constexpr double kQuadraticAccept = 1e-9;
constexpr double kQuadraticRatio = 0.01;
constexpr double kGeometricAbove = 4.0;
constexpr double kFirstLogStep = 2.0;
// A secant over a difference of g this many times its noise is a slope.
constexpr double kTrustedDifference = 1e6;
constexpr double kSlopeReuse = 1e-6;
constexpr double kSlopeDrift = 1e-7;
constexpr int kUndefinedRetries = 8;
// A residual (a difference of logarithms) this small makes a bracket's
// chord a slope to stop on.
constexpr double kChordSettled = 1e-6;
constexpr double kProbeStep = 1e-5;
constexpr double kProbeGrowth = 16.0;
constexpr int kProbeAttempts = 4;

// Two units in the last place of t, in u (and at least two of u itself,
// which is as finely as u can move).
double unit_tolerance(const RootSearch& s, double u) noexcept {
  const double of_u = 2.0 * kUnit * std::fabs(u);
  return s.log_scale ? std::fmax(2.0 * kUnit, of_u) : std::fmax(of_u, kTinyStep);
}

double scale_of(const RootSearch& s, double u) noexcept { return s.log_scale ? 1.0 : std::fabs(u); }

double bracket_middle(const RootSearch& s) noexcept {
  if (!s.log_scale && s.low >= 0.0 && s.high > kGeometricAbove * s.low) {
    return s.low > 0.0 ? std::sqrt(s.low) * std::sqrt(s.high) : s.high / 16.0;
  }
  return 0.5 * s.low + 0.5 * s.high;
}

// A slope for the error bound where the search has none (it ended at its
// first evaluation, or its secants lay across the noise): a central
// difference over u +- h, h from 1e-5 of t growing 16-fold until the
// difference of g stands kTrustedDifference times above its noise, at most
// four tries (eight evaluations, counted).
void probe_slope(RootSearch& s, ResidualFunction g, const void* context) noexcept {
  double h = kProbeStep * std::fmax(scale_of(s, s.u), kProbeStep);
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt, h *= kProbeGrowth) {
    const double a = std::fmax(s.u - h, s.lower);
    const double b = std::fmin(s.u + h, s.upper);
    if (!(b > a)) return;
    const double difference = g(b, false, context).value - g(a, false, context).value;
    s.evaluations += 2;
    if (std::isnan(difference)) return;
    if (std::fabs(difference) > kTrustedDifference * s.noise) {
      if (difference > 0.0) s.slope = difference / (b - a);
      return;
    }
  }
}

}  // namespace

void search_root(RootSearch& s, double u0, ResidualFunction g, const void* context) noexcept {
  s.low = s.lower;
  s.high = s.upper;
  s.have_low = false;
  s.have_high = false;
  s.evaluations = 0;
  s.last_step = 0.0;
  s.slope = std::numeric_limits<double>::quiet_NaN();
  double u = std::fmin(std::fmax(u0, s.lower), s.upper);
  if (std::isnan(u)) u = s.lower;
  double prev_u = std::numeric_limits<double>::quiet_NaN();
  double prev_g = prev_u;
  double prev_step = std::numeric_limits<double>::infinity();
  double expansion = 0.0;
  double g_low = -1.0;
  double g_high = 1.0;
  double width_mark = s.upper - s.lower;
  int since_mark = 0;
  int last_side = 0;         // the end the last evaluation replaced: -1 low, 1 high
  double known_slope = 0.0;  // the last exact slope
  double known_slope_u = 0.0;
  // How fast ln g' moves with u, from the last two exact slopes (+inf until
  // there are two).
  double slope_drift = std::numeric_limits<double>::infinity();
  int undefined_retries = 0;
  // The last step was a Newton step with an exact slope, taken as it came:
  // only then does the ratio of two steps show quadratic convergence.
  bool prev_newton = false;
  while (true) {
    // Within 1e-6 of t of the point of the last exact slope, where the
    // slope moves by less than kSlopeDrift of itself (as the last two exact
    // slopes say: at large df g' grows tenfold within 1e-5 of t), that slope
    // serves again (the iteration still converges quadratically from
    // there), and the residual is asked for its value alone.
    const double from_known = std::fabs(u - known_slope_u);
    const bool reuse = known_slope > 0.0 && from_known <= kSlopeReuse * scale_of(s, u) &&
                       slope_drift * from_known <= kSlopeDrift;
    Residual r = g(u, !reuse, context);
    if (reuse) r.slope = known_slope;
    ++s.evaluations;
    s.u = u;
    s.g = r.value;
    if (std::isnan(r.value)) {
      // A point beyond where the residual is defined: back halfway towards
      // the last point that was, a few times, before calling it undefined.
      if (std::isfinite(prev_u) && undefined_retries < kUndefinedRetries) {
        ++undefined_retries;
        u = 0.5 * prev_u + 0.5 * u;
        expansion = 0.0;
        continue;
      }
      s.outcome = RootOutcome::undefined;
      return;
    }
    const bool exact = r.slope > 0.0 && std::isfinite(r.slope);
    if (exact) {
      s.slope = r.slope;
      if (!reuse && known_slope > 0.0 && u != known_slope_u) {
        slope_drift = std::fabs(std::log(r.slope / known_slope) / (u - known_slope_u));
      }
      known_slope = r.slope;
      if (!reuse) known_slope_u = u;
    } else if (std::isfinite(prev_u) && u != prev_u &&
               std::fabs(r.value - prev_g) > kTrustedDifference * s.noise) {
      const double secant = (r.value - prev_g) / (u - prev_u);
      if (secant > 0.0) s.slope = secant;
    }
    // A residual within its rounding of 0 is the solution; the next step
    // would be -g/g'.
    if (!(std::fabs(r.value) > s.noise)) {
      if (!(s.slope > 0.0)) probe_slope(s, g, context);
      s.last_step = s.slope > 0.0 ? std::fabs(r.value) / s.slope : 0.0;
      s.outcome = RootOutcome::solved;
      return;
    }
    if (r.value < 0.0) {
      s.low = u;
      s.have_low = true;
      g_low = r.value;
      // Illinois: an end kept twice in a row has its value halved for the
      // interpolation, so the other end moves too.
      if (last_side < 0) g_high = 0.5 * g_high;
      last_side = -1;
      if (u >= s.upper) {
        s.outcome = RootOutcome::above_range;
        return;
      }
    } else {
      s.high = u;
      s.have_high = true;
      g_high = r.value;
      if (last_side > 0) g_low = 0.5 * g_low;
      last_side = 1;
      if (u <= s.lower) {
        s.outcome = RootOutcome::below_range;
        return;
      }
    }
    // The slope: exact; otherwise the secant through the last two points
    // (with a bracket, where its point falls inside, else the Illinois chord
    // through the bracket's ends), or the model's.
    double slope = exact ? r.slope : std::numeric_limits<double>::quiet_NaN();
    double step_from = u;
    double g_from = r.value;
    const double secant = std::isfinite(prev_u) && u != prev_u
                              ? (r.value - prev_g) / (u - prev_u)
                              : std::numeric_limits<double>::quiet_NaN();
    if (!exact && s.have_low && s.have_high) {
      const double secant_next = u - r.value / secant;
      if (secant > 0.0 && secant_next > s.low && secant_next < s.high) {
        slope = secant;
      } else {
        slope = (g_high - g_low) / (s.high - s.low);
        step_from = s.low;
        g_from = g_low;
      }
    } else if (!exact) {
      slope = secant;
    }
    if (!(slope > 0.0 && std::isfinite(slope))) {
      slope = s.model_slope;
      step_from = u;
      g_from = r.value;
    }
    if (!(s.slope > 0.0)) s.slope = slope;
    double step = (step_from - u) - g_from / slope;
    const double tolerance = unit_tolerance(s, u);
    const bool both = s.have_low && s.have_high;
    // A short step is convergence with an exact slope, or with the chord of
    // a bracket where the residual is already small; a secant or chord over
    // a strongly curved residual (ln p falling like -df/2 at large df, or
    // rising from -1e299 to ln 2 across the range) steps by almost nothing
    // however far the root lies. Such a step is then taken at twice the
    // tolerance, towards the root, and the bracket's halvings take over.
    const bool chord_settled = both && std::fabs(r.value) <= kChordSettled;
    if (((exact || chord_settled) && std::fabs(step) <= tolerance) ||
        (exact && prev_newton && std::fabs(step) <= kQuadraticAccept * scale_of(s, u) &&
         std::fabs(step) <= kQuadraticRatio * std::fabs(prev_step))) {
      double next = u + step;
      if (both && !(next >= s.low && next <= s.high)) next = u;
      s.u = next;
      // What the next step would be, from the quadratic convergence seen;
      // after a chord's short step, what the residual left there makes of
      // it with the trusted slope (a chord across a curved residual steps by
      // less than the residual asks).
      s.last_step = std::fabs(step) * std::fmin(1.0, std::fabs(step / prev_step));
      if (!exact && s.slope > 0.0)
        s.last_step = std::fmax(s.last_step, std::fabs(r.value) / s.slope);
      s.outcome = RootOutcome::solved;
      return;
    }
    if (std::fabs(step) <= tolerance) step = r.value > 0.0 ? -2.0 * tolerance : 2.0 * tolerance;
    double next = u + step;
    if (both) {
      ++since_mark;
      const double width = s.high - s.low;
      const double middle = bracket_middle(s);
      if (width <= unit_tolerance(s, std::fmax(std::fabs(s.low), std::fabs(s.high))) ||
          !(middle > s.low && middle < s.high)) {
        s.u = -g_low <= g_high ? s.low : s.high;
        s.last_step = width;
        s.outcome = RootOutcome::solved;
        return;
      }
      // Newton steps that shrink at least by half converge as fast as
      // halvings would, from one side, while the far end of the bracket stays.
      const bool converging = exact && std::fabs(step) <= 0.5 * std::fabs(prev_step);
      if (!(next > s.low && next < s.high) ||
          (since_mark >= 2 && width > 0.5 * width_mark && !converging)) {
        next = bracket_middle(s);
        width_mark = width;
        since_mark = 0;
      } else if (since_mark >= 2) {
        width_mark = width;
        since_mark = 0;
      }
    } else {
      // One end known. With an exact slope, Newton steps while they shrink at
      // least by half (the iteration then converges from one side); steps
      // that do not, and every step without an exact slope, at least double.
      // Steps without an exact slope grow at most fourfold (on the log scale
      // from at most a factor e^2 at first), so a flat stretch of the residual
      // cannot throw the search across the whole range.
      if (!(std::fabs(step) > 0.0)) step = r.value < 0.0 ? tolerance : -tolerance;
      const bool shrinking = exact && !(std::fabs(step) > 0.5 * expansion);
      if (!shrinking && std::fabs(step) < 2.0 * expansion) {
        step = std::copysign(2.0 * expansion, step);
      }
      const double cap = std::fmax(4.0 * expansion, s.log_scale ? kFirstLogStep : 0.0);
      if (!exact && cap > 0.0 && std::fabs(step) > cap) step = std::copysign(cap, step);
      const double caller_cap = std::fmax(4.0 * expansion, s.first_step);
      if (std::fabs(step) > caller_cap) step = std::copysign(caller_cap, step);
      expansion = std::fabs(step);
      next = std::fmin(std::fmax(u + step, s.lower), s.upper);
      width_mark = s.upper - s.lower;
    }
    if (s.evaluations >= kMostEvaluations) {
      s.u = both ? bracket_middle(s) : u;
      s.last_step = both ? s.high - s.low : std::fabs(step);
      s.outcome = RootOutcome::solved;
      return;
    }
    // Exact comparison intended: the Newton step taken as it came.
    prev_newton = exact && next == u + step;
    prev_step = next - u;
    prev_u = u;
    prev_g = r.value;
    u = next;
  }
}

}  // namespace dravic
