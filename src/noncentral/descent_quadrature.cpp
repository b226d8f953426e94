// The noncentral chi-square cumulative at large noncentrality, at a cost that
// does not depend on df, x or nonc: a trapezoidal rule on the path of
// steepest descent of the inversion integral, with the pole of the integrand
// removed exactly.
//
// Method (descent_path.cpp: the saddle point, the path, the rule and the
// precision of the exponent). In w = sign(v) sqrt(-2 psi / R) (so that
// e^psi = e^(-R w^2 / 2)) the pole s = 1 of the tails' integrand sits at w =
// -i eta, eta = sign(tau) sqrt(2 E0 / R), with residue -1. Subtracting it
// and integrating the subtracted part in closed form,
//
//   q = e^-E0 (erfcx(sqrt E0)/2 + T)  (tau >= 0),   p = e^-E0 (erfcx(sqrt E0)/2 - T)  (tau < 0),
//   T = (1/pi) Int_0^pi e^psi [(A - sigma' B)/(A^2 + B^2) - eta w' / (w^2 + eta^2)] dv,
//   A + iB = (1 + tau) e^-(sigma + iv) - 1,
//
// erfcx the scaled complementary error function. T is a correction of order
// 1/sqrt(R) against 1/2 near the mean and of the order of the erfcx term in
// the tails, where the two cancel by at most a factor 1.5. The half-step
// offset of the nodes keeps them at h/2 from the removed pole when x is at
// the mean (tau = eta = 0), so the two terms of the bracket cancel there to
// O(h) only. From nonc 1e3 on, points with R below 30 are lower tails below
// 1e-200 at x below 0.9, E0 being at least 470 there, and from about 1500
// on below the smallest double.
//
// Accuracy. What remains beyond the rule's own error is the rounding of
// E0's low part, of the bracket's two terms and of the last products: a few
// units of 1e-16 of the result wherever it is at least the smallest normal
// double (the accuracy tests print the largest errors measured).
//
// Special cases. A smaller tail with E0 above 746 is 0 (it lies below
// 2^-1074), the larger 1, whatever R. df or x above 1e100 (where the pair
// arithmetic's products approach the range's end) and R below 30 with E0 up
// to 746 are left to the mixture sum.
#include "noncentral/descent_quadrature.h"

#include <cmath>

#include "noncentral/descent_path.h"

namespace dravic {

std::optional<Probabilities> descent_quadrature(double x, double df, double nonc) noexcept {
  const std::optional<DescentSaddle> saddle = descent_saddle(x, df, nonc, false);
  if (!saddle) return std::nullopt;
  const DescentSaddle& s = *saddle;
  const bool lower = s.lower;
  if (s.e0.high > kDescentUnderflowExponent) {
    return lower ? Probabilities{0.0, 1.0} : Probabilities{1.0, 0.0};
  }
  // The exponent holds for every R; the path needs R >= 30.
  if (!s.path_serves) return std::nullopt;
  double small = small_tail(s, small_tail_bracket(s, sum_nodes(s, kWantTail).tail));
  if (!(small >= 0.0)) small = 0.0;
  if (small > 1.0) small = 1.0;
  const double other = complement(small);
  return lower ? Probabilities{small, other} : Probabilities{other, small};
}

}  // namespace dravic
