// Fuzz target: cumchn_, the noncentral chi-square distribution.
//
// Outputs are prefilled with a sentinel to see exactly what each call wrote.
//   - both p and q are always written;
//   - x <= 0 gives exactly p = 0, q = 1, whatever df and nonc are (or NaN
//     in both where df or nonc is NaN: the contract names both);
//   - otherwise NaN in x, df or nonc gives NaN in both;
//   - nonc <= 0 (or a nonc whose half rounds to 0) with df >= 0 gives bit for
//     bit what cumchi_ gives (NaN in both where cumchi_ reports its error
//     value); every larger nonc is summed;
//   - finite x > 0, finite 0 <= df <= 1.3e29 and nonc below 2^32: both in
//     [0, 1] and p + q = 1 to rounding; x = +inf gives exactly 1 and 0;
//   - larger or infinite df, infinite nonc, or nonc of 2^32 and above: such
//     a pair or NaN in both (the central shapes pass the incomplete gamma
//     ratio's limit of 6.65e28);
//   - for every nonc below 2^32 and df up to 1.3e29, p rises and q falls with x,
//     and p falls and q rises with df and with nonc, each to 1e-8 relative
//     (the two evaluations' errors together stay well inside that).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using dravic_fuzz::kSentinel;
using dravic_fuzz::same_bits;

constexpr double kMonotoneSlack = 1e-8;
// Above this df the central terms meet the incomplete gamma ratio's limit on
// shapes (6.65e28) and the pair may be NaN.
constexpr double kLargestShape = 1.3e29;
// Points (three evaluations each) per input; see LLVMFuzzerTestOneInput.
constexpr int kMaxPoints = 8;

struct Pair {
  double p = kSentinel;
  double q = kSentinel;
};

Pair cumchn(double x, double df, double nonc) {
  Pair r;
  cumchn_(&x, &df, &nonc, &r.p, &r.q);
  return r;
}

bool is_valid_pair(const Pair& r) {
  return dravic_fuzz::is_probability(r.p) && dravic_fuzz::is_probability(r.q) &&
         dravic_fuzz::sums_to_one(r.p, r.q);
}

bool in_served_range(double x, double df, double nonc) {
  return x > 0 && !std::isnan(x) && std::isfinite(df) && df >= 0 && std::isfinite(nonc) &&
         nonc < 4294967296.0;
}

void check_point(double x, double df, double nonc) {
  const Pair r = cumchn(x, df, nonc);
  FUZZ_CHECK(!same_bits(r.p, kSentinel) && !same_bits(r.q, kSentinel),
             "cumchn_(%a, %a, %a) left an output unwritten: %a, %a", x, df, nonc, r.p, r.q);
  const bool nan_pair = std::isnan(r.p) && std::isnan(r.q);
  if (x <= 0) {
    // NaN in df or nonc may win over x <= 0: the contract names both.
    const bool nan_in = std::isnan(df) || std::isnan(nonc);
    FUZZ_CHECK((r.p == 0.0 && r.q == 1.0) || (nan_in && nan_pair),  // exact
               "cumchn_(%a, %a, %a) = %a, %a: want 0, 1", x, df, nonc, r.p, r.q);
    return;
  }
  if (std::isnan(x) || std::isnan(df) || std::isnan(nonc)) {
    FUZZ_CHECK(std::isnan(r.p) && std::isnan(r.q), "cumchn_(%a, %a, %a) = %a, %a: want NaN", x, df,
               nonc, r.p, r.q);
    return;
  }
  if ((nonc <= 0.0 || nonc * 0.5 == 0.0) && df >= 0) {  // exact: a zero half
    Pair c;
    cumchi_(&x, &df, &c.p, &c.q);
    // Where cumchi_ reports its error value, cumchn_ writes NaN to both.
    const bool central_error = c.p == 2.0 && same_bits(c.q, kSentinel);  // exact
    FUZZ_CHECK((same_bits(r.p, c.p) && same_bits(r.q, c.q)) || (central_error && nan_pair),
               "cumchn_(%a, %a, %a) = %a, %a; cumchi_ gives %a, %a", x, df, nonc, r.p, r.q, c.p,
               c.q);
  }
  if (in_served_range(x, df, nonc) && df <= kLargestShape) {
    FUZZ_CHECK(is_valid_pair(r), "cumchn_(%a, %a, %a) = %a, %a", x, df, nonc, r.p, r.q);
    if (std::isinf(x))
      FUZZ_CHECK(r.p == 1.0 && r.q == 0.0, "cumchn_(inf, %a, %a) = %a, %a", df, nonc, r.p,  // exact
                 r.q);
  } else if (df >= 0) {
    FUZZ_CHECK(is_valid_pair(r) || (std::isnan(r.p) && std::isnan(r.q)),
               "cumchn_(%a, %a, %a) = %a, %a", x, df, nonc, r.p, r.q);
  }
}

// lo and hi are the results at the smaller and the larger parameter value;
// rising says whether p should rise with that parameter.
void check_order(const Pair& lo, const Pair& hi, bool rising, const char* what, double v1,
                 double v2, double x, double df, double nonc) {
  const Pair& small_p = rising ? lo : hi;  // the pair whose p should be the smaller
  const Pair& large_p = rising ? hi : lo;
  FUZZ_CHECK(small_p.p <= large_p.p * (1 + kMonotoneSlack) + 1e-300,
             "p not monotone in %s between %a and %a (x %a, df %a, nonc %a): %a vs %a", what, v1,
             v2, x, df, nonc, lo.p, hi.p);
  FUZZ_CHECK(small_p.q >= large_p.q * (1 - kMonotoneSlack) - 1e-300,
             "q not monotone in %s between %a and %a (x %a, df %a, nonc %a): %a vs %a", what, v1,
             v2, x, df, nonc, lo.q, hi.q);
}

void check_monotone(int which, double v1, double v2, double x, double df, double nonc) {
  if (v2 < v1) {
    const double t = v1;
    v1 = v2;
    v2 = t;
  }
  if (!(v1 < v2)) return;
  double args1[3] = {x, df, nonc};
  double args2[3] = {x, df, nonc};
  args1[which] = v1;
  args2[which] = v2;
  for (const double* args : {args1, args2}) {
    if (!in_served_range(args[0], args[1], args[2]) || std::isinf(args[0]) ||
        args[1] > kLargestShape)
      return;
  }
  const Pair lo = cumchn(args1[0], args1[1], args1[2]);
  const Pair hi = cumchn(args2[0], args2[1], args2[2]);
  static const char* const kNames[3] = {"x", "df", "nonc"};
  check_order(lo, hi, which == 0, kNames[which], v1, v2, x, df, nonc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  // At most kMaxPoints points per input, which keeps an input's time well
  // inside the 10 s timeout: the mixture sums a few thousand terms at most below
  // nonc 1e3, and from there on the quadrature takes at most 15 nodes.
  int points = 0;
  do {
    const double x = in.real();
    const double df = in.real();
    const double nonc = in.real();
    check_point(x, df, nonc);
    const int which = in.byte() % 3;
    const double other = in.real();
    const double base[3] = {x, df, nonc};
    check_monotone(which, base[which], other, x, df, nonc);
  } while (!in.exhausted() && ++points < kMaxPoints);
  return 0;
}
