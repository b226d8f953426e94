// Properties of the noncentral chi-square distribution over random samples
// of its whole served domain (fixed seeds, so every run draws the same
// points): monotonicity of cumchn_ in each argument, cdfchn_ round trips for
// random triples, and each of p and q of cumchn_ against its own side of the
// Poisson mixture, summed here term by term in long double from cumchi_
// (central terms at every index, no recurrence, weights from lgammal): an
// evaluation that shares neither the routine's recurrences nor its stopping
// rules.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::relative_error;

// SplitMix64: a fixed, portable stream of 64-bit values.
class Stream {
 public:
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform on [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double log_uniform(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }

 private:
  std::uint64_t state_;
};

using dravic_test::cumchn;
using dravic_test::Pair;

// The relative accuracy of each tail (test_support.h).
using dravic_test::cumchn_tolerance;

struct Point {
  double x, df, nonc;
};

// df from 0.5 to 200 and nonc from 1e-3 to 1e4, both log-uniform; x from 4
// standard deviations below the mean to 8 above (kept positive).
Point draw(Stream& s) {
  Point pt;
  pt.df = s.log_uniform(0.5, 200.0);
  pt.nonc = s.log_uniform(1e-3, 1e4);
  const double mean = pt.df + pt.nonc;
  const double sd = std::sqrt(2.0 * (pt.df + 2.0 * pt.nonc));
  pt.x = std::fmax(mean + s.uniform(-4.0, 8.0) * sd, 1e-3 * mean);
  return pt;
}

std::string describe(const Point& pt) {
  return "x " + std::to_string(pt.x) + " df " + std::to_string(pt.df) + " nonc " +
         std::to_string(pt.nonc);
}

// For random pairs along each argument: p rises with x and falls with df and
// with nonc; q the other way. Each pair differs by a random amount, from
// tiny to large, so the order is tested at every scale above the accuracy.
TEST(Properties, CumchnIsMonotoneInEachArgument) {
  Stream s(20261222);
  for (int n = 0; n < 400; ++n) {
    const Point a = draw(s);
    Point b = a;
    const int which = n % 3;
    const double factor = 1.0 + s.log_uniform(1e-6, 1.0);
    if (which == 0) b.x *= factor;
    if (which == 1) b.df *= factor;
    if (which == 2) b.nonc *= factor;
    const Pair ra = cumchn(a.x, a.df, a.nonc);
    const Pair rb = cumchn(b.x, b.df, b.nonc);
    const double slack = 4.0 * cumchn_tolerance(b.nonc, b.df);
    SCOPED_TRACE(describe(a) + " raised argument " + std::to_string(which) + " by " +
                 std::to_string(factor));
    if (which == 0) {
      EXPECT_LE(ra.p, rb.p * (1 + slack));
      EXPECT_GE(ra.q * (1 + slack), rb.q);
    } else {
      EXPECT_GE(ra.p * (1 + slack), rb.p);
      EXPECT_LE(ra.q, rb.q * (1 + slack));
    }
  }
}

// Far beyond the reference grid, at noncentralities 1e8 and 4e9 and at df
// 1e6: from points between 6 standard deviations below and above the mean,
// eight steps in each argument, each moving p by about 1e-6 |z| of itself
// (x, df or nonc by 1e-6 standard deviations), must move p and q strictly
// the right way, with no slack: the relative error must stay far below the
// step. Exponents rounded like their largest parts (1e-16 m ln m) made p
// jump by 1e-6 relative here.
TEST(Properties, CumchnIsMonotoneAtLargeNoncentralityAndDf) {
  struct Base {
    double df, nonc;
  };
  const Base bases[] = {{1.0, 1e8}, {100.0, 1e8}, {0.5, 4e9}, {100.0, 4e9},
                        {1e6, 1.0}, {1e6, 1e4},   {1e6, 1e8}};
  for (const Base& b : bases) {
    const double mean = b.df + b.nonc;
    const double sd = std::sqrt(2.0 * (b.df + 2.0 * b.nonc));
    const double step = 1e-6 * sd;
    for (double z = -6.0; z <= 6.0; z += 2.0) {
      for (int arg = 0; arg < 3; ++arg) {
        Point pt{mean + z * sd, b.df, b.nonc};
        Pair previous = cumchn(pt.x, pt.df, pt.nonc);
        for (int k = 1; k <= 8; ++k) {
          (arg == 0 ? pt.x : arg == 1 ? pt.df : pt.nonc) += step;
          const Pair r = cumchn(pt.x, pt.df, pt.nonc);
          SCOPED_TRACE(describe(pt) + " step " + std::to_string(k) + " in argument " +
                       std::to_string(arg));
          if (arg == 0) {
            EXPECT_GT(r.p, previous.p);
            EXPECT_LT(r.q, previous.q);
          } else {
            EXPECT_LT(r.p, previous.p);
            EXPECT_GT(r.q, previous.q);
          }
          previous = r;
        }
      }
    }
  }
  // Steps of 1e-7 in df at a noncentrality near 5.3e8, which move p by
  // about 7e-12 of itself.
  const double x = 532206546.656, nonc = 532347976.92;
  Pair previous = cumchn(x, 1.0, nonc);
  for (int k = 1; k <= 3; ++k) {
    const Pair r = cumchn(x, 1.0 + 1e-7 * k, nonc);
    EXPECT_LT(r.p, previous.p) << "df 1 + " << k << "e-7";
    previous = r;
  }
}

// For random (x, df, nonc) with p = P(x) away from 0 and 1: solving for each
// of x, df and nonc from p and the other two gives the parameter back within
// the search tolerance (relative 1e-8, doubled), and every search succeeds.
TEST(Properties, CdfchnRoundTripsForRandomTriples) {
  Stream s(4711);
  int tried = 0;
  while (tried < 60) {
    const Point pt = draw(s);
    int status = -99;
    double bound = 0, p = 0, q = 0, x = pt.x, df = pt.df, nonc = pt.nonc;
    int which = 1;
    cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
    ASSERT_EQ(status, 0);
    if (!(p >= 1e-4 && p <= 1 - 1e-4)) continue;
    ++tried;
    SCOPED_TRACE(describe(pt) + " p " + std::to_string(p));
    const double want[3] = {pt.x, pt.df, pt.nonc};
    for (which = 2; which <= 4; ++which) {
      double args[3] = {pt.x, pt.df, pt.nonc};
      args[which - 2] = -1.0;  // the sought parameter is overwritten
      double pp = p, qq = 0;
      status = -99;
      cdfchn_(&which, &pp, &qq, &args[0], &args[1], &args[2], &status, &bound);
      EXPECT_EQ(status, 0) << "which " << which;
      EXPECT_LE(relative_error(args[which - 2], want[which - 2]), 2e-8) << "which " << which;
    }
  }
}

// One side of the mixture, sum over j of w_j * side(x; df + 2j), from the
// centre outward in both directions until the terms have passed their peak
// and fall below 1e-21 of the sum.
long double mixture_side(double x, double df, double nonc, bool upper) {
  const long double lambda = 0.5L * nonc;
  const long double log_lambda = std::log(lambda);
  auto term = [&](double j) {
    const long double w = std::exp(-lambda + j * log_lambda - std::lgamma(j + 1.0L));
    double p = 0, q = 0;
    const double dfj = df + 2.0 * j;
    cumchi_(&x, &dfj, &p, &q);
    return w * (upper ? q : p);
  };
  const double centre = std::floor(0.5 * nonc);
  long double sum = 0.0L;
  long double previous = 0.0L;
  for (double j = centre; j <= centre + 1e6; j += 1.0) {
    const long double t = term(j);
    sum += t;
    if (j > centre && t <= previous && t < 1e-21L * sum) break;
    previous = t;
  }
  previous = 0.0L;
  for (double j = centre - 1.0; j >= 0.0; j -= 1.0) {
    const long double t = term(j);
    sum += t;
    if (t <= previous && t < 1e-21L * sum) break;
    previous = t;
  }
  return sum;
}

// True where long double arithmetic carries more bits than double when the
// test runs. Under valgrind, which emulates long double with double, it does
// not: the weights' exponents of the reference then round like doubles (5e-13
// at nonc 1e4), coarser than the bounds the test checks.
bool long_double_is_wider_at_run_time() {
  volatile long double one = 1.0L;
  volatile long double quarter_ulp = std::numeric_limits<double>::epsilon() / 4;
  return one + quarter_ulp != one;
}

// p and q of cumchn_, each against its own side of the mixture, over a grid
// from the far lower to the far upper tail: the smaller tail that the routine
// computes directly, and the complement, both within the band's accuracy
// (plus the reference's own rounding, well below it).
TEST(Properties, EachTailMatchesItsOwnSideOfTheMixture) {
  if (!long_double_is_wider_at_run_time()) {
    GTEST_SKIP() << "long double is no wider than double here: the reference mixture would be "
                    "coarser than the bounds";
  }
  for (double df : {0.5, 2.0, 7.0, 40.0, 200.0}) {
    for (double nonc : {1e-3, 0.7, 6.0, 45.0, 300.0, 3000.0, 1e4}) {
      const double mean = df + nonc;
      const double sd = std::sqrt(2.0 * (df + 2.0 * nonc));
      for (double z : {-7.0, -4.0, -1.5, 0.0, 2.5, 8.0, 14.0}) {
        const double x = std::fmax(mean + z * sd, 1e-3 * mean);
        const Pair r = cumchn(x, df, nonc);
        const double ref[2] = {static_cast<double>(mixture_side(x, df, nonc, false)),
                               static_cast<double>(mixture_side(x, df, nonc, true))};
        const double got[2] = {r.p, r.q};
        SCOPED_TRACE(describe({x, df, nonc}));
        for (int tail = 0; tail < 2; ++tail) {
          if (ref[tail] < 1e-280) continue;
          EXPECT_LE(relative_error(got[tail], ref[tail]), 2.0 * cumchn_tolerance(nonc, df))
              << (tail == 0 ? "p " : "q ") << got[tail] << " reference " << ref[tail];
        }
      }
    }
  }
}

}  // namespace
