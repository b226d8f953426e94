// The slow-input scan: the time of single cdfchn_ calls over a grid that
// reaches the far corners of what the library serves, probabilities down to
// 1e-300 and noncentralities up to just below 2^32, for every which. It
// prints the slowest calls and the slowest per noncentrality band, which is
// where the cost of one evaluation (it grows with sqrt(nonc)) and the
// number of evaluations of a search meet.
//
// A benchmark, not a test: it measures and reports, and asserts nothing.
// Run as `dravic_bench --slow_scan` or `dravic_bench --slow_scan=FILE`, which
// also writes every call to FILE as CSV (tools/make_performance_report.sh
// does).
#include "slow_scan.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dravic.h"

namespace bench {
namespace {

struct Call {
  int which;
  double p;
  double x;
  double df;
  double nonc;
  double seconds;
  int status;
};

// clang-format off
constexpr std::array<double, 10> kNonc = {1e-5, 1.0, 100.0, 1e4, 1e6, 1e7, 1e8, 1e9,
                                          4294934528.0, 4294967295.0};
constexpr std::array<double, 4> kDf = {0.1, 3.0, 1000.0, 1e6};
constexpr std::array<double, 5> kProbabilities = {1e-300, 1e-100, 1e-10, 0.5, 0.9999999999};
// x at the mean plus these many standard deviations (clipped above 0).
constexpr std::array<double, 9> kDeviations = {-40.0, -25.0, -10.0, -3.0, 0.0, 3.0, 10.0, 25.0,
                                               40.0};
constexpr std::array<double, 5> kXForNonc = {0.01, 10.0, 1000.0, 1e5, 1e7};
// clang-format on

double x_at(double df, double nonc, double deviations) {
  const double mean = df + nonc;
  const double x = mean + deviations * std::sqrt(2.0 * (df + 2.0 * nonc));
  return x > 0.0 ? x : mean * 1e-3;
}

Call timed(int which, double p, double x, double df, double nonc) {
  Call call{which, p, x, df, nonc, 0.0, 0};
  double q = 0.0;
  double bound = 0.0;
  const auto start = std::chrono::steady_clock::now();
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &call.status, &bound);
  call.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return call;
}

// One call, the sought parameter shown as "-".
void print_call(const Call& c) {
  char x[32] = "-", df[32] = "-", nonc[32] = "-";
  if (c.which != 2) std::snprintf(x, sizeof x, "%.17g", c.x);
  if (c.which != 3) std::snprintf(df, sizeof df, "%.4g", c.df);
  if (c.which != 4) std::snprintf(nonc, sizeof nonc, "%.10g", c.nonc);
  std::printf("  %10.1f us  which %d  p %-8.3g x %-22s df %-10s nonc %-14s status %d\n",
              c.seconds * 1e6, c.which, c.which == 1 ? 0.0 : c.p, x, df, nonc, c.status);
}

}  // namespace

int run_slow_scan(const char* csv_path) {
  std::vector<Call> calls;
  for (double nonc : kNonc) {
    for (double df : kDf)
      for (double d : kDeviations) calls.push_back(timed(1, 0.0, x_at(df, nonc, d), df, nonc));
    for (double p : kProbabilities) {
      for (double df : kDf) calls.push_back(timed(2, p, 0.0, df, nonc));
      // df sought: x placed as for df = 3.
      for (double d : kDeviations) calls.push_back(timed(3, p, x_at(3.0, nonc, d), 0.0, nonc));
    }
    std::fflush(stdout);
  }
  // The noncentrality search stays within 0 to 10000.
  for (double p : kProbabilities)
    for (double df : kDf)
      for (double x : kXForNonc) calls.push_back(timed(4, p, x, df, 0.0));

  if (csv_path != nullptr) {
    std::FILE* out = std::fopen(csv_path, "w");
    if (out == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", csv_path);
      return 1;
    }
    std::fprintf(out, "which,p,x,df,nonc,status,seconds\n");
    for (const Call& c : calls)
      std::fprintf(out, "%d,%.17g,%.17g,%.17g,%.17g,%d,%.9f\n", c.which, c.p, c.x, c.df, c.nonc,
                   c.status, c.seconds);
    std::fclose(out);
  }

  double total = 0.0;
  for (const Call& c : calls) total += c.seconds;
  std::printf("slow-input scan: %zu calls of cdfchn_, %.1f s in all\n", calls.size(), total);

  std::printf("slowest call per noncentrality (which 4: the noncentrality is sought, up to 1e4)\n");
  std::vector<double> bands(kNonc.begin(), kNonc.end());
  for (double band : bands) {
    const Call* slowest = nullptr;
    for (const Call& c : calls)
      if (c.which != 4 && c.nonc == band && (!slowest || c.seconds > slowest->seconds))
        slowest = &c;  // exact: the grid's own values
    if (slowest) print_call(*slowest);
  }
  const Call* slowest4 = nullptr;
  for (const Call& c : calls)
    if (c.which == 4 && (!slowest4 || c.seconds > slowest4->seconds)) slowest4 = &c;
  if (slowest4) print_call(*slowest4);

  double up_to_1e8 = 0.0;
  double up_to_limit = 0.0;
  for (const Call& c : calls) {
    const double nonc = c.which == 4 ? 1e4 : c.nonc;
    if (nonc <= 1e8) up_to_1e8 = std::max(up_to_1e8, c.seconds);
    up_to_limit = std::max(up_to_limit, c.seconds);
  }
  std::printf("slowest call: %.1f us for nonc <= 1e8, %.1f us up to 2^32\n", up_to_1e8 * 1e6,
              up_to_limit * 1e6);

  std::sort(calls.begin(), calls.end(),
            [](const Call& a, const Call& b) { return a.seconds > b.seconds; });
  std::printf("the 12 slowest calls\n");
  for (std::size_t i = 0; i < std::min<std::size_t>(12, calls.size()); ++i) print_call(calls[i]);
  return 0;
}

}  // namespace bench
