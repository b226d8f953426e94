// The saddle point and the path of steepest descent of the noncentral
// chi-square inversion integrals, shared by the tails (descent_quadrature.cpp)
// and by the density and the slopes of the C++ interface.
//
// Integrals. With m = df/2, a = nonc/2, b = x/2 and
//
//   phi(s) = a/s + b s - m ln s,
//
// the Laplace transform of the distribution gives, along any vertical line
// Re s = c > 0 (for q with c < 1, for p with c > 1 and 1/(s - 1)),
//
//   q      = (1/2 pi i) Int exp(phi(s) - a - b) ds/(1 - s),
//   f(x)   = (1/2) (1/2 pi i) Int exp(phi(s) - a - b) ds,
//   dq/dm  = -(1/2 pi i) Int exp(phi(s) - a - b) ln s ds/(1 - s),
//
// the density f without the tails' pole, and the slope in df (dq/d df = 1/2
// dq/dm) with a removable one (ln s / (1 - s) -> -1 at s = 1); f(x; df + 2,
// nonc) is the density's integral with an extra factor 1/s.
//
// Saddle. phi is convex on s > 0 with its minimum at s0 = (m + R)/(2b), R =
// sqrt(m^2 + 4ab), the large parameter of the problem. With tau = 1/s0 - 1 =
// -2D/(2a + m + R), D = a + m - b (no cancellation), the small tail's
// exponent is
//
//   E0 = a + b - phi(s0) = a tau^2 + m (tau - ln(1 + tau)),
//
// both terms nonnegative. tau > 0 exactly where x lies above the mean df +
// nonc: then q is the smaller tail, otherwise p.
//
// Path. Substituting s = s0 e^u, phi(s) - phi(s0) = R (cosh u - 1) + m (sinh
// u - u), whose imaginary part vanishes on u = sigma(v) + i v, -pi < v < pi,
//
//   sigma(v) = asinh(k q) - asinh(k),   q = v / sin v,   k = m / (2 sqrt(ab)),
//
// where it is real and falls from 0:
//
//   psi(v) = -(1 - cos v)(R cosh sigma + m sinh sigma) + R (cosh sigma - 1)
//            + m (sinh sigma - sigma).
//
// Every integrand is e^psi times a factor that is analytic and even (after
// symmetrising) in a strip about the real v axis, while e^psi behaves like
// e^(-R v^2 / 2): the trapezoidal rule with step h = 0.7 / sqrt(R) on the
// nodes (j + 1/2) h errs by about exp(-2 pi^2 / 0.7^2) = 3e-18 of the result,
// and stopping at the first node with psi < -40 drops less than 1e-17 of it.
// Since psi <= -R (1 - cos v) on the path, that is at most 14 nodes for R >=
// 100 and 15 down to R = 30, the smallest served (below it the path is no
// longer concentrated).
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
// The path uses deviation forms: X = sinh sigma = k (q - 1) (q + 1) / (q
// sqrt(1 + k^2) + sqrt(1 + k^2 q^2)) (for k above 1e100 the same divided
// through by k, in 1/k: k q overflows there, and 1/k = 0 is the central
// distribution's path), from which cosh sigma - 1 = X^2 / (1 + cosh sigma),
// e^-sigma = cosh sigma - X (for X < 1; 1 / (X + cosh sigma) beyond) and
// e^-sigma - 1 follow without cancellation; v - sin v, sin v - v cos v, 1 -
// cos v (and with them sin v and cos v) by their series below v = 1, 1 - cos
// v as sin^2 v / (1 + cos v) up to pi/2; X - asinh X by its series below X =
// 1/4.
//
// Magnitudes. The pair arithmetic's products need their parts below about
// 2^995, which x and df up to 1e100 keep. Beyond that (for the interface's
// values at df or x up to the largest double) x, df and nonc are scaled by
// 2^-n to bring the larger of x and df to about 2^300: tau, k and the path
// depend on ratios only, and R and E0 scale back by 2^n exactly.
#include "noncentral/descent_path.h"

#include <array>
#include <cmath>

#include "base/horner.h"
#include "special/erf.h"
#include "special/residuals.h"

namespace dravic {
namespace {

constexpr double kLargestAsWritten = 1e100;
constexpr double kScaledTo = 0x1p300;
constexpr double kSmallestSaddle = 30.0;
// The step times sqrt(R).
constexpr double kStepScale = 0.7;
// Above this k the path's forms are taken in 1/k.
constexpr double kLargestK = 1e100;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The rule's nodes stop at the first node with psi below this.
constexpr double kLastExponent = -40.0;
// More nodes than the rule ever takes (at most 15 from R = 30 on).
constexpr int kMostNodes = 32;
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

}  // namespace

std::optional<DescentSaddle> descent_saddle(double x, double df, double nonc,
                                            bool any_magnitude) noexcept {
  if (!(x > 0.0 && df >= 0.0 && nonc >= 0.0)) return std::nullopt;
  if (!(x <= kLargestAsWritten && df <= kLargestAsWritten)) {
    if (!any_magnitude || std::isinf(x) || std::isinf(df)) return std::nullopt;
  }
  // The scale 2^shift: 0 up to 1e100, otherwise the larger of x and df to
  // about 2^300 (see the header). Halving and scaling by 2^-n are exact
  // while nothing falls below the normal range; a nonc that does is far
  // below df's effect on the result.
  int shift = 0;
  if (!(x <= kLargestAsWritten && df <= kLargestAsWritten)) {
    shift = std::ilogb(std::fmax(x, df)) - std::ilogb(kScaledTo);
    x = std::ldexp(x, -shift);
    df = std::ldexp(df, -shift);
    nonc = std::ldexp(nonc, -shift);
  }
  const double m = df * 0.5;
  const double a = nonc * 0.5;
  const double b = x * 0.5;  // exact: x >= 2^-1021, as the callers ensure
  // R^2 = m^2 + 4ab and 2a + m + R in pairs; a, m, b are exact halves.
  const TwoDouble r = pair_sqrt(pair_sum(two_product(m, m), two_product(4.0 * a, b)));
  // D = a + m - b exactly as a pair (a + m in two parts, then b).
  const TwoDouble a_plus_m = two_sum(a, m);
  const TwoDouble d = pair_sum(two_sum(a_plus_m.high, -b), {a_plus_m.low, 0.0});
  const TwoDouble width = pair_sum(two_sum(2.0 * a, m), r);
  const TwoDouble tau = pair_quotient({-2.0 * d.high, -2.0 * d.low}, width);
  const TwoDouble m_plus_r = pair_sum({m, 0.0}, r);
  const TwoDouble e0 = saddle_exponent(a, m, tau, x, m_plus_r);
  if (std::isnan(e0.high)) return std::nullopt;  // not met: every part is finite

  DescentSaddle s{};
  s.e0 = shift == 0 ? e0 : TwoDouble{std::ldexp(e0.high, shift), std::ldexp(e0.low, shift)};
  s.lower = tau.high < 0.0;
  const double e0_high = e0.high > 0.0 ? e0.high : 0.0;
  s.r = std::ldexp(r.high, shift);
  s.tau = tau.high;
  s.eta = std::copysign(std::sqrt(2.0 * e0_high / r.high), tau.high);
  s.k = m / (2.0 * std::sqrt(a * b));
  s.root_k = std::sqrt(1.0 + s.k * s.k);
  s.large_k = !(s.k <= kLargestK);
  s.inverse_k = s.large_k ? 2.0 * std::sqrt(a) * std::sqrt(b) / m : 0.0;
  s.m = std::ldexp(m, shift);
  s.one_plus_tau = x / m_plus_r.high;  // 1/s0, without the cancellation of 1 + tau
  s.minus_two_over_r = -2.0 / s.r;
  s.s0 = m_plus_r.high / x;
  s.log_s0 = -std::log1p(tau.high);
  s.step = kStepScale / std::sqrt(s.r);
  s.path_serves = s.r >= kSmallestSaddle && (s.large_k || std::isfinite(s.root_k));
  return s;
}

namespace {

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

PathNode path_node(const DescentSaddle& s, double v) noexcept {
  PathNode n{};
  // The trigonometric parts: below v = 1 all from their series (sin v = v -
  // (v - sin v), cos v = 1 - (1 - cos v)), beyond it from sin and cos.
  double v_minus_sin = 0.0, sin_minus_v_cos = 0.0;
  const double v2 = v * v;
  if (v < kSineSeriesBelow) {
    const double v3 = v2 * v;
    v_minus_sin = v3 * horner_ascending(kSineDeviation, v2);
    sin_minus_v_cos = v3 * horner_ascending(kSineCosineDeviation, v2);
    n.one_minus_cos = v2 * horner_ascending(kCosineDeviation, v2);
    n.sin_v = v - v_minus_sin;
    n.cos_v = 1.0 - n.one_minus_cos;
  } else {
    n.sin_v = std::sin(v);
    n.cos_v = std::cos(v);
    n.one_minus_cos = v < kHalfPi ? n.sin_v * n.sin_v / (1.0 + n.cos_v) : 1.0 - n.cos_v;
    v_minus_sin = v - n.sin_v;
    sin_minus_v_cos = n.sin_v - v * n.cos_v;
  }
  const double inverse_sin = 1.0 / n.sin_v;
  const double q = v * inverse_sin;
  const double q_minus_1 = v_minus_sin * inverse_sin;
  const double q_prime = sin_minus_v_cos * inverse_sin * inverse_sin;
  double x = 0.0;
  if (s.large_k) {
    // The same forms divided through by k.
    const double root_kq = std::sqrt(s.inverse_k * s.inverse_k + q * q);
    const double root_k = std::sqrt(s.inverse_k * s.inverse_k + 1.0);
    x = q_minus_1 * (q + 1.0) / (q * root_k + root_kq);
    n.sigma_prime = q_prime / root_kq;
  } else {
    const double kq = s.k * q;
    const double root_kq = std::sqrt(1.0 + kq * kq);
    // X = sinh sigma, C = cosh sigma.
    x = s.k * q_minus_1 * (q + 1.0) / (q * s.root_k + root_kq);
    // sigma' = k q' / sqrt(1 + k^2 q^2), q' = (sin v - v cos v) / sin^2 v.
    n.sigma_prime = s.k * q_prime / root_kq;
  }
  const double c = std::sqrt(1.0 + x * x);
  const double c_minus_1 = x * x / (1.0 + c);
  const double x_minus_sigma = x < kAsinhSeriesBelow
                                   ? x * x * x * horner_ascending(kAsinhDeviation, x * x)
                                   : x - std::asinh(x);
  const double radial = s.r * c + s.m * x;  // R cosh sigma + m sinh sigma
  n.psi = -n.one_minus_cos * radial + s.r * c_minus_1 + s.m * x_minus_sigma;
  n.psi_prime =
      n.sigma_prime * (s.r * x * n.cos_v + s.m * (c_minus_1 * n.cos_v - n.one_minus_cos)) -
      radial * n.sin_v;
  n.sinh_sigma = x;
  n.cosh_sigma = c;
  n.sigma = x - x_minus_sigma;
  // e^-sigma = C - X (for X < 1, where that cancels by at most a factor
  // 5.8), and e^-sigma - 1 = -(X + C - 1) e^-sigma.
  n.exp_minus_sigma = x < 1.0 ? c - x : 1.0 / (x + c);
  n.expm1_minus_sigma = -(x + c_minus_1) * n.exp_minus_sigma;
  return n;
}

// A + iB = (1 + tau) e^-(sigma + iv) - 1 at a node.
struct PoleDistance {
  double a;
  double b;
};

PoleDistance pole_distance(const DescentSaddle& s, const PathNode& n) noexcept {
  const double a = (s.one_plus_tau * n.expm1_minus_sigma + s.tau) * n.cos_v - n.one_minus_cos;
  const double b = -s.one_plus_tau * n.exp_minus_sigma * n.sin_v;
  return {a, b};
}

// The bracket of the tails' integral T at a node, without its factor e^psi
// (the pole at s = 1 removed): (A - sigma' B)/(A^2 + B^2) - eta w'/(w^2 + eta^2).
double tail_bracket(const DescentSaddle& s, const PathNode& n) noexcept {
  // w = sign(v) sqrt(-2 psi / R), so that e^psi = e^(-R w^2 / 2).
  const double w2 = n.psi * s.minus_two_over_r;
  const double w = std::sqrt(w2);
  const PoleDistance d = pole_distance(s, n);
  const double pole_part = (d.a - n.sigma_prime * d.b) / (d.a * d.a + d.b * d.b);
  // eta w' / (w^2 + eta^2), w' = -psi' / (R w).
  const double removed = -s.eta * n.psi_prime / (s.r * w * (w2 + s.eta * s.eta));
  return pole_part - removed;
}

}  // namespace

NodeSums sum_nodes(const DescentSaddle& s, unsigned want) noexcept {
  NodeSums sums;
  // The nodes stop once psi < -40; with R >= 30 that happens before pi
  // (psi <= -R (1 - cos v)), and the bound on j makes the end evident.
  const double h = s.step;
  for (int j = 0; j < kMostNodes; ++j) {
    const double v = (static_cast<double>(j) + 0.5) * h;
    if (!(v < kPi)) break;
    const PathNode n = path_node(s, v);
    const double e = std::exp(n.psi);
    if ((want & (kWantTail | kWantDfSlope)) != 0u) sums.tail = sums.tail + e * tail_bracket(s, n);
    if ((want & kWantDensity) != 0u) {
      sums.density += e * (n.cosh_sigma + n.sinh_sigma) * (n.cos_v + n.sigma_prime * n.sin_v);
    }
    if ((want & kWantShiftedDensity) != 0u) sums.shifted += e;
    if ((want & kWantDfSlope) != 0u) {
      // Im[(alpha + iv)(sigma' + i)(A - iB)] / (A^2 + B^2), alpha = ln s0 + sigma.
      const PoleDistance d = pole_distance(s, n);
      const double alpha = s.log_s0 + n.sigma;
      const double real = n.sigma_prime * d.a + d.b;
      const double imaginary = d.a - n.sigma_prime * d.b;
      sums.df_slope += e * (alpha * imaginary + v * real) / (d.a * d.a + d.b * d.b);
    }
    if (!(n.psi >= kLastExponent)) break;
  }
  return sums;
}

double small_tail_bracket(const DescentSaddle& s, double tail_sum) noexcept {
  const double e0_high = s.e0.high > 0.0 ? s.e0.high : 0.0;
  const double t = tail_sum * (s.step / kPi);
  return 0.5 * erfc1(1, std::sqrt(e0_high)) + (s.lower ? -t : t);
}

double small_tail(const DescentSaddle& s, double bracket) noexcept {
  if (s.e0.high > kDescentUnderflowExponent) return 0.0;
  const double e0_high = s.e0.high > 0.0 ? s.e0.high : 0.0;
  return std::exp(-e0_high) * (1.0 - s.e0.low) * bracket;
}

}  // namespace dravic
