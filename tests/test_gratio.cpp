// gratio_: values known to 14 digits, the exact pairs, the
// error value, the accuracy indicator, hostile inputs, and one point of every
// region and method at every level checked against the high-precision
// reference table.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::kGratioLevels;
using dravic_test::last_place;
using dravic_test::ulp_distance;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using dravic_test::kUntouched;
using dravic_test::Pair;

bool same_bits(double u, double v) { return std::memcmp(&u, &v, sizeof u) == 0; }

Pair call(double a, double x, int acc_ind, double q_before = kUntouched) {
  return dravic_test::gratio(a, x, acc_ind, q_before);
}

// Values of the uniform expansion known to 14 digits, and level-3 P(10, 10).
TEST(Gratio, KnownValues) {
  struct Case {
    double a, x;
    int acc_ind;
    double p;
    double tolerance;
  };
  // clang-format off
  const Case cases[] = {
      {25.0, 25.0,  0, 0.52660153144365, 5e-15},  // sigma = 0: small deviation
      {25.0, 24.99, 0, 0.52580614337106, 5e-15},  // general form, short sum, p first
      {25.0, 25.01, 0, 0.52739660142494, 5e-15},  // general form, short sum, q first
      {25.0, 27.0,  0, 0.67584195529427, 5e-15},  // general form, full sum
      {10.0, 10.0,  2, 0.54207,          5e-5},   // level 3, S = -1/3 alone
      {1e28, 1e28,  0, 0.5,              1e-13},  // still below the error limit
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a = " << c.a << ", x = " << c.x);
    const Pair r = call(c.a, c.x, c.acc_ind);
    EXPECT_NEAR(r.p, c.p, c.tolerance);
    EXPECT_NEAR(r.q, 1.0 - c.p, c.tolerance);
  }
}

// The erf formula for a = 1/2 and the finite sums, whose results are fixed
// by the functions they call.
TEST(Gratio, ClosedFormsComputeTheStatedRatioFirst) {
  const double s02 = std::sqrt(0.2);
  for (const auto& level : kGratioLevels) {
    SCOPED_TRACE(testing::Message() << "acc_ind " << level.acc_ind);
    // a = 1/2, x < 0.25: p = erf(sqrt x) itself, q its complement.
    Pair r = call(0.5, 0.2, level.acc_ind);
    EXPECT_EQ(r.p, erf_(&s02));  // exact: the same call on the same value
    EXPECT_EQ(r.q, (0.5 - r.p) + 0.5);
    // x = 0.25 switches to q = erfc(1/2).
    const int unscaled = 0;
    const double half = 0.5;
    r = call(0.5, 0.25, level.acc_ind);
    EXPECT_EQ(r.q, erfc1_(&unscaled, &half));  // exact: same call
    EXPECT_EQ(r.p, (0.5 - r.q) + 0.5);
    // a = 1: q = e^-x with nothing added.
    r = call(1.0, 2.0, level.acc_ind);
    EXPECT_EQ(r.q, std::exp(-2.0));  // exact: the finite sum adds no term
    EXPECT_EQ(r.p, (0.5 - r.q) + 0.5);
    // a = 3/2: q = erfc(sqrt 2) + 2 sqrt(2/pi) e^-2, one added term. The
    // added term divides by sqrt(pi) rounded to 15 digits (2.3e-15 relative),
    // so the check allows that and no more.
    r = call(1.5, 2.0, level.acc_ind);
    const double want =
        std::erfc(std::sqrt(2.0)) + 2.0 * std::sqrt(2.0 / 3.141592653589793) * std::exp(-2.0);
    EXPECT_LE(dravic_test::relative_error(r.q, want), 3e-15);
    EXPECT_EQ(r.p, (0.5 - r.q) + 0.5);
  }
}

// Positive arguments whose product a x underflows to 0 are computed, not
// settled by comparing a with x (which would give P(1e-5, 1e-320) = 0 where it
// is 0.9927). References from mpmath, gammainc(a, 0, x, regularized=True) and
// gammainc(a, x, inf, regularized=True) at 40 digits.
TEST(Gratio, UnderflowingProductIsComputed) {
  struct Case {
    double a, x, p, q;
  };
  // clang-format off
  const Case cases[] = {
      {1e-200, 1e-200, 1.0,                      4.5993980293390759573e-198},
      {1e-200, 2e-200, 1.0,                      4.5924665575334765043e-198},
      {5e-324, 5e-324, 1.0,                      3.6751708249367200013e-321},
      {0.01,   5e-324, 0.00058804304246847683908, 0.99941195695753152316},
      {1e-5,   1e-320, 0.99266453647754461297,   0.0073354635224553870324},
  };
  // clang-format on
  for (const auto& level : kGratioLevels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "acc_ind " << level.acc_ind << ", a = " << c.a << ", x = " << c.x);
      ASSERT_EQ(c.a * c.x, 0.0);  // exact: the product does underflow
      double p = -1.0;
      double q = -1.0;
      gratio_(&c.a, &c.x, &p, &q, &level.acc_ind);
      // No series is truncated here, so q is good to rounding at every
      // level; a subnormal q carries only about ten bits.
      const double q_rel_tol = c.q < 1e-300 ? 5e-3 : 1e-13;
      EXPECT_NEAR(p, c.p, level.abs_tolerance);
      EXPECT_LE(dravic_test::relative_error(q, c.q), q_rel_tol);
    }
  }
}

// Exact pairs: zero arguments, underflowing front factors and the limits
// chosen for infinite arguments, the same at every level.
TEST(Gratio, ExactPairs) {
  struct Case {
    double a, x, p, q;
  };
  // clang-format off
  const Case cases[] = {
      {0.0,     3.0,     1.0, 0.0},   // a = 0: all mass at 0
      {2.0,     0.0,     0.0, 1.0},   // x = 0
      {0.3,     800.0,   1.0, 0.0},   // a < 1: the front factor underflows
      {5e-324,  1000.0,  1.0, 0.0},   // subnormal a, front factor underflows
      {5.0,     1e-310,  0.0, 1.0},   // subnormal x: front factor underflows
      {1e6,     5e5,     0.0, 1.0},   // large shape, psi >= 700/a, a >= x
      {1e6,     2e6,     1.0, 0.0},   // large shape, psi >= 700/a, a < x
      {1e300,   1e10,    0.0, 1.0},   // x/a = 0
      {1e300,   2e300,   1.0, 0.0},   // huge shape far from x
      {2.5,     kInf,    1.0, 0.0},   // x = +inf
      {0.0,     kInf,    1.0, 0.0},   // a = 0 with x = +inf
      {kInf,    3.0,     0.0, 1.0},   // a = +inf: P(a, x) -> 0 as a grows
      {kInf,    0.0,     0.0, 1.0},
  };
  // clang-format on
  for (const auto& level : kGratioLevels) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "acc_ind " << level.acc_ind << ", a = " << c.a << ", x = " << c.x);
      const Pair r = call(c.a, c.x, level.acc_ind);
      EXPECT_EQ(r.p, c.p);  // exact: these pairs are exact by construction
      EXPECT_EQ(r.q, c.q);
    }
  }
}

TEST(Gratio, NaNInAnArgumentGivesNaNForBoth) {
  const double cases[][2] = {{kNaN, 1.0},  {1.0, kNaN},  {kNaN, kNaN}, {0.0, kNaN}, {kNaN, 0.0},
                             {kInf, kInf}, {30.0, kNaN}, {-1.0, kNaN}, {kNaN, -1.0}};
  for (const auto& level : kGratioLevels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "acc_ind " << level.acc_ind << ", a = " << c[0] << ", x = " << c[1]);
      const Pair r = call(c[0], c[1], level.acc_ind);
      EXPECT_TRUE(std::isnan(r.p));
      EXPECT_TRUE(std::isnan(r.q));
    }
  }
}

// The error value: p is exactly 2 and q keeps whatever the caller stored.
TEST(Gratio, ErrorCasesStoreTwoAndLeaveQ) {
  const double cases[][2] = {
      {-1.0, 1.0},    {-1.0, 0.0},
      {1.0, -0.5},    {0.0, 0.0},
      {-0.0, 0.0},    {-kInf, 1.0},
      {1.0, -kInf},   {-5e-324, 1.0},
      {1e29, 1e29},  // small-deviation form with a eps^2 above 0.00328
      {1e300, 1e300}, {1e300, 1e300 * (1.0 + 2.220446049250313e-16)},
  };
  for (const auto& level : kGratioLevels) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "acc_ind " << level.acc_ind << ", a = " << c[0] << ", x = " << c[1]);
      for (const double before : {kUntouched, -0.0, kNaN}) {
        const Pair r = call(c[0], c[1], level.acc_ind, before);
        EXPECT_EQ(r.p, 2.0);  // exact: the error value
        EXPECT_TRUE(same_bits(r.q, before)) << "q = " << r.q;
      }
    }
  }
}

// Indicator 0 is level 1, 1 is level 2, every other value level 3.
TEST(Gratio, AccuracyIndicatorSelectsTheLevel) {
  const double points[][2] = {{25.0, 25.0}, {0.9, 1.1}, {3.7, 7.4}, {0.3, 0.15}};
  for (const auto& pt : points) {
    SCOPED_TRACE(testing::Message() << "a = " << pt[0] << ", x = " << pt[1]);
    const Pair level3 = call(pt[0], pt[1], 2);
    for (const int other : {7, -1, 3, INT_MAX, INT_MIN}) {
      const Pair r = call(pt[0], pt[1], other);
      EXPECT_EQ(r.p, level3.p);  // exact: the same computation
      EXPECT_EQ(r.q, level3.q);
    }
    const Pair level1 = call(pt[0], pt[1], 0);
    const Pair level2 = call(pt[0], pt[1], 1);
    EXPECT_NE(level1.p, level2.p);
    EXPECT_NE(level2.p, level3.p);
  }
}

// One point per region and method, at each level, against the reference
// table; the table's own labels (computed from the region rules) must name
// the method the row is listed for, so the list keeps meaning what it says.
TEST(Gratio, EveryMethodAtEveryLevelAgreesWithTheReference) {
  // Codes as in tools/reference_gratio.py: 1 erf formula, 2 small-x series,
  // 309 continued fraction after the a < 1 front factor, 4 finite sum,
  // 508/509/510 Taylor/continued fraction/asymptotic series after the
  // Gamma(a) front factor, 11 uniform expansion, 608/609/610 the same after
  // Stirling's front factor.
  struct Case {
    const char* what;
    double a, x;
    std::array<int, 3> method;  // per level
  };
  // clang-format off
  const Case cases[] = {
      {"erf formula, q first",          0.5,   0.25,   {1, 1, 1}},
      {"small x, exponential form",     0.3,   0.15,   {2, 2, 2}},
      {"small x, residual, x < 0.25",   0.001, 0.1,    {2, 2, 2}},
      {"small x, residual, x >= 0.25",  0.1,   0.5,    {2, 2, 2}},
      {"small x, exponential, x>=0.25", 0.9,   0.9,    {2, 2, 2}},
      {"a < 1, continued fraction",     0.7,   7.0,    {309, 309, 309}},
      {"finite sum, integer",           3.0,   15.0,   {4, 4, 510}},
      {"finite sum, half-integer",      2.5,   5.0,    {4, 4, 4}},
      {"Gamma front, Taylor",           3.7,   1.85,   {508, 508, 508}},
      {"Gamma front, fraction",         3.7,   7.4,    {509, 509, 509}},
      {"Gamma front, asymptotic",       3.7,   37.0,   {510, 510, 510}},
      {"uniform, sigma = 0",            25.0,  25.0,   {11, 11, 11}},
      {"uniform, general, lambda > 1",  25.0,  27.5,   {11, 11, 11}},
      {"uniform, general, lambda < 1",  25.0,  22.5,   {11, 11, 11}},
      {"Stirling front, Taylor",        25.0,  12.5,   {608, 608, 608}},
      {"Stirling front, fraction",      20.0,  28.000028, {609, 610, 610}},
      {"Stirling front, asymptotic",    25.0,  50.0,   {610, 610, 610}},
  };
  // clang-format on
  const dravic_test::ReferenceTable table("gratio.csv");
  const std::size_t ca = table.column("a");
  const std::size_t cx = table.column("x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double>* found = nullptr;
    for (const auto& row : table.rows()) {
      // Exact on a; x to 1e-12 relative, since the table holds products
      // such as 25 * 1.1 as they round.
      if (row[ca] == c.a && std::fabs(row[cx] - c.x) <= 1e-12 * c.x) found = &row;
    }
    ASSERT_NE(found, nullptr) << "a = " << c.a << ", x = " << c.x << " not in the table";
    const auto& row = *found;
    for (std::size_t k = 0; k < kGratioLevels.size(); ++k) {
      const auto& level = kGratioLevels[k];
      SCOPED_TRACE(testing::Message() << "acc_ind " << level.acc_ind);
      EXPECT_EQ(static_cast<int>(row[table.column(level.method_column)]), c.method[k]);
      const Pair r = call(row[ca], row[cx], level.acc_ind);
      const double tol = dravic_test::gratio_tolerance(level, row[table.column("front")]);
      EXPECT_NEAR(r.p, row[table.column("p")], tol);
      EXPECT_NEAR(r.q, row[table.column("q")], tol);
    }
  }
}

}  // namespace
