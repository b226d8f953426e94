// Fuzz target: both solvers on monotone functions that change sign in their
// range.
//
// The input picks the solver (the zero finder directly, with its ends in
// either order, or the inversion search), a monotone function with its root r
// inside a finite range (see fuzz_functions.h), a start value, steps with a
// multiplier from 1.5 to 101.5, and nonnegative tolerances. Then:
//   - the search ends with status 0 within kCallCap calls;
//   - its solution x is within the tolerance of r, max(abs_tol, rel_tol*|x|)
//     (or a neighbouring double), or within the tolerance of a point where
//     the function is exactly 0 (it underflows near the root).
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_functions.h"
#include "fuzz_input.h"

namespace {

using dravic_fuzz::FuzzInput;
using dravic_fuzz::TestFunction;

constexpr int kCallCap = 30000;

double nonnegative(double v, double fallback) {
  const double a = std::fabs(v);
  return std::isfinite(a) ? a : fallback;
}

// A point of [lower, upper]: v itself when it lies there, else the mix of
// the ends by a fraction from the input.
double inside(double v, double lower, double upper, FuzzInput& in) {
  const double fraction = in.byte() / 255.0;
  if (v >= lower && v <= upper) return v;
  const double mix = lower * (1.0 - fraction) + upper * fraction;
  return std::fmin(upper, std::fmax(lower, mix));
}

void check_solution(const TestFunction& f, double x, double abs_tol, double rel_tol,
                    const char* solver) {
  const double t = rel_tol * std::fabs(x);
  const double tol = t >= abs_tol ? t : abs_tol;
  const double distance = std::fabs(x - f.root);
  const double spacing = std::fabs(std::nextafter(x, f.root) - x);
  const double reach = tol * 1.000001 + 2 * spacing;
  // Where f underflows to 0 around the root, any point of that run of exact
  // zeros is a solution: the answer may lie within the tolerance of it.
  const double toward_root = x > f.root ? x - reach : x + reach;
  FUZZ_CHECK(distance <= reach || f(x) == 0.0 || f(toward_root) == 0.0,  // exact zeros: solved
             "%s: shape %d root %a solved at %a (f %a), tolerance %a", solver,
             static_cast<int>(f.shape), f.root, x, f(x), tol);
}

void run_zero_finder(const TestFunction& f, double first, double second, double abs_tol,
                     double rel_tol) {
  stzror_(&first, &second, &abs_tol, &rel_tol);
  int status = 0, at_lower = 0, f_high = 0;
  double x = 0, fx = 0, x_low = 0, x_high = 0;
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  int calls = 0;
  while (status == 1) {
    FUZZ_CHECK(++calls <= kCallCap, "zero finder: root %a, ends %a %a: no end after %d calls",
               f.root, first, second, calls);
    fx = f(x);
    if (calls < 100 || calls > kCallCap - 20) FUZZ_TRACE("zror_ x %a fx %a", x, fx);
    zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  }
  FUZZ_CHECK(status == 0, "zero finder: shape %d root %a ends %a %a: status %d",
             static_cast<int>(f.shape), f.root, first, second, status);
  check_solution(f, x_low, abs_tol, rel_tol, "zero finder");
}

void run_inversion(const TestFunction& f, double lower, double upper, double start, double abs_step,
                   double rel_step, double step_mult, double abs_tol, double rel_tol) {
  stinvr_(&lower, &upper, &abs_step, &rel_step, &step_mult, &abs_tol, &rel_tol);
  int status = 0, at_lower = 0, f_high = 0;
  double x = start, fx = 0;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  int calls = 0;
  while (status == 1) {
    FUZZ_CHECK(++calls <= kCallCap, "inversion: root %a in [%a, %a]: no end after %d calls", f.root,
               lower, upper, calls);
    fx = f(x);
    if (calls < 100 || calls > kCallCap - 20) FUZZ_TRACE("invr_ x %a fx %a", x, fx);
    invr_(&status, &x, &fx, &at_lower, &f_high);
  }
  FUZZ_CHECK(status == 0,
             "inversion: shape %d root %a in [%a, %a] from %a (steps %a %a x%a): status %d",
             static_cast<int>(f.shape), f.root, lower, upper, start, abs_step, rel_step, step_mult,
             status);
  check_solution(f, x, abs_tol, rel_tol, "inversion");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t mode = in.byte();
  TestFunction f = dravic_fuzz::decode_function(in, dravic_fuzz::kMonotoneShapes);
  double lower = in.real();
  double upper = in.real();
  if (!std::isfinite(lower) || !std::isfinite(upper) || lower == upper) return 0;
  if (lower > upper) {
    const double t = lower;
    lower = upper;
    upper = t;
  }
  f.root = inside(f.root, lower, upper, in);
  const double start = inside(in.real(), lower, upper, in);
  const double abs_step = nonnegative(in.real(), 0.5);
  const double rel_step = nonnegative(in.real(), 0.5);
  const double step_mult = 1.5 + in.byte() / 2.55;
  const double abs_tol = nonnegative(in.real(), 0.0);
  const double rel_tol = nonnegative(in.real(), 0.0);
  if ((mode & 1u) == 0) {
    const bool descending = (mode & 2u) != 0;
    run_zero_finder(f, descending ? upper : lower, descending ? lower : upper, abs_tol, rel_tol);
  } else {
    // The first step must move the start value (a step that does not is
    // refused with -1, by design); later steps grow faster than the point.
    double first_step = std::fmax(abs_step, rel_step * std::fabs(start));
    const double least = 4 * DBL_EPSILON * std::fabs(start) + DBL_MIN;
    const double step = first_step >= least ? abs_step : least;
    run_inversion(f, lower, upper, start, step, first_step >= least ? rel_step : 0.0, step_mult,
                  abs_tol, rel_tol);
  }
  return 0;
}
