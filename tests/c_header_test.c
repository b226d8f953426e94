/* The public header compiled as C99: every one of the twenty routines
 * declared and callable with the addresses of plain C variables, each at a
 * point where its result is known. Exits with the number of wrong results. */
#include "dravic.h"

#include <stdio.h>

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    printf("wrong: %s\n", what);
    ++failures;
  }
}

static int near(double got, double want, double tolerance) {
  const double diff = got > want ? got - want : want - got;
  return diff <= tolerance * (want < 0 ? -want : want);
}

int main(void) {
  const int zero = 0, one = 1, four = 4, three = 3;
  const double half = 0.5, x1 = 1.0, x2 = 2.0, x5 = 5.0;
  const double coef[3] = {1.0, 2.0, 3.0};
  double p = -1.0, q = -1.0;

  /* Machine constants. */
  expect(ipmpar_(&four) == 2, "ipmpar_");
  expect(spmpar_(&one) == 2.220446049250313e-16, "spmpar_"); /* exact: a stored constant */
  expect(near(exparg_(&zero), 709.7756150662599, 1e-15), "exparg_");

  /* Elementary special functions. */
  expect(near(erf_(&x1), 0.8427007929497149, 1e-15), "erf_");
  expect(near(erfc1_(&zero, &x1), 0.15729920705028513, 1e-15), "erfc1_");
  expect(gamma_(&x5) == 24.0, "gamma_"); /* exact: the recurrence of small integers */
  expect(near(gam1_(&half), 0.1283791670955126, 1e-14), "gam1_");
  expect(near(alngam_(&x5), 3.1780538303479458, 1e-15), "alngam_");
  expect(revlpl_(coef, &three, &x2) == 17.0, "revlpl_"); /* exact: small integers */
  expect(near(rexp_(&x1), 1.7182818284590453, 1e-15), "rexp_");
  expect(near(rlog_(&x2), 0.3068528194400547, 1e-15), "rlog_");

  /* The incomplete gamma ratio and the cumulatives: P(1, 1) = 1 - 1/e. */
  gratio_(&x1, &x1, &p, &q, &zero);
  expect(near(p, 0.6321205588285577, 1e-14) && near(q, 0.36787944117144233, 1e-14), "gratio_");
  p = q = -1.0;
  cumgam_(&x1, &x1, &p, &q);
  expect(near(p, 0.6321205588285577, 1e-14), "cumgam_");
  p = q = -1.0;
  cumchi_(&x2, &x2, &p, &q);
  expect(near(p, 0.6321205588285577, 1e-14), "cumchi_");
  {
    const double nonc = 0.0;
    p = q = -1.0;
    cumchn_(&x2, &x2, &nonc, &p, &q);
    expect(near(p, 0.6321205588285577, 1e-14), "cumchn_");
  }
  {
    const int which = 1;
    double cp = -1.0, cq = -1.0, x = 2.0, df = 2.0, nonc = 0.0, bound = -1.0;
    int status = -99;
    cdfchn_(&which, &cp, &cq, &x, &df, &nonc, &status, &bound);
    expect(status == 0 && near(cp, 0.6321205588285577, 1e-14), "cdfchn_");
  }

  /* The solvers: the zero of v - 0.375, found by each protocol. */
  {
    const double low = 0.0, high = 1.0, tol = 1e-12;
    double x = 0.0, fx = 0.0, x_low = low, x_high = high;
    int status = 0, at_lower = -1, f_high = -1, step;
    stzror_(&low, &high, &tol, &tol);
    for (step = 0; step < 200; ++step) {
      zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
      if (status != 1) break;
      fx = x - 0.375;
    }
    expect(status == 0 && near(x_low, 0.375, 1e-10), "stzror_ and zror_");
  }
  {
    const double lower = 0.0, upper = 10.0, step_size = 0.5, step_mult = 5.0, tol = 1e-12;
    double x = 5.0, fx = 0.0;
    int status = 0, at_lower = -1, f_high = -1, step;
    stinvr_(&lower, &upper, &step_size, &step_size, &step_mult, &tol, &tol);
    for (step = 0; step < 400; ++step) {
      invr_(&status, &x, &fx, &at_lower, &f_high);
      if (status != 1) break;
      fx = x - 0.375;
    }
    expect(status == 0 && near(x, 0.375, 1e-10), "stinvr_ and invr_");
  }

  printf("%d of 20 routines gave a wrong result\n", failures);
  return failures;
}
