// The error function and its complement, plain or scaled by exp(x^2).
#ifndef DRAVIC_SPECIAL_ERF_H
#define DRAVIC_SPECIAL_ERF_H

namespace dravic {

double erf(double x) noexcept;
// erfc(x) when scaled is 0, exp(x^2) erfc(x) otherwise.
double erfc1(int scaled, double x) noexcept;

}  // namespace dravic

#endif
