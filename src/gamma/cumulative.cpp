// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "gamma/cumulative.h"
namespace dravic {
Probabilities cumgam(double, double) noexcept { return Probabilities::error(); }
Probabilities cumchi(double, double) noexcept { return Probabilities::error(); }
}  // namespace dravic
