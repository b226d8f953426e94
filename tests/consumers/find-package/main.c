/* A consumer found through find_package(dravic): the gamma function at 5. */
#include <dravic.h>
#include <stdio.h>

int main(void) {
  const double a = 5.0;
  const double g = gamma_(&a);
  printf("gamma(5) = %.17g\n", g);
  return g == 24.0 ? 0 : 1; /* exact: gamma_ reproduces 4! exactly */
}
