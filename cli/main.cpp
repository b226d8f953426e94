// dravic: the noncentral chi-square distribution from the command line.
//
//   dravic p    --x X --df DF --nonc NONC          prints p = P(X <= x) and q = P(X > x)
//   dravic x    --p P (or --q Q) --df DF --nonc NONC   prints the bound x
//   dravic df   --p P (or --q Q) --x X --nonc NONC     prints the degrees of freedom
//   dravic nonc --p P (or --q Q) --x X --df DF         prints the noncentrality
//   dravic --version                                prints the project's version
//
// The tool is a client of the library's C++ interface (include/dravic/ncx2.hpp):
// its inverses to full precision, their error bounds and its digit policy.
// --digits N caps the significant digits (1 to 17, default 17; x, df and nonc
// print only the digits that every value within the error bound shares);
// --tolerance driver keeps the C driver's answer of an inverse; --csv reads
// rows from files or standard input instead (batch.cpp), --jobs N computing
// them on N threads, --delimiter C for TSV and other delimiters. An option
// that does nothing in the chosen mode is refused. Every message, the
// argument parser's included, is one line "dravic: ..." on standard error.
// The exit codes are those of tool.h, stated in --help.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tool.h"

namespace {

using dravic_cli::Quantity;

constexpr int kMaxJobs = 256;

#ifndef DRAVIC_TOOL_VERSION
#error "DRAVIC_TOOL_VERSION: the project's version, from VERSION through CMake"
#endif

const std::string& footer() {
  static const std::string text = std::string(R"(Domain: )") + dravic_cli::kDomain + R"(.
For p, x may be any number (x <= 0 gives p = 0) and df may be 0. A value
outside the domain is refused, or, where the distribution is not defined,
reported as an error, never printed as a result. The searches look for x in
0 to 1.8e308, df in 1e-300 to 1e300 and nonc in 0 to 2^32.

Numbers: one rule for options and CSV fields alike: an optional sign,
digits with an optional decimal point and an optional exponent (1e-200,
.5, 5., +3E2), spaces or tabs around it allowed, nothing else (no
hexadecimal, inf, nan or thousands separators). A number that overflows a
double, or that is not zero but would read as 0 (1e-400), is refused;
subnormals such as 1e-310 are read as they are.

Precision: p and q are accurate to 1e-13 relative wherever the tail is at
least 1e-300 (every nonc below 2^32, df up to 1e6), and carry --digits
significant digits. x, df and nonc are solved from p or from q (an upper
quantile from q itself, however small) to the accuracy that the cumulative
allows, with a bound on their error from the problem's conditioning; they
print only the digits that every value within that bound shares, at most
--digits. Each takes a few evaluations of the cumulative with its slope,
at a cost that does not grow with nonc (docs/performance.md); where the
distribution is a step between neighbouring doubles (df above about 1e20
at large nonc) x and df are read off the doubles about the step.
--tolerance driver keeps the
answer of the library's driver cdfchn_ (relative tolerance 1e-8, from
p = 1 - q, x up to 1e300 and nonc up to 10000), again with only the digits
that its distance from the full-precision answer leaves right.

Exit status: 0 on success; 1 when an argument is refused, the search finds
no solution in its range, the distribution is not defined at the values, or
the values leave the answer undetermined (not even its first digit is
known, or it lies below the smallest double); in batch mode when any row
fails; the reason goes to standard error;
2 for a usage error (unknown subcommand or option, an option the mode does
not use, malformed or out-of-range number, bad CSV header);
3 for an input or output error (an input unreadable, a failed write such
as a full disk or a closed pipe).

Batch mode (--csv [FILE...]): each FILE in turn, - or none for standard
input, holds comma-separated values (RFC 4180: quoted fields, CRLF line ends
and a UTF-8 byte-order mark are understood; --delimiter tab, or another
single byte, for TSV and the like, written back with the same delimiter):
a header, then one row per record, for example

  printf 'x,df\n10,3\n20,5\n' | dravic p --nonc 2 --csv
  printf 'id,q,nonc\na,1e-200,10\nb,0.05,2\n' | dravic x --df 3 --csv
  dravic p --nonc 2 --csv --delimiter tab first.tsv second.tsv

The header's columns named after the known quantities (p or q for an
inverse) are read; every other column passes through. A known quantity
without a column comes from its option (not both). Each row is written back
with its own fields in place as they came (quoted where CSV needs it), then
its result (p,q or the solved parameter), the library's status (0 solved;
-2, -4, -5, -6 a refused p or q, x, df, nonc; 1 or 2 no solution below or
above the range; 3 not defined) and an error column, in the order of the
input; fields beyond the header's columns follow the error column. Each
input has its own header, and one header is written, from the first input
with one; an input without a header (empty) gives nothing. A row that fails
(blank rows included) keeps its fields, has empty result fields and its
reason in the error column, and is reported on standard error with its line
number; records are at most 64 KiB. --jobs N computes the rows on N threads
(default: the machine's hardware threads); the output is the same for every
N. While standard error is a terminal and standard output is not, a long
batch shows its progress on standard error (--no-progress: never).
)";
  return text;
}

struct Subcommand {
  Subcommand(Quantity q, const char* text) : sought(q), description(text) {}
  Quantity sought;
  const char* description;
  CLI::App* app = nullptr;
  std::array<std::string, 5> texts{};  // the known options as given
  std::string digits = "17";
  std::string jobs;
  std::string tolerance = "full";
  std::string delimiter = ",";
  bool csv = false;
  bool no_progress = false;
  std::vector<std::string> files;
};

void message(const std::string& text) { std::cerr << "dravic: " << text << "\n"; }

// The known quantities a subcommand takes as options: x, df and nonc for p;
// p or q and two of x, df, nonc for an inverse.
bool takes_option(Quantity sought, Quantity q) {
  if (q == sought) return false;
  if (sought == Quantity::p) return q != Quantity::q;
  return true;
}

// Standard output as the tool leaves it: flushed, or a message and the exit
// code for a failed write.
int finish_output(int code) {
  std::cout.flush();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
    const int e = errno != 0 ? errno : EIO;
    std::cerr << dravic_cli::write_error(e);
    return dravic_cli::kExitIo;
  }
  return code;
}

// An option given where it does nothing: its message, or empty.
std::string unused_option(const Subcommand& cmd) {
  if (cmd.sought == Quantity::p && cmd.app->count("--tolerance") != 0)
    return "--tolerance applies to the inverses (x, df, nonc), not to p";
  if (cmd.csv) return {};
  for (const char* option : {"--jobs", "--delimiter", "--no-progress"}) {
    if (cmd.app->count(option) != 0) return std::string(option) + " applies only with --csv";
  }
  if (!cmd.files.empty())
    return "'" + dravic_cli::quoted_prefix(cmd.files.front(), 40) +
           "': input files are read only with --csv";
  return {};
}

// The delimiter of --delimiter: "tab" or one byte that is neither a quote,
// a line end nor a character of numbers.
std::optional<char> parse_delimiter(const std::string& text) {
  if (text == "tab") return '\t';
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c == '"' || c == '\r' || c == '\n' || c == '.' || c == '+' || c == '-' || c == 'e' ||
      c == 'E' || (c >= '0' && c <= '9'))
    return std::nullopt;
  return c;
}

int run(Subcommand& cmd) {
  if (const std::string unused = unused_option(cmd); !unused.empty()) {
    message(unused);
    return dravic_cli::kExitUsage;
  }
  dravic_cli::BatchOptions options;
  options.sought = cmd.sought;
  for (Quantity q : dravic_cli::kQuantities) {
    const std::string option = std::string("--") + dravic_cli::name_of(q);
    if (!takes_option(cmd.sought, q) || cmd.app->count(option) == 0) continue;
    const std::string& text = cmd.texts[dravic_cli::index_of(q)];
    const dravic_cli::ParsedNumber v = dravic_cli::parse_number(text);
    if (v.error == dravic_cli::NumberError::malformed) {
      message("malformed number for " + option + ": '" + dravic_cli::quoted_prefix(text, 40) + "'");
      return dravic_cli::kExitUsage;
    }
    if (v.error != dravic_cli::NumberError::none) {
      message(option + " " + dravic_cli::quoted_prefix(text, 40) + " " +
              dravic_cli::number_range_reason(v.error));
      return dravic_cli::kExitUsage;
    }
    options.fixed[dravic_cli::index_of(q)] = v.value;
  }
  if (options.fixed[dravic_cli::index_of(Quantity::p)] &&
      options.fixed[dravic_cli::index_of(Quantity::q)]) {
    message("--p and --q are both given: give one of them");
    return dravic_cli::kExitUsage;
  }
  const std::optional<int> digits = dravic_cli::parse_whole(cmd.digits, 1, 17);
  if (!digits) {
    message("--digits must be a whole number from 1 to 17, not '" +
            dravic_cli::quoted_prefix(cmd.digits, 40) + "'");
    return dravic_cli::kExitUsage;
  }
  options.digits = *digits;
  if (cmd.tolerance == "full") {
    options.precision = dravic_cli::Precision::full;
  } else if (cmd.tolerance == "driver") {
    options.precision = dravic_cli::Precision::driver;
  } else {
    message("--tolerance must be full or driver, not '" +
            dravic_cli::quoted_prefix(cmd.tolerance, 40) + "'");
    return dravic_cli::kExitUsage;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  options.jobs = hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, kMaxJobs));
  if (cmd.app->count("--jobs") != 0) {
    const std::optional<int> jobs = dravic_cli::parse_whole(cmd.jobs, 1, kMaxJobs);
    if (!jobs) {
      message("--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" +
              dravic_cli::quoted_prefix(cmd.jobs, 40) + "'");
      return dravic_cli::kExitUsage;
    }
    options.jobs = *jobs;
  }
  const std::optional<char> delimiter = parse_delimiter(cmd.delimiter);
  if (!delimiter) {
    message(
        "--delimiter must be tab or one byte other than a quote, a line end, a digit, '.', "
        "'+', '-', 'e' and 'E', not '" +
        dravic_cli::quoted_prefix(cmd.delimiter, 40) + "'");
    return dravic_cli::kExitUsage;
  }
  options.delimiter = *delimiter;
  options.progress = !cmd.no_progress && ::isatty(2) == 1 && ::isatty(1) != 1;
  if (cmd.csv) return dravic_cli::run_batch(options, cmd.files, 1, 2);

  dravic_cli::Parameters values;
  for (Quantity q : dravic_cli::kQuantities) {
    if (!takes_option(cmd.sought, q)) continue;
    const std::optional<double>& v = options.fixed[dravic_cli::index_of(q)];
    if (v) {
      dravic_cli::set_parameter(values, q, *v);
      continue;
    }
    // The probability of an inverse: --p or --q.
    if (q == Quantity::p && options.fixed[dravic_cli::index_of(Quantity::q)]) continue;
    if (q == Quantity::q) continue;
    message(std::string("--") + dravic_cli::name_of(q) + (q == Quantity::p ? " (or --q)" : "") +
            " is required (or use --csv)");
    return dravic_cli::kExitUsage;
  }
  const dravic_cli::Outcome o =
      dravic_cli::solve(cmd.sought, values, options.precision, options.digits);
  const std::string failure = dravic_cli::describe(cmd.sought, o);
  if (!failure.empty()) {
    message(failure);
    return dravic_cli::kExitFailure;
  }
  std::string text;
  if (cmd.sought == Quantity::p) {
    text = "p = " + dravic_cli::format_number(o.result, options.digits) +
           "\nq = " + dravic_cli::format_number(o.q, options.digits) + "\n";
  } else {
    text = std::string(dravic_cli::name_of(cmd.sought)) + " = " +
           dravic_cli::format_number(o.result, o.digits) + "\n";
  }
  if (const int e = dravic_cli::write_all(1, text); e != 0) {
    std::cerr << dravic_cli::write_error(e);
    return dravic_cli::kExitIo;
  }
  return dravic_cli::kExitOk;
}

// A parser error in the tool's words.
std::string parse_error_text(const CLI::ParseError& e, const std::string& command) {
  std::string what = e.what();
  const std::string see = " (see " + command + " --help)";
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // "The following argument(s) was/were not expected: A B"
    const std::size_t colon = what.find(": ");
    const std::string extras = colon == std::string::npos ? what : what.substr(colon + 2);
    return "unknown option or argument: " + dravic_cli::quoted_prefix(extras, 80) + see;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--x: At Most 1 required but received 2", "--x: 1 required NUMBER missing"
    const std::string option = what.substr(0, what.find(':'));
    if (what.find("At Most") != std::string::npos || what.find("received") != std::string::npos)
      return option + " is given more than once" + see;
    return option + " needs a value" + see;
  }
  if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z' && (what.size() < 2 || what[1] > 'Z'))
    what[0] = static_cast<char>(what[0] - 'A' + 'a');
  return what + see;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The noncentral chi-square distribution: given three of p = P(X <= x) (or q = P(X > x)),\n"
      "x, the degrees of freedom df and the noncentrality nonc, computes the fourth.",
      "dravic"};
  app.footer(footer());
  app.require_subcommand(0, 1);
  bool version = false;
  app.add_flag("--version", version, "print the version (" DRAVIC_TOOL_VERSION ") and exit");

  Subcommand commands[] = {
      {Quantity::p, "compute p = P(X <= x) and q = P(X > x) from x, df and nonc"},
      {Quantity::x, "compute the bound x from p (or q), df and nonc (the quantile)"},
      {Quantity::df, "compute the degrees of freedom from p (or q), x and nonc"},
      {Quantity::nonc, "compute the noncentrality from p (or q), x and df"},
  };
  for (Subcommand& cmd : commands) {
    cmd.app = app.add_subcommand(dravic_cli::name_of(cmd.sought), cmd.description);
    for (Quantity q : dravic_cli::kQuantities) {
      if (!takes_option(cmd.sought, q)) continue;
      cmd.app
          ->add_option(std::string("--") + dravic_cli::name_of(q),
                       cmd.texts[dravic_cli::index_of(q)], dravic_cli::info(q).help)
          ->type_name("NUMBER");
    }
    cmd.app->add_option("--digits", cmd.digits, "significant digits of the results (1 to 17)")
        ->type_name("N")
        ->default_str("17");
    cmd.app
        ->add_option("--tolerance", cmd.tolerance,
                     cmd.sought == Quantity::p
                         ? "refused: p has no search (the option of x, df and nonc)"
                         : "full: solve to the accuracy the cumulative allows; driver: keep "
                           "the answer of the driver cdfchn_ (1e-8)")
        ->type_name("full|driver")
        ->default_str("full");
    cmd.app->add_flag("--csv", cmd.csv,
                      "batch mode: read a header and rows of known values from the FILEs "
                      "(- or none: standard input)");
    cmd.app
        ->add_option("--jobs", cmd.jobs,
                     "threads computing the rows of --csv (default: hardware threads)")
        ->type_name("N");
    cmd.app
        ->add_option("--delimiter", cmd.delimiter,
                     "the field delimiter of --csv, in and out: tab or one byte")
        ->type_name("C")
        ->default_str(",");
    cmd.app->add_flag("--no-progress", cmd.no_progress,
                      "--csv: never show the progress line on standard error");
    cmd.app->add_option("FILE", cmd.files, "--csv: the inputs, each with its header")
        ->type_name("FILE...");
  }

  // A first argument that is no option must name a subcommand.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    for (const Subcommand& cmd : commands)
      known = known || std::string(argv[1]) == dravic_cli::name_of(cmd.sought);
    if (!known) {
      message("unknown subcommand '" + dravic_cli::quoted_prefix(argv[1], 40) +
              "': the subcommands are p, x, df and nonc (see dravic --help)");
      return dravic_cli::kExitUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return finish_output(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::string command = "dravic";
    for (const Subcommand& cmd : commands)
      if (cmd.app->parsed()) command += std::string(" ") + dravic_cli::name_of(cmd.sought);
    message(parse_error_text(e, command));
    return dravic_cli::kExitUsage;
  }
  for (Subcommand& cmd : commands) {
    if (cmd.app->parsed()) {
      if (version) {
        message("--version takes no subcommand");
        return dravic_cli::kExitUsage;
      }
      return finish_output(run(cmd));
    }
  }
  if (version) {
    std::cout << "dravic " DRAVIC_TOOL_VERSION "\n";
    return finish_output(dravic_cli::kExitOk);
  }
  message("a subcommand is required: p, x, df or nonc (see dravic --help)");
  return dravic_cli::kExitUsage;
}
