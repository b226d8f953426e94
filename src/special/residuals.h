// Residuals of the exponential and the logarithm, accurate where the plain
// formulas cancel.
#ifndef DRAVIC_SPECIAL_RESIDUALS_H
#define DRAVIC_SPECIAL_RESIDUALS_H

namespace dravic {

// exp(x) - 1.
double rexp(double x) noexcept;
// x - 1 - ln(x) for x > 0.
double rlog(double x) noexcept;
// u - ln(1 + u) for u > -1: rlog(1 + u) without rounding 1 + u, accurate
// where u is tiny.
double rlog1(double u) noexcept;

}  // namespace dravic

#endif
