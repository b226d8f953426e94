// The R package's host code (the package's shared object, dravic.so):
// registered .Call entry points that run the C++ interface (dravic/ncx2.hpp)
// on R's vectors, and the registration of the library's twenty routines
// (in the library's own shared object) for .C().
//
// Each entry point takes its three numeric arguments as R gives them
// (doubles, or integers and logicals, which are converted), recycles them as
// R's arithmetic does (to the longest length, or to 0 where one has length
// 0), and calls the interface's single-call function once per element, so
// every element is the interface's own result. R's conventions around it:
//  * an element with an NA argument gives NA, one with NaN (and no NA) NaN,
//    neither counted as invalid;
//  * an element the interface refuses, or where the distribution is
//    undefined, gives NaN and counts as invalid (the R code warns once);
//  * an inverse with no solution in its range gives NaN and counts below or
//    above (the R code warns naming the end).
// The result is list(values, counts), counts = c(invalid, below, above) as
// doubles.
//
// One case follows stats where the interface's inverses refuse: a quantile
// at df = +inf, where the interface's limit is p = 0 at every x, so every
// lower-tail target above 0 has the quantile +inf (and 0 has 0). The point
// mass at 0 of df = 0 (P(X <= 0) = e^(-nonc/2)) and the log-scale targets,
// at any depth (the inverses' *_from_log forms take the log itself; a log
// above -ln 2 is the other tail at -expm1 of it), are the interface's own.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <R_ext/Visibility.h>
#include <Rinternals.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "dravic.h"
#include "dravic/ncx2.hpp"

namespace {

using dravic::Inverse;
using dravic::Outcome;
using dravic::Tail;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNoncLimit = 0x1p32;

// Three numeric arguments, recycled. The SEXPs are protected by the caller's
// PROTECT of what coerce() returns.
struct Columns {
  const double* v[3];
  R_xlen_t length[3];
  R_xlen_t n;
};

SEXP coerce(SEXP a) { return TYPEOF(a) == REALSXP ? a : Rf_coerceVector(a, REALSXP); }

// Walks the rows, the index of each argument wrapping at its own length.
struct Cursor {
  R_xlen_t at[3] = {0, 0, 0};
  void next(const Columns& c) {
    for (int k = 0; k < 3; ++k) {
      if (++at[k] == c.length[k]) at[k] = 0;
    }
  }
};

// Counted as R's vector lengths are, so no count can overflow.
struct Counts {
  R_xlen_t invalid = 0;
  R_xlen_t below = 0;
  R_xlen_t above = 0;
};

bool flag(SEXP s) { return Rf_asLogical(s) != 0; }

// NA in any argument: NA; NaN (no NA): NaN. Returns false where the row has
// neither.
bool missing_row(double a, double b, double c, double& out) {
  if (!std::isnan(a) && !std::isnan(b) && !std::isnan(c)) return false;
  out = (R_IsNA(a) || R_IsNA(b) || R_IsNA(c)) ? NA_REAL : R_NaN;
  return true;
}

// Runs `row(a, b, c, counts)` over the recycled arguments into a new double
// vector; returns list(values, counts).
template <typename Row>
SEXP over_rows(SEXP a, SEXP b, SEXP c, const Row& row) {
  SEXP args[3] = {a, b, c};
  Columns cols{};
  int protected_count = 0;
  cols.n = 0;
  bool empty = false;
  for (int k = 0; k < 3; ++k) {
    SEXP v = PROTECT(coerce(args[k]));
    ++protected_count;
    cols.v[k] = REAL(v);
    cols.length[k] = XLENGTH(v);
    if (cols.length[k] == 0) empty = true;
    if (cols.length[k] > cols.n) cols.n = cols.length[k];
  }
  if (empty) cols.n = 0;
  SEXP values = PROTECT(Rf_allocVector(REALSXP, cols.n));
  ++protected_count;
  double* out = REAL(values);
  Counts counts;
  Cursor cur;
  for (R_xlen_t i = 0; i < cols.n; ++i) {
    const double x = cols.v[0][cur.at[0]];
    const double y = cols.v[1][cur.at[1]];
    const double z = cols.v[2][cur.at[2]];
    if (!missing_row(x, y, z, out[i])) out[i] = row(x, y, z, counts);
    cur.next(cols);
  }
  SEXP result = PROTECT(Rf_allocVector(VECSXP, 2));
  ++protected_count;
  SET_VECTOR_ELT(result, 0, values);
  SEXP tally = Rf_allocVector(REALSXP, 3);
  SET_VECTOR_ELT(result, 1, tally);
  REAL(tally)[0] = static_cast<double>(counts.invalid);
  REAL(tally)[1] = static_cast<double>(counts.below);
  REAL(tally)[2] = static_cast<double>(counts.above);
  UNPROTECT(protected_count);
  return result;
}

double solved_or_nan(Outcome o, double v, Counts& counts) {
  if (o == Outcome::solved) return v;
  ++counts.invalid;
  return kNaN;
}

double inverse_value(const Inverse& r, Counts& counts) {
  switch (r.outcome) {
    case Outcome::solved:
      return r.value;
    case Outcome::no_solution_below:
      ++counts.below;
      return kNaN;
    case Outcome::no_solution_above:
      ++counts.above;
      return kNaN;
    default:
      ++counts.invalid;
      return kNaN;
  }
}

// A probability argument of an inverse: given as a probability or as its
// log (log.p).
struct Target {
  Tail tail;
  double given;
  bool log_p;
};

// The quantile where df = +inf: every x has p = 0 there, so the quantile of
// a lower tail above 0 is +inf, of 0 it is 0 (NaN for a target outside
// [0, 1], or a log above 0).
double quantile_at_infinite_df(const Target& t, Counts& counts) {
  const double prob = t.log_p ? std::exp(t.given) : t.given;
  if (!(prob >= 0.0 && prob <= 1.0)) {
    ++counts.invalid;
    return kNaN;
  }
  const bool lower_zero = t.tail == Tail::lower ? prob == 0.0 : prob == 1.0;
  return lower_zero ? 0.0 : kInf;
}

bool valid_nonc(double nonc) { return nonc >= 0.0 && nonc < kNoncLimit; }

}  // namespace

extern "C" {

SEXP dravic_r_tails(SEXP x, SEXP df, SEXP nonc, SEXP lower_tail, SEXP log_p) {
  const bool lower = flag(lower_tail);
  const bool logs = flag(log_p);
  return over_rows(x, df, nonc, [=](double q, double d, double n, Counts& counts) {
    if (logs) {
      const dravic::LogTails t = dravic::log_tails({d, n}, q);
      return solved_or_nan(t.outcome, lower ? t.log_p : t.log_q, counts);
    }
    const dravic::Tails t = dravic::tails({d, n}, q);
    return solved_or_nan(t.outcome, lower ? t.p : t.q, counts);
  });
}

SEXP dravic_r_density(SEXP x, SEXP df, SEXP nonc, SEXP log) {
  const bool logs = flag(log);
  return over_rows(x, df, nonc, [=](double v, double d, double n, Counts& counts) {
    const dravic::Value r = logs ? dravic::log_density({d, n}, v) : dravic::density({d, n}, v);
    return solved_or_nan(r.outcome, r.value, counts);
  });
}

SEXP dravic_r_quantile(SEXP p, SEXP df, SEXP nonc, SEXP lower_tail, SEXP log_p) {
  const Tail tail = flag(lower_tail) ? Tail::lower : Tail::upper;
  const bool logs = flag(log_p);
  return over_rows(p, df, nonc, [=](double given, double d, double n, Counts& counts) {
    const Target t{tail, given, logs};
    if (std::isinf(d) && d > 0.0 && valid_nonc(n)) return quantile_at_infinite_df(t, counts);
    const dravic::NoncentralChiSquare dist{d, n};
    return inverse_value(logs ? dravic::quantile_from_log(dist, given, tail)
                              : dravic::quantile(dist, given, tail),
                         counts);
  });
}

SEXP dravic_r_find_df(SEXP p, SEXP x, SEXP nonc, SEXP lower_tail, SEXP log_p) {
  const Tail tail = flag(lower_tail) ? Tail::lower : Tail::upper;
  const bool logs = flag(log_p);
  return over_rows(p, x, nonc, [=](double given, double v, double n, Counts& counts) {
    return inverse_value(logs ? dravic::find_df_from_log(given, v, n, tail)
                              : dravic::find_df(given, v, n, tail),
                         counts);
  });
}

SEXP dravic_r_find_nonc(SEXP p, SEXP x, SEXP df, SEXP lower_tail, SEXP log_p) {
  const Tail tail = flag(lower_tail) ? Tail::lower : Tail::upper;
  const bool logs = flag(log_p);
  return over_rows(p, x, df, [=](double given, double v, double d, Counts& counts) {
    return inverse_value(logs ? dravic::find_nonc_from_log(given, v, d, tail)
                              : dravic::find_nonc(given, v, d, tail),
                         counts);
  });
}

}  // extern "C"

namespace {

const R_CallMethodDef kCallMethods[] = {
    {"tails", reinterpret_cast<DL_FUNC>(&dravic_r_tails), 5},
    {"density", reinterpret_cast<DL_FUNC>(&dravic_r_density), 4},
    {"quantile", reinterpret_cast<DL_FUNC>(&dravic_r_quantile), 5},
    {"find_df", reinterpret_cast<DL_FUNC>(&dravic_r_find_df), 5},
    {"find_nonc", reinterpret_cast<DL_FUNC>(&dravic_r_find_nonc), 5},
    {nullptr, nullptr, 0}};

// The library's twenty routines, in the library's own shared object, for
// .C() by name (every argument by address, as the library takes them). The
// routines that return a value return it to no one through .C(); they are
// registered so that every routine is found by its name as the library
// names it.
#define DRAVIC_R_ROUTINE(name, args) \
  { #name, reinterpret_cast < DL_FUNC>(&name), args, nullptr }
const R_CMethodDef kCMethods[] = {
    DRAVIC_R_ROUTINE(ipmpar_, 1), DRAVIC_R_ROUTINE(spmpar_, 1), DRAVIC_R_ROUTINE(exparg_, 1),
    DRAVIC_R_ROUTINE(erf_, 1),    DRAVIC_R_ROUTINE(erfc1_, 2),  DRAVIC_R_ROUTINE(gamma_, 1),
    DRAVIC_R_ROUTINE(gam1_, 1),   DRAVIC_R_ROUTINE(alngam_, 1), DRAVIC_R_ROUTINE(revlpl_, 3),
    DRAVIC_R_ROUTINE(rexp_, 1),   DRAVIC_R_ROUTINE(rlog_, 1),   DRAVIC_R_ROUTINE(gratio_, 5),
    DRAVIC_R_ROUTINE(cumgam_, 4), DRAVIC_R_ROUTINE(cumchi_, 4), DRAVIC_R_ROUTINE(cumchn_, 5),
    DRAVIC_R_ROUTINE(cdfchn_, 8), DRAVIC_R_ROUTINE(stzror_, 4), DRAVIC_R_ROUTINE(zror_, 7),
    DRAVIC_R_ROUTINE(stinvr_, 7), DRAVIC_R_ROUTINE(invr_, 5),   {nullptr, nullptr, 0, nullptr}};
#undef DRAVIC_R_ROUTINE

}  // namespace

// Registration: lookups go to these tables only (no search of the object's
// symbols); names stay usable, so .C("cumchn_", ..., PACKAGE = "dravic")
// finds the library's routine as before.
extern "C" attribute_visible void R_init_dravic(DllInfo* dll) {
  R_registerRoutines(dll, kCMethods, kCallMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
