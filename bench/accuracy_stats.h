// Relative-error statistics of one implementation on one slice of a
// reference table, and their rendering as a Markdown table row.
//
// A row counts when its reference value is at least 1e-300 in magnitude
// (below that a double cannot carry a relative error). An evaluation that
// gives no value (NaN, or a peer's exception) counts as a failure: it is
// beyond every threshold and enters the median as an infinite error, while
// the maximum is taken over the evaluations that gave a value.
#ifndef DRAVIC_BENCH_ACCURACY_STATS_H
#define DRAVIC_BENCH_ACCURACY_STATS_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

constexpr double kSmallestReference = 1e-300;

class ErrorStats {
 public:
  // Adds one evaluation against its reference; references below
  // kSmallestReference in magnitude (and NaN references) are skipped.
  void add(double computed, double reference);

  std::size_t rows() const { return errors_.size(); }
  std::size_t failures() const { return failures_; }
  // Rows whose relative error exceeds the threshold, failures included.
  std::size_t beyond(double threshold) const;
  double median() const;
  double max_finite() const;

 private:
  std::vector<double> errors_;
  std::size_t failures_ = 0;
};

// Statistics keyed by the labels of a table row, printed in the order the
// rows were first seen.
class Slices {
 public:
  ErrorStats& at(const std::vector<std::string>& labels);
  void print(std::FILE* out, const std::vector<std::string>& header) const;

 private:
  std::vector<std::pair<std::vector<std::string>, ErrorStats>> entries_;
};

// Prints the header of a table whose first columns are the given labels,
// followed by the statistics columns.
void print_table_header(std::FILE* out, const std::vector<std::string>& labels);

// Prints one row: the labels, then rows, median, max, counts beyond 1e-12,
// 1e-9 and 1e-6, and failures. Slices with no rows are left out.
void print_table_row(std::FILE* out, const std::vector<std::string>& labels,
                     const ErrorStats& stats);

// A relative error, or an absolute one where the reference is 0.
double relative_error(double computed, double reference);

}  // namespace bench

#endif
