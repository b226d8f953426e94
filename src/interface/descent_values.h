// The density, the log tails and the slopes of the inverses from one pass of
// the steepest-descent rule (descent_values.cpp).
#ifndef DRAVIC_INTERFACE_DESCENT_VALUES_H
#define DRAVIC_INTERFACE_DESCENT_VALUES_H

#include <optional>

#include "base/two_double.h"
#include "noncentral/descent_path.h"

namespace dravic {

// What a pass is asked for (any combination of the DescentWant flags of
// noncentral/descent_path.h): the small tail with kWantTail, ln f(x) with
// kWantDensity, ln f(x; df + 2, nonc) with kWantShiftedDensity, d ln(small
// tail) / d df (and the tail) with kWantDfSlope.
struct DescentValues {
  bool lower;                  // the small tail is p (x below the mean), else q
  double small;                // the small tail itself (0 below 2^-1074), as
                               // the cumulative's rule forms it
  double log_small;            // ln of the small tail, at any depth (NaN where
                               // not asked for)
  TwoDouble log_density;       // ln f(x) in two doubles (the exponent's parts
                               // exact), NaN where not asked for
  double log_shifted_density;  // NaN where not asked for
  double df_slope;             // d ln(small tail) / d df; NaN where not asked for
};

// The values at finite x >= 2^-1021, finite df >= 0 and 0 <= nonc < 2^32, at
// any magnitude of x and df; empty where the rule does not serve the point
// (a saddle parameter R below 30), which the mixture then serves.
std::optional<DescentValues> descent_values(double x, double df, double nonc,
                                            unsigned want) noexcept;

// The small tail's exponent E0 alone (the saddle, without the nodes), where
// the rule's path serves the point; for deciding whether a tail lies below
// the double range before computing it.
std::optional<double> descent_exponent(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
