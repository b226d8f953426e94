// The cost model of the noncentral cumulative and of the driver's searches:
// what one evaluation costs besides its sum (the fixed cost), what one term
// of the sum costs (the step cost), how many terms an evaluation sums and how
// many evaluations a search makes, per workload of the benchmark grid; and
// the time of one evaluation against the noncentrality, up to just below
// 2^32.
//
// The times are of the exported routines (the shared library, as users call
// it): cumchn_ for a whole evaluation, and for the fixed cost the work at the
// centre through the exported routines that do it: one cumchi_ at df + 2m,
// two alngam_, two log and two exp. The step cost is the rest divided by the
// terms. The counts come from the library's internal interface, built here
// as a static copy of its sources: the terms an evaluation sums, and a replay
// of the driver's search with the driver's own pieces (solvers, tail bound,
// memo of repeated points) that counts the values requested, those the memo
// answers, those the tail bound settles and the mixture evaluations left; a
// replay counts only where it lands on the very value cdfchn_ returns.
//
// Each time is the smallest of several repetitions of a loop over the
// points, divided by the points: the least disturbed figure on a shared
// machine. Output: a table on the console; with a path, a CSV file of every
// row (what tools/render_performance.py reads).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dravic.h"
#include "driver/search_memo.h"
#include "driver/tail_bound.h"
#include "noncentral/cumchn.h"
#include "solvers/inversion_search.h"
#include "solvers/zero_finder.h"
#include "workloads.h"

namespace {

using bench::NoncentralPoint;

constexpr int kRepetitions = 15;

template <class F>
double seconds_per_point(std::size_t points, F f) {
  double best = 1e300;
  for (int r = 0; r < kRepetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, s);
  }
  return best / static_cast<double>(points);
}

volatile double g_sink = 0.0;

double cumchn_p(double x, double df, double nonc) {
  double p = 0.0;
  double q = 0.0;
  cumchn_(&x, &df, &nonc, &p, &q);
  return p;
}

// The centre's fixed work of one evaluation, through the exported routines
// and the platform's log and exp: the central pair at df + 2m, the Poisson
// weight of m and the term at the centre.
double centre_work(double x, double df, double nonc) {
  const double lambda = nonc * 0.5;
  const double m = std::max(1.0, std::floor(lambda));
  double a = m + 1.0;
  const double weight = std::exp(m * std::log(lambda) - lambda - alngam_(&a));
  double central_df = df + 2.0 * m;
  double p = 0.0;
  double q = 0.0;
  cumchi_(&x, &central_df, &p, &q);
  double d1 = central_df * 0.5 + 1.0;
  const double term = std::exp((d1 - 1.0) * std::log(x * 0.5) - x * 0.5 - alngam_(&d1));
  return weight + p + term;
}

std::int64_t terms_of(double x, double df, double nonc) {
  std::int64_t terms = 0;
  dravic::noncentral_cumulative(x, df, nonc, terms);
  return terms;
}

struct Row {
  std::string section;  // "cdf" or a search
  std::string workload;
  double points;
  double ns_per_evaluation;
  double fixed_ns;
  double terms;
  double step_ns;
  // Searches only: per search.
  double requested;
  double memo;
  double settled;
  double evaluations;
  double ns_per_search;
};

Row cdf_row(const std::string& workload, const std::vector<NoncentralPoint>& points) {
  Row row{"cdf", workload, static_cast<double>(points.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double terms = 0.0;
  for (const NoncentralPoint& g : points) terms += static_cast<double>(terms_of(g.x, g.df, g.nonc));
  row.terms = terms / row.points;
  row.ns_per_evaluation = 1e9 * seconds_per_point(points.size(), [&] {
                            double s = 0.0;
                            for (const NoncentralPoint& g : points)
                              s += cumchn_p(g.x, g.df, g.nonc);
                            g_sink = s;
                          });
  row.fixed_ns = 1e9 * seconds_per_point(points.size(), [&] {
                   double s = 0.0;
                   for (const NoncentralPoint& g : points) s += centre_work(g.x, g.df, g.nonc);
                   g_sink = s;
                 });
  row.step_ns = row.terms > 0.0 ? (row.ns_per_evaluation - row.fixed_ns) / row.terms : 0.0;
  return row;
}

struct SearchCount {
  int requested = 0;
  int memo = 0;
  int settled = 0;
  int evaluations = 0;
  std::int64_t terms = 0;
  double sought = 0.0;
  int status = 0;
};

// The driver's search for `which`, replayed with its own pieces.
SearchCount replay(int which, double p, double x, double df, double nonc) {
  double* sought = which == 2 ? &x : which == 3 ? &df : &nonc;
  const double lower = which == 3 ? 1e-300 : 0.0;
  const double upper = which == 4 ? 10000.0 : 1e300;
  dravic::InversionSearch search{};
  dravic::ZeroFinder zero_finder{};
  *sought = 5.0;
  dravic::start_inversion_search(search, lower, upper, 0.5, 0.5, 5.0, 1e-50, 1e-8);
  SearchCount count;
  int status = 0;
  double fx = 0.0;
  int at_lower = 0;
  int f_high = 0;
  dravic::SearchMemo memo;
  dravic::inversion_search_step(search, zero_finder, status, *sought, fx, at_lower, f_high);
  while (status == 1) {
    ++count.requested;
    std::optional<double> value = memo.find(*sought);
    if (value) {
      ++count.memo;
    } else {
      value = dravic::settled_search_value(x, df, nonc, p);
      if (value) {
        ++count.settled;
      } else {
        ++count.evaluations;
        std::int64_t terms = 0;
        value = dravic::noncentral_cumulative(x, df, nonc, terms).p - p;
        count.terms += terms;
      }
      memo.store(*sought, *value);
    }
    fx = *value;
    dravic::inversion_search_step(search, zero_finder, status, *sought, fx, at_lower, f_high);
  }
  count.sought = *sought;
  count.status = status;
  return count;
}

double cdfchn_solve(int which, double p, double x, double df, double nonc) {
  double q = 0.0;
  double bound = 0.0;
  int status = 0;
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
  return which == 2 ? x : which == 3 ? df : nonc;
}

std::optional<Row> search_row(const std::string& workload, int which,
                              const std::vector<NoncentralPoint>& grid) {
  Row row{"search", workload, static_cast<double>(grid.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::int64_t terms = 0;
  for (const NoncentralPoint& g : grid) {
    const SearchCount c = replay(which, g.p, g.x, g.df, g.nonc);
    const double direct = cdfchn_solve(which, g.p, g.x, g.df, g.nonc);
    if (c.status != 0 || !(c.sought == direct)) {  // exact: the same steps give the same value
      std::fprintf(stderr, "note: the replay of which %d differs from cdfchn_\n", which);
      return std::nullopt;
    }
    row.requested += c.requested;
    row.memo += c.memo;
    row.settled += c.settled;
    row.evaluations += c.evaluations;
    terms += c.terms;
  }
  row.terms = row.evaluations > 0.0 ? static_cast<double>(terms) / row.evaluations : 0.0;
  row.requested /= row.points;
  row.memo /= row.points;
  row.settled /= row.points;
  row.evaluations /= row.points;
  row.ns_per_search = 1e9 * seconds_per_point(grid.size(), [&] {
                        double s = 0.0;
                        for (const NoncentralPoint& g : grid)
                          s += cdfchn_solve(which, g.p, g.x, g.df, g.nonc);
                        g_sink = s;
                      });
  row.ns_per_evaluation = row.ns_per_search / row.evaluations;
  return row;
}

// One evaluation at the mean, df = 3, against the noncentrality.
std::vector<Row> sweep_rows() {
  std::vector<Row> rows;
  const std::array<double, 12> noncs = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5,
                                        1e6, 1e7,  1e8,   1e9, 3e9, 4294934528.0};
  for (double nonc : noncs) {
    const double df = 3.0;
    const double x = df + nonc;
    char name[32];
    std::snprintf(name, sizeof name, "%.10g", nonc);
    Row row{"sweep", name, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    row.terms = static_cast<double>(terms_of(x, df, nonc));
    row.ns_per_evaluation = 1e9 * seconds_per_point(1, [&] { g_sink = cumchn_p(x, df, nonc); });
    row.fixed_ns = 1e9 * seconds_per_point(1, [&] { g_sink = centre_work(x, df, nonc); });
    // No terms where the quadrature serves: no cost per term either.
    row.step_ns = row.terms > 0.0 ? (row.ns_per_evaluation - row.fixed_ns) / row.terms : 0.0;
    rows.push_back(row);
  }
  return rows;
}

// The least-squares slope of log(y) against log(nonc) over the sweep rows
// with nonc >= 1e4 (for the terms, those with terms: none where the
// quadrature serves, and then NaN).
double sweep_slope(const std::vector<Row>& rows, bool of_time) {
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  int n = 0;
  for (const Row& r : rows) {
    const double nonc = std::stod(r.workload);
    if (nonc < 1e4 || !(of_time || r.terms > 0.0)) continue;
    const double lx = std::log(nonc);
    const double ly = std::log(of_time ? r.ns_per_evaluation : r.terms);
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
    ++n;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<NoncentralPoint> grid = bench::noncentral_grid();
  std::vector<Row> rows;
  rows.push_back(cdf_row("cdf", grid));
  std::vector<double> noncs;
  for (const NoncentralPoint& g : grid)
    if (std::find(noncs.begin(), noncs.end(), g.nonc) == noncs.end()) noncs.push_back(g.nonc);
  for (double nonc : noncs) {
    std::vector<NoncentralPoint> band;
    for (const NoncentralPoint& g : grid)
      if (g.nonc == nonc) band.push_back(g);  // exact: the grid's own values
    char name[32];
    std::snprintf(name, sizeof name, "cdf_nonc_%g", nonc);
    rows.push_back(cdf_row(name, band));
  }
  for (int which = 2; which <= 4; ++which) {
    const char* names[] = {"inverse_x", "inverse_df", "inverse_nonc"};
    if (std::optional<Row> r = search_row(names[which - 2], which, grid)) rows.push_back(*r);
  }
  const std::vector<Row> sweep = sweep_rows();
  rows.insert(rows.end(), sweep.begin(), sweep.end());

  std::printf("%-8s %-16s %9s %9s %9s %9s %9s %9s %9s %9s %11s\n", "section", "workload", "ns/eval",
              "fixed ns", "terms", "step ns", "requested", "memo", "settled", "evals", "ns/search");
  for (const Row& r : rows)
    std::printf("%-8s %-16s %9.1f %9.1f %9.1f %9.2f %9.2f %9.2f %9.2f %9.2f %11.1f\n",
                r.section.c_str(), r.workload.c_str(), r.ns_per_evaluation, r.fixed_ns, r.terms,
                r.step_ns, r.requested, r.memo, r.settled, r.evaluations, r.ns_per_search);
  const double time_slope = sweep_slope(sweep, true);
  const double terms_slope = sweep_slope(sweep, false);
  std::printf("slope of log(time) against log(nonc), nonc >= 1e4: %.3f; of log(terms): %.3f\n",
              time_slope, terms_slope);

  if (argc > 1) {
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    }
    std::fprintf(out,
                 "section,workload,points,ns_per_evaluation,fixed_ns,terms,step_ns,requested,"
                 "memo,settled,evaluations,ns_per_search\n");
    for (const Row& r : rows)
      std::fprintf(out, "%s,%s,%g,%.2f,%.2f,%.2f,%.3f,%.3f,%.3f,%.3f,%.3f,%.1f\n",
                   r.section.c_str(), r.workload.c_str(), r.points, r.ns_per_evaluation, r.fixed_ns,
                   r.terms, r.step_ns, r.requested, r.memo, r.settled, r.evaluations,
                   r.ns_per_search);
    // The two slopes in the ns_per_evaluation column.
    std::fprintf(out, "slope,time,,%.4f,,,,,,,,\nslope,terms,,%.4f,,,,,,,,\n", time_slope,
                 terms_slope);
    std::fclose(out);
  }
  return 0;
}
