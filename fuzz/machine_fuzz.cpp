// Fuzz target: the machine constants ipmpar_, spmpar_ and exparg_.
//
// For every 32-bit index: ipmpar_ answers the fixed table for 1 to 10 and 0
// elsewhere; spmpar_ answers exactly one of its three values, chosen by
// i <= 1, i == 2, i >= 3; exparg_ answers the upper limit only for 0 and the
// lower limit for every other value. The values are compared bit for bit.
#include <array>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

// clang-format off
constexpr std::array<int, 10> kIntegerTable = {
    2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
// clang-format on

void check_index(int i) {
  const int got = ipmpar_(&i);
  const int want = (i >= 1 && i <= 10) ? kIntegerTable[static_cast<std::size_t>(i - 1)] : 0;
  FUZZ_CHECK(got == want, "ipmpar_(%d) = %d, want %d", i, got, want);

  const double s = spmpar_(&i);
  const double want_s =
      i <= 1 ? 2.220446049250313e-16 : (i == 2 ? 2.2250738585072014e-308 : 1.7976931348623157e308);
  FUZZ_CHECK(dravic_fuzz::same_bits(s, want_s), "spmpar_(%d) = %a, want %a", i, s, want_s);

  const double e = exparg_(&i);
  const double want_e = i != 0 ? -708.3893345680835 : 709.7756150662599;
  FUZZ_CHECK(dravic_fuzz::same_bits(e, want_e), "exparg_(%d) = %a, want %a", i, e, want_e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  do {
    check_index(in.integer());
  } while (!in.exhausted());
  return 0;
}
