// The gamma and central chi-square cumulative distributions.
#ifndef DRAVIC_GAMMA_CUMULATIVE_H
#define DRAVIC_GAMMA_CUMULATIVE_H

#include "base/probabilities.h"

namespace dravic {

// Gamma distribution with shape a and unit scale, at x.
Probabilities cumgam(double x, double a) noexcept;
// Central chi-square distribution with df degrees of freedom, at x.
Probabilities cumchi(double x, double df) noexcept;

}  // namespace dravic

#endif
