// The accuracy that each level of gratio_ is held to, in one place for the
// tests that check it.
//
// The absolute tolerances are the accuracy each level claims (a few units of
// 1e-14, about 1e-7, about 5e-5), set just above the largest error measured
// on the reference grid: level 1 6.4e-15 (a below 1e6), level 2 9.1e-8
// (continued fraction at a = 7.3), level 3 5.15e-5 (continued fraction at
// a = 0.9, x = 1.1, whose stopping test is 5e-4 relative).
//
// On top of that, P moves by eps * front when x moves by one rounding (front =
// x^a e^-x / Gamma(a), x times the density, a column of the reference table),
// and the large-shape methods start from the rounded x/a; so for a near x and
// a beyond about 1e6 the conditioning term dominates (about 4e-12 at
// a = x = 1e10).
#ifndef DRAVIC_TESTS_GRATIO_LEVELS_H
#define DRAVIC_TESTS_GRATIO_LEVELS_H

#include <array>

namespace dravic_test {

struct GratioLevel {
  int acc_ind;
  double abs_tolerance;  // for p and for q
  const char* method_column;
  const char* direct_column;
};

// clang-format off
inline constexpr std::array<GratioLevel, 3> kGratioLevels = {{
    {0, 5e-14, "method_1", "direct_1"},
    {1, 2e-7,  "method_2", "direct_2"},
    {2, 6e-5,  "method_3", "direct_3"},
}};
// clang-format on

// Roundings of x (units of eps * front) allowed on top of the tolerance.
inline constexpr double kConditioningRoundings = 2.0;
inline constexpr double kDoubleEps = 2.220446049250313e-16;

inline double gratio_tolerance(const GratioLevel& level, double front) {
  return level.abs_tolerance + kConditioningRoundings * kDoubleEps * front;
}

}  // namespace dravic_test

#endif
