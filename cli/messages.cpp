// The outcomes of the distribution driver in words.
//
// A refusal names the argument and the limit it broke ("df must be
// positive"); a failed search names the sought quantity and the end of its
// search range that the solution would lie beyond ("no solution: the
// noncentrality would lie above 10000"), the end as the library reports it
// in its bound. A value that is not a number is never a result: the message
// names the part of the domain that the arguments left.
#include <cmath>
#include <limits>
#include <string>

#include "tool.h"

namespace dravic_cli {
namespace {

constexpr double kNoncLimit = 4294967296.0;  // 2^32

// Why the cumulative is not defined at these values.
std::string domain_reason(const Parameters& v) {
  if (!(v.nonc < kNoncLimit)) return "nonc must be below 2^32 = 4294967296";
  if (std::isinf(v.df)) return "df must be finite";
  return "df and x near each other above about 1.3e29 lie beyond the range of the cumulative";
}

// A refusal: below the domain when the bound is 0, otherwise above the
// bound (or not finite, for an infinite bound).
std::string refusal(Quantity q, double bound) {
  // Exact comparison intended: the library's bound is exactly 0 for a value
  // below the domain.
  if (bound == 0.0) return info(q).lower_rule;
  if (q == Quantity::p) return "p must be below 1";
  if (std::isinf(bound) || bound == std::numeric_limits<double>::max())
    return std::string(name_of(q)) + " must be finite";
  // Exact comparison intended: the limit of the noncentrality.
  if (q == Quantity::nonc && bound == kNoncLimit) return "nonc must be below 2^32 = 4294967296";
  return std::string(name_of(q)) + " must be below " + format_shortest(bound);
}

}  // namespace

std::string describe(Quantity sought, const Outcome& o) {
  const char* phrase = info(sought).phrase;
  if (o.undefined) {
    if (sought == Quantity::p) return "p is not defined here: " + domain_reason(o.values);
    return std::string("no solution: the distribution is not defined where the search for ") +
           phrase + " went (" + domain_reason(o.values) + ")";
  }
  if (o.status == 0 && o.underflow)
    return std::string(name_of(sought)) +
           " lies below the smallest positive double, 4.9406564584124654e-324";
  if (o.status == 0 && o.undetermined) {
    const std::string value = format_number(parameter(o.values, sought), 6);
    // Exact comparison intended: a bound of 0 is left where p does not move.
    if (o.error_bound == 0.0)
      return std::string(name_of(sought)) + " is not determined: p does not change with " +
             name_of(sought) + " near " + value;
    return std::string(name_of(sought)) + " is not determined: its error bound " +
           format_number(o.error_bound, 2) + " is not below the value " + value;
  }
  switch (o.status) {
    case 0:
      return {};
    case -1:
      return "the quantity to compute must be p, x, df or nonc";
    case -2:
      return refusal(Quantity::p, o.bound);
    case -4:
      return refusal(Quantity::x, o.bound);
    case -5:
      return refusal(Quantity::df, o.bound);
    case -6:
      return refusal(Quantity::nonc, o.bound);
    case 1:
      return std::string("no solution: ") + phrase + " would lie below " + format_shortest(o.bound);
    case 2:
      return std::string("no solution: ") + phrase + " would lie above " + format_shortest(o.bound);
    case 3: {
      // The search reached a trial value, in the bound, where the
      // cumulative is not defined.
      Parameters at = o.values;
      parameter(at, sought) = o.bound;
      return std::string("no solution: the distribution is not defined at ") + name_of(sought) +
             " = " + format_shortest(o.bound) + ", where the search for " + phrase + " went (" +
             domain_reason(at) + ")";
    }
    default:
      break;
  }
  return "unexpected status " + std::to_string(o.status);
}

}  // namespace dravic_cli
