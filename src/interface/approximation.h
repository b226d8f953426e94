// Close approximations of the inverses, the starting points of the
// interface's searches.
#ifndef DRAVIC_INTERFACE_APPROXIMATION_H
#define DRAVIC_INTERFACE_APPROXIMATION_H

namespace dravic {

// z >= 0 with P(Z > z) = e^log_q for a standard normal Z, for log_q <= ln 1/2
// (any depth); to about 1e-10 of z, a start for the searches.
double normal_upper_quantile(double log_q) noexcept;

// The quantile x where the lower tail (upper false) or the upper tail (upper
// true) has the logarithm log_tail (at most ln 1/2), for df > 0 and
// 0 <= nonc < 2^32: positive and finite.
double approximate_quantile(double df, double nonc, double log_tail, bool upper) noexcept;

// df (parameter_is_df) or nonc with the given tail's logarithm at x > 0,
// where the approximation places it: within [1e-300, 1e300] for df and
// [0, 2^32) for nonc.
double approximate_parameter(bool parameter_is_df, double x, double other, double log_tail,
                             bool upper) noexcept;

// The approximation's logarithm of the lower (upper false) or upper tail at
// x, for df > 0, 0 <= nonc: the model whose slope starts a search that has
// no slope of its own.
double approximate_log_tail(double x, double df, double nonc, bool upper) noexcept;

}  // namespace dravic

#endif
