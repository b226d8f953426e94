// The docstrings of the ufuncs: what each computes, its domain, its accuracy
// against the project's 40-digit references, and an example (run as a
// doctest by the test suite). NumPy puts the signature line before each.
#ifndef DRAVIC_PYTHON_DOCSTRINGS_H
#define DRAVIC_PYTHON_DOCSTRINGS_H

namespace dravic_doc {

// Fragments like this are bare string literals that the compiler joins to their neighbours in a
// docstring. Each must keep its closing newline, or the next sentence runs on in the same line.
#define DRAVIC_TAIL_ACCURACY                                                 \
  "Accuracy: relative error within 1e-13 for every nc below 2**32, for df\n" \
  "up to 1e6, wherever the tail is at least 1e-300; each tail\n"             \
  "is computed directly where it is the smaller one.\n"

// For the six forward functions of the distribution only. The inverses spell out their own domain,
// since they also bound a probability and refuse an infinite df.
#define DRAVIC_DOMAIN                                                            \
  "Domain: df >= 0 (df = inf gives the limit p = 0), 0 <= nc < 2**32; outside\n" \
  "it the result is NaN and NumPy's invalid flag is raised (np.errstate);\n"     \
  "NaN arguments give NaN quietly.\n"

// With a tail accurate to 1e-13, a relative slope of 0.1 sets a limit of 1e-12 and so a bound of
// 4e-12. A slope of 10 would give 4e-14, so the floor of 1e-13 applies.
#define DRAVIC_INVERSE_ACCURACY                                                   \
  "Accuracy: full precision, within max(1e-13, 4 times the limit the problem's\n" \
  "conditioning sets: the tail's accuracy divided by its relative slope).\n"

// The literal has static storage, so the pointer given to NumPy stays valid for the life of the
// module. The example's output must match to the last printed digit, because it runs as a doctest.
inline constexpr const char* kCdf =
    "The lower tail p = P(X <= x) of the noncentral chi-square distribution\n"
    "with df degrees of freedom and noncentrality nc (nc = 0: the central one).\n\n" DRAVIC_DOMAIN
    "x < 0 gives 0, x = inf gives 1; x = 0 gives 0, but for df = 0, whose\n"
    "distribution holds exp(-nc/2) at 0, where it gives that mass.\n" DRAVIC_TAIL_ACCURACY
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_cdf(10.0, 3.0, 2.0):.12f}\")\n"
    "0.898564963514\n";

// With expm1 a tiny nc keeps its digits: at nc = 1e-20 the atom formula gives 5e-21, while 1 -
// exp(-nc/2) would round to 0.
inline constexpr const char* kSf =
    "The upper tail q = P(X > x) of the noncentral chi-square distribution,\n"
    "computed from the upper tail itself (not as 1 - p), so a q of 1e-200 keeps\n"
    "its digits. At df = 0, x = 0 it is 1 - exp(-nc/2) (the atom at 0 held by\n"
    "the lower tail), computed as -expm1(-nc/2).\n\n" DRAVIC_DOMAIN DRAVIC_TAIL_ACCURACY
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_sf(983.058, 4.0, 100.0):.6e}\")\n"
    "9.998767e-101\n";

// The accuracy changes kind because d ln T = dT / T: a relative error of 1e-13 in the tail is an
// absolute one of 1e-13 in its logarithm.
inline constexpr const char* kLogcdf =
    "ln P(X <= x), correct far below the range of doubles (from the exponent of\n"
    "the steepest-descent rule there, at a fixed cost); a lower tail of 0 gives\n"
    "-inf; df = 0, x = 0 gives -nc/2, the atom's log mass.\n\n" DRAVIC_DOMAIN
    "Accuracy: the tail's relative accuracy as an absolute one for tails from\n"
    "2**-1022 up; below that within 1e-13 of the logarithm's size.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_logcdf(0.01, 3.0, 10.0):.10f}\")\n"
    "-13.2251779968\n";

// The example lies below ln 2**-1022, about -708.4, so it tests the deep branch. The tail itself,
// exp(-865.6), is too small for a double. The stated error there is about 9e-11, well under the
// eight printed decimals.
inline constexpr const char* kLogsf =
    "ln P(X > x), correct far below the range of doubles: at df = 3, nc = 10,\n"
    "x = 2e5 it is about -1e5 (from the exponent of the steepest-descent rule,\n"
    "at a fixed cost). An upper tail of 0 gives -inf.\n\n" DRAVIC_DOMAIN
    "Accuracy: the tail's relative accuracy as an absolute one for tails from\n"
    "2**-1022 up; below that within 1e-13 of the logarithm's size.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_logsf(2000.0, 3.0, 10.0):.8f}\")\n"
    "-865.57558056\n";

// The values at 0 follow from the mixture of central densities with df + 2j degrees of freedom. At
// df = 2 only the term j = 0 is nonzero there: its weight exp(-nc/2) times the central density
// 1/2.
inline constexpr const char* kPdf =
    "The density of the noncentral chi-square distribution at x. At x = 0 it is\n"
    "inf for df < 2, exp(-nc/2)/2 for df = 2 and 0 for df > 2; below 0 and at\n"
    "inf it is 0. From nc 1e3 on (and for df above 1e6) the steepest-descent\n"
    "rule of the tails gives it at a cost that does not grow with nc.\n\n" DRAVIC_DOMAIN
    "Accuracy: relative error within 1e-13 where the density is at least 1e-300,\n"
    "for every nc below 2**32 and df up to 1e6.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_pdf(10.0, 3.0, 2.0):.12f}\")\n"
    "0.030603103916\n";

// At the example's size of about 4692 the stated error is near 5e-10, so eight decimals print
// stably.
inline constexpr const char* kLogpdf =
    "The logarithm of the density, correct where the density itself underflows.\n\n" DRAVIC_DOMAIN
    "Accuracy: within 1e-13 of its size where that is at least 1, 1e-13\n"
    "absolute below.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_logpdf(1e4, 3.0, 10.0):.8f}\")\n"
    "-4691.53561224\n";

// The example can be checked by hand: at df = 2, nc = 0 the lower tail is 1 - exp(-x/2), so x = -2
// ln 0.05 = 5.9915. For the atom, df = 0 and nc = 2 give 0 for every p up to exp(-1), about 0.368.
inline constexpr const char* kPpf =
    "The quantile: x with P(X <= x) = p, solved to full precision (Halley's\n"
    "iteration from a two-moment start, typically 2 to 3 evaluations of the\n"
    "cumulative, at a cost that does not grow with nc). p = 0 gives 0, p = 1 gives inf. At df = 0 "
    "it is the smallest\n"
    "x with P(X <= x) >= p: 0 for p <= exp(-nc/2), the mass of the atom at 0.\n\n"
    "Domain: 0 <= p <= 1, df >= 0 and finite, 0 <= nc < 2**32; outside it NaN\n"
    "with the invalid flag; NaN arguments give NaN quietly.\n" DRAVIC_INVERSE_ACCURACY
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_ppf(0.95, 2.0, 0.0):.12f}\")\n"
    "5.991464547108\n";

// Going through the lower quantile would lose a small q: 1 - 1e-200 rounds to 1, whose quantile is
// inf.
inline constexpr const char* kIsf =
    "The upper quantile: x with P(X > x) = q, found from q itself, so q = 1e-200\n"
    "is solved as accurately as q = 0.5. q = 0 gives inf, q = 1 gives 0. At\n"
    "df = 0: 0 for q >= 1 - exp(-nc/2), the atom at 0 (nc = 0: always 0).\n\n"
    "Domain: 0 <= q <= 1, df >= 0 and finite, 0 <= nc < 2**32; outside it NaN\n"
    "with the invalid flag; NaN arguments give NaN quietly.\n" DRAVIC_INVERSE_ACCURACY
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_isf(1e-200, 3.0, 10.0):.10f}\")\n"
    "1118.6218569388\n";

// Starts in lower case because it continues a sentence that each user leaves open after a comma.
// It contains DRAVIC_INVERSE_ACCURACY, which is expanded only where this macro is used, so that
// one must stay defined until the last docstring.
#define DRAVIC_DF_SOLVER                                                        \
  "searched over [1e-300, 1e300] by Newton's iteration with the slope of the\n" \
  "steepest-descent rule, or by secant steps where that rule does not serve\n"  \
  "(typically 3 to 7 evaluations of the cumulative). Where no df in that\n"     \
  "range solves it, or at x = 0 or inf where the tails do not depend on df,\n"  \
  "the result is NaN with the invalid flag. Domain: 0 <= p <= 1, x >= 0,\n"     \
  "0 <= nc < 2**32; outside it NaN with the invalid flag; NaN arguments give\n" \
  "NaN quietly.\n" DRAVIC_INVERSE_ACCURACY

// Also continues an open sentence. For the limit on p, take x = 10 and df = 3: the central lower
// tail is about 0.981, so p = 0.99 has no solution. In terms of the upper tail, a q below about
// 0.019 has none.
#define DRAVIC_NC_SOLVER                                                        \
  "searched over [0, 2**32) by Halley's iteration (typically 2 to 4\n"          \
  "evaluations of the cumulative, at a cost that does not grow with nc). The\n" \
  "lower tail falls as nc grows: a p above the central distribution's has no\n" \
  "solution (NaN with the invalid flag), as have x = 0 and inf. Domain:\n"      \
  "0 <= p <= 1, x >= 0, df > 0 and finite; outside it NaN with the invalid\n"   \
  "flag; NaN arguments give NaN quietly.\n" DRAVIC_INVERSE_ACCURACY

// Agrees with the example of kCdf: at x = 10, nc = 2 the lower tail is 0.8986 for df = 3 and falls
// as df grows, so p = 0.5 needs a larger df.
inline constexpr const char* kDfFromP =
    "The degrees of freedom df with P(X <= x) = p at the given x and nc,\n" DRAVIC_DF_SOLVER
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_df_from_p(0.5, 10.0, 2.0):.10f}\")\n"
    "8.7661600900\n";

// Inverts the point used in kSf, where df = 4 gives 9.998767e-101. The target 1e-100 is slightly
// larger and the upper tail rises with df, so the answer lies just above 4.
inline constexpr const char* kDfFromQ =
    "The degrees of freedom df with P(X > x) = q at the given x and nc (from q\n"
    "itself), " DRAVIC_DF_SOLVER
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_df_from_q(1e-100, 983.058, 100.0):.8f}\")\n"
    "4.00021618\n";

inline constexpr const char* kNcFromP =
    "The noncentrality nc with P(X <= x) = p at the given x and df,\n" DRAVIC_NC_SOLVER
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_nc_from_p(0.5, 10.0, 3.0):.10f}\")\n"
    "7.9600640152\n";

// The same point as in kSf and kDfFromQ, now solved for nc: the answer falls just above 100 for
// the same reason.
inline constexpr const char* kNcFromQ =
    "The noncentrality nc with P(X > x) = q at the given x and df (from q\n"
    "itself), " DRAVIC_NC_SOLVER
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.ncx2_nc_from_q(1e-100, 983.058, 4.0):.8f}\")\n"
    "100.00011608\n";

// The bound on a**2 is the distribution's bound on nc, so a must stay below 65536. For M = 1, a =
// 1, b = 2 the tails are taken at df = 2, nc = 1, x = 4.
#define DRAVIC_MARCUM                                                                 \
  "Q_M(a, b) = P(X > b**2) for X noncentral chi-square with 2M degrees of\n"          \
  "freedom and noncentrality a**2. Domain: M > 0, a >= 0, b >= 0; outside (M <= 0,\n" \
  "a**2 >= 2**32, a negative a or b): NaN with the invalid flag; NaN arguments\n"     \
  "give NaN quietly; M = inf gives Q = 1. Accuracy: that of the tails at\n"           \
  "(2M, a**2, b**2); the squares are rounded once each.\n"

// The order M, a, b puts the degrees of freedom first, unlike the distribution's functions, which
// begin with x or a probability.
inline constexpr const char* kMarcumq =
    "The generalised Marcum Q function Q_M(a, b), computed as the upper tail\n"
    "itself. " DRAVIC_MARCUM
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.marcumq(1.0, 1.0, 2.0):.12f}\")\n"
    "0.269012060036\n";

// Uses the same point as kMarcumq, so the two printed values add up to 1.
inline constexpr const char* kMarcumqc =
    "The complement 1 - Q_M(a, b) of the generalised Marcum Q function, computed\n"
    "as the lower tail itself. " DRAVIC_MARCUM
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.marcumqc(1.0, 1.0, 2.0):.12f}\")\n"
    "0.730987939964\n";

// Two bounds are needed: an absolute 5e-14 alone would say nothing about a ratio of 1e-30, which
// the relative bound covers.
#define DRAVIC_GAMMA                                                                \
  "Domain: a >= 0, x >= 0, not both 0; x = inf gives P = 1; shapes above about\n"   \
  "6.65e28 near x = a are beyond the method. Outside: NaN with the invalid flag;\n" \
  "NaN arguments give NaN quietly.\n"                                               \
  "Accuracy: absolute error within 5e-14 of each ratio; a ratio below 1e-20 is\n"   \
  "also within 1e-13 relative.\n"

// The shape a comes before x. The ratio equals the central chi-square lower tail with 2a degrees
// of freedom at 2x, here 5 degrees at 2.
inline constexpr const char* kGammainc =
    "The regularised lower incomplete gamma ratio P(a, x).\n\n" DRAVIC_GAMMA
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.gammainc(2.5, 1.0):.12f}\")\n"
    "0.150854963915\n";

// Subtracting the lower ratio from 1 would leave few correct digits in a value like the example's
// 1.2e-11.
inline constexpr const char* kGammaincc =
    "The regularised upper incomplete gamma ratio Q(a, x), computed directly\n"
    "where it is the smaller one.\n\n" DRAVIC_GAMMA
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.gammaincc(2.5, 30.0):.6e}\")\n"
    "1.215457e-11\n";

// From 5.8 on, erf(x) differs from 1 by less than half a unit of rounding, so the constant is the
// nearest double.
inline constexpr const char* kErf =
    "The error function erf(x): exactly odd, exactly +-1 for |x| >= 5.8.\n"
    "Domain: every x (NaN gives NaN).\n"
    "Accuracy: relative error within 1.5e-15.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.erf(0.5):.15f}\")\n"
    "0.520499877813047\n";

// The growth term is about 1.1e-14 at the example's x = 10, where x*x = 100.
inline constexpr const char* kErfc =
    "The complementary error function erfc(x): 2 for x <= -5.6, 0 once erfc(x)\n"
    "would leave the normal range (x*x above 708.389).\n"
    "Domain: every x (NaN gives NaN).\n"
    "Accuracy: relative error within 7.5e-14, growing with x*x towards the end\n"
    "of the range (about 1.1e-16 x*x).\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.erfc(10.0):.12e}\")\n"
    "2.088487583763e-45\n";

// At the example's x = 30, x*x = 900 is past the point where erfc gives 0, yet the scaled value is
// ordinary: close to 1 / (30 sqrt(pi)), about 0.0188.
inline constexpr const char* kErfcx =
    "The scaled complementary error function exp(x*x) erfc(x); 2 exp(x*x) for\n"
    "x <= -5.6 (inf below about -26.64). Domain: every x (NaN gives NaN).\n"
    "Accuracy: relative error within 8e-14, growing with x*x towards the ends.\n"
    "\nExample\n-------\n>>> import dravic\n"
    ">>> print(f\"{dravic.erfcx(30.0):.12e}\")\n"
    "1.879588886142e-02\n";

#undef DRAVIC_TAIL_ACCURACY
#undef DRAVIC_DOMAIN
#undef DRAVIC_INVERSE_ACCURACY
#undef DRAVIC_DF_SOLVER
#undef DRAVIC_NC_SOLVER
#undef DRAVIC_MARCUM
#undef DRAVIC_GAMMA

}  // namespace dravic_doc

#endif
