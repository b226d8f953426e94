# Calls into the library's shared object. .C() passes every argument by
# address, the library's own convention. The routines are looked up by name
# once, when the package loads (getNativeSymbolInfo), and every call goes
# through the resolved symbol, which spares .C() a search of the loaded
# libraries on each call; the package registers nothing.

native <- new.env(parent = emptyenv())

.onLoad <- function(libname, pkgname) {
  for (name in c("cumchn_", "cdfchn_", "stinvr_", "invr_", "stzror_", "zror_"))
    native[[name]] <- getNativeSymbolInfo(name, PACKAGE = "dravic")
}

# TRUE where a pair from cumchn_ is a pair of probabilities; cumchn_ writes
# NaN outside its domain.
is_pair <- function(p, q) !is.na(p + q) & p >= 0 & p <= 1 & q >= 0 & q <= 1

# cumchn_ at every element of three vectors of one length: p = P(X <= x) and
# q = P(X > x), each accurate (the library computes the smaller tail
# directly and the other as its complement). The loop makes one .C() call
# per element and nothing else; NaN where cumchn_ gives no probabilities.
lib_cumchn_all <- function(x, df, nonc) {
  n <- length(x)
  p <- double(n)
  q <- double(n)
  symbol <- native$cumchn_
  for (i in seq_len(n)) {
    r <- .C(symbol, x[i], df[i], nonc[i], 0, 0, NAOK = TRUE)
    p[i] <- r[[4L]]
    q[i] <- r[[5L]]
  }
  bad <- !is_pair(p, q)
  p[bad] <- NaN
  q[bad] <- NaN
  list(p = p, q = q)
}

# cumchn_ at one point: c(p, q), NaN for both outside its domain.
lib_cumchn <- function(x, df, nonc) {
  r <- .C(native$cumchn_, as.double(x), as.double(df), as.double(nonc), 0, 0,
          NAOK = TRUE)
  if (is_pair(r[[4L]], r[[5L]])) c(r[[4L]], r[[5L]]) else c(NaN, NaN)
}

# One call of the distribution driver; every argument is returned as the
# driver left it.
lib_cdfchn <- function(which, p, x, df, nonc) {
  .C(native$cdfchn_, which = as.integer(which), p = as.double(p),
     q = NA_real_, x = as.double(x), df = as.double(df),
     nonc = as.double(nonc), status = NA_integer_, bound = NA_real_,
     NAOK = TRUE)
}

# The monotone inversion search, driven by reverse communication with the
# settings of search_settings (solve.R) on one tail of the distribution: the
# library proposes a value of the sought parameter (1 x, 2 df, 3 ncp), R
# evaluates the tail there (upper: q, otherwise p) minus the target and
# hands the difference back, until the search ends. The loop is written out,
# with the library's cumchn_ inline, because it is the package's hot path
# for upper-tail targets; special_tails stands in where cumchn_ has no
# value. The search's state is one record in the library, which no other
# code of this process uses while the loop runs (R runs one thread, and the
# loop only evaluates the distribution). Returns the final status (0 solved,
# -1 no change of sign in the range, -3 no end), the point, and whether the
# distribution had no value at some trial point.
search_tail <- function(sought, upper_tail, target, x, df, ncp, lower, upper,
                        start) {
  s <- search_settings
  .C(native$stinvr_, as.double(lower), as.double(upper), s[["abs_step"]],
     s[["rel_step"]], s[["step_mult"]], s[["abs_tol"]], s[["rel_tol"]],
     NAOK = TRUE)
  invr <- native$invr_
  cumchn <- native$cumchn_
  undefined <- FALSE
  r <- .C(invr, 0L, as.double(start), 0, 0L, 0L, NAOK = TRUE)
  # The library ends every search by itself (the zero finder stops at two
  # neighbouring doubles); this cap only guards against a broken library.
  for (evaluation in seq_len(10000L)) {
    if (r[[1L]] != 1L) break
    t <- r[[2L]]
    if (sought == 1L) x <- t else if (sought == 2L) df <- t else ncp <- t
    pq <- .C(cumchn, x, df, ncp, 0, 0, NAOK = TRUE)
    p <- pq[[4L]]
    q <- pq[[5L]]
    if (is.na(p + q) || p < 0 || p > 1 || q < 0 || q > 1 ||
        (df == 0 && x == 0)) {
      pair <- special_tails(x, df, ncp)
      p <- pair[[1L]]
      q <- pair[[2L]]
      if (is.nan(p)) undefined <- TRUE
    }
    r <- .C(invr, 1L, t, if (upper_tail) q - target else p - target,
            r[[4L]], r[[5L]], NAOK = TRUE)
  }
  list(status = if (r[[1L]] == 1L) -3L else r[[1L]], x = r[[2L]],
       undefined = undefined)
}
