// The accuracy of the library's cumulative, as the tool relies on it to
// decide how many digits of a computed x, df or nonc are right.
#ifndef DRAVIC_CLI_ACCURACY_H
#define DRAVIC_CLI_ACCURACY_H

#include "tool.h"

namespace dravic_cli {

// A bound on the absolute error of the smaller of the two tails p and q
// that cumchn_ computes at v, and of a residual formed from it.
double tail_error(const Parameters& v, double p, double q);

}  // namespace dravic_cli

#endif
