/*
 * Gathers the errors of each table cell and renders them as Markdown. A caller gets a cell from
 * Slices::at, feeds it through ErrorStats::add and prints at the end; the statistics are worked
 * out from the stored errors on each request.
 */
#include "accuracy_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bench {

// For example, 2.5 against 2.0 gives 0.5 / 2.0 = 0.25.
double relative_error(double computed, double reference) {
  const double diff = std::fabs(computed - reference);
  return reference == 0.0 ? diff : diff / std::fabs(reference);  // exact test: zero reference
}

void ErrorStats::add(double computed, double reference) {
  // The reference is tested first, so a NaN result against an unusable reference is no failure.
  if (std::isnan(reference) || std::fabs(reference) < kSmallestReference) return;
  if (std::isnan(computed)) {
    ++failures_;
    // Infinity sorts last and exceeds any finite threshold, so median and beyond need no special
    // case for failures.
    errors_.push_back(std::numeric_limits<double>::infinity());
    return;
  }
  errors_.push_back(relative_error(computed, reference));
}

std::size_t ErrorStats::beyond(double threshold) const {
  return static_cast<std::size_t>(std::count_if(errors_.begin(), errors_.end(),
                                                [threshold](double e) { return e > threshold; }));
}

// Sorts a copy, since the method is const. Errors 1, 3, 8 and infinity give 0.5 * (3 + 8) = 5.5;
// once half the rows have failed the median is infinite.
double ErrorStats::median() const {
  if (errors_.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::vector<double> sorted = errors_;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// Returns 0 when no error is finite, so a maximum of 0 has to be read beside the failed count.
double ErrorStats::max_finite() const {
  double worst = 0.0;
  for (double e : errors_)
    if (std::isfinite(e)) worst = std::max(worst, e);
  return worst;
}

// The reference points into a vector that may reallocate when a later call adds a new cell, so use
// it at once.
ErrorStats& Slices::at(const std::vector<std::string>& labels) {
  for (auto& entry : entries_)
    if (entry.first == labels) return entry.second;
  entries_.emplace_back(labels, ErrorStats());
  return entries_.back().second;
}

void Slices::print(std::FILE* out, const std::vector<std::string>& header) const {
  print_table_header(out, header);
  for (const auto& entry : entries_) print_table_row(out, entry.first, entry.second);
  std::fprintf(out, "\n");
}

void print_table_header(std::FILE* out, const std::vector<std::string>& labels) {
  std::string line = "|";
  std::string rule = "|";
  for (const std::string& label : labels) {
    line += " " + label + " |";
    rule += "---|";
  }
  line += " rows | median | max | > 1e-12 | > 1e-9 | > 1e-6 | failed |";
  rule += "---:|---:|---:|---:|---:|---:|---:|";
  std::fprintf(out, "%s\n%s\n", line.c_str(), rule.c_str());
}

void print_table_row(std::FILE* out, const std::vector<std::string>& labels,
                     const ErrorStats& stats) {
  // Drops cells that were seeded but never filled, whose median would be NaN.
  if (stats.rows() == 0) return;
  std::string line = "|";
  for (const std::string& label : labels) line += " " + label + " |";
  std::fprintf(out, "%s %zu | %.1e | %.1e | %zu | %zu | %zu | %zu |\n", line.c_str(), stats.rows(),
               stats.median(), stats.max_finite(), stats.beyond(1e-12), stats.beyond(1e-9),
               stats.beyond(1e-6), stats.failures());
}

}  // namespace bench
