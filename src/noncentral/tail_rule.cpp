// Which tail the noncentral cumulative sums.
//
// Only the smaller tail is summed, so that a tail of 1e-250 carries the
// accuracy of its terms instead of the rounding of 1 - p: p where x lies
// below the mean df + nonc, q otherwise. The exception is a shape df/2 below
// 1, which puts the mass of the index-0 component near 0: there
// e^-lambda y^a e^-y / Gamma(a + 1) (lambda = nonc/2, y = x/2, a = df/2), a
// lower bound of that component's share of p, decides for q once it reaches
// 1/2, so p is at least 1/4 wherever q is summed below the mean. (Without
// the exception q would come from 1 - p: at df = 3e-34, nonc = 5.8e-9 it
// lost 6 digits.)
#include "noncentral/tail_rule.h"

#include <cmath>

#include "special/gamma_family.h"

namespace dravic {
namespace {

constexpr double kShapeOneDf = 2.0;
constexpr double kIndexZeroMajority = 0.5;

}  // namespace

bool sums_lower_tail(double x, double df, double nonc) noexcept {
  if (!(x < df + nonc)) return false;
  if (!(df < kShapeOneDf)) return true;
  const double a = df * 0.5;
  const double y = x * 0.5;
  const double lambda = nonc * 0.5;
  const double index0_share = std::exp(a * std::log(y) - y - lambda) * (1.0 + gam1(a));
  return index0_share < kIndexZeroMajority;
}

}  // namespace dravic
