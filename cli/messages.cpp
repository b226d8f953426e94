// The outcomes of the distribution driver in words.
//
// A refusal names the argument and the limit it broke ("df must be
// positive"); a failed search names the sought quantity and the end of its
// search range that the solution would lie beyond ("no solution: the
// noncentrality would lie above 10000"), the end as the library reports it
// in its bound.
#include <string>

#include "tool.h"

namespace dravic_cli {
namespace {

// The sought quantity in a sentence about where its solution would lie.
const char* phrase_of(Quantity q) {
  switch (q) {
    case Quantity::x:
      return "x";
    case Quantity::df:
      return "the degrees of freedom";
    case Quantity::nonc:
      return "the noncentrality";
    case Quantity::p:
      break;
  }
  return "p";
}

}  // namespace

std::string describe(Quantity sought, int status, double bound) {
  switch (status) {
    case 0:
      return {};
    case -1:
      return "the quantity to compute must be p, x, df or nonc";
    case -2:
      // Exact comparison intended: the library's bound is exactly 0 when p
      // is below 0.
      return bound == 0.0 ? "p must not be negative" : "p must be below 1";
    case -4:
      return "x must not be negative";
    case -5:
      return "df must be positive";
    case -6:
      return "nonc must not be negative";
    case 1:
      return std::string("no solution: ") + phrase_of(sought) + " would lie below " +
             format_shortest(bound);
    case 2:
      return std::string("no solution: ") + phrase_of(sought) + " would lie above " +
             format_shortest(bound);
    default:
      break;
  }
  return "unexpected status " + std::to_string(status);
}

}  // namespace dravic_cli
