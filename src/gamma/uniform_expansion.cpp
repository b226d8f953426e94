// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "gamma/uniform_expansion.h"
namespace dravic {
Probabilities uniform_expansion(double, double, double, double, double, int) noexcept { return Probabilities::error(); }
}  // namespace dravic
