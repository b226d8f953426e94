// Fuzz target: every single-call function of the C++ interface
// (include/dravic/ncx2.hpp), on arguments of every bit pattern.
//
// The first byte picks the function, the rest are its arguments. For every
// result:
//   - the outcome is one of the enum's values, and to_string names it;
//   - refused_argument carries a status of -2, -4, -5 or -6 with one of its
//     bounds (message knows it), and NaN values; every other outcome carries
//     status 0;
//   - solved: tails and marcum_q in [0, 1] with p + q = 1 to rounding; log
//     tails at most 0 and not NaN; a density at least 0, its log not NaN;
//     an inverse's value not NaN with an error bound of at least 0 (a value
//     in its range: x >= 0, df in [1e-300, 1e300], nonc in [0, 2^32));
//     the moments as their closed forms give them (mean bit for bit, the
//     variance at least 0, the kurtosis 3 more than its excess); a mode of
//     at least 0; the median bit for bit the quantile at 1/2; the support
//     [0, +inf);
//   - shared_digits in [0, 17] and at most max_digits where that is in range.
#include <dravic/ncx2.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

using dravic::Outcome;
using dravic_fuzz::same_bits;

constexpr double kInf = HUGE_VAL;

void check_outcome(Outcome o, const dravic::Refusal& r, const char* what) {
  const auto code = static_cast<int>(o);
  FUZZ_CHECK(code >= 0 && code <= static_cast<int>(Outcome::undefined), "%s: outcome %d", what,
             code);
  FUZZ_CHECK(std::strcmp(dravic::to_string(o), "unknown outcome") != 0, "%s: outcome %d", what,
             code);
  if (o == Outcome::refused_argument) {
    FUZZ_CHECK(r.status == -2 || r.status == -4 || r.status == -5 || r.status == -6,
               "%s: refusal status %d", what, r.status);
    FUZZ_CHECK(std::strcmp(dravic::message(r), "unknown refusal") != 0,
               "%s: refusal %d bound %a has no words", what, r.status, r.bound);
  } else {
    FUZZ_CHECK(r.status == 0, "%s: outcome %d with status %d", what, code, r.status);
  }
}

void check_tails(const dravic::Tails& t, const char* what, double a, double b, double c) {
  check_outcome(t.outcome, t.refusal, what);
  if (t.outcome == Outcome::refused_argument) {
    FUZZ_CHECK(std::isnan(t.p) && std::isnan(t.q), "%s(%a, %a, %a) refused with values", what, a, b,
               c);
  }
  if (t.outcome != Outcome::solved) return;
  FUZZ_CHECK(dravic_fuzz::is_probability(t.p) && dravic_fuzz::is_probability(t.q) &&
                 dravic_fuzz::sums_to_one(t.p, t.q),
             "%s(%a, %a, %a) = %a, %a", what, a, b, c, t.p, t.q);
}

void check_inverse(const dravic::Inverse& r, const char* what, double a, double b, double c) {
  check_outcome(r.outcome, r.refusal, what);
  if (r.outcome == Outcome::refused_argument) {
    FUZZ_CHECK(std::isnan(r.value), "%s(%a, %a, %a) refused with value %a", what, a, b, c, r.value);
  }
  FUZZ_CHECK(r.evaluations >= 0, "%s(%a, %a, %a): %d evaluations", what, a, b, c, r.evaluations);
  if (r.outcome != Outcome::solved) return;
  FUZZ_CHECK(!std::isnan(r.value) && r.value >= 0.0 && r.error_bound >= 0.0,
             "%s(%a, %a, %a) = %a, bound %a", what, a, b, c, r.value, r.error_bound);
}

void check_value(const dravic::Value& v, const char* what, double a, double b) {
  check_outcome(v.outcome, v.refusal, what);
  if (v.outcome == Outcome::refused_argument) {
    FUZZ_CHECK(std::isnan(v.value), "%s(%a, %a) refused with value %a", what, a, b, v.value);
  }
  if (v.outcome == Outcome::solved) {
    FUZZ_CHECK(!std::isnan(v.value), "%s(%a, %a) solved as NaN", what, a, b);
  }
}

dravic::Tail tail_of(dravic_fuzz::FuzzInput& in) {
  return (in.byte() & 1) != 0 ? dravic::Tail::upper : dravic::Tail::lower;
}

void moments(double df, double nonc) {
  const dravic::NoncentralChiSquare d{df, nonc};
  const dravic::Value mean = dravic::mean(d), variance = dravic::variance(d),
                      sd = dravic::standard_deviation(d), skewness = dravic::skewness(d),
                      kurtosis = dravic::kurtosis(d), excess = dravic::kurtosis_excess(d);
  check_value(mean, "mean", df, nonc);
  check_value(variance, "variance", df, nonc);
  check_value(sd, "standard_deviation", df, nonc);
  check_value(skewness, "skewness", df, nonc);
  check_value(kurtosis, "kurtosis", df, nonc);
  check_value(excess, "kurtosis_excess", df, nonc);
  if (mean.outcome != Outcome::solved) return;
  if (std::isfinite(df)) {
    FUZZ_CHECK(same_bits(mean.value, df + nonc), "mean(%a, %a) = %a", df, nonc, mean.value);
  }
  FUZZ_CHECK(variance.value >= 0.0 && sd.value >= 0.0, "variance(%a, %a) = %a, sd %a", df, nonc,
             variance.value, sd.value);
  if (excess.outcome == Outcome::solved) {
    FUZZ_CHECK(excess.value >= 0.0 && skewness.value >= 0.0 &&
                   same_bits(kurtosis.value, 3.0 + excess.value),
               "(%a, %a): skewness %a, kurtosis %a, excess %a", df, nonc, skewness.value,
               kurtosis.value, excess.value);
  }
  const dravic::Support s = dravic::support(d);
  check_outcome(s.outcome, s.refusal, "support");
  FUZZ_CHECK(s.outcome == Outcome::solved && s.lower == 0.0 && s.upper == kInf,  // exact
             "support(%a, %a) = [%a, %a]", df, nonc, s.lower, s.upper);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dravic_fuzz::FuzzInput in(data, size);
  const std::uint8_t which = in.byte();
  double a = in.real(), b = in.real(), c = in.real();
  // b is df for the distribution's functions, x for find_df and find_nonc;
  // c is df for find_nonc.
  const dravic::NoncentralChiSquare d{b, c};
  switch (which % 12) {
    case 0:
      check_tails(dravic::tails(d, a), "tails", a, b, c);
      break;
    case 1: {
      const dravic::LogTails l = dravic::log_tails(d, a);
      check_outcome(l.outcome, l.refusal, "log_tails");
      if (l.outcome == Outcome::solved) {
        FUZZ_CHECK(l.log_p <= 0.0 && l.log_q <= 0.0, "log_tails(%a, %a, %a) = %a, %a", a, b, c,
                   l.log_p, l.log_q);
      }
      break;
    }
    case 2: {
      const dravic::Value f = dravic::density(d, a);
      check_value(f, "density", a, b);
      if (f.outcome == Outcome::solved) {
        FUZZ_CHECK(f.value >= 0.0, "density(%a, %a, %a) = %a", a, b, c, f.value);
      }
      break;
    }
    case 3:
      check_value(dravic::log_density(d, a), "log_density", a, b);
      break;
    case 4:
      check_tails(dravic::marcum_q(a, b, c), "marcum_q", a, b, c);
      break;
    case 5:
      check_inverse(dravic::quantile(d, a, tail_of(in)), "quantile", a, b, c);
      break;
    case 6: {
      const dravic::Inverse r = dravic::find_df(a, b, c, tail_of(in));
      check_inverse(r, "find_df", a, b, c);
      if (r.outcome == Outcome::solved) {
        FUZZ_CHECK(r.value >= 1e-300 && r.value <= 1e300, "find_df(%a, %a, %a) = %a", a, b, c,
                   r.value);
      }
      break;
    }
    case 7: {
      const dravic::Inverse r = dravic::find_nonc(a, b, c, tail_of(in));
      check_inverse(r, "find_nonc", a, b, c);
      if (r.outcome == Outcome::solved) {
        FUZZ_CHECK(r.value < 0x1p32, "find_nonc(%a, %a, %a) = %a", a, b, c, r.value);
      }
      break;
    }
    case 8: {
      const int max_digits = in.integer();
      const int digits = dravic::shared_digits(a, b, max_digits);
      FUZZ_CHECK(digits >= 0 && digits <= 17, "shared_digits(%a, %a, %d) = %d", a, b, max_digits,
                 digits);
      if (max_digits >= 1 && max_digits <= 17) {
        FUZZ_CHECK(digits <= max_digits, "shared_digits(%a, %a, %d) = %d", a, b, max_digits,
                   digits);
      }
      break;
    }
    case 9:
      moments(b, c);
      break;
    case 10: {
      const dravic::Inverse m = dravic::mode(d);
      check_inverse(m, "mode", b, c, 0.0);
      break;
    }
    default: {
      const dravic::Inverse m = dravic::median(d);
      const dravic::Inverse q = dravic::quantile(d, 0.5);
      check_inverse(m, "median", b, c, 0.0);
      FUZZ_CHECK(same_bits(m.value, q.value) && m.outcome == q.outcome,
                 "median(%a, %a) = %a, quantile at 1/2 %a", b, c, m.value, q.value);
      break;
    }
  }
  // Words for any status and bound, refused or not.
  FUZZ_CHECK(dravic::message({in.integer(), a}) != nullptr, "message gave no words");
  return 0;
}
