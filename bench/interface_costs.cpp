// The cost of the C++ interface's density, deep log tails and inverses
// against its tails, at noncentralities from 10 to 4e9, with Boost.Math's
// double-precision policy beside them: the table "The interface's functions
// against the tails" of docs/performance.md.
//
// Points: df = 5 and x at the mean and at the mean plus 10 standard
// deviations, at nonc 10, 1e4, 1e6, 1e8 and 4e9; the inverses from the p and
// the q of those points (from p at the mean only: at mean + 10 sd p rounds
// to 1), the deep log tails at the x where ln q is about -1000 (below
// 2^-1022). Timing: every workload of a column runs in turn, 11 rounds, each
// at least 20 ms of repeated calls; the median per call over the rounds.
// The output is a markdown table of each function's median divided by the
// tails' median at the same points (and Boost's, also divided by dravic's
// tails), with the tails' own median in microseconds.
//
// Usage: dravic_interface_costs [rounds]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <dravic/ncx2.hpp>

#include "peers.h"

namespace {

constexpr std::array<double, 5> kNoncs = {10.0, 1e4, 1e6, 1e8, 4e9};
constexpr double kDf = 5.0;
constexpr double kDeepLogQ = -1000.0;

struct Workload {
  std::string name;
  std::vector<std::function<double()>> calls;  // one per point
};

// The median over rounds of the time per call of each workload, in
// microseconds, the workloads interleaved within each round.
std::vector<double> medians(const std::vector<Workload>& ws, int rounds) {
  std::vector<std::vector<double>> times(ws.size());
  volatile double sink = 0.0;
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t w = 0; w < ws.size(); ++w) {
      const auto start = std::chrono::steady_clock::now();
      long calls = 0;
      std::chrono::duration<double, std::micro> elapsed{};
      do {
        for (const auto& c : ws[w].calls) sink = sink + c();
        calls += static_cast<long>(ws[w].calls.size());
        elapsed = std::chrono::steady_clock::now() - start;
      } while (elapsed.count() < 20000.0);
      times[w].push_back(elapsed.count() / static_cast<double>(calls));
    }
  }
  std::vector<double> out;
  for (auto& t : times) {
    std::sort(t.begin(), t.end());
    out.push_back(t[t.size() / 2]);
  }
  return out;
}

// The x where ln q is about kDeepLogQ, by bisection on the log tail.
double deep_x(const dravic::NoncentralChiSquare& d) {
  double lo = d.df + d.nonc, hi = 2.0 * lo + 1e4;
  while (dravic::log_tails(d, hi).log_q > kDeepLogQ) hi *= 2.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (dravic::log_tails(d, mid).log_q > kDeepLogQ ? lo : hi) = mid;
  }
  return hi;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
  using dravic::Tail;
  std::vector<std::vector<double>> columns;
  std::vector<std::string> names;
  for (const double nonc : kNoncs) {
    const dravic::NoncentralChiSquare d{kDf, nonc};
    const double sd = std::sqrt(2.0 * (kDf + 2.0 * nonc));
    const double mean = kDf + nonc;
    const std::array<double, 2> xs = {mean, mean + 10.0 * sd};
    std::array<double, 2> ps{}, qs{};
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const dravic::Tails t = dravic::tails(d, xs[i]);
      ps[i] = t.p;
      qs[i] = t.q;
    }
    const double deep = deep_x(d);
    std::vector<Workload> ws;
    auto at_both = [&](const std::string& name, auto f) {
      ws.push_back(
          {name, {[=] { return f(xs[0], ps[0], qs[0]); }, [=] { return f(xs[1], ps[1], qs[1]); }}});
    };
    at_both("tails", [d](double x, double, double) { return dravic::tails(d, x).p; });
    at_both("density", [d](double x, double, double) { return dravic::density(d, x).value; });
    ws.push_back(
        {"log tails below 2^-1022", {[d, deep] { return dravic::log_tails(d, deep).log_q; }}});
    ws.push_back({"quantile from p", {[d, p = ps[0]] { return dravic::quantile(d, p).value; }}});
    at_both("quantile from q",
            [d](double, double, double q) { return dravic::quantile(d, q, Tail::upper).value; });
    ws.push_back({"find_df from p",
                  {[d, x = xs[0], p = ps[0]] { return dravic::find_df(p, x, d.nonc).value; }}});
    at_both("find_df from q", [d](double x, double, double q) {
      return dravic::find_df(q, x, d.nonc, Tail::upper).value;
    });
    ws.push_back({"find_nonc from p",
                  {[d, x = xs[0], p = ps[0]] { return dravic::find_nonc(p, x, d.df).value; }}});
    at_both("find_nonc from q", [d](double x, double, double q) {
      return dravic::find_nonc(q, x, d.df, Tail::upper).value;
    });
#if DRAVIC_BENCH_HAVE_BOOST
    using Double = bench::BoostDouble;
    at_both("Boost double: cdf",
            [d](double x, double, double) { return bench::boost_nc_cdf<Double>(x, d.df, d.nonc); });
    at_both("Boost double: pdf",
            [d](double x, double, double) { return bench::boost_nc_pdf<Double>(x, d.df, d.nonc); });
    at_both("Boost double: quantile from q", [d](double, double, double q) {
      return bench::boost_nc_upper_quantile<Double>(q, d.df, d.nonc);
    });
    at_both("Boost double: find_df from q", [d](double x, double, double q) {
      return bench::boost_nc_find_df_upper<Double>(q, x, d.nonc);
    });
    at_both("Boost double: find_nonc from q", [d](double x, double, double q) {
      return bench::boost_nc_find_nonc_upper<Double>(q, x, d.df);
    });
#endif
    columns.push_back(medians(ws, rounds));
    if (names.empty()) {
      for (const auto& w : ws) names.push_back(w.name);
    }
  }
  std::printf("| per call, relative to the tails (df 5) |");
  for (const double nonc : kNoncs) std::printf(" nonc %g |", nonc);
  std::printf("\n|---|");
  for (std::size_t i = 0; i < kNoncs.size(); ++i) std::printf("---:|");
  std::printf("\n| tails, microseconds |");
  for (const auto& c : columns) std::printf(" %.3g |", c[0]);
  std::printf("\n");
  for (std::size_t w = 1; w < names.size(); ++w) {
    std::printf("| %s |", names[w].c_str());
    for (const auto& c : columns) std::printf(" %.2f |", c[w] / c[0]);
    std::printf("\n");
  }
  return 0;
}
