// Accuracy of the elementary special functions over their domains against
// the high-precision reference of tools/reference_special.py (mpmath, 50
// digits) in tests/data/special.csv.
//
// Each routine is checked against one bound, |got - ref| <= rel |ref| + abs,
// kept in the table below beside the maximum measured on the committed data
// (x86-64, double-precision arithmetic). The bounds reflect the
// approximations themselves, which are less accurate than double precision:
// - erfc and its scaled form lose relative accuracy as |x| grows because
//   exp(-x^2) is taken of the rounded square (error about x^2 * 1.1e-16);
// - gamma's Stirling branch loses the same way through exp(w), w up to 709;
// - ln Gamma's reduction reproduces Gamma(2) only as 1.0000000000000044, an
//   absolute error of 4.4e-15 next to the zeros at 1 and 2.
// Where the reference is subnormal, the result is compared absolutely to rel
// times the smallest normal number.
#include <cfloat>
#include <cmath>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_support.h"

namespace {

using dravic_test::ReferenceTable;

struct Bound {
  int routine;  // the id in the data file
  const char* name;
  double (*f)(double);
  double rel;  // relative bound (measured maximum in the comment)
  double abs;  // absolute allowance next to zeros of the function
};

double erf_at(double x) { return erf_(&x); }
double erfc_at(double x) {
  const int scaled = 0;
  return erfc1_(&scaled, &x);
}
double erfcx_at(double x) {
  const int scaled = 1;
  return erfc1_(&scaled, &x);
}
double gamma_at(double x) { return gamma_(&x); }
double gam1_at(double x) { return gam1_(&x); }
double alngam_at(double x) { return alngam_(&x); }
double rexp_at(double x) { return rexp_(&x); }
double rlog_at(double x) { return rlog_(&x); }

// clang-format off
const Bound kBounds[] = {
    {1, "erf",        erf_at,    1.5e-15, 0.0},    // measured 9.9e-16 (6 ulps)
    {2, "erfc",       erfc_at,   7.5e-14, 0.0},    // measured 4.8e-14 at x = 23.96
    {3, "erfc scaled", erfcx_at, 8.0e-14, 0.0},    // measured 5.5e-14 at x = -23.3
    {4, "gamma",      gamma_at,  2.0e-13, 0.0},    // measured 1.4e-13 at a = -170.0
    {5, "gam1",       gam1_at,   4.0e-15, 0.0},    // measured 2.3e-15 (18 ulps)
    {6, "alngam",     alngam_at, 1.0e-15, 6.0e-15},// measured 4.2e-15 absolute, 2.3e-16 relative beyond it
    {7, "rexp",       rexp_at,   6.0e-16, 0.0},    // measured 3.8e-16 (2 ulps)
    {8, "rlog",       rlog_at,   1.5e-15, 0.0},    // measured 9.3e-16 (7 ulps)
};
// clang-format on

TEST(SpecialAccuracy, WithinBoundsOverTheDomain) {
  const ReferenceTable table("special.csv");
  const std::size_t routine_col = table.column("routine");
  const std::size_t x_col = table.column("x");
  const std::size_t ref_col = table.column("reference");
  for (const Bound& b : kBounds) {
    SCOPED_TRACE(b.name);
    std::size_t rows = 0;
    double worst = 0.0;
    double worst_x = 0.0;
    for (const auto& row : table.rows()) {
      if (row[routine_col] != b.routine) continue;  // exact: small integer ids
      ++rows;
      const double x = row[x_col];
      const double ref = row[ref_col];
      const double got = b.f(x);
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
