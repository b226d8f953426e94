// The noncentral chi-square mixture on the log scale.
//
// With y = x/2, lambda = nonc/2, b = df/2, a_j = b + j, the Poisson weights
// w_j = e^-lambda lambda^j / j! and the terms t_j = y^a_j e^-y / Gamma(a_j + 1),
//
//   P(X <= x) = sum_j w_j P(a_j, y),   P(X > x) = sum_j w_j Q(a_j, y),
//   f(x)      = (1/x) sum_j w_j a_j t_j.
//
// Each sum is taken relative to its largest contribution c_J: ln c_J in two
// doubles (the weight's and the term's exponents from the library's centre
// exponents, free of the cancellation of their large parts, and for the
// tails the logarithm of the ratio's factor beside its term,
// log_gamma_tail.cpp), the others as c_j / c_J, so nothing underflows however
// deep the tail: the result is ln c_J + ln(sum_j c_j / c_J).
//
// The largest index. The ratio of neighbouring contributions of w_j t_j is
// lambda y / (j a_j), so they peak where j (b + j) = lambda y (for the
// density, whose contributions carry a_j too, where (j + 1)(b + j) = lambda
// y); J is the integer part of that root, and the factor beside the tails'
// terms, which varies slowly with j, moves the true peak by a few indices.
// The walk outward from J keeps going while contributions rise, so an
// estimate off by a few indices costs a few steps, not accuracy.
//
// Steps. The density steps by its exact ratios, c_(j+1) / c_j = lambda y /
// ((j + 1) a_j), one division each; the tails step the logarithms of the
// weight and the term by ln(lambda/(j + 1)) and ln(y / a_(j+1)), and their
// factors R_j = P_j / t_j (or Q_j / t_j) by the exact recurrences of the
// incomplete gamma ratio, P_(j-1) = P_j + t_(j-1) and Q_(j+1) = Q_j + t_j,
// always in the direction in which they add (R_(j-1) = R_j y / a_j + 1,
// R_(j+1) = (R_j + 1) a_(j+1) / y, on the log scale): away from the peak in
// that direction; in the other, inward from the far end of the direction,
// where one series or continued fraction gives the factor afresh (that end
// is found on w_j t_j alone, where it falls below 1e-20 of their running
// sum: the factor falls outward there, so the end is a safe one). So a deep
// tail costs one factor at the peak, one at an end and a few logarithms per
// index. A direction stops where its contributions fall and the last is
// below 1e-17 of the sum, at index 0, where a weight is 0, or after
// 2000 + 200 (sqrt(J + lambda) + 1) steps (the contributions' spread is
// about sqrt(J/2) indices). A ratio that would carry the sum beyond 2^600
// rescales it by an exact power of two.
//
// Cost and reach: the walk takes about 20 standard deviations of the
// contributions, 20 sqrt(J/2) steps, a few logarithms each (a division each
// for the density). Largest indices J beyond 1e11 are not summed: NaN. J is
// at most sqrt(lambda y) + 1 = sqrt(nonc x)/2 + 1, so every nonc x up to 4e22
// is summed.
//
// Accuracy: the exponent ln c_J carries a few units of 1e-16 of its own
// size, the steps add one rounding each (relative to contributions that fall
// away from J), so ln of the sum has an absolute error of a few units of
// 1e-16 (1 + |ln c_J|) plus the factor's few units of 1e-16.
#include "interface/log_mixture.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/constants.h"
#include "interface/log_gamma_tail.h"
#include "noncentral/centre_exponents.h"
#include "special/gamma_family.h"

namespace dravic {
namespace {

constexpr double kTolerance = 1e-17;
constexpr double kSmallestNormal = 0x1p-1022;
// Largest indices beyond this are not summed (their walk would take more
// than about 10^7 steps).
constexpr double kLargestIndex = 1e11;
constexpr double kFewestSteps = 2000.0;
constexpr double kStepsPerSpread = 200.0;
// The sum is rescaled once a contribution exceeds 2^600 of the reference.
constexpr double kRescaleAbove = 0x1p600;
constexpr double kRescale = 0x1p-600;
constexpr double kRescaleLog = 600.0;  // in units of ln 2
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTinyShape = 0x1p-1000;
// Logarithms of contributions beyond this have no shift in int range.
constexpr double kLargestExponent = 1e9;

// ln w_j in two doubles; lambda > 0.
TwoDouble log_weight(double j, double lambda, double nonc) noexcept {
  if (j == 0.0) return {-lambda, 0.0};  // exact comparison intended: index 0
  if (lambda >= kSmallestNormal) return log_gamma_term(j, lambda);
  // A subnormal lambda: j ln lambda - lambda - ln j!, with ln lambda = ln nonc
  // - ln 2 from the bits of nonc (where halving it rounds).
  const TwoDouble ln_nonc = split_log(nonc);
  const TwoDouble product = two_product(j, ln_nonc.high - kLn2High);
  return two_sum(product.high,
                 ((product.low + j * (ln_nonc.low - kLn2Low)) - lambda) - alngam(j + 1.0));
}

struct Sum {
  double sum;       // sum of c_j / c_J times 2^-(shift)
  double shift;     // in units of ln 2
  double weighted;  // the density's sum of a_j c_j / c_J in the same scale
};

// The density's sum over one direction, from J (exclusive), by exact ratios.
void density_direction(double j_peak, double b, double lambda, double y, double limit, bool forward,
                       Sum& s) noexcept {
  double r = std::ldexp(1.0, -static_cast<int>(s.shift));  // c_J in the sum's scale
  double previous = r;
  double j = j_peak;
  for (double step = 0.0; step < limit; step = step + 1.0) {
    if (forward) {
      r = r * (lambda * y / ((j + 1.0) * (b + j)));
      j = j + 1.0;
    } else {
      if (j == 0.0) break;  // exact comparison intended: index 0 reached
      r = r * (j * (b + (j - 1.0)) / (lambda * y));
      j = j - 1.0;
    }
    if (r > kRescaleAbove) {
      r = r * kRescale;
      previous = previous * kRescale;
      s.sum = s.sum * kRescale;
      s.weighted = s.weighted * kRescale;
      s.shift = s.shift + kRescaleLog;
    }
    s.sum = s.sum + r;
    s.weighted = s.weighted + r * (b + j);
    if (!(r > 0.0)) break;
    if (r < previous && r <= kTolerance * s.sum) break;
    previous = r;
  }
}

// ln(e^u + 1).
double log1p_exp(double u) noexcept {
  return u > 0.0 ? u + std::log1p(std::exp(-u)) : std::log1p(std::exp(u));
}

// The logarithms of w_j t_j and t_j relative to the peak's, at index j.
struct Walk {
  double j;
  double log_w_t;
  double log_t;
};

void step(Walk& w, double b, double lambda, double y, bool forward) noexcept {
  if (forward) {
    const double shape = b + (w.j + 1.0);
    w.log_t = w.log_t + std::log(y / shape);
    w.log_w_t = w.log_w_t + std::log(lambda * y / ((w.j + 1.0) * shape));
    w.j = w.j + 1.0;
  } else {
    const double shape = b + w.j;
    w.log_t = w.log_t - std::log(y / shape);
    w.log_w_t = w.log_w_t - std::log(lambda * y / (w.j * shape));
    w.j = w.j - 1.0;
  }
}

// ln R_j from ln R at the neighbouring index, in the additive direction of
// the recurrences: for the lower tail from j + 1 down to j, R_j = R_(j+1) (y /
// a_(j+1)) + 1; for the upper tail from j - 1 up to j, R_j = (R_(j-1) + 1)
// (a_j / y).
double additive_factor(double log_r, double j, double b, double y, bool lower) noexcept {
  if (lower) return log1p_exp(log_r + std::log(y / (b + (j + 1.0))));
  return log1p_exp(log_r) + std::log((b + j) / y);
}

struct Peak {
  double j;
  TwoDouble log_term;  // ln t_J
  double factor;       // ln R_J
};

// Adds c_j / c_J, scaled by 2^-shift, to the sum; rescales where needed.
void add_contribution(double log_c, Sum& s) noexcept {
  const double over = log_c - s.shift * kLn2;
  if (!(over < kLargestExponent)) {
    // A contribution beyond every double (a shape that rounds to 0 at a
    // subnormal df): no sum to carry on, NaN rather than an overflowing shift.
    s.sum = kNaN;
    return;
  }
  if (over > kRescaleLog * kLn2) {
    const double k = std::floor(over / kLn2);
    s.sum = std::ldexp(s.sum, -static_cast<int>(k));
    s.shift = s.shift + k;
  }
  s.sum = s.sum + std::exp(log_c - s.shift * kLn2);
}

// The tails' sum over one direction from J (exclusive). In the additive
// direction (down for the lower tail, up for the upper one) the factors
// follow from the peak's by the recurrences outward. In the other direction
// the recurrences would subtract, so the walk first goes outward on the
// weights and terms alone (the factor changes slowly and falls outward there,
// so the end found is a safe one), takes the factor afresh at that end, and
// comes back inward on the additive recurrences, adding the contributions.
void tail_direction(const Peak& peak, double b, double lambda, double y, double limit, bool forward,
                    bool lower, Sum& s) noexcept {
  const bool additive = forward != lower;
  Walk w{peak.j, 0.0, 0.0};
  if (additive) {
    double log_r = peak.factor;
    double previous = 0.0;
    for (double n = 0.0; n < limit; n = n + 1.0) {
      if (!forward && w.j == 0.0) break;  // exact comparison intended: index 0
      step(w, b, lambda, y, forward);
      log_r = additive_factor(log_r, w.j, b, y, lower);
      const double log_c = (w.log_w_t + log_r) - peak.factor;
      add_contribution(log_c, s);
      if (log_c < previous && std::exp(log_c - s.shift * kLn2) <= kTolerance * s.sum) break;
      previous = log_c;
    }
    return;
  }
  // Outward on w_j t_j alone, to where it is negligible and falling.
  double approximate = 1.0;
  double previous = 0.0;
  double n = 0.0;
  for (; n < limit; n = n + 1.0) {
    if (!forward && w.j == 0.0) break;  // exact comparison intended: index 0
    step(w, b, lambda, y, forward);
    const double c = std::exp(w.log_w_t);
    approximate = approximate + c;
    if (w.log_w_t < previous && c <= kTolerance * 1e-3 * approximate) break;
    previous = w.log_w_t;
  }
  if (n == 0.0) return;  // exact comparison intended: no index in this direction
  // A shape of 0 (df = 0 at index 0) has an upper tail of 0: start above it.
  if (b + w.j == 0.0) {  // exact comparison intended
    if (peak.j == 1.0) return;
    step(w, b, lambda, y, true);
  }
  const double a = b + w.j;
  const TwoDouble term{peak.log_term.high, peak.log_term.low + w.log_t};
  double log_r = log_gamma_tail_factor(a, y, lower, term);
  // Inward, adding each contribution, to the index next to the peak.
  while (true) {
    add_contribution((w.log_w_t + log_r) - peak.factor, s);
    if (w.j + (forward ? -1.0 : 1.0) == peak.j) break;  // exact comparison intended
    step(w, b, lambda, y, !forward);
    log_r = additive_factor(log_r, w.j, b, y, lower);
  }
}

}  // namespace

TwoDouble log_mixture(double x, double df, double nonc, MixtureQuantity what) noexcept {
  return log_mixture(x, df, nonc, what, nullptr);
}

TwoDouble log_mixture(double x, double df, double nonc, MixtureQuantity what,
                      double* log_slope) noexcept {
  const double lambda = nonc * 0.5;
  const double y = x * 0.5;
  const double b = df * 0.5;
  const bool density = what == MixtureQuantity::density;
  const bool lower = what == MixtureQuantity::lower_tail;

  // The largest index J (see the header); index 0 where lambda is 0.
  double j_peak = 0.0;
  if (lambda > 0.0) {
    // The root of j^2 + (b + c) j + (c b - lambda y) = 0, c = 1 for the
    // density and 0 for the tails, as (lambda y - c b) / (h + s) with
    // h = (b + c)/2 and s = sqrt(((b - c)/2)^2 + lambda y), free of
    // cancellation; lambda y as the square of a product of square roots.
    const double c = density ? 1.0 : 0.0;
    const double root_ly = std::sqrt(lambda) * std::sqrt(y);
    const double s_root = std::hypot(0.5 * (b - c), root_ly);
    const double root = (lambda * y - c * b) / (0.5 * (b + c) + s_root);
    j_peak = std::floor(root);
    if (!(j_peak < kLargestIndex)) return {kNaN, 0.0};
    if (j_peak < 0.0) j_peak = 0.0;
  }
  // A shape of 0 (df = 0 at index 0) is the point mass at 0: its density and
  // upper tail are 0, so the sum starts from index 1.
  if (b == 0.0 && j_peak == 0.0 && !lower) {  // exact comparisons intended
    if (!(lambda > 0.0)) return {-kInf, 0.0};
    j_peak = 1.0;
  }
  // A shape below 2^-1000 (a subnormal df) puts the density's index-0
  // contribution, a_0 t_0 = (df/2) t_0, far below the others: the sum starts
  // from index 1 and reaches index 0 on its way down.
  if (density && b < kTinyShape && j_peak == 0.0 && lambda > 0.0) j_peak = 1.0;  // exact: index 0

  const double a_peak = b + j_peak;
  const TwoDouble log_w = lambda > 0.0 ? log_weight(j_peak, lambda, nonc) : TwoDouble{0.0, 0.0};
  TwoDouble log_term{0.0, 0.0};
  double factor = 0.0;
  if (a_peak > 0.0) {
    log_term = log_shape_term(a_peak, x);
    factor = density ? std::log(a_peak) : log_gamma_tail_factor(a_peak, y, lower, log_term);
  } else {
    // df = 0 at index 0, lower tail: P = 1 = t_0 e^y with t_0 = e^-y (the
    // term the steps to index 1 continue from).
    log_term = {-y, 0.0};
    factor = y;
  }
  const TwoDouble wt = two_sum(log_w.high, log_term.high);
  const TwoDouble peak = two_sum(wt.high, ((wt.low + log_w.low) + log_term.low) + factor);

  Sum s{1.0, 0.0, 0.0};
  if (lambda > 0.0) {
    const double limit = kFewestSteps + kStepsPerSpread * (std::sqrt(j_peak + lambda) + 1.0);
    if (density) {
      s.weighted = b + j_peak;
      density_direction(j_peak, b, lambda, y, limit, false, s);
      density_direction(j_peak, b, lambda, y, limit, true, s);
    } else {
      const Peak at{j_peak, log_term, factor};
      tail_direction(at, b, lambda, y, limit, false, lower, s);
      tail_direction(at, b, lambda, y, limit, true, lower, s);
    }
  }
  // ln(peak) + shift ln 2 + ln(sum), and for the density - ln x.
  const double k = s.shift;
  double low = (peak.low + k * kLn2Low) + std::log(s.sum);
  if (density) {
    // d ln f / dx = (mean shape - 1)/x - 1/2, the mean shape the
    // contributions' a_j averaged (a_j t_j has d ln / dx = a_j/x - 1/2).
    if (log_slope != nullptr) {
      const double mean_shape = lambda > 0.0 ? s.weighted / s.sum : b;
      *log_slope = (mean_shape - 1.0) / x - 0.5;
    }
    const TwoDouble ln_x = split_log(x);
    const TwoDouble h = two_sum(peak.high + k * kLn2High, -ln_x.high);
    low = (low + h.low) - ln_x.low;
    return two_sum(h.high, low);
  }
  return two_sum(peak.high + k * kLn2High, low);
}

}  // namespace dravic
