// The density, the deep log tails and the slopes of the inverses on the
// path of steepest descent (noncentral/descent_path.cpp), in one pass over
// the rule's nodes.
//
// Integrals on the path s = s0 e^(sigma(v) + iv), where phi(s) - phi(s0) =
// psi(v) is real and ds = s (sigma' + i) dv; symmetrised over -v, each is
// (1/pi) times the integral over (0, pi) of the imaginary part of its
// integrand:
//
//   f(x)              = (s0 e^-E0 / 2 pi) Int e^(psi + sigma) (cos v + sigma' sin v) dv,
//   f(x; df + 2)      = (e^-E0 / 2 pi) Int e^psi dv,
//   dq/dm             = -(e^-E0 / pi) Int e^psi Im[(ln s)(sigma' + i)/(A + iB)] dv,
//   small tail        = e^-E0 (erfcx(sqrt E0)/2 +- T)   (descent_quadrature.cpp),
//
// with A + iB = (1 + tau) e^-(sigma + iv) - 1 = s^-1 - 1, so s/(1 - s) = 1/(A
// + iB), and ln s = ln s0 + sigma + iv. None of them has a pole on the path
// (ln s / (1 - s) is finite at s = 1, and the nodes stay h/2 from v = 0), so
// the tails' rule, its step and its stopping exponent serve unchanged, and
// the nodes' exponentials are shared.
//
// Logarithms. ln f = ln(s0 h Sum / 2 pi) - E0, ln q = ln(bracket) - E0 and so
// on: no sum of the mixture at any depth, E0 in two doubles carrying the
// accuracy (a relative 1e-16 of E0 in the result, and the rule's few units of
// 1e-16 of the integral), whatever the size of E0: the density below the
// smallest double and tails of e^-1e5 alike.
//
// Accuracy. The density's integrand is positive where e^psi matters and
// needs no pole removed: against 40-digit references
// (tools/reference_density.py) the density keeps a few units of 1e-16 where
// it is at least 1e-300, and its logarithm that much absolutely. The slope in
// df is there for Newton's iteration and the error bounds of the inverses,
// which need it to a few digits only; its rule carries about 1e-15 of it.
#include "interface/descent_values.h"

#include <cmath>
#include <limits>

#include "noncentral/descent_path.h"

namespace dravic {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSmallestHalvedExactly = 0x1p-1021;

// ln(factor) - E0, the exponent's low part last.
double minus_exponent_plus_log(const TwoDouble& e0, double factor) noexcept {
  return (std::log(factor) - e0.high) - e0.low;
}

}  // namespace

std::optional<DescentValues> descent_values(double x, double df, double nonc,
                                            unsigned want) noexcept {
  if (!(x >= kSmallestHalvedExactly)) return std::nullopt;
  const std::optional<DescentSaddle> saddle = descent_saddle(x, df, nonc, true);
  if (!saddle || !saddle->path_serves) return std::nullopt;
  const DescentSaddle& s = *saddle;
  const NodeSums sums = sum_nodes(s, want);
  const double h = s.step;
  const double e0_high = s.e0.high > 0.0 ? s.e0.high : 0.0;
  const TwoDouble e0{e0_high, s.e0.high > 0.0 ? s.e0.low : 0.0};
  DescentValues out{s.lower, kNaN, kNaN, {kNaN, 0.0}, kNaN, kNaN};
  if ((want & (kWantTail | kWantDfSlope)) != 0u) {
    const double bracket = small_tail_bracket(s, sums.tail);
    if (!(bracket > 0.0)) return std::nullopt;  // not met where the rule serves
    out.log_small = minus_exponent_plus_log(e0, bracket);
    // As the cumulative forms it (descent_quadrature.cpp), to the same bits.
    const double small = small_tail(s, bracket);
    out.small = small > 1.0 ? 1.0 : small;
    if ((want & kWantDfSlope) != 0u) {
      // dq/d df = (1/2) dq/dm; dp/d df = -dq/d df; both over the tail e^-E0 bracket.
      const double dq_ddf = -0.5 * sums.df_slope * (h / kPi);
      out.df_slope = (s.lower ? -dq_ddf : dq_ddf) / bracket;
    }
  }
  if ((want & kWantDensity) != 0u) {
    const double factor = s.s0 * sums.density * (h / kTwoPi);
    if (factor > 0.0) {
      // ln(factor) - E0 with the subtraction exact, so that the density's
      // exponent carries only the roundings of ln(factor) and of E0's parts.
      const TwoDouble l = two_sum(std::log(factor), -e0.high);
      out.log_density = quick_two_sum(l.high, l.low - e0.low);
    }
  }
  if ((want & kWantShiftedDensity) != 0u) {
    out.log_shifted_density = minus_exponent_plus_log(e0, sums.shifted * (h / kTwoPi));
  }
  return out;
}

std::optional<double> descent_exponent(double x, double df, double nonc) noexcept {
  if (!(x >= kSmallestHalvedExactly)) return std::nullopt;
  const std::optional<DescentSaddle> saddle = descent_saddle(x, df, nonc, true);
  if (!saddle || !saddle->path_serves) return std::nullopt;
  return saddle->e0.high;
}

}  // namespace dravic
