// rexp and rlog: the quoted values to the last place, the exact zeros, the
// branch seams and the far ends.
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

using dravic_test::rexp_of;
using dravic_test::rlog_of;

TEST(Residuals, QuotedValues) {
  for (const dravic_test::Quoted& c : dravic_test::kQuotedValues) {
    if (!dravic_test::quotes(c, "rexp_") && !dravic_test::quotes(c, "rlog_")) continue;
    SCOPED_TRACE(testing::Message() << c.routine << "(" << c.x << ")");
    EXPECT_LE(ulp_distance(dravic_test::wrapper_of(c.routine)(c.x), c.expected), last_place(1));
  }
}

TEST(Rexp, ZerosTinyArgumentsAndFarEnds) {
  // Exact comparisons intended: x times an exact 1 for zeros and tiny x.
  EXPECT_EQ(rexp_of(0.0), 0.0);
  EXPECT_TRUE(std::signbit(rexp_of(-0.0)));
  EXPECT_EQ(rexp_of(1e-300), 1e-300);
  EXPECT_EQ(rexp_of(-1e-300), -1e-300);
  EXPECT_EQ(rexp_of(-40.0), -1.0);
  EXPECT_EQ(rexp_of(710.0), HUGE_VAL);
  EXPECT_LT(relative_error(rexp_of(709.0), std::exp(709.0)), 1e-15);
}

TEST(Rexp, ContinuousAcrossTheSeams) {
  // +-0.15 use the rational form, one step further out the exponential.
  for (double seam : {0.15, -0.15}) {
    SCOPED_TRACE(seam);
    const double outside = std::nextafter(seam, 2.0 * seam);
    EXPECT_LT(relative_error(rexp_of(outside), rexp_of(seam)), 1e-15);
    const double x = seam > 0 ? 0.1500001 : -0.1500001;
    EXPECT_LT(relative_error(rexp_of(x), std::expm1(x)), 1e-15);
  }
}

TEST(Rlog, ExactValuesAndSeams) {
  // Exact comparisons intended: u is exactly 0 at 1 and at 0.7.
  EXPECT_EQ(rlog_of(1.0), 0.0);
  EXPECT_EQ(rlog_of(0.7), 0.0566749439387324);
  // 0.61 and 1.57 are the scaled intervals' outer ends, 0.82 and 1.18 the
  // unscaled interval's; the value is continuous across each.
  for (double seam : {0.61, 0.82, 1.18, 1.57}) {
    SCOPED_TRACE(seam);
    const double step = 1e-7;
    EXPECT_LT(relative_error(rlog_of(std::nextafter(seam, 0.0)), rlog_of(seam)), 1e-14);
    EXPECT_LT(relative_error(rlog_of(std::nextafter(seam, 2.0)), rlog_of(seam)), 1e-14);
    // Slope of x - 1 - ln x is 1 - 1/x.
    EXPECT_NEAR(rlog_of(seam + step) - rlog_of(seam), step * (1.0 - 1.0 / seam), 1e-13);
  }
  EXPECT_LT(relative_error(rlog_of(0.6099999), 0.6099999 - 1.0 - std::log(0.6099999)), 1e-15);
  EXPECT_LT(relative_error(rlog_of(1.5700001), 1.5700001 - 1.0 - std::log(1.5700001)), 1e-15);
}

TEST(Rlog, FarEnds) {
  EXPECT_NEAR(rlog_of(1e-300), 689.7755278982137, 1e-12);
  EXPECT_EQ(rlog_of(1e300), 1e300);  // exact: 1e300 - 691 rounds to 1e300
  EXPECT_EQ(rlog_of(DBL_MAX), DBL_MAX);
  EXPECT_EQ(rlog_of(HUGE_VAL), HUGE_VAL);
  EXPECT_EQ(rlog_of(0.0), HUGE_VAL);
  EXPECT_TRUE(std::isnan(rlog_of(-1.0)));
}

}  // namespace
