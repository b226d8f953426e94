// The distribution at df = 0: the Poisson(nonc/2) mixture of central
// chi-squares with 2j degrees of freedom, whose index-0 component is the
// point mass at 0. So P(X = 0) = e^(-nonc/2), and P(X <= x) jumps from 0 below
// x = 0 to that mass at x = 0 (nonc = 0: all the mass is at 0).
//
// The cumulative keeps its own rule that x <= 0 gives p = 0, and for x > 0
// its sum holds the atom's mass already; these helpers give the values at
// x = 0 itself and the quantiles that fall on the atom, which the interface
// asks for before its general path.
#ifndef DRAVIC_INTERFACE_ATOM_H
#define DRAVIC_INTERFACE_ATOM_H

#include <optional>

#include "dravic/ncx2.hpp"

namespace dravic {

// df = 0 and x = 0 (the arguments already inside the domain): p = e^(-nonc/2),
// q = -expm1(-nonc/2), each to a unit or two of its own size; otherwise
// nothing, and the general path serves.
std::optional<Tails> atom_tails(const NoncentralChiSquare& d, double x) noexcept;

// The same on the log scale: ln p = -nonc/2, ln q = ln(-expm1(-nonc/2)).
std::optional<LogTails> atom_log_tails(const NoncentralChiSquare& d, double x) noexcept;

// Whether the quantile takes this df: df > 0 and finite as every inverse,
// and df = 0, the only df at which the distribution has an atom.
bool quantile_accepts_df(double df) noexcept;

// df = 0 (the arguments already inside the domain): x = 0 where the atom
// holds the target, the smallest x with P(X <= x) >= p, that is
// p <= e^(-nonc/2) (lower) or q >= 1 - e^(-nonc/2) (upper); the rest is
// above 0 and left to the search, whose tails at x > 0 hold the atom.
std::optional<Inverse> atom_quantile(const NoncentralChiSquare& d, double prob, Tail tail) noexcept;

// df = 0, a target beyond the atom: the search's start. Beyond 0 the
// distribution is the mixture over j >= 1 alone, of mass 1 - e^(-nonc/2)
// and mean nonc / (1 - e^(-nonc/2)); the start is the two-moment
// approximation's quantile of the distribution with df = 2 and the
// noncentrality that gives that mean, at the tail taken relative to that
// mass. (The approximation at df = 0 itself, whose moments describe the
// atom and the rest together, misplaces the quantile by orders of magnitude
// for nonc below about 0.1.)
double atom_search_start(const NoncentralChiSquare& d, double prob, Tail tail) noexcept;

}  // namespace dravic

#endif
