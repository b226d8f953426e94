/*
 * Gathers medians while the benchmarks run and turns them into a table at the end. ReportRuns
 * hands each batch to the console reporter, then appends its median aggregates to medians_;
 * Finalize sorts that list and prints it. Runs without repetitions yield no aggregates, so the
 * list stays empty and no table appears.
 */
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

// A name shorter than six characters compares unequal, as compare clamps the length.
bool is_dravic(const std::string& implementation) {
  return implementation.compare(0, 6, "dravic") == 0;
}

// CPU seconds per iteration of a run (for an aggregate, its aggregated
// value).
double seconds_per_iteration(const benchmark::BenchmarkReporter::Run& run) {
  // The multiplier is units per second: 250 ns / 1e9 gives 2.5e-7 s.
  return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
    const std::string& name = run.run_name.function_name;
    const std::size_t slash = name.find('/');
    // Only the first slash splits; later ones stay in the implementation's name.
    if (slash == std::string::npos) continue;
    // Stays 1 without a positive counter, which also keeps the division below from dividing by
    // zero.
    double points = 1.0;
    const auto counter = run.counters.find("points");
    if (counter != run.counters.end() && counter->second.value > 0.0)
      points = counter->second.value;
    medians_.push_back({name.substr(0, slash), name.substr(slash + 1),
                        seconds_per_iteration(run) / points, run.family_index});
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  if (medians_.empty()) return;
  std::FILE* out = stdout;
  std::fprintf(out,
               "\nMedian CPU time per evaluation and ratios dravic/peer (below 1: dravic "
               "faster)\n");
  // Registration order, whatever order the interleaved repetitions ended in.
  std::sort(medians_.begin(), medians_.end(),
            [](const Median& a, const Median& b) { return a.family < b.family; });
  // Distinct workloads in order of first appearance, hence the sort beforehand.
  std::vector<std::string> workloads;
  for (const Median& m : medians_) {
    bool seen = false;
    for (const std::string& w : workloads) seen = seen || w == m.workload;
    if (!seen) workloads.push_back(m.workload);
  }
  for (const std::string& workload : workloads) {
    for (const Median& ours : medians_) {
      // A workload with no dravic entry prints no line.
      if (ours.workload != workload || !is_dravic(ours.implementation)) continue;
      std::fprintf(out, "%-26s %-18s %10.1f ns", workload.c_str(), ours.implementation.c_str(),
                   ours.seconds_per_point * 1e9);
      for (const Median& peer : medians_) {
        if (peer.workload != workload || is_dravic(peer.implementation)) continue;
        std::fprintf(out, "   %s %.3g (%.1f ns)", peer.implementation.c_str(),
                     ours.seconds_per_point / peer.seconds_per_point, peer.seconds_per_point * 1e9);
      }
      std::fprintf(out, "\n");
    }
  }
  std::fflush(out);
}

}  // namespace bench
