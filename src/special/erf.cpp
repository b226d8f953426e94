// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "special/erf.h"
#include <limits>
namespace dravic {
double erf(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
double erfc1(int, double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
}  // namespace dravic
