// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "gamma/gratio.h"
namespace dravic {
Probabilities gratio(double, double, int) noexcept { return Probabilities::error(); }
}  // namespace dravic
