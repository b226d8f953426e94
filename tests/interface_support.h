// The accuracy bounds of the C++ interface's tests, in one place (the numbers
// that include/dravic/ncx2.hpp states), and the conditioning limit of an
// inverse, from finite differences of the tails.
#ifndef DRAVIC_TESTS_INTERFACE_SUPPORT_H
#define DRAVIC_TESTS_INTERFACE_SUPPORT_H

#include <dravic/ncx2.hpp>

#include <algorithm>
#include <cmath>

#include "test_support.h"

namespace dravic_interface_test {

// Log tails and log density: relative to the log where it is at least 1 in
// size, absolute below.
inline constexpr double kLogTolerance = 1e-13;
// The density, relative, where it is at least kDensityServedFrom.
inline constexpr double kDensityTolerance = 1e-13;
inline constexpr double kDensityServedFrom = 1e-300;
// Inverses: within max(kInverseFloor, kConditioningFactor x the conditioning
// limit), relative.
inline constexpr double kInverseFloor = 1e-13;
inline constexpr double kConditioningFactor = 4.0;
// The median number of evaluations of an x quantile.
inline constexpr int kMedianQuantileEvaluations = 6;

inline double log_error(double computed, double reference) {
  const double diff = std::fabs(computed - reference);
  return std::fabs(reference) >= 1.0 ? diff / std::fabs(reference) : diff;
}

// ln T, T the named tail at (x, df, nonc).
inline double log_tail_at(double x, double df, double nonc, dravic::Tail tail) {
  const dravic::LogTails l = dravic::log_tails({df, nonc}, x);
  return tail == dravic::Tail::upper ? l.log_q : l.log_p;
}

enum class Parameter { x, df, nonc };

// The relative error of the parameter that the stated accuracy of the
// smaller tail S allows: that accuracy divided by |d ln S / d ln t|, the
// slope from a central difference over t (1 +- 1e-5). (An error e S of the
// smaller tail is the same absolute error of the other.)
inline double conditioning_limit(Parameter sought, double x, double df, double nonc) {
  constexpr double kH = 1e-5;
  const dravic::Tails t = dravic::tails({df, nonc}, x);
  const dravic::Tail tail = t.q < t.p ? dravic::Tail::upper : dravic::Tail::lower;
  auto at = [&](double factor) {
    switch (sought) {
      case Parameter::x:
        return log_tail_at(x * factor, df, nonc, tail);
      case Parameter::df:
        return log_tail_at(x, df * factor, nonc, tail);
      case Parameter::nonc:
        break;
    }
    return log_tail_at(x, df, nonc * factor, tail);
  };
  const double slope = std::fabs(at(1.0 + kH) - at(1.0 - kH)) / (2.0 * kH);
  // The tail's stated accuracy, and the rounding of its logarithm (which
  // dominates for tails far below the double range).
  const double accuracy =
      dravic_test::cumchn_tolerance(nonc, df) + dravic_test::kDoubleEps * std::fabs(at(1.0));
  return accuracy / slope;
}

inline double inverse_tolerance(Parameter sought, double x, double df, double nonc) {
  return std::max(kInverseFloor, kConditioningFactor * conditioning_limit(sought, x, df, nonc));
}

}  // namespace dravic_interface_test

#endif
