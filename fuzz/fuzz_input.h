// Decoding of a fuzzer's raw bytes into the arguments of the library's
// routines.
//
// Every value is chosen by one leading byte, so that a short input can name
// the awkward values exactly and a mutated input still reaches every bit
// pattern:
//   doubles  0x00-0x7f  the next 8 bytes, little-endian, as the bit pattern
//                       (every NaN payload, subnormal and infinity occurs);
//            0x80-0xbf  a moderate value: sign from bit 0, a signed exponent
//                       byte (a power of 2 from -128 to 127) and a 16-bit
//                       fraction, (1 + f / 65536) * 2^e;
//            0xc0-0xff  an entry of kSpecialDoubles (index modulo its size).
//   ints     0x00-0x7f  the next 4 bytes, little-endian;
//            0x80-0xff  an entry of kSpecialInts.
// An exhausted input reads as zero bytes, so decoding never fails; the
// targets ask exhausted() to end their conversations.
#ifndef DRAVIC_FUZZ_FUZZ_INPUT_H
#define DRAVIC_FUZZ_FUZZ_INPUT_H

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dravic_fuzz {

// Seams and limits of the routines, and the values that break careless code.
// clang-format off
constexpr std::array<double, 64> kSpecialDoubles = {
    0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 0.25, 1.5,
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    DBL_MAX, -DBL_MAX, DBL_EPSILON, 1e-10, 2e-10, 1e-300, 1e300, 1e-310,
    5.8, -5.6, 100.0, -26.64, 26.64, 171.62, -171.62, 1000.0,
    -1000.0, 6.65e28, 4294967296.0, 10000.0, 0.9999999999999999, 5.0, -0.5, 709.78,
    -708.39, 0.15, 15.0, 1e6, 1e-20, 3.0, 10.0, 12000.0,
    20.0, 0.1, 1e-5, 30.0, -2.0, -3.5, 1e15, 1e-15,
    2.220446049250313e-16, 4.0, 8.0, 0.75, 1e-8, 7.3, 1e-50, 709.7756150662599,
};
constexpr std::array<int, 24> kSpecialInts = {
    0, 1, 2, 3, 4, 5, -1, -7, 6, 7, 8, 9, 10, 11,
    INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -2, 100, 1000, 64, -64, 12,
};
// clang-format on

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool exhausted() const { return pos_ >= size_; }

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  double real() {
    const std::uint8_t kind = byte();
    if (kind < 0x80) {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    if (kind < 0xc0) {
      const int exponent = static_cast<int>(static_cast<std::int8_t>(byte()));
      const unsigned fraction =
          static_cast<unsigned>(byte()) | (static_cast<unsigned>(byte()) << 8);
      const double v = std::ldexp(1.0 + fraction / 65536.0, exponent);
      return (kind & 1) != 0 ? -v : v;
    }
    return kSpecialDoubles[static_cast<std::size_t>(kind - 0xc0) % kSpecialDoubles.size()];
  }

  int integer() {
    const std::uint8_t kind = byte();
    if (kind < 0x80) {
      std::uint32_t bits = 0;
      for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
      std::int32_t v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    return kSpecialInts[static_cast<std::size_t>(kind - 0x80) % kSpecialInts.size()];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Statuses for the solver conversations: a continuing status, mostly 1 but
// sometimes any positive value, and a starting one, mostly 0 but sometimes
// any value at or below 0.
inline int positive_status(FuzzInput& in) {
  const std::uint8_t b = in.byte();
  if (b < 0xe0) return 1;
  const int v = in.integer();
  return v > 0 ? v : (v == 0 || v == INT_MIN ? 2 : -v);
}

inline int start_status(FuzzInput& in) {
  const std::uint8_t b = in.byte();
  if (b < 0xe0) return 0;
  const int v = in.integer();
  return v <= 0 ? v : -v;
}

}  // namespace dravic_fuzz

#endif
