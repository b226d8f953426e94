// A consumer of the C++ interface found through find_package(dravic
// COMPONENTS cxx): the central chi-square with 2 degrees of freedom, whose
// upper tail is exp(-x/2), so its upper quantile at q = e^-3 is 6, its
// median 2 ln 2, its mean 2 and its variance 4; and the version macros,
// which must be those of the package found. It links the C library too, as
// a program using both does (from static archives, each holding the same
// core objects): cumchn_ and tails agree bit for bit.
#include <dravic.h>
#include <dravic/ncx2.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

#if !defined(DRAVIC_VERSION_MAJOR) || !defined(DRAVIC_VERSION_MINOR) || \
    !defined(DRAVIC_VERSION_PATCH)
#error the version macros are missing
#endif

#define QUOTED(v) #v
#define VERSION_TEXT(a, b, c) QUOTED(a) "." QUOTED(b) "." QUOTED(c)

int main() {
  const char* const version =
      VERSION_TEXT(DRAVIC_VERSION_MAJOR, DRAVIC_VERSION_MINOR, DRAVIC_VERSION_PATCH);
  if (std::strcmp(version, EXPECTED_VERSION) != 0) {
    std::printf("version macros %s, package %s\n", version, EXPECTED_VERSION);
    return 1;
  }
  const dravic::NoncentralChiSquare dist = dravic::central_chi_square(2.0);
  const dravic::Inverse x = dravic::quantile(dist, std::exp(-3.0), dravic::Tail::upper);
  const dravic::Inverse median = dravic::median(dist);
  const dravic::Value mean = dravic::mean(dist);
  const dravic::Value variance = dravic::variance(dist);
  std::printf("dravic %s: x = %.17g (%s), median %.17g\n", version, x.value,
              dravic::to_string(x.outcome), median.value);
  double at = 10.0, df = 3.0, nonc = 2.0, p = 0.0, q = 0.0;
  cumchn_(&at, &df, &nonc, &p, &q);
  const dravic::Tails t = dravic::tails({df, nonc}, at);
  const bool ok = p == t.p && q == t.q &&  // exact: the same computation
                  x.outcome == dravic::Outcome::solved && std::fabs(x.value - 6.0) < 1e-13 &&
                  std::fabs(median.value - 2.0 * std::log(2.0)) < 1e-13 && mean.value == 2.0 &&
                  variance.value == 4.0;  // exact: closed forms
  return ok ? 0 : 1;
}
