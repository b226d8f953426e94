/* Calls the twenty routines of the package's library DLL (dravic-library.dll,
 * or the DLL named by the first argument) the way R's .C()
 * does on Windows: each looked up by name in the loaded DLL, called with the
 * C (cdecl) convention, every argument passed by address. Checks one answer
 * of each against a value known independently (exact machine constants,
 * closed forms such as erf(0.5), 4! and 1 - ln 2, and the distribution's
 * value of P(X <= 3) with 2 degrees of freedom and noncentrality 1 from a
 * 30-digit mpmath sum), and a search through each solver.
 * Prints one line per routine; exits 0 only if all twenty answered.
 *
 *   x86_64-w64-mingw32-gcc -O2 -o call-dll.exe call-dll.c
 *   wine call-dll.exe [dll]      (dravic-library.dll beside it)  */
#include <math.h>
#include <stdio.h>
#include <windows.h>

typedef double (*real_of_real)(const double*);
typedef double (*real_of_int)(const int*);
typedef int (*int_of_int)(const int*);
typedef double (*erfc1_fn)(const int*, const double*);
typedef double (*revlpl_fn)(const double*, const int*, const double*);
typedef void (*pair_of_2)(const double*, const double*, double*, double*);
typedef void (*cumchn_fn)(const double*, const double*, const double*, double*, double*);
typedef void (*gratio_fn)(const double*, const double*, double*, double*, const int*);
typedef void (*cdfchn_fn)(const int*, double*, double*, double*, double*, double*, int*, double*);
typedef void (*stinvr_fn)(const double*, const double*, const double*, const double*, const double*,
                          const double*, const double*);
typedef void (*invr_fn)(int*, double*, const double*, int*, int*);
typedef void (*stzror_fn)(const double*, const double*, const double*, const double*);
typedef void (*zror_fn)(int*, double*, const double*, double*, double*, int*, int*);

static HMODULE dll;
static int failures;
static int answered;

static FARPROC find(const char* name) {
  FARPROC f = GetProcAddress(dll, name);
  if (!f) {
    printf("%-8s not exported\n", name);
    failures++;
  }
  return f;
}

static void check(const char* name, double got, double want, double rel) {
  double err = fabs(got - want) / (want != 0 ? fabs(want) : 1);
  int ok = err <= rel;
  printf("%-8s %.17g (want %.17g) %s\n", name, got, want, ok ? "ok" : "WRONG");
  if (ok)
    answered++;
  else
    failures++;
}

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "dravic-library.dll";
  dll = LoadLibraryA(name);
  if (!dll) {
    printf("cannot load %s\n", name);
    return 1;
  }
  int one = 1, zero = 0, three = 3, acc = 0;
  double half = 0.5, two = 2, five = 5, ten = 10, x = 3, df = 2, nonc = 1, p = 0, q = 0;

  FARPROC f;
  if ((f = find("ipmpar_"))) check("ipmpar_", ((int_of_int)f)(&three), 2147483647, 0);
  if ((f = find("spmpar_"))) check("spmpar_", ((real_of_int)f)(&one), 2.220446049250313e-16, 0);
  if ((f = find("exparg_"))) check("exparg_", ((real_of_int)f)(&zero), 709.7756150662599, 0);
  if ((f = find("erf_"))) check("erf_", ((real_of_real)f)(&half), 0.52049987781304654, 1e-15);
  if ((f = find("erfc1_")))
    check("erfc1_", ((erfc1_fn)f)(&zero, &two), 0.0046777349810472658, 1e-14);
  if ((f = find("gamma_"))) check("gamma_", ((real_of_real)f)(&five), 24, 1e-15);
  if ((f = find("alngam_"))) check("alngam_", ((real_of_real)f)(&ten), 12.801827480081469, 1e-15);
  /* 1/Gamma(1.5) - 1 = 2/sqrt(pi) - 1 */
  if ((f = find("gam1_"))) check("gam1_", ((real_of_real)f)(&half), 0.12837916709551257, 1e-14);
  if ((f = find("rexp_"))) check("rexp_", ((real_of_real)f)(&half), 0.64872127070012815, 1e-15);
  if ((f = find("rlog_"))) check("rlog_", ((real_of_real)f)(&two), 0.30685281944005469, 1e-15);
  if ((f = find("revlpl_"))) {
    const double coef[3] = {1, 2, 3};
    check("revlpl_", ((revlpl_fn)f)(coef, &three, &two), 17, 0);
  }
  /* P(a = 2, x = 3) = 1 - 4 exp(-3) */
  if ((f = find("gratio_"))) {
    ((gratio_fn)f)(&two, &x, &p, &q, &acc);
    check("gratio_", p, 0.80085172652854419, 1e-14);
  }
  if ((f = find("cumgam_"))) {
    ((pair_of_2)f)(&x, &two, &p, &q);
    check("cumgam_", q, 0.19914827347145581, 1e-14);
  }
  /* chi-square with 2 df: P(X <= 3) = 1 - exp(-1.5) */
  if ((f = find("cumchi_"))) {
    ((pair_of_2)f)(&x, &df, &p, &q);
    check("cumchi_", p, 0.77686983985157021, 1e-14);
  }
  if ((f = find("cumchn_"))) {
    ((cumchn_fn)f)(&x, &df, &nonc, &p, &q);
    check("cumchn_", p, 0.62064365321954363, 1e-13);
  }
  if ((f = find("cdfchn_"))) {
    int which = 2, status = -9;
    double pp = 0.62064365321954363, qq = 0, xx = 0, dd = 2, nn = 1, bound = 0;
    ((cdfchn_fn)f)(&which, &pp, &qq, &xx, &dd, &nn, &status, &bound);
    check("cdfchn_", status == 0 ? xx : NAN, 3, 2e-8);
  }
  /* The inversion search on f(x) = x - 7.3 over [0, 100] from 5. */
  FARPROC st = find("stinvr_"), iv = find("invr_");
  if (st && iv) {
    double lo = 0, hi = 100, step = 0.5, mult = 5, atol = 1e-50, rtol = 1e-8;
    ((stinvr_fn)st)(&lo, &hi, &step, &step, &mult, &atol, &rtol);
    int status = 0, at_lower = 0, f_high = 0, calls = 0;
    double t = 5, fx = 0;
    ((invr_fn)iv)(&status, &t, &fx, &at_lower, &f_high);
    while (status == 1 && calls++ < 1000) {
      fx = t - 7.3;
      ((invr_fn)iv)(&status, &t, &fx, &at_lower, &f_high);
    }
    check("stinvr_", status == 0 ? t : NAN, 7.3, 1e-8);
    /* 0, 100, 5, 7.5, then the zero finder: 5, 7.5, 7.3, 7.3000000365 */
    check("invr_", calls, 8, 0);
  }
  /* The zero finder on f(x) = x * x - 2 over [0, 2]. */
  FARPROC sz = find("stzror_"), zr = find("zror_");
  if (sz && zr) {
    double lo = 0, hi = 2, atol = 1e-50, rtol = 1e-12;
    ((stzror_fn)sz)(&lo, &hi, &atol, &rtol);
    int status = 0, at_lower = 0, f_high = 0, calls = 0;
    double t = 0, fx = 0, x_low = lo, x_high = hi;
    ((zror_fn)zr)(&status, &t, &fx, &x_low, &x_high, &at_lower, &f_high);
    while (status == 1 && calls++ < 1000) {
      fx = t * t - 2;
      ((zror_fn)zr)(&status, &t, &fx, &x_low, &x_high, &at_lower, &f_high);
    }
    check("stzror_", status == 0 ? x_low : NAN, 1.4142135623730951, 1e-11);
    check("zror_", status == 0 ? (double)(calls > 2) : NAN, 1, 0);
  }
  printf("%d of 20 routines answered\n", answered);
  return failures == 0 && answered == 20 ? 0 : 1;
}
