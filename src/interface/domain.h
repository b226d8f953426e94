// The checks of the interface's arguments, with the statuses and bounds of
// the C driver's refusals (include/dravic.h: -2 p, -4 x, -5 df, -6 nonc), and
// the stated accuracy of the cumulative that the inverses' error bounds use.
#ifndef DRAVIC_INTERFACE_DOMAIN_H
#define DRAVIC_INTERFACE_DOMAIN_H

#include <cmath>
#include <limits>

#include "dravic/ncx2.hpp"
#include "noncentral/tail_rule.h"

namespace dravic {

inline constexpr int kRefusedP = -2;
inline constexpr int kRefusedX = -4;
inline constexpr int kRefusedDf = -5;
inline constexpr int kRefusedNonc = -6;
inline constexpr double kLargestDouble = std::numeric_limits<double>::max();

// A probability: [0, 1]; NaN and below refused with bound 0, above with 1.
inline Refusal check_probability(double prob) noexcept {
  if (prob >= 0.0 && prob <= 1.0) return {};
  return {kRefusedP, prob > 1.0 ? 1.0 : 0.0};
}

// x of a value: any but NaN. x of an inverse in df or nonc: x >= 0.
inline Refusal check_x(double x, bool inverse) noexcept {
  if (std::isnan(x) || (inverse && x < 0.0)) return {kRefusedX, 0.0};
  return {};
}

// df of a value: df >= 0 (+inf allowed, the limit p = 0). df of an inverse:
// 0 < df < +inf (+inf refused with the largest double as bound).
inline Refusal check_df(double df, bool inverse) noexcept {
  if (std::isnan(df) || df < 0.0 || (inverse && df == 0.0)) return {kRefusedDf, 0.0};
  if (inverse && std::isinf(df)) return {kRefusedDf, kLargestDouble};
  return {};
}

// nonc: 0 <= nonc < 2^32.
inline Refusal check_nonc(double nonc) noexcept {
  if (std::isnan(nonc) || nonc < 0.0) return {kRefusedNonc, 0.0};
  if (!(nonc < kNoncLimit)) return {kRefusedNonc, kNoncLimit};
  return {};
}

// The order M of the Marcum Q function: M > 0 (+inf allowed, the limit
// Q = 1); NaN and M <= 0 refused as df = 2M with bound 0, since the
// integral that defines Q_M needs M > 0.
inline Refusal check_marcum_order(double m) noexcept {
  if (m > 0.0) return {};
  return {kRefusedDf, 0.0};
}

// The first refusal of several, in the order given.
inline Refusal first_refusal(Refusal a, Refusal b, Refusal c) noexcept {
  if (a.status != 0) return a;
  if (b.status != 0) return b;
  return c;
}

// The relative accuracy the cumulative states for each tail (include/dravic.h,
// cumchn_), for every noncentrality below 2^32 and df up to 1e6, deep tails
// included.
inline double stated_tail_accuracy(double /*nonc*/) noexcept { return 1e-13; }

}  // namespace dravic

#endif
