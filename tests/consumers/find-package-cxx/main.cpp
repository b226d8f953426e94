// A consumer of the C++ interface found through find_package(dravic
// COMPONENTS cxx): the central chi-square with 2 degrees of freedom, whose
// upper tail is exp(-x/2), so its upper quantile at q = e^-3 is 6.
#include <dravic/ncx2.hpp>

#include <cmath>
#include <cstdio>

int main() {
  const dravic::Inverse x =
      dravic::quantile(dravic::central_chi_square(2.0), std::exp(-3.0), dravic::Tail::upper);
  std::printf("x = %.17g\n", x.value);
  return x.outcome == dravic::Outcome::solved && std::fabs(x.value - 6.0) < 1e-13 ? 0 : 1;
}
