// The C++ interface's values: p and q, log p and log q (down to -1e5), the
// density and its log, the Marcum Q function, and their special cases and
// refusals, against the committed references (tests/data/cumchn.csv,
// interface_log_tails.csv and interface_density.csv, from
// tools/reference_cumchn.py and tools/reference_interface.py).
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "interface_support.h"
#include "test_support.h"

namespace {

using dravic::Outcome;
using dravic_interface_test::kDensityServedFrom;
using dravic_interface_test::kDensityTolerance;
using dravic_interface_test::kLogTolerance;
using dravic_interface_test::log_error;
using dravic_test::ReferenceTable;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tails and their logarithms over the cumulative's reference table: each
// tail of at least 1e-300 within the cumulative's bound, its log within that
// bound absolutely (plus the log's rounding).
TEST(InterfaceValues, TailsAndLogTailsAgainstCumulativeReference) {
  const ReferenceTable t("cumchn.csv");
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cp = t.column("p"), cq = t.column("q");
  double worst_log = 0.0;
  for (const auto& row : t.rows()) {
    const double x = row[cx], df = row[cdf], nonc = row[cn];
    const dravic::Tails v = dravic::tails({df, nonc}, x);
    const dravic::LogTails l = dravic::log_tails({df, nonc}, x);
    ASSERT_EQ(v.outcome, Outcome::solved) << x << " " << df << " " << nonc;
    ASSERT_EQ(l.outcome, Outcome::solved) << x << " " << df << " " << nonc;
    for (int k = 0; k < 2; ++k) {
      const double ref = k == 0 ? row[cp] : row[cq];
      if (ref < dravic_test::kCumchnSmallestServed) continue;
      const double tol = dravic_test::cumchn_tolerance(nonc, df);
      const double got = k == 0 ? v.p : v.q;
      EXPECT_LE(dravic_test::relative_error(got, ref), tol)
          << (k == 0 ? "p" : "q") << " at x=" << x << " df=" << df << " nonc=" << nonc;
      // d ln v = dv / v: the tail's relative error is its log's absolute one.
      const double log_got = k == 0 ? l.log_p : l.log_q;
      const double err = std::fabs(log_got - std::log(ref));
      worst_log = std::max(worst_log, err);
      EXPECT_LE(err, tol + dravic_test::kDoubleEps * std::fabs(std::log(ref)))
          << (k == 0 ? "log p" : "log q") << " at x=" << x << " df=" << df << " nonc=" << nonc;
    }
  }
  RecordProperty("worst_log_error", std::to_string(worst_log));
}

// Logarithms of tails far below the double range (log q to -1e5, log p to
// -2e4).
TEST(InterfaceValues, DeepLogTails) {
  const ReferenceTable t("interface_log_tails.csv");
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cp = t.column("log_p"), cq = t.column("log_q");
  ASSERT_GT(t.size(), 20u);
  for (const auto& row : t.rows()) {
    const double x = row[cx], df = row[cdf], nonc = row[cn];
    const dravic::LogTails l = dravic::log_tails({df, nonc}, x);
    ASSERT_EQ(l.outcome, Outcome::solved);
    for (int k = 0; k < 2; ++k) {
      const double ref = k == 0 ? row[cp] : row[cq];
      const double got = k == 0 ? l.log_p : l.log_q;
      // A log of the larger tail below the smallest double is -0 at best.
      if (ref == 0.0) {  // exact comparison intended: the reference underflowed
        EXPECT_LE(std::fabs(got), 1e-300);
        continue;
      }
      // The larger tail's log is minus the smaller tail: relative accuracy.
      const double err =
          std::fabs(ref) < 1e-3 ? dravic_test::relative_error(got, ref) : log_error(got, ref);
      const double tol = std::fabs(ref) < 1e-3 ? 1e-12 : kLogTolerance;
      EXPECT_LE(err, tol) << (k == 0 ? "log p" : "log q") << " at x=" << x << " df=" << df
                          << " nonc=" << nonc << ": " << got << " vs " << ref;
    }
  }
}

TEST(InterfaceValues, DensityAndLogDensity) {
  const ReferenceTable t("interface_density.csv");
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cf = t.column("density"), cl = t.column("log_density");
  ASSERT_GT(t.size(), 100u);
  for (const auto& row : t.rows()) {
    const double x = row[cx], df = row[cdf], nonc = row[cn];
    const dravic::Value f = dravic::density({df, nonc}, x);
    const dravic::Value lf = dravic::log_density({df, nonc}, x);
    ASSERT_EQ(f.outcome, Outcome::solved);
    ASSERT_EQ(lf.outcome, Outcome::solved);
    if (row[cf] >= kDensityServedFrom) {
      EXPECT_LE(dravic_test::relative_error(f.value, row[cf]), kDensityTolerance)
          << "density at x=" << x << " df=" << df << " nonc=" << nonc;
    }
    EXPECT_LE(log_error(lf.value, row[cl]), kLogTolerance)
        << "log density at x=" << x << " df=" << df << " nonc=" << nonc;
  }
}

// Q_(1/2)(a, b) = (erfc((b - a)/sqrt 2) + erfc((b + a)/sqrt 2)) / 2 in closed
// form (a chi-square of one degree of freedom is a squared normal), and
// Q_1(0, b) = exp(-b^2/2).
TEST(InterfaceValues, MarcumQClosedForms) {
  const double r2 = std::sqrt(2.0);
  for (double a : {0.0, 0.5, 2.0, 6.0}) {
    for (double b : {0.25, 1.0, 3.0, 8.0}) {
      const dravic::Tails m = dravic::marcum_q(0.5, a, b);
      ASSERT_EQ(m.outcome, Outcome::solved);
      const double closed = 0.5 * (std::erfc((b - a) / r2) + std::erfc((b + a) / r2));
      // The rounding of a^2 and b^2 moves the result by its conditioning.
      EXPECT_LE(dravic_test::relative_error(m.q, closed), 1e-13 * (1.0 + b * b))
          << "a=" << a << " b=" << b;
      EXPECT_NEAR(m.p + m.q, 1.0, 2e-16);
    }
  }
  for (double b : {0.1, 1.0, 5.0, 20.0}) {
    const dravic::Tails m = dravic::marcum_q(1.0, 0.0, b);
    EXPECT_LE(dravic_test::relative_error(m.q, std::exp(-0.5 * b * b)), 1e-13 * (1.0 + b * b))
        << "b=" << b;
  }
  EXPECT_EQ(dravic::marcum_q(2.0, 3.0, 0.0).q, 1.0);  // exact: Q_M(a, 0) = 1
}

struct SpecialCase {
  const char* name;
  double x, df, nonc;
  double density;  // expected exactly (NaN: refused)
  double log_p, log_q;
  int status;
  double bound;
};

// A case prints as its name (gtest would otherwise print its bytes, padding
// included).
void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class InterfaceSpecialCases : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(InterfaceSpecialCases, ValuesOutcomesAndRefusals) {
  const SpecialCase& c = GetParam();
  const dravic::NoncentralChiSquare d{c.df, c.nonc};
  const dravic::Value f = dravic::density(d, c.x);
  const dravic::LogTails l = dravic::log_tails(d, c.x);
  const dravic::Tails t = dravic::tails(d, c.x);
  if (c.status != 0) {
    for (Outcome o : {f.outcome, l.outcome, t.outcome}) EXPECT_EQ(o, Outcome::refused_argument);
    EXPECT_EQ(f.refusal.status, c.status);
    EXPECT_EQ(l.refusal.status, c.status);
    EXPECT_EQ(t.refusal.bound, c.bound);  // exact comparison intended: the stated bound
    EXPECT_TRUE(std::isnan(t.p) && std::isnan(l.log_q) && std::isnan(f.value));
    return;
  }
  EXPECT_EQ(f.outcome, Outcome::solved);
  // Exact comparisons intended: special values.
  EXPECT_EQ(f.value, c.density);
  EXPECT_EQ(l.log_p, c.log_p);
  EXPECT_EQ(l.log_q, c.log_q);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterfaceSpecialCases,
    ::testing::Values(
        SpecialCase{"DensityAtZeroBelowTwoDf", 0.0, 1.5, 3.0, kInf, -kInf, 0.0, 0, 0.0},
        SpecialCase{"DensityAtZeroTwoDf", 0.0, 2.0, 0.0, 0.5, -kInf, 0.0, 0, 0.0},
        SpecialCase{"DensityAtZeroAboveTwoDf", 0.0, 2.5, 3.0, 0.0, -kInf, 0.0, 0, 0.0},
        SpecialCase{"NegativeX", -1.0, 3.0, 3.0, 0.0, -kInf, 0.0, 0, 0.0},
        SpecialCase{"InfiniteX", kInf, 3.0, 3.0, 0.0, 0.0, -kInf, 0, 0.0},
        SpecialCase{"PointMassAtZero", 1.0, 0.0, 0.0, 0.0, 0.0, -kInf, 0, 0.0},
        SpecialCase{"NaNX", kNaN, 3.0, 3.0, 0.0, 0.0, 0.0, -4, 0.0},
        SpecialCase{"NegativeDf", 1.0, -1.0, 3.0, 0.0, 0.0, 0.0, -5, 0.0},
        SpecialCase{"NaNDf", 1.0, kNaN, 3.0, 0.0, 0.0, 0.0, -5, 0.0},
        SpecialCase{"NegativeNonc", 1.0, 3.0, -1.0, 0.0, 0.0, 0.0, -6, 0.0},
        SpecialCase{"NoncAtLimit", 1.0, 3.0, 0x1p32, 0.0, 0.0, 0.0, -6, 0x1p32},
        SpecialCase{"NaNNonc", 1.0, 3.0, kNaN, 0.0, 0.0, 0.0, -6, 0.0}),
    [](const ::testing::TestParamInfo<SpecialCase>& row) { return row.param.name; });

TEST(InterfaceValues, MarcumQRefusals) {
  EXPECT_EQ(dravic::marcum_q(-1.0, 1.0, 1.0).refusal.status, -5);
  EXPECT_EQ(dravic::marcum_q(1.0, -1.0, 1.0).refusal.status, -6);
  EXPECT_EQ(dravic::marcum_q(1.0, 70000.0, 1.0).refusal.bound, 0x1p32);  // a^2 >= 2^32
  EXPECT_EQ(dravic::marcum_q(1.0, 1.0, -1.0).refusal.status, -4);
}

}  // namespace

namespace {

// Every function returns on every combination of awkward doubles, with an
// outcome that matches its value: solved values are numbers (probabilities
// within [0, 1], logs at most 0, inverses at least 0 with a bound), refusals
// carry NaN and a status.
TEST(InterfaceValues, AwkwardInputsGiveConsistentOutcomes) {
  const double awkward[] = {kNaN, -kInf, -1.0, -0.0, 0.0,  0x1p-1074, 1e-300, 0.5,
                            1.0,  2.0,   30.0, 1e6,  1e30, 0x1p32,    1e300,  kInf};
  for (double a : awkward) {
    for (double b : awkward) {
      for (double c : awkward) {
        const dravic::Tails t = dravic::tails({b, c}, a);
        if (t.outcome == Outcome::solved) {
          EXPECT_TRUE(t.p >= 0.0 && t.p <= 1.0 && t.q >= 0.0 && t.q <= 1.0)
              << a << " " << b << " " << c;
        } else {
          EXPECT_TRUE(std::isnan(t.p) && std::isnan(t.q));
        }
        const dravic::LogTails l = dravic::log_tails({b, c}, a);
        // The log tails refuse what the tails refuse; beyond the log-scale
        // sum's reach they may be undefined where the tails are 0 and 1.
        if (t.outcome != Outcome::solved || l.outcome == Outcome::solved) {
          EXPECT_EQ(l.outcome, t.outcome) << a << " " << b << " " << c;
        } else {
          EXPECT_EQ(l.outcome, Outcome::undefined);
        }
        if (l.outcome == Outcome::solved) {
          EXPECT_TRUE(l.log_p <= 0.0 && l.log_q <= 0.0) << a << " " << b << " " << c;
        }
        const dravic::Value f = dravic::density({b, c}, a);
        if (f.outcome == Outcome::solved) {
          EXPECT_GE(f.value, 0.0) << a << " " << b << " " << c;
        }
        // Inverses: a the probability, b and c the other two parameters.
        for (dravic::Tail tail : {dravic::Tail::lower, dravic::Tail::upper}) {
          const dravic::Inverse ix = dravic::quantile({b, c}, a, tail);
          const dravic::Inverse idf = dravic::find_df(a, b, c, tail);
          const dravic::Inverse inc = dravic::find_nonc(a, b, c, tail);
          for (const dravic::Inverse& r : {ix, idf, inc}) {
            if (r.outcome == Outcome::solved) {
              EXPECT_GE(r.value, 0.0) << a << " " << b << " " << c;
              EXPECT_FALSE(std::isnan(r.error_bound));
            }
            if (r.outcome == Outcome::refused_argument) {
              EXPECT_NE(r.refusal.status, 0);
              EXPECT_TRUE(std::isnan(r.value));
            } else {
              EXPECT_EQ(r.refusal.status, 0);
            }
          }
        }
      }
    }
  }
}

}  // namespace
