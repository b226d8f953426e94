// cumchn_ at large noncentrality, where the quadrature on the path of steepest
// descent serves instead of the mixture sum (from kCumchnQuadratureFrom on):
// its accuracy on tests/data/large_nonc.csv (tools/reference_large_nonc.py)
// and on the rows of the other references that it serves, the agreement of
// the two methods either side of the switch, the order of p across it, and
// the ends of the quadrature's region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::cumchn;
using dravic_test::kCumchnQuadratureFrom;
using dravic_test::kCumchnSmallestServed;
using dravic_test::Pair;
using dravic_test::ReferenceTable;
using dravic_test::relative_error;

using dravic_test::describe;

// The largest relative error of p and of q over the rows of a table, split
// at the switch: [0] nonc below it (the mixture), [1] from it on (the
// quadrature, and the mixture for the points it leaves). Tails below
// kCumchnSmallestServed are held by the other accuracy tests.
struct RegionWorst {
  double error[2][2] = {{0.0, 0.0}, {0.0, 0.0}};  // region, tail
  std::size_t count[2] = {0, 0};
};

RegionWorst measure(const ReferenceTable& table, bool hold) {
  const std::size_t cx = table.column("x"), cdf = table.column("df"), cn = table.column("nonc"),
                    cp = table.column("p"), cq = table.column("q");
  RegionWorst w;
  for (const std::vector<double>& row : table.rows()) {
    const Pair r = cumchn(row[cx], row[cdf], row[cn]);
    const int region = row[cn] >= kCumchnQuadratureFrom ? 1 : 0;
    const double want[2] = {row[cp], row[cq]};
    const double got[2] = {r.p, r.q};
    ++w.count[region];
    for (int tail = 0; tail < 2; ++tail) {
      if (want[tail] < kCumchnSmallestServed) continue;
      const double e = relative_error(got[tail], want[tail]);
      if (hold) {
        EXPECT_LE(e, dravic_test::cumchn_tolerance(row[cn], row[cdf]))
            << (tail == 0 ? "p" : "q") << " at " << describe(row[cx], row[cdf], row[cn]);
      }
      // A NaN error stays the worst.
      if (std::isnan(w.error[region][tail]) || !(e <= w.error[region][tail]))
        w.error[region][tail] = e;
    }
  }
  return w;
}

void print(const char* name, const RegionWorst& w) {
  const char* regions[2] = {"nonc < 1e3", "nonc >= 1e3"};
  for (int region = 0; region < 2; ++region) {
    if (w.count[region] == 0) continue;
    std::printf("%-20s %-11s %5zu rows: max relative error p %.3g, q %.3g\n", name, regions[region],
                w.count[region], w.error[region][0], w.error[region][1]);
  }
}

// Every reference table, each row held to its band, the largest errors
// printed by region: the one measured table of the stated bounds.
TEST(CumchnLargeNonc, AccuracyOnEveryReferenceByRegion) {
  const char* files[] = {"large_nonc.csv", "cumchn.csv", "random_sample.csv",
                         "random_sample_2.csv"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const ReferenceTable table(file);
    ASSERT_GT(table.size(), 0u);
    // The other tests hold the older tables; here they are measured only.
    const RegionWorst w = measure(table, std::string(file) == "large_nonc.csv");
    print(file, w);
  }
}

// The large-noncentrality table by noncentrality: the error does not grow
// with it.
TEST(CumchnLargeNonc, ErrorDoesNotGrowWithNonc) {
  const ReferenceTable table("large_nonc.csv");
  const std::size_t cx = table.column("x"), cdf = table.column("df"), cn = table.column("nonc"),
                    cp = table.column("p"), cq = table.column("q");
  std::vector<double> noncs;
  for (const std::vector<double>& row : table.rows()) noncs.push_back(row[cn]);
  std::sort(noncs.begin(), noncs.end());
  noncs.erase(std::unique(noncs.begin(), noncs.end()), noncs.end());
  ASSERT_GE(noncs.size(), 4u);
  for (double nonc : noncs) {
    double worst = 0.0;
    std::size_t rows = 0;
    for (const std::vector<double>& row : table.rows()) {
      if (row[cn] != nonc) continue;  // exact: the table's own values
      const Pair r = cumchn(row[cx], row[cdf], row[cn]);
      ++rows;
      if (row[cp] >= kCumchnSmallestServed) worst = std::max(worst, relative_error(r.p, row[cp]));
      if (row[cq] >= kCumchnSmallestServed) worst = std::max(worst, relative_error(r.q, row[cq]));
    }
    std::printf("nonc %-18.17g %3zu rows: max relative error %.3g\n", nonc, rows, worst);
    EXPECT_LE(worst, dravic_test::cumchn_tolerance(nonc, 1.0)) << "nonc " << nonc;
  }
}

// Set 0 of the table: the same (x, df) at the switch (the quadrature) and at
// the double just below it (the mixture). The two results agree to the sum
// of their bounds (the true values differ far less at these points, at most
// 10 standard deviations out), the smaller tail of each to its own
// reference.
TEST(CumchnLargeNonc, MethodsAgreeAtTheSwitch) {
  const ReferenceTable table("large_nonc.csv");
  const std::size_t cs = table.column("set"), cx = table.column("x"), cdf = table.column("df"),
                    cn = table.column("nonc");
  const double below = std::nextafter(kCumchnQuadratureFrom, 0.0);
  std::size_t pairs = 0;
  double largest = 0.0;
  for (const std::vector<double>& row : table.rows()) {
    if (row[cs] != 0.0 || row[cn] != kCumchnQuadratureFrom) continue;  // exact: table values
    const double x = row[cx], df = row[cdf];
    const Pair mixture = cumchn(x, df, below);
    const Pair quadrature = cumchn(x, df, kCumchnQuadratureFrom);
    SCOPED_TRACE(describe(x, df, kCumchnQuadratureFrom));
    const double bound = dravic_test::cumchn_tolerance(below, df) +
                         dravic_test::cumchn_tolerance(kCumchnQuadratureFrom, df);
    const bool lower = quadrature.p < quadrature.q;
    const double small_m = lower ? mixture.p : mixture.q;
    const double small_q = lower ? quadrature.p : quadrature.q;
    if (small_m < kCumchnSmallestServed) continue;
    const double d = relative_error(small_q, small_m);
    largest = std::max(largest, d);
    EXPECT_LE(d, bound);
    ++pairs;
  }
  std::printf("%zu pairs either side of the switch: largest relative difference %.3g\n", pairs,
              largest);
  EXPECT_GE(pairs, 40u);
}

// p falls and q rises with nonc through the switch, at steps of 1e-7 of it:
// each step moves the smaller tail by at least about 1e-8 of itself here,
// far more than the errors, so only a fault at the switch breaks the order.
// The larger tail, near 1 in the tails, may round to the same value.
TEST(CumchnLargeNonc, MonotoneInNoncAcrossTheSwitch) {
  const double dfs[] = {1e-4, 1.0, 5.0, 300.0, 1e5};
  const double deviations[] = {-10.0, -3.0, -0.5, 0.0, 0.5, 3.0, 10.0};
  for (double df : dfs)
    for (double z : deviations) {
      const double nonc0 = kCumchnQuadratureFrom;
      const double x = df + nonc0 + z * std::sqrt(2.0 * (df + 2.0 * nonc0));
      Pair previous{2.0, -1.0};
      for (int k = -6; k <= 6; ++k) {
        const double nonc = nonc0 * (1.0 + 1e-7 * k);
        const Pair r = cumchn(x, df, nonc);
        SCOPED_TRACE(describe(x, df, nonc));
        if (k > -6) {
          const bool lower = r.p < r.q;
          EXPECT_LE(r.p, previous.p);
          EXPECT_GE(r.q, previous.q);
          if (lower) {
            EXPECT_LT(r.p, previous.p);
          } else {
            EXPECT_GT(r.q, previous.q);
          }
        }
        previous = r;
      }
    }
}

// p rises with x from the smallest x on, at noncentralities at and above the
// switch: below x = 2^-1021 the index-0 component serves, then the mixture
// where the path is too wide (R < 30), then the quadrature. Far below the
// mean x - (df + nonc) nears -(df + nonc), 1 + tau = 1/s0 nears 0 and its
// logarithm must not come from 1 + tau (a tail of 2.6e-218 came out 0 there
// at x = 3.5e-135, df = 1e-15, nonc = 1001.98). The slack covers the bound
// of each evaluation; p is never 0 where an earlier point was not.
TEST(CumchnLargeNonc, MonotoneInXFromTheSmallestX) {
  const double xs[] = {0x1p-1074, 0x1p-1022, 0x1p-1021, 1e-300, 1e-200, 3.5e-135, 1e-60,
                       1e-20,     1e-5,      0.01,      0.3,    1.0,    10.0,     100.0};
  const double dfs[] = {0.0, 1e-15, 1e-4, 1.0, 30.0};
  const double noncs[] = {kCumchnQuadratureFrom, 1001.98, 1500.0};
  for (double nonc : noncs)
    for (double df : dfs) {
      double previous = 0.0;
      for (double x : xs) {
        const Pair r = cumchn(x, df, nonc);
        SCOPED_TRACE(describe(x, df, nonc));
        EXPECT_GE(r.p, previous * (1.0 - 2.0 * dravic_test::cumchn_tolerance(nonc, df)));
        if (previous > 0.0) {
          EXPECT_GT(r.p, 0.0);
        }
        previous = r.p;
      }
    }
}

// The ends of the quadrature's region: df and x about its limit of 1e100
// (beyond it the mixture's own rules serve), the smallest x it takes and
// the largest nonc. Each pair is a valid pair summing to 1; where the
// smaller tail is known to vanish, it is exactly 0.
TEST(CumchnLargeNonc, EndsOfTheRegion) {
  struct Case {
    double x, df, nonc;
    int vanishing;  // 0: p is exactly 0; 1: q is exactly 0; -1: neither known
  };
  const Case cases[] = {
      {0x1p-1021, 5.0, 1e4, 0},
      {1.0, 1e-4, 1e4, 0},
      {1e3, 0.0, 4294967295.0, 0},
      {1e100, 5.0, 1e4, 1},
      {1.0000000000000002e100, 5.0, 1e4, 1},
      {1e300, 1e-4, 4294967295.0, 1},
      {1e100, 1e100, 1e4, -1},
      {1e100, 1.0000000000000002e100, 4294967295.0, -1},
      {1e99, 1e100, 1e4, 0},
      {1e101, 1e100, 1e4, 1},
      {DBL_MAX, DBL_MAX, 1e4, -1},
      {4294967295.0, 0.0, 4294967295.0, -1},
      {4294967295.0, DBL_TRUE_MIN, 4294967295.0, -1},
  };
  for (const Case& c : cases) {
    const Pair r = cumchn(c.x, c.df, c.nonc);
    SCOPED_TRACE(describe(c.x, c.df, c.nonc));
    if (std::isnan(r.p) && std::isnan(r.q)) {
      EXPECT_GT(c.df, 1.3e29);  // only shapes beyond the gamma ratio's limit
      continue;
    }
    EXPECT_GE(r.p, 0.0);
    EXPECT_LE(r.p, 1.0);
    EXPECT_GE(r.q, 0.0);
    EXPECT_LE(r.q, 1.0);
    EXPECT_NEAR(r.p + r.q, 1.0, 2 * DBL_EPSILON);
    if (c.vanishing == 0) {
      EXPECT_EQ(r.p, 0.0);
    } else if (c.vanishing == 1) {
      EXPECT_EQ(r.q, 0.0);
    }
  }
}

}  // namespace
