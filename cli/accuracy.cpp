// The accuracy of cumchn_ as the library's header states it: each tail,
// wherever it is at least 1e-300, to a relative accuracy that depends on the
// noncentrality (1e-13 up to 1e6, 5e-12 up to 2^32). The tool forms its residuals
// from the smaller tail near the root (p - P for p below 0.5, (1 - p) - Q
// above), so the error is the smaller tail's, plus the roundings of the tail
// and of the difference.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "accuracy.h"
#include "dravic.h"

namespace dravic_cli {
namespace {

struct AccuracyRow {
  double nonc_up_to;
  double relative;
};
constexpr AccuracyRow kTailAccuracy[] = {{1e6, 1e-13}, {0x1p32, 5e-12}};

double relative_accuracy(const Parameters& v) {
  // The driver refuses noncentralities from 2^32 on, so the last row serves.
  double relative = kTailAccuracy[std::size(kTailAccuracy) - 1].relative;
  for (const AccuracyRow& row : kTailAccuracy) {
    if (v.nonc <= row.nonc_up_to) {
      relative = row.relative;
      break;
    }
  }
  return relative;
}

}  // namespace

double tail_error(const Parameters& v, double p, double q) {
  const double smaller = std::min(p, q);
  return (relative_accuracy(v) + 0x1p-52) * smaller + std::numeric_limits<double>::denorm_min();
}

}  // namespace dravic_cli
