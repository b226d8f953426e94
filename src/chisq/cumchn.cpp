// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "chisq/cumchn.h"
namespace dravic {
Probabilities cumchn(double, double, double) noexcept { return Probabilities::error(); }
}  // namespace dravic
