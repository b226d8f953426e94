// Residuals of the exponential and the logarithm, accurate where the plain
// formulas cancel.
#ifndef DRAVIC_SPECIAL_RESIDUALS_H
#define DRAVIC_SPECIAL_RESIDUALS_H

#include "base/two_double.h"

namespace dravic {

// exp(x) - 1.
double rexp(double x) noexcept;
// x - 1 - ln(x) for x > 0.
double rlog(double x) noexcept;
// u - ln(1 + u) for u > -1: rlog(1 + u) without rounding 1 + u, accurate
// where u is tiny.
double rlog1(double u) noexcept;
// d rlog1((y - d)/d) in two doubles, for d > 0 and d/2 <= y <= 2d.
TwoDouble scaled_rlog1(double d, double y) noexcept;
// ln v in two doubles, for a positive finite v (subnormals included).
TwoDouble precise_log(double v) noexcept;
// d ln(y/d) in two doubles, for positive finite d and y.
TwoDouble scaled_log_ratio(double d, double y) noexcept;

}  // namespace dravic

#endif
