// The C++ interface's inverses: x, df and nonc from p and from q, against the
// reference inversions (tests/data/inversions.csv, tools/reference_inversions.py)
// and the deep-tail references (interface_log_tails.csv,
// tools/reference_interface.py), within max(1e-13, 4 x the conditioning
// limit); their error bounds; their outcomes and refusals.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "interface_support.h"
#include "test_support.h"

namespace {

using dravic::Outcome;
using dravic::Tail;
using dravic_interface_test::inverse_tolerance;
using dravic_interface_test::Parameter;
using dravic_test::ReferenceTable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
  int which;
  double p, x, df, nonc;
};

std::vector<Case> reference_inversions() {
  const ReferenceTable t("inversions.csv");
  const std::size_t cw = t.column("which"), cp = t.column("p"), cx = t.column("x"),
                    cdf = t.column("df"), cn = t.column("nonc");
  std::vector<Case> out;
  for (const auto& row : t.rows()) {
    out.push_back({static_cast<int>(row[cw]), row[cp], row[cx], row[cdf], row[cn]});
  }
  return out;
}

// The inverse that `which` names, from prob in the given tail.
dravic::Inverse solve(const Case& c, double prob, Tail tail) {
  if (c.which == 2) return dravic::quantile({c.df, c.nonc}, prob, tail);
  if (c.which == 3) return dravic::find_df(prob, c.x, c.nonc, tail);
  return dravic::find_nonc(prob, c.x, c.df, tail);
}

Parameter sought(const Case& c) {
  return c.which == 2 ? Parameter::x : c.which == 3 ? Parameter::df : Parameter::nonc;
}

double expected(const Case& c) { return c.which == 2 ? c.x : c.which == 3 ? c.df : c.nonc; }

void check_inverse(const Case& c, double prob, Tail tail, const char* from) {
  const dravic::Inverse r = solve(c, prob, tail);
  const double ref = expected(c);
  std::ostringstream where;
  where.precision(17);
  where << from << " which=" << c.which << " p=" << c.p << " x=" << c.x << " df=" << c.df
        << " nonc=" << c.nonc;
  ASSERT_EQ(r.outcome, Outcome::solved) << where.str();
  const double err = dravic_test::relative_error(r.value, ref);
  EXPECT_LE(err, inverse_tolerance(sought(c), c.x, c.df, c.nonc))
      << where.str() << " got " << r.value;
  // The error bound covers the error (with the reference's own rounding).
  EXPECT_LE(std::fabs(r.value - ref), r.error_bound + 2.3e-16 * std::fabs(ref)) << where.str();
}

TEST(InterfaceInverses, FromLowerTailAgainstReferenceInversions) {
  const std::vector<Case> cases = reference_inversions();
  ASSERT_GT(cases.size(), 500u);
  for (const Case& c : cases) check_inverse(c, c.p, Tail::lower, "p");
}

// From q: the rows with p >= 1/4, where q = 1 - p is exact in doubles.
TEST(InterfaceInverses, FromUpperTailAgainstReferenceInversions) {
  int rows = 0;
  for (const Case& c : reference_inversions()) {
    if (c.p < 0.25) continue;
    check_inverse(c, (0.5 - c.p) + 0.5, Tail::upper, "q");
    ++rows;
  }
  EXPECT_GT(rows, 200);
}

// The R package keeps its own refinement (it loads only the C routines); both
// answer the same problems: the interface on the R package's reference
// inverses (r/inst/tinytest/inverses.csv, tools/reference_r_inverses.py), as
// the R package answers tests/data/inversions.csv (r/tools/check-inversions.R,
// in the R tier). Rows whose target is a logarithm are the R package's own.
TEST(InterfaceInverses, OnTheRPackagesReferenceInverses) {
  const ReferenceTable t("../../r/inst/tinytest/inverses.csv");
  const std::size_t ck = t.column("kind"), ct = t.column("tail"), cl = t.column("log_p"),
                    cv = t.column("target"), cx = t.column("x"), cdf = t.column("df"),
                    cn = t.column("ncp"), cw = t.column("want");
  int rows = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::vector<double>& row = t.rows()[i];
    if (row[cl] != 0.0) continue;
    const std::string& kind = t.text(i, ck);
    const int which = kind == "x" ? 2 : kind == "df" ? 3 : 4;
    Case c{which, row[cv], row[cx], row[cdf], row[cn]};
    if (which == 2) c.x = row[cw];
    if (which == 3) c.df = row[cw];
    if (which == 4) c.nonc = row[cw];
    check_inverse(c, row[cv], t.text(i, ct) == "upper" ? Tail::upper : Tail::lower, "R row");
    ++rows;
  }
  EXPECT_GT(rows, 100);
}

// Deep tails: x, df and nonc from a q (or p) far below 1e-100, taken from the
// log-tail references whose tail is still a double.
TEST(InterfaceInverses, DeepTails) {
  const ReferenceTable t("interface_log_tails.csv");
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cp = t.column("log_p"), cq = t.column("log_q");
  int rows = 0;
  for (const auto& row : t.rows()) {
    const bool upper = row[cq] < row[cp];
    const double log_tail = upper ? row[cq] : row[cp];
    if (log_tail < -700.0) continue;  // not a double
    const double prob = std::exp(log_tail);
    const Tail tail = upper ? Tail::upper : Tail::lower;
    // The rounding of exp moves the target by a unit: allow its effect too.
    for (int which = 2; which <= 4; ++which) {
      if (which == 4 && row[cn] == 0.0) continue;  // exact: a central row
      const Case c{which, prob, row[cx], row[cdf], row[cn]};
      const dravic::Inverse r = solve(c, prob, tail);
      ASSERT_EQ(r.outcome, Outcome::solved) << which << " " << row[cx] << " " << row[cdf];
      const double tol =
          inverse_tolerance(sought(c), c.x, c.df, c.nonc) +
          dravic_test::kDoubleEps *
              dravic_interface_test::conditioning_limit(sought(c), c.x, c.df, c.nonc) /
              dravic_test::cumchn_tolerance(c.nonc, c.df);
      EXPECT_LE(dravic_test::relative_error(r.value, expected(c)), tol)
          << "which=" << which << " x=" << c.x << " df=" << c.df << " nonc=" << c.nonc
          << " log tail=" << log_tail << " got " << r.value;
      ++rows;
    }
  }
  EXPECT_GT(rows, 20);
}

// A random sample of the domain (tests/data/interface_sample.csv): x, df and
// nonc from the row's smaller tail, named as the lower or the upper one.
TEST(InterfaceInverses, RandomSample) {
  const ReferenceTable t("interface_sample.csv");
  const std::size_t cx = t.column("x"), cdf = t.column("df"), cn = t.column("nonc"),
                    cp = t.column("p"), cq = t.column("q");
  ASSERT_GT(t.size(), 100u);
  int upper_rows = 0;
  for (const auto& row : t.rows()) {
    const bool upper = row[cq] < row[cp];
    upper_rows += upper ? 1 : 0;
    const double prob = upper ? row[cq] : row[cp];
    for (int which = 2; which <= 4; ++which) {
      if (which == 4 && row[cn] == 0.0) continue;  // exact: a central row
      const Case c{which, prob, row[cx], row[cdf], row[cn]};
      check_inverse(c, prob, upper ? Tail::upper : Tail::lower, upper ? "q" : "p");
    }
  }
  EXPECT_GT(upper_rows, 20);
}

// The usual x quantile takes a handful of evaluations of the cumulative.
TEST(InterfaceInverses, QuantileEvaluations) {
  std::vector<int> counts;
  for (const Case& c : reference_inversions()) {
    if (c.which != 2) continue;
    counts.push_back(dravic::quantile({c.df, c.nonc}, c.p).evaluations);
  }
  std::sort(counts.begin(), counts.end());
  EXPECT_LE(counts[counts.size() / 2], dravic_interface_test::kMedianQuantileEvaluations);
  RecordProperty("median_evaluations", std::to_string(counts[counts.size() / 2]));
  RecordProperty("largest_evaluations", std::to_string(counts.back()));
}

struct OutcomeCase {
  const char* name;
  int which;  // 2 x, 3 df, 4 nonc
  double prob, x, df, nonc;
  Tail tail;
  Outcome outcome;
  double value;  // expected exactly where not NaN
  int status;
  double bound;
};

// A case prints as its name (gtest would otherwise print its bytes, padding
// included).
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class InterfaceInverseOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(InterfaceInverseOutcomes, OutcomeValueAndRefusal) {
  const OutcomeCase& c = GetParam();
  const Case k{c.which, c.prob, c.x, c.df, c.nonc};
  const dravic::Inverse r = solve(k, c.prob, c.tail);
  EXPECT_EQ(r.outcome, c.outcome);
  EXPECT_EQ(r.refusal.status, c.status);
  if (c.status != 0) {
    EXPECT_EQ(r.refusal.bound, c.bound);  // exact comparison intended: the stated bound
  }
  if (!std::isnan(c.value)) {
    EXPECT_EQ(r.value, c.value);  // exact comparison intended: a stated end or value
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterfaceInverseOutcomes,
    ::testing::Values(
        // Refusals, in the driver's order: p, x, df, nonc.
        OutcomeCase{"NegativeP", 2, -0.1, 0, 3, 1, Tail::lower, Outcome::refused_argument, kNaN, -2,
                    0.0},
        OutcomeCase{"PAboveOne", 3, 1.5, 1, 3, 1, Tail::lower, Outcome::refused_argument, kNaN, -2,
                    1.0},
        OutcomeCase{"NaNP", 4, kNaN, 1, 3, 1, Tail::upper, Outcome::refused_argument, kNaN, -2,
                    0.0},
        OutcomeCase{"NegativeX", 3, 0.5, -1, 3, 1, Tail::lower, Outcome::refused_argument, kNaN, -4,
                    0.0},
        OutcomeCase{"NegativeDf", 2, 0.5, 0, -1, 1, Tail::lower, Outcome::refused_argument, kNaN,
                    -5, 0.0},
        OutcomeCase{"InfiniteDf", 4, 0.5, 1, kInf, 1, Tail::lower, Outcome::refused_argument, kNaN,
                    -5, std::numeric_limits<double>::max()},
        OutcomeCase{"NegativeNonc", 3, 0.5, 1, 3, -1, Tail::lower, Outcome::refused_argument, kNaN,
                    -6, 0.0},
        OutcomeCase{"NoncAtLimit", 2, 0.5, 0, 3, 0x1p32, Tail::lower, Outcome::refused_argument,
                    kNaN, -6, 0x1p32},
        // Ends decided without a search.
        OutcomeCase{"QuantileAtPZero", 2, 0.0, 0, 3, 1, Tail::lower, Outcome::solved, 0.0, 0, 0},
        OutcomeCase{"QuantileAtQZero", 2, 0.0, 0, 3, 1, Tail::upper, Outcome::solved, kInf, 0, 0},
        OutcomeCase{"QuantileAtPOne", 2, 1.0, 0, 3, 1, Tail::lower, Outcome::solved, kInf, 0, 0},
        OutcomeCase{"DfAtPZero", 3, 0.0, 1, 3, 1, Tail::lower, Outcome::no_solution_above, 1e300, 0,
                    0},
        OutcomeCase{"NoncAtQZero", 4, 0.0, 1, 3, 1, Tail::upper, Outcome::no_solution_below, 0.0, 0,
                    0},
        OutcomeCase{"DfAtXZero", 3, 0.5, 0, 3, 1, Tail::lower, Outcome::undefined, kNaN, 0, 0},
        // Solutions below 2^-1074: the nearest double, 0 (df = 0.001, p = 1/2:
        // near 1e-602; df = 1, p = 2^-1074: near 4e-647).
        OutcomeCase{"QuantileFarBelowSubnormals", 2, 0.5, 0, 0.001, 0, Tail::lower, Outcome::solved,
                    0.0, 0, 0},
        OutcomeCase{"QuantileOfSmallestP", 2, 0x1p-1074, 0, 1, 0, Tail::lower, Outcome::solved, 0.0,
                    0, 0},
        // No solution in the range: the lower tail at x = 1 is at most
        // P(X <= 1; df -> 0, nonc = 10), far below 0.99; the central
        // distribution's lower tail at x = 1 with df = 3 is 0.199 < 0.9; at
        // x = 1e10 even nonc near 2^32 leaves P(X <= x) near 1.
        OutcomeCase{"DfBelowRange", 3, 0.99, 1, 0, 10, Tail::lower, Outcome::no_solution_below,
                    1e-300, 0, 0},
        // (The driver's search, which gives this start, ends at its range's
        // far end; a secant from there across ln p ~ -df/2 barely moves.)
        OutcomeCase{"DfBelowRangeFromMedian", 3, 0.5, 1, 0, 10, Tail::lower,
                    Outcome::no_solution_below, 1e-300, 0, 0},
        OutcomeCase{"NoncBelowZero", 4, 0.9, 1, 3, 0, Tail::lower, Outcome::no_solution_below, 0.0,
                    0, 0},
        OutcomeCase{"NoncAboveRange", 4, 1e-300, 1e10, 3, 0, Tail::lower,
                    Outcome::no_solution_above, 0x1p32, 0, 0}),
    [](const ::testing::TestParamInfo<OutcomeCase>& row) { return row.param.name; });

// The quoted upper quantile at q = 1e-200 (df = 3, nonc = 10: 1118.62185693884).
// Huge df: the tail is so steep in ln x that a start off by a factor e
// (the index-0 form, which leaves out e^(-x/2)) cost up to 160 evaluations
// and ended off the solution. There the cube root (Wilson and Hilferty) is
// exact to O(1/df): x = df (1 - h + z sqrt(h))^3, h = 2 / (9 df), z the
// normal quantile (-6.3613409024040562 at 1e-10, mpmath at 30 digits).
TEST(InterfaceInverses, HugeDegreesOfFreedom) {
  constexpr double kZ = -6.3613409024040562;
  for (double df : {1e18, 1e20, 1e24, 2e29}) {
    for (double z : {0.0, kZ}) {
      const double prob = z == 0.0 ? 0.5 : 1e-10;
      const double h = 2.0 / (9.0 * df);
      const double base = (1.0 - h) + z * std::sqrt(h);
      const double want = df * base * base * base;
      const dravic::Inverse r = dravic::quantile({df, 0.0}, prob);
      ASSERT_EQ(r.outcome, Outcome::solved) << df << " " << prob;
      EXPECT_LE(std::fabs(r.value - want), r.error_bound + 1e-15 * want)
          << "df=" << df << " p=" << prob << " got " << r.value << " bound " << r.error_bound;
      EXPECT_LE(r.error_bound, 2e-14 * want) << df << " " << prob;
      EXPECT_LE(r.evaluations, 6) << df << " " << prob;
    }
  }
}

TEST(InterfaceInverses, UpperQuantileFromTinyQ) {
  const dravic::Inverse r = dravic::quantile({3.0, 10.0}, 1e-200, Tail::upper);
  ASSERT_EQ(r.outcome, Outcome::solved);
  EXPECT_NEAR(r.value, 1118.62185693884, 5e-12);
  EXPECT_LT(r.error_bound, 1e-12 * r.value);
}

}  // namespace
