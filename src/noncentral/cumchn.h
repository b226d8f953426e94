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

// The Poisson weight of the centre index of the last evaluation that summed
// the mixture. The weight depends on the noncentrality and the index alone,
// so a caller that evaluates many times at one noncentrality (the driver's
// searches for x and for df) keeps one of these and the weight is computed
// once; the results are the very same bits as without it.
struct CentreWeightMemo {
  double lambda = -1.0;  // no weight yet: every lambda summed is positive
  std::int64_t m = -1;
  double weight = 0.0;
};

// The same as the first form, answering the centre weight from `memo`
// where it holds it and storing it there otherwise.
Probabilities noncentral_cumulative(double x, double df, double nonc,
                                    CentreWeightMemo& memo) noexcept;

}  // namespace dravic

#endif
