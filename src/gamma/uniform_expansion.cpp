// Temme's uniform asymptotic expansion of the incomplete gamma ratio, in the
// form of DiDonato and Morris (1986), for a large shape a near the transition
// x = a.
//
// With lambda = x/a, psi = lambda - 1 - ln(lambda) and mu = a psi, the scaled
// deviation is eta = sign(lambda - 1) sqrt(2 psi). Then
//
//   lambda < 1:  P = E (B - U),   Q = 1 - P
//   lambda >= 1: Q = E (B + U),   P = 1 - Q
//
// where E B is the error-function term, erfc(sqrt(mu)) / 2 written as
// exp(-mu) times its scaled form (mu given in two doubles, so a deep tail's
// exponent carries no rounding of its size), and U = S / sqrt(2 pi a) carries the
// correction sum S = R(0) + w R(1) + w^2 R(2) + ..., w = 1/a, each R(j) a
// polynomial in eta. Both sums are evaluated by Horner's rule.
//
// Two forms:
// - small deviation, |sigma| <= D/sqrt(a) (D = 0.00025, 0.025, 0.14 for levels
//   1, 2, 3): the error-function term is replaced by the first terms of its
//   expansion in sqrt(mu), E = 1 - mu and
//   B = (1/2 - sqrt(mu) (1 - mu/3) / sqrt(pi)) / E;
// - general, up to |sigma| <= 0.4: E = exp(-mu), B = erfc1(1, sqrt(mu)) / 2.
// How many coefficients of each row are used depends on the level and the
// form (a table of lengths below); the full level-1 sum reaches about 1e-14
// absolute, level 2 about 1e-7 and level 3 about 5e-5.
//
// Failure: the expansion is not used once a eps^2 > 0.00328 (a above about
// 6.65e28 for IEEE doubles) where the deviation cannot be resolved: always in
// the small-deviation form, and in the general form when also |sigma| <= 2 eps.
// The result is then the error value (p = 2). Constants are used as stored:
// 1/sqrt(2 pi) = 0.398942280401433, sqrt(pi) = 1.77245385090552 and the
// constant term of row 0, the negated 1/3 rounded to 15 digits.
#include "gamma/uniform_expansion.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "base/constants.h"
#include "base/horner.h"
#include "base/two_double.h"
#include "special/erf.h"

namespace dravic {
namespace {

constexpr double kLargeShapeErrorLimit = 0.00328;
constexpr double kShortSumDeviation = 0.001;
constexpr double kMaxDeviation = 0.4;

// Row j of the correction sum: c(j), then the coefficients of eta^1, eta^2,
// ... (lowest power first), valid for |sigma| <= 0.4.
// clang-format off
constexpr std::array<double, 14> kRow0 = {
    -0.333333333333333, 0.0833333333333333, -0.0148148148148148,
    0.00115740740740741, 0.000352733686067019, -0.000178755144032922,
    3.91926317852244e-05, -2.18544851067999e-06, -1.85406221071516e-06,
    8.29671134095309e-07, -1.76659527368261e-07, 6.7078535434015e-09,
    1.02618097842403e-08, -4.38203601845335e-09};
constexpr std::array<double, 13> kRow1 = {
    -0.00185185185185185, -0.00347222222222222, 0.00264550264550265,
    -0.00099022633744856, 0.000205761316872428, -4.01877572016461e-07,
    -1.809855033449e-05, 7.64916091608111e-06, -1.61209008945634e-06,
    4.64712780280743e-09, 1.37863344691572e-07, -5.7525456035177e-08,
    1.19516285997781e-08};
constexpr std::array<double, 11> kRow2 = {
    0.00413359788359788, -0.00268132716049383, 0.000771604938271605,
    2.0093878600823e-06, -0.000107366532263652, 5.29234488291201e-05,
    -1.27606351886187e-05, 3.42357873409614e-08, 1.37219573090629e-06,
    -6.29899213838006e-07, 1.42806142060642e-07};
constexpr std::array<double, 9> kRow3 = {
    0.000649434156378601, 0.000229472093621399, -0.000469189494395256,
    0.000267720632062839, -7.56180167188398e-05, -2.3965051138673e-07,
    1.10826541153473e-05, -5.6749528269916e-06, 1.42309007324359e-06};
constexpr std::array<double, 7> kRow4 = {
    -0.000861888290916712, 0.000784039221720067, -0.00029907248030319,
    -1.46384525788434e-06, 6.64149821546512e-05, -3.96836504717943e-05,
    1.13757269706784e-05};
constexpr std::array<double, 5> kRow5 = {
    -0.000336798553366358, -6.97281375836586e-05, 0.000277275324495939,
    -0.000199325705161888, 6.79778047793721e-05};
constexpr std::array<double, 3> kRow6 = {
    0.000531307936463992, -0.000592166437353694, 0.000270878209671804};
constexpr std::array<double, 1> kRow7 = {
    0.000344367606892378};
// clang-format on

constexpr std::size_t kRowCount = 8;

struct Row {
  const double* values;
  std::size_t size;  // constant term plus coefficients
};

constexpr std::array<Row, kRowCount> kRows = {{{kRow0.data(), kRow0.size()},
                                               {kRow1.data(), kRow1.size()},
                                               {kRow2.data(), kRow2.size()},
                                               {kRow3.data(), kRow3.size()},
                                               {kRow4.data(), kRow4.size()},
                                               {kRow5.data(), kRow5.size()},
                                               {kRow6.data(), kRow6.size()},
                                               {kRow7.data(), kRow7.size()}}};

// Which rows a sum uses and how many eta coefficients of each (the constant
// term always comes with a used row).
struct SumShape {
  std::size_t rows;                          // rows 0 .. rows-1 are used
  std::array<std::size_t, kRowCount> terms;  // coefficients of eta used
};

// clang-format off
constexpr SumShape kLevel1Full  = {8, {13, 12, 10, 8, 6, 4, 2, 0}};
constexpr SumShape kLevel1Short = {8, {7, 6, 5, 4, 2, 2, 1, 0}};
constexpr SumShape kLevel2General = {3, {6, 4, 1, 0, 0, 0, 0, 0}};
constexpr SumShape kLevel2Small   = {3, {2, 1, 0, 0, 0, 0, 0, 0}};
constexpr SumShape kLevel3General = {1, {3, 0, 0, 0, 0, 0, 0, 0}};
constexpr SumShape kLevel3Small   = {1, {1, 0, 0, 0, 0, 0, 0, 0}};
// clang-format on

constexpr bool shape_fits(const SumShape& s) {
  if (s.rows > kRowCount) return false;
  for (std::size_t j = 0; j < s.rows; ++j)
    if (s.terms[j] + 1 > kRows[j].size) return false;
  return true;
}
static_assert(shape_fits(kLevel1Full) && shape_fits(kLevel1Short) && shape_fits(kLevel2General) &&
                  shape_fits(kLevel2Small) && shape_fits(kLevel3General) &&
                  shape_fits(kLevel3Small),
              "a sum uses more coefficients than its row holds");

// The small-deviation limit D of each level (index level - 1).
constexpr std::array<double, 3> kSmallDeviationLimit = {0.00025, 0.025, 0.14};

const SumShape& sum_shape(int level, bool small_deviation, double abs_sigma) noexcept {
  if (level == 1) {
    return (small_deviation || abs_sigma <= kShortSumDeviation) ? kLevel1Short : kLevel1Full;
  }
  if (level == 2) return small_deviation ? kLevel2Small : kLevel2General;
  return small_deviation ? kLevel3Small : kLevel3General;
}

// S = R(0) + w R(1) + ... over the rows of the shape, Horner's rule in w.
double correction_sum(const SumShape& shape, double eta, double w) noexcept {
  std::array<double, kRowCount> r{};
  for (std::size_t j = 0; j < shape.rows; ++j) {
    r[j] = horner_ascending(kRows[j].values, shape.terms[j] + 1, eta);
  }
  return horner_ascending(r.data(), shape.rows, w);
}

}  // namespace

Probabilities uniform_expansion(double a, double lambda, double sigma, double psi, TwoDouble mu,
                                double eps, int level) noexcept {
  if (level < 1 || level > 3) level = 3;
  const double abs_sigma = std::fabs(sigma);
  const double sqrt_a = std::sqrt(a);
  const bool small_deviation =
      abs_sigma <= kSmallDeviationLimit[static_cast<std::size_t>(level - 1)] / sqrt_a;
  // Outside its range the expansion is not meaningful; report it as the
  // error value rather than return an unchecked figure. The caller never
  // comes here with |sigma| > 0.4 or a NaN.
  if (!(abs_sigma <= kMaxDeviation)) return Probabilities::error();

  const double w = 1.0 / a;
  double eta = std::sqrt(psi + psi);
  if (lambda < 1.0) eta = -eta;

  const bool too_large = (eps * a) * eps > kLargeShapeErrorLimit;
  double e = 0.0;
  double b = 0.0;
  if (small_deviation) {
    if (too_large) return Probabilities::error();
    e = complement(mu.high);
    b = (0.5 - std::sqrt(mu.high) * ((0.5 - mu.high / 3.0) + 0.5) / kSqrtPi) / e;
  } else {
    if (abs_sigma <= 2.0 * eps && too_large) return Probabilities::error();
    e = exp_of({-mu.high, -mu.low});
    b = 0.5 * erfc1(1, std::sqrt(mu.high));
  }

  const double s = correction_sum(sum_shape(level, small_deviation, abs_sigma), eta, w);
  const double u = (s * kInvSqrtTwoPi) / sqrt_a;
  if (lambda < 1.0) {
    const double p = e * (b - u);
    return {p, complement(p)};
  }
  const double q = e * (b + u);
  return {complement(q), q};
}

}  // namespace dravic
