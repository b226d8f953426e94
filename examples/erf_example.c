/* A small C program over the library: the error function and its complement
 * at the value given on the command line (default 1). */
#include <dravic.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const double x = argc > 1 ? strtod(argv[1], NULL) : 1.0;
  const int plain = 0;
  printf("erf(%g)  = %.17g\n", x, erf_(&x));
  printf("erfc(%g) = %.17g\n", x, erfc1_(&plain, &x));
  return 0;
}
