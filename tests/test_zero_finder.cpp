// The bracketed zero finder (stzror_/zror_) through its process-wide record:
// the exact sequence of requested points, the final status, outputs and
// flags for the method's characteristic cases; the exact sign test; the
// guards for tolerances that cannot be met and for calls outside a search.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::ulp_distance;

// A value the routine never writes: outputs still holding it were left alone.
using dravic_test::kUntouched;
using dravic_test::kUntouchedFlag;

using Function = double (*)(double);

struct Outcome {
  std::vector<double> points;  // every x requested, in order
  int status = 1;
  double x = kUntouched;
  double x_low = kUntouched;
  double x_high = kUntouched;
  int at_lower = kUntouchedFlag;
  int f_high = kUntouchedFlag;
};

// Runs one search to its end; `limit` bounds the test, not the routine.
Outcome run(double low, double high, double abs_tol, double rel_tol, Function f,
            std::size_t limit = 100) {
  Outcome o;
  stzror_(&low, &high, &abs_tol, &rel_tol);
  o.status = 0;
  double fx = 0.0;
  zror_(&o.status, &o.x, &fx, &o.x_low, &o.x_high, &o.at_lower, &o.f_high);
  while (o.status == 1 && o.points.size() < limit) {
    o.points.push_back(o.x);
    fx = f(o.x);
    zror_(&o.status, &o.x, &fx, &o.x_low, &o.x_high, &o.at_lower, &o.f_high);
  }
  return o;
}

void expect_same(double got, double want, const char* what) {
  EXPECT_LE(ulp_distance(got, want), last_place(1)) << what << ": got " << got << ", want " << want;
}

struct TraceCase {
  const char* name;
  double low, high, abs_tol, rel_tol;
  Function f;
  std::vector<double> points;
  int status;
  double x, x_low, x_high;  // kUntouched: never written
  int at_lower, f_high;     // kUntouchedFlag: not written
};

// The slow-step trace below, by the method's arithmetic: a secant move of
// num / den = 1 / (1e6 + 1), a half-gap move towards 1, four moves of
// accept_tol = 5e-7, then a bisection.
double half_gap_move_to_one(double best) { return best + ((1.0 + best) * 0.5 - best); }
const double kSlow3 = 1.0 / 1000001.0;
const double kSlow4 = half_gap_move_to_one(kSlow3);
const double kSlow8 = (((kSlow4 + 5e-7) + 5e-7) + 5e-7) + 5e-7;

// clang-format off
const TraceCase kTraces[] = {
    // An exact zero at the first end is no failure; num is 0, so the first
    // move is signed_tol = 5e-11.
    {"zero_at_first_end", 0.0, 1.0, 1e-10, 1e-10, [](double x) { return x; },
     {0.0, 1.0, 5e-11}, 0, 5e-11, 0.0, 5e-11, kUntouchedFlag, kUntouchedFlag},
    // Descending ends: the final bracket's other end lies below the result.
    {"descending_ends", 1.0, 0.0, 1e-12, 0.0, [](double x) { return x - 0.3; },
     {1.0, 0.0, 0.3, 0.2999999999995}, 0, 0.2999999999995, 0.3, 0.2999999999995,
     kUntouchedFlag, kUntouchedFlag},
    // Both ends negative: -9 is not nearer zero than -8.
    {"both_negative", 1.0, 2.0, 1e-10, 1e-10, [](double x) { return x - 10.0; },
     {1.0, 2.0}, -1, 2.0, 2.0, 2.0, 0, 0},
    {"both_positive", 1.0, 2.0, 1e-10, 1e-10, [](double x) { return x; },
     {1.0, 2.0}, -1, 2.0, 2.0, 2.0, 1, 1},
    // Equal values of the same sign: the first end is not strictly nearer.
    {"equal_positive_ends", 1.0, 2.0, 1e-10, 1e-10, [](double) { return 3.0; },
     {1.0, 2.0}, -1, 2.0, 2.0, 2.0, 0, 1},
    {"equal_negative_ends", 1.0, 2.0, 1e-10, 1e-10, [](double) { return -3.0; },
     {1.0, 2.0}, -1, 2.0, 2.0, 2.0, 0, 0},
    // The gap is already within the tolerance from the second end, which is
    // the result although the first end has the smaller value.
    {"converged_on_first_pass", 1.0, 1.000000001, 0.0, 1e-8,
     [](double x) { return x - 1.0000000004; },
     {1.0, 1.000000001}, 0, 1.000000001, 1.000000001, 1.000000001,
     kUntouchedFlag, kUntouchedFlag},
    // Values of 1e-200 and -1e-200, whose double product underflows to -0,
    // are opposite signs: at 0.5 the contrapoint 1 stays, so the next move
    // (signed_tol, the interpolated numerator having underflowed to 0) goes
    // up to 0.5005, not down.
    {"tiny_values_keep_the_contrapoint", 0.0, 1.0, 1e-3, 0.0,
     [](double x) { return x < 0.7 ? -1e-200 : 1e-200; },
     {0.0, 1.0, 0.5, 0.5 + 5e-4}, 0, kUntouched, kUntouched, kUntouched,
     kUntouchedFlag, kUntouchedFlag},
    // A jump from -1 to 1e6: after the half-gap move to about 0.5000005,
    // four moves of signed_tol (5e-7) keep the contrapoint, and the fifth
    // move is a bisection to the midpoint of about 0.5000025 and 1.
    {"bisection_after_four_slow_steps", 0.0, 1.0, 1e-6, 0.0,
     [](double x) { return x < 1.0 ? -1.0 : 1e6; },
     {0.0, 1.0, kSlow3, kSlow4, kSlow4 + 5e-7, (kSlow4 + 5e-7) + 5e-7,
      ((kSlow4 + 5e-7) + 5e-7) + 5e-7, kSlow8, half_gap_move_to_one(kSlow8)},
     0, kUntouched, kUntouched, kUntouched, kUntouchedFlag, kUntouchedFlag},
};
// clang-format on

TEST(ZeroFinder, Traces) {
  for (const TraceCase& c : kTraces) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(c.low, c.high, c.abs_tol, c.rel_tol, c.f);
    const bool whole_trace = c.x != kUntouched;  // otherwise the first points only
    if (whole_trace) {
      ASSERT_EQ(o.points.size(), c.points.size());
    } else {
      ASSERT_GE(o.points.size(), c.points.size());
    }
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      SCOPED_TRACE(i);
      expect_same(o.points[i], c.points[i], "point");
    }
    EXPECT_EQ(o.status, c.status);
    if (whole_trace) {
      expect_same(o.x, c.x, "x");
      expect_same(o.x_low, c.x_low, "x_low");
      expect_same(o.x_high, c.x_high, "x_high");
    }
    EXPECT_EQ(o.at_lower, c.at_lower);
    EXPECT_EQ(o.f_high, c.f_high);
  }
}

// The cases whose trace gives only the first points: the search still ends
// with the jump inside a final bracket no wider than the tolerance.
TEST(ZeroFinder, JumpStaysBracketed) {
  struct Case {
    const char* name;
    double jump, abs_tol;
    Function f;
  };
  const Case cases[] = {
      {"tiny_values", 0.7, 1e-3, [](double x) { return x < 0.7 ? -1e-200 : 1e-200; }},
      {"slow_steps", 1.0, 1e-6, [](double x) { return x < 1.0 ? -1.0 : 1e6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(0.0, 1.0, c.abs_tol, 0.0, c.f, 1000);
    EXPECT_EQ(o.status, 0);
    EXPECT_LT(std::fmin(o.x_low, o.x_high), c.jump);
    EXPECT_GE(std::fmax(o.x_low, o.x_high), c.jump);
    EXPECT_LE(std::fabs(o.x_high - o.x_low), c.abs_tol);
  }
}

// Tolerances the method cannot meet (zero, negative) end at a bracket of two
// equal or neighbouring doubles that still holds the zero.
TEST(ZeroFinder, UnmeetableTolerancesEndAtNeighbouringDoubles) {
  struct Case {
    const char* name;
    double low, high, abs_tol, rel_tol;
    Function f;
  };
  const Case cases[] = {
      {"zero_tolerances", 1.0, 2.0, 0.0, 0.0, [](double x) { return x * x - 2.0; }},
      {"negative_tolerances", 1.0, 2.0, -1.0, -1.0, [](double x) { return x * x - 2.0; }},
      {"zero_tolerances_descending", 1.0, 0.0, 0.0, 0.0, [](double x) { return 0.3 - x; }},
      // Bisection all the way from [-1, 1] down to the smallest subnormal.
      {"tiny_jump_at_zero", -1.0, 1.0, 0.0, 0.0,
       [](double x) { return x < 0.0 ? -1e-200 : 1e-200; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(c.low, c.high, c.abs_tol, c.rel_tol, c.f, 100000);
    ASSERT_EQ(o.status, 0);
    EXPECT_LE(ulp_distance(o.x_low, o.x_high), 1u);
    const double f_low = c.f(o.x_low);
    const double f_high = c.f(o.x_high);
    EXPECT_TRUE((f_low <= 0.0 && f_high >= 0.0) || (f_low >= 0.0 && f_high <= 0.0))
        << o.x_low << " " << o.x_high;
  }
}

// Ends of the largest magnitudes: a midpoint whose sum overflows is still
// found, and an infinite end ends the search at once instead of stepping to
// infinity: as a failure (no zero is located there, so x_low = inf must not
// come with status 0), unless the finite end is an exact zero.
TEST(ZeroFinder, ExtremeEnds) {
  const Outcome large = run(
      1e308, 1.7e308, 0.0, 1e-10, [](double x) { return x - 1.2e308; }, 1000);
  EXPECT_EQ(large.status, 0);
  EXPECT_LE(std::fabs(large.x_low - 1.2e308), 1e-10 * 1.2e308) << large.x_low;
  const Outcome infinite = run(0.0, INFINITY, 1e-10, 1e-10, [](double x) { return x * x - 2.0; });
  EXPECT_EQ(infinite.points.size(), 2u);
  EXPECT_EQ(infinite.status, -1);
  EXPECT_EQ(infinite.at_lower, kUntouchedFlag);
  const Outcome exact = run(0.0, INFINITY, 1e-10, 1e-10, [](double x) { return x; });
  EXPECT_EQ(exact.status, 0);
  EXPECT_EQ(exact.x_low, 0.0);
  EXPECT_EQ(exact.x_high, INFINITY);  // the contrapoint is the infinite end
}

// NaN tolerances count as zero: the search runs to two neighbouring doubles
// around the zero instead of stopping at once at an end (x_low = 3, where
// x^2 - 2 is 7).
TEST(ZeroFinder, NaNTolerancesCountAsZero) {
  const Outcome o = run(
      0.0, 3.0, NAN, NAN, [](double x) { return x * x - 2.0; }, 10000);
  ASSERT_EQ(o.status, 0);
  EXPECT_LE(std::fabs(o.x_low - 1.4142135623730951), 4.5e-16) << o.x_low;
  EXPECT_LE(ulp_distance(o.x_low, o.x_high), 1u);
}

// Every search ends, whatever the ends, tolerances and function values: NaN,
// infinities, the largest doubles, subnormals, negative tolerances.
TEST(ZeroFinder, EverySearchEnds) {
  const double ends[] = {0.0, -1.0, 1.0, INFINITY, -INFINITY, NAN, DBL_MAX, -DBL_MAX, 5e-324};
  const double tolerances[] = {0.0, 1e-8, NAN, -1.0};
  const Function functions[] = {
      [](double x) { return x - 0.3; },
      [](double) { return static_cast<double>(NAN); },
      [](double x) { return x < 0.5 ? -HUGE_VAL : HUGE_VAL; },
      [](double x) { return x < 0.5 ? -1e-300 : 1e300; },
  };
  for (double low : ends)
    for (double high : ends)
      for (double abs_tol : tolerances)
        for (double rel_tol : tolerances)
          for (Function f : functions) {
            const Outcome o = run(low, high, abs_tol, rel_tol, f, 20000);
            EXPECT_NE(o.status, 1) << low << " " << high << " " << abs_tol << " " << rel_tol;
          }
}

// A NaN value breaks the bracket: the search ends with -1 and no flags.
TEST(ZeroFinder, NaNValueEndsWithFailure) {
  const Outcome o = run(0.0, 1.0, 1e-10, 1e-10, [](double x) { return x < 0.25 ? -1.0 : NAN; });
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.at_lower, kUntouchedFlag);
  EXPECT_EQ(o.f_high, kUntouchedFlag);
}

// The first call of the process is recorded before any test runs: a
// continuing call before the first start.
struct IdleProbe {
  int status = 1;
  double x = kUntouched, x_low = kUntouched, x_high = kUntouched;
  int at_lower = kUntouchedFlag, f_high = kUntouchedFlag;
  IdleProbe() {
    const double fx = 1.0;
    zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  }
};
const IdleProbe kFirstCallOfProcess;

void expect_idle_refusal(const IdleProbe& p) {
  EXPECT_EQ(p.status, -1);
  EXPECT_EQ(p.x, kUntouched);
  EXPECT_EQ(p.x_low, kUntouched);
  EXPECT_EQ(p.x_high, kUntouched);
  EXPECT_EQ(p.at_lower, kUntouchedFlag);
  EXPECT_EQ(p.f_high, kUntouchedFlag);
}

TEST(ZeroFinder, ContinuingWithNoSearchReturnsFailureAndWritesNothing) {
  SCOPED_TRACE("before the first start");
  expect_idle_refusal(kFirstCallOfProcess);
  for (Function f : {+[](double x) { return x - 0.3; }, +[](double x) { return x - 10.0; }}) {
    SCOPED_TRACE("after a search has ended");
    const Outcome o = run(0.0, 1.0, 1e-10, 1e-10, f);
    ASSERT_NE(o.status, 1);
    expect_idle_refusal(IdleProbe{});
  }
}

// stzror_ only stores settings: it neither starts nor disturbs a search.
TEST(ZeroFinder, SettingsTakeEffectAtTheNextStart) {
  double low = 0.0, high = 1.0, abs_tol = 1e-10, rel_tol = 1e-10;
  stzror_(&low, &high, &abs_tol, &rel_tol);
  int status = 0;
  double x = kUntouched, fx = 0.0, x_low = kUntouched, x_high = kUntouched;
  int at_lower = kUntouchedFlag, f_high = kUntouchedFlag;
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(x, 0.0);  // exact: the first end itself
  double other_low = 5.0, other_high = 6.0;
  stzror_(&other_low, &other_high, &abs_tol, &rel_tol);
  fx = -0.3;
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(x, 1.0);  // exact: the second end read back from x_high
  status = 0;
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x, 5.0);  // exact: the new first end
}

}  // namespace
