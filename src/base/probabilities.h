// The pair of complementary probabilities that the cumulative routines and
// the incomplete gamma ratio return by value.
//
// The incomplete gamma ratio reports invalid input by the error value p = 2
// with q left as the caller had it; inside the library that is a pair whose
// p is exactly 2. The boundary then writes p alone.
#ifndef DRAVIC_BASE_PROBABILITIES_H
#define DRAVIC_BASE_PROBABILITIES_H

#include <limits>

namespace dravic {

// 1 - v formed as (0.5 - v) + 0.5: exact wherever v >= 1/4, and the one way
// the library forms the complement of a probability.
constexpr double complement(double v) noexcept { return (0.5 - v) + 0.5; }

struct Probabilities {
  double p;
  double q;

  static constexpr double kErrorValue = 2.0;

  // p = 2 exactly, q not meaningful (the caller's q is to be left untouched).
  static constexpr Probabilities error() noexcept {
    return {kErrorValue, std::numeric_limits<double>::quiet_NaN()};
  }
  // Exact comparison: the error value is exactly 2 and no probability is.
  constexpr bool is_error() const noexcept { return p == kErrorValue; }
};

}  // namespace dravic

#endif
