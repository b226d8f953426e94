// The logarithms of the Poisson weight and of the gamma term at the centre of
// the noncentral chi-square mixture, free of the cancellation between their
// large parts.
#ifndef DRAVIC_NONCENTRAL_CENTRE_EXPONENTS_H
#define DRAVIC_NONCENTRAL_CENTRE_EXPONENTS_H

#include <cstdint>

#include "base/two_double.h"

namespace dravic {

// ln(e^-lambda lambda^m / m!) for 0 <= m <= lambda < m + 1 (m >= 1 where
// lambda >= 1), as a normalised pair high + low.
TwoDouble log_poisson_weight(double lambda, std::int64_t m) noexcept;

// ln(y^d e^-y / Gamma(d + 1)) for d > 0 and a normal y > 0, as a normalised
// pair high + low.
TwoDouble log_gamma_term(double d, double y) noexcept;

}  // namespace dravic

#endif
