// The benchmark and accuracy inputs. The region sets of the incomplete gamma
// ratio follow its level-1 region map (large-shape limit 20, large-argument
// limit 31): a = 1/2 by the error function; a < 1 with x < 1.1 by the small-x
// series; a < 1 with x >= 1.1 by the continued fraction; 2a an integer with
// a <= x < 31 by the finite sums; 1 <= a < 20 by the Taylor series (x < a),
// the continued fraction (a < x < 31) or the asymptotic series (x >= 31);
// a >= 20 by the uniform expansion (|1 - x/a| <= 0.4) or by the Stirling
// front factor beyond it.
#include "workloads.h"

#include <array>
#include <cmath>

#include "dravic_calls.h"
#include "peers.h"

namespace bench {
namespace {

// clang-format off
constexpr std::array<double, 5> kDf = {1.0, 3.0, 10.0, 50.0, 200.0};
constexpr std::array<double, 5> kNonc = {0.5, 5.0, 50.0, 500.0, 5000.0};
constexpr std::array<double, 5> kProbabilities = {0.01, 0.1, 0.5, 0.9, 0.99};
constexpr std::array<double, 11> kShapes = {0.3, 0.6, 1.0, 1.7, 3.2, 7.5, 15.0, 30.0, 80.0,
                                            250.0, 1000.0};
constexpr std::array<double, 9> kArgumentRatios = {0.5, 0.7, 0.85, 0.95, 1.0, 1.05, 1.2, 1.5,
                                                   2.0};
constexpr std::array<double, 4> kLargeNonc = {1e4, 1e6, 1e8, 4e9};
// clang-format on
constexpr double kLargeNoncDf = 5.0;
constexpr double kTailDeviations = 10.0;

double quantile(double p, double df, double nonc) {
#if DRAVIC_BENCH_HAVE_BOOST
  return boost_nc_quantile<BoostDefault>(p, df, nonc);
#elif DRAVIC_BENCH_HAVE_RMATH
  return rmath_nc_quantile(p, df, nonc);
#else
  return dravic_cdfchn_solve(2, p, df, nonc);
#endif
}

}  // namespace

std::vector<NoncentralPoint> noncentral_grid() {
  std::vector<NoncentralPoint> grid;
  for (double df : kDf)
    for (double nonc : kNonc)
      for (double p : kProbabilities) grid.push_back({df, nonc, p, quantile(p, df, nonc)});
  return grid;
}

std::vector<std::vector<NoncentralPoint>> large_noncentrality_bands() {
  std::vector<std::vector<NoncentralPoint>> bands;
  for (double nonc : kLargeNonc) {
    const double mean = kLargeNoncDf + nonc;
    const double sd = std::sqrt(2.0 * (kLargeNoncDf + 2.0 * nonc));
    bands.push_back(
        {{kLargeNoncDf, nonc, 0.0, mean}, {kLargeNoncDf, nonc, 1.0, mean + kTailDeviations * sd}});
  }
  return bands;
}

std::vector<GammaPoint> gratio_grid() {
  std::vector<GammaPoint> grid;
  for (double a : kShapes)
    for (double ratio : kArgumentRatios) grid.push_back({a, a * ratio});
  return grid;
}

std::vector<GammaRegion> gratio_regions() {
  return {
      {"erf_formula", {{0.5, 0.05}, {0.5, 0.2}, {0.5, 1.0}, {0.5, 4.0}}},
      {"small_x_series", {{0.3, 0.1}, {0.3, 0.9}, {0.7, 0.2}, {0.7, 1.0}}},
      {"continued_fraction_a_below_1", {{0.3, 1.5}, {0.3, 8.0}, {0.7, 2.0}, {0.7, 20.0}}},
      {"finite_sum", {{1.0, 3.0}, {2.0, 5.0}, {3.5, 6.0}, {10.0, 20.0}}},
      {"taylor_series", {{1.3, 0.8}, {3.3, 2.0}, {10.2, 7.0}, {15.7, 12.0}}},
      {"continued_fraction", {{1.3, 2.5}, {3.3, 6.0}, {10.2, 20.0}, {15.7, 25.0}}},
      {"asymptotic_series", {{2.3, 40.0}, {5.7, 50.0}, {10.2, 60.0}, {15.7, 100.0}}},
      {"uniform_expansion", {{25.0, 25.0}, {50.0, 60.0}, {200.0, 170.0}, {1000.0, 1100.0}}},
      {"stirling_factor",
       {{25.0, 12.0}, {20.5, 30.0}, {25.0, 40.0}, {100.0, 40.0}, {300.0, 500.0}}},
  };
}

std::vector<double> erf_grid() {
  std::vector<double> grid;
  for (int i = -60; i <= 60; ++i) grid.push_back(static_cast<double>(i) / 10.0);
  return grid;
}

}  // namespace bench
