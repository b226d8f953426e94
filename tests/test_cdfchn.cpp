// The distribution driver cdfchn_: every refusal and search failure with its
// status, bound and the outputs it writes or leaves; round trips of the three
// inversions; reentrancy across threads and beside the exported solvers.
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::relative_error;

using dravic_test::kUntouched;
constexpr double kLargestBelowOne = 0.9999999999999999;

// The arguments of one call, before and after.
struct Call {
  int which;
  double p, q, x, df, nonc;
  int status;
  double bound;
};

Call call(int which, double p, double x, double df, double nonc) {
  Call c{which, p, kUntouched, x, df, nonc, 99, kUntouched};
  cdfchn_(&c.which, &c.p, &c.q, &c.x, &c.df, &c.nonc, &c.status, &c.bound);
  return c;
}

// Exact comparison of a double that must be the value it was, or a NaN that
// must still be NaN.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Refusals: only status and bound are written. The tests run in the order
// which, p, x, df, nonc, and each skips the parameter being computed.
TEST(Cdfchn, Refusals) {
  struct Case {
    const char* name;
    int which;
    double p, x, df, nonc;
    int status;
    double bound;
  };
  // clang-format off
  const Case cases[] = {
      {"which_zero",           0,  0.5,  1.0,  3.0,  2.0, -1, 1.0},
      {"which_negative",      -7,  0.5,  1.0,  3.0,  2.0, -1, 1.0},
      {"which_five",           5,  0.5,  1.0,  3.0,  2.0, -1, 4.0},
      {"which_before_p",       0,  7.0, -1.0,  0.0, -1.0, -1, 1.0},
      {"p_one",                2,  1.0,  1.0,  3.0,  2.0, -2, kLargestBelowOne},
      {"p_above_one",          3,  1.5,  1.0,  3.0,  2.0, -2, kLargestBelowOne},
      {"p_negative",           2, -0.1,  1.0,  3.0,  2.0, -2, 0.0},
      {"p_before_df",          2, -1.0,  1.0,  0.0,  2.0, -2, 0.0},
      {"x_negative",           1,  0.5, -1.0,  3.0,  2.0, -4, 0.0},
      {"x_negative_for_df",    3,  0.5, -1.0,  3.0,  2.0, -4, 0.0},
      {"x_before_df",          4,  0.5, -1.0,  0.0,  2.0, -4, 0.0},
      {"df_zero",              1,  0.5,  1.0,  0.0,  2.0, -5, 0.0},
      {"df_negative_for_x",    2,  0.5,  1.0, -1.0,  2.0, -5, 0.0},
      {"df_before_nonc",       1,  0.5,  1.0, -0.0, -1.0, -5, 0.0},
      {"df_not_nonc_for_nonc", 4,  0.5,  1.0,  0.0, -1.0, -5, 0.0},
      {"nonc_negative",        1,  0.5,  1.0,  3.0, -1.0, -6, 0.0},
      {"nonc_negative_for_df", 3,  0.5,  1.0,  3.0, -0.5, -6, 0.0},
      // NaN fails the test of its argument (bound the lower limit), in order.
      {"p_nan",                2,  NAN,  1.0,  3.0,  2.0, -2, 0.0},
      {"p_nan_before_x",       4,  NAN,  NAN,  3.0,  2.0, -2, 0.0},
      {"x_nan",                1,  0.5,  NAN,  3.0,  2.0, -4, 0.0},
      {"x_nan_for_nonc",       4,  0.5,  NAN,  3.0,  2.0, -4, 0.0},
      {"df_nan",               2,  0.5,  1.0,  NAN,  2.0, -5, 0.0},
      {"nonc_nan",             3,  0.5,  1.0,  3.0,  NAN, -6, 0.0},
      // Noncentralities from 2^32 are beyond the cumulative's centre index.
      {"nonc_two_to_32",       1,  0.5,  1.0,  3.0,  4294967296.0, -6, 4294967296.0},
      {"nonc_inf_for_x",       2,  0.5,  1.0,  3.0,  INFINITY, -6, 4294967296.0},
      // df = +inf makes the probability 0 for every x and nonc: no search.
      {"df_inf_for_x",         2,  0.5,  1.0,  INFINITY, 2.0, -5, 1.7976931348623157e308},
      {"df_inf_for_nonc",      4,  0.5,  1.0,  INFINITY, 2.0, -5, 1.7976931348623157e308},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Call r = call(c.which, c.p, c.x, c.df, c.nonc);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bound, c.bound);  // exact: the stored bounds
    EXPECT_TRUE(same(r.p, c.p) && r.q == kUntouched && same(r.x, c.x) && same(r.df, c.df) &&
                same(r.nonc, c.nonc));
  }
}

// Searches that find no change of sign: p and q untouched, the sought
// parameter holding the last trial value (the upper end of the range).
TEST(Cdfchn, SearchFailures) {
  struct Case {
    const char* name;
    int which;
    double p, x, df, nonc;
    int status;
    double bound, sought;
  };
  // clang-format off
  const Case cases[] = {
      // p above the central probability: nonc would have to lie below 0.
      {"nonc_below_range", 4, 0.9,   1.0,     1.0, 0.0, 1, 1e-300, 10000.0},
      // Even nonc = 10000 leaves the probability near 0.69 (x half a standard
      // deviation above the mean 10001).
      {"nonc_above_range", 4, 0.01,  10100.0, 1.0, 0.0, 2, 10000.0, 10000.0},
      // With nonc = 10, P(X <= 1) stays below 0.01 for every df.
      {"df_below_range",   3, 0.5,   1.0,     0.0, 10.0, 1, 1e-300, 1e300},
      // p = 0 for df or nonc: the probability reaches 0 only as they grow
      // without bound (the trial values where it underflows to 0, near
      // nonc 1957.5 here, are no solutions).
      {"nonc_p_zero",      4, 0.0,   10.0,    3.0, 0.0, 2, 10000.0, 10000.0},
      {"df_p_zero",        3, 0.0,   10.0,    0.0, 3.0, 2, 1e300, 1e300},
      {"df_p_zero_tiny_x", 3, 0.0,   1e-300,  0.0, 3.0, 2, 1e300, 1e300},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Call r = call(c.which, c.p, c.x, c.df, c.nonc);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bound, c.bound);  // exact: the stored bounds
    const double sought = c.which == 2 ? r.x : c.which == 3 ? r.df : r.nonc;
    EXPECT_EQ(sought, c.sought);  // exact: the range end
    EXPECT_TRUE(same(r.p, c.p));
    EXPECT_EQ(r.q, kUntouched);
  }
}

// Accepted inputs that look like refusals, and successes leaving bound alone.
TEST(Cdfchn, AcceptedEdges) {
  {
    SCOPED_TRACE("which 1 ignores p and writes both probabilities");
    const Call r = call(1, -5.0, 10.0, 3.0, 2.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.bound, kUntouched);
    EXPECT_GT(r.p, 0.0);
    EXPECT_LT(r.p, 1.0);
    EXPECT_NEAR(r.p + r.q, 1.0, 1e-15);
  }
  {
    SCOPED_TRACE("which 1 with nonc 0 is the central distribution");
    const Call r = call(1, 0.5, 10.0, 3.0, 0.0);
    double x = 10.0, df = 3.0, p = 0, q = 0;
    cumchi_(&x, &df, &p, &q);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.p, p);  // exact: the same routine's result
    EXPECT_EQ(r.q, q);
  }
  {
    SCOPED_TRACE("which 3 with x 0 and p 0: f is 0 at the start value");
    const Call r = call(3, 0.0, 0.0, -1.0, 2.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.df, 5.0);  // exact: the start value
    EXPECT_EQ(r.bound, kUntouched);
    EXPECT_EQ(r.q, kUntouched);
  }
  {
    SCOPED_TRACE("which 2 ignores a negative x and solves p 0 with x 0");
    // df 1e5: the probability underflows to 0 at every trial value up to
    // about x = 9e4, none of which is the solution.
    for (double df : {3.0, 1e5}) {
      const Call r = call(2, 0.0, -3.0, df, 2.0);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.x, 0.0);  // exact: the only solution
      EXPECT_EQ(r.bound, kUntouched);
      EXPECT_EQ(r.q, kUntouched);
      EXPECT_EQ(r.p, 0.0);
    }
  }
  {
    SCOPED_TRACE("which 4 with x 0 and p 0: every nonc solves it");
    const Call r = call(4, 0.0, 0.0, 3.0, -1.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.nonc, 5.0);  // exact: the start value
  }
}

// A trial value where the probability is undefined (shape and bound near
// each other beyond the incomplete gamma ratio's range) ends the search
// with status 3 and that trial value, claiming no direction.
TEST(Cdfchn, UndefinedProbabilityEndsTheSearch) {
  const Call r = call(4, 0.5, 1e32, 1e32, -1.0);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.bound, 0.0);  // exact: the first trial value, the range's lower end
  EXPECT_EQ(r.nonc, 0.0);
  EXPECT_EQ(r.q, kUntouched);
  EXPECT_EQ(r.p, 0.5);
}

// Each inversion solves back to the parameters of a grid point. For each
// (df, nonc, p) a first solve gives x; the probability at that x, pc, is
// then an exact value of the computed distribution at (x, df, nonc), so each
// of which 2, 3 and 4 started from pc must return its parameter to within
// the search tolerance: the zero finder's final bracket, of relative width
// 1e-8, holds the solution.
TEST(Cdfchn, RoundTrips) {
  constexpr double kTol = 2e-8;
  double worst = 0.0;
  for (double df : {0.5, 3.0, 20.0, 150.0}) {
    for (double nonc : {0.5, 5.0, 50.0, 500.0}) {
      for (double p : {0.01, 0.5, 0.95}) {
        SCOPED_TRACE(::testing::Message() << "df " << df << " nonc " << nonc << " p " << p);
        const Call first = call(2, p, 0.0, df, nonc);
        ASSERT_EQ(first.status, 0);
        const double x = first.x;
        const Call at_x = call(1, 0.0, x, df, nonc);
        ASSERT_EQ(at_x.status, 0);
        EXPECT_NEAR(at_x.p, p, 1e-6);
        const double pc = at_x.p;
        const double back[3] = {call(2, pc, -1.0, df, nonc).x, call(3, pc, x, -1.0, nonc).df,
                                call(4, pc, x, df, -1.0).nonc};
        const double want[3] = {x, df, nonc};
        for (int k = 0; k < 3; ++k) {
          SCOPED_TRACE(k + 2);
          const double err = relative_error(back[k], want[k]);
          EXPECT_LE(err, kTol) << back[k];
          worst = std::fmax(worst, err);
        }
      }
    }
  }
  RecordProperty("worst_relative_error", ::testing::PrintToString(worst));
}

// Quantiles below 1e-42, where the search's absolute tolerance 1e-50 once
// decided where it stopped (x = 0 or 6.7e-51, status 0, where P is 0 or 0.56).
// Central rows have closed forms near 0: df = 2 gives x = -2 ln(1 - p), df = 1
// x = pi p^2 / 2 (P = erf(sqrt(x/2)), erf z = 2z/sqrt(pi) to 1e-120 there);
// the others are held to P(x) = p, to 1e-12 of x times the slope df/2 of
// ln P in ln x. A solution below the smallest positive double gives the
// double nearest it: 0 for df = 0.001, p = 1/2 (the solution is near
// 1e-602); for df = 1.9 and p at 0.9 and 0.3 of P(2^-1074), 2^-1074 and 0
// (the solutions are near 0.895 and 0.28 of 2^-1074).
TEST(Cdfchn, TinyQuantilesAreSolutions) {
  struct Row {
    double df, nonc, p, closed_form;  // closed_form 0: none
  };
  const double pi = 3.141592653589793;
  const Row rows[] = {
      {2.0, 0.0, 1e-60, -2.0 * std::log1p(-1e-60)},
      {1.0, 0.0, 1e-60, pi * 1e-60 * 1e-60 / 2.0},
      {0.1, 0.0, 1e-5, 0.0},
      {0.01, 0.0, 0.5, 0.0},
      {2.0, 3.0, 1e-70, 0.0},
      {0.02, 5.0, 1e-3, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "df " << r.df << " nonc " << r.nonc << " p " << r.p);
    const Call c = call(2, r.p, 0.0, r.df, r.nonc);
    ASSERT_EQ(c.status, 0);
    ASSERT_GT(c.x, 0.0);
    if (r.closed_form != 0.0) {
      EXPECT_LE(relative_error(c.x, r.closed_form), 1e-12);
    }
    const Call at_x = call(1, 0.0, c.x, r.df, r.nonc);
    EXPECT_LE(relative_error(at_x.p, r.p), 1e-12 * r.df / 2.0 + 1e-13);
  }
  const Call below = call(2, 0.5, 0.0, 0.001, 0.0);
  EXPECT_EQ(below.status, 0);
  EXPECT_EQ(below.x, 0.0);
  const double tiny = 4.9406564584124654e-324;
  const double at_tiny = call(1, 0.0, tiny, 1.9, 0.0).p;
  const Call nearer_tiny = call(2, 0.9 * at_tiny, 0.0, 1.9, 0.0);
  EXPECT_EQ(nearer_tiny.status, 0);
  EXPECT_EQ(nearer_tiny.x, tiny);
  EXPECT_EQ(call(2, 0.3 * at_tiny, 0.0, 1.9, 0.0).x, 0.0);
}

// At large noncentralities the probability is smooth and monotone in df, so
// the search for df finds the solution that df = 0.0085715505307549303 has
// (its probability is the target); a rounded centre exponent once made it
// report "below the range" here.
TEST(Cdfchn, SolvesForDfAtLargeNoncentrality) {
  const double p = 0.99991392046485483, x = 2531039450.7972765, nonc = 2530661469.5085464;
  const Call r = call(3, p, x, -1.0, nonc);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(call(1, 0.0, x, r.df, nonc).p, p, 1e-12);
}

// Many threads at once, with which 1 to 4 mixed, get exactly the results of
// one thread; meanwhile another thread runs searches on the exported
// process-wide solvers, which the driver does not touch.
TEST(Cdfchn, ReentrantAcrossThreads) {
  struct Input {
    int which;
    double p, x, df, nonc;
  };
  const Input inputs[] = {
      {1, 0.0, 10.0, 3.0, 2.0}, {2, 0.95, 0.0, 3.0, 2.0},   {3, 0.5, 10.0, 0.0, 2.0},
      {4, 0.5, 10.0, 3.0, 0.0}, {2, 0.01, 0.0, 20.0, 50.0}, {4, 0.9, 1.0, 1.0, 0.0},
      {3, 0.3, 40.0, 0.0, 5.0}, {1, 0.0, 0.5, 0.5, 0.5},
  };
  std::vector<Call> expected;
  for (const Input& in : inputs) expected.push_back(call(in.which, in.p, in.x, in.df, in.nonc));

  constexpr int kThreads = 6;
  constexpr int kRounds = 5;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
          const std::size_t k = (i + static_cast<std::size_t>(t)) % expected.size();
          const Input& in = inputs[k];
          const Call r = call(in.which, in.p, in.x, in.df, in.nonc);
          const Call& e = expected[k];
          const bool equal = r.status == e.status && same(r.p, e.p) && same(r.q, e.q) &&
                             same(r.x, e.x) && same(r.df, e.df) && same(r.nonc, e.nonc) &&
                             same(r.bound, e.bound);
          if (!equal) ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  // The exported inversion search, f(x) = x - 7.3 on 0 to 100, alongside.
  int exported_failures = 0;
  std::thread exported([&] {
    for (int round = 0; round < 50; ++round) {
      double lower = 0, upper = 100, abs_step = 0.5, rel_step = 0.5, step_mult = 5;
      double abs_tol = 1e-50, rel_tol = 1e-8;
      stinvr_(&lower, &upper, &abs_step, &rel_step, &step_mult, &abs_tol, &rel_tol);
      int status = 0, at_lower = 0, f_high = 0;
      double x = 5, fx = 0;
      invr_(&status, &x, &fx, &at_lower, &f_high);
      for (int n = 0; status == 1 && n < 100; ++n) {
        fx = x - 7.3;
        invr_(&status, &x, &fx, &at_lower, &f_high);
      }
      if (status != 0 || std::fabs(x - 7.3) > 1e-12) ++exported_failures;
    }
  });
  for (std::thread& th : threads) th.join();
  exported.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << t;
  EXPECT_EQ(exported_failures, 0);
}

}  // namespace
