/*
 * dravic: the noncentral chi-square distribution and the special functions
 * beneath it.
 *
 * Twenty routines form the whole interface. Every argument is passed by
 * address: `const` pointers are inputs that are only read, plain pointers are
 * outputs or inputs that are also written. The contract of each routine says
 * exactly what is written and when; nothing else is ever written.
 *
 * The library allocates nothing, prints nothing, raises nothing and keeps no
 * state between calls, except the two reverse-communication solvers
 * (stzror_/zror_ and stinvr_/invr_), which each keep one record for the whole
 * process. Every other routine, cdfchn_ included, may run in any number of
 * threads at once.
 *
 * Every routine returns on every bit pattern of its inputs (NaN, infinities,
 * signed zeros, subnormals, the largest doubles). Where a routine's domain
 * does not cover an input, its contract below says what comes back.
 *
 * This header includes only C headers and compiles as C99 and as C++.
 */
#ifndef DRAVIC_H
#define DRAVIC_H

#if defined(_WIN32)
#define DRAVIC_CDECL __cdecl
#if defined(DRAVIC_BUILDING)
#define DRAVIC_EXPORT __declspec(dllexport)
#else
#define DRAVIC_EXPORT
#endif
#else
#define DRAVIC_CDECL
#if defined(DRAVIC_BUILDING) && (defined(__GNUC__) || defined(__clang__))
#define DRAVIC_EXPORT __attribute__((visibility("default")))
#else
#define DRAVIC_EXPORT
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Machine constants
 * ---------------------------------------------------------------------- */

/* Entry i (1 to 10) of the integer machine-constant table: 2, 31,
 * 2147483647, 2, 24, -125, 128, 53, -1021, 1024. Any other index returns 0. */
DRAVIC_EXPORT int DRAVIC_CDECL ipmpar_(const int* i);

/* i <= 1: 2.220446049250313e-16, the distance from 1 to the next double;
 * i == 2: 2.2250738585072014e-308, the smallest normal double;
 * i >= 3: 1.7976931348623157e308, the largest finite double. */
DRAVIC_EXPORT double DRAVIC_CDECL spmpar_(const int* i);

/* The range of arguments for which exp() neither overflows nor leaves the
 * normal range: -708.3893345680835 when *lower is nonzero, 709.7756150662599
 * when *lower is 0. */
DRAVIC_EXPORT double DRAVIC_CDECL exparg_(const int* lower);

/* ------------------------------------------------------------------------
 * Elementary special functions
 * ---------------------------------------------------------------------- */

/* erf(x). Exactly odd; exactly +-1 for |x| >= 5.8; NaN gives NaN. Relative
 * error within 1.5e-15. */
DRAVIC_EXPORT double DRAVIC_CDECL erf_(const double* x);

/* erfc(x) when *scaled is 0, exp(x*x)*erfc(x) otherwise. Unscaled: exactly 2
 * for x <= -5.6, exactly 0 once erfc(x) would leave the normal range (x*x
 * above 708.389) or x > 100. Scaled: 2*exp(x*x) for x <= -5.6, which is +inf
 * below about -26.64. NaN gives NaN. Relative error within 7.5e-14
 * unscaled and 8e-14 scaled, growing with x*x (the rounding of that
 * exponent, about 1.1e-16 x*x) towards the ends of the range. */
DRAVIC_EXPORT double DRAVIC_CDECL erfc1_(const int* scaled, const double* x);

/* Gamma(a). Returns 0 where it cannot be computed: at 0, -0 and the negative
 * integers, for |a| >= 1000, where the result overflows (a above about
 * 171.62) or underflows in the reflection (a below about -171.62), and where
 * the reciprocal of a tiny product would overflow (|a| near 1e-310). NaN
 * gives NaN; +-inf give 0. Relative error within 6e-15 for 0 < a < 20; for
 * a >= 20 and a < 0 it grows with |a| (the rounding of exponents of size
 * |a ln a|), up to 2e-13 near |a| = 171. */
DRAVIC_EXPORT double DRAVIC_CDECL gamma_(const double* a);

/* 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5, to full relative accuracy near the
 * zeros at 0 and 1 (relative error within 4e-15). Outside that range the
 * same formulas are evaluated and the result is not accurate. NaN gives
 * NaN. */
DRAVIC_EXPORT double DRAVIC_CDECL gam1_(const double* a);

/* ln Gamma(x) for x > 0, including subnormal x (where it is -ln x to double
 * precision). x == 0 (either sign) returns +inf, x < 0 returns NaN,
 * x == +inf returns +inf, NaN gives NaN. Relative error within 1e-15, and
 * absolute error within 6e-15 near the zeros at 1 and 2. */
DRAVIC_EXPORT double DRAVIC_CDECL alngam_(const double* x);

/* coef[0] + coef[1]*x + ... + coef[n-1]*x^(n-1) by Horner's rule; reads
 * exactly *n doubles. *n < 1 returns 0 and reads nothing. */
DRAVIC_EXPORT double DRAVIC_CDECL revlpl_(const double* coef, const int* n, const double* x);

/* exp(x) - 1, accurate for x near 0 (relative error within 1e-15). +inf once
 * exp(x) overflows; tends to -1 for large negative x. NaN gives NaN. */
DRAVIC_EXPORT double DRAVIC_CDECL rexp_(const double* x);

/* x - 1 - ln(x) for x > 0, accurate near x = 1 (relative error within
 * 1.5e-15). x == 0 returns +inf, x < 0 returns NaN, NaN gives NaN. */
DRAVIC_EXPORT double DRAVIC_CDECL rlog_(const double* x);

/* ------------------------------------------------------------------------
 * Incomplete gamma ratio and the central cumulatives
 * ---------------------------------------------------------------------- */

/* P(a, x) and Q(a, x), the regularised incomplete gamma ratios, for a >= 0
 * and x >= 0. *acc_ind selects the accuracy, as an absolute error of each
 * ratio: 0 within 5e-14 (about 14 digits of the larger ratio), 1 within
 * 2e-7, any other value within 6e-5; at level 0 a ratio below 1e-20 is
 * also within 1e-13 relative (its exponent is carried in two doubles).
 * A NaN in a or x takes precedence over every other rule below.
 * Invalid input (a < 0, x < 0, a = x = 0, and shapes too large for the
 * uniform expansion near x = a, above about 6.65e28) stores exactly 2 in *p
 * and leaves *q untouched. NaN in a or x gives NaN in both; x = +inf with a
 * finite a > 0 gives p = 1, q = 0; a = +inf with x finite gives p = 0, q = 1;
 * a = x = +inf gives NaN in both; a = 0 with x = +inf gives p = 1, q = 0. */
DRAVIC_EXPORT void DRAVIC_CDECL gratio_(const double* a, const double* x, double* p, double* q,
                                        const int* acc_ind);

/* The gamma distribution with shape a and unit scale: p = P(a, x),
 * q = Q(a, x) at full accuracy. x <= 0 gives p = 0, q = 1 for any a; otherwise
 * the outputs are those of gratio_ (so a < 0 stores 2 in *p and leaves *q). */
DRAVIC_EXPORT void DRAVIC_CDECL cumgam_(const double* x, const double* a, double* p, double* q);

/* The central chi-square distribution with df degrees of freedom: cumgam_ at
 * x/2 and df/2, except that a bound below 2^-1021, which does not halve
 * exactly, gets the leading term of the series for df < 2 (so no false zero:
 * p = 1.4e-81 at the smallest subnormal with df = 0.5, p = 1 with df = 0). */
DRAVIC_EXPORT void DRAVIC_CDECL cumchi_(const double* x, const double* df, double* p, double* q);

/* ------------------------------------------------------------------------
 * Noncentral chi-square distribution
 * ---------------------------------------------------------------------- */

/* The noncentral chi-square distribution with df degrees of freedom and
 * noncentrality nonc: p = P(X <= x) and q = P(X > x), each computed directly
 * where it is the smaller tail, the other as its complement. Both are always
 * written. The special cases, in this order (the first that applies
 * decides): NaN in any input gives NaN for both; x <= 0 gives p = 0, q = 1
 * (whatever df and nonc); df < 0 (-0 is not negative) and nonc >= 2^32 give
 * NaN for both; nonc <= 0 is the central distribution (every nonc > 0 is
 * noncentral, however small); x = +inf gives p = 1, q = 0 (NaN for both if
 * df = +inf too); df = +inf gives p = 0, q = 1; shapes beyond the ratio's
 * range (df and x near each other above about 1.3e29) give NaN for both.
 * Methods: below
 * nonc 1e3 the Poisson mixture of central chi-square probabilities, summed
 * outward from its largest term (a cost that grows like sqrt(nonc)); from
 * 1e3 up to 2^32 a trapezoidal rule on the path of steepest descent of the
 * distribution's inversion integral, at most 15 nodes whatever df, x and
 * nonc (the mixture still serves there where df or x exceeds 1e100, and for
 * lower tails below 1e-200 at x below 0.9, where the path is too wide).
 * Relative accuracy of each tail wherever it is at least 1e-300 (deep
 * tails included), for df up to 1e6: within 1e-13 for every nonc below
 * 2^32, on the reference grids and on two random samples of the whole
 * domain. No tail of at least 2^-1022 (the smallest normal double) comes
 * out 0. */
DRAVIC_EXPORT void DRAVIC_CDECL cumchn_(const double* x, const double* df, const double* nonc,
                                        double* p, double* q);

/* Given three of p, x, df and nonc, computes the fourth; *which says which:
 * 1 p and q (cumchn_), 2 x, 3 df, 4 nonc. The inverses read p only (never
 * q) and search the lower tail p = P(X <= x) - p = 0 with the library's
 * solvers to a relative tolerance of 1e-8 on the sought parameter, or an
 * absolute one of 1e-50 where that is larger; an x below 1e-42, which that
 * absolute tolerance would place, is solved afresh in ln x to 1e-12 of x
 * (a solution below the smallest positive double gives the double nearest
 * it, 0 or 4.9e-324). For full precision and upper-tail quantiles, refine
 * the result on the cumulative (as the command-line tool does). Outcome in
 * *status:
 *    0 success (*bound untouched);
 *   -1 which not 1 to 4 (*bound 1.0 if below 1, 4.0 if above 4);
 *   -2 p outside [0, 0.9999999999999999] (*bound 0.0 or 0.9999999999999999)
 *      or NaN (*bound 0.0);
 *   -4 x < 0 or NaN (*bound 0.0);
 *   -5 df <= 0 or NaN (*bound 0.0); for which 2 and 4 also df = +inf
 *      (*bound 1.7976931348623157e308);
 *   -6 nonc < 0 or NaN (*bound 0.0); nonc >= 2^32 (*bound 4294967296.0);
 *    1 the search found no solution, which would lie below its range
 *      (*bound 0.0 for x, 1e-300 for df and nonc);
 *    2 no solution, it would lie above the range (*bound 1e300 for x and df,
 *      10000.0 for nonc). p = 0 with which 3 or 4 and x > 0 gives 2 without
 *      a search: p tends to 0 only as df or nonc grows without bound (a
 *      trial value where the probability underflows to 0 is no solution);
 *      p = 0 with which 2 gives x = 0 (status 0);
 *    3 the search reached a trial value where the probability is undefined
 *      (df and x near each other above about 1.3e29); *bound and the sought
 *      parameter hold that value.
 * The tests run in the order which, p, x, df, nonc, each skipping the
 * parameter that which names. On a refusal (status < 0) only *status and
 * *bound are written; on status 1 to 3 also the sought parameter (the upper
 * end of the range for 1 and 2). *q is written only when which is 1, and
 * never read. A search (which 2 to 4) runs on solver records of its own:
 * this routine is reentrant for every which. */
DRAVIC_EXPORT void DRAVIC_CDECL cdfchn_(const int* which, double* p, double* q, double* x,
                                        double* df, double* nonc, int* status, double* bound);

/* ------------------------------------------------------------------------
 * Reverse-communication solvers (one process-wide record each; at most one
 * search of either kind in progress in the process at a time)
 * ---------------------------------------------------------------------- */

/* Store the two ends and the tolerances of the next zero-finder search. */
DRAVIC_EXPORT void DRAVIC_CDECL stzror_(const double* x_low, const double* x_high,
                                        const double* abs_tol, const double* rel_tol);

/* One step of the bracketed zero finder. Call with *status 0 (or any value
 * <= 0) to start; while it returns 1, store f(*x) in *fx and call again with
 * *status 1 (any positive value continues alike) and *x_low, *x_high as
 * left. 0: *x_low holds the zero, *x_high the other end of the final
 * bracket, which is within max(abs_tol, rel_tol |*x_low|) of it or two
 * neighbouring doubles. -1: no change of sign at the ends (*at_lower,
 * *f_high say which end is nearer zero and the sign), or a bracket lost to
 * NaN values, or a bracket with an infinite end (which no step can shrink)
 * unless its finite end is an exact zero (then 0); in the last two cases the
 * flags are not written. The search also ends once its bracket is two equal
 * or neighbouring doubles, so tolerances of zero are safe; negative and NaN
 * tolerances count as zero. A continuing call with no search in progress
 * returns -1 and writes nothing else. */
DRAVIC_EXPORT void DRAVIC_CDECL zror_(int* status, double* x, const double* fx, double* x_low,
                                      double* x_high, int* at_lower, int* f_high);

/* Store the range, step and tolerance settings of the next inversion search. */
DRAVIC_EXPORT void DRAVIC_CDECL stinvr_(const double* lower, const double* upper,
                                        const double* abs_step, const double* rel_step,
                                        const double* step_mult, const double* abs_tol,
                                        const double* rel_tol);

/* One step of the monotone inversion search. Put the start value in *x and
 * call with *status 0 (or any value <= 0); while it returns 1, store f(*x) in
 * *fx and call again with *status 1. 0: *x holds the solution (to the
 * zero finder's tolerances). -1: no change of sign in the range; *at_lower
 * is 1 if the solution would lie below it, *f_high 1 if f is above zero
 * there; or NaN values broke the final bracket (the flags are then not
 * written). -2: the start value is outside the range. A step that no longer
 * moves the trial point ends the search with -1 at the end it was heading
 * for. A positive *status other than 1 continues like 1, except while the
 * zero finder runs: there it ends the search at once with 0 and the best
 * point so far in *x (a caller's way to stop early; that point is not a
 * converged solution). A continuing call with no search in progress returns
 * -1 and writes nothing else. */
DRAVIC_EXPORT void DRAVIC_CDECL invr_(int* status, double* x, const double* fx, int* at_lower,
                                      int* f_high);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIC_H */
