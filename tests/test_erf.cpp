// erf and erfc1: the quoted values to the last place, the saturation values,
// the range seams and the symmetries.
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::erf_of;
using dravic_test::erfc_of;
using dravic_test::last_place;
using dravic_test::relative_error;
using dravic_test::ulp_distance;

TEST(Erf, QuotedValues) {
  for (const dravic_test::Quoted& c : dravic_test::kQuotedValues) {
    if (!dravic_test::quotes(c, "erf_")) continue;
    SCOPED_TRACE(c.x);
    EXPECT_LE(ulp_distance(erf_of(c.x), c.expected), last_place(1));
  }
}

TEST(Erfc1, QuotedValues) {
  for (const dravic_test::QuotedErfc& c : dravic_test::kQuotedErfc) {
    SCOPED_TRACE(testing::Message() << "scaled " << c.scaled << " x " << c.x);
    EXPECT_LE(ulp_distance(erfc_of(c.scaled, c.x), c.expected), last_place(1));
  }
}

TEST(Erf, ExactlyOddWithSignedZero) {
  for (double x : {1e-300, 0.1, 0.5, 0.5000001, 1.7, 4.0, 4.0000001, 5.5, 5.8, 30.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(erf_of(-x), -erf_of(x));  // exact: the sign is applied last
  }
  EXPECT_EQ(erf_of(0.0), 0.0);
  EXPECT_FALSE(std::signbit(erf_of(0.0)));
  EXPECT_TRUE(std::signbit(erf_of(-0.0)));
}

TEST(Erf, SaturatesAtExactlyOne) {
  // Exact comparisons intended: the saturated branch returns +-1 itself.
  EXPECT_EQ(erf_of(5.8), 1.0);
  EXPECT_EQ(erf_of(100.0), 1.0);
  EXPECT_EQ(erf_of(-5.8), -1.0);
  EXPECT_LT(erf_of(5.7999), 1.0);
}

TEST(Erf, ContinuousAcrossRangeSeams) {
  for (double seam : {0.5, 4.0}) {
    SCOPED_TRACE(seam);
    const double above = std::nextafter(seam, 10.0);
    EXPECT_LT(relative_error(erf_of(above), erf_of(seam)), 2e-15);
    EXPECT_LT(relative_error(erfc_of(0, above), erfc_of(0, seam)), 1e-14);
    EXPECT_LT(relative_error(erfc_of(1, above), erfc_of(1, seam)), 1e-14);
  }
}

TEST(Erfc1, SaturationAndUnderflow) {
  // Exact comparisons intended: these branches return constants.
  EXPECT_EQ(erfc_of(0, -5.6), 2.0);
  EXPECT_EQ(erfc_of(0, -100.0), 2.0);
  EXPECT_LT(erfc_of(0, -5.5999), 2.0);
  EXPECT_EQ(erfc_of(0, 26.7), 0.0);
  EXPECT_EQ(erfc_of(0, 100.5), 0.0);
  EXPECT_EQ(erfc_of(0, 1e300), 0.0);
  const double tiny = erfc_of(0, 26.6);
  EXPECT_EQ(std::fpclassify(tiny), FP_SUBNORMAL);
  EXPECT_LT(relative_error(tiny, 1.0885e-309), 1e-4);
}

// The zero cut-off to the last place: erfc is nonzero up to the largest x
// whose rounded square is at most -exparg(1), and exactly 0 from the next
// double on. (At this x the exact square lies on the same side as the
// rounded one, so a build that keeps x * x unrounded decides the same.)
TEST(Erfc1, ZeroCutOffIsExact) {
  const int lower = 1;
  const double limit = -exparg_(&lower);
  double last = std::sqrt(limit);
  while (last * last <= limit) last = std::nextafter(last, HUGE_VAL);
  while (last * last > limit) last = std::nextafter(last, 0.0);
  const double first_zero = std::nextafter(last, HUGE_VAL);
  EXPECT_GT(erfc_of(0, last), 0.0);
  EXPECT_EQ(erfc_of(0, first_zero), 0.0);  // exact: the cut-off returns 0
}

TEST(Erfc1, ScaledTails) {
  // Right: approaches 1/(x sqrt(pi)), finite even at 1e300.
  for (double x : {1e8, 1e300}) {
    SCOPED_TRACE(x);
    EXPECT_LT(relative_error(erfc_of(1, x), 1.0 / (x * std::sqrt(M_PI))), 1e-14);
  }
  // Left: 2 exp(x^2), which overflows to +inf below about -26.64.
  EXPECT_TRUE(std::isfinite(erfc_of(1, -26.6)));
  EXPECT_EQ(erfc_of(1, -26.7), HUGE_VAL);
}

TEST(Erfc1, OnlyZeroVersusNonzeroScaledMatters) {
  for (double x : {-30.0, -3.0, -0.2, 0.3, 2.0, 6.0, 50.0}) {
    SCOPED_TRACE(x);
    // Exact comparisons intended: the same path must be taken.
    EXPECT_EQ(erfc_of(7, x), erfc_of(1, x));
    EXPECT_EQ(erfc_of(-1, x), erfc_of(1, x));
  }
}

TEST(Erfc1, ComplementsErf) {
  for (double x = -5.5; x <= 5.5; x += 0.25) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(erfc_of(0, x) + erf_of(x), 1.0, 1e-14);
    EXPECT_LT(relative_error(erfc_of(1, x), std::exp(x * x) * erfc_of(0, x)), 1e-13);
  }
}

}  // namespace
