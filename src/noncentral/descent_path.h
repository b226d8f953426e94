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

// The path's quantities at the node v in (0, pi).
struct PathNode {
  double psi;  // the integrand's exponent relative to the saddle, <= 0
  double sin_v;
  double cos_v;
  double one_minus_cos;
  double sinh_sigma;   // X = sinh sigma
  double cosh_sigma;   // C
  double sigma;        // sigma(v)
  double sigma_prime;  // d sigma / dv
  double psi_prime;    // d psi / dv
  double exp_minus_sigma;
  double expm1_minus_sigma;
};

PathNode path_node(const DescentSaddle& s, double v) noexcept;

// The bracket of the tails' integral T at a node, without its factor e^psi
// (the pole at s = 1 removed): (A - sigma' B)/(A^2 + B^2) - eta w'/(w^2 + eta^2).
double tail_bracket(const DescentSaddle& s, const PathNode& n) noexcept;

// A + iB = (1 + tau) e^-(sigma + iv) - 1 at a node.
struct PoleDistance {
  double a;
  double b;
};
PoleDistance pole_distance(const DescentSaddle& s, const PathNode& n) noexcept;

// The rule's nodes stop at the first node with psi below this.
inline constexpr double kDescentLastExponent = -40.0;
// More nodes than the rule ever takes (at most 15 from R = 30 on).
inline constexpr int kDescentMostNodes = 32;

}  // namespace dravic

#endif
