// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "special/gamma_family.h"
#include <limits>
namespace dravic {
double gamma(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
double gam1(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
double alngam(double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
double revlpl(const double*, int, double) noexcept { return std::numeric_limits<double>::quiet_NaN(); }
}  // namespace dravic
