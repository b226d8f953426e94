// The gamma function, 1/Gamma(a + 1) - 1, ln Gamma and the polynomial
// evaluator that ln Gamma uses.
#ifndef DRAVIC_SPECIAL_GAMMA_FAMILY_H
#define DRAVIC_SPECIAL_GAMMA_FAMILY_H

namespace dravic {

// Gamma(a), or 0 where it cannot be computed.
double gamma(double a) noexcept;
// 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5.
double gam1(double a) noexcept;
// ln Gamma(x) for x > 0.
double alngam(double x) noexcept;
// For x >= 12, the remainder of Stirling's formula,
// ln Gamma(x) - ((x - 0.5) ln x - x + 0.5 ln(2 pi)), the series alngam uses.
double stirling_remainder(double x) noexcept;
// coef[0] + coef[1] x + ... + coef[n-1] x^(n-1); 0 when n < 1.
double revlpl(const double* coef, int n, double x) noexcept;

}  // namespace dravic

#endif
