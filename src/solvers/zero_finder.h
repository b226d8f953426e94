// The bracketed zero finder, a reverse-communication state machine.
#ifndef DRAVIC_SOLVERS_ZERO_FINDER_H
#define DRAVIC_SOLVERS_ZERO_FINDER_H

namespace dravic {

// Where the next continuing call resumes. A zero-filled record is idle: no
// search in progress.
enum class ZeroFinderResume : int {
  idle = 0,
  await_first_end,
  await_second_end,
  await_iterate,
};

// The zero finder's state record. A zero-filled record is a valid idle one.
struct ZeroFinder {
  double low_end;
  double high_end;
  double abs_tol;
  double rel_tol;
  ZeroFinderResume resume_point;
  double best;
  double f_best;
  double prev;
  double f_prev;
  double contra;
  double f_contra;
  double older;
  double f_older;
  double last_move;
  double last_half_gap;
  int stall_count;
  int first_interp;
};

// Store the ends and tolerances of the next search; nothing else.
void start_zero_finder(ZeroFinder& state, double x_low, double x_high, double abs_tol,
                       double rel_tol) noexcept;

// One step of the search over the caller's variables, which it reads and
// writes exactly as the exported zror_ does.
void zero_finder_step(ZeroFinder& state, int& status, double& x, double fx, double& x_low,
                      double& x_high, int& at_lower, int& f_high) noexcept;

}  // namespace dravic

#endif
