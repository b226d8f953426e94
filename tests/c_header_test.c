/* The public header compiled as C99: every routine declared, callable with
 * the addresses of plain C variables. */
#include "dravic.h"

#include <stdio.h>

int main(void) {
  const int selector = 1;
  const int index = 4;
  const double x = 1.0;
  double p = 0.0, q = 0.0;
  int status = 0;
  double bound = 0.0, xx = 10.0, df = 3.0, nonc = 2.0;
  const int which = 1;
  if (ipmpar_(&index) != 2) return 1;
  if (!(spmpar_(&selector) > 0.0)) return 1;
  (void)erf_(&x);
  cumchi_(&x, &df, &p, &q);
  cdfchn_(&which, &p, &q, &xx, &df, &nonc, &status, &bound);
  printf("p = %.17g, q = %.17g, status = %d\n", p, q, status);
  return 0;
}
