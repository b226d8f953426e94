// The accuracy report's sections on the incomplete gamma ratio and the
// elementary functions (see accuracy_report.cpp for the whole report).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "accuracy_sections.h"
#include "accuracy_stats.h"
#include "dravic_calls.h"
#include "peers.h"
#include "test_support.h"

namespace bench {
namespace {

using dravic_test::ReferenceTable;

// Both bounds are half-open, so 1.0 falls in the middle range and 20.0 in the last. The returned
// text is part of the slice key, so the seeding and the filling in gratio_report meet in the same
// cells only because both call this function.
std::string shape_range(double a) {
  if (a < 1.0) return "a < 1";
  if (a < 20.0) return "1 <= a < 20";
  return "a >= 20";
}

// The numbers are those of the routine column in special.csv and must stay in step with the names
// map in special_report. The default case takes any number besides 1 to 7, so a caller has to
// reject unknown ones first. x is a by-value copy, which gives the pointer-taking routines an
// address to read.
double dravic_special(int routine, double x) {
  switch (routine) {
    case 1:
      return dravic_erf(x);
    case 2:
      return dravic_erfc(x);
    case 3:
      return dravic_erfc_scaled(x);
    case 4:
      return gamma_(&x);
    case 5:
      return gam1_(&x);
    case 6:
      return alngam_(&x);
    case 7:
      return rexp_(&x);
    default:
      return rlog_(&x);
  }
}

}  // namespace

void gratio_report(std::FILE* out) {
  const ReferenceTable table("gratio.csv");
  const std::size_t ca = table.column("a");
  const std::size_t cx = table.column("x");
  const std::size_t cp = table.column("p");
  const std::size_t cq = table.column("q");
  using GammaFn = std::function<double(double, double)>;
  // Each label carries two functions, P first and Q second; the filling loop relies on that order.
  std::vector<std::pair<std::string, std::pair<GammaFn, GammaFn>>> impls = {
      {"dravic gratio_ (level 1)", {dravic_gratio_p, dravic_gratio_q}}};
#if DRAVIC_BENCH_HAVE_BOOST
  impls.push_back({"Boost default", {boost_gamma_p<BoostDefault>, boost_gamma_q<BoostDefault>}});
  impls.push_back({"Boost double", {boost_gamma_p<BoostDouble>, boost_gamma_q<BoostDouble>}});
#endif
#if DRAVIC_BENCH_HAVE_RMATH
  impls.push_back({"R pgamma", {rmath_gamma_p, rmath_gamma_q}});
#endif
  Slices slices;
  // Slices prints cells in the order they were created, so the cells are created here before any
  // row is read. 0.5, 2.0 and 50.0 stand for one shape range each; a range added to shape_range
  // needs a value here too, or its cells would be appended at the end as rows turn up.
  for (double a : {0.5, 2.0, 50.0})
    for (const char* ratio : {"p", "q"})
      for (const auto& impl : impls) slices.at({shape_range(a), ratio, impl.first});
  for (const auto& impl : impls) {
    for (const std::vector<double>& row : table.rows()) {
      const double a = row[ca], x = row[cx];
      slices.at({shape_range(a), "p", impl.first}).add(impl.second.first(a, x), row[cp]);
      slices.at({shape_range(a), "q", impl.first}).add(impl.second.second(a, x), row[cq]);
    }
  }
  // This counts the rows of the file; a slice can count fewer, since ErrorStats::add skips
  // references that are NaN or too small.
  std::fprintf(out, "### Incomplete gamma ratio (tests/data/gratio.csv, %zu rows)\n\n",
               table.size());
  slices.print(out, {"shape", "ratio", "implementation"});
}

void special_report(std::FILE* out) {
  const ReferenceTable table("special.csv");
  const std::size_t croutine = table.column("routine");
  const std::size_t cx = table.column("x");
  const std::size_t cref = table.column("reference");
  // The map iterates by ascending key, which puts the table's rows in routine order 1 to 8.
  const std::map<int, std::string> names = {
      {1, "erf_"},  {2, "erfc1_ (plain)"}, {3, "erfc1_ (scaled)"}, {4, "gamma_"},
      {5, "gam1_"}, {6, "alngam_"},        {7, "rexp_"},           {8, "rlog_"}};
  using SpecialFn = std::function<double(int, double)>;
  // The label "dravic" is compared literally in the filling loop; under another label routines 4
  // to 8 would be skipped for it as well.
  std::vector<std::pair<std::string, SpecialFn>> impls = {
      {"dravic", [](int r, double x) { return dravic_special(r, x); }}};
#if DRAVIC_BENCH_HAVE_BOOST
  // Boost's counterparts; NaN where it has none, so the row is not counted.
  impls.push_back({"Boost default", [](int r, double x) {
                     switch (r) {
                       case 1:
                         return boost_erf<BoostDefault>(x);
                       case 2:
                         return boost_erfc<BoostDefault>(x);
                       case 3:
                         return boost_erfc_scaled<BoostDefault>(x);
                       default:
                         return kNaN;
                     }
                   }});
  impls.push_back({"Boost double", [](int r, double x) {
                     switch (r) {
                       case 1:
                         return boost_erf<BoostDouble>(x);
                       case 2:
                         return boost_erfc<BoostDouble>(x);
                       case 3:
                         return boost_erfc_scaled<BoostDouble>(x);
                       default:
                         return kNaN;
                     }
                   }});
#endif
  Slices slices;
  // Peers get cells for routines 4 to 8 too; these stay empty, and print_table_row leaves them
  // out.
  for (const auto& name : names)
    for (const auto& impl : impls) slices.at({name.second, impl.first});
  for (const auto& impl : impls) {
    for (const std::vector<double>& row : table.rows()) {
      const int routine = static_cast<int>(row[croutine]);
      const auto name = names.find(routine);
      // Without this check an unknown number would reach the default case of dravic_special and be
      // evaluated as rlog_.
      if (name == names.end()) continue;
      // ErrorStats::add books a NaN result as a failure, so the routines without a peer
      // counterpart are passed over before the call.
      if (impl.first != "dravic" && routine > 3) continue;
      slices.at({name->second, impl.first}).add(impl.second(routine, row[cx]), row[cref]);
    }
  }
  std::fprintf(out, "### Elementary functions (tests/data/special.csv, %zu rows)\n\n",
               table.size());
  slices.print(out, {"routine", "implementation"});
}

}  // namespace bench
