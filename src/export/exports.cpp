// The boundary: the twenty exported routines.
//
// Each adaptor reads its arguments through their addresses, calls one
// internal function by value and stores the results it is meant to store,
// nothing else. The two solvers' process-wide records, zero-filled at load,
// are the library's only mutable static data.
#define DRAVIC_BUILDING 1
#include "dravic.h"

#include "base/machine.h"
#include "driver/cdfchn.h"
#include "gamma/cumulative.h"
#include "gamma/gratio.h"
#include "noncentral/cumchn.h"
#include "solvers/inversion_search.h"
#include "solvers/zero_finder.h"
#include "special/erf.h"
#include "special/gamma_family.h"
#include "special/residuals.h"

namespace {

// Shared state: stzror_ sets it up and zror_ steps it, but invr_ also passes it to the inversion
// search. A zror_ search and an invr_ search must therefore not be interleaved, and nothing here
// locks the record against concurrent callers.
dravic::ZeroFinder process_zero_finder{};
dravic::InversionSearch process_inversion_search{};

// Stores a pair; on the error value stores p alone and leaves q untouched.
void store(const dravic::Probabilities& r, double* p, double* q) {
  *p = r.p;
  if (!r.is_error()) *q = r.q;
}

}  // namespace

extern "C" {

double alngam_(const double* x) { return dravic::alngam(*x); }

void cdfchn_(const int* which, double* p, double* q, double* x, double* df, double* nonc,
             int* status, double* bound) {
  // Copied before any store, so the switch below still sees the requested selector if the caller's
  // which and status share storage.
  const int selector = *which;
  // The caller's q is never read: p alone sets the target when x, df or nonc is sought, and q is
  // written only for selector 1.
  const dravic::CdfchnResult r = dravic::cdfchn(selector, *p, *x, *df, *nonc);
  *status = r.status;
  if (r.status != 0) *bound = r.bound;
  // A negative status leaves all five parameters as the caller had them; a positive one still
  // stores the result, alongside the bound.
  if (r.status < 0) return;
  switch (selector) {
    case 1:
      *p = r.p;
      *q = r.q;
      break;
    case 2:
      *x = r.sought;
      break;
    case 3:
      *df = r.sought;
      break;
    // Takes selector 4, and equally any other value outside 1 to 3 that comes back with a status
    // of 0 or more.
    default:
      *nonc = r.sought;
      break;
  }
}

// With x = 4 and df = 2 this becomes shape 1 at 2, so q = e^-2 = 0.1353 and p = 0.8647.
void cumchi_(const double* x, const double* df, double* p, double* q) {
  store(dravic::cumchi(*x, *df), p, q);
}

void cumchn_(const double* x, const double* df, const double* nonc, double* p, double* q) {
  store(dravic::noncentral_cumulative(*x, *df, *nonc), p, q);
}

void cumgam_(const double* x, const double* a, double* p, double* q) {
  store(dravic::cumgam(*x, *a), p, q);
}

double erf_(const double* x) { return dravic::erf(*x); }

double erfc1_(const int* scaled, const double* x) { return dravic::erfc1(*scaled, *x); }

double exparg_(const int* lower) { return dravic::exparg(*lower); }

double gam1_(const double* a) { return dravic::gam1(*a); }

double gamma_(const double* a) { return dravic::gamma(*a); }

// Shape comes first here, the reverse of cumgam_, and a negative x is an error (p = 2), where
// cumgam_ gives the pair (0, 1).
void gratio_(const double* a, const double* x, double* p, double* q, const int* acc_ind) {
  store(dravic::gratio(*a, *x, *acc_ind), p, q);
}

void invr_(int* status, double* x, const double* fx, int* at_lower, int* f_high) {
  dravic::inversion_search_step(process_inversion_search, process_zero_finder, *status, *x, *fx,
                                *at_lower, *f_high);
}

int ipmpar_(const int* i) { return dravic::ipmpar(*i); }

double revlpl_(const double* coef, const int* n, const double* x) {
  return dravic::revlpl(coef, *n, *x);
}

double rexp_(const double* x) { return dravic::rexp(*x); }

double rlog_(const double* x) { return dravic::rlog(*x); }

double spmpar_(const int* i) { return dravic::spmpar(*i); }

void stinvr_(const double* lower, const double* upper, const double* abs_step,
             const double* rel_step, const double* step_mult, const double* abs_tol,
             const double* rel_tol) {
  dravic::start_inversion_search(process_inversion_search, *lower, *upper, *abs_step, *rel_step,
                                 *step_mult, *abs_tol, *rel_tol);
}

void stzror_(const double* x_low, const double* x_high, const double* abs_tol,
             const double* rel_tol) {
  dravic::start_zero_finder(process_zero_finder, *x_low, *x_high, *abs_tol, *rel_tol);
}

// One step per call: after stzror_ the caller enters with status 0, and while status comes back as
// 1 it evaluates its function at x, puts the value in fx and calls again, as the loop in
// tiny_quantile does.
void zror_(int* status, double* x, const double* fx, double* x_low, double* x_high, int* at_lower,
           int* f_high) {
  dravic::zero_finder_step(process_zero_finder, *status, *x, *fx, *x_low, *x_high, *at_lower,
                           *f_high);
}

}  // extern "C"
