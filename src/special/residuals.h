// Residuals of the exponential and the logarithm, accurate where the plain
// formulas cancel.
#ifndef DRAVIC_SPECIAL_RESIDUALS_H
#define DRAVIC_SPECIAL_RESIDUALS_H

namespace dravic {

// exp(x) - 1.
double rexp(double x) noexcept;
// x - 1 - ln(x) for x > 0.
double rlog(double x) noexcept;

}  // namespace dravic

#endif
