// The one call of the library that the tool makes: cdfchn_ computing one
// parameter from the other three.
#include "dravic.h"
#include "tool.h"

namespace dravic_cli {

const char* name_of(Quantity q) {
  switch (q) {
    case Quantity::p:
      return "p";
    case Quantity::x:
      return "x";
    case Quantity::df:
      return "df";
    case Quantity::nonc:
      return "nonc";
  }
  return "?";
}

double& parameter(Parameters& values, Quantity q) {
  switch (q) {
    case Quantity::p:
      return values.p;
    case Quantity::x:
      return values.x;
    case Quantity::df:
      return values.df;
    case Quantity::nonc:
      break;
  }
  return values.nonc;
}

Outcome solve(Quantity sought, const Parameters& known) {
  Outcome o;
  o.values = known;
  const int which = static_cast<int>(sought);
  cdfchn_(&which, &o.values.p, &o.q, &o.values.x, &o.values.df, &o.values.nonc, &o.status,
          &o.bound);
  return o;
}

}  // namespace dravic_cli
