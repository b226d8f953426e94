// The standing audit of the stated accuracy of cumchn_: random samples of the
// whole domain (tests/data/random_sample*.csv, two seeds of
// tools/reference_random_sample.py:
// df log-uniform in [1e-4, 1e6], nonc 0 or log-uniform up to 2^32, x from ten
// standard deviations below the mean to sixty above, and tails placed from
// 1e-300 to 1e-100), with the reproducers of cases once found beyond the
// bounds. Grids put points where one expects trouble; this sample puts them
// anywhere. Every tail is held to the bound that include/dravic.h states for
// it (test_support.h), and the rows nearest their bounds are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dravic.h"
#include "test_calls.h"
#include "test_support.h"

namespace {

using dravic_test::cumchn;
using dravic_test::Pair;
using dravic_test::ReferenceTable;
using dravic_test::relative_error;

struct Checked {
  double share;  // relative error / bound
  double error;
  double value;
  std::size_t row;
  int tail;  // 0 p, 1 q
};

class RandomSample : public ::testing::TestWithParam<const char*> {};

TEST_P(RandomSample, EveryTailWithinItsStatedBound) {
  const ReferenceTable table(GetParam());
  const std::size_t cs = table.column("set"), cx = table.column("x"), cdf = table.column("df"),
                    cn = table.column("nonc"), cp = table.column("p"), cq = table.column("q");
  ASSERT_GT(table.size(), 0u);
  std::vector<Checked> checked;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::vector<double>& row = table.rows()[i];
    const Pair r = cumchn(row[cx], row[cdf], row[cn]);
    const double want[2] = {row[cp], row[cq]};
    const double got[2] = {r.p, r.q};
    for (int tail = 0; tail < 2; ++tail) {
      const double e = relative_error(got[tail], want[tail]);
      SCOPED_TRACE(::testing::Message()
                   << "set " << row[cs] << " x " << row[cx] << " df " << row[cdf] << " nonc "
                   << row[cn] << " tail " << (tail == 0 ? "p" : "q"));
      if (want[tail] < dravic_test::kCumchnSmallestServed) {
        if (want[tail] >= DBL_MIN) {
          EXPECT_GT(got[tail], 0.0);
          EXPECT_LE(e, dravic_test::kCumchnNearUnderflow);
        }
        continue;
      }
      const double bound = dravic_test::cumchn_tolerance(row[cn], row[cdf]);
      // A NaN error counts as beyond every bound.
      const double share = std::isnan(e) ? HUGE_VAL : e / bound;
      EXPECT_LE(share, 1.0) << "relative error " << e << " bound " << bound;
      checked.push_back({share, e, want[tail], i, tail});
    }
  }
  std::sort(checked.begin(), checked.end(),
            [](const Checked& a, const Checked& b) { return a.share > b.share; });
  std::printf("%zu tails checked; nearest their bounds:\n", checked.size());
  for (std::size_t k = 0; k < std::min<std::size_t>(10, checked.size()); ++k) {
    const Checked& c = checked[k];
    const std::vector<double>& row = table.rows()[c.row];
    std::printf("  %.2f of the bound: %s = %.3e off by %.2e at x %.17g df %.17g nonc %.17g\n",
                c.share, c.tail == 0 ? "p" : "q", c.value, c.error, row[cx], row[cdf], row[cn]);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSample,
                         ::testing::Values("random_sample.csv", "random_sample_2.csv"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return param.index == 0 ? std::string("Seed20261225")
                                                   : std::string("Seed7");
                         });

}  // namespace
