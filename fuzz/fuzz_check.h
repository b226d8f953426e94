// Invariant checks of the fuzz targets.
//
// A violated invariant prints what failed, where, and the values involved
// (as hexadecimal floating point, so that they round-trip), then aborts:
// libFuzzer records the input as a crash. Survival alone proves little; each
// target states what must hold for every input and checks it here.
#ifndef DRAVIC_FUZZ_FUZZ_CHECK_H
#define DRAVIC_FUZZ_FUZZ_CHECK_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(cond, ...)                                                                 \
  do {                                                                                        \
    if (!(cond)) {                                                                            \
      std::fprintf(stderr, "invariant violated at %s:%d: %s\n  ", __FILE__, __LINE__, #cond); \
      std::fprintf(stderr, __VA_ARGS__);                                                      \
      std::fprintf(stderr, "\n");                                                             \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)

// libFuzzer's entry point, which each target defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace dravic_fuzz {

// Identical bit patterns: "left untouched" means exactly this, NaN payloads
// and the sign of zero included.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A value that no routine ever writes as a result: outputs are prefilled
// with it to see which ones a call wrote.
constexpr double kSentinel = -1234.5;
constexpr int kIntSentinel = -424242;

// Prints a step of a conversation when DRAVIC_FUZZ_TRACE is set, to read a
// reproducer's story: DRAVIC_FUZZ_TRACE=1 build/fuzz/fuzz/zror_fuzz crash-file
inline bool tracing() {
  static const bool on = std::getenv("DRAVIC_FUZZ_TRACE") != nullptr;
  return on;
}
#define FUZZ_TRACE(...)                  \
  do {                                   \
    if (dravic_fuzz::tracing()) {        \
      std::fprintf(stderr, __VA_ARGS__); \
      std::fprintf(stderr, "\n");        \
    }                                    \
  } while (0)

inline bool is_probability(double v) { return v >= 0.0 && v <= 1.0; }

// p + q = 1 to the rounding of one complement, (0.5 - v) + 0.5, and of the sum.
inline bool sums_to_one(double p, double q) { return std::fabs((p + q) - 1.0) <= 4.5e-16; }

}  // namespace dravic_fuzz

#endif
