// A fault of the C++ interface that its fuzz targets keep clear of until it
// is fixed, so that they go on finding others: the log-scale mixture (the
// log tails below 2^-1022, the density and its log) converts an infinite
// exponent to int where df is below about 1e-307 (log_tails({1e-310,
// 1e-310}, 1.5), density({1e-310, 0.1}, 1.5), quantile({1e-307, 2^-1022},
// 2^-1022, upper): undefined behaviour, which the sanitizers report). The
// targets take a df below 1e-300 as 0 instead. Remove this header once those
// calls run clean.
#ifndef DRAVIC_FUZZ_INTERFACE_KNOWN_FAULTS_H
#define DRAVIC_FUZZ_INTERFACE_KNOWN_FAULTS_H

#include <cmath>

namespace dravic_fuzz {

inline double clear_of_known_fault(double df) { return std::fabs(df) < 1e-300 ? 0.0 : df; }

}  // namespace dravic_fuzz

#endif
