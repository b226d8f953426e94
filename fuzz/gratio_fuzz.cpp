// Fuzz target: gratio_, cumgam_ and cumchi_.
//
// Outputs are prefilled with a sentinel to see exactly what each call wrote.
// gratio_(a, x, acc_ind):
//   - a < 0 or x < 0, and a = x = 0: p is exactly 2 and q untouched (or NaN
//     in both where the other argument is NaN: the contract names both);
//   - otherwise NaN in a or x gives NaN in both;
//   - finite 0 <= a <= 6.6e28 and 0 <= x <= +inf (not both 0): both written,
//     in [0, 1], p + q = 1 to rounding, never the error value; x = +inf with
//     a > 0 gives exactly 1 and 0; a zero argument gives an exact pair;
//   - for a <= 1e-10 and x <= 1e-6, p = x^a to 1e-5 (absolute);
//   - larger or infinite shapes: the error value (q untouched) or such a pair;
//   - every indicator other than 0 and 1 gives bit for bit what 2 gives;
//   - the accuracy levels agree: on the smaller tail, level 2 with level 1 to
//     1e-5 relative and level 3 to 1e-2, where that tail is above 1e-280.
// cumgam_(x, a): x <= 0 gives exactly p = 0, q = 1 for any a; otherwise bit
// for bit what gratio_(a, x, 0) writes (the error value included).
// cumchi_(x, df): bit for bit cumgam_(x * 0.5, df * 0.5), except for bounds
// below 2^-1021 with df below 2 (halving would round): there a valid pair,
// agreeing with the halves to 1e-12 where the halving is exact.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using dravic_fuzz::kSentinel;
using dravic_fuzz::same_bits;

struct Pair {
  double p = kSentinel;
  double q = kSentinel;
};

bool same(const Pair& u, const Pair& v) { return same_bits(u.p, v.p) && same_bits(u.q, v.q); }

Pair gratio(double a, double x, int acc_ind) {
  Pair r;
  gratio_(&a, &x, &r.p, &r.q, &acc_ind);
  return r;
}

bool is_error(const Pair& r) { return r.p == 2.0 && same_bits(r.q, kSentinel); }  // exact

bool is_valid_pair(const Pair& r) {
  return dravic_fuzz::is_probability(r.p) && dravic_fuzz::is_probability(r.q) &&
         dravic_fuzz::sums_to_one(r.p, r.q);
}

void check_levels(double a, double x, const Pair& level1) {
  const Pair level2 = gratio(a, x, 1);
  const Pair level3 = gratio(a, x, 2);
  FUZZ_CHECK(is_valid_pair(level2) && is_valid_pair(level3),
             "gratio_(%a, %a) levels 2, 3: %a %a, %a %a", a, x, level2.p, level2.q, level3.p,
             level3.q);
  const bool lower = level1.p <= level1.q;
  const double tail1 = lower ? level1.p : level1.q;
  if (tail1 < 1e-280) return;
  const double tail2 = lower ? level2.p : level2.q;
  const double tail3 = lower ? level3.p : level3.q;
  FUZZ_CHECK(std::fabs(tail2 - tail1) <= 1e-5 * tail1,
             "gratio_(%a, %a): level 2 tail %a, level 1 tail %a", a, x, tail2, tail1);
  FUZZ_CHECK(std::fabs(tail3 - tail1) <= 1e-2 * tail1,
             "gratio_(%a, %a): level 3 tail %a, level 1 tail %a", a, x, tail3, tail1);
}

void check_gratio(double a, double x, int acc_ind) {
  const Pair r = gratio(a, x, acc_ind);
  const int canonical = (acc_ind == 0 || acc_ind == 1) ? acc_ind : 2;
  FUZZ_CHECK(same(r, gratio(a, x, canonical)), "gratio_(%a, %a): indicator %d differs from %d", a,
             x, acc_ind, canonical);
  const bool has_nan = std::isnan(a) || std::isnan(x);
  if (a < 0 || x < 0 || (a == 0 && x == 0)) {
    // With NaN in the other argument the contract names both outcomes.
    FUZZ_CHECK(is_error(r) || (has_nan && std::isnan(r.p) && std::isnan(r.q)),
               "gratio_(%a, %a, %d) = %a, %a: want 2 and q untouched", a, x, acc_ind, r.p, r.q);
    return;
  }
  if (has_nan) {
    FUZZ_CHECK(std::isnan(r.p) && std::isnan(r.q), "gratio_(%a, %a) = %a, %a: want NaN, NaN", a, x,
               r.p, r.q);
    return;
  }
  if (a > 6.6e28) {
    FUZZ_CHECK(is_error(r) || is_valid_pair(r) || (std::isinf(a) && std::isnan(r.p)),
               "gratio_(%a, %a) = %a, %a", a, x, r.p, r.q);
    return;
  }
  FUZZ_CHECK(!is_error(r) && is_valid_pair(r), "gratio_(%a, %a, %d) = %a, %a", a, x, acc_ind, r.p,
             r.q);
  if (std::isinf(x) && a > 0)
    FUZZ_CHECK(r.p == 1.0 && r.q == 0.0, "gratio_(%a, inf) = %a, %a", a, r.p, r.q);  // exact
  if (a == 0.0 || x == 0.0)
    FUZZ_CHECK((r.p == 0.0 && r.q == 1.0) || (r.p == 1.0 && r.q == 0.0),  // exact pair
               "gratio_(%a, %a) with a zero argument: %a, %a", a, x, r.p, r.q);
  if (a > 0 && a <= 1e-10 && x > 0 && x <= 1e-6) {
    // P(a, x) = x^a e^-x sum x^n / Gamma(a + n + 1) = x^a (1 + O(a + x)):
    // an independent value where a*x may underflow.
    const double want = std::exp(a * std::log(x));
    FUZZ_CHECK(std::fabs(r.p - want) <= 1e-5, "gratio_(%a, %a) = %a, %a; x^a = %a", a, x, r.p, r.q,
               want);
  }
  if (canonical == 0) check_levels(a, x, r);
}

void check_cumulatives(double x, double a) {
  Pair g;
  cumgam_(&x, &a, &g.p, &g.q);
  if (x <= 0) {
    FUZZ_CHECK(g.p == 0.0 && g.q == 1.0, "cumgam_(%a, %a) = %a, %a: want 0, 1", x, a, g.p,  // exact
               g.q);
  } else {
    FUZZ_CHECK(same(g, gratio(a, x, 0)), "cumgam_(%a, %a) = %a, %a differs from gratio_", x, a, g.p,
               g.q);
  }
  Pair c;
  cumchi_(&x, &a, &c.p, &c.q);
  const double half_x = x * 0.5;
  const double half_a = a * 0.5;
  Pair h;
  cumgam_(&half_x, &half_a, &h.p, &h.q);
  if (x > 0 && x < 0x1p-1021 && half_a >= 0 && half_a < 1) {
    // Halving such a bound may round, so cumchi_ takes the leading term of
    // the series there: a valid pair, equal to the halves' to 1e-12 on the
    // smaller tail where the halving is exact. A tail that is itself
    // subnormal carries fewer digits: the two may then differ in its last
    // place, a unit of the smallest subnormal.
    FUZZ_CHECK(is_valid_pair(c), "cumchi_(%a, %a) = %a, %a", x, a, c.p, c.q);
    const bool lower = h.p <= h.q;
    const double tail_c = lower ? c.p : c.q, tail_h = lower ? h.p : h.q;
    if (half_x * 2 == x)  // exact: no rounding in the halving
      FUZZ_CHECK(
          std::fabs(tail_c - tail_h) <= 1e-12 * tail_h + std::numeric_limits<double>::denorm_min(),
          "cumchi_(%a, %a) = %a, %a; cumgam_ of the halves %a, %a", x, a, c.p, c.q, h.p, h.q);
    return;
  }
  FUZZ_CHECK(same(c, h), "cumchi_(%a, %a) = %a, %a; cumgam_ of the halves %a, %a", x, a, c.p, c.q,
             h.p, h.q);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  do {
    const double a = in.real();
    const double x = in.real();
    const int acc_ind = in.integer();
    check_gratio(a, x, acc_ind);
    check_cumulatives(x, a);
  } while (!in.exhausted());
  return 0;
}
