// The distribution driver: for the noncentral chi-square distribution with df
// degrees of freedom and noncentrality nonc, any one of p = P(X <= x), x, df
// and nonc from the other three.
//
// The arguments are validated first, in the order and with the statuses and
// bounds that include/dravic.h states (the first refusal ends the call).
//
// which 1 evaluates the cumulative once. which 2, 3 and 4 invert it: the
// sought parameter starts at 5.0 and the monotone inversion search solves
// noncentral_cumulative(x, df, nonc).p - p = 0 over the range of the table
// below with first step max(0.5, 0.5 * |start|), step growth 5.0 and the
// zero finder's tolerances abs 1e-50, rel 1e-8. The probability rises with x
// and falls with df and nonc; the search finds the direction from the end
// values.
//
//   which  sought  range            bound on failure: lower end, upper end
//   2      x       0 to 1e300       0.0,     1e300
//   3      df      1e-300 to 1e300  1e-300,  1e300
//   4      nonc    0 to 10000       1e-300,  10000
//
// Each requested value is noncentral_cumulative(...).p - p, except where a
// Chernoff bound proves what that difference rounds to: far enough into the
// lower tail it is -p, far enough into the upper tail 1 - p (tail_bound.cpp).
// Such trial points, where the mixture would run its longest sums for a value
// already fixed to the last bit, are common in the step search; the search
// sees the very same values either way. A point the search asks for again
// (the zero finder starts from the two ends of the step search's bracket)
// gets its earlier value back (search_memo.h). The searches for x and df
// keep one noncentrality, and with it the Poisson weight at the centre of
// the mixture, which is then computed once per search (again only where
// the centre index moves between the tails, for nonc below 2).
//
// A quantile x below 1e-42, where the absolute tolerance rather than the
// relative one decides when the search stops, is solved afresh in ln x
// (tiny_quantile.cpp), to 1e-12 of x; a solution below the smallest positive
// double gives the double nearest it, 0 or 2^-1074.
//
// A search that finds no change of sign ends with status 1 (the solution
// would lie below the range) or 2 (above it); the sought parameter then
// holds the last trial value, the upper end of the range.
//
// A target p = 0 is decided without a search. For x it is x = 0 exactly
// (P(X <= x) > 0 for every x > 0). For df or nonc with x > 0 there is no
// solution: p falls to 0 only as df or nonc grows without bound, and a
// trial point where the computed probability underflows to exactly 0 is no
// solution; so status 2, bound and sought parameter the upper end of the
// range. With x = 0 every df and nonc solve it, and the search returns its
// start value.
//
// A trial point where the cumulative is undefined (NaN: df and x near each
// other above about 1.3e29, beyond the incomplete gamma ratio) ends the
// search with status 3; the sought parameter and bound hold that trial
// value. No direction is claimed for it.
//
// The search runs on solver records on this call's stack, never on the
// process-wide ones, so the driver is reentrant for every which: any number
// of threads may call it at once, also while a search of the exported
// solvers is in progress or from inside its function evaluation.
//
// Every search ends: the step search reaches an end of the range within a
// few hundred values (steps grow five-fold), and the zero finder halves its
// bracket at least once in every five values and stops at a bracket of two
// neighbouring doubles.
#include "driver/cdfchn.h"

#include <array>
#include <cmath>
#include <optional>

#include "driver/search_memo.h"
#include "driver/tail_bound.h"
#include "driver/tiny_quantile.h"
#include "noncentral/cumchn.h"
#include "noncentral/tail_rule.h"
#include "solvers/inversion_search.h"
#include "solvers/zero_finder.h"

namespace dravic {
namespace {

constexpr double kLargestBelowOne = 0.9999999999999999;
constexpr double kLargestSearchDf = 1.7976931348623157e308;
constexpr double kStartValue = 5.0;
constexpr double kAbsStep = 0.5;
constexpr double kRelStep = 0.5;
constexpr double kStepMult = 5.0;
constexpr double kAbsTol = 1e-50;
constexpr double kRelTol = 1e-8;

// The search settings of one sought parameter.
struct SearchRow {
  double lower;
  double upper;
  double bound_at_lower;
  double bound_at_upper;
};

// Rows for which 2 (x), 3 (df) and 4 (nonc). The noncentrality search fails
// at its lower end with bound 1e-300, not the range's 0.
// clang-format off
constexpr std::array<SearchRow, 3> kSearchRows = {{
    {0.0,    1e300,   0.0,    1e300},
    {1e-300, 1e300,   1e-300, 1e300},
    {0.0,    10000.0, 1e-300, 10000.0},
}};
// clang-format on

CdfchnResult refusal(int status, double bound) noexcept { return {status, 0.0, 0.0, 0.0, bound}; }

}  // namespace

CdfchnResult cdfchn(int which, double p, double x, double df, double nonc) noexcept {
  if (which < 1) return refusal(-1, 1.0);
  if (which > 4) return refusal(-1, 4.0);
  if (which != 1) {
    if (p < 0.0 || std::isnan(p)) return refusal(-2, 0.0);
    if (p > kLargestBelowOne) return refusal(-2, kLargestBelowOne);
  }
  if (which != 2 && !(x >= 0.0)) return refusal(-4, 0.0);
  if (which != 3) {
    if (!(df > 0.0)) return refusal(-5, 0.0);
    if (which != 1 && std::isinf(df)) return refusal(-5, kLargestSearchDf);
  }
  if (which != 4) {
    if (!(nonc >= 0.0)) return refusal(-6, 0.0);
    if (nonc >= kNoncLimit) return refusal(-6, kNoncLimit);
  }

  if (which == 1) {
    const Probabilities r = noncentral_cumulative(x, df, nonc);
    return {0, r.p, r.q, 0.0, 0.0};
  }

  // which is 2, 3 or 4 here, so the index is 0, 1 or 2.
  const SearchRow& row = kSearchRows[static_cast<std::size_t>(which - 2)];
  double* const sought = which == 2 ? &x : which == 3 ? &df : &nonc;

  // Exact comparisons intended: a target of exactly 0, a bound of exactly 0.
  if (p == 0.0) {
    if (which == 2) return {0, p, 0.0, 0.0, 0.0};
    if (x > 0.0) return {2, p, 0.0, row.upper, row.bound_at_upper};
  }

  InversionSearch search{};
  ZeroFinder zero_finder{};
  *sought = kStartValue;
  start_inversion_search(search, row.lower, row.upper, kAbsStep, kRelStep, kStepMult, kAbsTol,
                         kRelTol);

  int status = 0;
  double fx = 0.0;
  int at_lower = 0;
  int f_high = 0;
  inversion_search_step(search, zero_finder, status, *sought, fx, at_lower, f_high);
  SearchMemo memo;          // a point asked for again gets its value back (search_memo.h)
  CentreWeightMemo weight;  // x and df searches: one noncentrality throughout
  while (status == 1) {
    const std::optional<double> known = memo.find(*sought);
    const std::optional<double> settled = known ? known : settled_search_value(x, df, nonc, p);
    fx = settled ? *settled : noncentral_cumulative(x, df, nonc, weight).p - p;
    if (std::isnan(fx)) return {3, p, 0.0, *sought, *sought};
    if (!known) memo.store(*sought, fx);
    inversion_search_step(search, zero_finder, status, *sought, fx, at_lower, f_high);
  }

  if (status == 0) {
    // Below 1e-42 the absolute tolerance placed x, not the probability
    // (tiny_quantile.cpp): there x is solved afresh.
    if (which == 2 && *sought < kTinyQuantileBelow) {
      return {0, p, 0.0, tiny_quantile(p, df, nonc), 0.0};
    }
    return {0, p, 0.0, *sought, 0.0};
  }
  // status -1 (the start value 5.0 lies inside every range, so -2 cannot
  // come): no change of sign in the range.
  if (at_lower != 0) return {1, p, 0.0, *sought, row.bound_at_lower};
  return {2, p, 0.0, *sought, row.bound_at_upper};
}

}  // namespace dravic
