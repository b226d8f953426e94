// Fuzz target: cdfchn_, the distribution driver.
//
// Every argument is prefilled (q, status and bound with sentinels) and the
// call's writes are compared with the contract in dravic.h:
//   - the refusals in their documented order, with their exact status and
//     bound; on a refusal nothing but status and bound is written;
//   - which 1: status 0, bound untouched, p and q bit for bit what cumchn_
//     gives, x, df and nonc untouched;
//   - which 2 to 4: p, q and the two given parameters untouched; status 0
//     (bound untouched), 1 (bound the range's lower failure value), 2 (its
//     upper failure value; always for a target 0 with df or nonc sought and
//     x > 0) or 3 (the bound and the sought parameter the trial value where
//     the probability is NaN); except on 3 the sought parameter lies in the
//     search range; a target 0 for x gives x = 0;
//   - on status 0 with finite inputs the solution brackets p: cumchn_ just
//     below and just above it (by twice the search's relative tolerance)
//     lies on either side of p, to ten times the distribution's accuracy.
//
// An input is one call: cdfchn_ keeps no state between calls, and one search
// near the top of the noncentrality range (nonc near 2^32, a subnormal
// target, such as a df search for p = 5e-324) evaluates sums of millions of
// terms some hundred times, seconds under the sanitizers. So an input's time
// is that of one call, and the CI step gives this target a timeout of 60 s
// instead of 10.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "test_support.h"

namespace {

using dravic_fuzz::kIntSentinel;
using dravic_fuzz::kSentinel;
using dravic_fuzz::same_bits;

constexpr double kLargestBelowOne = 0.9999999999999999;
constexpr double kLargestDouble = 1.7976931348623157e308;
constexpr double kNoncLimit = 4294967296.0;

struct Arguments {
  double p, q, x, df, nonc;
};

struct Refusal {
  int status;  // 0: none
  double bound;
};

Refusal expected_refusal(int which, const Arguments& a) {
  if (which < 1) return {-1, 1.0};
  if (which > 4) return {-1, 4.0};
  if (which != 1 && (a.p < 0 || std::isnan(a.p))) return {-2, 0.0};
  if (which != 1 && a.p > kLargestBelowOne) return {-2, kLargestBelowOne};
  if (which != 2 && !(a.x >= 0)) return {-4, 0.0};
  if (which != 3 && !(a.df > 0)) return {-5, 0.0};
  if ((which == 2 || which == 4) && std::isinf(a.df)) return {-5, kLargestDouble};
  if (which != 4 && !(a.nonc >= 0)) return {-6, 0.0};
  if (which != 4 && a.nonc >= kNoncLimit) return {-6, kNoncLimit};
  return {0, 0.0};
}

struct SearchRow {
  double lower, upper, fail_low, fail_high;
};
// Rows for which = 2 (x), 3 (df) and 4 (nonc).
constexpr SearchRow kRows[3] = {
    {0.0, 1e300, 0.0, 1e300}, {1e-300, 1e300, 1e-300, 1e300}, {0.0, 10000.0, 1e-300, 10000.0}};

double& sought_of(int which, Arguments& a) {
  return which == 2 ? a.x : (which == 3 ? a.df : a.nonc);
}

double lower_tail(double x, double df, double nonc) {
  double p, q;
  cumchn_(&x, &df, &nonc, &p, &q);
  return p;
}

bool all_finite(const Arguments& a) {
  return std::isfinite(a.p) && std::isfinite(a.x) && std::isfinite(a.df) && std::isfinite(a.nonc);
}

// The solution s of which (2 to 4) brackets the target p.
void check_bracket(int which, const Arguments& in, const Arguments& out, const SearchRow& row) {
  if (!all_finite(in) || in.nonc >= 4294967296.0) return;
  const double s = which == 2 ? out.x : (which == 3 ? out.df : out.nonc);
  const double step = std::fmax(2e-8 * std::fabs(s), 1e-49);
  const double below = std::fmax(row.lower, s - step);
  const double above = std::fmin(row.upper, s + step);
  Arguments lo = in, hi = in;
  sought_of(which, lo) = below;
  sought_of(which, hi) = above;
  const double p_lo = lower_tail(lo.x, lo.df, lo.nonc);
  const double p_hi = lower_tail(hi.x, hi.df, hi.nonc);
  // NaN marks the unserved huge shapes (cumchn_fuzz covers them).
  if (std::isnan(p_lo) || std::isnan(p_hi)) return;
  // p rises with x and falls with df and nonc.
  const double small = which == 2 ? p_lo : p_hi;
  const double large = which == 2 ? p_hi : p_lo;
  const double slack = (1e-9 + 10 * dravic_test::cumchn_tolerance(std::fmax(in.nonc, out.nonc),
                                                                  std::fmax(in.df, out.df))) *
                           in.p +
                       1e-300;
  FUZZ_CHECK(small <= in.p + slack && large >= in.p - slack,
             "cdfchn_(which %d, p %a, x %a, df %a, nonc %a) solved %a, but p there runs %a..%a",
             which, in.p, in.x, in.df, in.nonc, s, p_lo, p_hi);
}

void check_call(int which, const Arguments& in) {
  Arguments out = in;
  out.q = kSentinel;
  int status = kIntSentinel;
  double bound = kSentinel;
  cdfchn_(&which, &out.p, &out.q, &out.x, &out.df, &out.nonc, &status, &bound);

  const Refusal refusal = expected_refusal(which, in);
  if (refusal.status != 0) {
    FUZZ_CHECK(status == refusal.status && same_bits(bound, refusal.bound),
               "which %d (p %a, x %a, df %a, nonc %a): status %d bound %a, want %d %a", which, in.p,
               in.x, in.df, in.nonc, status, bound, refusal.status, refusal.bound);
    FUZZ_CHECK(same_bits(out.p, in.p) && same_bits(out.q, kSentinel) && same_bits(out.x, in.x) &&
                   same_bits(out.df, in.df) && same_bits(out.nonc, in.nonc),
               "refusal %d wrote an argument", status);
    return;
  }
  if (which == 1) {
    double p = kSentinel, q = kSentinel;
    cumchn_(&in.x, &in.df, &in.nonc, &p, &q);
    FUZZ_CHECK(status == 0 && same_bits(bound, kSentinel), "which 1: status %d bound %a", status,
               bound);
    FUZZ_CHECK(same_bits(out.p, p) && same_bits(out.q, q),
               "which 1 (x %a, df %a, nonc %a) gave %a, %a; cumchn_ gives %a, %a", in.x, in.df,
               in.nonc, out.p, out.q, p, q);
    FUZZ_CHECK(same_bits(out.x, in.x) && same_bits(out.df, in.df) && same_bits(out.nonc, in.nonc),
               "which 1 wrote a parameter");
    return;
  }

  const SearchRow& row = kRows[which - 2];
  Arguments untouched = in;
  untouched.q = kSentinel;
  const double sought = sought_of(which, out);
  sought_of(which, untouched) = sought;
  FUZZ_CHECK(same_bits(out.p, untouched.p) && same_bits(out.q, untouched.q) &&
                 same_bits(out.x, untouched.x) && same_bits(out.df, untouched.df) &&
                 same_bits(out.nonc, untouched.nonc),
             "which %d wrote an argument other than the sought one", which);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2 || status == 3, "which %d: status %d", which,
             status);
  // A target of 0: x = 0, or for df and nonc with x > 0 no solution (status 2).
  if (in.p == 0.0 && (which == 2 || in.x > 0.0)) {
    FUZZ_CHECK(which == 2 ? status == 0 && same_bits(sought, 0.0) : status == 2,
               "which %d (p 0, x %a): status %d sought %a", which, in.x, status, sought);
  }
  if (status == 3) {
    // The search stopped at a trial value where the probability is NaN.
    FUZZ_CHECK(same_bits(bound, sought) && std::isnan(lower_tail(out.x, out.df, out.nonc)),
               "which %d: status 3 at %a (bound %a) where p is defined", which, sought, bound);
    return;
  }
  FUZZ_CHECK(sought >= row.lower && sought <= row.upper,
             "which %d (p %a, x %a, df %a, nonc %a): status %d with %a outside the range", which,
             in.p, in.x, in.df, in.nonc, status, sought);
  if (status == 0) {
    FUZZ_CHECK(same_bits(bound, kSentinel), "which %d: success wrote bound %a", which, bound);
    check_bracket(which, in, out, row);
  } else {
    const double want = status == 1 ? row.fail_low : row.fail_high;
    FUZZ_CHECK(same_bits(bound, want), "which %d: status %d bound %a, want %a", which, status,
               bound, want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  // which: mostly 1 to 4, sometimes a hostile integer.
  const std::uint8_t selector = in.byte();
  const int which = selector < 0xf0 ? 1 + selector % 4 : in.integer();
  Arguments args;
  args.p = in.real();
  args.q = kSentinel;
  args.x = in.real();
  args.df = in.real();
  args.nonc = in.real();
  check_call(which, args);
  return 0;
}
