// The one conversion from double to a 32-bit integer.
//
// Converting a NaN or a double outside the range of the integer type is
// undefined behaviour in C++, so every truncation in the library goes through
// this helper, which reports such values instead of converting them.
#ifndef DRAVIC_BASE_CHECKED_INT_H
#define DRAVIC_BASE_CHECKED_INT_H

#include <cstdint>
#include <optional>

namespace dravic {

// v truncated toward zero, or nothing when v is NaN or its integer part does
// not fit in a 32-bit signed integer.
constexpr std::optional<std::int32_t> truncate_to_int32(double v) noexcept {
  // Both bounds are exact doubles; NaN fails both comparisons.
  if (v > -2147483649.0 && v < 2147483648.0) {
    return static_cast<std::int32_t>(v);
  }
  return std::nullopt;
}

}  // namespace dravic

#endif
