// Inverses from a tail given by its logarithm below the double range
// (ln T* < ln 2^-1022, about -708.4), such as qnchisq(-1000, 10, 1e9,
// log.p = TRUE): there the probability itself is 0 or subnormal, so the
// interface's inverses, which take it, cannot be asked. The residual is the
// interface's own log tail, g = ln T(t) - ln T*, which stays defined and
// nearly linear however deep the tail.
//
// Method for x: Newton's iteration from the two-moment cube-root
// approximation, with the slope the density gives (in x for the upper
// tail, in ln x for the lower), typically 3 to 5 evaluations of the log tail
// and the log density; where it does not settle, the bracketing search
// below. For nonc, Newton's iteration too, inside the bracket of step 1
// (below), with the slope the density at df + 2 gives. For df, and as the
// fallback of both:
// g is monotone in t (the lower tail rises with x and falls with df
// and nonc; the upper tail the other way), so
//  1. a bracket in u = ln t: from a start (x: ln(df + nonc + 1), near the
//     mean; df and nonc: ln 5) steps of 1, 2, 4, ... in u towards the zero,
//     at most to the range's ends (x: [2^-1074, the largest double]; df:
//     [1e-300, 1e300]; nonc: [1e-300, the largest double below 2^32]);
//  2. the Illinois variant of regula falsi in u until the bracket is 1e-9
//     of |u| wide, then in t itself until its ends are neighbouring doubles,
//     each step a bisection where the secant would leave the bracket; a
//     point where |g| is within a quarter of the log tail's own error
//     (1e-13 of |ln T*|, its stated accuracy) ends it at once, since the
//     conditioning lets no point come closer, and so does a bracket a
//     quarter of the conditioning limit wide (the log tail's error over the
//     first bracket's secant slope). The answer is the end where |g| is the
//     smaller.
// The zero's accuracy is the conditioning limit of the problem: the log
// tail's accuracy (1e-13 of its size) over its relative slope.
// Outcomes: an end of the range reached without a change of sign gives
// no_solution_below or no_solution_above, except a lower-tail quantile below
// 2^-1074, which is 0 (the double nearest it); a point where the log tail is
// undefined gives undefined. Every loop is bounded (64 bracket steps, 400
// secant steps).
#include "deep_targets.h"

#include <cmath>
#include <limits>

namespace dravic_r {
namespace {

using dravic::Inverse;
using dravic::Outcome;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// ln(2 pi).
constexpr double kLogTwoPi = 1.8378770664093454836;

struct Problem {
  Sought sought;
  bool upper;
  double log_target;
  double x;
  double df;
  double nonc;
  double sign;  // +1 where the tail rises with t, -1 where it falls
};

// g at t, oriented to rise with t; NaN where the log tail is undefined.
double residual(const Problem& p, double t) noexcept {
  double x = p.x;
  double df = p.df;
  double nonc = p.nonc;
  if (p.sought == Sought::x) x = t;
  if (p.sought == Sought::df) df = t;
  if (p.sought == Sought::nonc) nonc = t;
  const dravic::LogTails l = dravic::log_tails({df, nonc}, x);
  if (l.outcome != Outcome::solved) return kNaN;
  return p.sign * ((p.upper ? l.log_q : l.log_p) - p.log_target);
}

Inverse result(double value, Outcome outcome, double bound, int evaluations) noexcept {
  return {value, bound, outcome, {}, evaluations};
}

// Illinois steps on [a, b] with g(a) < 0 < g(b), in u (log_scale) until the
// bracket is `width` relative, or in t until neighbouring doubles.
struct Bracket {
  double a, b, ga, gb;
};

// `enough` is a width below which the bracket is as narrow as the problem's
// conditioning makes worth while (0: none).
bool illinois(const Problem& p, Bracket& k, bool log_scale, double enough,
              int& evaluations) noexcept {
  int kept = 0;  // the end kept unchanged by the last steps: -1 a, +1 b
  for (int step = 0; step < 200; ++step) {
    const double width = k.b - k.a;
    if (width <= enough) return true;
    if (log_scale ? width <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(k.a), std::fabs(k.b)))
                  : std::nextafter(k.a, kInf) >= k.b) {
      return true;
    }
    double c = k.b - k.gb * (width / (k.gb - k.ga));
    if (!(c > k.a && c < k.b)) c = k.a + 0.5 * width;
    const double gc = residual(p, log_scale ? std::exp(c) : c);
    ++evaluations;
    if (std::isnan(gc)) return false;
    // A residual within a quarter of the log tail's own error (1e-13 of its
    // size below 2^-1022) is as close as the conditioning lets any point
    // come: that point is the answer.
    if (std::fabs(gc) <= 0.25e-13 * std::fmax(1.0, std::fabs(p.log_target))) {
      k = {c, c, gc, gc};
      return true;
    }
    if (gc < 0.0) {
      k.a = c;
      k.ga = gc;
      if (kept == 1) k.gb *= 0.5;
      kept = 1;
    } else {
      k.b = c;
      k.gb = gc;
      if (kept == -1) k.ga *= 0.5;
      kept = -1;
    }
  }
  return true;
}

// The normal deviate z > 0 whose upper tail has the log `log_target` (far
// below 0), from ln Phi(-z) ~ -z^2/2 - ln(z sqrt(2 pi)) by three fixed-point
// steps: a start, not an answer.
double normal_deviate(double log_target) noexcept {
  double z = std::sqrt(-2.0 * log_target);
  for (int k = 0; k < 3; ++k) {
    z = std::sqrt(std::fmax(1.0, -2.0 * log_target - kLogTwoPi - 2.0 * std::log(z)));
  }
  return z;
}

// The start of a quantile: the two-moment cube-root approximation (X as
// c chi2_f, (chi2_f / f)^(1/3) normal with mean 1 - h and variance h,
// h = 2 (df + 2 nonc) / (9 m^2), m = df + nonc) at the normal deviate z
// whose log tail is the target.
double quantile_start(const Problem& p) noexcept {
  const double m = p.df + p.nonc;
  const double h = 2.0 * (p.df + 2.0 * p.nonc) / (9.0 * m * m);
  const double z = normal_deviate(p.log_target);
  const double base = 1.0 - h + (p.upper ? z : -z) * std::sqrt(h);
  return base > 0.0 ? m * base * base * base : kNaN;
}

// Newton's iteration for x from the start, with the exact slope the
// density gives: in x for the upper tail (d ln q / dx = -f / q), in u = ln x
// for the lower (d ln p / du = x f / p). Ends when the step is within
// 4 units of rounding of the point; false where a step leaves the domain,
// a value is undefined or 12 steps do not settle (the bracketing search
// then takes over).
bool newton_quantile(const Problem& p, double start, double& answer, int& evaluations) noexcept {
  if (!(start > 0.0 && start < kInf)) return false;
  double t = start;
  for (int k = 0; k < 12; ++k) {
    const dravic::NoncentralChiSquare d{p.df, p.nonc};
    const dravic::LogTails l = dravic::log_tails(d, t);
    const dravic::Value f = dravic::log_density(d, t);
    evaluations += 1;
    if (l.outcome != Outcome::solved || f.outcome != Outcome::solved) return false;
    const double log_tail = p.upper ? l.log_q : l.log_p;
    const double residual = log_tail - p.log_target;
    if (residual == 0.0) {
      answer = t;
      return true;
    }
    double next = 0.0;
    double step = 0.0;
    if (p.upper) {
      const double slope = -std::exp(f.value - log_tail);
      if (!(slope < 0.0)) return false;
      step = residual / slope;
      next = t - step;
      if (std::fabs(step) <= 4.0 * 0x1p-52 * t) {
        answer = next;
        return next > 0.0 && next < kInf;
      }
    } else {
      const double slope = std::exp(f.value + std::log(t) - log_tail);
      if (!(slope > 0.0)) return false;
      step = residual / slope;
      next = std::exp(std::log(t) - step);
      if (std::fabs(next - t) <= 4.0 * 0x1p-52 * t) {
        answer = next;
        return next > 0.0 && next < kInf;
      }
    }
    // A step beyond a factor of 4 is no longer in Newton's reach.
    if (!(next > 0.25 * t && next < 4.0 * t)) return false;
    t = next;
  }
  return false;
}

// Newton's iteration for nonc inside a bracket [a, b] (in nonc) where g
// changes sign, with the slope the density gives: d ln p / dnonc =
// -f(x; df + 2, nonc) / p and d ln q / dnonc = f(x; df + 2, nonc) / q (the
// mixture's weights differentiated term by term), so the oriented residual
// rises at the rate f(x; df + 2, nonc) / T. A step that would leave the
// bracket, or move by more than a factor of 4, goes halfway to the
// bracket's end on its side (by at most that factor); the bracket shrinks
// with every value. Ends when the step is
// within 4 units of rounding of the point; false where a value is undefined
// or 40 steps do not settle.
bool newton_nonc(const Problem& p, Bracket k, double t, double& answer, int& evaluations) noexcept {
  if (!(t > k.a && t < k.b)) t = std::fabs(k.ga) <= std::fabs(k.gb) ? k.a : k.b;
  for (int step = 0; step < 40; ++step) {
    const dravic::LogTails l = dravic::log_tails({p.df, t}, p.x);
    const dravic::Value f = dravic::log_density({p.df + 2.0, t}, p.x);
    evaluations += 1;
    if (l.outcome != Outcome::solved || f.outcome != Outcome::solved) return false;
    const double log_tail = p.upper ? l.log_q : l.log_p;
    const double g = p.sign * (log_tail - p.log_target);
    if (g == 0.0) {
      answer = t;
      return true;
    }
    if (g < 0.0) {
      k.a = t;
      k.ga = g;
    } else {
      k.b = t;
      k.gb = g;
    }
    const double slope = std::exp(f.value - log_tail);
    double next = t - g / slope;
    if (std::fabs(next - t) <= 4.0 * 0x1p-52 * t && next >= k.a && next <= k.b) {
      answer = next;
      return true;
    }
    // A step beyond the bracket, or beyond a factor of 4, goes halfway to
    // the bracket's end on its side instead (at most a factor of 4).
    if (!(slope > 0.0) || !(next > k.a && next < k.b) || !(next > 0.25 * t && next < 4.0 * t)) {
      next = next < t || !(slope > 0.0) ? std::fmax(0.5 * (k.a + t), 0.25 * t)
                                        : std::fmin(0.5 * (t + k.b), 4.0 * t);
    }
    if (std::nextafter(k.a, kInf) >= k.b) {
      answer = std::fabs(k.ga) <= std::fabs(k.gb) ? k.a : k.b;
      return true;
    }
    t = next;
  }
  return false;
}

}  // namespace

Inverse solve_log_target(Sought sought, bool upper, double log_target, double x, double df,
                         double nonc) noexcept {
  const bool rises = sought == Sought::x ? !upper : upper;
  const Problem p{sought, upper, log_target, x, df, nonc, rises ? 1.0 : -1.0};
  int evaluations = 0;
  if (sought == Sought::nonc) {
    // From the nonc at which x lies z standard deviations from the mean
    // (x = df + nonc -+ z sqrt(2 df + 4 nonc), z the normal deviate of the
    // target), inside the whole range; where that does not settle, the
    // bracket below.
    const double z = upper ? normal_deviate(log_target) : -normal_deviate(log_target);
    const double root = z * z + x - 0.5 * df;
    const double sd = root > 0.0 ? 2.0 * (std::sqrt(root) - z) : kNaN;
    const double guess = 0.25 * (sd * sd - 2.0 * df);
    const double top = std::nextafter(0x1p32, 0.0);
    double answer = 0.0;
    if (guess > 1e-300 && guess < top &&
        newton_nonc(p, Bracket{1e-300, top, -kInf, kInf}, guess, answer, evaluations)) {
      return result(answer, Outcome::solved, 4.0 * 0x1p-52 * answer, evaluations);
    }
  }
  if (sought == Sought::x) {
    double answer = 0.0;
    if (newton_quantile(p, quantile_start(p), answer, evaluations)) {
      return result(answer, Outcome::solved, 4.0 * 0x1p-52 * answer, evaluations);
    }
  }
  double low = 0x1p-1074;
  double high = std::numeric_limits<double>::max();
  double start = std::log(df + nonc + 1.0);
  if (sought == Sought::df) {
    low = 1e-300;
    high = 1e300;
  }
  if (sought == Sought::nonc) {
    low = 1e-300;
    high = std::nextafter(0x1p32, 0.0);
  }
  if (sought != Sought::x) start = std::log(5.0);
  const double u_low = std::log(low);
  const double u_high = std::log(high);
  evaluations += 1;
  double u = start;
  double gu = residual(p, std::exp(u));
  if (std::isnan(gu)) return result(std::exp(u), Outcome::undefined, kNaN, evaluations);
  const bool down = gu > 0.0;
  double step = 1.0;
  double v = u;
  double gv = gu;
  for (int k = 0; k < 64; ++k) {
    v = down ? std::fmax(u_low, u - step) : std::fmin(u_high, u + step);
    gv = residual(p, std::exp(v));
    ++evaluations;
    if (std::isnan(gv)) return result(std::exp(v), Outcome::undefined, kNaN, evaluations);
    if ((gv > 0.0) != down || gv == 0.0) break;
    if (v == (down ? u_low : u_high)) {
      if (sought == Sought::x && down) return result(0.0, Outcome::solved, low, evaluations);
      return result(down ? low : high,
                    down ? Outcome::no_solution_below : Outcome::no_solution_above, kNaN,
                    evaluations);
    }
    u = v;
    gu = gv;
    step *= 2.0;
  }
  if (gv == 0.0) return result(std::exp(v), Outcome::solved, 0.0, evaluations);
  Bracket k = down ? Bracket{v, u, gv, gu} : Bracket{u, v, gu, gv};
  if (sought == Sought::nonc) {
    double answer = 0.0;
    Bracket t{std::exp(k.a), std::exp(k.b), k.ga, k.gb};
    if (t.a < t.b && newton_nonc(p, t, kNaN, answer, evaluations)) {
      return result(answer, Outcome::solved, 4.0 * 0x1p-52 * answer, evaluations);
    }
  }
  // The conditioning limit in u, from the bracket's secant slope: the log
  // tail's own error (its stated accuracy below 2^-1022, 1e-13 of its
  // size) over the slope. A bracket a quarter of it wide is narrow enough; where
  // the tail hardly depends on the parameter (df at a noncentrality 1e8
  // times as large) that ends the search long before neighbouring doubles.
  const double error = 1e-13 * std::fmax(1.0, std::fabs(log_target));
  const double slope = (k.gb - k.ga) / (k.b - k.a);
  const double enough = slope > 0.0 ? 0.25 * error / slope : 0.0;
  if (!illinois(p, k, true, enough, evaluations))
    return result(kNaN, Outcome::undefined, kNaN, evaluations);
  if (k.a != k.b && k.b - k.a > enough) {
    Bracket t{std::exp(k.a), std::exp(k.b), k.ga, k.gb};
    // g at exp of each end is the value already found there.
    if (!(t.a < t.b)) return result(t.a, Outcome::solved, 0.0, evaluations);
    if (!illinois(p, t, false, enough * t.a, evaluations))
      return result(kNaN, Outcome::undefined, kNaN, evaluations);
    const double best = std::fabs(t.ga) <= std::fabs(t.gb) ? t.a : t.b;
    return result(best, Outcome::solved, t.b - t.a, evaluations);
  }
  const double best = std::fabs(k.ga) <= std::fabs(k.gb) ? k.a : k.b;
  return result(std::exp(best), Outcome::solved, std::exp(k.b) - std::exp(k.a), evaluations);
}

}  // namespace dravic_r
