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
// d rlog(y/d) = (y - d) - d ln(y/d) in two doubles, for positive finite d
// and y: the exponent of y^d e^-y against its value at y = d, to about
// 1e-16 of its size however large.
TwoDouble scaled_rlog(double d, double y) noexcept;
// ln v in two doubles, for a positive finite v (subnormals included).
TwoDouble precise_log(double v) noexcept;

}  // namespace dravic

#endif
