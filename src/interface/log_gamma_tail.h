// The logarithms of the incomplete gamma ratios P(a, y) and Q(a, y) at any
// depth, each as the logarithm of its term t(a, y) = y^a e^-y / Gamma(a + 1)
// and of the factor beside it, for the log-scale mixture of the noncentral
// tails (log_mixture.cpp).
#ifndef DRAVIC_INTERFACE_LOG_GAMMA_TAIL_H
#define DRAVIC_INTERFACE_LOG_GAMMA_TAIL_H

#include "base/two_double.h"

namespace dravic {

// ln t(a, y) in two doubles at y = x / 2, for a > 0 and a positive finite x
// (subnormal x included: ln y is then ln x - ln 2 from the bits of x, where
// the halving of x would round).
TwoDouble log_shape_term(double a, double x) noexcept;

// ln(P(a, y) / t(a, y)) (lower) or ln(Q(a, y) / t(a, y)) (upper), given
// ln t(a, y) as log_term, for a > 0 and a positive finite y. The factor stays
// in range however deep the tail: it is ln of the series or continued
// fraction itself, never of a probability that underflows.
double log_gamma_tail_factor(double a, double y, bool lower, TwoDouble log_term) noexcept;

}  // namespace dravic

#endif
