// The noncentral chi-square cumulative cumchn_: the known hard cases, the
// special cases, the identities and the accuracy over the reference grid of
// tests/data/cumchn.csv (tools/reference_cumchn.py, mpmath).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::ReferenceTable;
using dravic_test::relative_error;

using dravic_test::cumchi;
using dravic_test::cumchn;
using dravic_test::Pair;

using dravic_test::describe;

// The bands of relative accuracy (test_support.h).
using dravic_test::cumchn_band;
using dravic_test::kCumchnBands;
using dravic_test::kCumchnNearUnderflow;
using dravic_test::kCumchnSmallestServed;
constexpr std::size_t kBandCount = kCumchnBands.size();

double tolerance_for(double nonc, double df) { return dravic_test::cumchn_tolerance(nonc, df); }

// The cases where summation with a fixed relative stop, an absolute floor on
// the running sum, q = 1 - p, 1000 steps per direction, or an unscaled centre
// go wrong; true values from an independent high-precision evaluation, quoted
// to 14 digits (the fifth: 0.5 to 15 digits).
TEST(CumchnHardCases, MatchTrueValues) {
  struct Case {
    double x, df, nonc;
    bool lower;  // which tail the value is
    double truth;
    double quoted;  // relative precision of the quoted value
  };
  const Case cases[] = {
      {0.5, 2.0, 30.0, true, 2.9143848786692e-7, 5e-14},
      {12000.0, 1.0, 10000.0, false, 6.8375276611157e-22, 5e-14},
      {259.6918, 4.0, 100.0, false, 9.9998770333664e-10, 5e-14},
      {1326.443, 4.0, 1000.0, false, 1.0000234191445e-6, 5e-14},
      {1e6, 1.0, 1e6, true, 0.5, 1e-15},
      {1.541641e-22, 0.5, 30.0, true, 1.0000000041204e-12, 5e-14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.x, c.df, c.nonc));
    const Pair r = cumchn(c.x, c.df, c.nonc);
    const double got = c.lower ? r.p : r.q;
    EXPECT_LE(relative_error(got, c.truth), tolerance_for(c.nonc, c.df) + c.quoted);
  }
}

// Below the mean p is usually the smaller tail, but with df below 2 the
// index-0 component keeps its mass near 0 and p can be near 1 there; q must
// then be summed, not formed as 1 - p (which lost 6 digits at the first row).
// True values: mpmath, the mixture of regularized gammainc terms at 50 digits.
TEST(CumchnHardCases, SmallDegreesOfFreedomKeepBothTails) {
  struct Case {
    double x, df, nonc, p, q;
  };
  const Case cases[] = {
      {0x1.dee7a4ad4b81fp-167, 0x1.909p-112, 0x1.9037p-28, 0.9999999970880537645477,
       2.911946235452327134424e-9},
      {1e-3, 1e-3, 1e-3, 0.9959959885207784281708, 0.004004011479221571829232},
      {0.01, 0.2, 0.5, 0.4822562112048401008809, 0.5177437887951598991191},
      {0.5, 1e-3, 1.0, 0.6752674312599350068001, 0.3247325687400649931999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.x, c.df, c.nonc));
    const Pair r = cumchn(c.x, c.df, c.nonc);
    EXPECT_LE(relative_error(r.p, c.p), tolerance_for(c.nonc, c.df));
    EXPECT_LE(relative_error(r.q, c.q), tolerance_for(c.nonc, c.df));
  }
}

TEST(CumchnSpecialCases, NonPositiveBoundGivesZeroAndOne) {
  const double bounds[] = {0.0, -0.0, -1e-300, -3.0, -std::numeric_limits<double>::infinity()};
  const double params[][2] = {{2.0, 30.0}, {0.0, 1e6}, {0.5, 0.0}, {1e300, 5.0}};
  for (double x : bounds)
    for (const auto& dn : params) {
      const Pair r = cumchn(x, dn[0], dn[1]);
      EXPECT_EQ(r.p, 0.0) << x << " " << dn[0] << " " << dn[1];  // exact
      EXPECT_EQ(r.q, 1.0) << x << " " << dn[0] << " " << dn[1];  // exact
    }
}

// nonc <= 0, and the smallest subnormal, whose half rounds to 0: exactly the
// central distribution. Every larger nonc is summed (the next test).
TEST(CumchnSpecialCases, ZeroNoncentralityIsTheCentralDistribution) {
  const double points[][2] = {{0.3, 0.5}, {2.0, 2.0}, {17.0, 10.0}, {400.0, 300.0}};
  const double noncs[] = {0.0, -0.0, -2.0, 4.9406564584124654e-324};
  for (const auto& xd : points)
    for (double nonc : noncs) {
      const Pair want = cumchi(xd[0], xd[1]);
      const Pair got = cumchn(xd[0], xd[1], nonc);
      EXPECT_EQ(got.p, want.p) << xd[0] << " " << xd[1] << " " << nonc;  // same routine
      EXPECT_EQ(got.q, want.q) << xd[0] << " " << xd[1] << " " << nonc;
    }
}

// Small noncentralities (lambda < 1, where the sum reaches index 0 in one step
// or starts there) against the mixture summed term by term from the central
// distribution, over both tails. This also covers tiny noncentralities
// (1e-300, whose lower tail starts at index 0; 1e-12 and 1e-10, which once
// took the central path and lost about nonc/2 (x/df) of the upper tail) and
// df = 0, whose index-0 component is a point mass at 0.
TEST(CumchnSpecialCases, SmallNoncentralityMatchesTheMixtureTermByTerm) {
  const double noncs[] = {1e-300, 1e-12, 1e-10, 2e-10, 1e-3, 0.5, 1.9};
  const double dfs[] = {0.0, 0.5, 3.0, 40.0};
  const double xs[] = {1e-3, 0.7, 4.0, 30.0, 90.0, 141.0};
  for (double nonc : noncs)
    for (double df : dfs)
      for (double x : xs) {
        const double lambda = nonc * 0.5;
        double weight = std::exp(-lambda);
        double p = 0.0;
        double q = 0.0;
        for (int j = 0; j < 40; ++j) {
          const Pair c = cumchi(x, df + 2.0 * j);
          p += weight * c.p;
          q += weight * c.q;
          weight *= lambda / (j + 1);
        }
        const Pair got = cumchn(x, df, nonc);
        SCOPED_TRACE(describe(x, df, nonc));
        EXPECT_LE(relative_error(got.p, p), tolerance_for(nonc, df));
        EXPECT_LE(relative_error(got.q, q), tolerance_for(nonc, df));
      }
}

TEST(CumchnSpecialCases, UnservedInputsGiveNaNForBoth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][3] = {
      {nan, 2.0, 3.0},
      {5.0, nan, 3.0},
      {5.0, 2.0, nan},
      {-1.0, 2.0, nan},
      {5.0, 2.0, 4294967296.0},  // nonc = 2^32: the centre index needs 33 bits
      {5.0, 2.0, inf},
      {5.0, -1.0, 3.0},                      // df < 0 on the mixture path
      {5.0, -1.0, 0.0},                      // and on the central path
      {0.5, -4.9406564584124654e-324, 0.0},  // a df whose half is -0
      {4.9406564584124654e-324, -1.0, 0.0},  // an x whose half is 0
      {inf, inf, 3.0},
  };
  for (const auto& c : cases) {
    const Pair r = cumchn(c[0], c[1], c[2]);
    EXPECT_TRUE(std::isnan(r.p) && std::isnan(r.q)) << c[0] << " " << c[1] << " " << c[2];
  }
  // The largest df at the smallest x is no undefined case: p = 0, q = 1.
  const Pair largest = cumchn(4.9406564584124654e-324, 1.7976931348623157e308, 1.0);
  EXPECT_EQ(largest.p, 0.0);
  EXPECT_EQ(largest.q, 1.0);
}

// x below 2^-1021, where half of x is not a double (and the smallest x
// halves to 0): the mixture is its index-0 component e^-lambda P(df/2, x/2)
// to within a relative 1e-298 (the other indices add about lambda x / 2 of
// it), and P(a, y) = y^a / Gamma(a + 1) to the same accuracy; that closed
// form, from the platform's pow and tgamma, is the reference. Halving x
// first gave p = 0 at the smallest x (true values near 4e-88 and 3e-184
// below) and errors near 1e-9 at x = 1e-315.
TEST(CumchnSpecialCases, SubnormalBoundIsTheIndexZeroComponent) {
  const double xs[] = {DBL_TRUE_MIN, 1e-320, 1e-315, 1e-310, DBL_MIN};
  const double params[][2] = {{0.5, 30.0}, {1.0, 100.0}, {0.5, 3.0},
                              {1e-6, 2.0}, {0.0, 2e-9},  {1e-300, 2e-9}};
  for (double x : xs)
    for (const auto& dn : params) {
      const double a = dn[0] * 0.5;
      const double lambda = dn[1] * 0.5;
      const double want_p =
          std::exp(-lambda) * std::pow(x, a) * std::pow(0.5, a) / std::tgamma(a + 1.0);
      // df = 0 or tiny (y^a and Gamma(a + 1) are then 1 to double
      // precision): q = 1 - e^-lambda, kept accurate for the tiny lambda.
      const double want_q = dn[0] < 1e-100 ? -std::expm1(-lambda) : (0.5 - want_p) + 0.5;
      SCOPED_TRACE(describe(x, dn[0], dn[1]));
      const Pair got = cumchn(x, dn[0], dn[1]);
      EXPECT_LE(relative_error(got.p, want_p), 1e-12);
      EXPECT_LE(relative_error(got.q, want_q), 1e-12);
    }
}

TEST(CumchnSpecialCases, InfiniteBoundOrDegreesOfFreedom) {
  const double inf = std::numeric_limits<double>::infinity();
  Pair r = cumchn(inf, 3.0, 7.0);
  EXPECT_EQ(r.p, 1.0);  // exact
  EXPECT_EQ(r.q, 0.0);
  r = cumchn(1e6, inf, 7.0);
  EXPECT_EQ(r.p, 0.0);  // exact
  EXPECT_EQ(r.q, 1.0);
}

// Every bit pattern class returns: both outputs written, either both NaN or
// both in [0, 1] with p + q = 1 (run under the sanitizers as well). x just
// above 2^-1021, where the mixture path starts, puts the step ratio a / y of
// the terms beyond the doubles for the larger shapes.
TEST(CumchnSpecialCases, ExtremeArgumentsStayInRange) {
  const double values[] = {DBL_TRUE_MIN, DBL_MIN, 0x1p-1020, 1.8e-307, 1e-300, 1e-20, 0.5,
                           1.0,          7.0,     1e3,       1e9,      1e20,   1e300, DBL_MAX};
  const double noncs[] = {2e-10, 1.0, 1e3, 1e7, 4294967294.0};
  for (double x : values)
    for (double df : values)
      for (double nonc : noncs) {
        const Pair r = cumchn(x, df, nonc);
        if (std::isnan(r.p) && std::isnan(r.q)) continue;
        SCOPED_TRACE(describe(x, df, nonc));
        EXPECT_GE(r.p, 0.0);
        EXPECT_LE(r.p, 1.0);
        EXPECT_GE(r.q, 0.0);
        EXPECT_LE(r.q, 1.0);
        EXPECT_NEAR(r.p + r.q, 1.0, 2 * DBL_EPSILON);
      }
  // Noncentralities below 2^32 are served, the largest ones too.
  const Pair r = cumchn(4294967294.0, 2.0, 4294967294.0);
  EXPECT_GT(r.p, 0.3);
  EXPECT_LT(r.p, 0.7);
}

// p rises with x and falls with df and nonc, across the switch between the
// two summed tails at x = df + nonc. Neighbouring points differ by more than
// the band's error, so only a real fault breaks the order.
TEST(CumchnProperties, MonotoneInEachArgument) {
  const double dfs[] = {0.5, 3.0, 50.0};
  const double noncs[] = {0.3, 7.0, 150.0, 5000.0};
  for (double df : dfs)
    for (double nonc : noncs) {
      const double mean = df + nonc;
      const double sd = std::sqrt(2.0 * (df + 2.0 * nonc));
      const double slack = 1.0 - 4.0 * tolerance_for(nonc, df);
      Pair previous{0.0, 1.0};
      for (int i = -12; i <= 12; ++i) {
        const double x = std::max(mean + 0.5 * i * sd, mean * 1e-3 * (13 + i));
        const Pair r = cumchn(x, df, nonc);
        SCOPED_TRACE(describe(x, df, nonc));
        EXPECT_GE(r.p, previous.p * slack);
        EXPECT_LE(r.q * slack, previous.q);
        // A larger df or nonc moves the distribution to the right.
        const Pair more_df = cumchn(x, df * 1.05 + 0.1, nonc);
        const Pair more_nonc = cumchn(x, df, nonc * 1.05 + 0.1);
        EXPECT_LE(more_df.p * slack, r.p);
        EXPECT_LE(more_nonc.p * slack, r.p);
        EXPECT_GE(more_df.q, r.q * slack);
        EXPECT_GE(more_nonc.q, r.q * slack);
        previous = r;
      }
    }
}

// Relative error of p and of q against the reference table, per band and
// per set of rows (the grid, the hard cases, the deep tails, the wide range
// with the seams, the cases found wrong); the largest errors are printed for
// the record. Tails below 1e-100 with df from 1e4 are held to the deep
// tail's bound where it is larger; values from 2^-1022 up to 1e-300 must
// come out nonzero and within kCumchnNearUnderflow.
TEST(CumchnAccuracy, WithinTheBandsOnTheReferenceTable) {
  const ReferenceTable table("cumchn.csv");
  const std::size_t cs = table.column("set"), cx = table.column("x"), cdf = table.column("df"),
                    cn = table.column("nonc"), cp = table.column("p"), cq = table.column("q");
  ASSERT_GT(table.size(), 0u);
  constexpr std::size_t kSets = 5;
  const char* const set_names[kSets] = {"grid", "hard cases", "deep tails", "wide range",
                                        "found wrong"};
  struct Worst {
    double share = 0.0;  // error / tolerance
    double error = 0.0;
    std::size_t row = 0;
    std::size_t count = 0;
  };
  Worst worst[kBandCount][kSets][2];  // band, set, tail
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::vector<double>& row = table.rows()[i];
    const Pair r = cumchn(row[cx], row[cdf], row[cn]);
    const std::size_t band = cumchn_band(row[cn], row[cdf]);
    const auto set = static_cast<std::size_t>(row[cs]);
    ASSERT_LT(set, kSets);
    const double want[2] = {row[cp], row[cq]};
    const double got[2] = {r.p, r.q};
    for (int tail = 0; tail < 2; ++tail) {
      const double e = relative_error(got[tail], want[tail]);
      if (want[tail] < kCumchnSmallestServed) {
        if (want[tail] >= DBL_MIN) {
          EXPECT_GT(got[tail], 0.0) << describe(row[cx], row[cdf], row[cn]);
          EXPECT_LE(e, kCumchnNearUnderflow) << describe(row[cx], row[cdf], row[cn]);
        }
        continue;
      }
      // Each error as a share of its own tolerance (the band's, or the deep
      // tail's at large df), so one worst row per band and set.
      const double share = e / dravic_test::cumchn_tolerance(row[cn], row[cdf]);
      Worst& w = worst[band][set][tail];
      ++w.count;
      if (!std::isnan(w.share) && !(share <= w.share)) {  // a NaN stays the worst
        w.share = share;
        w.error = e;
        w.row = i;
      }
    }
  }
  for (std::size_t band = 0; band < kBandCount; ++band)
    for (std::size_t set = 0; set < kSets; ++set)
      for (int tail = 0; tail < 2; ++tail) {
        const Worst& w = worst[band][set][tail];
        if (w.count == 0) continue;  // not every set has rows in every band
        const std::vector<double>& row = table.rows()[w.row];
        std::printf(
            "%-18s %-11s %s: max relative error %.3g (%.2f of its bound) at x %.17g "
            "df %g nonc %g\n",
            kCumchnBands[band].name, set_names[set], tail == 0 ? "p" : "q", w.error, w.share,
            row[cx], row[cdf], row[cn]);
        EXPECT_LE(w.share, 1.0) << kCumchnBands[band].name << " " << set_names[set]
                                << (tail == 0 ? " p" : " q") << " at "
                                << describe(row[cx], row[cdf], row[cn]);
      }
}

}  // namespace
