// The interface's own solver: a safeguarded Newton (or secant) iteration
// inside a bracket, for the monotone residuals of the inverses.
#ifndef DRAVIC_INTERFACE_ROOT_SEARCH_H
#define DRAVIC_INTERFACE_ROOT_SEARCH_H

#include <limits>

namespace dravic {

// One evaluation of the residual g(u), which rises with u: its value (NaN
// where undefined) and, where asked for, its slope dg/du (NaN where none is
// known or it was not asked for: the search then takes secant slopes).
struct Residual {
  double value;
  double slope;
  // d^2 g / du^2 where known with an exact slope (NaN otherwise): the step
  // is then Halley's, third order.
  double curvature = std::numeric_limits<double>::quiet_NaN();
};
using ResidualFunction = Residual (*)(double u, bool want_slope, const void* context);

enum class RootOutcome { solved, below_range, above_range, undefined };

// The search's record: what it was asked and where it stands. Each search owns
// one (on the caller's stack); nothing is shared.
struct RootSearch {
  // Settings.
  double lower;  // the range of u
  double upper;
  bool log_scale;      // u = ln t (relative steps) or u = t
  double model_slope;  // a slope to start from where the residual gives none
  double noise;        // the residual's rounding: |g| at or below it is a zero
  double first_step;   // the largest first step while one end is known
                       // (growing fourfold per step); +inf for none
  // State.
  double low;  // the bracket: g(low) < 0 < g(high) where known
  double high;
  bool have_low;
  bool have_high;
  double u;  // the answer (or the trial value for undefined)
  double g;
  double slope;  // dg/du at the answer: exact, or the last secant over a
                 // difference of g well above its noise
  double last_step;
  int evaluations;
  RootOutcome outcome;
};

// Searches for g(u) = 0 from u0 in [lower, upper]; fills the record's state.
void search_root(RootSearch& s, double u0, ResidualFunction g, const void* context) noexcept;

}  // namespace dravic

#endif
