// The C++ side of python/bench/bench.py: the C++ interface's batch loop on
// one thread, timed over the inputs the Python benchmark gives the ufuncs
// (x evenly spaced over [0.01, 60], or p over [1e-6, 1 - 1e-6], df 3, nonc 10).
// Prints the best time per element in nanoseconds over the repetitions.
//
// Usage: batch_timing cdf|sf|ppf elements repetitions
#include <dravic/ncx2.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// As numpy.linspace(first, last, n): first + i * step, the last point exact.
std::vector<double> linspace(double first, double last, std::size_t n) {
  std::vector<double> v(n);
  const double step = (last - first) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) v[i] = first + static_cast<double>(i) * step;
  v[n - 1] = last;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: batch_timing cdf|sf|ppf elements repetitions\n");
    return 2;
  }
  const char* what = argv[1];
  const std::size_t n = std::strtoull(argv[2], nullptr, 10);
  const int repetitions = std::atoi(argv[3]);
  if (n < 2 || repetitions < 1) return 2;
  const bool quantile = std::strcmp(what, "ppf") == 0;
  const std::vector<double> in = quantile ? linspace(1e-6, 1.0 - 1e-6, n) : linspace(0.01, 60.0, n);
  std::vector<dravic::Tails> tails(quantile ? 0 : n);
  std::vector<dravic::Inverse> inverses(quantile ? n : 0);
  double checksum = 0.0;
  double best = 1e300;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (quantile) {
      dravic::quantile(in, 3.0, 10.0, inverses);
    } else {
      dravic::tails(in, 3.0, 10.0, tails);
    }
    const auto stop = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count());
    // The sequential sum of the results, one double per row, as the
    // Python side sums the ufunc's output.
    checksum = 0.0;
    if (quantile) {
      for (const dravic::Inverse& v : inverses) checksum += v.value;
    } else if (std::strcmp(what, "sf") == 0) {
      for (const dravic::Tails& t : tails) checksum += t.q;
    } else {
      for (const dravic::Tails& t : tails) checksum += t.p;
    }
  }
  std::printf("%.3f %.17g\n", best / static_cast<double>(n), checksum);
  return 0;
}
