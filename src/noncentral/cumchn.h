// The noncentral chi-square cumulative distribution and its complement.
#ifndef DRAVIC_NONCENTRAL_CUMCHN_H
#define DRAVIC_NONCENTRAL_CUMCHN_H

#include <cstdint>

#include "base/probabilities.h"

namespace dravic {

Probabilities noncentral_cumulative(double x, double df, double nonc) noexcept;

// The same, and in `terms` the number of mixture terms summed besides the
// centre (0 where no sum runs); for the benchmarks' cost model.
Probabilities noncentral_cumulative(double x, double df, double nonc, std::int64_t& terms) noexcept;

}  // namespace dravic

#endif
