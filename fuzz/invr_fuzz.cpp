// Fuzz target: the inversion search's protocol, stinvr_ and invr_, as a whole
// conversation chosen by the input.
//
// The input sets the range, steps and tolerances (hostile ones included:
// lower above upper, zero, negative and NaN steps, step multipliers below 1,
// infinite ends), then plays a sequence of moves: starts (status 0 or
// negative, start values inside and outside the range), continuing calls
// with values from the input or hostile positive statuses, runs to the end on
// a function picked by the input, and new settings in the middle. A shadow of
// the protocol checks:
//   - a start value outside the range gives -2 and writes nothing else;
//     otherwise the first requests are lower, then upper;
//   - the end checks on f(lower) and f(upper) give -1 with the flags and x
//     that the header gives exactly when they fail; otherwise the start
//     value is requested next, and an exact zero there ends with status 0;
//   - every continuing call returns 1, 0 or -1, and one with no search in
//     progress returns -1 and writes nothing else;
//   - with a finite range lower <= upper, nonnegative steps and tolerances
//     kept for the whole search and no NaN value, every requested point and
//     every solution lies in the range;
//   - every search ends within kCallCap calls (step multipliers between 1 and
//     1.1 are allowed to walk slowly: such a search is abandoned at the cap).
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

// The step search needs at most log(range/step)/log(1.1), about 15000 steps
// across the whole double range; the zero finder about 11000 more.
constexpr int kCallCap = 100000;

enum class Phase { idle, await_lower, await_upper, await_start, searching };

struct Settings {
  double lower = 0, upper = 1, abs_step = 1, rel_step = 0, step_mult = 2, abs_tol = 0, rel_tol = 0;
};

struct Caller {
  int status = 0;
  double x = kSentinel, fx = 0;
  int at_lower = kIntSentinel, f_high = kIntSentinel;
};

struct Shadow {
  Settings settings;
  Phase phase = Phase::idle;
  bool exact = true;  // the phase is known: no -2 start during a search
  bool settings_kept = true;
  bool values_finite = true;
  int calls = 0;
  double start_x = 0, f_lower = 0;
};

bool tame(const Settings& s) {
  return std::isfinite(s.lower) && std::isfinite(s.upper) && s.lower <= s.upper &&
         std::isfinite(s.abs_step) && s.abs_step >= 0 && std::isfinite(s.rel_step) &&
         s.rel_step >= 0 && std::isfinite(s.step_mult) && s.step_mult >= 0 &&
         std::isfinite(s.abs_tol) && s.abs_tol >= 0 && std::isfinite(s.rel_tol) && s.rel_tol >= 0;
}

bool slow_but_legal(const Settings& s) { return s.step_mult >= 1.0 && s.step_mult < 1.1; }

void store(Shadow& sh, const Settings& s) {
  FUZZ_TRACE("stinvr_(%a, %a, %a, %a, %a, %a, %a)", s.lower, s.upper, s.abs_step, s.rel_step,
             s.step_mult, s.abs_tol, s.rel_tol);
  sh.settings = s;
  sh.settings_kept = false;
  stinvr_(&s.lower, &s.upper, &s.abs_step, &s.rel_step, &s.step_mult, &s.abs_tol, &s.rel_tol);
}

// Leaves the process-wide record idle: the record outlives one input.
void reset() {
  const double lower = 0, upper = 1, one = 1, zero = 0, two = 2;
  stinvr_(&lower, &upper, &one, &zero, &two, &zero, &zero);
  int status = 0;
  double x = 0.5;
  const double fx = 1;
  int at_lower = 0, f_high = 0;
  invr_(&status, &x, &fx, &at_lower, &f_high);
  while (status == 1) invr_(&status, &x, &fx, &at_lower, &f_high);
}

void start(Shadow& sh, Caller& c, int status, double x) {
  const Caller before = c;
  c.status = status;
  c.x = x;
  invr_(&c.status, &c.x, &c.fx, &c.at_lower, &c.f_high);
  FUZZ_TRACE("start %d at %a -> status %d x %a", status, x, c.status, c.x);
  const Settings& s = sh.settings;
  if (!(x >= s.lower && x <= s.upper)) {
    FUZZ_CHECK(c.status == -2 && same_bits(c.x, x) && c.at_lower == before.at_lower &&
                   c.f_high == before.f_high,
               "start %a outside [%a, %a]: status %d x %a, or it wrote a flag", x, s.lower, s.upper,
               c.status, c.x);
    // The record keeps its place: a search in progress may go on.
    if (sh.phase != Phase::idle) sh.exact = false;
    return;
  }
  FUZZ_CHECK(c.status == 1 && same_bits(c.x, s.lower), "start %a: status %d x %a, want 1 and %a", x,
             c.status, c.x, s.lower);
  sh.phase = Phase::await_lower;
  sh.exact = true;
  sh.settings_kept = true;
  sh.values_finite = true;
  sh.calls = 0;
  sh.start_x = x;
}

// The end checks: 0 when they pass, else the flags (at_lower * 2 + f_high) + 1.
int end_check(double f_lower, double f_upper, int& at_lower, int& f_high) {
  const bool increasing = f_upper > f_lower;
  if (increasing) {
    if (!(f_lower <= 0)) return at_lower = 1, f_high = 1, 1;
    if (!(f_upper >= 0)) return at_lower = 0, f_high = 0, 1;
  } else {
    if (!(f_lower >= 0)) return at_lower = 1, f_high = 0, 1;
    if (!(f_upper <= 0)) return at_lower = 0, f_high = 1, 1;
  }
  return 0;
}

// One continuing call with the caller's fx and status set. Returns false
// when the search was abandoned at the cap.
bool step(Shadow& sh, Caller& c) {
  const Caller before = c;
  invr_(&c.status, &c.x, &c.fx, &c.at_lower, &c.f_high);
  if (sh.calls < 200)
    FUZZ_TRACE("status %d fx %a -> status %d x %a flags %d %d", before.status, before.fx, c.status,
               c.x, c.at_lower, c.f_high);
  FUZZ_CHECK(c.status == 1 || c.status == 0 || c.status == -1, "invr_ continuing returned %d",
             c.status);
  if (sh.phase == Phase::idle) {
    FUZZ_CHECK(c.status == -1 && same_bits(c.x, before.x) && c.at_lower == before.at_lower &&
                   c.f_high == before.f_high,
               "continuing call with no search in progress: status %d, or it wrote", c.status);
    return true;
  }
  if (!sh.exact && c.status == -1 && same_bits(c.x, before.x) && c.at_lower == before.at_lower &&
      c.f_high == before.f_high) {
    sh.phase = Phase::idle;  // the record had no search after all
    return true;
  }
  if (!std::isfinite(before.fx)) sh.values_finite = false;
  if (++sh.calls > kCallCap) {
    FUZZ_CHECK(slow_but_legal(sh.settings), "search still going after %d calls", sh.calls);
    reset();  // abandon the slow walk; the record is idle again
    const Settings& s = sh.settings;
    stinvr_(&s.lower, &s.upper, &s.abs_step, &s.rel_step, &s.step_mult, &s.abs_tol, &s.rel_tol);
    sh.phase = Phase::idle;
    return false;
  }
  const Settings& s = sh.settings;
  if (sh.exact && sh.settings_kept) {
    switch (sh.phase) {
      case Phase::await_lower:
        sh.f_lower = before.fx;
        FUZZ_CHECK(c.status == 1 && same_bits(c.x, s.upper), "after lower: status %d x %a",
                   c.status, c.x);
        sh.phase = Phase::await_upper;
        return true;
      case Phase::await_upper: {
        int at_lower = 0, f_high = 0;
        if (end_check(sh.f_lower, before.fx, at_lower, f_high) != 0) {
          FUZZ_CHECK(c.status == -1 && c.at_lower == at_lower && c.f_high == f_high &&
                         same_bits(c.x, s.upper),
                     "end values %a, %a: status %d flags %d %d x %a, want -1 %d %d", sh.f_lower,
                     before.fx, c.status, c.at_lower, c.f_high, c.x, at_lower, f_high);
          sh.phase = Phase::idle;
          return true;
        }
        FUZZ_CHECK(c.status == 1 && same_bits(c.x, sh.start_x),
                   "end values %a, %a pass: status %d x %a, want the start %a", sh.f_lower,
                   before.fx, c.status, c.x, sh.start_x);
        sh.phase = Phase::await_start;
        return true;
      }
      case Phase::await_start:
        if (before.fx == 0) {  // exact: a zero at the start value is the solution
          FUZZ_CHECK(c.status == 0 && same_bits(c.x, sh.start_x), "zero at the start: %d %a",
                     c.status, c.x);
          sh.phase = Phase::idle;
          return true;
        }
        break;
      default:
        break;
    }
  }
  sh.phase = c.status == 1 ? Phase::searching : Phase::idle;
  if (sh.exact && sh.settings_kept && sh.values_finite && tame(s)) {
    FUZZ_CHECK(c.x >= s.lower && c.x <= s.upper, "status %d with x %a outside [%a, %a]", c.status,
               c.x, s.lower, s.upper);
  }
  return true;
}

Settings decode_settings(FuzzInput& in) {
  Settings s;
  s.lower = in.real();
  s.upper = in.real();
  s.abs_step = in.real();
  s.rel_step = in.real();
  s.step_mult = in.real();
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
  store(sh, decode_settings(in));
  while (!in.exhausted()) {
    switch (in.byte() % 5u) {
      case 0: {
        const int status = start_status(in);
        start(sh, c, status, in.real());
        break;
      }
      case 1:
        c.fx = in.real();
        c.status = positive_status(in);
        step(sh, c);
        break;
      case 2: {  // run to the end on a function of the input's choice
        const dravic_fuzz::TestFunction f =
            dravic_fuzz::decode_function(in, dravic_fuzz::kAllShapes);
        const double start_x = in.real();
        if (sh.phase == Phase::idle) start(sh, c, 0, start_x);
        while (sh.phase != Phase::idle) {
          c.fx = f(c.x);
          c.status = 1;
          if (!step(sh, c)) break;
        }
        break;
      }
      case 3:
        store(sh, decode_settings(in));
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
