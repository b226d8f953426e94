// cumgam_ and cumchi_: the gamma and central chi-square cumulatives on top of
// the incomplete gamma ratio at its highest accuracy level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::ulp_distance;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using dravic_test::kUntouched;
using dravic_test::Pair;
Pair gam(double x, double a) { return dravic_test::cumgam(x, a); }
Pair chi(double x, double df) { return dravic_test::cumchi(x, df); }
Pair ratio(double a, double x, int acc_ind) { return dravic_test::gratio(a, x, acc_ind); }

TEST(CumulativeCentral, ChiSquareWithTwoDegreesIsTheExponential) {
  const Pair r = chi(2.0, 2.0);
  EXPECT_LE(ulp_distance(r.q, 0.36787944117144233), last_place(1));
  EXPECT_LE(ulp_distance(r.p, 0.6321205588285577), last_place(1));
}

// cumchi_ is cumgam_ at half the bound and half the degrees of freedom, and
// cumgam_ is gratio_ at level 1 (indicator 0) for x > 0: identical results.
TEST(CumulativeCentral, ThePassThroughsAreExact) {
  const double points[][2] = {{1.0, 1.0},   {0.3, 0.7},  {7.5, 3.0},   {60.0, 50.0},
                              {49.0, 51.0}, {1e-3, 5.0}, {100.0, 2.5}, {3.0, 1e-8}};
  for (const auto& pt : points) {
    SCOPED_TRACE(testing::Message() << "x = " << pt[0] << ", shape = " << pt[1]);
    const Pair g = gam(pt[0], pt[1]);
    const Pair direct = ratio(pt[1], pt[0], 0);
    EXPECT_EQ(g.p, direct.p);  // exact: one call of the same routine
    EXPECT_EQ(g.q, direct.q);
    const Pair c = chi(2.0 * pt[0], 2.0 * pt[1]);
    EXPECT_EQ(c.p, g.p);  // exact: halving is exact
    EXPECT_EQ(c.q, g.q);
  }
  // df = 1, x = 1: shape 1/2 at 1/2 >= 0.25, so q = erfc(sqrt(1/2)) first.
  const int unscaled = 0;
  const double root_half = std::sqrt(0.5);
  const Pair c = chi(1.0, 1.0);
  EXPECT_EQ(c.q, erfc1_(&unscaled, &root_half));  // exact: the same call
  EXPECT_EQ(c.p, (0.5 - c.q) + 0.5);
}

// A bound below 2^-1021 does not halve exactly (the smallest subnormal
// halves to 0), yet with df below 2 the chi-square probability there is far
// from underflow. References: mpmath gammainc(df/2, 0, x/2) and
// gammainc(df/2, x/2, inf), regularized, at 40 digits.
TEST(CumulativeCentral, SubnormalBoundKeepsItsProbability) {
  struct Case {
    double x, df, p, q;
  };
  const double smallest = std::ldexp(1.0, -1074);
  // clang-format off
  const Case cases[] = {
      {smallest, 0.5,  1.3831445874446194972e-81, 1.0},
      {smallest, 1e-6, 0.99962779128493296415,    0.00037220871506703585241},
      {smallest, 1.5,  2.1439810233451472442e-243, 1.0},
      {1e-315,   0.5,  1.64976246039329113e-79,   1.0},
      {1e-315,   1e-6, 0.99963735065506513702,    0.00036264934493486298243},
      {smallest, 0.0,  1.0,                       0.0},  // all mass at 0
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", df = " << c.df);
    const Pair r = chi(c.x, c.df);
    EXPECT_LE(dravic_test::relative_error(r.p, c.p), dravic_test::kCentralRelativeTolerance);
    EXPECT_LE(dravic_test::relative_error(r.q, c.q), dravic_test::kCentralRelativeTolerance);
  }
}

// x <= 0 decides the pair without looking at the shape; other shapes go to
// the ratio, whose error value leaves q untouched.
TEST(CumulativeCentral, EdgeCases) {
  struct Case {
    double x, shape, p, q;
  };
  // clang-format off
  const Case cases[] = {
      {0.0,  3.0,  0.0, 1.0},
      {-1.0, -1.0, 0.0, 1.0},   // negative shape never examined
      {-0.0, kNaN, 0.0, 1.0},
      {-kInf, 2.0, 0.0, 1.0},
      {3.0,  0.0,  1.0, 0.0},   // shape 0 with x > 0
      {kInf, 4.0,  1.0, 0.0},
      {1.0, -1.0,  2.0, kUntouched},  // error value, q left as it was
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x << ", shape = " << c.shape);
    const Pair g = gam(c.x, c.shape);
    EXPECT_EQ(g.p, c.p);  // exact: fixed pairs and the error value
    EXPECT_EQ(g.q, c.q);
    const Pair h = chi(c.x, c.shape);
    EXPECT_EQ(h.p, c.p);
    EXPECT_EQ(h.q, c.q);
  }
  const Pair n = gam(kNaN, 2.0);
  EXPECT_TRUE(std::isnan(n.p));
  EXPECT_TRUE(std::isnan(n.q));
}

// The central distribution as cumchn_ serves it (nonc = 0) is held to the
// relative bound that include/dravic.h states for each tail, over the
// reference table of the incomplete gamma ratio (P(a, x) = cumchn_(2x, 2a,
// 0)), where each tail is at least 1e-300: the smaller tail of every region,
// the deep tails whose exponents are carried in two doubles, and the lower
// edge of the uniform expansion at the smallest large shapes (a = 20, x/a =
// 0.6, where its truncation once reached 1.5e-13 of P).
TEST(CumulativeCentral, RelativeAccuracyOfEachTail) {
  const dravic_test::ReferenceTable table("gratio.csv");
  const std::size_t ca = table.column("a"), cx = table.column("x"), cp = table.column("p"),
                    cq = table.column("q");
  ASSERT_GT(table.size(), 0u);
  double worst = 0.0;
  for (const std::vector<double>& row : table.rows()) {
    const double a = row[ca], x = row[cx];
    if (!(a > 0.0) || !(2.0 * a <= 1e6) || !(x > 0.0)) continue;
    double df = 2.0 * a, bound = 2.0 * x, nonc = 0.0, p = 0.0, q = 0.0;
    cumchn_(&bound, &df, &nonc, &p, &q);
    const double want[2] = {row[cp], row[cq]};
    const double got[2] = {p, q};
    for (int tail = 0; tail < 2; ++tail) {
      if (!(want[tail] >= dravic_test::kCumchnSmallestServed)) continue;
      const double e = dravic_test::relative_error(got[tail], want[tail]);
      worst = std::fmax(worst, e);
      EXPECT_LE(e, dravic_test::cumchn_tolerance(0.0, df))
          << "a " << a << " x " << x << (tail == 0 ? " p" : " q");
    }
  }
  RecordProperty("worst_relative_error", ::testing::PrintToString(worst));
}

}  // namespace
