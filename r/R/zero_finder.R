# The library's bracketed zero finder (stzror_/zror_), driven from R by
# reverse communication: the library proposes a point, R evaluates f there.
# With tolerances of zero it ends at a bracket of two neighbouring doubles,
# so a root is found to the accuracy with which f's sign is known.

# Returns the finder's final record: status 0 with the zero in x_low, or -1
# (no change of sign between the ends, or a bracket lost to NaN values).
# f_lo and f_hi, where the caller has them, answer the finder's first two
# requests, the values at the two ends.
lib_zror_solve <- function(f, lo, hi, abs_tol = 0, rel_tol = 0, f_lo = NA, f_hi = NA) {
  .C(native$stzror_, x_low = as.double(lo), x_high = as.double(hi),
     abs_tol = as.double(abs_tol), rel_tol = as.double(rel_tol), NAOK = TRUE)
  zror <- native$zror_
  state <- .C(zror, status = 0L, x = 0, fx = 0, x_low = as.double(lo),
              x_high = as.double(hi), at_lower = 0L, f_high = 0L,
              NAOK = TRUE)
  # The finder ends every search by itself (it halves its bracket at least
  # once in five values); this cap only guards against a broken library.
  ends <- c(lo, hi)
  known <- c(f_lo, f_hi)
  for (evaluation in seq_len(5000L)) {
    if (state$status != 1L) break
    fx <- if (evaluation <= 2L && !is.na(known[evaluation]) && state$x == ends[evaluation])
      known[evaluation] else f(state$x)
    state <- .C(zror, status = 1L, x = state$x, fx = as.double(fx),
                x_low = state$x_low, x_high = state$x_high,
                at_lower = state$at_lower, f_high = state$f_high, NAOK = TRUE)
  }
  state
}

# A root of the monotone f to full precision, from a first answer `guess`
# known to a relative `within`: the zero finder runs on a bracket around it,
# widened a hundredfold (twice at most) where f has one sign on it, and kept
# inside [lower, upper]. Returns the guess where no bracket is found (f
# undefined there, or a guess at an end of the range).
refine_root <- function(f, guess, within = 1e-7, lower = 0, upper = Inf, rel_tol = 0) {
  if (!is.finite(guess) || guess <= lower) return(guess)
  for (widen in 0:2) {
    spread <- within * 100^widen
    lo <- max(lower, guess * (1 - spread))
    hi <- min(upper, guess * (1 + spread))
    f_lo <- f(lo)
    f_hi <- f(hi)
    if (is.na(f_lo) || is.na(f_hi)) return(guess)
    if (f_lo == 0) return(lo)  # exact zeros at an end
    if (f_hi == 0) return(hi)
    if (sign(f_lo) != sign(f_hi)) {
      r <- lib_zror_solve(f, lo, hi, rel_tol = rel_tol, f_lo = f_lo, f_hi = f_hi)
      return(if (r$status == 0L) r$x_low else guess)
    }
  }
  guess
}
