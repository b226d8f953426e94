// The noncentral chi-square tails and density as logarithms of the Poisson
// mixture, for values far below the range of doubles.
#ifndef DRAVIC_INTERFACE_LOG_MIXTURE_H
#define DRAVIC_INTERFACE_LOG_MIXTURE_H

#include "base/two_double.h"

namespace dravic {

enum class MixtureQuantity { lower_tail, upper_tail, density };

// ln P(X <= x), ln P(X > x) or ln f(x) in two doubles, for a finite x > 0, a
// finite df >= 0 and 0 <= nonc < 2^32, with df > 0 where nonc = 0. A sum of 0
// (the upper tail and the density of the point mass at df = 0 and nonc
// below 2^-1073) gives -inf; NaN where the largest contributions lie beyond
// index 1e11 (only where nonc x exceeds 4e22), which this sum does not reach.
TwoDouble log_mixture(double x, double df, double nonc, MixtureQuantity what) noexcept;

// The same, and for the density in *log_slope (where not null) d ln f / dx,
// from the same sum, to a few digits: for the inverses' third-order steps.
TwoDouble log_mixture(double x, double df, double nonc, MixtureQuantity what,
                      double* log_slope) noexcept;

}  // namespace dravic

#endif
