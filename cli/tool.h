// The pieces of the dravic command-line tool: the table of the quantities,
// the call of the library's C++ interface, the words for its outcomes,
// strict number reading and writing, output that reports its failures, and
// the batch mode.
#ifndef DRAVIC_CLI_TOOL_H
#define DRAVIC_CLI_TOOL_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravic_cli {

// Exit codes of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a refused argument, a search without solution, a bad row
constexpr int kExitUsage = 2;    // unknown option, malformed number, bad CSV header
constexpr int kExitIo = 3;       // unreadable input, a failed write

// The quantities: p = P(X <= x) and q = P(X > x), the bound x, the degrees
// of freedom and the noncentrality. The subcommands compute p (with q), x,
// df or nonc; an inverse takes p or q, not both.
enum class Quantity : int { p = 0, q, x, df, nonc };
constexpr std::array<Quantity, 5> kQuantities = {Quantity::p, Quantity::q, Quantity::x,
                                                 Quantity::df, Quantity::nonc};
constexpr std::size_t index_of(Quantity q) { return static_cast<std::size_t>(q); }
constexpr bool is_probability(Quantity q) { return q == Quantity::p || q == Quantity::q; }

// The parameters of one call: the probability (p, or q where `upper`), x,
// df and nonc.
struct Parameters {
  double prob = 0.0;
  bool upper = false;
  double x = 0.0;
  double df = 0.0;
  double nonc = 0.0;
};

// Everything the tool says or does differently for one quantity.
struct QuantityInfo {
  const char* name;    // option and column name: "df"
  const char* help;    // help text of its option
  const char* phrase;  // in a sentence: "the degrees of freedom"
};
const QuantityInfo& info(Quantity q);
inline const char* name_of(Quantity q) { return info(q).name; }

// The value of a known quantity, and where it goes.
void set_parameter(Parameters& values, Quantity q, double v);

// The known values given as options, indexed by index_of(Quantity).
using KnownOptions = std::array<std::optional<double>, 5>;

// How far an inverse is solved: to the accuracy that the cumulative allows
// (the C++ interface's inverses), or the answer of the C driver cdfchn_ as
// it stands (relative tolerance 1e-8, from p = 1 - q for an upper tail).
enum class Precision { full, driver };

// The words of an outcome that is not a result.
enum class Failure {
  none,
  refused,       // an argument outside the domain: `status` and `bound` say which
  below,         // no solution: it would lie below `bound`
  above,         // no solution: it would lie above `bound`
  undefined,     // the distribution is not defined at the values or where the search went
  underflow,     // x lies between 0 and the smallest positive double
  undetermined,  // not even the first digit is known (`error_bound`)
  q_too_small,   // --tolerance driver: p = 1 - q rounds to 1, which cdfchn_ refuses
};

// What one call gave back.
struct Outcome {
  Failure failure = Failure::none;
  // The status of the C routines: 0 solved; -2, -4, -5, -6 a refused p
  // (or q), x, df, nonc; 1 or 2 no solution below or above the range;
  // 3 the distribution not defined there.
  int status = 0;
  double bound = 0.0;   // the limit a refusal broke, the end of a failed search
  Parameters values;    // the inputs
  double result = 0.0;  // the computed x, df or nonc; p for `p`
  double q = 0.0;       // q for `p`
  double error_bound = 0.0;
  // The significant digits of the computed x, df or nonc that every value
  // within its error bound shares (the interface's digit policy), at most
  // the digits asked for.
  int digits = 17;
  // Where the cumulative is undefined: the trial value of the search.
  double undefined_at = 0.0;
};

// One call of the library computing `sought` from the other parameters, with
// at most `digits` significant digits of an inverse (solve.cpp).
Outcome solve(Quantity sought, const Parameters& known, Precision precision, int digits);

// The outcome in words when it is not a result. Empty for a good result.
std::string describe(Quantity sought, const Outcome& outcome);

// The domain of the distribution, for --help and for messages.
extern const char* const kDomain;

// Strict reading of numbers, the one rule for options and CSV fields:
// [+-]digits[.digits][(e|E)[+-]digits] with at least one digit before the
// exponent, spaces or tabs around it and nothing else. Text of
// that form whose value overflows a double is out of range; text whose value
// is not zero but rounds to 0 (below half the smallest subnormal) underflows.
enum class NumberError { none, malformed, out_of_range, underflow };
struct ParsedNumber {
  double value = 0.0;
  NumberError error = NumberError::none;
};
ParsedNumber parse_number(std::string_view text);

// The reason of a number refused for its value, for messages: "is out of
// range (beyond 1.7976931348623157e308)" and the like.
std::string number_range_reason(NumberError error);

// A whole number from `low` to `high` written as parse_number reads it
// ("5", "+5", "05", "5.0", "5e0"); nothing for any other text.
std::optional<int> parse_whole(std::string_view text, int low, int high);

// v with `digits` significant digits (printf's %g form), appended to `out`.
void append_number(std::string& out, double v, int digits);
std::string format_number(double v, int digits);

// v with the fewest significant digits that read back as v.
std::string format_shortest(double v);

// Text for a message: at most `limit` bytes of `text`, bytes outside
// printable ASCII as \xNN, and "..." when it was cut.
std::string quoted_prefix(std::string_view text, std::size_t limit);

// Writes all of `data` to the file descriptor; 0, or the errno of the
// first failed write.
int write_all(int fd, std::string_view data);

// The message for a failed write to standard output.
std::string write_error(int error);

struct BatchOptions {
  Quantity sought = Quantity::p;
  KnownOptions fixed{};  // known values given as options
  int digits = 17;
  Precision precision = Precision::full;
  int jobs = 1;
  char delimiter = ',';
  bool progress = false;  // show the progress line on standard error
};

// The batch mode: reads each input in turn (file names, "-" for standard
// input; none: standard input), each a header naming its columns and then
// records, and writes one header and each record with its result, status
// and error to `out`, messages to `err`. An input without a header (empty,
// or blank lines only) gives nothing. Returns the exit code: 0 when every
// row succeeded (or there were none), 1 when a row was refused, failed or
// malformed, 2 for a bad header, 3 for an input or output error.
int run_batch(const BatchOptions& options, const std::vector<std::string>& inputs, int out,
              int err);

}  // namespace dravic_cli

#endif
