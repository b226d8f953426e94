// Accuracy of gratio_ against the high-precision reference table
// tests/data/gratio.csv (tools/reference_gratio.py): shapes from 1e-10 to
// 1e10, arguments from 0 to 1000 a, both sides of every boundary of the
// region map. Every row is checked at every level against that level's
// tolerance for p and for q (test_support.h), and for a pair that stays in
// [0, 1] with p + q = 1 to rounding. The test also prints, per level and per
// method (as the reference labels it), the largest absolute error and the
// largest relative error of the ratio that the method computes directly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "dravic.h"
#include "test_support.h"

namespace {

using dravic_test::ReferenceTable;
using dravic_test::relative_error;

using dravic_test::gratio_tolerance;
using dravic_test::GratioLevel;
using dravic_test::kGratioLevels;

struct MethodErrors {
  int rows = 0;
  double max_abs = 0.0;
  double max_rel_direct = 0.0;
  double worst_a = 0.0;
  double worst_x = 0.0;
};

TEST(GratioAccuracy, EveryLevelWithinItsToleranceAndComplementaryOverTheReferenceGrid) {
  const ReferenceTable table("gratio.csv");
  ASSERT_GT(table.size(), 0u);
  const std::size_t ca = table.column("a");
  const std::size_t cx = table.column("x");
  const std::size_t cp = table.column("p");
  const std::size_t cq = table.column("q");
  const std::size_t cf = table.column("front");

  for (const GratioLevel& level : kGratioLevels) {
    SCOPED_TRACE(testing::Message() << "acc_ind " << level.acc_ind);
    const std::size_t cm = table.column(level.method_column);
    const std::size_t cd = table.column(level.direct_column);
    std::map<int, MethodErrors> by_method;
    for (const auto& row : table.rows()) {
      const double a = row[ca];
      const double x = row[cx];
      double p = -1.0;
      double q = -1.0;
      gratio_(&a, &x, &p, &q, &level.acc_ind);
      const double err = std::fmax(std::fabs(p - row[cp]), std::fabs(q - row[cq]));
      const double tolerance = gratio_tolerance(level, row[cf]);
      EXPECT_LE(err, tolerance) << "a = " << a << ", x = " << x << ": p = " << p << " (want "
                                << row[cp] << "), q = " << q << " (want " << row[cq] << ")";
      // The complement is formed so that the pair never leaves [0, 1].
      EXPECT_TRUE(p >= 0.0 && p <= 1.0 && q >= 0.0 && q <= 1.0 &&
                  std::fabs((p + q) - 1.0) <= 2.3e-16)
          << "a = " << a << ", x = " << x << ": p = " << p << ", q = " << q;
      const bool q_direct = row[cd] != 0.0;  // exact: the label is 0 or 1
      const double rel = q_direct ? relative_error(q, row[cq]) : relative_error(p, row[cp]);
      MethodErrors& m = by_method[static_cast<int>(row[cm])];
      ++m.rows;
      if (err > m.max_abs) {
        m.max_abs = err;
        m.worst_a = a;
        m.worst_x = x;
      }
      m.max_rel_direct = std::fmax(m.max_rel_direct, rel);
    }
    std::printf("acc_ind %d: method rows max_abs max_rel_direct (worst a, x)\n", level.acc_ind);
    for (const auto& [method, m] : by_method) {
      std::printf("  %4d %5d %10.3g %10.3g (%.17g, %.17g)\n", method, m.rows, m.max_abs,
                  m.max_rel_direct, m.worst_a, m.worst_x);
    }
  }
}

}  // namespace
