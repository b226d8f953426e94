// The pieces of the dravic command-line tool: the table of the four
// quantities, the call of the library with its refinement to full precision,
// the words for its outcomes, strict number reading and writing, output that
// reports its failures, and the batch mode.
#ifndef DRAVIC_CLI_TOOL_H
#define DRAVIC_CLI_TOOL_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dravic_cli {

// Exit codes of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a refused argument, a search without solution, a bad row
constexpr int kExitUsage = 2;    // unknown option, malformed number, bad CSV header
constexpr int kExitIo = 3;       // unreadable input, a failed write

// The four quantities, numbered as the library's `which` numbers them.
enum class Quantity : int { p = 1, x = 2, df = 3, nonc = 4 };
constexpr std::array<Quantity, 4> kQuantities = {Quantity::p, Quantity::x, Quantity::df,
                                                 Quantity::nonc};
constexpr std::size_t index_of(Quantity q) { return static_cast<std::size_t>(q) - 1; }

// The four parameters of one call.
struct Parameters {
  double p = 0.0;
  double x = 0.0;
  double df = 0.0;
  double nonc = 0.0;
};

// Everything the tool says or does differently for one quantity.
struct QuantityInfo {
  const char* name;        // option and column name: "df"
  const char* help;        // help text of its option
  const char* phrase;      // in a sentence: "the degrees of freedom"
  const char* lower_rule;  // its refusal below the domain: "df must be positive"
  double Parameters::*member;
  // For the quantities that a search computes: the driver's search range
  // and the sign of the derivative of p with respect to the quantity.
  double search_low;
  double search_high;
  int slope;
};
const QuantityInfo& info(Quantity q);
inline const char* name_of(Quantity q) { return info(q).name; }
inline double& parameter(Parameters& values, Quantity q) { return values.*info(q).member; }
inline double parameter(const Parameters& values, Quantity q) { return values.*info(q).member; }

// The known values given as options, indexed by index_of(Quantity).
using KnownOptions = std::array<std::optional<double>, 4>;

// How far an inverse is solved: to the accuracy that the cumulative allows
// (the driver's answer refined by the zero finder), or the driver's answer
// as it stands (relative tolerance 1e-8).
enum class Precision { full, driver };

// What one call gave back.
struct Outcome {
  int status = 0;     // the driver's status
  Parameters values;  // the inputs, with the computed one written
  double q = 0.0;     // written when p is computed
  double bound = 0.0;
  // The significant digits of the computed x, df or nonc that are right
  // (17 for p, whose digits --digits alone limits).
  int digits_right = 17;
  // A bound on the error of the computed x, df or nonc.
  double error_bound = 0.0;
  // Not even the first digit of the computed x, df or nonc is right, or p
  // does not move with it at all.
  bool undetermined = false;
  // The computed x lies between 0 and the smallest subnormal double.
  bool underflow = false;
  // The cumulative is not defined at these values (p is NaN), or at the
  // end of the search range where a search failed.
  bool undefined = false;
};

// One call of cdfchn_ computing `sought` from the other parameters, and for
// an inverse its refinement and the digits that are right (solve.cpp).
Outcome solve(Quantity sought, const Parameters& known, Precision precision);

// The outcome in words when it is not a result: the refused argument, the
// end of the search range, or the domain of the distribution that the
// values left. Empty for a good result.
std::string describe(Quantity sought, const Outcome& outcome);

// The domain of the distribution, for --help and for messages.
extern const char* const kDomain;

// Strict reading of numbers: [+-]digits[.digits][(e|E)[+-]digits] with at
// least one digit before the exponent, nothing before or after it. Text of
// that form whose value overflows a double is out of range; a value below
// the subnormal range reads as 0.
enum class NumberError { none, malformed, out_of_range };
struct ParsedNumber {
  double value = 0.0;
  NumberError error = NumberError::none;
};
ParsedNumber parse_number(std::string_view text);

// A whole number from `low` to `high` written as parse_number reads it
// ("5", "+5", "05", "5.0", "5e0"); nothing for any other text.
std::optional<int> parse_whole(std::string_view text, int low, int high);

// v with `digits` significant digits (printf's %g form).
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
};

// The batch mode: reads a header naming the known columns and then rows from
// file descriptor `in`, writes each row with its result, status and error
// to `out`, and messages to `err`. Returns the exit code: 0 when every row
// succeeded, 1 when a row was refused, failed or malformed, 2 for a bad
// header, 3 for an input or output error.
int run_batch(const BatchOptions& options, int in, int out, int err);

}  // namespace dravic_cli

#endif
