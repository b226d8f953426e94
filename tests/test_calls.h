// Calls of the library through its C interface, shared by the test files:
// the value an output holds before a call (to see whether it was written),
// the (p, q) pair, one value-taking wrapper per routine, and the values the
// elementary routines are quoted to give.
#ifndef DRAVIC_TESTS_TEST_CALLS_H
#define DRAVIC_TESTS_TEST_CALLS_H

#include <array>
#include <cstring>

#include "dravic.h"

namespace dravic_test {

// What the caller had stored in an output before the call: a routine that
// must not write it leaves it so, one that must write it overwrites it.
inline constexpr double kUntouched = -12345.0;
inline constexpr int kUntouchedFlag = -7;

struct Pair {
  double p;
  double q;
};

inline Pair cumchn(double x, double df, double nonc) {
  Pair r{kUntouched, kUntouched};
  cumchn_(&x, &df, &nonc, &r.p, &r.q);
  return r;
}

inline Pair cumchi(double x, double df) {
  Pair r{kUntouched, kUntouched};
  cumchi_(&x, &df, &r.p, &r.q);
  return r;
}

inline Pair cumgam(double x, double a) {
  Pair r{kUntouched, kUntouched};
  cumgam_(&x, &a, &r.p, &r.q);
  return r;
}

inline Pair gratio(double a, double x, int acc_ind, double q_before = kUntouched) {
  Pair r{kUntouched, q_before};
  gratio_(&a, &x, &r.p, &r.q, &acc_ind);
  return r;
}

inline double erf_of(double x) { return erf_(&x); }
inline double erfc_of(int scaled, double x) { return erfc1_(&scaled, &x); }
inline double gamma_of(double a) { return gamma_(&a); }
inline double gam1_of(double a) { return gam1_(&a); }
inline double alngam_of(double x) { return alngam_(&x); }
inline double rexp_of(double x) { return rexp_(&x); }
inline double rlog_of(double x) { return rlog_(&x); }

// Values of the one-argument routines, each the mathematical value rounded
// to double, which the routine gives to the last place; `routine` is the
// exported name.
struct Quoted {
  const char* routine;
  double x;
  double expected;
};
// clang-format off
inline constexpr std::array<Quoted, 28> kQuotedValues = {{
    {"erf_",    1.0,   0.8427007929497148},
    {"erf_",    2.0,   0.9953222650189527},
    {"erf_",    5.0,   0.9999999999984626},
    {"gamma_",  0.5,   1.7724538509055228},
    {"gamma_",  5.0,   24.0},
    {"gamma_",  10.5,  1133278.3889487898},
    {"gamma_",  15.0,  87178291199.99985},
    {"gamma_",  100.0, 9.332621544394934e155},
    {"gamma_",  -0.5,  -3.5449077018110455},
    {"gamma_",  -15.5, 6.053166840058618e-13},
    {"gamma_",  171.6, 1.5858969096672583e308},
    {"gam1_",   -0.5,  -0.43581041645224383},
    {"gam1_",   0.5,   0.12837916709551264},
    {"gam1_",   1.5,   -0.24774722193632487},
    {"alngam_", 0.5,   0.5723649429247027},
    {"alngam_", 3.0,   0.6931471805599475},
    {"alngam_", 10.0,  12.80182748008147},
    {"alngam_", 100.0, 359.13420536957545},
    // The reduction gives Gamma(2) as 1.0000000000000044, so not 0.
    {"alngam_", 1.0,   4.440892098500617e-15},
    {"alngam_", 2.0,   4.440892098500617e-15},
    {"rexp_",   0.001, 0.0010005001667083417},
    {"rexp_",   0.15,  0.1618342427282831},
    {"rexp_",   -0.15, -0.1392920235749422},
    {"rexp_",   1.0,   1.718281828459045},
    {"rlog_",   0.5,   0.1931471805599453},
    {"rlog_",   0.7,   0.0566749439387324},
    {"rlog_",   1.3,   0.03763573553250897},
    {"rlog_",   2.0,   0.3068528194400547},
}};
// clang-format on

// erfc1_ (scaled 0) and exp(x^2) erfc(x) (scaled 1), quoted the same way.
struct QuotedErfc {
  int scaled;
  double x;
  double expected;
};
// clang-format off
inline constexpr std::array<QuotedErfc, 6> kQuotedErfc = {{
    {0, 1.0,  0.15729920705028516},
    {0, 20.0, 5.395865611607898e-176},
    {0, -1.0, 1.8427007929497148},
    {1, 1.0,  0.4275835761558071},
    {1, 20.0, 0.028174348741051302},
    {1, -1.0, 5.008980080762283},
}};
// clang-format on

// Whether a quoted value belongs to `routine`.
inline bool quotes(const Quoted& q, const char* routine) {
  return std::strcmp(q.routine, routine) == 0;
}

// The wrapper of a one-argument routine of kQuotedValues, by exported name.
using OneArgument = double (*)(double);
inline OneArgument wrapper_of(const char* routine) {
  struct Entry {
    const char* routine;
    OneArgument f;
  };
  const Entry entries[] = {{"erf_", erf_of},       {"gamma_", gamma_of}, {"gam1_", gam1_of},
                           {"alngam_", alngam_of}, {"rexp_", rexp_of},   {"rlog_", rlog_of}};
  for (const Entry& e : entries)
    if (std::strcmp(e.routine, routine) == 0) return e.f;
  return nullptr;
}

}  // namespace dravic_test

#endif
