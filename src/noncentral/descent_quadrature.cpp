// The noncentral chi-square cumulative at large noncentrality, at a cost that
// does not depend on df, x or nonc: a trapezoidal rule on the path of
// steepest descent of the inversion integral, with the pole of the integrand
// removed exactly.
//
// Integral. With m = df/2, a = nonc/2, b = x/2, the Laplace transform of the
// distribution gives, for 0 < c < 1 (and P alike with c > 1 and 1/(s - 1)),
//
//   q = (1/2 pi i) Int_{c - i inf}^{c + i inf} exp(phi(s) - a - b) ds/(1 - s),
//   phi(s) = a/s + b s - m ln s.
//
// phi is convex on s > 0 with its minimum, the saddle point, at s0 = (m +
// R)/(2b), R = sqrt(m^2 + 4ab); R is the large parameter of the problem. With
// tau = 1/s0 - 1 = -2D/(2a + m + R), D = a + m - b (no cancellation), the
// small tail's exponent is
//
//   E0 = a + b - phi(s0) = a tau^2 + m (tau - ln(1 + tau)),
//
// both terms nonnegative. tau > 0 exactly where x lies above the mean df +
// nonc: then q is the smaller tail, otherwise p. Substituting s = s0 e^u,
// phi(s) - phi(s0) = R (cosh u - 1) + m (sinh u - u), whose imaginary part
// vanishes on the path u = sigma(v) + i v, -pi < v < pi,
//
//   sigma(v) = asinh(k q) - asinh(k),   q = v / sin v,   k = m / (2 sqrt(ab)),
//
// where it is real and falls from 0:
//
//   psi(v) = -(1 - cos v)(R cosh sigma + m sinh sigma) + R (cosh sigma - 1)
//            + m (sinh sigma - sigma).
//
// Pole. In w = sign(v) sqrt(-2 psi / R) (so that e^psi = e^(-R w^2 / 2)) the
// pole s = 1 sits at w = -i eta, eta = sign(tau) sqrt(2 E0 / R), with residue
// -1. Subtracting it and integrating the subtracted part in closed form,
//
//   q = e^-E0 (erfcx(sqrt E0)/2 + T)  (tau >= 0),   p = e^-E0 (erfcx(sqrt E0)/2 - T)  (tau < 0),
//   T = (1/pi) Int_0^pi e^psi [(A - sigma' B)/(A^2 + B^2) - eta w' / (w^2 + eta^2)] dv,
//   A + iB = (1 + tau) e^-(sigma + iv) - 1,
//
// erfcx the scaled complementary error function. T is a correction of order
// 1/sqrt(R) against 1/2 near the mean and of the order of the erfcx term in
// the tails, where the two cancel by at most a factor 1.5.
//
// Quadrature. The bracket is analytic and even in a strip about the real v
// axis (the pole is gone), while e^psi behaves like e^(-R v^2 / 2): the
// trapezoidal rule with step h = 0.7 / sqrt(R) on the nodes (j + 1/2) h
// errs by about exp(-2 pi^2 / 0.7^2) = 3e-18 of the result, and stopping at
// the first node with psi < -40 drops less than 1e-17 of it. Since psi <=
// -R (1 - cos v) on the path, that is at most 14 nodes for R >= 100 and 15
// down to R = 30, the smallest served (below it the path is no longer
// concentrated; from nonc 1e3 on such points are lower tails below 1e-200
// at x below 0.9, E0 being at least 470 there, and from about 1500 on below
// the smallest double). The half-step offset keeps the nodes at h/2 from
// the removed pole when x is at the mean (tau = eta = 0), so the two terms
// of the bracket cancel there to O(h) only.
//
// Precision. A relative error of e in E0 becomes E0 e in the tail, and E0
// reaches 700 near 1e-300, so E0 is carried in two doubles: D exactly, R,
// tau and a tau^2 in pair arithmetic, and tau - ln(1 + tau) = tau z - 2 z^3
// / 3 - 2 z^5 (1/5 + z^2/7 + ...) with z = tau / (2 + tau) (the series of
// atanh), its first two terms in pairs and the rest, below 1e-3 of E0, in
// one double; for |z| > 1/4 (tau outside [-0.4, 2/3], deep tails at the
// smaller noncentralities) from ln(1 + tau) = ln x - ln(m + R) in two
// doubles (1 + tau = 1/s0 = x / (m + R), which does not cancel as tau
// nears -1).
// The path and the bracket use deviation forms: X = sinh sigma = k (q - 1)
// (q + 1) / (q sqrt(1 + k^2) + sqrt(1 + k^2 q^2)), from which cosh sigma - 1
// = X^2 / (1 + cosh sigma), e^-sigma = cosh sigma - X (for X < 1; 1 / (X +
// cosh sigma) beyond) and e^-sigma - 1 follow without cancellation; v - sin
// v, sin v - v cos v, 1 - cos v (and with them sin v and cos v) by their
// series below v = 1, 1 - cos v as sin^2 v / (1 + cos v) up to pi/2; X -
// asinh X by its series below X = 1/4; and A from e^-sigma - 1. What
// remains is the rounding of E0's low part, of the bracket's two terms and
// of the last products: a few units of 1e-16 of the result wherever it is
// at least the smallest normal double (the accuracy tests print the largest
// errors measured).
//
// Special cases. A smaller tail with E0 above 746 is 0 (it lies below
// 2^-1074), the larger 1, whatever R. df or x above 1e100 (where the pair
// arithmetic's products approach the range's end) and R below 30 with E0 up
// to 746 are left to the mixture sum.
#include "noncentral/descent_quadrature.h"

#include <array>
#include <cmath>

#include "base/horner.h"
#include "base/two_double.h"
#include "special/erf.h"
#include "special/residuals.h"

namespace dravic {
namespace {

constexpr double kLargestServed = 1e100;
constexpr double kSmallestSaddle = 30.0;
// The step times sqrt(R), and the exponent at which the nodes stop.
constexpr double kStepScale = 0.7;
constexpr double kLastExponent = -40.0;
// More nodes than the rule ever takes (at most 15 from R = 30 on).
constexpr int kMostNodes = 32;
// A smaller tail with a larger exponent lies below 2^-1074.
constexpr double kUnderflowExponent = 746.0;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// Below these arguments the deviations come from their series.
constexpr double kSineSeriesBelow = 1.0;
constexpr double kAsinhSeriesBelow = 0.25;
// z^2 up to which tau - ln(1 + tau) comes from the series in z.
constexpr double kSeriesSquareLimit = 0.0625;

// clang-format off
// (v - sin v) / v^3 = 1/3! - v^2/5! + v^4/7! - ..., in powers of v^2, lowest
// first; for v < 1 the first omitted term is below 2e-20.
constexpr std::array<double, 9> kSineDeviation = {
    0.16666666666666666, -0.008333333333333333, 0.0001984126984126984,
    -2.7557319223985893e-06, 2.505210838544172e-08, -1.6059043836821613e-10,
    7.647163731819816e-13, -2.8114572543455206e-15, 8.22063524662433e-18};
// (1 - cos v) / v^2 = 1/2! - v^2/4! + v^4/6! - ..., likewise; the first
// omitted term is below 5e-19.
constexpr std::array<double, 9> kCosineDeviation = {
    0.5, -0.041666666666666664, 0.001388888888888889, -2.48015873015873e-05,
    2.755731922398589e-07, -2.08767569878681e-09, 1.1470745597729725e-11,
    -4.779477332387385e-14, 1.5619206968586225e-16};
// (sin v - v cos v) / v^3 = 2/3! - 4 v^2/5! + 6 v^4/7! - ..., likewise; the
// first omitted term is below 4e-19.
constexpr std::array<double, 9> kSineCosineDeviation = {
    0.3333333333333333, -0.03333333333333333, 0.0011904761904761906,
    -2.2045855379188714e-05, 2.505210838544172e-07, -1.9270852604185937e-09,
    1.0706029224547743e-11, -4.498331606952833e-14, 1.4797143443923793e-16};
// (X - asinh X) / X^3, in powers of X^2, lowest first; for |X| < 1/4 the
// first omitted term is below 4e-16 of the sum.
constexpr std::array<double, 12> kAsinhDeviation = {
    0.16666666666666666, -0.075, 0.044642857142857144, -0.030381944444444444,
    0.022372159090909092, -0.017352764423076924, 0.01396484375, -0.011551800896139705,
    0.009761609529194078, -0.008390335809616815, 0.0073125258735988454, -0.006447210311889649};
// 1/5 + t/7 + t^2/9 + ..., t = z^2 <= 1/16 (-0.4 <= tau <= 2/3), lowest
// first; the first omitted term is below 1e-17 of the sum.
constexpr std::array<double, 14> kOddReciprocalsFromFive = {
    0.2, 0.14285714285714285, 0.1111111111111111, 0.09090909090909091,
    0.07692307692307693, 0.06666666666666667, 0.058823529411764705, 0.05263157894736842,
    0.047619047619047616, 0.043478260869565216, 0.04, 0.037037037037037035,
    0.034482758620689655, 0.03225806451612903};
// clang-format on

struct Saddle {
  double r;       // R
  double tau;     // tau, rounded
  double eta;     // eta
  double k;       // m / (2 sqrt(ab))
  double root_k;  // sqrt(1 + k^2)
  double m;       // m
  double one_plus_tau;
  double minus_two_over_r;
};

// E0 = a tau^2 + m (tau - ln(1 + tau)) in two doubles (see the header), for
// x = 2b and m + R as a pair, 1 + tau = 1/s0 = x / (m + R).
TwoDouble saddle_exponent(double a, double m, TwoDouble tau, double x,
                          TwoDouble m_plus_r) noexcept {
  const TwoDouble tau2 = pair_product(tau, tau);
  const TwoDouble z = pair_quotient(tau, pair_sum({2.0, 0.0}, tau));
  const TwoDouble z2 = pair_product(z, z);
  TwoDouble shape_part{0.0, 0.0};
  if (z2.high <= kSeriesSquareLimit) {
    // tau z - 2 z^3 / 3 = z (tau - 2 z^2 / 3) in pairs, the rest in one double.
    const TwoDouble two_thirds_z2 = pair_quotient(pair_scale(z2, 2.0), {3.0, 0.0});
    const TwoDouble leading =
        pair_product(z, pair_sum(tau, {-two_thirds_z2.high, -two_thirds_z2.low}));
    const double z5 = z2.high * z2.high * z.high;
    const double rest = 2.0 * m * z5 * horner_ascending(kOddReciprocalsFromFive, z2.high);
    shape_part = pair_sum(pair_scale(leading, m), {-rest, 0.0});
  } else {
    // |z| > 1/4: tau - ln(1 + tau) is at least 0.05 of |tau|, and the
    // logarithm of 1 + tau to about 1e-18 absolute serves, taken as ln x -
    // ln(m + R): 1 + tau itself cancels when tau nears -1 (x far below the
    // mean).
    const TwoDouble log_x = precise_log(x);
    const TwoDouble log_m_plus_r =
        pair_sum(precise_log(m_plus_r.high), {m_plus_r.low / m_plus_r.high, 0.0});
    const TwoDouble log = pair_sum(log_x, {-log_m_plus_r.high, -log_m_plus_r.low});
    shape_part = pair_scale(pair_sum(tau, {-log.high, -log.low}), m);
  }
  return pair_sum(pair_scale(tau2, a), shape_part);
}

// The bracketed integrand of T at the node v (see the header), and psi(v)
// for the stopping rule.
struct NodeValue {
  double value;
  double psi;
};

NodeValue integrand(const Saddle& s, double v) noexcept {
  // The trigonometric parts: below v = 1 all from their series (sin v = v -
  // (v - sin v), cos v = 1 - (1 - cos v)), beyond it from sin and cos.
  double sin_v = 0.0, cos_v = 0.0, one_minus_cos = 0.0, v_minus_sin = 0.0, sin_minus_v_cos = 0.0;
  const double v2 = v * v;
  if (v < kSineSeriesBelow) {
    const double v3 = v2 * v;
    v_minus_sin = v3 * horner_ascending(kSineDeviation, v2);
    sin_minus_v_cos = v3 * horner_ascending(kSineCosineDeviation, v2);
    one_minus_cos = v2 * horner_ascending(kCosineDeviation, v2);
    sin_v = v - v_minus_sin;
    cos_v = 1.0 - one_minus_cos;
  } else {
    sin_v = std::sin(v);
    cos_v = std::cos(v);
    one_minus_cos = v < kHalfPi ? sin_v * sin_v / (1.0 + cos_v) : 1.0 - cos_v;
    v_minus_sin = v - sin_v;
    sin_minus_v_cos = sin_v - v * cos_v;
  }
  const double inverse_sin = 1.0 / sin_v;
  const double q = v * inverse_sin;
  const double q_minus_1 = v_minus_sin * inverse_sin;
  const double kq = s.k * q;
  const double root_kq = std::sqrt(1.0 + kq * kq);
  // X = sinh sigma, C = cosh sigma.
  const double x = s.k * q_minus_1 * (q + 1.0) / (q * s.root_k + root_kq);
  const double c = std::sqrt(1.0 + x * x);
  const double c_minus_1 = x * x / (1.0 + c);
  const double x_minus_sigma = x < kAsinhSeriesBelow
                                   ? x * x * x * horner_ascending(kAsinhDeviation, x * x)
                                   : x - std::asinh(x);
  const double radial = s.r * c + s.m * x;  // R cosh sigma + m sinh sigma
  const double psi = -one_minus_cos * radial + s.r * c_minus_1 + s.m * x_minus_sigma;
  // sigma' = k q' / sqrt(1 + k^2 q^2), q' = (sin v - v cos v) / sin^2 v.
  const double sigma_prime = s.k * (sin_minus_v_cos * inverse_sin * inverse_sin) / root_kq;
  const double psi_prime =
      sigma_prime * (s.r * x * cos_v + s.m * (c_minus_1 * cos_v - one_minus_cos)) - radial * sin_v;
  const double w2 = psi * s.minus_two_over_r;
  const double w = std::sqrt(w2);
  // e^-sigma = C - X (for X < 1, where that cancels by at most a factor
  // 5.8), and e^-sigma - 1 = -(X + C - 1) e^-sigma.
  const double exp_minus_sigma = x < 1.0 ? c - x : 1.0 / (x + c);
  const double expm1_minus_sigma = -(x + c_minus_1) * exp_minus_sigma;
  const double a = (s.one_plus_tau * expm1_minus_sigma + s.tau) * cos_v - one_minus_cos;
  const double b = -s.one_plus_tau * exp_minus_sigma * sin_v;
  const double pole_part = (a - sigma_prime * b) / (a * a + b * b);
  // eta w' / (w^2 + eta^2), w' = -psi' / (R w).
  const double removed = -s.eta * psi_prime / (s.r * w * (w2 + s.eta * s.eta));
  return {std::exp(psi) * (pole_part - removed), psi};
}

}  // namespace

std::optional<Probabilities> descent_quadrature(double x, double df, double nonc) noexcept {
  if (!(x <= kLargestServed && df <= kLargestServed)) return std::nullopt;
  const double m = df * 0.5;
  const double a = nonc * 0.5;
  const double b = x * 0.5;  // exact: x >= 2^-1021
  // R^2 = m^2 + 4ab and 2a + m + R in pairs; a, m, b are exact halves.
  const TwoDouble r = pair_sqrt(pair_sum(two_product(m, m), two_product(4.0 * a, b)));
  // D = a + m - b exactly as a pair (a + m in two parts, then b).
  const TwoDouble a_plus_m = two_sum(a, m);
  const TwoDouble d = pair_sum(two_sum(a_plus_m.high, -b), {a_plus_m.low, 0.0});
  const TwoDouble width = pair_sum(two_sum(2.0 * a, m), r);
  const TwoDouble tau = pair_quotient({-2.0 * d.high, -2.0 * d.low}, width);
  const bool lower = tau.high < 0.0;
  const TwoDouble m_plus_r = pair_sum({m, 0.0}, r);
  const TwoDouble e0 = saddle_exponent(a, m, tau, x, m_plus_r);
  if (std::isnan(e0.high)) return std::nullopt;  // not met: every part is finite
  if (e0.high > kUnderflowExponent) {
    return lower ? Probabilities{0.0, 1.0} : Probabilities{1.0, 0.0};
  }
  const double e0_high = e0.high > 0.0 ? e0.high : 0.0;
  // The exponent holds for every R; the path needs R >= 30.
  if (!(r.high >= kSmallestSaddle)) return std::nullopt;

  Saddle s{};
  s.r = r.high;
  s.tau = tau.high;
  s.eta = std::copysign(std::sqrt(2.0 * e0_high / s.r), tau.high);
  s.k = m / (2.0 * std::sqrt(a * b));
  s.root_k = std::sqrt(1.0 + s.k * s.k);
  s.m = m;
  s.one_plus_tau = x / m_plus_r.high;  // 1/s0, without the cancellation of 1 + tau
  s.minus_two_over_r = -2.0 / s.r;
  if (!std::isfinite(s.root_k)) return std::nullopt;

  // The nodes stop once psi < -40; with R >= 30 that happens before pi
  // (psi <= -R (1 - cos v)), and the bound on j makes the end evident.
  const double h = kStepScale / std::sqrt(s.r);
  double sum = 0.0;
  for (int j = 0; j < kMostNodes; ++j) {
    const double v = (static_cast<double>(j) + 0.5) * h;
    if (!(v < kPi)) break;
    const NodeValue node = integrand(s, v);
    sum = sum + node.value;
    if (!(node.psi >= kLastExponent)) break;
  }
  const double t = sum * (h / kPi);
  const double bracket = 0.5 * erfc1(1, std::sqrt(e0_high)) + (lower ? -t : t);
  double small = std::exp(-e0_high) * (1.0 - e0.low) * bracket;
  if (!(small >= 0.0)) small = 0.0;
  if (small > 1.0) small = 1.0;
  const double other = complement(small);
  return lower ? Probabilities{small, other} : Probabilities{other, small};
}

}  // namespace dravic
