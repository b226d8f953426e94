// The noncentral chi-square cumulative distribution and its complement.
#ifndef DRAVIC_CHISQ_CUMCHN_H
#define DRAVIC_CHISQ_CUMCHN_H

#include "frame/probabilities.h"

namespace dravic {

Probabilities cumchn(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
