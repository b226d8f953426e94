// The atom at 0 of the distribution with df = 0 (see atom.h): its mass
// e^(-nonc/2) and the complement -expm1(-nonc/2), each computed directly so
// that neither is formed as 1 minus the other (nonc = 1e-20 gives q = 5e-21
// to full precision, nonc = 1500 gives ln p = -750 below the double range).
#include "interface/atom.h"

#include <cmath>

#include "base/probabilities.h"
#include "interface/approximation.h"

namespace dravic {
namespace {

bool at_atom(const NoncentralChiSquare& d, double x) noexcept {
  return d.df == 0.0 && x == 0.0;  // exact: the atom sits at this one point
}

}  // namespace

std::optional<Tails> atom_tails(const NoncentralChiSquare& d, double x) noexcept {
  if (!at_atom(d, x)) return std::nullopt;
  const double half = 0.5 * d.nonc;
  return Tails{std::exp(-half), -std::expm1(-half), Outcome::solved, {}};
}

std::optional<LogTails> atom_log_tails(const NoncentralChiSquare& d, double x) noexcept {
  if (!at_atom(d, x)) return std::nullopt;
  const double half = 0.5 * d.nonc;
  return LogTails{-half, std::log(-std::expm1(-half)), Outcome::solved, {}};
}

bool quantile_accepts_df(double df) noexcept {
  return df == 0.0 || (df > 0.0 && std::isfinite(df));
}

std::optional<Inverse> atom_quantile(const NoncentralChiSquare& d, double prob,
                                     Tail tail) noexcept {
  if (d.df != 0.0) return std::nullopt;
  const double half = 0.5 * d.nonc;
  const bool on_atom = tail == Tail::lower ? prob <= std::exp(-half) : prob >= -std::expm1(-half);
  if (!on_atom) return std::nullopt;
  return Inverse{0.0, 0.0, Outcome::solved, {}, 0};
}

double atom_search_start(const NoncentralChiSquare& d, double prob, Tail tail) noexcept {
  const double rest = -std::expm1(-0.5 * d.nonc);  // P(X > 0)
  const double q = tail == Tail::upper ? prob : complement(prob);
  const double relative = std::fmin(q / rest, 1.0);  // P(X > x | X > 0) at the answer
  const double nonc = std::fmax(d.nonc / rest - 2.0, 0.0);
  if (relative <= 0.5) return approximate_quantile(2.0, nonc, std::log(relative), true);
  return approximate_quantile(2.0, nonc, std::log1p(-relative), false);
}

}  // namespace dravic
