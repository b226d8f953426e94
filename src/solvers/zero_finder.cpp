// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "solvers/zero_finder.h"
namespace dravic {
void stzror(ZeroFinder&, double, double, double, double) noexcept {}
void zror(ZeroFinder&, int& status, double&, double, double&, double&, int&, int&) noexcept { status = -1; }
}  // namespace dravic
