// The outcomes of the library in words.
//
// A refusal names the argument and the limit it broke ("df must be
// positive"); a failed search names the sought quantity and the end of its
// search range that the solution would lie beyond ("no solution: the
// noncentrality would lie below 0"). A value that is not a number is never a
// result: the message names the part of the domain that the arguments left,
// or the trial value of the search where the cumulative is not defined.
#include <cmath>
#include <limits>
#include <string>

#include "tool.h"

namespace dravic_cli {
namespace {

constexpr double kNoncLimit = 4294967296.0;  // 2^32
constexpr int kStatusP = -2;
constexpr int kStatusX = -4;
constexpr int kStatusDf = -5;
constexpr int kStatusNonc = -6;

constexpr const char* kBeyondRatio =
    "df and x near each other above about 1.3e29 lie beyond the range of the cumulative";

// A refusal: below the domain when the bound is 0, otherwise above the
// bound.
std::string refusal(Quantity sought, const Outcome& o) {
  const double bound = o.bound;
  // Exact comparisons intended: the library's bounds are exact limits.
  switch (o.status) {
    case kStatusP: {
      const char* name = o.values.upper ? "q" : "p";
      if (bound == 0.0) return std::string(name) + " must not be negative";
      if (bound == 1.0) return std::string(name) + " must not exceed 1";
      return std::string(name) + " must be below 1 (at most " + format_shortest(bound) + ")";
    }
    case kStatusX:
      return "x must not be negative";
    case kStatusDf:
      if (bound == 0.0)
        return sought == Quantity::p ? "df must not be negative" : "df must be positive";
      return "df must be finite";
    case kStatusNonc:
      if (bound == 0.0) return "nonc must not be negative";
      if (bound == kNoncLimit) return "nonc must be below 2^32 = 4294967296";
      return "nonc must be below " + format_shortest(bound);
    default:
      break;
  }
  return "unexpected status " + std::to_string(o.status);
}

std::string undefined(Quantity sought, const Outcome& o) {
  if (sought == Quantity::p) return std::string("p is not defined here: ") + kBeyondRatio;
  const char* phrase = info(sought).phrase;
  if (std::isnan(o.undefined_at)) {
    // The interface decides x = 0 and x = +inf without a search.
    return std::string("no solution: at x = ") + format_shortest(o.values.x) +
           " the tails do not depend on " + phrase;
  }
  return std::string("no solution: the distribution is not defined at ") + name_of(sought) + " = " +
         format_shortest(o.undefined_at) + ", where the search for " + phrase + " went (" +
         kBeyondRatio + ")";
}

}  // namespace

std::string describe(Quantity sought, const Outcome& o) {
  const char* phrase = info(sought).phrase;
  switch (o.failure) {
    case Failure::none:
      return {};
    case Failure::refused:
      return refusal(sought, o);
    case Failure::below:
      return std::string("no solution: ") + phrase + " would lie below " + format_shortest(o.bound);
    case Failure::above:
      return std::string("no solution: ") + phrase + " would lie above " + format_shortest(o.bound);
    case Failure::undefined:
      return undefined(sought, o);
    case Failure::q_too_small:
      return "q = " + format_shortest(o.values.prob) +
             " is too small for --tolerance driver, which solves from p = 1 - q (here " +
             format_shortest((0.5 - o.values.prob) + 0.5) + ", above its limit " +
             format_shortest(o.bound) + ")";
    case Failure::underflow:
      return std::string(name_of(sought)) +
             " lies below the smallest positive double, 4.9406564584124654e-324";
    case Failure::undetermined: {
      const std::string value = format_number(o.result, 6);
      if (!std::isfinite(o.error_bound))
        return std::string(name_of(sought)) + " is not determined: the tail does not change with " +
               name_of(sought) + " near " + value;
      return std::string(name_of(sought)) + " is not determined: its error bound " +
             format_number(o.error_bound, 2) + " leaves not even the first digit of " + value;
    }
  }
  return "unexpected outcome";
}

}  // namespace dravic_cli
