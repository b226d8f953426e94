// The quantile x of the noncentral chi-square distribution below 1e-42.
//
// The driver's search stops once its bracket is narrower than the larger of
// its absolute tolerance 1e-50 and 1e-8 of x; below x = 1e-42 the absolute
// tolerance is the larger, and a quantile far below it (2e-60 for df = 2,
// p = 1e-60; 7.0e-61 for df = 0.01, p = 1/2) "converges" to a point, 0 or
// 6.7e-51, where P(X <= x) is not p at all. There the solution is found
// afresh, by the same zero finder on u = ln x: near 0, P(X <= x) behaves like
// x^(df/2), so in ln x it is smooth and the zero finder's tolerance on u,
// 1e-12, is a relative tolerance of 1e-12 on x, finer than the driver's
// 1e-8 elsewhere.
//
// The bracket is [ln(2^-1074), ln(2e-42)]: the caller has seen P reach p
// below 2e-42 (the search's sign change), and P at the smallest positive
// double 2^-1074 decides whether the solution lies above it. Where P exceeds
// p there already (df = 0.001, p = 1/2: the solution is near 1e-602; df = 1,
// p = 2^-1074: near 4e-647) the result is the double nearest the solution,
// 0 or 2^-1074: at such x, P(X <= x) is e^-lambda (x/2)^(df/2) / Gamma(df/2
// + 1) to far within a rounding (the other terms add relatively less than
// x), so the solution is 2^-1074 (p / P(2^-1074))^(2/df), and it rounds to
// 0 below 2^-1075. An evaluation that is not a number ends the search with
// the last bracket end (it cannot happen for x this small and df > 0).
#include "driver/tiny_quantile.h"

#include <cmath>

#include "base/constants.h"
#include "noncentral/cumchn.h"
#include "solvers/zero_finder.h"

namespace dravic {
namespace {

constexpr double kSmallestPositive = 4.9406564584124654e-324;
constexpr double kBracketTop = 2.0 * kTinyQuantileBelow;
constexpr double kLogTolerance = 1e-12;

}  // namespace

double tiny_quantile(double p, double df, double nonc) noexcept {
  const auto f = [&](double x) { return noncentral_cumulative(x, df, nonc).p - p; };
  const double at_smallest = noncentral_cumulative(kSmallestPositive, df, nonc).p;
  if (!(at_smallest < p)) {
    // ln(solution / 2^-1074), at most 0; below -ln 2 the nearest double is 0.
    const double log_ratio = (2.0 / df) * std::log(p / at_smallest);
    return log_ratio < -kLn2 ? 0.0 : kSmallestPositive;
  }

  ZeroFinder finder{};
  start_zero_finder(finder, std::log(kSmallestPositive), std::log(kBracketTop), kLogTolerance, 0.0);
  int status = 0;
  double u = 0.0;
  double fu = 0.0;
  double u_low = 0.0;
  double u_high = 0.0;
  int at_lower = 0;
  int f_high = 0;
  zero_finder_step(finder, status, u, fu, u_low, u_high, at_lower, f_high);
  while (status == 1) {
    // u stays within the bracket, so exp(u) is a positive double.
    fu = f(std::exp(u));
    zero_finder_step(finder, status, u, fu, u_low, u_high, at_lower, f_high);
  }
  const double x = std::exp(u_low);
  return x > 0.0 ? x : kSmallestPositive;
}

}  // namespace dravic
