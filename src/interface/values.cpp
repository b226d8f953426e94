// The values of the distribution: p and q, their logarithms, the density and
// its logarithm, and the Marcum Q function as a mapping onto the tails.
//
// p and q are the cumulative's (noncentral_cumulative: the smaller tail summed,
// the other its complement), or the steepest-descent rule's where the
// interface uses it beyond the cumulative (df above 1e6, x above 1e100, nonc x
// beyond the mixture's reach: log_tail.h). Their logarithms come from
// log_tail.cpp: the logarithm of the value down to tails of 2^-1022, and below
// it ln(bracket) - E0 from the rule or the mixture on the log scale.
//
// The density. Where the rule serves, the same inversion integral without
// the pole (descent_values.cpp), its logarithm ln(factor) - E0 with the
// subtraction exact, so that the density carries the rule's few units of
// 1e-16 at any depth. Elsewhere (nonc below 1e3) the mixture
//
//   f(x) = (1/x) sum_j w_j a_j t_j      (a_j = df/2 + j, t_j the gamma term)
//
// summed on the log scale around its largest contribution (log_mixture.cpp),
// whose exponent carries a few units of 1e-16 of its own size. Both are
// exponentiated from a two-double logarithm.
//
// Special cases of the density, in this order: x < 0 or x = +inf gives 0;
// df = +inf gives 0; x = 0 gives +inf for 0 < df < 2, e^(-nonc/2)/2 for df
// = 2 and 0 for df > 2 (the index-0 component decides; the others vanish
// there), and for df = 0, whose index 0 is the atom at 0, index 1's (nonc/4)
// e^(-nonc/2): the density's limit from above.
//
// The Marcum Q function: Q_M(a, b) = P(X > b^2) for X noncentral chi-square
// with 2M degrees of freedom and noncentrality a^2, so it is q of the tails
// at (2M, a^2, b^2); a^2 and b^2 are rounded once each, which moves the
// result by the tail's conditioning times 1.1e-16.
#include <cmath>
#include <limits>
#include <optional>

#include "dravic/ncx2.hpp"
#include "interface/atom.h"
#include "interface/domain.h"
#include "interface/log_mixture.h"
#include "interface/log_tail.h"
#include "noncentral/cumchn.h"

namespace dravic {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Refusal value_refusal(const NoncentralChiSquare& d, double x) noexcept {
  return first_refusal(check_x(x, false), check_df(d.df, false), check_nonc(d.nonc));
}

// The log density where it is not the mixture's: its special cases, or
// nothing (NaN) where the mixture serves.
double special_log_density(const NoncentralChiSquare& d, double x) noexcept {
  if (x < 0.0 || std::isinf(x) || std::isinf(d.df)) return -kInf;
  if (x == 0.0) {
    // df = 0: index 0 is the atom at 0, which has no density; index 1's
    // density there is 1/2 (that of two degrees of freedom), weighted by
    // (nonc/2) e^(-nonc/2).
    if (d.df == 0.0)
      return d.nonc > 0.0 ? (std::log(d.nonc) - std::log(4.0)) - 0.5 * d.nonc : -kInf;
    if (d.df < 2.0) return kInf;
    if (d.df > 2.0) return -kInf;
    return -0.5 * d.nonc - std::log(2.0);
  }
  return kNaN;
}

}  // namespace

Tails tails(const NoncentralChiSquare& d, double x) noexcept {
  const Refusal r = value_refusal(d, x);
  if (r.status != 0) return {kNaN, kNaN, Outcome::refused_argument, r};
  if (const auto atom = atom_tails(d, x)) return *atom;
  const Probabilities pr = interface_cumulative(x, d.df, d.nonc);
  if (std::isnan(pr.p) || std::isnan(pr.q)) return {kNaN, kNaN, Outcome::undefined, {}};
  return {pr.p, pr.q, Outcome::solved, {}};
}

LogTails log_tails(const NoncentralChiSquare& d, double x) noexcept {
  const Refusal r = value_refusal(d, x);
  if (r.status != 0) return {kNaN, kNaN, Outcome::refused_argument, r};
  if (const auto atom = atom_log_tails(d, x)) return *atom;
  if (const std::optional<LogPair> deep = deep_log_tails(x, d.df, d.nonc)) {
    return {deep->log_p, deep->log_q, Outcome::solved, {}};
  }
  const Probabilities pr = interface_cumulative(x, d.df, d.nonc);
  const double log_p = log_tail_of(pr, x, d.df, d.nonc, false);
  const double log_q = log_tail_of(pr, x, d.df, d.nonc, true);
  if (std::isnan(log_p) || std::isnan(log_q)) return {kNaN, kNaN, Outcome::undefined, {}};
  return {log_p, log_q, Outcome::solved, {}};
}

Value log_density(const NoncentralChiSquare& d, double x) noexcept {
  const Refusal r = value_refusal(d, x);
  if (r.status != 0) return {kNaN, Outcome::refused_argument, r};
  const double special = special_log_density(d, x);
  if (!std::isnan(special)) return {special, Outcome::solved, {}};
  const double v = log_density_at(x, d.df, d.nonc);
  if (std::isnan(v)) return {kNaN, Outcome::undefined, {}};
  return {v, Outcome::solved, {}};
}

Value density(const NoncentralChiSquare& d, double x) noexcept {
  const Refusal r = value_refusal(d, x);
  if (r.status != 0) return {kNaN, Outcome::refused_argument, r};
  const double special = special_log_density(d, x);
  if (!std::isnan(special)) {
    // x = 0, df = 2: e^(-nonc/2)/2 directly, without the logarithm's rounding.
    if (x == 0.0 && d.df == 2.0) return {0.5 * std::exp(-0.5 * d.nonc), Outcome::solved, {}};
    if (x == 0.0 && d.df == 0.0) {
      return {0.25 * d.nonc * std::exp(-0.5 * d.nonc), Outcome::solved, {}};
    }
    return {std::exp(special), Outcome::solved, {}};
  }
  const TwoDouble l = log_density_pair(x, d.df, d.nonc);
  const double f = exp_of(l);
  if (std::isnan(f)) return {kNaN, Outcome::undefined, {}};
  return {f, Outcome::solved, {}};
}

Tails marcum_q(double m, double a, double b) noexcept {
  const double df = 2.0 * m;
  const double nonc = a * a;
  const double x = b * b;
  Refusal r = first_refusal(check_x(b, true), check_marcum_order(m), check_nonc(a));
  if (r.status == 0) r = check_nonc(nonc);
  if (r.status != 0) return {kNaN, kNaN, Outcome::refused_argument, r};
  return tails({df, nonc}, x);
}

}  // namespace dravic
