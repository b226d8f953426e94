// The lower tail from index 0, for large nonc and tiny x.
//
// Where the rule of steepest descent hands back (its saddle parameter R =
// sqrt(m^2 + nonc x) below 30, m = df/2; from nonc 1e3 on these are lower
// tails below 1e-200 at x below 0.9), the mixture's contributions w_j P(m +
// j, y) (y = x/2, lambda = nonc/2, w_j = e^-lambda lambda^j / j!) peak near
// the index where j (m + j) = lambda y, at most about 30, not near lambda,
// where the mixture sum starts: walking from there down to the peak took
// some lambda steps. Here the sum starts at index 0 instead:
//
//   c_j = w_j t_j S_j,   t_j = y^(m + j) e^-y / Gamma(m + j + 1),
//   P(m + j, y) = t_j S_j,   S_j = 1 + y S_(j+1) / (m + j + 1),
//
// the last from P(a, y) = P(a + 1, y) + t(a) (an addition: no cancellation).
// The ratios c_j / c_0 come from w_(j+1) t_(j+1) / (w_j t_j) = lambda y / ((j +
// 1)(m + j + 1)) going up, to the first index where they fall below 1e-20
// of the largest and keep falling (at most 256 indices; more, which R < 30
// does not reach, hands back); the S_j from the top down, S at the top from
// its series (y < 225 / lambda, so it converges at once). ln(w_0 t_0) = -lambda
// + m ln y - y - ln Gamma(m + 1) in two doubles, as for the index-0 component,
// so the result carries a few units of 1e-16 of itself wherever it is a
// normal double: p = exp(ln(w_0 t_0) + ln(sum c_j / c_0)), q = 1 - p.
#include "noncentral/index_series.h"

#include <array>
#include <cmath>

#include "base/constants.h"
#include "base/two_double.h"
#include "special/gamma_family.h"

namespace dravic {
namespace {

constexpr double kSmallestSaddle = 30.0;
constexpr double kSmallestHalvedExactly = 0x1p-1021;
constexpr double kNegligible = 1e-20;
constexpr int kMostIndices = 256;
constexpr int kMostSeriesTerms = 64;
constexpr double kSeriesTolerance = 1e-18;

// S at the top index: 1 + y/(a + 1) + y^2/((a + 1)(a + 2)) + ...
double top_series(double a, double y) noexcept {
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k <= kMostSeriesTerms; ++k) {
    term = term * (y / (a + static_cast<double>(k)));
    sum = sum + term;
    if (term <= kSeriesTolerance * sum) break;
  }
  return sum;
}

}  // namespace

std::optional<Probabilities> index_series(double x, double df, double nonc) noexcept {
  if (!(x >= kSmallestHalvedExactly && std::isfinite(x) && std::isfinite(df) && df >= 0.0 &&
        nonc > 0.0 && x < df + nonc)) {
    return std::nullopt;
  }
  const double m = df * 0.5;
  if (!(m * m + nonc * x < kSmallestSaddle * kSmallestSaddle)) return std::nullopt;
  const double y = x * 0.5;
  const double lambda = nonc * 0.5;
  const double ly = lambda * y;
  // Going up: ratios[j] = w_j t_j / (w_0 t_0).
  std::array<double, kMostIndices> ratios{};
  ratios[0] = 1.0;
  double largest = 1.0;
  int top = 0;
  for (int j = 0;; ++j) {
    if (j + 1 >= kMostIndices) return std::nullopt;
    const double jd = static_cast<double>(j);
    const double next = ratios[static_cast<std::size_t>(j)] * (ly / ((jd + 1.0) * (m + jd + 1.0)));
    ratios[static_cast<std::size_t>(j) + 1] = next;
    largest = std::fmax(largest, next);
    top = j + 1;
    if (next < ratios[static_cast<std::size_t>(j)] && next <= kNegligible * largest) break;
  }
  // Coming down: S_j and the sum of c_j / c_0.
  double s = top_series(m + static_cast<double>(top), y);
  double sum = ratios[static_cast<std::size_t>(top)] * s;
  for (int j = top - 1; j >= 0; --j) {
    s = 1.0 + y * s / (m + static_cast<double>(j) + 1.0);
    sum = sum + ratios[static_cast<std::size_t>(j)] * s;
  }
  // ln(w_0 t_0) in two doubles: m ln y with ln y = ln x - ln 2 in parts,
  // ln Gamma(m + 1) from gam1 where m + 1 would round.
  const TwoDouble ln_x = split_log(x);
  const TwoDouble product = two_product(m, ln_x.high - kLn2High);
  const double ln_gamma = m <= 1.5 ? -std::log1p(gam1(m)) : alngam(m + 1.0);
  // The large parts (lambda up to 2^31, m ln y) meet in pair sums: a plain
  // sum would round them to a unit of lambda.
  TwoDouble log_p = two_sum(product.high, -lambda);
  log_p = pair_sum(log_p, two_sum(-ln_gamma, std::log(sum)));
  log_p = pair_sum(log_p, {(product.low + m * (ln_x.low - kLn2Low)) - y, 0.0});
  const double p = exp_of(log_p);
  return Probabilities{p, complement(p)};
}

}  // namespace dravic
