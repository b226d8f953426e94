// The monotone inversion search, a reverse-communication state machine that
// brackets a solution by growing steps and refines it with the zero finder.
#ifndef DRAVIC_SOLVERS_INVERSION_SEARCH_H
#define DRAVIC_SOLVERS_INVERSION_SEARCH_H

#include "solvers/zero_finder.h"

namespace dravic {

// Where the next continuing call resumes. A zero-filled record is idle.
enum class InversionResume : int {
  idle = 0,
  await_lower,
  await_upper,
  await_start,
  await_step_up,
  await_step_down,
  await_zero_finder,
};

// The inversion search's state record. A zero-filled record is a valid idle
// one.
struct InversionSearch {
  double lower;
  double upper;
  double abs_step;
  double rel_step;
  double step_mult;
  double abs_tol;
  double rel_tol;
  InversionResume resume_point;
  double start_x;
  double f_lower;
  int increasing;
  double step_len;
  double bracket_low;
  double bracket_high;
  double zf_low;
  double zf_high;
  int zf_at_lower;
  int zf_f_high;
};

// Store the settings of the next search; nothing else.
void start_inversion_search(InversionSearch& state, double lower, double upper, double abs_step,
                            double rel_step, double step_mult, double abs_tol,
                            double rel_tol) noexcept;

// One step of the search over the caller's variables; the search drives the
// zero finder record it is given once it has bracketed the solution.
void inversion_search_step(InversionSearch& state, ZeroFinder& zero_finder, int& status, double& x,
                           double fx, int& at_lower, int& f_high) noexcept;

}  // namespace dravic

#endif
