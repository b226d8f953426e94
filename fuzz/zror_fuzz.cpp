// Fuzz target: the zero finder's protocol, stzror_ and zror_, as a whole
// conversation chosen by the input.
//
// The input sets the ends and tolerances (hostile ones included), then plays
// a sequence of moves: starts (status 0 or negative), continuing calls with
// values from the input (NaN and infinities among them) or with hostile
// positive statuses, runs to the end on a function picked by the input,
// new settings in the middle of a search, and callers that break the protocol
// by changing x_low and x_high. A shadow of the protocol checks:
//   - every call returns status 1, 0 or -1, and a continuing call with no
//     search in progress returns -1 and writes nothing else;
//   - a start asks for the first end, then the second end (as x_high holds it);
//   - the same strict sign at both ends ends with -1 and the flags the header
//     gives;
//   - with finite ends, tolerances >= 0 and finite values, every requested
//     point lies between the ends, the search ends with status 0, x_low and
//     x_high are points it asked for, their values do not have the same
//     strict sign, and they lie within the tolerance (or are neighbouring
//     doubles); a search that converges on its first pass may report the
//     second end in both, and then the two ends lie within the tolerance;
//   - every search ends within kCallCap calls, whatever the settings and values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dravic.h"
#include "fuzz_check.h"
#include "fuzz_functions.h"
#include "fuzz_input.h"

namespace {

using dravic_fuzz::FuzzInput;
using dravic_fuzz::kIntSentinel;
using dravic_fuzz::kSentinel;
using dravic_fuzz::positive_status;
using dravic_fuzz::same_bits;
using dravic_fuzz::start_status;

// Bisection at least every fifth step halves the bracket; from the widest
// finite bracket to two neighbouring doubles takes about 2100 halvings.
constexpr int kCallCap = 20000;

enum class Phase { idle, first_end, second_end, iterate };

struct Settings {
  double low_end = 0, high_end = 1, abs_tol = 0, rel_tol = 0;
};

struct Caller {
  int status = 0;
  double x = kSentinel, fx = 0, x_low = kSentinel, x_high = kSentinel;
  int at_lower = kIntSentinel, f_high = kIntSentinel;
};

struct Shadow {
  Settings settings;
  Settings search;  // the ends in effect for the search in progress
  Phase phase = Phase::idle;
  bool protocol_kept = true;  // the caller left x_low and x_high alone
  bool values_finite = true;
  bool settings_valid = true;  // finite ends and tolerances >= 0 throughout
  int calls = 0;
  double first_value = 0;
  std::vector<double> points, values;  // requests answered in this search
};

bool strictly_same_sign(double u, double v) { return (u < 0 && v < 0) || (u > 0 && v > 0); }

bool finite_settings(const Settings& s) {
  return std::isfinite(s.low_end) && std::isfinite(s.high_end) && std::isfinite(s.abs_tol) &&
         std::isfinite(s.rel_tol) && s.abs_tol >= 0 && s.rel_tol >= 0;
}

// Whether the caller gave values at both points (a value given twice at
// the same point counts as given there) that do not share a strict sign.
bool bracketed(const Shadow& sh, double a, double b, bool& requested) {
  std::vector<double> at_a, at_b;
  for (std::size_t i = 0; i < sh.points.size(); ++i) {
    if (same_bits(sh.points[i], a)) at_a.push_back(sh.values[i]);
    if (same_bits(sh.points[i], b)) at_b.push_back(sh.values[i]);
  }
  requested = !at_a.empty() && !at_b.empty();
  for (double u : at_a)
    for (double v : at_b)
      if (!strictly_same_sign(u, v)) return true;
  return false;
}

void set_tolerances(Shadow& sh, const Settings& s) {
  FUZZ_TRACE("stzror_(%a, %a, %a, %a)", s.low_end, s.high_end, s.abs_tol, s.rel_tol);
  sh.settings = s;
  if (!finite_settings(s)) sh.settings_valid = false;
  stzror_(&s.low_end, &s.high_end, &s.abs_tol, &s.rel_tol);
}

// Leaves the process-wide record idle: the record outlives one input.
void reset() {
  const double lo = 0, hi = 1, zero = 0;
  stzror_(&lo, &hi, &zero, &zero);
  int status = 0;
  double x = 0, x_low = 0, x_high = 0;
  const double fx = 1;
  int at_lower = 0, f_high = 0;
  zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
  while (status == 1) zror_(&status, &x, &fx, &x_low, &x_high, &at_lower, &f_high);
}

void start(Shadow& sh, Caller& c, int status) {
  c.status = status;
  zror_(&c.status, &c.x, &c.fx, &c.x_low, &c.x_high, &c.at_lower, &c.f_high);
  FUZZ_TRACE("start %d -> status %d x %a", status, c.status, c.x);
  const Settings& s = sh.settings;
  FUZZ_CHECK(c.status == 1 && same_bits(c.x, s.low_end) && same_bits(c.x_low, s.low_end) &&
                 same_bits(c.x_high, s.high_end),
             "start with status %d: status %d x %a x_low %a x_high %a (ends %a, %a)", status,
             c.status, c.x, c.x_low, c.x_high, s.low_end, s.high_end);
  sh.search = s;
  sh.phase = Phase::first_end;
  sh.protocol_kept = true;
  sh.values_finite = true;
  sh.settings_valid = finite_settings(s);
  sh.calls = 0;
  sh.points.clear();
  sh.values.clear();
}

void check_end(const Shadow& sh, const Caller& c) {
  if (!sh.protocol_kept || !sh.values_finite || !sh.settings_valid) return;
  FUZZ_CHECK(c.status == 0, "finite values, yet the search ended with %d", c.status);
  if (sh.phase == Phase::second_end && same_bits(c.x_low, c.x_high) &&
      same_bits(c.x_high, sh.points.back())) {
    // Converged on the first pass without an exchange: x_low still holds the
    // second end, and the bracket is the two ends themselves.
    const double t = sh.settings.rel_tol * std::fabs(c.x_low);
    const double tol = t >= sh.settings.abs_tol ? t : sh.settings.abs_tol;
    const double width = std::fabs(sh.points[1] - sh.points[0]);
    FUZZ_CHECK(width <= tol * 1.000001 + 2 * std::fabs(std::nextafter(c.x_low, 0.0) - c.x_low) ||
                   std::nextafter(sh.points[0], sh.points[1]) == sh.points[1],
               "first-pass convergence on ends %a, %a wider than the tolerance %a", sh.points[0],
               sh.points[1], tol);
    return;
  }
  bool requested = false;
  const bool kept_sign = bracketed(sh, c.x_low, c.x_high, requested);
  FUZZ_CHECK(requested, "the final bracket %a, %a holds a point never requested", c.x_low,
             c.x_high);
  FUZZ_CHECK(kept_sign, "final bracket %a, %a lost its change of sign", c.x_low, c.x_high);
  const double t = sh.settings.rel_tol * std::fabs(c.x_low);
  const double tol = t >= sh.settings.abs_tol ? t : sh.settings.abs_tol;
  const double width = std::fabs(c.x_high - c.x_low);
  const bool neighbours = std::nextafter(c.x_low, c.x_high) == c.x_high;  // exact
  const double spacing = std::fabs(std::nextafter(c.x_low, c.x_high) - c.x_low);
  FUZZ_CHECK(width <= tol * 1.000001 + 2 * spacing || neighbours || width == 0,
             "final bracket %a, %a wider than the tolerance %a", c.x_low, c.x_high, tol);
}

// One continuing call with the caller's fx and status already set.
void step(Shadow& sh, Caller& c) {
  const Caller before = c;
  zror_(&c.status, &c.x, &c.fx, &c.x_low, &c.x_high, &c.at_lower, &c.f_high);
  FUZZ_TRACE("status %d fx %a -> status %d x %a x_low %a x_high %a flags %d %d", before.status,
             before.fx, c.status, c.x, c.x_low, c.x_high, c.at_lower, c.f_high);
  FUZZ_CHECK(c.status == 1 || c.status == 0 || c.status == -1, "zror_ returned status %d",
             c.status);
  if (sh.phase == Phase::idle) {
    FUZZ_CHECK(c.status == -1 && same_bits(c.x, before.x) && same_bits(c.x_low, before.x_low) &&
                   same_bits(c.x_high, before.x_high) && c.at_lower == before.at_lower &&
                   c.f_high == before.f_high,
               "continuing call with no search in progress: status %d, or it wrote", c.status);
    return;
  }
  ++sh.calls;
  FUZZ_CHECK(sh.calls <= kCallCap, "search still going after %d calls", sh.calls);
  sh.points.push_back(before.x);
  sh.values.push_back(before.fx);
  if (!std::isfinite(before.fx)) sh.values_finite = false;

  if (sh.phase == Phase::first_end) {
    sh.first_value = before.fx;
    FUZZ_CHECK(c.status == 1 && same_bits(c.x, before.x_high) && same_bits(c.x_low, before.x_high),
               "after the first end: status %d x %a x_low %a, want x_high %a", c.status, c.x,
               c.x_low, before.x_high);
    sh.phase = Phase::second_end;
    return;
  }
  if (sh.phase == Phase::second_end) {
    const double f1 = sh.first_value, f2 = before.fx;
    if (strictly_same_sign(f1, f2)) {
      const int want_high = f1 > 0 ? 1 : 0;
      const int want_lower = f1 > 0 ? (f2 > f1 ? 1 : 0) : (f1 > f2 ? 1 : 0);
      FUZZ_CHECK(c.status == -1 && c.f_high == want_high && c.at_lower == want_lower &&
                     same_bits(c.x, before.x) && same_bits(c.x_low, before.x_low) &&
                     same_bits(c.x_high, before.x_high),
                 "ends %a, %a: status %d at_lower %d f_high %d, want -1 %d %d", f1, f2, c.status,
                 c.at_lower, c.f_high, want_lower, want_high);
      sh.phase = Phase::idle;
      return;
    }
    // An infinite end locates no zero: -1 unless the value at the best end
    // is an exact zero (include/dravic.h).
    const bool infinite_end = std::isinf(sh.search.low_end) || std::isinf(sh.search.high_end);
    FUZZ_CHECK(c.status != -1 || !sh.values_finite || !sh.protocol_kept || infinite_end,
               "ends with values %a, %a failed", f1, f2);
  }
  if (c.status != 1) {
    check_end(sh, c);
    sh.phase = Phase::idle;
    return;
  }
  sh.phase = Phase::iterate;
  if (sh.protocol_kept && sh.values_finite && sh.settings_valid) {
    const double lo = std::fmin(sh.search.low_end, sh.search.high_end);
    const double hi = std::fmax(sh.search.low_end, sh.search.high_end);
    FUZZ_CHECK(c.x >= lo && c.x <= hi && same_bits(c.x, c.x_low),
               "requested %a (x_low %a) outside the ends %a, %a", c.x, c.x_low, lo, hi);
  }
}

Settings decode_settings(FuzzInput& in) {
  Settings s;
  s.low_end = in.real();
  s.high_end = in.real();
  s.abs_tol = in.real();
  s.rel_tol = in.real();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset();
  FuzzInput in(data, size);
  Shadow sh;
  Caller c;
  set_tolerances(sh, decode_settings(in));
  while (!in.exhausted()) {
    switch (in.byte() % 6u) {
      case 0:
        start(sh, c, start_status(in));
        break;
      case 1:
        c.fx = in.real();
        c.status = positive_status(in);
        step(sh, c);
        break;
      case 2: {  // run to the end on a function of the input's choice
        const dravic_fuzz::TestFunction f =
            dravic_fuzz::decode_function(in, dravic_fuzz::kAllShapes);
        if (sh.phase == Phase::idle) start(sh, c, 0);
        while (sh.phase != Phase::idle) {
          c.fx = f(c.x);
          c.status = 1;
          step(sh, c);
        }
        break;
      }
      case 3:
        set_tolerances(sh, decode_settings(in));
        break;
      case 4:  // a caller that breaks the protocol
        c.x_low = in.real();
        c.x_high = in.real();
        sh.protocol_kept = false;
        break;
      default:
        c.status = positive_status(in);
        c.fx = in.real();
        step(sh, c);
        break;
    }
  }
  return 0;
}
