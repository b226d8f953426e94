// The digit policy of the C++ interface (dravic::shared_digits): a table of
// intervals around rounding boundaries, and the inverses printed with it
// against the reference inversions (tests/data/inversions.csv), where each
// printed digit must be that of the reference.
#include <gtest/gtest.h>
#include <dravic/ncx2.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "test_support.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// v rounded to `digits` significant digits, as a printed result shows it.
std::string printed(double v, int digits) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits - 1);
  return std::string(buffer, r.ptr);
}

struct DigitCase {
  const char* name;
  double value;
  double bound;
  int max_digits;
  int digits;
};

void PrintTo(const DigitCase& c, std::ostream* os) { *os << c.name; }

class SharedDigits : public ::testing::TestWithParam<DigitCase> {};

TEST_P(SharedDigits, Table) {
  const DigitCase& c = GetParam();
  EXPECT_EQ(dravic::shared_digits(c.value, c.bound, c.max_digits), c.digits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedDigits,
    ::testing::Values(
        // [0.1499, 0.1501]: 0.150 and 0.15 are shared, 0.1 against 0.2 is not.
        DigitCase{"ThreeNotOne", 0.15, 1e-4, 17, 3}, DigitCase{"CappedAtTwo", 0.15, 1e-4, 2, 2},
        DigitCase{"CappedAtOne", 0.15, 1e-4, 1, 0},
        // [1.246, 1.254]: 1.25, but 1.2 against 1.3.
        DigitCase{"StraddlesShorter", 1.25, 0.004, 17, 3},
        // [9.9993, 9.9999]: across the power of ten, 1.00e+01.
        DigitCase{"AcrossPowerOfTen", 9.9996, 3e-4, 17, 3},
        DigitCase{"Negative", -0.15, 1e-4, 17, 3},
        // [0.95, 1.05]: 0.95 rounds to 0.9 (it lies below 0.95 in binary), 1.05 to 1.1.
        DigitCase{"NoDigitShared", 1.0, 0.05, 17, 0},
        // The printed digit that was wrong: 0.001539421822 for a root of
        // 0.0015394218214414956, its bound straddling the tenth digit's
        // boundary at ...8215.
        DigitCase{"LastDigitBoundary", 0.0015394218214376889, 4.83e-13, 17, 9},
        DigitCase{"Exact", 2.0, 0.0, 17, 17}, DigitCase{"ExactCapped", 2.0, 0.0, 5, 5},
        DigitCase{"ExactInfinity", kInf, 0.0, 17, 17},
        // [1 - 2^-53, 1 + 2^-53]: 0.9999999999999999 against 1.000000000000000
        // at 16 digits.
        DigitCase{"UnitsAroundOne", 1.0, 0x1p-53, 17, 15},
        DigitCase{"BoundAsLargeAsValue", 1e-300, 1e-300, 17, 0},
        DigitCase{"InfiniteBound", 5.0, kInf, 17, 0}, DigitCase{"NaNBound", 5.0, kNaN, 17, 0},
        DigitCase{"NegativeBound", 5.0, -1.0, 17, 0}, DigitCase{"NaNValue", kNaN, 0.0, 17, 0},
        DigitCase{"InfiniteValue", kInf, 1.0, 17, 0},
        DigitCase{"MaxDigitsClamped", 2.0, 0.0, 40, 17}),
    [](const ::testing::TestParamInfo<DigitCase>& row) { return row.param.name; });

// Every number of the interval rounds to the digits the policy gives: the
// ends, a step inside them and the value itself, over bounds of many sizes.
TEST(SharedDigits, EveryNumberWithinTheBoundShares) {
  int checked = 0;
  for (double value : {0.0015394218214376889, 1118.6218569388407, 7.016667765e-61, 0.75,
                       9.99999999999, 123456.789}) {
    for (double relative = 1e-16; relative < 1e-1; relative *= 3.7) {
      const double bound = relative * value;
      const int digits = dravic::shared_digits(value, bound);
      if (digits == 0) continue;
      const std::string want = printed(value, digits);
      for (double f : {-1.0, -0.999, -0.5, 0.5, 0.999, 1.0}) {
        EXPECT_EQ(printed(value + f * bound, digits), want) << value << " +- " << bound;
      }
      // One more digit is not shared by the ends (else the policy would have
      // given it), unless the cap is reached; the ends a unit wider than
      // their rounding, as the policy takes them.
      if (digits < 17) {
        const double lo = std::nextafter(value - bound, 0.0);
        const double hi = std::nextafter(value + bound, kInf);
        EXPECT_NE(printed(lo, digits + 1), printed(hi, digits + 1)) << value << " +- " << bound;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

// The case above through find_df: its error bound is finite and covers the
// root, and the digits printed are the root's.
TEST(SharedDigits, DfAtTheLastDigitsBoundary) {
  constexpr double kRoot = 0.0015394218214414956;
  const dravic::Inverse r = dravic::find_df(4.630411907278296e-131, 600.4993780496196,
                                            2386.3250565949274, dravic::Tail::lower);
  ASSERT_EQ(r.outcome, dravic::Outcome::solved);
  ASSERT_TRUE(std::isfinite(r.error_bound));
  EXPECT_LE(std::fabs(r.value - kRoot), r.error_bound);
  const int digits = dravic::shared_digits(r.value, r.error_bound);
  ASSERT_GE(digits, 1);
  EXPECT_EQ(printed(r.value, digits), printed(kRoot, digits));
  EXPECT_NE(printed(r.value, digits), "1.539421822e-03");
}

// Every inverse of the reference inversions, from p and (where it is exact)
// from q, printed with the policy's digits, shows the reference's digits.
TEST(SharedDigits, ReferenceInversionsPrintTheReferencesDigits) {
  const dravic_test::ReferenceTable t("inversions.csv");
  const std::size_t cw = t.column("which"), cp = t.column("p"), cx = t.column("x"),
                    cdf = t.column("df"), cn = t.column("nonc");
  int rows = 0;
  int shown = 0;
  for (const auto& row : t.rows()) {
    const int which = static_cast<int>(row[cw]);
    for (const dravic::Tail tail : {dravic::Tail::lower, dravic::Tail::upper}) {
      const bool upper = tail == dravic::Tail::upper;
      if (upper && row[cp] < 0.25) continue;  // q = 1 - p is exact from 1/4 on
      const double prob = upper ? (0.5 - row[cp]) + 0.5 : row[cp];
      const dravic::Inverse r = which == 2   ? dravic::quantile({row[cdf], row[cn]}, prob, tail)
                                : which == 3 ? dravic::find_df(prob, row[cx], row[cn], tail)
                                             : dravic::find_nonc(prob, row[cx], row[cdf], tail);
      const double ref = which == 2 ? row[cx] : which == 3 ? row[cdf] : row[cn];
      ASSERT_EQ(r.outcome, dravic::Outcome::solved) << which << " " << prob;
      const int digits = dravic::shared_digits(r.value, r.error_bound);
      EXPECT_EQ(printed(r.value, std::max(digits, 1)), printed(ref, std::max(digits, 1)))
          << "which=" << which << " prob=" << prob << " digits=" << digits;
      ++rows;
      shown += digits;
    }
  }
  EXPECT_GT(rows, 700);
  // The policy prints most of the digits a double holds, not a token few.
  EXPECT_GT(shown, 11 * rows);
}

}  // namespace
