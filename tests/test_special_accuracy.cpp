// Accuracy of the elementary special functions over their domains against
// the high-precision reference of tools/reference_special.py (mpmath, 50
// digits) in tests/data/special.csv.
//
// Each routine is checked against one bound, |got - ref| <= rel |ref| + abs,
// from the table of bounds in test_support.h; the largest error found is
// printed for the record.
#include <cfloat>
#include <cmath>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::ReferenceTable;

double erfc_unscaled(double x) { return dravic_test::erfc_of(0, x); }
double erfc_scaled(double x) { return dravic_test::erfc_of(1, x); }

// The routine of each id of the data file.
using dravic_test::OneArgument;
OneArgument routine_of(int id) {
  const OneArgument routines[] = {
      dravic_test::erf_of,  erfc_unscaled,          erfc_scaled,          dravic_test::gamma_of,
      dravic_test::gam1_of, dravic_test::alngam_of, dravic_test::rexp_of, dravic_test::rlog_of};
  return routines[id - 1];
}

TEST(SpecialAccuracy, WithinBoundsOverTheDomain) {
  const ReferenceTable table("special.csv");
  const std::size_t routine_col = table.column("routine");
  const std::size_t x_col = table.column("x");
  const std::size_t ref_col = table.column("reference");
  for (const dravic_test::SpecialBound& b : dravic_test::kSpecialBounds) {
    const OneArgument f = routine_of(b.routine);
    SCOPED_TRACE(b.name);
    std::size_t rows = 0;
    double worst = 0.0;
    double worst_x = 0.0;
    for (const auto& row : table.rows()) {
      if (row[routine_col] != b.routine) continue;  // exact: small integer ids
      ++rows;
      const double x = row[x_col];
      const double ref = row[ref_col];
      const double got = f(x);
      const double scale = std::fabs(ref) < DBL_MIN ? DBL_MIN : std::fabs(ref);
      const double err = std::fabs(got - ref);
      const double allowed = b.rel * scale + b.abs;
      EXPECT_LE(err, allowed) << "x = " << x << " got " << got << " ref " << ref;
      const double excess = (err - b.abs) / scale;
      if (!(excess <= worst)) {
        worst = excess;
        worst_x = x;
      }
    }
    EXPECT_GT(rows, 100u) << "reference rows missing for " << b.name;
    std::cout << b.name << ": " << rows << " points, worst relative error beyond the absolute "
              << "allowance " << worst << " at x = " << worst_x << "\n";
  }
}

}  // namespace
