// gamma, gam1, alngam and revlpl: the quoted values to the last place, the
// zero returns and seams of gamma, the exact zeros of gam1, the seams of
// alngam and the polynomial evaluator.
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::relative_error;
using dravic_test::ulp_distance;

using dravic_test::alngam_of;
using dravic_test::gam1_of;
using dravic_test::gamma_of;

TEST(GammaFamily, QuotedValues) {
  for (const dravic_test::Quoted& c : dravic_test::kQuotedValues) {
    if (!dravic_test::quotes(c, "gamma_") && !dravic_test::quotes(c, "gam1_") &&
        !dravic_test::quotes(c, "alngam_"))
      continue;
    SCOPED_TRACE(testing::Message() << c.routine << "(" << c.x << ")");
    EXPECT_LE(ulp_distance(dravic_test::wrapper_of(c.routine)(c.x), c.expected), last_place(1));
  }
}

TEST(Gamma, ExactSmallIntegersAndReciprocalGuard) {
  // Exact comparisons intended: the recurrence multiplies exact integers and
  // T1(0)/T2(0) is exactly 1.
  EXPECT_EQ(gamma_of(1.0), 1.0);
  EXPECT_EQ(gamma_of(2.0), 1.0);
  EXPECT_EQ(gamma_of(5.0), 24.0);
  // Tiny arguments: 1/t directly while the reciprocal is finite.
  EXPECT_LE(ulp_distance(gamma_of(1e-30), 9.999999999999999e29), last_place(1));
  EXPECT_LE(ulp_distance(gamma_of(1e-31), 1e31), last_place(1));
  EXPECT_LE(ulp_distance(gamma_of(-1e-31), -1e31), last_place(1));
}

TEST(Gamma, ZeroWhereItCannotCompute) {
  for (double a : {0.0, -0.0, -1.0, -3.0, -14.0, -15.0, -16.0, -171.0, 171.7, 999.0, 1000.0,
                   -1000.0, -180.5, 1e-310, -1e-310, 1e300, -1e300}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(gamma_of(a), 0.0);  // exact: the documented zero return
  }
}

TEST(Gamma, SubnormalReflectionNearMinus171) {
  const double g = gamma_of(-171.6);
  EXPECT_EQ(std::fpclassify(g), FP_SUBNORMAL);
  EXPECT_LT(relative_error(g, 1.2138e-310), 1e-3);
}

TEST(Gamma, SeamBetweenRationalAndStirling) {
  // 14.999 takes the recurrence, 15 Stirling's formula: within 1e-13 of
  // Gamma(15) = 14! = 87178291200 and of each other (Gamma'(15)/Gamma(15)
  // is about 2.67, so the step of 0.001 moves the value by 0.27 %).
  EXPECT_LT(relative_error(gamma_of(15.0), 87178291200.0), 2e-15);
  const double below = gamma_of(14.999);
  EXPECT_LT(relative_error(below * std::exp(0.001 * 2.6743466), gamma_of(15.0)), 1e-7);
  for (double a : {-15.25, -14.5, 14.25}) {
    SCOPED_TRACE(a);
    // Gamma(a) Gamma(1 - a) = pi / sin(pi a) ties the two branches together.
    const double product = gamma_of(a) * gamma_of(1.0 - a);
    EXPECT_LT(relative_error(product, M_PI / std::sin(M_PI * a)), 1e-12);
  }
}

TEST(Gam1, ExactZerosAndSmallArgumentAccuracy) {
  // Exact comparisons intended: t is exactly 0 at a = 0 and a = 1.
  EXPECT_EQ(gam1_of(0.0), 0.0);
  EXPECT_EQ(gam1_of(1.0), 0.0);
  // Next to the zeros the residual keeps full relative accuracy:
  // 1/Gamma(1 + a) - 1 = gamma_E a + O(a^2), Euler's constant gamma_E;
  // the lower tables give gamma_E as 0.577215664901532 (1.5e-15 off).
  for (double a : {1e-300, 1e-100, -1e-20}) {
    SCOPED_TRACE(a);
    EXPECT_LT(relative_error(gam1_of(a), 0.5772156649015329 * a), 3e-15);
  }
}

TEST(Alngam, SeamsAreContinuous) {
  // 6 ends the reduction, just above 6 starts the series with n = 5; 11.999
  // and 12 use the series with and without a shift of one.
  for (double seam : {2.0, 3.0, 6.0, 12.0}) {
    SCOPED_TRACE(seam);
    const double below = std::nextafter(seam, 0.0);
    const double above = std::nextafter(seam, 20.0);
    // Relative where the value is large, absolute next to the zero at 2.
    const double tol = 1e-14 * std::fmax(1.0, std::fabs(alngam_of(seam)));
    EXPECT_NEAR(alngam_of(below), alngam_of(seam), tol);
    EXPECT_NEAR(alngam_of(above), alngam_of(seam), tol);
  }
  // ln Gamma(6.0000001) - ln Gamma(6) = 1e-7 psi(6), psi(6) = 1.7061176684.
  EXPECT_NEAR(alngam_of(6.0000001) - alngam_of(6.0), 1e-7 * 1.7061176684318, 1e-14);
  EXPECT_NEAR(alngam_of(12.0) - alngam_of(11.999), 1e-3 * 2.4426616, 1e-7);
}

TEST(Alngam, ExtremeArguments) {
  // Where 1/x overflows, ln Gamma(x) = -ln x to double precision; just above
  // 2^-1024 the reciprocal is finite and only its product with the rational
  // factor overflows.
  for (double x : {5e-324, 1e-310, 0x0.4000000000002p-1022, 5.6e-309, 1e-300}) {
    SCOPED_TRACE(x);
    EXPECT_LT(relative_error(alngam_of(x), -std::log(x)), 1e-15);
  }
  // Stirling without shift far out; DBL_MAX overflows to +inf.
  EXPECT_LT(relative_error(alngam_of(1e300), 1e300 * (std::log(1e300) - 1.0)), 1e-15);
  EXPECT_EQ(alngam_of(DBL_MAX), HUGE_VAL);
}

TEST(Revlpl, HornerInLowestPowerFirst) {
  const double coef[3] = {1.0, 2.0, 3.0};
  struct Case {
    int n;
    double x;
    double expected;
  };
  // Exact comparisons intended: small integers throughout.
  const Case cases[] = {
      {3, 2.0, 17.0}, {1, 2.0, 1.0}, {1, NAN, 1.0}, {2, -1.0, -1.0}, {0, 2.0, 0.0}, {-5, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " x " << c.x);
    EXPECT_EQ(revlpl_(coef, &c.n, &c.x), c.expected);
  }
  // n below 1 reads nothing, so no array is needed at all.
  const int none = 0;
  const double x = 1.0;
  EXPECT_EQ(revlpl_(nullptr, &none, &x), 0.0);
}

}  // namespace
