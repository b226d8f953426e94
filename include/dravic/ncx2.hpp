// dravic C++ interface: the noncentral chi-square distribution as a value,
// its tails (also on the log scale), its density, the Marcum Q function, the
// inverses in x, df and nonc to full precision, its moments, mode, median and
// support, and batches of the tails, densities and inverses. Every result is
// [[nodiscard]]; include/dravic/version.h gives the version macros.
//
// Every function is noexcept, allocates nothing (but the batches' thread
// handles, when they are asked for threads), keeps no state between calls and
// takes no lock: any number of threads may call any of them at once. Nothing
// throws, nothing sets errno; each result carries an Outcome.
//
// Domain, shared by every function (the same meanings as the C statuses of
// cdfchn_, which `status` and `bound` repeat for refusals):
//   df      >= 0 for the values and the quantile, > 0 for the inverses in df
//           and nonc; finite (an infinite df is the limit the C routine
//           gives: p = 0, q = 1); NaN refused (-5). df = 0 has an atom at 0
//           of mass e^(-nonc/2) (nonc = 0: all of it), which the tails, log
//           tails and the quantile hold (see each)
//   nonc    0 <= nonc < 2^32 (0 is the central distribution); NaN or outside
//           refused (-6, bound 0 or 2^32)
//   x       any double for the values (x < 0: p = 0; x = 0: p = 0 but for
//           df = 0, where p is the atom's mass); x >= 0 for the inverses
//           in df and nonc; NaN refused (-4)
//   p, q    0 <= p <= 1 for the inverses (-2 when outside or NaN)
//
// Methods. Below nonc 1e3 the tails are the Poisson mixture of central
// probabilities (cumchn_); from nonc 1e3 on, and at every nonc for df above
// 1e6 or x above 1e100, a trapezoidal rule on the path of steepest descent of
// the distribution's inversion integral, at a cost that does not grow with
// nonc, df or x (15 nodes at most). The density, the log tails below 2^-1022
// and the slopes of the inverses come from the same rule wherever its saddle
// parameter R = sqrt(df^2/4 + nonc x) is at least 30 and the values need it
// (nonc from 1e3 on, df above 1e6, densities below e^-100, tails below the
// doubles), otherwise from the mixture, which is short there.
//
// Accuracy, against 40-digit references (tests/data), relative unless said:
//   p and q          within 1e-13 for every nonc below 2^32, for df up to
//                    1e6, each tail where it is at least 1e-300; beyond df
//                    1e6 from the rule, without a stated bound (it gives the
//                    central limit at the mean, 1/2 + (2/3)/sqrt(4 pi df), to
//                    within a unit at df 2e29, 1e40 and 1e120)
//   log p, log q     the tail's relative accuracy as an absolute one (d ln p
//                    = dp / p) for tails from 2^-1022 up; below that within
//                    1e-13 of the log's size (log q = -1e5 and beyond), from
//                    the rule's exponent (ln(bracket) - E0) or a short sum
//   density          within 1e-13 where it is at least 1e-300, for every
//                    nonc below 2^32 and df from 0 (subnormal df included) to
//                    1e6; its log within 1e-13 of its size where that is at
//                    least 1, 1e-13 absolute below, at any depth
//   inverses         within max(1e-13, 4 x the limit the problem's
//                    conditioning sets: the tail's accuracy divided by the
//                    relative slope of the tail); `error_bound` is the
//                    estimate of that limit plus the last step and half a unit
//                    (a unit of ln t where the search runs in ln t: a
//                    relative 2.2e-16 |ln t|, which at df above about 1e17
//                    is coarser than the conditioning limit)
//
// Cost (docs/performance.md, "The interface's functions against the tails",
// measured by bench/interface_costs.cpp): the density costs about one
// evaluation of the tails, a log tail below 2^-1022 one pass of the rule
// (about 1.2 tails from nonc 1e3 on). An inverse is Newton's iteration from
// the two-moment cube-root approximation, each evaluation the tail with its
// slope beside it from the same pass of the rule (x: the density; nonc: f(x;
// df + 2, nonc); df: the integral of d/d df), or from the mixture and its
// density (df: secant steps where the rule's R is below 30): x and nonc
// typically 2 to 4 evaluations, df 3 to 7. Where the distribution is a step
// between neighbouring doubles (a standard deviation below 1/64 of their
// spacing at the mean: df above about 1e20 at large nonc) the quantile and
// df are read off the doubles about the step, in at most 4 evaluations.
#ifndef DRAVIC_NCX2_HPP
#define DRAVIC_NCX2_HPP

#include <dravic/version.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>
#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(__cpp_lib_span)
#include <span>
#endif

#if defined(_WIN32)
#if defined(DRAVIC_CXX_BUILDING)
#define DRAVIC_CXX_API __declspec(dllexport)
#else
#define DRAVIC_CXX_API
#endif
#elif defined(DRAVIC_CXX_BUILDING) && (defined(__GNUC__) || defined(__clang__))
#define DRAVIC_CXX_API __attribute__((visibility("default")))
#else
#define DRAVIC_CXX_API
#endif

// The library's ABI version: every type of the interface lives in this
// inline namespace (users write dravic::Inverse as before), so the mangled
// name of every function that takes one carries the version, and a program
// built against another ABI fails to link instead of misreading a result.
#define DRAVIC_ABI_NAMESPACE abi_v1

namespace dravic {
inline namespace DRAVIC_ABI_NAMESPACE {

// The noncentral chi-square distribution with df degrees of freedom and
// noncentrality nonc; nonc = 0 is the central chi-square distribution.
struct NoncentralChiSquare {
  double df;
  double nonc = 0.0;
};

[[nodiscard]] inline constexpr NoncentralChiSquare central_chi_square(double df) noexcept {
  return {df, 0.0};
}

// What became of a call.
enum class Outcome : int {
  solved = 0,         // the value is the answer
  refused_argument,   // an argument outside the domain: status and bound say which
  no_solution_below,  // an inverse whose solution would lie below its range
  no_solution_above,  // an inverse whose solution would lie above its range
  undefined,          // no answer there: the quantity does not depend on the parameter
                      // sought (df or nonc at x = 0 or +inf), or no method serves the point
};

// Which tail a probability is: lower p = P(X <= x) or upper q = P(X > x).
enum class Tail : int { lower = 0, upper = 1 };

// The argument a refusal names, by its C status (as cdfchn_ reports it).
enum class Argument : int { none = 0, probability = -2, x = -4, df = -5, nonc = -6 };

// The C statuses and bounds of a refusal, as cdfchn_ reports them: status
// -2 p (or q), -4 x, -5 df, -6 nonc; 0 when nothing was refused. The bound
// is the end of the domain that was crossed (0 or 1 for p, 0 for x, 0 or the
// largest double for df, 0 or 2^32 for nonc).
struct Refusal {
  int status = 0;
  double bound = 0.0;

  [[nodiscard]] constexpr Argument argument() const noexcept {
    return static_cast<Argument>(status);
  }
};

struct Tails {
  double p;
  double q;
  Outcome outcome;
  Refusal refusal;
};

struct LogTails {
  double log_p;
  double log_q;
  Outcome outcome;
  Refusal refusal;
};

struct Value {
  double value;
  Outcome outcome;
  Refusal refusal;
};

// An inverse: the sought parameter, a bound on its error (absolute, from the
// problem's conditioning), the outcome, and the number of evaluations of the
// cumulative it took (each with the slope beside it where one is used).
// On no_solution_below/above `value` is the end of the range that was reached
// (0 or 2^32 for nonc, 1e-300 or 1e300 for df); on refused_argument it is NaN.
struct Inverse {
  double value;
  double error_bound;
  Outcome outcome;
  Refusal refusal;
  int evaluations;
};

// The support of the distribution, [lower, upper].
struct Support {
  double lower;
  double upper;
  Outcome outcome;
  Refusal refusal;
};

}  // namespace DRAVIC_ABI_NAMESPACE

// The outcome's name as written above ("solved", "refused_argument", ...);
// "unknown outcome" for a value that is none of them. Static storage,
// null-terminated.
[[nodiscard]] DRAVIC_CXX_API const char* to_string(Outcome outcome) noexcept;

// What a refusal means, in words: "df refused: NaN or below 0 (0 for an
// inverse)", "nonc refused: at or above 2^32", ...; "nothing refused" for
// status 0 and "unknown refusal" for a status and bound that no function
// reports. Static storage, null-terminated.
[[nodiscard]] DRAVIC_CXX_API const char* message(const Refusal& refusal) noexcept;

// p and q together, each computed directly where it is the smaller tail. x < 0
// (and -inf) gives p = 0, q = 1; x = +inf gives p = 1, q = 0. At x = 0, p = 0
// and q = 1 for df > 0; for df = 0, p = e^(-nonc/2), the atom's mass, and
// q = 1 - e^(-nonc/2) (as -expm1(-nonc/2)).
[[nodiscard]] DRAVIC_CXX_API Tails tails(const NoncentralChiSquare& d, double x) noexcept;

// ln p and ln q; a tail of 0 gives -inf. At df = 0, x = 0: ln p = -nonc/2,
// ln q = ln(-expm1(-nonc/2)). Correct far below the double range:
// at df = 3, nonc = 10, x = 2e5, log q is about -1e5. A tail below 2^-1022
// costs one pass of the rule (or, where its R is below 30, a sum of the first
// few mixture terms); tails from 2^-1022 up cost one evaluation of the
// cumulative.
[[nodiscard]] DRAVIC_CXX_API LogTails log_tails(const NoncentralChiSquare& d, double x) noexcept;

// The density at x, and its logarithm. At x = 0 it is +inf for 0 < df < 2,
// e^(-nonc/2)/2 for df = 2 and 0 for df > 2, and for df = 0 (whose atom at
// 0 has no density) (nonc/4) e^(-nonc/2), the limit from above; below 0 and
// at +inf it is 0. One pass of the rule, or the mixture summed on the log
// scale below nonc 1e3 (where its cost grows like sqrt(nonc)).
[[nodiscard]] DRAVIC_CXX_API Value density(const NoncentralChiSquare& d, double x) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value log_density(const NoncentralChiSquare& d, double x) noexcept;

// The generalised Marcum Q function Q_M(a, b) = integral from b to infinity of
// t (t/a)^(M-1) exp(-(t^2 + a^2)/2) I_(M-1)(a t) dt, for M > 0 (M <= 0 and NaN
// refused as df, status -5; M = +inf gives Q = 1), a >= 0, b >= 0,
// through the relation Q_M(a, b) = P(X > b^2) for X noncentral chi-square with
// 2M degrees of freedom and noncentrality a^2. In the result, q is Q_M(a, b)
// and p its complement 1 - Q_M(a, b); the accuracy is that of tails at
// (2M, a^2, b^2). A refusal reports df = 2M and nonc = a^2 (a^2 >= 2^32 is
// refused), and a negative b as x.
[[nodiscard]] DRAVIC_CXX_API Tails marcum_q(double m, double a, double b) noexcept;

// The quantile: x with P(X <= x) = prob (tail lower) or P(X > x) = prob (tail
// upper), so an upper quantile at q = 1e-200 is found from q itself. prob = 0
// gives x = 0 (lower) or +inf (upper), prob = 1 the other end. At df = 0 the
// quantile is the smallest x with P(X <= x) >= p: 0 wherever the atom holds
// the target (p <= e^(-nonc/2), or q >= 1 - e^(-nonc/2)), so nonc = 0 gives 0
// for every prob; beyond the atom the search as for df > 0. A solution
// below the smallest positive double gives the double nearest it, 0 or
// 2^-1074.
[[nodiscard]] DRAVIC_CXX_API Inverse quantile(const NoncentralChiSquare& d, double prob,
                                              Tail tail = Tail::lower) noexcept;

// df with P(X <= x) = prob (or P(X > x) = prob) at the given x and nonc, searched
// over [1e-300, 1e300]. The lower tail falls as df grows: a prob above the
// lower tail at df -> 0 has its solution below the range, and a lower tail of
// 0 (an upper tail of 1) lies above every df. At x = 0 or +inf the tails do
// not depend on df: undefined.
[[nodiscard]] DRAVIC_CXX_API Inverse find_df(double prob, double x, double nonc,
                                             Tail tail = Tail::lower) noexcept;

// nonc with P(X <= x) = prob (or P(X > x) = prob) at the given x and df, searched
// over [0, 2^32). The lower tail falls as nonc grows: a prob above the
// central distribution's has its solution below 0. x = 0 or +inf: undefined,
// as for df.
[[nodiscard]] DRAVIC_CXX_API Inverse find_nonc(double prob, double x, double df,
                                               Tail tail = Tail::lower) noexcept;

// The same three inverses from the logarithm of the target, log_prob <= 0
// (NaN or above refused, -2 with bound 0): a tail of e^-1000, far below the
// doubles, is solved as exactly as one of 0.5; log_prob = -inf is a target
// of 0. A log_prob above ln 1/2 is taken as the other tail at -expm1 of it.
[[nodiscard]] DRAVIC_CXX_API Inverse quantile_from_log(const NoncentralChiSquare& d,
                                                       double log_prob,
                                                       Tail tail = Tail::lower) noexcept;
[[nodiscard]] DRAVIC_CXX_API Inverse find_df_from_log(double log_prob, double x, double nonc,
                                                      Tail tail = Tail::lower) noexcept;
[[nodiscard]] DRAVIC_CXX_API Inverse find_nonc_from_log(double log_prob, double x, double df,
                                                        Tail tail = Tail::lower) noexcept;

// ---------------------------------------------------------------------------
// Moments and other properties of the distribution
// ---------------------------------------------------------------------------

// The moments, in closed form (domain and refusals as for tails: df >= 0,
// +inf allowed, 0 <= nonc < 2^32):
//   mean                df + nonc
//   variance            2 (df + 2 nonc)
//   standard_deviation  sqrt(2 (df + 2 nonc))
//   skewness            2^(3/2) (df + 3 nonc) / (df + 2 nonc)^(3/2)
//   kurtosis            3 + kurtosis_excess
//   kurtosis_excess     12 (df + 4 nonc) / (df + 2 nonc)^2
// each within a few units in the last place (no intermediate overflows).
// df = +inf gives the limits: mean, variance and standard deviation +inf,
// skewness 0, kurtosis 3. At df = nonc = 0 (all of the mass at 0) the mean,
// variance and standard deviation are 0 and the standardised moments are
// undefined.
[[nodiscard]] DRAVIC_CXX_API Value mean(const NoncentralChiSquare& d) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value variance(const NoncentralChiSquare& d) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value standard_deviation(const NoncentralChiSquare& d) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value skewness(const NoncentralChiSquare& d) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value kurtosis(const NoncentralChiSquare& d) noexcept;
[[nodiscard]] DRAVIC_CXX_API Value kurtosis_excess(const NoncentralChiSquare& d) noexcept;

// The mode, where the density is largest. 0 for df < 2, where the density
// is unbounded at 0 (df = 0: an atom there), and for df = 2 with nonc <= 2,
// where it falls from 0 on (at df = 2 and nonc > 2 it rises from 0 first);
// df - 2 for the central distribution with df > 2; +inf for df = +inf.
// Otherwise the one root of the density's slope: as d f(x; df, nonc)/dx =
// (f(x; df - 2, nonc) - f(x; df, nonc)) / 2, the x where ln f(x; df - 2,
// nonc) = ln f(x; df, nonc), found by a bracketed search on the interface's
// log density. error_bound covers the last bracket and the densities' stated
// error carried through the slope of that difference; evaluations counts
// pairs of log densities. Domain and refusals as for tails; where the
// density is undefined, undefined.
[[nodiscard]] DRAVIC_CXX_API Inverse mode(const NoncentralChiSquare& d) noexcept;

// The median: quantile(d, 0.5), with its domain (df >= 0 and finite; at df
// = 0 it is 0 while the atom at 0 holds half the mass), accuracy and error
// bound.
[[nodiscard]] DRAVIC_CXX_API Inverse median(const NoncentralChiSquare& d) noexcept;

// The support, [0, +inf) for every distribution of the domain (df = 0 has
// an atom at 0). Domain and refusals as for tails.
[[nodiscard]] DRAVIC_CXX_API Support support(const NoncentralChiSquare& d) noexcept;

// The digit policy for printing a result that carries an error bound: the
// most significant digits, at most max_digits (clamped to 1 to 17), that
// every number within [value - error_bound, value + error_bound] shares when
// rounded to that many digits. Printed with them (printf's %.*g or %.*e,
// std::to_chars, rounding to nearest), value shows only digits that are right
// wherever in that interval the answer lies. A bound of 0 (an exact value,
// +inf included) gives max_digits; 0 when not even one digit is shared: a
// NaN or negative bound, a bound of at least |value|, or an interval that
// straddles a rounding boundary at every length. Fewer digits are not always
// shared when more are ([0.1499, 0.1501] shares 0.150 but not 0.1 against
// 0.2): the answer is the largest count that is. For an inverse:
// shared_digits(r.value, r.error_bound).
[[nodiscard]] DRAVIC_CXX_API int shared_digits(double value, double error_bound,
                                               int max_digits = 17) noexcept;

// ---------------------------------------------------------------------------
// Batches
// ---------------------------------------------------------------------------

inline namespace DRAVIC_ABI_NAMESPACE {

namespace detail {
// Whether R is a contiguous range of elements of type T (const T for
// inputs): std::data and std::size apply and data points to T.
template <typename R, typename T, typename = void>
struct is_contiguous_range_of : std::false_type {};
template <typename R, typename T>
struct is_contiguous_range_of<
    R, T,
    std::void_t<decltype(std::data(std::declval<R&>())), decltype(std::size(std::declval<R&>()))>>
    : std::is_convertible<decltype(std::data(std::declval<R&>())), T*> {};
}  // namespace detail

// A column of inputs: a span of doubles, or one double broadcast to every row.
// Any contiguous range of doubles serves (std::vector, std::array, a C array,
// std::span in C++20, ...); the column refers to its elements, which must
// outlive the call.
class Column {
 public:
  constexpr Column(double scalar) noexcept
      : data_(nullptr), size_(1), scalar_(scalar), is_scalar_(true) {}
  // An array of `size` doubles (an empty one too, whatever its pointer: it
  // agrees only with an empty output).
  constexpr Column(const double* data, std::size_t size) noexcept
      : data_(data), size_(size), scalar_(0.0), is_scalar_(false) {}
  Column(const std::vector<double>& v) noexcept : Column(v.data(), v.size()) {}
  template <std::size_t N>
  constexpr Column(const std::array<double, N>& v) noexcept : Column(v.data(), N) {}
#if defined(__cpp_lib_span)
  template <std::size_t Extent>
  constexpr Column(std::span<const double, Extent> v) noexcept : Column(v.data(), v.size()) {}
  template <std::size_t Extent>
  constexpr Column(std::span<double, Extent> v) noexcept : Column(v.data(), v.size()) {}
#endif
  template <typename R, typename = std::enable_if_t<
                            detail::is_contiguous_range_of<const R, const double>::value>>
  constexpr Column(const R& range) noexcept : Column(std::data(range), std::size(range)) {}

  [[nodiscard]] constexpr bool is_scalar() const noexcept { return is_scalar_; }
  [[nodiscard]] constexpr std::size_t size() const noexcept { return size_; }
  [[nodiscard]] constexpr double operator[](std::size_t i) const noexcept {
    return is_scalar_ ? scalar_ : data_[i];
  }

 private:
  const double* data_;
  std::size_t size_;
  double scalar_;
  bool is_scalar_;
};

// Where a batch writes: a span of results, from a pointer and a length or
// from any contiguous range of T (std::vector, std::array, a C array,
// std::span in C++20, ...).
template <typename T>
struct Output {
  T* data;
  std::size_t size;
  Output(T* d, std::size_t n) noexcept : data(d), size(n) {}
  Output(std::vector<T>& v) noexcept : data(v.data()), size(v.size()) {}
#if defined(__cpp_lib_span)
  template <std::size_t Extent>
  Output(std::span<T, Extent> v) noexcept : data(v.data()), size(v.size()) {}
#endif
  template <typename R, typename = std::enable_if_t<detail::is_contiguous_range_of<R, T>::value>>
  Output(R& range) noexcept : data(std::data(range)), size(std::size(range)) {}
};

// How a batch went: rows written, or false where the columns' lengths do not
// agree (every column that is not a scalar, and the output, must have the
// same length; then nothing is written).
struct BatchResult {
  bool shapes_agree;
  std::size_t rows;
};

}  // namespace DRAVIC_ABI_NAMESPACE

// `threads` splits the rows into contiguous parts, one per thread: 1 (the
// default) runs in the calling thread, 0 on the hardware's threads. Each row
// is the very result of the single call, so the output does not depend on
// the thread count. Where a thread cannot be started its part runs in the
// calling thread.
[[nodiscard]] DRAVIC_CXX_API BatchResult tails(Column x, Column df, Column nonc, Output<Tails> out,
                                               unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult log_tails(Column x, Column df, Column nonc,
                                                   Output<LogTails> out,
                                                   unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult density(Column x, Column df, Column nonc,
                                                 Output<Value> out, unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult log_density(Column x, Column df, Column nonc,
                                                     Output<Value> out,
                                                     unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult quantile(Column prob, Column df, Column nonc,
                                                  Output<Inverse> out, Tail tail = Tail::lower,
                                                  unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult find_df(Column prob, Column x, Column nonc,
                                                 Output<Inverse> out, Tail tail = Tail::lower,
                                                 unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult find_nonc(Column prob, Column x, Column df,
                                                   Output<Inverse> out, Tail tail = Tail::lower,
                                                   unsigned threads = 1) noexcept;

// The same batches writing one quantity as plain doubles: the tail that
// `tail` names (p or q, ln p or ln q), the density or its logarithm, or the
// value of an inverse. A row whose outcome is not solved is NaN (for an
// inverse also no_solution_below/above, whose Inverse value is an end of
// the range, not a solution); the struct outputs above say why.
[[nodiscard]] DRAVIC_CXX_API BatchResult tails(Column x, Column df, Column nonc, Output<double> out,
                                               Tail tail, unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult log_tails(Column x, Column df, Column nonc,
                                                   Output<double> out, Tail tail,
                                                   unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult density(Column x, Column df, Column nonc,
                                                 Output<double> out, unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult log_density(Column x, Column df, Column nonc,
                                                     Output<double> out,
                                                     unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult quantile(Column prob, Column df, Column nonc,
                                                  Output<double> out, Tail tail = Tail::lower,
                                                  unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult find_df(Column prob, Column x, Column nonc,
                                                 Output<double> out, Tail tail = Tail::lower,
                                                 unsigned threads = 1) noexcept;
[[nodiscard]] DRAVIC_CXX_API BatchResult find_nonc(Column prob, Column x, Column df,
                                                   Output<double> out, Tail tail = Tail::lower,
                                                   unsigned threads = 1) noexcept;

}  // namespace dravic

#endif
