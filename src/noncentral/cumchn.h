// The noncentral chi-square cumulative distribution and its complement.
#ifndef DRAVIC_NONCENTRAL_CUMCHN_H
#define DRAVIC_NONCENTRAL_CUMCHN_H

#include "base/probabilities.h"

namespace dravic {

Probabilities noncentral_cumulative(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
