// One benchmark binary for every workload: dravic and each installed peer run
// the same inputs (workloads.h), in repetitions interleaved at random across
// all benchmarks, and the ratio reporter prints the medians and the ratios
// dravic/peer per workload at the end.
//
// Defaults (each can be overridden on the command line with the usual
// Google Benchmark flags): 15 repetitions, random interleaving, 0.1 s per
// repetition, aggregates only on the console. With --benchmark_out=FILE
// --benchmark_out_format=json the full run goes to FILE as well, which is
// what tools/make_performance_report.sh reads. With --slow_scan[=FILE] the
// binary runs the slow-input scan of cdfchn_ instead (slow_scan.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <dravic/ncx2.hpp>

#include "dravic_calls.h"
#include "peers.h"
#include "ratio_reporter.h"
#include "search_count.h"
#include "slow_scan.h"
#include "workloads.h"

#if defined(_WIN32)
#include <io.h>
#define DRAVIC_BENCH_ISATTY(f) _isatty(_fileno(f))
#else
#include <unistd.h>
#define DRAVIC_BENCH_ISATTY(f) isatty(fileno(f))
#endif

namespace {

using bench::GammaPoint;
using bench::NoncentralPoint;

// Registers one benchmark that evaluates f at every point per iteration.
// Before timing, the points where f gives no value (NaN) are counted and
// reported, so a failing implementation is never timed silently.
template <class Point, class F>
void add(const std::string& name, const std::vector<Point>& points, F f,
         const std::map<std::string, double>& counters = {}) {
  std::size_t failures = 0;
  for (const Point& point : points) failures += std::isnan(f(point)) ? 1 : 0;
  if (failures > 0)
    std::fprintf(stderr, "note: %s gives NaN at %zu of %zu points\n", name.c_str(), failures,
                 points.size());
  benchmark::RegisterBenchmark(name.c_str(), [&points, f, counters](benchmark::State& state) {
    for (auto _ : state) {
      double sum = 0.0;
      for (const Point& point : points) sum += f(point);
      benchmark::DoNotOptimize(sum);
      benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(points.size());
    for (const auto& c : counters) state.counters[c.first] = c.second;
  })->Unit(benchmark::kMicrosecond);
}

// The mean number of cumulative evaluations one inversion makes over the
// grid (counter "evaluations"), when every replay of the search matched
// cdfchn_ (search_count.h); no counter otherwise.
std::map<std::string, double> search_counters(const std::vector<NoncentralPoint>& grid, int which) {
  double total = 0.0;
  for (const NoncentralPoint& g : grid) {
    const double first = which == 2 ? g.df : g.x;
    const double second = which == 4 ? g.df : g.nonc;
    const int n = bench::search_evaluations(which, g.p, first, second);
    if (n < 0) {
      std::fprintf(stderr, "note: the search replay of which %d differs from cdfchn_\n", which);
      return {};
    }
    total += n;
  }
  return {{"evaluations", total / static_cast<double>(grid.size())}};
}

// The mean number of cumulative evaluations of the C++ interface's inverse
// over the grid (counter "evaluations"), each with a density beside it for x
// and nonc.
template <class F>
std::map<std::string, double> interface_counters(const std::vector<NoncentralPoint>& grid, F f) {
  double total = 0.0;
  for (const NoncentralPoint& g : grid) total += f(g).evaluations;
  return {{"evaluations", total / static_cast<double>(grid.size())}};
}

// The C++ interface (include/dravic/ncx2.hpp): the cumulative, the inverses
// to full precision, and the cumulative as a batch (one call over the whole
// grid, one thread), beside the same workloads of the C routines and peers.
void add_interface(const std::vector<NoncentralPoint>& grid) {
  using P = NoncentralPoint;
  add("cdf/dravic:cxx", grid, [](const P& g) { return dravic::tails({g.df, g.nonc}, g.x).p; });
  const auto x_of = [](const P& g) { return dravic::quantile({g.df, g.nonc}, g.p); };
  const auto df_of = [](const P& g) { return dravic::find_df(g.p, g.x, g.nonc); };
  const auto nonc_of = [](const P& g) { return dravic::find_nonc(g.p, g.x, g.df); };
  add(
      "inverse_x/dravic:cxx", grid, [x_of](const P& g) { return x_of(g).value; },
      interface_counters(grid, x_of));
  add(
      "inverse_df/dravic:cxx", grid, [df_of](const P& g) { return df_of(g).value; },
      interface_counters(grid, df_of));
  add(
      "inverse_nonc/dravic:cxx", grid, [nonc_of](const P& g) { return nonc_of(g).value; },
      interface_counters(grid, nonc_of));
  // The batch: its time per point against the single calls' (cdf/dravic:cxx).
  std::vector<double> xs, dfs, noncs;
  for (const P& g : grid) {
    xs.push_back(g.x);
    dfs.push_back(g.df);
    noncs.push_back(g.nonc);
  }
  benchmark::RegisterBenchmark("cdf_batch/dravic:cxx", [xs, dfs, noncs](benchmark::State& state) {
    std::vector<dravic::Tails> out(xs.size());
    for (auto _ : state) {
      const dravic::BatchResult r = dravic::tails(xs, dfs, noncs, out);
      benchmark::DoNotOptimize(r);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(xs.size());
  })->Unit(benchmark::kMicrosecond);
}

// The cdf workload split by noncentrality (25 points each), to show how the
// cost of each implementation grows with it.
void add_noncentral_bands(const std::vector<std::vector<NoncentralPoint>>& bands) {
  using P = NoncentralPoint;
  for (const std::vector<NoncentralPoint>& band : bands) {
    char name[32];
    std::snprintf(name, sizeof name, "cdf_nonc_%g", band.front().nonc);
    const std::string w = name;
    add(w + "/dravic:cumchn", band,
        [](const P& g) { return bench::dravic_cumchn_p(g.x, g.df, g.nonc); });
#if DRAVIC_BENCH_HAVE_BOOST
    add(w + "/boost:default", band,
        [](const P& g) { return bench::boost_nc_cdf<bench::BoostDefault>(g.x, g.df, g.nonc); });
    add(w + "/boost:double", band,
        [](const P& g) { return bench::boost_nc_cdf<bench::BoostDouble>(g.x, g.df, g.nonc); });
#endif
#if DRAVIC_BENCH_HAVE_RMATH
    add(w + "/rmath", band, [](const P& g) { return bench::rmath_nc_cdf(g.x, g.df, g.nonc); });
#endif
  }
}

// Large noncentrality (workloads.h): per nonc, the mean (p asked for) and
// 10 standard deviations out (q), the smaller tail of each; dravic against
// Boost's double policy in the same interleaved run.
void add_large_noncentrality(const std::vector<std::vector<NoncentralPoint>>& bands) {
  using P = NoncentralPoint;
  for (const std::vector<NoncentralPoint>& band : bands) {
    char name[40];
    std::snprintf(name, sizeof name, "cdf_large_nonc_%g", band.front().nonc);
    const std::string w = name;
    add(w + "/dravic:cumchn", band, [](const P& g) {
      return g.p == 0.0 ? bench::dravic_cumchn_p(g.x, g.df, g.nonc)  // exact: a flag
                        : bench::dravic_cumchn_q(g.x, g.df, g.nonc);
    });
#if DRAVIC_BENCH_HAVE_BOOST
    add(w + "/boost:double", band, [](const P& g) {
      return g.p == 0.0  // exact: a flag
                 ? bench::boost_nc_cdf<bench::BoostDouble>(g.x, g.df, g.nonc)
                 : bench::boost_nc_ccdf<bench::BoostDouble>(g.x, g.df, g.nonc);
    });
#endif
  }
}

void add_noncentral(const std::vector<NoncentralPoint>& grid) {
  using P = NoncentralPoint;
  add("cdf/dravic:cumchn", grid,
      [](const P& g) { return bench::dravic_cumchn_p(g.x, g.df, g.nonc); });
  add("cdf/dravic:cdfchn", grid,
      [](const P& g) { return bench::dravic_cdfchn_p(g.x, g.df, g.nonc); });
  add("ccdf/dravic:cumchn", grid,
      [](const P& g) { return bench::dravic_cumchn_q(g.x, g.df, g.nonc); });
  add(
      "inverse_x/dravic:cdfchn", grid,
      [](const P& g) { return bench::dravic_cdfchn_solve(2, g.p, g.df, g.nonc); },
      search_counters(grid, 2));
  add(
      "inverse_df/dravic:cdfchn", grid,
      [](const P& g) { return bench::dravic_cdfchn_solve(3, g.p, g.x, g.nonc); },
      search_counters(grid, 3));
  add(
      "inverse_nonc/dravic:cdfchn", grid,
      [](const P& g) { return bench::dravic_cdfchn_solve(4, g.p, g.x, g.df); },
      search_counters(grid, 4));
#if DRAVIC_BENCH_HAVE_BOOST
  using bench::BoostDefault;
  using bench::BoostDouble;
  add("cdf/boost:default", grid,
      [](const P& g) { return bench::boost_nc_cdf<BoostDefault>(g.x, g.df, g.nonc); });
  add("cdf/boost:double", grid,
      [](const P& g) { return bench::boost_nc_cdf<BoostDouble>(g.x, g.df, g.nonc); });
  add("ccdf/boost:default", grid,
      [](const P& g) { return bench::boost_nc_ccdf<BoostDefault>(g.x, g.df, g.nonc); });
  add("ccdf/boost:double", grid,
      [](const P& g) { return bench::boost_nc_ccdf<BoostDouble>(g.x, g.df, g.nonc); });
  add("inverse_x/boost:default", grid,
      [](const P& g) { return bench::boost_nc_quantile<BoostDefault>(g.p, g.df, g.nonc); });
  add("inverse_x/boost:double", grid,
      [](const P& g) { return bench::boost_nc_quantile<BoostDouble>(g.p, g.df, g.nonc); });
  add("inverse_df/boost:default", grid,
      [](const P& g) { return bench::boost_nc_find_df<BoostDefault>(g.p, g.x, g.nonc); });
  add("inverse_df/boost:double", grid,
      [](const P& g) { return bench::boost_nc_find_df<BoostDouble>(g.p, g.x, g.nonc); });
  add("inverse_nonc/boost:default", grid,
      [](const P& g) { return bench::boost_nc_find_nonc<BoostDefault>(g.p, g.x, g.df); });
  add("inverse_nonc/boost:double", grid,
      [](const P& g) { return bench::boost_nc_find_nonc<BoostDouble>(g.p, g.x, g.df); });
#endif
#if DRAVIC_BENCH_HAVE_RMATH
  add("cdf/rmath", grid, [](const P& g) { return bench::rmath_nc_cdf(g.x, g.df, g.nonc); });
  add("ccdf/rmath", grid, [](const P& g) { return bench::rmath_nc_ccdf(g.x, g.df, g.nonc); });
  add("inverse_x/rmath", grid,
      [](const P& g) { return bench::rmath_nc_quantile(g.p, g.df, g.nonc); });
#endif
}

// gratio_ gives P and Q in one call; each peer is timed for P alone, one
// call per point.
void add_gamma(const std::string& workload, const std::vector<GammaPoint>& points) {
  using P = GammaPoint;
  add(workload + "/dravic:gratio", points,
      [](const P& g) { return bench::dravic_gratio_p(g.a, g.x); });
#if DRAVIC_BENCH_HAVE_BOOST
  add(workload + "/boost:default", points,
      [](const P& g) { return bench::boost_gamma_p<bench::BoostDefault>(g.a, g.x); });
  add(workload + "/boost:double", points,
      [](const P& g) { return bench::boost_gamma_p<bench::BoostDouble>(g.a, g.x); });
#endif
#if DRAVIC_BENCH_HAVE_RMATH
  add(workload + "/rmath", points, [](const P& g) { return bench::rmath_gamma_p(g.a, g.x); });
#endif
}

void add_error_functions(const std::vector<double>& grid) {
  add("erf/dravic:erf", grid, [](double x) { return bench::dravic_erf(x); });
  add("erfc/dravic:erfc1", grid, [](double x) { return bench::dravic_erfc(x); });
  add("erfc_scaled/dravic:erfc1", grid, [](double x) { return bench::dravic_erfc_scaled(x); });
#if DRAVIC_BENCH_HAVE_BOOST
  using bench::BoostDefault;
  using bench::BoostDouble;
  add("erf/boost:default", grid, [](double x) { return bench::boost_erf<BoostDefault>(x); });
  add("erf/boost:double", grid, [](double x) { return bench::boost_erf<BoostDouble>(x); });
  add("erfc/boost:default", grid, [](double x) { return bench::boost_erfc<BoostDefault>(x); });
  add("erfc/boost:double", grid, [](double x) { return bench::boost_erfc<BoostDouble>(x); });
  add("erfc_scaled/boost:default", grid,
      [](double x) { return bench::boost_erfc_scaled<BoostDefault>(x); });
  add("erfc_scaled/boost:double", grid,
      [](double x) { return bench::boost_erfc_scaled<BoostDouble>(x); });
#endif
}

bool has_flag(int argc, char** argv, const std::string& flag) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).compare(0, flag.size(), flag) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The slow-input scan instead of the benchmarks: --slow_scan[=FILE].
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--slow_scan") return bench::run_slow_scan(nullptr);
    if (arg.compare(0, 12, "--slow_scan=") == 0) return bench::run_slow_scan(arg.c_str() + 12);
  }
  // The workload data lives until the end of main, which outlasts the run.
  const std::vector<NoncentralPoint> noncentral = bench::noncentral_grid();
  const std::vector<GammaPoint> gamma = bench::gratio_grid();
  const std::vector<bench::GammaRegion> regions = bench::gratio_regions();
  const std::vector<double> erf_points = bench::erf_grid();
  const std::vector<std::vector<NoncentralPoint>> large_nonc = bench::large_noncentrality_bands();

  // The grid split by noncentrality; built in full before anything refers to it.
  std::vector<std::vector<NoncentralPoint>> bands;
  for (const NoncentralPoint& g : noncentral) {
    auto band = std::find_if(bands.begin(), bands.end(), [&g](const auto& b) {
      return b.front().nonc == g.nonc;  // exact: the grid's own values
    });
    if (band == bands.end()) {
      bands.push_back({g});
    } else {
      band->push_back(g);
    }
  }
  add_noncentral(noncentral);
  add_interface(noncentral);
  add_noncentral_bands(bands);
  add_large_noncentrality(large_nonc);
  add_gamma("gratio", gamma);
  for (const bench::GammaRegion& region : regions)
    add_gamma("gratio_" + region.name, region.points);
  add_error_functions(erf_points);

  std::vector<std::string> defaults;
  if (!has_flag(argc, argv, "--benchmark_repetitions"))
    defaults.emplace_back("--benchmark_repetitions=15");
  if (!has_flag(argc, argv, "--benchmark_enable_random_interleaving"))
    defaults.emplace_back("--benchmark_enable_random_interleaving=true");
  if (!has_flag(argc, argv, "--benchmark_min_time"))
    defaults.emplace_back("--benchmark_min_time=0.1");
  if (!has_flag(argc, argv, "--benchmark_display_aggregates_only") &&
      !has_flag(argc, argv, "--benchmark_report_aggregates_only"))
    defaults.emplace_back("--benchmark_display_aggregates_only=true");
  std::vector<char*> args(argv, argv + argc);
  for (std::string& d : defaults) args.push_back(d.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);

  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::RatioReporter reporter(DRAVIC_BENCH_ISATTY(stdout) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
