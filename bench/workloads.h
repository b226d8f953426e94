// The inputs every implementation is measured on, built once at start-up.
#ifndef DRAVIC_BENCH_WORKLOADS_H
#define DRAVIC_BENCH_WORKLOADS_H

#include <string>
#include <vector>

namespace bench {

// One point of the noncentral grid: degrees of freedom, noncentrality, a
// probability and x, the p quantile of that distribution.
struct NoncentralPoint {
  double df;
  double nonc;
  double p;
  double x;
};

struct GammaPoint {
  double a;
  double x;
};

// A named set of incomplete-gamma points that all fall in one region of the
// level-1 region map.
struct GammaRegion {
  std::string name;
  std::vector<GammaPoint> points;
};

// df in {1, 3, 10, 50, 200} x nonc in {0.5, 5, 50, 500, 5000} x p in
// {0.01, 0.1, 0.5, 0.9, 0.99}: 125 points. The quantiles come from Boost's
// quantile at its default policy where Boost is present, else from R's
// qnchisq, else from dravic's own inversion.
std::vector<NoncentralPoint> noncentral_grid();

// The large-noncentrality rows: for nonc in {1e4, 1e6, 1e8, 4e9} and df 5,
// x at the mean df + nonc and 10 standard deviations above it (sd = sqrt(2
// (df + 2 nonc))), where the upper tail is near 1e-24. The p field holds 0
// for the point at the mean, 1 for the one in the tail (which tail each
// implementation is asked for: p at the mean, q in the tail).
std::vector<std::vector<NoncentralPoint>> large_noncentrality_bands();

// Shapes from 0.3 to 1000 against x/a from 0.5 to 2.
std::vector<GammaPoint> gratio_grid();

// One set of points per region of the incomplete gamma ratio at level 1.
std::vector<GammaRegion> gratio_regions();

// x from -6 to 6 in steps of 0.1.
std::vector<double> erf_grid();

}  // namespace bench

#endif
