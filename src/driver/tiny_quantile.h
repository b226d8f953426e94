// The quantile x of the noncentral chi-square distribution where it lies
// below the reach of the driver's absolute tolerance.
#ifndef DRAVIC_DRIVER_TINY_QUANTILE_H
#define DRAVIC_DRIVER_TINY_QUANTILE_H

namespace dravic {

// Below this, the driver's search (absolute tolerance 1e-50, relative 1e-8)
// is governed by its absolute tolerance, and its x is not a solution.
inline constexpr double kTinyQuantileBelow = 1e-42;

// x in [0, 2e-42] with P(X <= x) = p, for 0 < p < 1, df > 0 and 0 <= nonc
// < 2^32 where P(X <= 2e-42) >= p; found in ln x to a relative accuracy of
// 1e-12 in x. Where the solution lies below the smallest positive double,
// the double nearest it: 0 or that smallest double.
double tiny_quantile(double p, double df, double nonc) noexcept;

}  // namespace dravic

#endif
