// The distribution at df = 0 and its atom at 0 of mass e^(-nonc/2): the
// tails and log tails at x = 0, their agreement with the cumulative just
// above 0, the quantiles that fall on the atom and those beyond it; and the
// Marcum Q function's refusal of an order M <= 0.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using dravic::Outcome;
using dravic::Tail;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The atom's mass and its complement, to a few units: nonc from 0 (all the
// mass at 0) through a complement far below 1 (1e-20) to a mass below the
// double range (1500, ln p = -750).
TEST(InterfaceAtom, TailsAtZeroAreTheAtomsMass) {
  for (const double nonc : {0.0, 1e-20, 0.5, 2.0, 100.0, 1500.0}) {
    const double mass = std::exp(-0.5 * nonc);
    const double rest = -std::expm1(-0.5 * nonc);
    const dravic::Tails t = dravic::tails({0.0, nonc}, 0.0);
    const dravic::LogTails l = dravic::log_tails({0.0, nonc}, 0.0);
    ASSERT_EQ(t.outcome, Outcome::solved) << nonc;
    ASSERT_EQ(l.outcome, Outcome::solved) << nonc;
    EXPECT_LE(dravic_test::relative_error(t.p, mass), 4e-16) << nonc;
    EXPECT_LE(dravic_test::relative_error(t.q, rest), 4e-16) << nonc;
    EXPECT_EQ(l.log_p, -0.5 * nonc) << nonc;  // exact: a halving
    EXPECT_EQ(l.log_q, std::log(rest)) << nonc;
  }
  // Just below 0 nothing is held; at df > 0 there is no atom.
  const dravic::Tails below = dravic::tails({0.0, 2.0}, -1e-300);
  EXPECT_EQ(below.p, 0.0);
  EXPECT_EQ(below.q, 1.0);
  EXPECT_EQ(dravic::tails({1e-10, 2.0}, 0.0).p, 0.0);
}

// The atom at x = 0 is the limit of the cumulative from above.
TEST(InterfaceAtom, AtomIsTheLimitFromAbove) {
  for (const double nonc : {1e-3, 2.0, 40.0}) {
    const dravic::Tails at = dravic::tails({0.0, nonc}, 0.0);
    const dravic::Tails above = dravic::tails({0.0, nonc}, 1e-300);
    EXPECT_LE(dravic_test::relative_error(at.p, above.p), 1e-13) << nonc;
    EXPECT_LE(dravic_test::relative_error(at.q, above.q), 1e-13) << nonc;
  }
}

struct QuantileCase {
  double nonc;
  double prob;
  Tail tail;
  bool on_atom;  // the answer is x = 0
};

// Targets on the atom give 0, both tails, right at its mass too; targets
// beyond it give the x > 0 where the tail meets them.
TEST(InterfaceAtom, QuantilesOnAndBeyondTheAtom) {
  const double mass = std::exp(-1.0);  // nonc = 2
  const QuantileCase cases[] = {
      {2.0, 0.0, Tail::lower, true},
      {2.0, 0.2, Tail::lower, true},
      {2.0, mass, Tail::lower, true},
      {2.0, 0.5, Tail::lower, false},
      {2.0, 0.999, Tail::lower, false},
      {2.0, 1.0, Tail::upper, true},
      {2.0, -std::expm1(-1.0), Tail::upper, true},
      {2.0, 0.5, Tail::upper, false},
      {2.0, 1e-200, Tail::upper, false},
      {0.0, 1.0, Tail::lower, true},  // nonc = 0: all the mass at 0
      {0.0, 0.0, Tail::upper, true},
      {1e-8, 1.0 - 1e-10, Tail::lower, false},
      // A small nonc, whose mass beyond 0 is a few 1e-3: the two moments of
      // df = 0 itself would start the search orders of magnitude away.
      {0.01, 0.996, Tail::lower, false},
      {0.00375, 0.99945, Tail::lower, false},
      {0.05, 1e-3, Tail::upper, false},
      {0.05, 1e-250, Tail::upper, false},
      {200.0, 1e-50, Tail::lower, true},  // the atom holds e^-100 = 3.7e-44
      {200.0, 1e-40, Tail::lower, false},
  };
  for (const QuantileCase& c : cases) {
    const dravic::Inverse r = dravic::quantile({0.0, c.nonc}, c.prob, c.tail);
    ASSERT_EQ(r.outcome, Outcome::solved) << c.nonc << " " << c.prob;
    if (c.on_atom) {
      EXPECT_EQ(r.value, 0.0) << c.nonc << " " << c.prob;
      continue;
    }
    ASSERT_GT(r.value, 0.0) << c.nonc << " " << c.prob;
    const dravic::Tails t = dravic::tails({0.0, c.nonc}, r.value);
    const double got = c.tail == Tail::lower ? t.p : t.q;
    EXPECT_LE(dravic_test::relative_error(got, c.prob), 1e-12) << c.nonc << " " << c.prob;
  }
  // Above 0 the answer is the smallest x reaching the target: just below it
  // the lower tail is short of it.
  const dravic::Inverse median = dravic::quantile({0.0, 2.0}, 0.5);
  EXPECT_LT(dravic::tails({0.0, 2.0}, median.value * (1 - 1e-9)).p, 0.5);
}

TEST(InterfaceAtom, QuantileDomainOtherwiseUnchanged) {
  for (const double df : {-1.0, -1e-300, kInf, kNaN}) {
    const dravic::Inverse r = dravic::quantile({df, 2.0}, 0.5);
    EXPECT_EQ(r.outcome, Outcome::refused_argument) << df;
    EXPECT_EQ(r.refusal.status, -5) << df;
    EXPECT_TRUE(std::isnan(r.value)) << df;
  }
  EXPECT_EQ(dravic::quantile({0.0, 2.0}, 1.5).refusal.status, -2);
  EXPECT_EQ(dravic::quantile({0.0, -1.0}, 0.5).refusal.status, -6);
}

// Q_M needs M > 0: M = 0 (the df = 0 distribution), negative M and NaN are
// refused as df; M > 0 and the limit M = inf (Q = 1) are served.
TEST(InterfaceAtom, MarcumQRefusesOrdersAtOrBelowZero) {
  for (const double m : {0.0, -0.0, -1e-300, -1.0, -kInf, kNaN}) {
    const dravic::Tails t = dravic::marcum_q(m, 1.0, 1.0);
    EXPECT_EQ(t.outcome, Outcome::refused_argument) << m;
    EXPECT_EQ(t.refusal.status, -5) << m;
    EXPECT_TRUE(std::isnan(t.p) && std::isnan(t.q)) << m;
  }
  const dravic::Tails small = dravic::marcum_q(1e-300, 1.0, 1.0);
  EXPECT_EQ(small.outcome, Outcome::solved);
  const dravic::Tails limit = dravic::marcum_q(kInf, 1.0, 1.0);
  EXPECT_EQ(limit.outcome, Outcome::solved);
  EXPECT_EQ(limit.q, 1.0);
}

// The density at x = 0 for df = 0: the atom has none, index 1 gives (nonc/4)
// e^(-nonc/2), the limit from above.
TEST(InterfaceAtom, DensityAtZeroIsTheContinuousPartsLimit) {
  for (const double nonc : {1e-3, 2.0, 30.0}) {
    const dravic::Value f = dravic::density({0.0, nonc}, 0.0);
    ASSERT_EQ(f.outcome, dravic::Outcome::solved);
    EXPECT_DOUBLE_EQ(f.value, 0.25 * nonc * std::exp(-0.5 * nonc)) << nonc;
    EXPECT_NEAR(dravic::density({0.0, nonc}, 1e-12).value, f.value, 1e-10 * f.value) << nonc;
    EXPECT_NEAR(dravic::log_density({0.0, nonc}, 0.0).value, std::log(f.value), 1e-14) << nonc;
  }
  EXPECT_EQ(dravic::density({0.0, 0.0}, 0.0).value, 0.0);  // exact: no continuous part
}

}  // namespace
