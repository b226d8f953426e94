// PLACEHOLDER: not yet implemented. Replaced by the real routines; until
// then every function here returns NaN or does nothing, so the library links.
#include "solvers/inversion_search.h"
namespace dravic {
void stinvr(InversionSearch&, double, double, double, double, double, double, double) noexcept {}
void invr(InversionSearch&, ZeroFinder&, int& status, double&, double, int&, int&) noexcept { status = -1; }
}  // namespace dravic
