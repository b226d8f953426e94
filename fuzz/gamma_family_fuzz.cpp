// Fuzz target: gamma_, gam1_, alngam_ and revlpl_.
//
// gamma_: NaN gives NaN, +-inf give 0; exactly 0 at +-0, the negative
// integers and |a| >= 1000; otherwise finite, with the sign of Gamma (positive
// for a > 0, (-1)^ceil(-a) below 0) wherever it is not 0, nonzero for
// 1e-300 <= |a| below 171 (171.6 for a > 0), and a*Gamma(a) = Gamma(a + 1)
// to 1e-12 relative for 0.01 <= a <= 170 where a + 1 is exact.
// gam1_: NaN gives NaN; on [-0.5, 1.5] it equals 1/Gamma(a + 1) - 1 to 1e-13;
// elsewhere it only has to return.
// alngam_: +inf at +-0 and +inf, NaN below 0 and for NaN; otherwise finite
// for x below 1e305 and ln(gamma_(x)) to 1e-13 (relative, absolute near the
// zeros at 1 and 2) where gamma_ is normal.
// revlpl_: with an array sized from the input (allocated to exactly that many
// doubles, so AddressSanitizer sees any read past it) and hostile n: n < 1
// gives 0 and reads nothing (the array is then empty); 1 <= n <= size gives
// bit for bit the Horner value from the highest coefficient down.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

bool is_integer(double a) { return std::floor(a) == a; }  // exact: integral values only

void check_gamma(double a) {
  const double g = gamma_(&a);
  if (std::isnan(a)) {
    FUZZ_CHECK(std::isnan(g), "gamma_(NaN) = %a", g);
    return;
  }
  FUZZ_CHECK(std::isfinite(g), "gamma_(%a) = %a not finite", a, g);
  const bool pole = a == 0.0 || (a < 0.0 && is_integer(a));
  if (pole || std::fabs(a) >= 1000.0) {
    FUZZ_CHECK(g == 0.0, "gamma_(%a) = %a, want exactly 0", a, g);  // exact
    return;
  }
  if (a >= 1e-300 && a <= 171.6) FUZZ_CHECK(g > 0.0, "gamma_(%a) = %a, want > 0", a, g);
  if (a <= -1e-300 && a > -171.0) FUZZ_CHECK(g != 0.0, "gamma_(%a) = 0 off the poles", a);
  if (g != 0.0 && a < 0.0) {
    // Gamma(a) < 0 exactly when ceil(-a) is odd, i.e. floor(-a) even.
    const bool negative = std::fmod(std::floor(-a), 2.0) == 0.0;
    FUZZ_CHECK(negative ? g < 0.0 : g > 0.0, "gamma_(%a) = %a has the wrong sign", a, g);
  }
  const double a1 = a + 1.0;
  if (a >= 0.01 && a <= 170.0 && a1 - 1.0 == a) {  // exact: a + 1 lost no digit
    const double g1 = gamma_(&a1);
    const double want = a * g;
    FUZZ_CHECK(std::fabs(g1 - want) <= 1e-12 * want, "gamma_(%a + 1) = %a, a*gamma_(a) = %a", a, g1,
               want);
  }
}

void check_gam1(double a) {
  const double r = gam1_(&a);
  if (std::isnan(a)) {
    FUZZ_CHECK(std::isnan(r), "gam1_(NaN) = %a", r);
    return;
  }
  if (a >= -0.5 && a <= 1.5) {
    const double a1 = a + 1.0;
    const double want = 1.0 / gamma_(&a1) - 1.0;
    FUZZ_CHECK(std::fabs(r - want) <= 1e-13, "gam1_(%a) = %a, 1/gamma_(a + 1) - 1 = %a", a, r,
               want);
  }
}

void check_alngam(double x) {
  const double r = alngam_(&x);
  if (std::isnan(x) || x < 0.0) {
    FUZZ_CHECK(std::isnan(r), "alngam_(%a) = %a, want NaN", x, r);
    return;
  }
  if (x == 0.0 || std::isinf(x)) {
    FUZZ_CHECK(std::isinf(r) && r > 0, "alngam_(%a) = %a, want +inf", x, r);
    return;
  }
  if (x < 1e305) FUZZ_CHECK(std::isfinite(r), "alngam_(%a) = %a not finite", x, r);
  if (x >= 1e-300 && x <= 171.0) {
    const double g = gamma_(&x);
    if (g >= 1e-300) {
      const double want = std::log(g);
      const double allowed = 1e-13 * (std::fabs(want) > 1.0 ? std::fabs(want) : 1.0);
      FUZZ_CHECK(std::fabs(r - want) <= allowed, "alngam_(%a) = %a, ln(gamma_(x)) = %a", x, r,
                 want);
    }
  }
}

void check_revlpl(dravic_fuzz::FuzzInput& in) {
  const std::size_t count = in.byte() % 40u;
  const int selector = in.integer();
  const double x = in.real();
  // n from the input: the hostile value itself when it is below 1, otherwise
  // reduced into 1..count (reading more than n doubles is the caller's fault).
  int n = selector;
  if (selector >= 1)
    n = count == 0 ? 0 : 1 + static_cast<int>(static_cast<unsigned>(selector) % count);
  const std::size_t length = n >= 1 ? count : 0;
  std::unique_ptr<double[]> coef(new double[length]);
  for (std::size_t k = 0; k < length; ++k) coef[k] = in.real();

  const double r = revlpl_(coef.get(), &n, &x);
  if (n < 1) {
    FUZZ_CHECK(r == 0.0, "revlpl_ with n = %d gives %a, want 0", n, r);  // exact
    return;
  }
  double want = coef[static_cast<std::size_t>(n - 1)];
  for (std::size_t k = static_cast<std::size_t>(n - 1); k-- > 0;) want = want * x + coef[k];
  FUZZ_CHECK(dravic_fuzz::same_bits(r, want) || (std::isnan(r) && std::isnan(want)),
             "revlpl_(n = %d, x = %a) = %a, Horner gives %a", n, x, r, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  do {
    switch (in.byte() % 4u) {
      case 0:
        check_gamma(in.real());
        break;
      case 1:
        check_gam1(in.real());
        break;
      case 2:
        check_alngam(in.real());
        break;
      default:
        check_revlpl(in);
        break;
    }
  } while (!in.exhausted());
  return 0;
}
