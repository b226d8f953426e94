// The tool's call of the library: the C++ interface (include/dravic/ncx2.hpp)
// computes p and q, or solves x, df or nonc from p or from q to the accuracy
// that the cumulative allows, with an error bound; its digit policy
// (dravic::shared_digits) says how many digits of the answer to print. The
// refinement, the bound and the policy live there; the tool only maps the
// outcome to its words and statuses.
//
// --tolerance driver keeps the answer of the C driver cdfchn_ as it stands
// (relative tolerance 1e-8, over the driver's ranges, from the lower tail
// p = 1 - q for an upper one). Its error bound is its distance from the
// interface's answer plus that answer's bound where the interface solves the
// problem, otherwise the driver's tolerance; the same digit policy applies.
#include <cmath>
#include <limits>

#include "dravic.h"
#include "dravic/ncx2.hpp"
#include "tool.h"

namespace dravic_cli {
namespace {

constexpr double kDriverRelTol = 1e-8;
constexpr double kDriverAbsTol = 1e-50;
constexpr double kDriverTinyBelow = 1e-42;
constexpr double kDriverTinyRelTol = 1e-12;
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

dravic::Tail tail_of(const Parameters& v) {
  return v.upper ? dravic::Tail::upper : dravic::Tail::lower;
}

dravic::Inverse full_inverse(Quantity sought, const Parameters& v) {
  switch (sought) {
    case Quantity::df:
      return dravic::find_df(v.prob, v.x, v.nonc, tail_of(v));
    case Quantity::nonc:
      return dravic::find_nonc(v.prob, v.x, v.df, tail_of(v));
    default:
      break;
  }
  return dravic::quantile({v.df, v.nonc}, v.prob, tail_of(v));
}

// The statuses of the C routines for the interface's outcomes.
void take_outcome(Outcome& o, dravic::Outcome outcome, const dravic::Refusal& refusal,
                  double value) {
  switch (outcome) {
    case dravic::Outcome::solved:
      return;
    case dravic::Outcome::refused_argument:
      o.failure = Failure::refused;
      o.status = refusal.status;
      o.bound = refusal.bound;
      return;
    case dravic::Outcome::no_solution_below:
      o.failure = Failure::below;
      o.status = 1;
      o.bound = value;
      return;
    case dravic::Outcome::no_solution_above:
      o.failure = Failure::above;
      o.status = 2;
      o.bound = value;
      return;
    case dravic::Outcome::undefined:
      break;
  }
  o.failure = Failure::undefined;
  o.status = 3;
  o.undefined_at = value;
}

// The driver's tolerance around its answer t: 1e-8 of t, or the absolute
// 1e-50 where that is larger; an x below 1e-42 it solves in ln x to 1e-12
// of x (and an x of 0 for p > 0 stands for a root below the smallest
// subnormal).
double driver_tolerance(Quantity sought, double prob, double t) {
  if (sought == Quantity::x && t < kDriverTinyBelow) {
    if (t > 0) return 2 * kDriverTinyRelTol * t;
    return prob > 0 ? kSmallest : 0.0;
  }
  return 2 * std::fmax(kDriverRelTol * std::fabs(t), kDriverAbsTol);
}

// The driver's answer, with its statuses as they stand.
void driver_inverse(Quantity sought, Outcome& o) {
  const Parameters& v = o.values;
  if (v.upper && !(v.prob >= 0.0 && v.prob <= 1.0)) {
    // q itself is refused as the interface refuses it, not as the p it gives.
    o.failure = Failure::refused;
    o.status = -2;
    o.bound = v.prob > 1.0 ? 1.0 : 0.0;
    return;
  }
  const int which = sought == Quantity::x ? 2 : sought == Quantity::df ? 3 : 4;
  double p = v.upper ? (0.5 - v.prob) + 0.5 : v.prob;
  double q = 0.0;
  double x = v.x;
  double df = v.df;
  double nonc = v.nonc;
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &o.status, &o.bound);
  const double t = sought == Quantity::x ? x : sought == Quantity::df ? df : nonc;
  if (o.status == -2 && v.upper) {
    o.failure = Failure::q_too_small;
  } else if (o.status < 0) {
    o.failure = Failure::refused;
  } else if (o.status == 1) {
    o.failure = Failure::below;
  } else if (o.status == 2) {
    o.failure = Failure::above;
  } else if (o.status != 0) {
    o.failure = Failure::undefined;
    o.undefined_at = o.bound;
  }
  if (o.failure != Failure::none) return;
  o.result = t;
  const dravic::Inverse full = full_inverse(sought, v);
  o.error_bound = full.outcome == dravic::Outcome::solved && std::isfinite(full.error_bound)
                      ? std::fabs(t - full.value) + full.error_bound
                      : driver_tolerance(sought, v.prob, t);
}

}  // namespace

Outcome solve(Quantity sought, const Parameters& known, Precision precision, int digits) {
  Outcome o;
  o.values = known;
  if (sought == Quantity::p) {
    const dravic::Tails t = dravic::tails({known.df, known.nonc}, known.x);
    take_outcome(o, t.outcome, t.refusal, known.x);
    o.result = t.p;
    o.q = t.q;
    o.digits = digits;
    return o;
  }
  if (precision == Precision::driver) {
    driver_inverse(sought, o);
  } else {
    const dravic::Inverse r = full_inverse(sought, known);
    take_outcome(o, r.outcome, r.refusal, r.value);
    o.result = r.value;
    o.error_bound = r.error_bound;
  }
  if (o.failure != Failure::none) return o;
  // A root between 0 and the smallest subnormal has no double of its own.
  if (o.result <= kSmallest && o.error_bound >= kSmallest) {
    o.failure = Failure::underflow;
    return o;
  }
  o.digits = dravic::shared_digits(o.result, o.error_bound, digits);
  if (o.digits == 0) o.failure = Failure::undetermined;
  return o;
}

}  // namespace dravic_cli
