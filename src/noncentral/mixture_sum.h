// One direction of the Poisson mixture behind the noncentral chi-square
// cumulative: the state at the centre index and the summation outward from it.
#ifndef DRAVIC_NONCENTRAL_MIXTURE_SUM_H
#define DRAVIC_NONCENTRAL_MIXTURE_SUM_H

#include <cstdint>

namespace dravic {

// The mixture at its centre index m. Quantities marked "scaled" hold their
// value times 2^scale, so that a centre far out in a tail, whose probability
// and term lie below the range of doubles, still carries them exactly; with
// scale 0 they are the plain values.
struct MixtureCentre {
  double df;
  double y;       // x / 2
  double lambda;  // nonc / 2
  std::int64_t m;
  double weight;  // Poisson weight of m
  double value;   // scaled: the central probability of the summed tail at df + 2m
  double term;    // scaled: y^d e^-y / Gamma(d + 1), d = (df + 2m) / 2
  std::int32_t scale;
  bool lower;  // true: the lower tail P is summed; false: the upper tail Q
};

enum class MixtureDirection { kBackward, kForward };

struct MixtureSum {
  double sum;          // the running sum with this direction's contributions added
  std::int64_t steps;  // contributions added (or examined) in this direction
};

// Adds to `sum` the contributions of the indices below m (kBackward, down to
// index 0 at most) or above m (kForward), at most `limit` of them.
MixtureSum sum_mixture_direction(const MixtureCentre& centre, MixtureDirection direction,
                                 std::int64_t limit, double sum) noexcept;

}  // namespace dravic

#endif
