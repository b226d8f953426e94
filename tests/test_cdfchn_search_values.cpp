// The driver's searches see exactly the function values of the plain
// protocol: cdfchn_ settles some trial values by a tail bound instead of
// evaluating the mixture, and answers a point asked for again from the values
// it has kept, and neither may ever change a search. Each case
// replays the search through the exported solvers with one cumchn_ per
// requested value and expects the very same status and sought value, bit
// for bit. The one exception is a quantile below 1e-42, where the protocol's
// absolute tolerance stops the search at a point that is no solution and
// the driver solves afresh (test_cdfchn.cpp): there the driver's x must be
// a solution instead.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dravic.h"

namespace {

struct Outcome {
  int status;
  double sought;
};

// The search of cdfchn_ with which 2, 3 or 4: start 5.0, steps 0.5 and 0.5,
// growth 5.0, tolerances 1e-50 and 1e-8, over the sought parameter's range;
// status 1 or 2 where no change of sign is found, 3 at an undefined (NaN)
// probability. A target of 0 is decided first: x = 0, or for df and nonc
// with x > 0 status 2 at the upper end.
Outcome replay(int which, double p, double x, double df, double nonc) {
  double* sought = which == 2 ? &x : which == 3 ? &df : &nonc;
  const double lower = which == 3 ? 1e-300 : 0.0;
  const double upper = which == 4 ? 10000.0 : 1e300;
  if (p == 0.0 && which == 2) return {0, 0.0};
  if (p == 0.0 && x > 0.0) return {2, upper};
  const double abs_step = 0.5, rel_step = 0.5, step_mult = 5.0, abs_tol = 1e-50, rel_tol = 1e-8;
  *sought = 5.0;
  stinvr_(&lower, &upper, &abs_step, &rel_step, &step_mult, &abs_tol, &rel_tol);
  int status = 0, at_lower = 0, f_high = 0;
  double fx = 0.0;
  invr_(&status, sought, &fx, &at_lower, &f_high);
  while (status == 1) {
    double cp = 0.0, cq = 0.0;
    cumchn_(&x, &df, &nonc, &cp, &cq);
    fx = cp - p;
    if (std::isnan(fx)) return {3, *sought};
    invr_(&status, sought, &fx, &at_lower, &f_high);
  }
  if (status == -1) status = at_lower != 0 ? 1 : 2;
  return {status, *sought};
}

Outcome driver(int which, double p, double x, double df, double nonc) {
  double q = 0.0, bound = 0.0;
  int status = 0;
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
  return {status, which == 2 ? x : which == 3 ? df : nonc};
}

void expect_same_search(int which, double p, double x, double df, double nonc) {
  SCOPED_TRACE(testing::Message() << "which " << which << " p " << p << " x " << x << " df " << df
                                  << " nonc " << nonc);
  const Outcome want = replay(which, p, x, df, nonc);
  const Outcome got = driver(which, p, x, df, nonc);
  EXPECT_EQ(got.status, want.status);
  if (which == 2 && want.status == 0 && want.sought < 1e-42 && p > 0.0) {
    EXPECT_LE(got.sought, 2e-42);
    if (got.sought > 0.0) {
      double cp = 0.0, cq = 0.0;
      cumchn_(&got.sought, &df, &nonc, &cp, &cq);
      EXPECT_LE(std::fabs(cp / p - 1.0), 1e-12 * df + 1e-13) << got.sought;
    }
    return;
  }
  // exact comparison intended: the same steps give the same double
  EXPECT_TRUE(got.sought == want.sought || (std::isnan(got.sought) && std::isnan(want.sought)))
      << got.sought << " vs " << want.sought;
}

// Targets from the deepest tails to the largest p below 1, with the
// parameters where trial points fall far out in both tails.
TEST(CdfchnSearchValues, MatchThePlainProtocolAtTheEdges) {
  const double targets[] = {
      0.0, 5e-324, 1e-300, 1e-281, 1e-279, 1e-100, 1e-10, 0.5, 0.99, 1 - 1e-12, 0.9999999999999999};
  const double params[][3] = {{5.0, 1.0, 1e-10},   {5.0, 1.0, 2e-10},     {0.01, 0.5, 3.0},
                              {82.5, 3.0, 5000.0}, {5336.0, 3.0, 5000.0}, {1e5, 200.0, 9999.0},
                              {1e-200, 1e-3, 0.7}, {1e140, 1e140, 10.0}};
  for (double p : targets)
    for (const auto& a : params)
      for (int which = 2; which <= 4; ++which) expect_same_search(which, p, a[0], a[1], a[2]);
}

// Just below the mixture's limit of 2^32 a single evaluation sums millions
// of terms, and the bound settles most trial points of the x search: those
// far above the mean and, for these targets, far below it.
TEST(CdfchnSearchValues, MatchThePlainProtocolNearTheNoncentralityLimit) {
  for (double p : {1e-100, 0.5}) expect_same_search(2, p, 5.0, 1.0, 4294934528.0);
}

// Solutions between the step search's last step (9770) and the range's upper
// end: the step is clipped to 10000, a point evaluated first of all, and the
// zero finder then starts from that end again.
TEST(CdfchnSearchValues, MatchThePlainProtocolWhereTheStepReachesTheRangeEnd) {
  for (double solution : {9800.0, 9999.5}) {
    double x = 9950.0, df = 3.0, nonc = solution, p = 0.0, q = 0.0;
    cumchn_(&x, &df, &nonc, &p, &q);
    expect_same_search(4, p, x, df, 0.0);
  }
}

TEST(CdfchnSearchValues, MatchThePlainProtocolOverARandomGrid) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const double df = std::pow(10.0, -3.0 + 6.0 * u(rng));
    const double nonc = std::pow(10.0, -4.0 + 7.0 * u(rng));
    const double x = (df + nonc) * std::pow(10.0, -3.0 + 4.0 * u(rng));
    const double p = i % 4 == 0 ? std::pow(10.0, -300.0 * u(rng)) : u(rng);
    for (int which = 2; which <= 4; ++which) expect_same_search(which, p, x, df, nonc);
  }
}

}  // namespace
