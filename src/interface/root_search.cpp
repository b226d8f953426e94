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
//
// The steps of one iteration, in order, each a function below: evaluate (with
// the slope's reuse), retreat (a point where the residual is undefined),
// record_slope (the slope reported with the answer), the noise check (a
// residual within its rounding is the solution), tighten (the bracket and the
// ends of the range), step_basis (which slope the step takes), converged (the
// stopping rules on short steps), next_in_bracket or next_one_sided (where
// the next point goes), and the limit on evaluations.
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
constexpr double kHalleyLeast = 0.5;
constexpr double kHalleyMost = 2.0;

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

// The iteration's memory between evaluations (the caller sees only the
// record's fields).
struct Iteration {
  double u = 0.0;  // the point evaluated next
  double prev_u = std::numeric_limits<double>::quiet_NaN();
  double prev_g = std::numeric_limits<double>::quiet_NaN();
  double prev_step = std::numeric_limits<double>::infinity();
  double expansion = 0.0;  // the last step while one end is known
  double g_low = -1.0;     // the bracket's end values, Illinois-halved
  double g_high = 1.0;
  double width_mark = 0.0;  // the bracket's width at the last halving check
  int since_mark = 0;
  int last_side = 0;         // the end the last evaluation replaced: -1 low, 1 high
  double known_slope = 0.0;  // the last exact slope, and where it was given
  double known_slope_u = 0.0;
  // How fast ln g' moves with u, from the last two exact slopes (+inf until
  // there are two).
  double slope_drift = std::numeric_limits<double>::infinity();
  int undefined_retries = 0;
  // The last step was a Newton step with an exact slope, taken as it came:
  // only then does the ratio of two steps show quadratic convergence.
  bool prev_newton = false;
};

// Evaluation. Within 1e-6 of t of the point of the last exact slope, where
// the slope moves by less than kSlopeDrift of itself (as the last two exact
// slopes say: at large df g' grows tenfold within 1e-5 of t), that slope
// serves again (the iteration still converges quadratically from there),
// and the residual is asked for its value alone.
struct Evaluation {
  Residual r;
  bool reused;  // the slope is the last exact one, not the residual's
};

Evaluation evaluate(RootSearch& s, const Iteration& it, ResidualFunction g,
                    const void* context) noexcept {
  const double from_known = std::fabs(it.u - it.known_slope_u);
  const bool reuse = it.known_slope > 0.0 && from_known <= kSlopeReuse * scale_of(s, it.u) &&
                     it.slope_drift * from_known <= kSlopeDrift;
  Residual r = g(it.u, !reuse, context);
  if (reuse) r.slope = it.known_slope;
  ++s.evaluations;
  s.u = it.u;
  s.g = r.value;
  return {r, reuse};
}

// A point beyond where the residual is defined: back halfway towards the
// last point that was, a few times, before calling it undefined. True where
// the search goes on.
bool retreat(RootSearch& s, Iteration& it) noexcept {
  if (std::isfinite(it.prev_u) && it.undefined_retries < kUndefinedRetries) {
    ++it.undefined_retries;
    it.u = 0.5 * it.prev_u + 0.5 * it.u;
    it.expansion = 0.0;
    return true;
  }
  s.outcome = RootOutcome::undefined;
  return false;
}

// The slope reported with the answer: the exact one, or the secant over a
// difference of g well above its noise. Returns whether r's slope is exact.
bool record_slope(RootSearch& s, Iteration& it, const Residual& r, bool reused) noexcept {
  const bool exact = r.slope > 0.0 && std::isfinite(r.slope);
  if (exact) {
    s.slope = r.slope;
    if (!reused && it.known_slope > 0.0 && it.u != it.known_slope_u) {
      it.slope_drift = std::fabs(std::log(r.slope / it.known_slope) / (it.u - it.known_slope_u));
    }
    it.known_slope = r.slope;
    if (!reused) it.known_slope_u = it.u;
  } else if (std::isfinite(it.prev_u) && it.u != it.prev_u &&
             std::fabs(r.value - it.prev_g) > kTrustedDifference * s.noise) {
    const double secant = (r.value - it.prev_g) / (it.u - it.prev_u);
    if (secant > 0.0) s.slope = secant;
  }
  return exact;
}

// Every evaluation tightens the bracket (Illinois: an end kept twice in a
// row has its value halved for the interpolation, so the other end moves
// too); an end of the range where g still has the wrong sign ends the search
// with the solution beyond it. True where the search goes on.
bool tighten(RootSearch& s, Iteration& it, double value) noexcept {
  if (value < 0.0) {
    s.low = it.u;
    s.have_low = true;
    it.g_low = value;
    if (it.last_side < 0) it.g_high = 0.5 * it.g_high;
    it.last_side = -1;
    if (it.u >= s.upper) {
      s.outcome = RootOutcome::above_range;
      return false;
    }
  } else {
    s.high = it.u;
    s.have_high = true;
    it.g_high = value;
    if (it.last_side > 0) it.g_low = 0.5 * it.g_low;
    it.last_side = 1;
    if (it.u <= s.lower) {
      s.outcome = RootOutcome::below_range;
      return false;
    }
  }
  return true;
}

// The step's slope and origin: exact; otherwise the secant through the last
// two points (with a bracket, where its point falls inside, else the
// Illinois chord through the bracket's ends, from its low end), or the
// model's.
struct StepBasis {
  double slope;
  double from;
  double g_from;
};

StepBasis step_basis(RootSearch& s, const Iteration& it, const Residual& r, bool exact) noexcept {
  StepBasis b{exact ? r.slope : std::numeric_limits<double>::quiet_NaN(), it.u, r.value};
  const double secant = std::isfinite(it.prev_u) && it.u != it.prev_u
                            ? (r.value - it.prev_g) / (it.u - it.prev_u)
                            : std::numeric_limits<double>::quiet_NaN();
  if (!exact && s.have_low && s.have_high) {
    const double secant_next = it.u - r.value / secant;
    if (secant > 0.0 && secant_next > s.low && secant_next < s.high) {
      b.slope = secant;
    } else {
      b.slope = (it.g_high - it.g_low) / (s.high - s.low);
      b.from = s.low;
      b.g_from = it.g_low;
    }
  } else if (!exact) {
    b.slope = secant;
  }
  if (!(b.slope > 0.0 && std::isfinite(b.slope))) b = {s.model_slope, it.u, r.value};
  if (!(s.slope > 0.0)) s.slope = b.slope;
  return b;
}

// Halley's step from Newton's d = -g/g' where the curvature g'' is known:
// d / (1 + d g'' / (2 g')), third order; taken only where that factor lies
// within [1/2, 2] (near the root it is close to 1), else Newton's.
double halley(double step, const Residual& r) noexcept {
  const double factor = 1.0 + 0.5 * step * r.curvature / r.slope;
  return factor >= kHalleyLeast && factor <= kHalleyMost ? step / factor : step;
}

// Convergence on a short step: with an exact slope, or with the chord of a
// bracket where the residual is already small (a secant or chord over a
// strongly curved residual, ln p falling like -df/2 at large df or rising
// from -1e299 to ln 2 across the range, steps by almost nothing however far
// the root lies); or, with an exact slope after a Newton step, a step below
// 1e-9 of t and below 1/100 of the step before (quadratic convergence: the
// next step would lie below a unit). Ends the search at the stepped point.
bool converged(RootSearch& s, const Iteration& it, const Residual& r, bool exact,
               double step) noexcept {
  const double tolerance = unit_tolerance(s, it.u);
  const bool both = s.have_low && s.have_high;
  const bool chord_settled = both && std::fabs(r.value) <= kChordSettled;
  if (!(((exact || chord_settled) && std::fabs(step) <= tolerance) ||
        (exact && it.prev_newton && std::fabs(step) <= kQuadraticAccept * scale_of(s, it.u) &&
         std::fabs(step) <= kQuadraticRatio * std::fabs(it.prev_step)))) {
    return false;
  }
  double next = it.u + step;
  if (both && !(next >= s.low && next <= s.high)) next = it.u;
  s.u = next;
  // What the next step would be, from the quadratic convergence seen; after
  // a chord's short step, what the residual left there makes of it with the
  // trusted slope (a chord across a curved residual steps by less than the
  // residual asks).
  s.last_step = std::fabs(step) * std::fmin(1.0, std::fabs(step / it.prev_step));
  if (!exact && s.slope > 0.0) s.last_step = std::fmax(s.last_step, std::fabs(r.value) / s.slope);
  s.outcome = RootOutcome::solved;
  return true;
}

// The next point inside a bracket: the step's point while it falls strictly
// inside and either the bracket keeps halving at least every two
// evaluations or, with an exact slope, the steps do (Newton's iteration
// converging from one side, the far end staying where it is); otherwise the
// bracket's middle. A bracket of two neighbouring values ends the search at
// the end with the smaller residual (false).
bool next_in_bracket(RootSearch& s, Iteration& it, bool exact, double step, double& next) noexcept {
  ++it.since_mark;
  const double width = s.high - s.low;
  const double middle = bracket_middle(s);
  if (width <= unit_tolerance(s, std::fmax(std::fabs(s.low), std::fabs(s.high))) ||
      !(middle > s.low && middle < s.high)) {
    s.u = -it.g_low <= it.g_high ? s.low : s.high;
    s.last_step = width;
    s.outcome = RootOutcome::solved;
    return false;
  }
  const bool converging = exact && std::fabs(step) <= 0.5 * std::fabs(it.prev_step);
  if (!(next > s.low && next < s.high) ||
      (it.since_mark >= 2 && width > 0.5 * it.width_mark && !converging)) {
    next = bracket_middle(s);
    it.width_mark = width;
    it.since_mark = 0;
  } else if (it.since_mark >= 2) {
    it.width_mark = width;
    it.since_mark = 0;
  }
  return true;
}

// The next point with one end known. With an exact slope, Newton steps while
// they shrink at least by half (the iteration then converges from one side);
// steps that do not, and every step without an exact slope, at least double.
// Steps without an exact slope grow at most fourfold (on the log scale from
// at most a factor e^2 at first), so a flat stretch of the residual cannot
// throw the search across the whole range; the caller's cap on the first
// steps applies too. Clipped to the range.
double next_one_sided(RootSearch& s, Iteration& it, const Residual& r, bool exact, double& step,
                      double tolerance) noexcept {
  if (!(std::fabs(step) > 0.0)) step = r.value < 0.0 ? tolerance : -tolerance;
  const bool shrinking = exact && !(std::fabs(step) > 0.5 * it.expansion);
  if (!shrinking && std::fabs(step) < 2.0 * it.expansion) {
    step = std::copysign(2.0 * it.expansion, step);
  }
  const double cap = std::fmax(4.0 * it.expansion, s.log_scale ? kFirstLogStep : 0.0);
  if (!exact && cap > 0.0 && std::fabs(step) > cap) step = std::copysign(cap, step);
  const double caller_cap = std::fmax(4.0 * it.expansion, s.first_step);
  if (std::fabs(step) > caller_cap) step = std::copysign(caller_cap, step);
  it.expansion = std::fabs(step);
  it.width_mark = s.upper - s.lower;
  return std::fmin(std::fmax(it.u + step, s.lower), s.upper);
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
  Iteration it;
  it.u = std::fmin(std::fmax(u0, s.lower), s.upper);
  if (std::isnan(it.u)) it.u = s.lower;
  it.width_mark = s.upper - s.lower;
  while (true) {
    const Evaluation e = evaluate(s, it, g, context);
    const Residual& r = e.r;
    if (std::isnan(r.value)) {
      if (retreat(s, it)) continue;
      return;
    }
    const bool exact = record_slope(s, it, r, e.reused);
    // A residual within its rounding of 0 is the solution; the next step
    // would be -g/g'.
    if (!(std::fabs(r.value) > s.noise)) {
      if (!(s.slope > 0.0)) probe_slope(s, g, context);
      s.last_step = s.slope > 0.0 ? std::fabs(r.value) / s.slope : 0.0;
      s.outcome = RootOutcome::solved;
      return;
    }
    if (!tighten(s, it, r.value)) return;
    const StepBasis b = step_basis(s, it, r, exact);
    double step = (b.from - it.u) - b.g_from / b.slope;
    if (exact && !e.reused && b.from == it.u) step = halley(step, r);  // exact: a Newton step
    if (converged(s, it, r, exact, step)) return;
    // A short step that is no convergence is taken at twice the tolerance,
    // towards the root, and the bracket's halvings take over.
    const double tolerance = unit_tolerance(s, it.u);
    if (std::fabs(step) <= tolerance) step = r.value > 0.0 ? -2.0 * tolerance : 2.0 * tolerance;
    const bool both = s.have_low && s.have_high;
    double next = it.u + step;
    if (both) {
      if (!next_in_bracket(s, it, exact, step, next)) return;
    } else {
      next = next_one_sided(s, it, r, exact, step, tolerance);
    }
    if (s.evaluations >= kMostEvaluations) {
      s.u = both ? bracket_middle(s) : it.u;
      s.last_step = both ? s.high - s.low : std::fabs(step);
      s.outcome = RootOutcome::solved;
      return;
    }
    // Exact comparison intended: the Newton step taken as it came.
    it.prev_newton = exact && next == it.u + step;
    it.prev_step = next - it.u;
    it.prev_u = it.u;
    it.prev_g = r.value;
    it.u = next;
  }
}

}  // namespace dravic
