// The moments of the noncentral chi-square distribution and its support, in
// closed form. With s = df + 2 nonc:
//
//   mean      df + nonc               variance         2 s
//   skewness  2^(3/2) (df + 3 nonc) / s^(3/2)
//   kurtosis  3 + 12 (df + 4 nonc) / s^2
//
// The standardised moments are formed as ratios first, ((df + 3 nonc) / s)
// / sqrt(s) and ((df + 4 nonc) / s) / s, so no intermediate overflows where
// the result is a double (df up to the largest double); each is within a
// few units in the last place. df = +inf gives the limits (skewness 0,
// kurtosis 3); at df = nonc = 0 the distribution is the point 0, whose
// standardised moments are 0/0: undefined.
#include <cmath>
#include <limits>

#include "dravic/ncx2.hpp"
#include "interface/domain.h"

namespace dravic {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoToThreeHalves = 2.8284271247461903;  // 2^(3/2)

// The refusal of a distribution, as for the values (df >= 0, +inf allowed).
Refusal distribution_refusal(const NoncentralChiSquare& d) noexcept {
  return first_refusal(check_df(d.df, false), check_nonc(d.nonc), Refusal{});
}

// A moment: refused, the limit at df = +inf, undefined at the point 0
// (where `defined_at_zero` is false), or the closed form.
template <typename Form>
Value moment(const NoncentralChiSquare& d, double limit_at_infinite_df, bool defined_at_zero,
             const Form& form) noexcept {
  const Refusal r = distribution_refusal(d);
  if (r.status != 0) return {kNaN, Outcome::refused_argument, r};
  if (std::isinf(d.df)) return {limit_at_infinite_df, Outcome::solved, {}};
  // Exact comparisons intended: the point distribution at 0.
  if (!defined_at_zero && d.df == 0.0 && d.nonc == 0.0) return {kNaN, Outcome::undefined, {}};
  return {form(d.df, d.nonc), Outcome::solved, {}};
}

double spread(double df, double nonc) noexcept { return df + 2.0 * nonc; }

double excess(double df, double nonc) noexcept {
  const double s = spread(df, nonc);
  return 12.0 * (((df + 4.0 * nonc) / s) / s);
}

}  // namespace

Value mean(const NoncentralChiSquare& d) noexcept {
  return moment(d, kInf, true, [](double df, double nonc) { return df + nonc; });
}

Value variance(const NoncentralChiSquare& d) noexcept {
  return moment(d, kInf, true, [](double df, double nonc) { return 2.0 * spread(df, nonc); });
}

Value standard_deviation(const NoncentralChiSquare& d) noexcept {
  return moment(d, kInf, true, [](double df, double nonc) {
    const double s = spread(df, nonc);
    const double v = 2.0 * s;
    // Beyond the doubles' range 2 s overflows while its root does not.
    return std::isinf(v) ? std::sqrt(2.0) * std::sqrt(s) : std::sqrt(v);
  });
}

Value skewness(const NoncentralChiSquare& d) noexcept {
  return moment(d, 0.0, false, [](double df, double nonc) {
    const double s = spread(df, nonc);
    return kTwoToThreeHalves * (((df + 3.0 * nonc) / s) / std::sqrt(s));
  });
}

Value kurtosis_excess(const NoncentralChiSquare& d) noexcept {
  return moment(d, 0.0, false, excess);
}

Value kurtosis(const NoncentralChiSquare& d) noexcept {
  return moment(d, 3.0, false, [](double df, double nonc) { return 3.0 + excess(df, nonc); });
}

Support support(const NoncentralChiSquare& d) noexcept {
  const Refusal r = distribution_refusal(d);
  if (r.status != 0) return {kNaN, kNaN, Outcome::refused_argument, r};
  return {0.0, kInf, Outcome::solved, {}};
}

}  // namespace dravic
