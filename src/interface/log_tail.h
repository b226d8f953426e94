// One tail of the noncentral chi-square distribution on the log scale, the
// function the interface's values and inverses share.
#ifndef DRAVIC_INTERFACE_LOG_TAIL_H
#define DRAVIC_INTERFACE_LOG_TAIL_H

#include "base/probabilities.h"
#include "base/two_double.h"

namespace dravic {

// Tails below this, the smallest normal double, are summed on the log scale
// (log_mixture.cpp); from it up the logarithm of the cumulative's value
// serves (the cumulative keeps 1e-11 of such a tail, 1e-13 from 1e-300 on
// for nonc up to 1e4, so its logarithm keeps 1e-11 absolute and far better
// relative to its size near 700).
inline constexpr double kLogScaleBelow = 0x1p-1022;

// ln P(X <= x) (upper false) or ln P(X > x) (upper true), for df >= 0 and
// 0 <= nonc < 2^32; -inf for a tail of 0 (x <= 0 for the lower tail), NaN
// where the cumulative is undefined. `tail` receives the tail itself (0
// where it lies below the double range).
double log_tail(double x, double df, double nonc, bool upper, double& tail) noexcept;

// The same from the cumulative's pair at (x, df, nonc), already computed.
double log_tail_of(const Probabilities& pr, double x, double df, double nonc, bool upper) noexcept;

// ln f(x), the density's logarithm, for finite x > 0, finite df >= 0 and
// 0 <= nonc < 2^32; -inf where the density is 0. In two doubles (for the
// density itself), and as one.
TwoDouble log_density_pair(double x, double df, double nonc) noexcept;
double log_density_at(double x, double df, double nonc) noexcept;

// True where the interface's density, deep log tails and the inverses'
// evaluations come from the steepest-descent rule (descent_values.h) rather
// than the mixture: nonc from 1e3 on, and every nonc > 0 where the
// mixture's largest terms lie beyond its reach (nonc x above 4e22).
bool descent_values_serve(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
