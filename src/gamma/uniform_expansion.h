// The uniform asymptotic expansion of the incomplete gamma ratio for a large
// shape near the transition x = a.
#ifndef DRAVIC_GAMMA_UNIFORM_EXPANSION_H
#define DRAVIC_GAMMA_UNIFORM_EXPANSION_H

#include "base/probabilities.h"
#include "base/two_double.h"

namespace dravic {

// P(a, x) and Q(a, x) from a (at least the level's large-shape limit),
// lambda = x/a (not 0), sigma = (0.5 - lambda) + 0.5, psi = rlog(lambda)
// (below 700/a), mu = a psi in two doubles (the low part 0 where mu is
// small), the relative precision eps and the level (1, 2 or 3);
// Probabilities::error() when a * eps^2 is too large for the expansion.
Probabilities uniform_expansion(double a, double lambda, double sigma, double psi, TwoDouble mu,
                                double eps, int level) noexcept;

}  // namespace dravic

#endif
