// dravic: the noncentral chi-square distribution from the command line.
//
//   dravic p    --x X --df DF --nonc NONC    prints p = P(X <= x) and q = 1 - p
//   dravic x    --p P --df DF --nonc NONC    prints the bound x
//   dravic df   --p P --x X --nonc NONC      prints the degrees of freedom
//   dravic nonc --p P --x X --df DF          prints the noncentrality
//
// --digits N sets the significant digits (1 to 17, default 17); --csv reads
// rows from standard input instead (see batch.cpp). Exit codes: 0 success,
// 1 a refused argument or a search without solution (the reason on standard
// error), 2 a usage error (unknown option, malformed number, missing value).
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>

#include "tool.h"

namespace {

using dravic_cli::KnownOptions;
using dravic_cli::Quantity;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kFooter =
    R"(Exit status: 0 on success; 1 when an argument is refused or the search
finds no solution in its range (x: 0 to 1e300; df: 1e-300 to 1e300; nonc:
0 to 10000), with the reason on standard error; 2 for a usage error.

Refusals: p must lie in [0, 1) (p = 1 has no finite solution), x must not be
negative, df must be positive, nonc must not be negative.

Batch mode (--csv): standard input holds a header line naming the known
columns, then one row per line, for example

  printf 'x,df\n10,3\n20,5\n' | dravic p --nonc 2 --csv

Each row is written back with its result (p,q or the solved parameter) and
the library's status; a known quantity without a column comes from its
option. Rows that fail have empty result fields and are reported on
standard error; the exit status is then 1.
)";

struct Subcommand {
  Quantity sought;
  const char* description;
  CLI::App* app = nullptr;
  std::map<Quantity, std::string> texts;  // the known options as given
  int digits = 17;
  bool csv = false;
};

const char* help_of(Quantity q) {
  switch (q) {
    case Quantity::p:
      return "lower-tail probability P(X <= x), in [0, 1)";
    case Quantity::x:
      return "bound of the distribution, at least 0";
    case Quantity::df:
      return "degrees of freedom, above 0";
    case Quantity::nonc:
      break;
  }
  return "noncentrality, at least 0";
}

int run(Subcommand& cmd) {
  KnownOptions known{};
  for (const auto& [q, text] : cmd.texts) {
    if (cmd.app->count(std::string("--") + dravic_cli::name_of(q)) == 0) continue;
    const std::optional<double> v = dravic_cli::parse_number(text);
    if (!v) {
      std::cerr << "dravic: malformed number for --" << dravic_cli::name_of(q) << ": '" << text
                << "'\n";
      return kExitUsage;
    }
    known[static_cast<std::size_t>(q)] = v;
  }
  if (cmd.csv)
    return dravic_cli::run_batch(cmd.sought, known, cmd.digits, std::cin, std::cout, std::cerr);

  dravic_cli::Parameters values;
  for (const auto& entry : cmd.texts) {
    const Quantity q = entry.first;
    const std::optional<double>& v = known[static_cast<std::size_t>(q)];
    if (!v) {
      std::cerr << "dravic: --" << dravic_cli::name_of(q) << " is required (or use --csv)\n";
      return kExitUsage;
    }
    dravic_cli::parameter(values, q) = *v;
  }
  dravic_cli::Outcome o = dravic_cli::solve(cmd.sought, values);
  if (o.status != 0) {
    std::cerr << "dravic: " << dravic_cli::describe(cmd.sought, o.status, o.bound) << "\n";
    return kExitFailure;
  }
  if (cmd.sought == Quantity::p) {
    std::cout << "p = " << dravic_cli::format_number(o.values.p, cmd.digits) << "\n"
              << "q = " << dravic_cli::format_number(o.q, cmd.digits) << "\n";
  } else {
    std::cout << dravic_cli::name_of(cmd.sought) << " = "
              << dravic_cli::format_number(dravic_cli::parameter(o.values, cmd.sought), cmd.digits)
              << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The noncentral chi-square distribution: given three of p = P(X <= x), x, the degrees of\n"
      "freedom df and the noncentrality nonc, computes the fourth.",
      "dravic"};
  app.footer(kFooter);
  app.require_subcommand(1);

  Subcommand commands[] = {
      {Quantity::p,
       "compute p = P(X <= x) and q = 1 - p from x, df and nonc",
       nullptr,
       {},
       17,
       false},
      {Quantity::x,
       "compute the bound x from p, df and nonc (the p-quantile)",
       nullptr,
       {},
       17,
       false},
      {Quantity::df, "compute the degrees of freedom from p, x and nonc", nullptr, {}, 17, false},
      {Quantity::nonc, "compute the noncentrality from p, x and df", nullptr, {}, 17, false},
  };
  constexpr Quantity kAll[] = {Quantity::p, Quantity::x, Quantity::df, Quantity::nonc};
  for (Subcommand& cmd : commands) {
    cmd.app = app.add_subcommand(dravic_cli::name_of(cmd.sought), cmd.description);
    for (Quantity q : kAll) {
      if (q == cmd.sought) continue;
      cmd.app->add_option(std::string("--") + dravic_cli::name_of(q), cmd.texts[q], help_of(q))
          ->type_name("NUMBER");
    }
    cmd.app->add_option("--digits", cmd.digits, "significant digits of the results (1 to 17)")
        ->check(CLI::Range(1, 17))
        ->default_val(17);
    cmd.app->add_flag("--csv", cmd.csv,
                      "read a header and rows of known values from standard input");
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kExitUsage;
  }
  for (Subcommand& cmd : commands) {
    if (cmd.app->parsed()) return run(cmd);
  }
  return kExitUsage;
}
