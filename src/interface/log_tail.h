// The tails of the noncentral chi-square distribution as the interface
// computes them, also on the log scale, and the density's logarithm: the
// functions the interface's values and inverses share.
#ifndef DRAVIC_INTERFACE_LOG_TAIL_H
#define DRAVIC_INTERFACE_LOG_TAIL_H

#include <optional>

#include "base/probabilities.h"
#include "base/two_double.h"

namespace dravic {

// Tails below this, the smallest normal double, have their logarithm from
// the rule's exponent or the mixture on the log scale (log_mixture.cpp);
// from it up the logarithm of the tail's value serves.
inline constexpr double kLogScaleBelow = 0x1p-1022;

// True where the interface's values come from the steepest-descent rule
// (descent_values.h) rather than from the mixture: nonc from 1e3 on (where
// the cumulative uses the rule too), df above 1e6 or x above 1e100 (where the
// mixture's central ratios lose accuracy or leave the incomplete gamma
// ratio's range), and every nonc > 0 where the mixture's largest terms lie
// beyond its reach (nonc x above 4e22). The rule itself hands back to the
// mixture where its saddle parameter R is below 30.
bool descent_values_serve(double x, double df, double nonc) noexcept;

// p and q: the cumulative's (noncentral_cumulative), or the rule's where it
// serves (the very bits of the cumulative where both use it).
Probabilities interface_cumulative(double x, double df, double nonc) noexcept;

// ln P(X <= x) (upper false) or ln P(X > x) (upper true), for df >= 0 and
// 0 <= nonc < 2^32; -inf for a tail of 0 (x <= 0 for the lower tail), NaN
// where the distribution is undefined. `tail` receives the tail itself (0
// where it lies below the double range).
double log_tail(double x, double df, double nonc, bool upper, double& tail) noexcept;

// Both logarithms from the pair at (x, df, nonc), already computed.
double log_tail_of(const Probabilities& pr, double x, double df, double nonc, bool upper) noexcept;

// Both log tails where the smaller tail certainly lies below 2^-1074 (the
// rule's exponent above 750) and the rule serves: ln(bracket) - E0 and -0,
// without the cumulative (which would sum a long mixture there to find 0).
// Empty elsewhere.
struct LogPair {
  double log_p;
  double log_q;
};
std::optional<LogPair> deep_log_tails(double x, double df, double nonc) noexcept;

// ln f(x), the density's logarithm, for finite x > 0, finite df >= 0 and
// 0 <= nonc < 2^32; -inf where the density is 0. In two doubles (for the
// density itself), and as one.
// With log_slope (not null), d ln f / dx beside it from the same pass or
// sum, to a few digits.
TwoDouble log_density_pair(double x, double df, double nonc, double* log_slope = nullptr) noexcept;
double log_density_at(double x, double df, double nonc) noexcept;

// One evaluation for an inverse: the tail's logarithm and, where asked, the
// slopes that Newton's iteration uses, from one pass of the rule where it
// serves.
struct TailEvaluation {
  double log_tail;
  double log_density;          // ln f(x) (NaN where not asked for)
  double log_density_slope;    // d ln f / dx, with ln f (NaN where not known)
  double log_shifted_density;  // ln f(x; df + 2, nonc) (NaN where not asked for)
  double shifted_ratio;        // f(x; df + 4, nonc) / f(x; df + 2, nonc), with it
                               // (NaN where not known)
  double df_slope;             // d ln T / d df (NaN where not asked for or not known)
};
enum class SlopeWanted { none, x, nonc, df };
TailEvaluation evaluate_tail(double x, double df, double nonc, bool upper,
                             SlopeWanted slope) noexcept;

}  // namespace dravic

#endif
