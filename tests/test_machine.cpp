// Machine constants: the integer table, the three derived doubles and the
// safe range of the exponential, with the selectors' edge values.
#include <cfloat>
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_support.h"

namespace {

using dravic_test::last_place;
using dravic_test::ulp_distance;

TEST(Ipmpar, TableEntries) {
  const int expected[10] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ipmpar_(&i), expected[i - 1]);
  }
}

TEST(Ipmpar, IndexOutsideTableIsZero) {
  for (int i : {0, 11, -1, 100, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ipmpar_(&i), 0);
  }
}

TEST(Spmpar, SelectorsGiveTheThreeLimitsExactly) {
  struct Case {
    int selector;
    double expected;
  };
  // Exact comparisons intended: each value is an exact power-of-two
  // construction that must reproduce the binary64 constant bit for bit.
  const Case cases[] = {
      {1, DBL_EPSILON}, {0, DBL_EPSILON}, {-5, DBL_EPSILON}, {INT_MIN, DBL_EPSILON}, {2, DBL_MIN},
      {3, DBL_MAX},     {4, DBL_MAX},     {100, DBL_MAX},    {INT_MAX, DBL_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(spmpar_(&c.selector), c.expected);
  }
  const int two = 2;
  EXPECT_EQ(std::fpclassify(spmpar_(&two)), FP_NORMAL);
  const int three = 3;
  EXPECT_TRUE(std::isfinite(spmpar_(&three)));
}

TEST(Exparg, OnlyZeroSelectsTheUpperLimit) {
  struct Case {
    int lower;
    double expected;
  };
  const Case cases[] = {
      {0, 709.7756150662599},  {1, -708.3893345680835},       {-1, -708.3893345680835},
      {5, -708.3893345680835}, {INT_MIN, -708.3893345680835}, {INT_MAX, -708.3893345680835},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    EXPECT_LE(ulp_distance(exparg_(&c.lower), c.expected), last_place(1));
  }
}

TEST(Exparg, ExponentialStaysFiniteAndNormalInsideTheRange) {
  const int upper = 0;
  const int lower = 1;
  const double hi = std::exp(exparg_(&upper));
  const double lo = std::exp(exparg_(&lower));
  EXPECT_TRUE(std::isfinite(hi));
  EXPECT_EQ(std::fpclassify(lo), FP_NORMAL);
  EXPECT_GT(lo, DBL_MIN);
  // The limits are pulled toward zero by 0.99999: within 0.01 of the true
  // limits ln(DBL_MAX) and ln(DBL_MIN).
  EXPECT_LT(exparg_(&upper), std::log(DBL_MAX));
  EXPECT_GT(exparg_(&upper), std::log(DBL_MAX) - 0.01);
  EXPECT_GT(exparg_(&lower), std::log(DBL_MIN));
  EXPECT_LT(exparg_(&lower), std::log(DBL_MIN) + 0.01);
}

}  // namespace
