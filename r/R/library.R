# Calls into the library's shared object. .C() passes every argument by
# address, the library's own convention, and finds each routine by its
# exported name; the package registers nothing.

# p = P(X <= x) and q = P(X > x), each accurate: the library computes the
# smaller tail directly and the other as its complement.
lib_cumchn <- function(x, df, nonc) {
  r <- .C("cumchn_", x = as.double(x), df = as.double(df),
          nonc = as.double(nonc), p = double(1), q = double(1),
          NAOK = TRUE, PACKAGE = "dravic")
  if (is.na(r$p + r$q) || r$p < 0 || r$p > 1 || r$q < 0 || r$q > 1)
    return(c(p = NaN, q = NaN))  # outside the contract: no probabilities
  c(p = r$p, q = r$q)
}

# One call of the distribution driver; every argument is returned as the
# driver left it.
lib_cdfchn <- function(which, p, x, df, nonc) {
  .C("cdfchn_", which = as.integer(which), p = as.double(p), q = NA_real_,
     x = as.double(x), df = as.double(df), nonc = as.double(nonc),
     status = NA_integer_, bound = NA_real_, NAOK = TRUE, PACKAGE = "dravic")
}

# The monotone inversion search, driven by reverse communication: the library
# proposes a point, R evaluates f there and hands the value back, until the
# search ends. The search's state is one record in the library, which no
# other code of this process uses while the loop runs (R runs one thread, and
# f only evaluates the distribution). Returns the final status (0 solved,
# -1 no change of sign in the range), the point and the at-lower flag.
lib_invr_solve <- function(f, lower, upper, start = 5) {
  .C("stinvr_", lower = as.double(lower), upper = as.double(upper),
     abs_step = 0.5, rel_step = 0.5, step_mult = 5, abs_tol = 1e-50,
     rel_tol = 1e-8, NAOK = TRUE, PACKAGE = "dravic")
  state <- .C("invr_", status = 0L, x = as.double(start), fx = 0,
              at_lower = 0L, f_high = 0L, NAOK = TRUE, PACKAGE = "dravic")
  # The library ends every search by itself (the zero finder stops at two
  # neighbouring doubles); this cap only guards against a broken library.
  for (evaluation in seq_len(10000L)) {
    if (state$status != 1L) break
    state <- .C("invr_", status = state$status, x = state$x,
                fx = as.double(f(state$x)), at_lower = state$at_lower,
                f_high = state$f_high, NAOK = TRUE, PACKAGE = "dravic")
  }
  if (state$status == 1L) state$status <- -3L
  state
}
