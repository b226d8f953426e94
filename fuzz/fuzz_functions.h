// Functions that the solver targets hand to the zero finder and the
// inversion search, decoded from the fuzzer's bytes.
//
// Each is f(x) = scale * shape(x - root) for one of several shapes: a line, a
// cubic, a bounded rational d / (1 + |d|), a step (the sign of d), two lines
// of different slopes, and an exponential that grows fast away from the root.
// All are monotone (rising for a positive scale, falling for a negative one)
// and change sign at the root, and every value is finite: overflow saturates
// at +-DBL_MAX. The conversation targets also use shapes that are not
// monotone: a constant, values read straight from the input, and NaN on one
// side of the root.
#ifndef DRAVIC_FUZZ_FUZZ_FUNCTIONS_H
#define DRAVIC_FUZZ_FUZZ_FUNCTIONS_H

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fuzz_input.h"

namespace dravic_fuzz {

enum class Shape : std::uint8_t {
  line,
  cubic,
  rational,
  step,
  two_slopes,
  exponential,
  // Not monotone, or not finite: only for the conversation targets.
  constant,
  from_input,
  nan_below_root,
};

constexpr int kMonotoneShapes = 6;
constexpr int kAllShapes = 9;

inline double saturate(double v) {
  if (v > DBL_MAX) return DBL_MAX;
  if (v < -DBL_MAX) return -DBL_MAX;
  return v;
}

struct TestFunction {
  Shape shape = Shape::line;
  double root = 0.0;
  double scale = 1.0;
  double other_scale = 1.0;  // slope above the root for two_slopes
  FuzzInput* input = nullptr;

  double operator()(double x) const {
    const double d = saturate(x - root);
    switch (shape) {
      case Shape::line:
        return saturate(scale * d);
      case Shape::cubic:
        return saturate(scale * saturate(d * d * d));
      case Shape::rational:
        return saturate(scale * (d / (1.0 + std::fabs(d))));
      case Shape::step:
        return d > 0 ? scale : (d < 0 ? -scale : 0.0);
      case Shape::two_slopes:
        return saturate((d < 0 ? scale : other_scale) * d);
      case Shape::exponential:
        return saturate(scale * std::copysign(std::expm1(std::fmin(std::fabs(d), 800.0)), d));
      case Shape::constant:
        return scale;
      case Shape::from_input:
        return input->real();
      case Shape::nan_below_root:
        return d < 0 ? std::numeric_limits<double>::quiet_NaN() : saturate(scale * d);
    }
    return 0.0;
  }
};

// A positive, finite scale from 1e-100 to 1e100 (by powers of about 2).
inline double moderate_scale(FuzzInput& in) {
  const int exponent = static_cast<int>(in.byte() % 133u) - 66;  // 2^-66 .. 2^66 per byte
  const double mantissa = 1.0 + in.byte() / 256.0;
  return std::ldexp(mantissa, exponent * 5);
}

inline TestFunction decode_function(FuzzInput& in, int shapes) {
  TestFunction f;
  f.shape = static_cast<Shape>(in.byte() % static_cast<unsigned>(shapes));
  f.root = in.real();
  const bool falling = (in.byte() & 1u) != 0;
  f.scale = moderate_scale(in);
  f.other_scale = moderate_scale(in);
  if (falling) {
    f.scale = -f.scale;
    f.other_scale = -f.other_scale;
  }
  if (f.shape == Shape::constant) f.scale = in.real();
  f.input = &in;
  return f;
}

}  // namespace dravic_fuzz

#endif
