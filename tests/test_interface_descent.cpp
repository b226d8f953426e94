// The C++ interface where its values come from the steepest-descent rule:
// the density, its logarithm and the log tails at large noncentrality against
// two-method 40-digit references (tests/data/descent_density.csv, from
// tools/reference_descent_density.py), huge df, and the distribution as a
// step between neighbouring doubles.
#include <gtest/gtest.h>

#include <dravic/ncx2.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "interface_support.h"
#include "test_support.h"

namespace {

using dravic::Outcome;
using dravic::Tail;
using dravic_interface_test::kDensityServedFrom;
using dravic_interface_test::kDensityTolerance;
using dravic_interface_test::kLogTolerance;
using dravic_interface_test::log_error;
using dravic_test::ReferenceTable;
constexpr double kPi = 3.141592653589793;

// Density, log density and the smaller tail's log against a reference table.
void check_against(const char* file, std::size_t at_least) {
  const ReferenceTable t(file);
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cf = t.column("density"), cl = t.column("log_density"),
                    cs = t.column("log_small"), clower = t.column("lower");
  ASSERT_GT(t.size(), at_least);
  double worst_density = 0.0, worst_log = 0.0, worst_tail = 0.0;
  std::array<double, 3> worst_at{};
  for (const auto& row : t.rows()) {
    const double x = row[cx], df = row[cdf], nonc = row[cn];
    const dravic::Value f = dravic::density({df, nonc}, x);
    const dravic::Value lf = dravic::log_density({df, nonc}, x);
    ASSERT_EQ(f.outcome, Outcome::solved) << "x=" << x << " df=" << df << " nonc=" << nonc;
    ASSERT_EQ(lf.outcome, Outcome::solved);
    if (row[cf] >= kDensityServedFrom) {
      const double e = dravic_test::relative_error(f.value, row[cf]);
      if (e > worst_density) worst_at = {x, df, nonc};
      worst_density = std::fmax(worst_density, e);
      EXPECT_LE(e, kDensityTolerance) << "density at x=" << x << " df=" << df << " nonc=" << nonc;
    }
    EXPECT_LE(log_error(lf.value, row[cl]), kLogTolerance)
        << "log density at x=" << x << " df=" << df << " nonc=" << nonc;
    if (std::isnan(row[cs])) continue;
    const dravic::LogTails l = dravic::log_tails({df, nonc}, x);
    ASSERT_EQ(l.outcome, Outcome::solved);
    const double got = row[clower] == 1.0 ? l.log_p : l.log_q;  // exact: a 0/1 column
    const double e = log_error(got, row[cs]);
    worst_log = std::fmax(worst_log, e);
    EXPECT_LE(e, kLogTolerance) << "log tail at x=" << x << " df=" << df << " nonc=" << nonc;
    // The tail itself where it is served, to the cumulative's bound.
    const double ref_tail = std::exp(row[cs]);
    if (ref_tail >= dravic_test::kCumchnSmallestServed) {
      const dravic::Tails v = dravic::tails({df, nonc}, x);
      const double value = row[clower] == 1.0 ? v.p : v.q;  // exact: a 0/1 column
      const double te = dravic_test::relative_error(value, ref_tail);
      worst_tail = std::fmax(worst_tail, te);
      EXPECT_LE(te, dravic_test::kCumchnBands[dravic_test::cumchn_band(nonc, df)].tolerance)
          << "tail at x=" << x << " df=" << df << " nonc=" << nonc;
    }
  }
  std::printf(
      "%s: largest errors: density %.3g (at x=%.17g df=%.17g nonc=%.17g), smaller tail's log "
      "%.3g, smaller tail %.3g\n",
      file, worst_density, worst_at[0], worst_at[1], worst_at[2], worst_log, worst_tail);
}

// The grid: nonc 1e3 to 2^32 - 1, df 1e-4 to 1e6 and 1e120 and 1e200, body
// and both deep tails.
TEST(InterfaceDescent, GridMatchesReference) { check_against("descent_density.csv", 200); }

// The standing random audit of the whole domain (nonc from 1e-2 on).
TEST(InterfaceDescent, RandomSampleMatchesReference) { check_against("descent_random.csv", 300); }

// At df = 2e29 (beyond the incomplete gamma ratio's range) the central
// distribution at its mean has p = 1/2 + (2/3)/sqrt(4 pi df) + O(1/df), and
// the density there is 1/sqrt(4 pi df) (1 + O(1/df)).
TEST(InterfaceDescent, HugeDegreesOfFreedom) {
  for (double df : {2e29, 1e40, 1e120}) {
    const dravic::Tails t = dravic::tails({df, 0.0}, df);
    ASSERT_EQ(t.outcome, Outcome::solved) << df;
    const double root = std::sqrt(4.0 * kPi * df);
    EXPECT_NEAR(t.p, 0.5 + (2.0 / 3.0) / root, 2.3e-16) << df;
    const dravic::Value f = dravic::density({df, 0.0}, df);
    EXPECT_LE(dravic_test::relative_error(f.value, 1.0 / root), 1e-14) << df;
  }
  // The median at df = 1e31 is the mean less 2/3 to O(1/sqrt(df)): the
  // double nearest 1e31 (a spacing is 2.3e15, a standard deviation 4.5e15).
  const dravic::Inverse median = dravic::quantile({1e31, 100.0}, 0.5);
  ASSERT_EQ(median.outcome, Outcome::solved);
  EXPECT_LE(std::fabs(median.value - 1e31), 2.0 * (std::nextafter(1e31, 1e32) - 1e31));
  // df at huge x: the root lies within the error bound (the lower tail falls
  // with df, so it reaches the target at df - bound and not at df + bound).
  for (const double x : {1e16, 1e20, 1e25, 1e31}) {
    const dravic::Inverse r = dravic::find_df(0.5, x, 100.0);
    ASSERT_EQ(r.outcome, Outcome::solved) << x;
    EXPECT_GE(dravic::tails({r.value - r.error_bound, 100.0}, x).p, 0.5) << x;
    EXPECT_LE(dravic::tails({r.value + r.error_bound, 100.0}, x).p, 0.5) << x;
  }
  // Far beyond the mixture's reach (nonc x above 4e22) the tails are 1 and 0
  // and their logarithms, the density's included, are finite.
  const dravic::LogTails l = dravic::log_tails({3.0, 10.0}, 1e22);
  ASSERT_EQ(l.outcome, Outcome::solved);
  EXPECT_LT(l.log_q, -4.9e21);
  const dravic::Value lf = dravic::log_density({3.0, 10.0}, 1e22);
  ASSERT_EQ(lf.outcome, Outcome::solved);
  EXPECT_LT(lf.value, -4.9e21);
}

// Where the standard deviation is far below the spacing of doubles at the
// mean, the quantile is the first double whose lower tail reaches prob (from
// p), or the last whose upper tail does (from q), found at once.
struct StepCase {
  const char* name;
  double df, nonc, prob;
  Tail tail;
};

// Printed by name (the struct's padding is no value to print).
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class PointMass : public ::testing::TestWithParam<StepCase> {};

TEST_P(PointMass, QuantileIsTheStep) {
  const StepCase& c = GetParam();
  const dravic::NoncentralChiSquare d{c.df, c.nonc};
  const dravic::Inverse r = dravic::quantile(d, c.prob, c.tail);
  ASSERT_EQ(r.outcome, Outcome::solved);
  EXPECT_LE(r.evaluations, 4);
  const bool upper = c.tail == Tail::upper;
  const double inf = std::numeric_limits<double>::infinity();
  const dravic::Tails at = dravic::tails(d, r.value);
  const dravic::Tails beyond = dravic::tails(d, std::nextafter(r.value, upper ? inf : 0.0));
  EXPECT_GE(upper ? at.q : at.p, c.prob);
  EXPECT_LT(upper ? beyond.q : beyond.p, c.prob);
}

// The same for df: at x = 4.8e36 the lower tail falls from 1 to 0 as df
// crosses x - nonc between neighbouring doubles.
TEST(PointMassDf, DfIsTheStep) {
  const double x = 4.7701717032784726e36, nonc = 237.03503400368282;
  for (const double prob : {0.5060262572339457, 1e-200, 0.999}) {
    const dravic::Inverse r = dravic::find_df(prob, x, nonc);
    ASSERT_EQ(r.outcome, Outcome::solved) << prob;
    EXPECT_LE(r.evaluations, 4);
    EXPECT_GE(dravic::tails({r.value, nonc}, x).p, prob);
    EXPECT_LT(dravic::tails({std::nextafter(r.value, 1e300), nonc}, x).p, prob);
    const dravic::Inverse u = dravic::find_df(prob, x, nonc, Tail::upper);
    ASSERT_EQ(u.outcome, Outcome::solved) << prob;
    EXPECT_GE(dravic::tails({u.value, nonc}, x).q, prob);
    EXPECT_LT(dravic::tails({std::nextafter(u.value, 0.0), nonc}, x).q, prob);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointMass,
    ::testing::Values(StepCase{"deep_lower", 1.2425051764874966e221, 4294967295.0, 1.34e-214,
                               Tail::lower},
                      StepCase{"upper_near_one", 1.5377184883950937e97, 4294861182.0989175,
                               0.999600379071377, Tail::upper},
                      StepCase{"median_central", 1e200, 0.0, 0.5, Tail::lower}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// Subnormal df, where half of df may round to 0. The density tends to the
// continuous part of df = 0, 1/2 e^-(x + nonc)/2 (x/nonc)^(-1/2) I_1(sqrt(nonc
// x)); the upper tail to m E1(y) + lambda e^-y (m = df/2, lambda = nonc/2, y =
// x/2) where both m and lambda are subnormal, with E1(y) = -Ei(-y).
TEST(InterfaceDescent, SubnormalDegreesOfFreedom) {
  for (const double df : {1e-310, 1.6e-316, 4.9406564584124654e-324}) {
    for (const double x : {0.91876286116173567, 5.0}) {
      const dravic::Value f = dravic::density({df, 2.0}, x);
      ASSERT_EQ(f.outcome, Outcome::solved) << df;
      const double limit = 0.5 * std::exp(-(x + 2.0) / 2.0) / std::sqrt(x / 2.0) *
                           std::cyl_bessel_i(1.0, std::sqrt(2.0 * x));
      EXPECT_LE(dravic_test::relative_error(f.value, limit), 1e-13) << "df=" << df << " x=" << x;
    }
  }
  struct Row {
    double df, nonc, x;
  };
  for (const Row& r :
       {Row{9.9999999999999694e-311, 3.6044208455146159e-315, 0.002616437964520464},
        Row{4.9406564584124654e-324, 0.0, 0.002616437964520464}, Row{1e-310, 0.0, 3.0}}) {
    const dravic::LogTails l = dravic::log_tails({r.df, r.nonc}, r.x);
    ASSERT_EQ(l.outcome, Outcome::solved) << r.df;
    const double y = r.x / 2.0;
    // ln(m E1(y) + lambda e^-y) with m and lambda scaled by 2^1074 (exact).
    const double scaled = 0.5 * std::ldexp(r.df, 1074) * -std::expint(-y) +
                          0.5 * std::ldexp(r.nonc, 1074) * std::exp(-y);
    const double expected = std::log(scaled) - 1074.0 * std::log(2.0);
    EXPECT_LE(log_error(l.log_q, expected), 1e-13) << "df=" << r.df << " nonc=" << r.nonc;
  }
}

// Inverses whose error bounds once fell short of their error, or whose
// outcome is no solution: each answer lies within its bound of the 40-digit
// root (tools/reference_inverse_corners.py); a quantile at a subnormal
// solution has a bound of at least the spacing there.
TEST(InterfaceDescent, InverseErrorBoundsHoldTheRoot) {
  const ReferenceTable t("inverse_corners.csv");
  const std::size_t cs = t.column("sought"), ct = t.column("tail"), cp = t.column("prob"),
                    cx = t.column("x"), co = t.column("other"), cr = t.column("root");
  ASSERT_GE(t.size(), 3u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const Tail tail = t.text(i, ct) == "upper" ? Tail::upper : Tail::lower;
    const bool df = t.text(i, cs) == "df";
    const dravic::Inverse r = df ? dravic::find_df(row[cp], row[cx], row[co], tail)
                                 : dravic::find_nonc(row[cp], row[cx], row[co], tail);
    if (std::isnan(row[cr])) {
      EXPECT_EQ(r.outcome, Outcome::no_solution_below) << "row " << i;
      continue;
    }
    ASSERT_EQ(r.outcome, Outcome::solved) << "row " << i;
    EXPECT_LE(std::fabs(r.value - row[cr]), r.error_bound)
        << "row " << i << ": " << r.value << " against " << row[cr];
  }
  const dravic::Inverse q =
      dravic::quantile({0.00043238222464527345, 2.468102007652795e-05}, 0.8550100904892587);
  ASSERT_EQ(q.outcome, Outcome::solved);
  ASSERT_LT(q.value, 0x1p-1022);
  EXPECT_GE(q.error_bound, std::nextafter(q.value, 1.0) - q.value);
}

// Inverses from the log of the target: where the target is a double they
// give the very answer of the plain form; far below the doubles the answer
// reproduces the log tail to the problem's conditioning.
TEST(InterfaceDescent, InversesFromLogTargets) {
  const dravic::NoncentralChiSquare d{10.0, 1e9};
  for (const double prob : {0.3, 1e-100, 0.999}) {
    for (const Tail tail : {Tail::lower, Tail::upper}) {
      const double lp = std::log(prob);
      const dravic::Inverse a = dravic::quantile_from_log(d, lp, tail);
      const dravic::Inverse b = dravic::quantile(d, prob, tail);
      if (prob <= 0.5) {
        EXPECT_EQ(a.value, b.value) << prob;  // exact: the same search
      }
      EXPECT_LE(std::fabs(a.value - b.value), a.error_bound + b.error_bound) << prob;
    }
  }
  for (const double lp : {-1000.0, -20000.0}) {
    for (const Tail tail : {Tail::lower, Tail::upper}) {
      const dravic::Inverse r = dravic::quantile_from_log(d, lp, tail);
      ASSERT_EQ(r.outcome, Outcome::solved) << lp;
      EXPECT_LE(r.evaluations, 4);
      // ln T moves by its slope times the bound at most.
      const dravic::LogTails at = dravic::log_tails(d, r.value);
      const dravic::Value f = dravic::log_density(d, r.value);
      const double log_slope = std::exp(f.value - lp);  // |d ln T / dx|
      EXPECT_LE(std::fabs((tail == Tail::lower ? at.log_p : at.log_q) - lp),
                log_slope * r.error_bound + 1e-13 * std::fabs(lp))
          << lp;
    }
  }
  const dravic::Inverse n = dravic::find_nonc_from_log(-2000.0, 1e5, 3.0, Tail::upper);
  ASSERT_EQ(n.outcome, Outcome::solved);
  EXPECT_NEAR(dravic::log_tails({3.0, n.value}, 1e5).log_q, -2000.0, 2000.0 * 1e-13);
  const dravic::Inverse f = dravic::find_df_from_log(-2000.0, 1e5, 10.0, Tail::upper);
  ASSERT_EQ(f.outcome, Outcome::solved);
  EXPECT_NEAR(dravic::log_tails({f.value, 10.0}, 1e5).log_q, -2000.0, 2000.0 * 1e-13);
  EXPECT_EQ(dravic::quantile_from_log(d, 0.5).outcome, Outcome::refused_argument);
  EXPECT_EQ(dravic::quantile_from_log(d, std::nan("")).outcome, Outcome::refused_argument);
  EXPECT_EQ(dravic::quantile_from_log(d, -std::numeric_limits<double>::infinity()).value, 0.0);
}

}  // namespace
