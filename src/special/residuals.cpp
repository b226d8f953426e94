// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "special/residuals.h"
#include <limits>
namespace dravic {
double rexp(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
double rlog(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
}  // namespace dravic
