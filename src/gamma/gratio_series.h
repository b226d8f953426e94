// The three front-factor methods of the incomplete gamma ratio: the Taylor
// series for P, the continued fraction for Q and the asymptotic series for Q
// in powers of 1/x. Each is given the front factor F = x^a e^-x / Gamma(a)
// computed by the caller, and returns P and Q, one of them formed as the
// complement of the other.
#ifndef DRAVIC_GAMMA_GRATIO_SERIES_H
#define DRAVIC_GAMMA_GRATIO_SERIES_H

#include "base/probabilities.h"

namespace dravic {

// P = (F/a) (1 + x/(a+1) + x^2/((a+1)(a+2)) + ...), then Q = 1 - P.
// For a >= 1 and x <= max(a, ln 10).
Probabilities taylor_series_p(double a, double x, double front, double tau) noexcept;

// Q = F times the continued fraction 1/(x + (1-a)/(1 + 1/(x + (2-a)/(1 + ...
// (its even part), then P = 1 - Q. For x >= 1.1 and x > a.
Probabilities continued_fraction_q(double a, double x, double front, double tau,
                                   double eps) noexcept;

// Q = (F/x) (1 + (a-1)/x + (a-1)(a-2)/x^2 + ...), then P = 1 - Q.
// For x > max(a, ln 10) and x at least the level's large-argument limit.
Probabilities asymptotic_series_q(double a, double x, double front, double tau) noexcept;

}  // namespace dravic

#endif
