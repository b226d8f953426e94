// The noncentral chi-square cumulative for large noncentrality, by a
// trapezoidal rule on the path of steepest descent of its inversion integral.
#ifndef DRAVIC_NONCENTRAL_DESCENT_QUADRATURE_H
#define DRAVIC_NONCENTRAL_DESCENT_QUADRATURE_H

#include <optional>

#include "base/probabilities.h"

namespace dravic {

// From this noncentrality on (and below 2^32) the cumulative comes from
// descent_quadrature instead of the mixture sum wherever it serves.
inline constexpr double kDescentFromNonc = 1e3;

// p and q for finite 2^-1021 <= x, 0 <= df and kDescentFromNonc <= nonc <
// 2^32; empty where the method does not serve the point (df or x above
// 1e100, a saddle parameter below 30), which the mixture sum then serves.
std::optional<Probabilities> descent_quadrature(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
