// The tool's call of the library: cdfchn_ computing one parameter from the
// other three, then, for x, df and nonc, a refinement to the accuracy that
// the cumulative allows.
//
// The driver solves to a relative tolerance of 1e-8 with an absolute
// tolerance of 1e-50, so its last digits are noise; an x below 1e-42 it
// solves in ln x to 1e-12 of x (the median of a chi-square with df = 0.01 is
// 7.0e-61). The refinement works on the residual P(t) - p,
// formed as (1 - p) - Q(t) for p >= 0.5 so that upper quantiles keep the
// relative accuracy of the upper tail. It
//   1. brackets the root around the driver's answer t0: it steps away from
//      t0, in the direction that the sign of the residual points, by factors
//      1 + 2^-23, then their squares, their fourth powers and so on, clipped
//      to the driver's search range, until the sign changes (at most 64
//      steps; within about 30 the factor overflows to the range's end);
//   2. runs the library's exported zero finder (stzror_/zror_) on that
//      bracket with an absolute tolerance of 0 and a relative tolerance of
//      2^-50, so it stops at about two units in the last place, or at two
//      neighbouring doubles (a bracket whose ends lie more than a factor 2
//      apart is first narrowed the same way in ln t);
//   3. estimates the error of the answer t from the conditioning of the
//      problem: an error dP of the computed probability moves the root by
//      dP / |dP/dt|. dP is the cumulative's stated relative accuracy times
//      the smaller tail (accuracy.cpp), plus its roundings; dP/dt is a
//      central difference over t (1 +- h), h = 2^-20 or, where the difference
//      drowns in dP, up to 2^-5. Adding the zero finder's final bracket and
//      half a unit in the last place gives the error bound, and the digits
//      printed are those that this bound leaves right.
// A bracket that cannot be found (the values turn NaN, or no change of sign
// up to the range's end) keeps the driver's answer, with its tolerance in
// the error bound. --tolerance driver keeps the driver's answer always.
//
// The exported zero finder keeps one record for the whole process, so one
// refinement runs at a time (a mutex); the driver's own search, the bracket
// and the error estimate run in parallel.
#include <cmath>
#include <limits>
#include <mutex>

#include "accuracy.h"
#include "dravic.h"
#include "tool.h"

namespace dravic_cli {
namespace {

std::mutex zero_finder_mutex;

constexpr double kDriverRelTol = 1e-8;
constexpr double kDriverAbsTol = 1e-50;
constexpr double kDriverTinyBelow = 1e-42;
constexpr double kDriverTinyRelTol = 1e-12;
constexpr double kRefineRelTol = 0x1p-50;
constexpr int kMaxBracketSteps = 64;
constexpr int kMaxZeroFinderCalls = 2000;

struct Tails {
  double p;
  double q;
};

Tails tails_at(Parameters v) {
  Tails t{0.0, 0.0};
  cumchn_(&v.x, &v.df, &v.nonc, &t.p, &t.q);
  return t;
}

Parameters with(Parameters v, Quantity q, double t) {
  parameter(v, q) = t;
  return v;
}

// The tail that the residual is formed from: the lower one for p below 0.5,
// else the upper one, which the cumulative computes directly where it is the
// smaller tail, so that near p = 1 the residual keeps its relative accuracy
// (1 - p is exact for p >= 0.5).
bool upper_tail(const Parameters& v) { return !(v.p < 0.5); }

double tail_of(const Parameters& v, double t, Quantity sought) {
  const Tails at = tails_at(with(v, sought, t));
  return upper_tail(v) ? at.q : at.p;
}

// P(t) - p with the sought parameter at t, formed as (1 - p) - Q(t) for
// p >= 0.5.
double residual(Quantity sought, const Parameters& v, double t) {
  const Tails at = tails_at(with(v, sought, t));
  return upper_tail(v) ? (1.0 - v.p) - at.q : at.p - v.p;
}

struct Bracket {
  double a, fa, b, fb;
};

// A bracket [a, b] around the root, from t0 with residual f0 != 0.
std::optional<Bracket> bracket_root(Quantity sought, const Parameters& v, double t0, double f0) {
  const QuantityInfo& qi = info(sought);
  const bool up = (f0 < 0) == (qi.slope > 0);
  const double base = t0 > 0 ? t0 : std::numeric_limits<double>::denorm_min();
  double factor = t0 > 0 ? 1.0 + 0x1p-23 : 2.0;
  double prev = t0;
  double f_prev = f0;
  for (int step = 0; step < kMaxBracketSteps; ++step) {
    double t = up ? base * factor : base / factor;
    if (up && !(t < qi.search_high)) t = qi.search_high;
    if (!up && !(t > qi.search_low)) t = qi.search_low;
    const double f = residual(sought, v, t);
    if (std::isnan(f)) return std::nullopt;
    // Exact comparison intended: a residual of exactly 0 ends the bracket.
    if (f == 0.0 || (f < 0) != (f0 < 0)) return Bracket{prev, f_prev, t, f};
    // Exact comparison intended: the range's end is reached.
    if (t == (up ? qi.search_high : qi.search_low)) return std::nullopt;
    prev = t;
    f_prev = f;
    factor *= factor;
  }
  return std::nullopt;
}

struct Refined {
  double t;
  double gap;  // width of the final bracket
};

// The zero finder on the bracket [a, b] of g; answers its two first
// requests (the two ends) from the values at hand.
template <class Function>
std::optional<Refined> zero_find(const Bracket& br, double abs_tol, double rel_tol,
                                 const Function& g) {
  int status = 0;
  double x = 0.0;
  double fx = 0.0;
  double x_low = 0.0;
  double x_high = 0.0;
  int at_lower = 0;
  int f_high = 0;
  const std::lock_guard<std::mutex> lock(zero_finder_mutex);
  stzror_(&br.a, &br.b, &abs_tol, &rel_tol);
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  for (int call = 0; status == 1 && call < kMaxZeroFinderCalls; ++call) {
    // Exact comparisons intended: the first two requests are the ends.
    if (call == 0 && x == br.a) {
      fx = br.fa;
    } else if (call == 1 && x == br.b) {
      fx = br.fb;
    } else {
      fx = g(x);
    }
    zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  }
  if (status != 0 || !std::isfinite(x_low)) return std::nullopt;
  return Refined{x_low, std::fabs(x_high - x_low)};
}

// A bracket whose ends lie more than a factor 2 apart (a root far from the
// driver's answer) is first narrowed in ln t, where the zero finder's steps
// cover orders of magnitude, to ends a factor of about 1 + 2^-24 apart.
Bracket narrow(Quantity sought, const Parameters& v, const Bracket& br) {
  const double lo = std::fmin(br.a, br.b);
  const double hi = std::fmax(br.a, br.b);
  if (!(lo > 0) || !(hi > 2 * lo)) return br;
  const auto g = [&](double u) { return residual(sought, v, std::exp(u)); };
  const Bracket logs{std::log(br.a), br.fa, std::log(br.b), br.fb};
  const std::optional<Refined> r = zero_find(logs, 0x1p-24, 0.0, g);
  if (!r) return br;
  // The ends of the final bracket in t, checked for their change of sign.
  const double t1 = std::exp(r->t - r->gap);
  const double t2 = std::exp(r->t + r->gap);
  const double f1 = residual(sought, v, t1);
  const double f2 = residual(sought, v, t2);
  // Exact comparison intended: a residual of exactly 0 is a bracket end.
  if (f1 == 0.0 || f2 == 0.0 || (f1 < 0) != (f2 < 0)) return Bracket{t1, f1, t2, f2};
  return br;
}

std::optional<Refined> refine_root(Quantity sought, const Parameters& v, const Bracket& br) {
  const Bracket narrowed = narrow(sought, v, br);
  return zero_find(narrowed, 0.0, kRefineRelTol, [&](double t) { return residual(sought, v, t); });
}

// |dP/dt| at t by a central difference of the residual's tail, widened
// where dP drowns it; 0 when p does not move within t (1 +- 2^-5).
double slope_at(Quantity sought, const Parameters& v, double t, double dp) {
  const QuantityInfo& qi = info(sought);
  double diff = 0.0;
  double width = 0.0;
  for (double h = 0x1p-20; h <= 0x1p-5; h *= 32) {
    double lo = t * (1 - h);
    double hi = t * (1 + h);
    if (lo < qi.search_low) lo = qi.search_low;
    if (hi > qi.search_high) hi = qi.search_high;
    diff = std::fabs(tail_of(v, hi, sought) - tail_of(v, lo, sought));
    width = hi - lo;
    if (diff > 64 * dp) break;
  }
  if (!(width > 0) || !std::isfinite(diff)) return 0.0;
  return diff / width;
}

// The significant digits of t that an error bound of `err` leaves right
// (the printed value then lies within one unit of its last digit); 0 when
// not even the first digit is.
int digits_right(double t, double err) {
  if (!(err < std::fabs(t))) return 0;
  if (!(err > 0)) return 17;
  const double e = std::floor(std::log10(std::fabs(t)));
  const double d = std::floor(e + 1 - std::log10(2 * err));
  if (d < 1) return 1;
  if (d > 17) return 17;
  return static_cast<int>(d);
}

// The driver's tolerance around its answer t: 1e-8 of t, or the absolute
// 1e-50 where that is larger; but an x below 1e-42 the driver solves in
// ln x to 1e-12 of x (and an x of 0 for p > 0 stands for a root below the
// smallest subnormal).
double driver_gap(Quantity sought, const Parameters& v, double t) {
  if (sought == Quantity::x && t < kDriverTinyBelow) {
    if (t > 0) return 2 * kDriverTinyRelTol * t;
    return v.p > 0 ? std::numeric_limits<double>::denorm_min() : 0.0;
  }
  return 2 * std::fmax(kDriverRelTol * std::fabs(t), kDriverAbsTol);
}

void refine(Quantity sought, Outcome& o, Precision precision) {
  Parameters& v = o.values;
  double t = parameter(v, sought);
  double gap = driver_gap(sought, v, t);
  const double f0 = residual(sought, v, t);
  if (precision == Precision::full && std::isfinite(f0)) {
    // Exact comparison intended: the driver's answer may be exact.
    if (f0 == 0.0) {
      gap = 0.0;
    } else if (const std::optional<Bracket> br = bracket_root(sought, v, t, f0)) {
      if (const std::optional<Refined> r = refine_root(sought, v, *br)) {
        t = r->t;
        gap = r->gap;
        parameter(v, sought) = t;
      }
    }
  }
  // Exact comparisons intended: an exact zero (x = 0 for p = 0) is right.
  if (t == 0.0 && gap == 0.0) return;
  // A root between 0 and the smallest subnormal has no double of its own.
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  if (std::fabs(t) <= kTiny && gap <= kTiny) {
    o.underflow = true;
    return;
  }
  const Tails at = tails_at(v);
  const double dp = tail_error(v, at.p, at.q);
  const double slope = slope_at(sought, v, t, dp);
  o.undetermined = !(slope > 0);
  if (o.undetermined) return;
  const double half_ulp =
      0.5 * (std::nextafter(std::fabs(t), std::numeric_limits<double>::infinity()) - std::fabs(t));
  o.error_bound = dp / slope + gap + half_ulp;
  o.digits_right = digits_right(t, o.error_bound);
  o.undetermined = o.digits_right == 0;
}

}  // namespace

Outcome solve(Quantity sought, const Parameters& known, Precision precision) {
  Outcome o;
  o.values = known;
  const int which = static_cast<int>(sought);
  cdfchn_(&which, &o.values.p, &o.q, &o.values.x, &o.values.df, &o.values.nonc, &o.status,
          &o.bound);
  // The statuses that the library's header lists (3: the search reached a
  // value where the cumulative is not defined); another one is reported as
  // what it is, or as the domain when the cumulative is not defined.
  const bool listed = o.status >= -6 && o.status <= 3 && o.status != -3;
  if (sought == Quantity::p) {
    o.undefined = (o.status == 0 && (std::isnan(o.values.p) || std::isnan(o.q))) ||
                  (!listed && std::isnan(tails_at(o.values).p));
    return o;
  }
  if (o.status == 0) {
    refine(sought, o, precision);
  } else if (o.status == 1 || o.status == 2 || !listed) {
    // A failed search: say so plainly when the cumulative is not defined
    // where the search went (at the last trial value or at the bound).
    o.undefined =
        std::isnan(tails_at(o.values).p) || std::isnan(tails_at(with(o.values, sought, o.bound)).p);
  }
  return o;
}

}  // namespace dravic_cli
