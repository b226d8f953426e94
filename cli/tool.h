// The pieces of the dravic command-line tool: what is computed, the call of
// the library, the words for its outcomes, and strict number reading and
// writing.
#ifndef DRAVIC_CLI_TOOL_H
#define DRAVIC_CLI_TOOL_H

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace dravic_cli {

// The four quantities, numbered as the library's `which` numbers them.
enum class Quantity : int { p = 1, x = 2, df = 3, nonc = 4 };

// The option and column name of a quantity: "p", "x", "df", "nonc".
const char* name_of(Quantity q);

// The four parameters of one call, and what the library gave back.
struct Parameters {
  double p = 0.0;
  double x = 0.0;
  double df = 0.0;
  double nonc = 0.0;
};
struct Outcome {
  int status = 0;
  Parameters values;  // the inputs, with the computed one(s) written
  double q = 0.0;     // written when p is computed
  double bound = 0.0;
};

double& parameter(Parameters& values, Quantity q);

// One call of cdfchn_ computing `sought` from the other parameters.
Outcome solve(Quantity sought, const Parameters& known);

// The status and bound of a call in words, naming the refused argument or
// the end of the search range; empty for status 0.
std::string describe(Quantity sought, int status, double bound);

// A decimal number written as [+-]digits[.digits][(e|E)[+-]digits] (with at
// least one digit before the exponent), nothing before or after it, and
// finite as a double; nothing for any other text.
std::optional<double> parse_number(std::string_view text);

// v with `digits` significant digits (printf's %g form).
std::string format_number(double v, int digits);

// v with the fewest significant digits that read back as v, whole numbers
// below 1e15 in full (for messages).
std::string format_shortest(double v);

// The batch mode: reads a header naming the known columns and then rows from
// `in`, writes each row with its result and status to `out`, and messages
// to `err`. `fixed` holds known values given as options (used for columns
// that the header does not name). Returns the exit code: 0 when every row
// succeeded, 1 when a row was refused, failed or malformed, 2 for a bad
// header.
using KnownOptions = std::array<std::optional<double>, 5>;  // indexed by Quantity
int run_batch(Quantity sought, const KnownOptions& fixed, int digits, std::istream& in,
              std::ostream& out, std::ostream& err);

}  // namespace dravic_cli

#endif
