// The lower tail of the noncentral chi-square distribution summed from index
// 0, where x is so small against nonc that the mixture's terms peak near the
// first indices.
#ifndef DRAVIC_NONCENTRAL_INDEX_SERIES_H
#define DRAVIC_NONCENTRAL_INDEX_SERIES_H

#include <optional>

#include "base/probabilities.h"

namespace dravic {

// p and q for 2^-1021 <= x, finite df >= 0 and 0 < nonc < 2^32 where the
// saddle parameter R = sqrt(df^2/4 + nonc x) is below 30 and x lies below
// the mean (the lower tail is the small one); empty elsewhere.
std::optional<Probabilities> index_series(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
