// How many evaluations of the cumulative one inversion costs.
//
// cdfchn_ with which 2, 3 or 4 runs a fixed search: start value 5.0, the
// monotone inversion search over the sought parameter's range (x 0 to
// 1e300, df 1e-300 to 1e300, nonc 0 to 10000) with steps 0.5 and 0.5, step
// growth 5.0 and tolerances 1e-50 and 1e-8, one cumchn_ per requested value.
// This replays that protocol through the exported stinvr_/invr_ and cumchn_
// and counts the values the search asks for. The count is returned only
// when the replay lands on exactly the value cdfchn_ returns (then it took
// the same steps); otherwise -1.
#ifndef DRAVIC_BENCH_SEARCH_COUNT_H
#define DRAVIC_BENCH_SEARCH_COUNT_H

#include "dravic.h"
#include "dravic_calls.h"

namespace bench {

// Arguments as for dravic_cdfchn_solve: p, then the two known parameters in
// the order x, df, nonc.
inline int search_evaluations(int which, double p, double first, double second) {
  double x = 0.0, df = 0.0, nonc = 0.0;
  double* sought = nullptr;
  double lower = 0.0, upper = 0.0;
  switch (which) {
    case 2:
      df = first;
      nonc = second;
      sought = &x;
      lower = 0.0;
      upper = 1e300;
      break;
    case 3:
      x = first;
      nonc = second;
      sought = &df;
      lower = 1e-300;
      upper = 1e300;
      break;
    default:
      x = first;
      df = second;
      sought = &nonc;
      lower = 0.0;
      upper = 10000.0;
      break;
  }
  const double abs_step = 0.5, rel_step = 0.5, step_mult = 5.0, abs_tol = 1e-50, rel_tol = 1e-8;
  *sought = 5.0;
  stinvr_(&lower, &upper, &abs_step, &rel_step, &step_mult, &abs_tol, &rel_tol);
  int status = 0;
  double fx = 0.0;
  int at_lower = 0, f_high = 0;
  invr_(&status, sought, &fx, &at_lower, &f_high);
  int evaluations = 0;
  // The search ends by itself (see cdfchn_); the cap only guards the replay.
  while (status == 1 && evaluations < 100000) {
    double cp = 0.0, cq = 0.0;
    cumchn_(&x, &df, &nonc, &cp, &cq);
    fx = cp - p;
    ++evaluations;
    invr_(&status, sought, &fx, &at_lower, &f_high);
  }
  const double direct = dravic_cdfchn_solve(which, p, first, second);
  if (status != 0 || !(direct == *sought)) return -1;  // exact: the same steps give the same value
  return evaluations;
}

}  // namespace bench

#endif
