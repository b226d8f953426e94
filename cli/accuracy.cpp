// The accuracy of cumchn_ as the library's header states it: each tail,
// where it is the smaller one, to a relative accuracy that depends on the
// noncentrality (about 1e-13 up to 100, 2e-11 up to 1e4, 2e-9 up to 1e6,
// between the 1e-12 quantiles of each tail), and a lower tail beyond them
// losing about 1.1e-16 times the magnitude of the centre term's exponent.
// The tool forms its residuals from the smaller tail near the root (p - P
// for p below 0.5, (1 - p) - Q above), so the error is the smaller tail's,
// plus the roundings of the tail and of the difference. Above nonc 1e6 the header states nothing;
// the rounding of the centre's exponents grows there about in proportion to
// nonc, and 6e-15 times nonc is taken.
#include <algorithm>
#include <cmath>
#include <limits>

#include "accuracy.h"
#include "dravic.h"

namespace dravic_cli {
namespace {

struct AccuracyRow {
  double nonc_up_to;
  double relative;
};
constexpr AccuracyRow kTailAccuracy[] = {{100.0, 1e-13}, {1e4, 2e-11}, {1e6, 2e-9}};
constexpr double kBeyondPerNonc = 6e-15;
constexpr double kDeepTail = 1e-12;
constexpr double kExponentLoss = 1.1e-16;

double relative_accuracy(double nonc) {
  for (const AccuracyRow& row : kTailAccuracy)
    if (nonc <= row.nonc_up_to) return row.relative;
  return kBeyondPerNonc * nonc;
}

// The largest part of the exponent d ln y - y - ln Gamma(d + 1) of the
// centre term, with y = x/2 and d = df/2 plus the centre of the Poisson
// weights, about nonc/2.
double centre_exponent(const Parameters& v) {
  const double y = v.x / 2;
  const double d = v.df / 2 + std::floor(v.nonc / 2);
  const double d1 = d + 1;
  const double parts[] = {std::fabs(d * std::log(y)), y, std::fabs(alngam_(&d1))};
  return *std::max_element(std::begin(parts), std::end(parts));
}

}  // namespace

double tail_error(const Parameters& v, double p, double q) {
  double relative = relative_accuracy(v.nonc);
  if (p < kDeepTail && p > 0) relative += kExponentLoss * centre_exponent(v);
  return (relative + 0x1p-52) * std::min(p, q) + std::numeric_limits<double>::denorm_min();
}

}  // namespace dravic_cli
