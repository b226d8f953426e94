// Fuzz target: rexp_ (exp(x) - 1) and rlog_ (x - 1 - ln x).
//
// rexp_: NaN gives NaN; the result is at least -1, has the sign of x, is +inf
// once exp(x) overflows (x > 709.79), exactly -1 at and below -40 and for
// -inf, and agrees with the platform's expm1 (an independent black box) to
// 1e-13 relative.
// rlog_: NaN gives NaN; +inf at +-0; NaN below 0; otherwise nonnegative,
// finite for finite x, and equal to x - 1 - ln x computed here in long double
// (by its series near 1, where the difference cancels) to 1e-13 relative.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

constexpr double kAgreement = 1e-13;

void check_rexp(double x) {
  const double r = rexp_(&x);
  if (std::isnan(x)) {
    FUZZ_CHECK(std::isnan(r), "rexp_(NaN) = %a", r);
    return;
  }
  FUZZ_CHECK(r >= -1.0, "rexp_(%a) = %a below -1", x, r);
  FUZZ_CHECK(x > 0 ? r > 0 : (x < 0 ? r < 0 : r == 0.0), "rexp_(%a) = %a has the wrong sign", x, r);
  if (x > 709.79) FUZZ_CHECK(std::isinf(r), "rexp_(%a) = %a, want +inf", x, r);
  if (x <= -40.0) FUZZ_CHECK(r == -1.0, "rexp_(%a) = %a, want exactly -1", x, r);  // exact
  const double want = std::expm1(x);
  if (std::isfinite(want))
    FUZZ_CHECK(std::fabs(r - want) <= kAgreement * std::fabs(want), "rexp_(%a) = %a, expm1 %a", x,
               r, want);
}

long double reference_rlog(double x) {
  const long double u = static_cast<long double>(x) - 1.0L;
  if (std::fabs(u) > 0.01L) return u - std::log(static_cast<long double>(x));
  // x - 1 - ln x = u^2/2 - u^3/3 + u^4/4 - ...; |u| <= 0.01, 16 terms reach
  // far below the rounding of a double.
  long double sum = 0.0L;
  long double power = u;
  for (int k = 2; k <= 17; ++k) {
    power *= -u;
    sum -= power / k;
  }
  return sum;
}

void check_rlog(double x) {
  const double r = rlog_(&x);
  if (std::isnan(x) || x < 0.0) {
    FUZZ_CHECK(std::isnan(r), "rlog_(%a) = %a, want NaN", x, r);
    return;
  }
  if (x == 0.0) {
    FUZZ_CHECK(std::isinf(r) && r > 0, "rlog_(%a) = %a, want +inf", x, r);
    return;
  }
  if (std::isinf(x)) return;  // the contract says nothing about +inf
  FUZZ_CHECK(std::isfinite(r) && r >= 0.0, "rlog_(%a) = %a", x, r);
  const long double want = reference_rlog(x);
  const long double diff = std::fabs(static_cast<long double>(r) - want);
  FUZZ_CHECK(diff <= kAgreement * want || diff < 1e-300L, "rlog_(%a) = %a, want %La", x, r, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  do {
    check_rexp(in.real());
    check_rlog(in.real());
  } while (!in.exhausted());
  return 0;
}
