// Fuzz target: erf_ and erfc1_ (plain and scaled).
//
// For every bit pattern of x and every value of the scaled selector:
//   - NaN gives NaN, from both routines and both modes;
//   - erf_ lies in [-1, 1], is exactly odd and is exactly +-1 for |x| >= 5.8;
//   - plain erfc1_ lies in [0, 2], is exactly 2 for x <= -5.6, exactly 0 once
//     x*x is above 708.389 (x > 0) or x > 100, and positive below that;
//   - erf_ + erfc1_ = 1 to 4e-15 (absolute; the saturation at -5.6 is 1.6e-15
//     off);
//   - scaled erfc1_ is nonnegative, 2*exp(x*x) for x <= -5.6 (+inf once that
//     overflows), and exp(x*x) times the plain value where both are normal;
//   - both agree with the platform's erf/erfc (an independent black box) to
//     1e-13 relative where the result is normal;
//   - for two arguments x1 < x2: erf rises, erfc and the scaled erfc fall, to
//     the same relative accuracy.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

constexpr double kAgreement = 1e-13;
constexpr double kNormalFloor = 1e-300;

double plain_erfc(double x) {
  const int plain = 0;
  return erfc1_(&plain, &x);
}

double scaled_erfc(double x, int selector) { return erfc1_(&selector, &x); }

void check_one(double x, int selector) {
  const double e = erf_(&x);
  const double c = plain_erfc(x);
  const double s = scaled_erfc(x, selector == 0 ? 1 : selector);
  const double selected = erfc1_(&selector, &x);
  FUZZ_CHECK(dravic_fuzz::same_bits(selected, selector == 0 ? c : s) ||
                 (std::isnan(selected) && std::isnan(x)),
             "erfc1_(%d, %a) = %a differs from its mode's value", selector, x, selected);
  if (std::isnan(x)) {
    FUZZ_CHECK(std::isnan(e) && std::isnan(c) && std::isnan(s), "NaN in: erf %a erfc %a scaled %a",
               e, c, s);
    return;
  }
  const double minus_x = -x;
  const double e_minus = erf_(&minus_x);
  FUZZ_CHECK(e >= -1.0 && e <= 1.0, "erf_(%a) = %a", x, e);
  FUZZ_CHECK(e_minus == -e, "erf_ not odd at %a: %a and %a", x, e, e_minus);  // exact
  if (std::fabs(x) >= 5.8)
    FUZZ_CHECK(e == (x > 0 ? 1.0 : -1.0), "erf_(%a) = %a, want exactly +-1", x, e);  // exact

  FUZZ_CHECK(c >= 0.0 && c <= 2.0, "erfc1_(0, %a) = %a", x, c);
  if (x <= -5.6) FUZZ_CHECK(c == 2.0, "erfc1_(0, %a) = %a, want exactly 2", x, c);  // exact
  if (x > 100.0 || (x > 0 && x * x > 708.3894))
    FUZZ_CHECK(c == 0.0, "erfc1_(0, %a) = %a, want exactly 0", x, c);  // exact
  if (x * x < 708.3893) FUZZ_CHECK(c > 0.0, "erfc1_(0, %a) = 0 too early", x);
  // erfc1_ is exactly 2 from -5.6 down, where erfc is 2 - 1.6e-15.
  FUZZ_CHECK(std::fabs((e + c) - 1.0) <= 4e-15, "erf + erfc at %a: %a + %a", x, e, c);

  FUZZ_CHECK(s >= 0.0, "erfc1_(1, %a) = %a", x, s);
  if (x <= -5.6) {
    const double want = 2.0 * std::exp(x * x);
    FUZZ_CHECK(std::isinf(want) ? std::isinf(s) : std::fabs(s - want) <= 1e-15 * want,
               "erfc1_(1, %a) = %a, want 2*exp(x*x) = %a", x, s, want);
  } else if (c >= kNormalFloor && std::fabs(x) <= 26.0) {
    const double want = std::exp(x * x) * c;
    FUZZ_CHECK(std::fabs(s - want) <= 1e-12 * want, "erfc1_(1, %a) = %a, exp(x*x)*erfc = %a", x, s,
               want);
  }

  const double ref_e = std::erf(x);
  if (std::fabs(ref_e) >= kNormalFloor)
    FUZZ_CHECK(std::fabs(e - ref_e) <= kAgreement * std::fabs(ref_e), "erf_(%a) = %a, erf %a", x, e,
               ref_e);
  const double ref_c = std::erfc(x);
  if (ref_c >= kNormalFloor && x <= 26.0)
    FUZZ_CHECK(std::fabs(c - ref_c) <= kAgreement * ref_c, "erfc1_(0, %a) = %a, erfc %a", x, c,
               ref_c);
}

void check_order(double x1, double x2) {
  if (!(x1 < x2)) return;
  const double e1 = erf_(&x1), e2 = erf_(&x2);
  FUZZ_CHECK(e1 <= e2 + kAgreement * std::fabs(e2) + 1e-300, "erf_ falls: %a -> %a, %a -> %a", x1,
             e1, x2, e2);
  const double c1 = plain_erfc(x1), c2 = plain_erfc(x2);
  FUZZ_CHECK(c1 >= c2 * (1.0 - kAgreement), "erfc1_ rises: %a -> %a, %a -> %a", x1, c1, x2, c2);
  const double s1 = scaled_erfc(x1, 1), s2 = scaled_erfc(x2, 1);
  FUZZ_CHECK(s1 >= s2 * (1.0 - kAgreement), "scaled erfc1_ rises: %a -> %a, %a -> %a", x1, s1, x2,
             s2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  do {
    const double x1 = in.real();
    const double x2 = in.real();
    const int selector = in.integer();
    check_one(x1, selector);
    check_one(x2, selector);
    check_order(x1, x2);
  } while (!in.exhausted());
  return 0;
}
