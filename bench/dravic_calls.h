// dravic's routines behind the same value-in, value-out shape as the peers
// (peers.h), each a thin wrapper over the public C interface of dravic.h.
// The inversions return NaN when cdfchn_ reports a status other than 0.
#ifndef DRAVIC_BENCH_DRAVIC_CALLS_H
#define DRAVIC_BENCH_DRAVIC_CALLS_H

#include <limits>

#include "dravic.h"

namespace bench {

inline double dravic_cumchn_p(double x, double df, double nonc) {
  double p = 0.0;
  double q = 0.0;
  cumchn_(&x, &df, &nonc, &p, &q);
  return p;
}

inline double dravic_cumchn_q(double x, double df, double nonc) {
  double p = 0.0;
  double q = 0.0;
  cumchn_(&x, &df, &nonc, &p, &q);
  return q;
}

inline double dravic_cdfchn_p(double x, double df, double nonc) {
  const int which = 1;
  double p = 0.0;
  double q = 0.0;
  int status = 0;
  double bound = 0.0;
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
  return p;
}

// One inversion: which 2 solves for x, 3 for df, 4 for nonc; the two known
// parameters are given in the order x, df, nonc with the sought one left out.
inline double dravic_cdfchn_solve(int which, double p, double first, double second) {
  double q = 0.0;
  double x = 0.0;
  double df = 0.0;
  double nonc = 0.0;
  double* sought = nullptr;
  switch (which) {
    case 2:
      df = first;
      nonc = second;
      sought = &x;
      break;
    case 3:
      x = first;
      nonc = second;
      sought = &df;
      break;
    default:
      x = first;
      df = second;
      sought = &nonc;
      break;
  }
  int status = 0;
  double bound = 0.0;
  cdfchn_(&which, &p, &q, &x, &df, &nonc, &status, &bound);
  return status == 0 ? *sought : std::numeric_limits<double>::quiet_NaN();
}

// gratio_ at level 1 (accuracy indicator 0).
inline void dravic_gratio(double a, double x, double& p, double& q) {
  const int level_one = 0;
  p = 0.0;
  q = 0.0;
  gratio_(&a, &x, &p, &q, &level_one);
}

inline double dravic_gratio_p(double a, double x) {
  double p = 0.0;
  double q = 0.0;
  dravic_gratio(a, x, p, q);
  return p;
}

inline double dravic_gratio_q(double a, double x) {
  double p = 0.0;
  double q = 0.0;
  dravic_gratio(a, x, p, q);
  return q;
}

inline double dravic_erf(double x) { return erf_(&x); }

inline double dravic_erfc(double x) {
  const int plain = 0;
  return erfc1_(&plain, &x);
}

inline double dravic_erfc_scaled(double x) {
  const int scaled = 1;
  return erfc1_(&scaled, &x);
}

}  // namespace bench

#endif
