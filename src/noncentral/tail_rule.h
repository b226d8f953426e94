// The domain of the noncentral cumulative and the one rule for which of its
// tails is summed; the driver's tail bound follows the same rule.
#ifndef DRAVIC_NONCENTRAL_TAIL_RULE_H
#define DRAVIC_NONCENTRAL_TAIL_RULE_H

namespace dravic {

// A noncentrality at or below this (0, or negative) is the central
// distribution; every positive one is summed.
inline constexpr double kCentralBelow = 0.0;
// Noncentralities from 2^32 on are not served: the centre index nonc / 2
// would not fit 32 bits.
inline constexpr double kNoncLimit = 0x1p32;

// True where the mixture sums p (the lower tail), false where it sums q; for
// 0 < x, 0 <= df and kCentralBelow < nonc < kNoncLimit, all finite.
bool sums_lower_tail(double x, double df, double nonc) noexcept;

}  // namespace dravic

#endif
