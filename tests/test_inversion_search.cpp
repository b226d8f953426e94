// The monotone inversion search (stinvr_/invr_) through its process-wide
// record: the exact sequence of requested points (end values, start value,
// growing steps, then the zero finder's requests), the final status, x and
// flags; the guards for steps that do not move and for calls outside a
// search; a caller ending the search while the zero finder runs.
#include <cfloat>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::ulp_distance;

using dravic_test::kUntouched;
using dravic_test::kUntouchedFlag;

using Function = double (*)(double);

// The step and tolerance settings of a search.
struct Settings {
  double abs_step = 0.5;
  double rel_step = 0.5;
  double step_mult = 5.0;
  double abs_tol = 1e-50;
  double rel_tol = 1e-8;
};

struct Outcome {
  std::vector<double> points;
  int status = 1;
  double x = kUntouched;
  int at_lower = kUntouchedFlag;
  int f_high = kUntouchedFlag;
};

// Runs one search to its end; `limit` bounds the test, not the routine.
Outcome run(double lower, double upper, double start, Function f, Settings s = {},
            std::size_t limit = 1000) {
  Outcome o;
  stinvr_(&lower, &upper, &s.abs_step, &s.rel_step, &s.step_mult, &s.abs_tol, &s.rel_tol);
  o.status = 0;
  o.x = start;
  double fx = 0.0;
  invr_(&o.status, &o.x, &fx, &o.at_lower, &o.f_high);
  while (o.status == 1 && o.points.size() < limit) {
    o.points.push_back(o.x);
    fx = f(o.x);
    invr_(&o.status, &o.x, &fx, &o.at_lower, &o.f_high);
  }
  return o;
}

struct TraceCase {
  const char* name;
  double lower, upper, start;
  Function f;
  Settings settings;
  std::vector<double> points;
  bool whole_trace;  // false: `points` are the first points only
  int status;
  double x;
  int at_lower, f_high;
};

const Settings kDriver{};

// clang-format off
const TraceCase kTraces[] = {
    // First step max(0.5, 0.5 * 5) = 2.5; the zero finder then asks for both
    // ends of the bracket again.
    {"rising_up", 0, 100, 5, [](double x) { return x - 7.3; }, kDriver,
     {0, 100, 5, 7.5, 5, 7.5, 7.3, 7.3000000365}, true, 0, 7.3, kUntouchedFlag, kUntouchedFlag},
    {"falling_up", 0, 100, 5, [](double x) { return 7.3 - x; }, kDriver,
     {0, 100, 5, 7.5, 5, 7.5, 7.3, 7.3000000365}, true, 0, 7.3, kUntouchedFlag, kUntouchedFlag},
    // The second step of 12.5 is cut off at lower, where f crosses.
    {"down_to_lower", 0, 100, 5, [](double x) { return x - 1.0; }, kDriver,
     {0, 100, 5, 2.5, 0, 0, 2.5, 1.0, 0.999999995}, true, 0, 1.0, kUntouchedFlag, kUntouchedFlag},
    {"start_at_upper", 0, 100, 100, [](double x) { return x - 7.3; }, kDriver,
     {0, 100, 100, 50, 0, 0, 50}, false, 0, 7.3, kUntouchedFlag, kUntouchedFlag},
    {"positive_rising", 0, 100, 5, [](double x) { return x + 1.0; }, kDriver,
     {0, 100}, true, -1, 100, 1, 1},
    {"negative_rising", 0, 100, 5, [](double x) { return x - 200.0; }, kDriver,
     {0, 100}, true, -1, 100, 0, 0},
    // Equal end values count as falling.
    {"constant_positive", 0, 100, 5, [](double) { return 1.0; }, kDriver,
     {0, 100}, true, -1, 100, 0, 1},
    {"constant_zero", 0, 100, 5, [](double) { return 0.0; }, kDriver,
     {0, 100, 5}, true, 0, 5, kUntouchedFlag, kUntouchedFlag},
    {"zero_at_start", 0, 100, 3, [](double x) { return x - 3.0; }, kDriver,
     {0, 100, 3}, true, 0, 3, kUntouchedFlag, kUntouchedFlag},
    {"single_point_range", 3, 3, 3, [](double x) { return x - 3.0; }, kDriver,
     {3, 3, 3}, true, 0, 3, kUntouchedFlag, kUntouchedFlag},
    {"nan_at_lower", 0, 100, 5, [](double x) { return x > 0 ? x - 7.3 : NAN; }, kDriver,
     {0, 100}, true, -1, 100, 1, 0},
    // f turns NaN above 2.5 (its root 3 lies there): the zero finder loses
    // its bracket, and the search fails rather than claim x near 2.5, where
    // f is -0.5 (the flags are not written).
    {"nan_beyond_the_root", 0, 10, 5,
     [](double x) { return x <= 2.5 ? x - 3.0 : x < 10.0 ? NAN : 7.0; }, kDriver,
     {0, 10, 5, 2.5, 2.5}, false, -1, 4.999999962747097, kUntouchedFlag, kUntouchedFlag},
    // Guards: a step that does not move the trial point ends the search at
    // the end it was heading for, with the flags of reaching that end.
    {"zero_first_step_up", 0, 100, 5, [](double x) { return x - 70.0; }, {0, 0, 5, 1e-50, 1e-8},
     {0, 100, 5}, true, -1, 100, 0, 0},
    {"zero_first_step_down", 0, 100, 5, [](double x) { return 1.0 - x; }, {0, 0, 5, 1e-50, 1e-8},
     {0, 100, 5}, true, -1, 0, 1, 0},
    {"negative_step_mult", 0, 100, 5, [](double x) { return x - 70.0; }, {0.5, 0.5, -1, 1e-50, 1e-8},
     {0, 100, 5, 7.5}, true, -1, 100, 0, 0},
    // Steps of 0.5 cannot move 1e300.
    {"step_too_small", 0, 2e300, 1e300, [](double x) { return 1.5e300 - x; }, {0.5, 0, 5, 1e-50, 1e-8},
     {0, 2e300, 1e300}, true, -1, 2e300, 0, 1},
};
// clang-format on

TEST(InversionSearch, Traces) {
  for (const TraceCase& c : kTraces) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(c.lower, c.upper, c.start, c.f, c.settings);
    if (c.whole_trace) {
      ASSERT_EQ(o.points.size(), c.points.size());
    } else {
      ASSERT_GE(o.points.size(), c.points.size());
    }
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_LE(ulp_distance(o.points[i], c.points[i]), last_place(1))
          << o.points[i] << " vs " << c.points[i];
    }
    EXPECT_EQ(o.status, c.status);
    EXPECT_LE(ulp_distance(o.x, c.x), last_place(1)) << o.x;
    EXPECT_EQ(o.at_lower, c.at_lower);
    EXPECT_EQ(o.f_high, c.f_high);
  }
}

// A step_mult below 1 would shrink the steps, which then need not reach the
// solution, and subnormal steps would keep moving the point by one unit
// forever: the search ends at its first growth of the step, at the end it
// was heading for.
TEST(InversionSearch, ShrinkingStepsEnd) {
  const Outcome o = run(0, 100, 5, [](double x) { return x - 70.0; }, {0.5, 0.5, 0.5, 1e-50, 1e-8});
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.x, 100.0);  // exact: the upper end itself
  EXPECT_EQ(o.at_lower, 0);
  EXPECT_EQ(o.f_high, 0);
  ASSERT_EQ(o.points.size(), 4u);
  EXPECT_LT(o.points.back(), 70.0);

  const Outcome tiny =
      run(0, 1, 0, [](double x) { return x < 0.75 ? -0.5 : 0.5; }, {1e-311, 0, 0.75, 0, 0});
  EXPECT_EQ(tiny.status, -1);
  EXPECT_EQ(tiny.x, 1.0);  // exact: the upper end itself
  EXPECT_EQ(tiny.points.size(), 4u);
}

// Every search ends, whatever the range, start value, step settings and
// function values: NaN, infinities, the largest doubles, zero and negative
// steps, step_mult below 1, negative, zero or infinite. (A step_mult of
// exactly 1 with a subnormal step is left out: every step moves the point,
// so the search is finite, but it walks about 2^53 points.)
TEST(InversionSearch, EverySearchEnds) {
  const double points[] = {0.0, -1.0, 1.0, INFINITY, -INFINITY, NAN, DBL_MAX, -DBL_MAX};
  const double abs_steps[] = {0.5, 0.0, -1.0, NAN, INFINITY};
  const double step_mults[] = {5.0, 1.0, 0.5, -1.0, 0.0, NAN, INFINITY};
  const Function functions[] = {
      [](double x) { return x - 0.3; },
      [](double x) { return x < 0.5 ? -HUGE_VAL : HUGE_VAL; },
      [](double) { return static_cast<double>(NAN); },
      [](double x) { return 2.0 - x * x * x; },
  };
  for (double lower : points)
    for (double upper : points)
      for (double start : points)
        for (double abs_step : abs_steps)
          for (double step_mult : step_mults)
            for (Function f : functions) {
              const Outcome o =
                  run(lower, upper, start, f, {abs_step, 0.5, step_mult, 1e-50, 1e-8}, 20000);
              EXPECT_NE(o.status, 1)
                  << lower << " " << upper << " " << start << " " << abs_step << " " << step_mult;
            }
}

// A start value outside the range (or NaN) requests nothing and writes only
// the status.
TEST(InversionSearch, StartOutsideTheRange) {
  for (double start : {-1.0, 100.5, static_cast<double>(NAN)}) {
    SCOPED_TRACE(start);
    const Outcome o = run(0, 100, start, [](double x) { return x - 7.3; });
    EXPECT_EQ(o.status, -2);
    EXPECT_TRUE(o.points.empty());
    if (std::isnan(start)) {
      EXPECT_TRUE(std::isnan(o.x));
    } else {
      EXPECT_EQ(o.x, start);  // exact: left as it was
    }
    EXPECT_EQ(o.at_lower, kUntouchedFlag);
    EXPECT_EQ(o.f_high, kUntouchedFlag);
  }
}

// A refused start leaves a search in progress as it was.
TEST(InversionSearch, RefusedStartKeepsTheSearchInProgress) {
  double lower = 0, upper = 100;
  Settings s;
  stinvr_(&lower, &upper, &s.abs_step, &s.rel_step, &s.step_mult, &s.abs_tol, &s.rel_tol);
  int status = 0, at_lower = kUntouchedFlag, f_high = kUntouchedFlag;
  double x = 5, fx = 0;
  invr_(&status, &x, &fx, &at_lower, &f_high);  // requests f(0)
  fx = -7.3;
  invr_(&status, &x, &fx, &at_lower, &f_high);  // requests f(100)
  ASSERT_EQ(status, 1);
  ASSERT_EQ(x, 100.0);  // exact: the upper end
  int restart = 0;
  double outside = -1;
  invr_(&restart, &outside, &fx, &at_lower, &f_high);
  EXPECT_EQ(restart, -2);
  fx = 92.7;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x, 5.0);  // exact: the old search asks for its start value
}

// A positive status other than 1 while the zero finder runs ends the search
// with the zero finder's current best point (here its secant point 7.3), and
// the zero finder's search ends with it.
TEST(InversionSearch, CallerEndsTheSearchDuringTheZeroFinder) {
  double lower = 0, upper = 100;
  Settings s;
  stinvr_(&lower, &upper, &s.abs_step, &s.rel_step, &s.step_mult, &s.abs_tol, &s.rel_tol);
  int status = 0, at_lower = kUntouchedFlag, f_high = kUntouchedFlag;
  double x = 5, fx = 0;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  std::vector<double> points;
  while (status == 1 && points.size() < 6) {  // 0, 100, 5, 7.5, then 5, 7.5
    points.push_back(x);
    fx = x - 7.3;
    invr_(&status, &x, &fx, &at_lower, &f_high);
  }
  ASSERT_EQ(status, 1);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points.back(), 7.5);                   // exact: the bracket's second end
  EXPECT_LE(ulp_distance(x, 7.3), last_place(1));  // the secant point
  status = 2;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  EXPECT_EQ(status, 0);
  EXPECT_LE(ulp_distance(x, 7.3), last_place(1));
  EXPECT_EQ(at_lower, kUntouchedFlag);

  // Neither solver has a search in progress now.
  status = 1;
  double zx = kUntouched, z_low = kUntouched, z_high = kUntouched;
  zror_(&status, &zx, &fx, &z_low, &z_high, &at_lower, &f_high);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(zx, kUntouched);
  status = 1;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  EXPECT_EQ(status, -1);
  EXPECT_LE(ulp_distance(x, 7.3), last_place(1));
}

// Continuing calls with no search in progress return -1 and write nothing
// else: before the first start (recorded before any test runs) and after
// each way a search ends.
struct IdleProbe {
  int status = 1;
  double x = kUntouched;
  int at_lower = kUntouchedFlag, f_high = kUntouchedFlag;
  IdleProbe() {
    const double fx = 1.0;
    invr_(&status, &x, &fx, &at_lower, &f_high);
  }
};
const IdleProbe kFirstCallOfProcess;

TEST(InversionSearch, ContinuingWithNoSearchReturnsFailureAndWritesNothing) {
  auto expect_refusal = [](const IdleProbe& p) {
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.x, kUntouched);
    EXPECT_EQ(p.at_lower, kUntouchedFlag);
    EXPECT_EQ(p.f_high, kUntouchedFlag);
  };
  {
    SCOPED_TRACE("before the first start");
    expect_refusal(kFirstCallOfProcess);
  }
  for (const TraceCase& c : kTraces) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(c.lower, c.upper, c.start, c.f, c.settings);
    ASSERT_NE(o.status, 1);
    expect_refusal(IdleProbe{});
  }
}

}  // namespace
