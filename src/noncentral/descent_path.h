// The saddle point and the path of steepest descent of the noncentral
// chi-square inversion integral: the part that the tails, the density and
// the slopes of the distribution share (descent_path.cpp teaches the method).
#ifndef DRAVIC_NONCENTRAL_DESCENT_PATH_H
#define DRAVIC_NONCENTRAL_DESCENT_PATH_H

#include <optional>

#include "base/two_double.h"

namespace dravic {

// The path's constants at one point (x, df, nonc), in m = df/2, a = nonc/2,
// b = x/2.
struct DescentSaddle {
  TwoDouble e0;         // the small tail's exponent E0 >= 0, in two doubles
  bool lower;           // the small tail is p (x below the mean df + nonc)
  bool path_serves;     // R >= 30 and the path's constants are finite
  double r;             // R = sqrt(m^2 + 4ab), the large parameter
  double tau;           // 1/s0 - 1
  double eta;           // sign(tau) sqrt(2 E0 / R)
  double k;             // m / (2 sqrt(ab)), where it is at most 1e100
  double root_k;        // sqrt(1 + k^2)
  double inverse_k;     // 2 sqrt(ab) / m, where k is above 1e100 (else 0)
  bool large_k;         // the path's forms in 1/k
  double m;             // m
  double one_plus_tau;  // 1/s0 = x / (m + R)
  double minus_two_over_r;
  double s0;      // the saddle point (m + R) / x
  double log_s0;  // ln s0
  double step;    // the trapezoidal rule's step 0.7 / sqrt(R)
};

// The saddle at finite x > 0, 0 <= df and 0 <= nonc < 2^32 (nonc = 0, the
// central distribution, has k = +inf: the path's forms in 1/k = 0, which the
// interface uses at df beyond the incomplete gamma ratio's reach); empty where a part
// is not finite. Up to 1e100 for x and df (the range of the cumulative's
// rule) every result is computed as written; with any_magnitude, larger x and
// df are scaled by a power of two that brings them below 2^300 (exact: the
// saddle's shape depends on ratios only, R and E0 scale back exactly).
std::optional<DescentSaddle> descent_saddle(double x, double df, double nonc,
                                            bool any_magnitude) noexcept;

// What a pass over the nodes sums (any combination).
enum DescentWant : unsigned {
  kWantTail = 1,            // the tails' integral T
  kWantDensity = 2,         // the density's integral
  kWantShiftedDensity = 4,  // f(x; df + 2, nonc)'s integral: the tails' slope in nonc
  kWantDfSlope = 8,         // dq/dm's integral (the tail's is summed beside it)
};

// The rule's sums over the nodes, each without its factor h / pi (see
// descent_path.cpp for the integrands).
struct NodeSums {
  double tail = 0.0;
  double density = 0.0;
  double shifted = 0.0;
  double df_slope = 0.0;
};

// One pass over the nodes, the exponentials shared by every sum asked for;
// for a saddle whose path serves.
NodeSums sum_nodes(const DescentSaddle& s, unsigned want) noexcept;

// erfcx(sqrt E0)/2 - T (p, below the mean) or + T (q), from the tail's sum:
// the small tail is e^-E0 times it.
double small_tail_bracket(const DescentSaddle& s, double tail_sum) noexcept;

// The small tail e^-E0 bracket, E0's low part applied as a factor; 0 where E0
// puts it below 2^-1074 (above kDescentUnderflowExponent).
inline constexpr double kDescentUnderflowExponent = 746.0;
double small_tail(const DescentSaddle& s, double bracket) noexcept;

}  // namespace dravic

#endif
