// The regularised incomplete gamma ratios P(a, x) and Q(a, x).
#ifndef DRAVIC_GAMMA_GRATIO_H
#define DRAVIC_GAMMA_GRATIO_H

#include "base/probabilities.h"

namespace dravic {

// P(a, x) and Q(a, x) at the accuracy level that acc_ind selects (0: level 1,
// 1: level 2, any other value: level 3); Probabilities::error() on invalid
// input.
Probabilities gratio(double a, double x, int acc_ind) noexcept;

}  // namespace dravic

#endif
