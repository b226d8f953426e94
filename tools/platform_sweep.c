/*
 * Prints cumchn_ and cdfchn_ results over a fixed grid, one line per call
 * with every double in hexadecimal, so that two builds (the 64-bit Linux
 * library and dravic.dll under Wine, say) can be compared bit for bit:
 *
 *   cc tools/platform_sweep.c -Iinclude -Lbuild/release -ldravic -o sweep
 *   i686-w64-mingw32-gcc tools/platform_sweep.c -Iinclude \
 *       build/windows-i686/libdravic.dll.a -o sweep.exe
 *   ./sweep > linux.txt; wine sweep.exe | tr -d '\r' > windows.txt
 *   python3 tools/compare_sweeps.py linux.txt windows.txt
 *
 * The grid: 26 values each of x, df and nonc (17,576 cumchn_ calls), from
 * subnormal to 1e9, and cdfchn_ for nonc and for x at 2,197 of those points.
 */
#include <stdio.h>

#include "dravic.h"

/* clang-format off */
static const double kValues[26] = {
    4.9406564584124654e-324, 1e-310, 2.2250738585072014e-308, 1e-300, 1e-200, 1e-100,
    1e-30, 1e-12, 1e-10, 1e-6, 1e-3, 0.02, 0.1, 0.5, 1.0, 2.0, 3.7, 7.0, 15.0, 40.0,
    100.0, 450.0, 2e3, 1e4, 1e6, 1e9};
/* clang-format on */

int main(void) {
  int i, j, k;
  for (i = 0; i < 26; ++i)
    for (j = 0; j < 26; ++j)
      for (k = 0; k < 26; ++k) {
        double x = kValues[i], df = kValues[j], nonc = kValues[k], p = 0, q = 0;
        cumchn_(&x, &df, &nonc, &p, &q);
        printf("cumchn %a %a %a p %a q %a\n", x, df, nonc, p, q);
      }
  for (i = 0; i < 26; i += 2)
    for (j = 0; j < 26; j += 2)
      for (k = 0; k < 26; k += 2) {
        double x = kValues[i], df = kValues[j], nonc = kValues[k], p = 0, q = 0, bound = 0;
        double target, sought;
        int which = 1, status = 0;
        cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
        if (status != 0 || !(p > 0.0 && p < 1.0)) continue;
        target = p;
        which = 4;
        sought = -1.0;
        cdfchn_(&which, &target, &q, &x, &df, &sought, &status, &bound);
        printf("nonc %a %a %a status %d nonc %a\n", x, df, nonc, status, sought);
        which = 2;
        sought = -1.0;
        cdfchn_(&which, &target, &q, &sought, &df, &nonc, &status, &bound);
        printf("x %a %a %a status %d x %a\n", x, df, nonc, status, sought);
      }
  return 0;
}
