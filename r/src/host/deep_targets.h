// Inverses from a tail given by its logarithm below the double range.
#ifndef DRAVIC_R_DEEP_TARGETS_H
#define DRAVIC_R_DEEP_TARGETS_H

#include "dravic/ncx2.hpp"

namespace dravic_r {

// The parameter sought from a log-scale target.
enum class Sought { x, df, nonc };

// Solves ln T(t) = log_target for t (T the lower or the upper tail; the
// other two parameters given in `x`, `df`, `nonc`, the sought one ignored).
// Meant for targets below ln 2^-1022, where the interface's inverses, which
// take the probability itself, cannot be given the target.
dravic::Inverse solve_log_target(Sought sought, bool upper, double log_target, double x, double df,
                                 double nonc) noexcept;

}  // namespace dravic_r

#endif
