// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "chisq/cdfchn.h"
namespace dravic {
CdfchnResult cdfchn(int, double, double, double, double) noexcept { return {-1, 0, 0, 0, 1.0}; }
}  // namespace dravic
