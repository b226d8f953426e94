// A console reporter that, besides the usual lines, keeps the median of each
// benchmark and at the end prints, per workload, the ratio of each dravic
// variant's median time to each peer's: below 1 means dravic is faster.
//
// Benchmarks are named "<workload>/<implementation>"; implementations whose
// name starts with "dravic" are the library's, every other one is a peer.
// A counter "points" holds the number of evaluations per iteration, so the
// table also gives the median time of one evaluation.
#ifndef DRAVIC_BENCH_RATIO_REPORTER_H
#define DRAVIC_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

 private:
  struct Median {
    std::string workload;
    std::string implementation;
    double seconds_per_point;
    std::int64_t family;  // registration order
  };
  std::vector<Median> medians_;
};

}  // namespace bench

#endif
