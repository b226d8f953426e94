# Tails on the log scale beyond the range of doubles.
#
# Where a tail is below the double range (or near its bottom, where its
# relative accuracy thins out), its logarithm comes from the Poisson
# mixture summed on the log scale,
#   log P = log sum_j w_j Pc(x; df + 2j)   (Q likewise),
# with the Poisson weights' logs in deviation form (log_poisson_term) and
# the central tails' logs from log_central_tail. The terms are log-concave in
# j and, this far out, peak within a few places of the density's centre
# (density.R); the sum runs over that centre plus or minus 12 deviations
# and 40 more terms (moved until its largest term lies inside), taken as
# M + log(sum(exp(T - M))) with M the largest term. Its error is that of
# the largest term's log, a few units of 1e-16 relative to it.

# Tails at most this small come from the log-scale mixture.
kLogScaleBelow <- 1e-280

# The log of a central tail (vectors x > 0 and df >= 0, recycled): base
# R's pchisq(log.p = TRUE), except the lower tail where y = x/2 is below
# 1e-8, which pchisq takes to -Inf at the smallest doubles. There it comes
# from the series P(a, y) = y^a e^-y / Gamma(a + 1) (1 + y / (a + 1) +
# y^2 / ((a + 1)(a + 2)) + ...), a = df/2, cut after three terms (the rest
# is below y^3, 1e-24, relative):
#   log P = a log y - y - lgamma(a + 1) + log1p(y / (a + 1) (1 + y / (a + 2))),
# whose parts hardly cancel (where -lgamma(a + 1) is positive, a < 1, it is
# below 0.58 a against a log y < -18 a), so it is right to a few units of
# rounding.
log_central_tail <- function(x, df, lower) {
  out <- stats::pchisq(x, df, lower.tail = lower, log.p = TRUE)
  if (lower) {
    x <- rep_len(x, length(out))
    y <- x / 2
    a <- rep_len(df / 2, length(out))
    tiny <- y < 1e-8
    if (any(tiny)) {
      yt <- y[tiny]
      at <- a[tiny]
      # log y from x: x / 2 loses digits where x is subnormal.
      out[tiny] <- at * (log(x[tiny]) - log(2)) - yt - lgamma(at + 1) +
        log1p(yt / (at + 1) * (1 + yt / (at + 2)))
    }
  }
  out
}

# log P (lower) or log Q at one point with x > 0 finite, df >= 0 finite,
# ncp in [0, 2^32). Beyond a centre of 1e10 (the upper tail, x far beyond
# the mean; log Q is then below -5e9, see density.R) the sum is replaced by
# its Laplace approximation, whose error of the order of 1/centre is far
# below 1e-12 of |log Q|.
log_tail_mixture <- function(x, df, ncp, lower) {
  if (ncp == 0) return(log_central_tail(x, df, lower))
  a <- df / 2
  lambda <- ncp / 2
  y <- x / 2
  centre <- mixture_centre(a, lambda, y, 0)
  curvature <- function(j) 1 / (j + 1) + if (a + j > 0) 1 / (a + j) else 1
  if (centre > kLaplaceCentre) {
    return(log_poisson_term(centre, lambda) +
             log_central_tail(x, df + 2 * centre, lower) +
             0.5 * log(2 * pi / curvature(centre)))
  }
  for (move in 1:20) {
    half_width <- ceiling(12 / sqrt(curvature(centre)) + 40)
    j <- seq(max(0, centre - half_width), centre + half_width)
    terms <- log_poisson_term(j, lambda) + log_central_tail(x, df + 2 * j, lower)
    top <- which.max(terms)
    if (length(top) == 0L) return(NaN)
    # The largest term well inside the window (or at index 0): done.
    if ((j[top] > j[1] || j[1] == 0) && top < length(j) - 10L &&
        (top > 10L || j[1] == 0)) break
    centre <- j[top]
  }
  m <- terms[top]
  if (!is.finite(m)) return(m)
  m + log(sum(exp(terms - m)))
}

# The log of one tail at one point: the log of the directly computed tail
# (log1p of minus the other where the requested one is the larger) while it
# is above kLogScaleBelow, the log-scale mixture below. NaN where the
# distribution has no value.
log_tail <- function(x, df, ncp, lower) {
  pq <- tail_pair(x, df, ncp)
  v <- if (lower) pq[[1L]] else pq[[2L]]
  other <- if (lower) pq[[2L]] else pq[[1L]]
  if (is.nan(v)) return(NaN)
  if (v > kLogScaleBelow || df >= kHugeDf || !isTRUE(x > 0 && x < Inf))
    return(if (v <= other) log(v) else log1p(-other))
  log_tail_mixture(x, df, ncp, lower)
}

# The smallest and largest values that a log-scale search of each parameter
# tries: the smallest positive double for x (below it the quantile is 0),
# the driver's lower ends for df and ncp, and the driver's upper ends (the
# largest noncentrality the cumulative serves for ncp).
log_search_range <- function(kind) {
  switch(kind, x = c(4.9406564584124654e-324, 1e300), df = c(1e-300, 1e300),
         ncp = c(1e-300, kNcpTop))
}

# Solves log tail(parameter) = log_target for one parameter (x, df or ncp)
# in u = log(parameter) with the library's zero finder: a bracket from the
# searches' start value by steps in u that double, the zero to neighbouring
# doubles in u, then the parameter itself refined (refine_root) so that the
# rounding of exp(u) costs nothing. The tail is monotone in each parameter
# (the lower tail rises with x and falls with df and ncp; the upper tail the
# other way), which gives the direction of every step. Returns the value
# and, where the solution lies beyond the range, the end ("lower" or
# "upper"); a lower-tail quantile below the smallest double is 0.
solve_log_target <- function(kind, lower, log_target, params) {
  rising <- search_table[[kind]]$rising
  if (!lower) rising <- !rising
  g <- function(u) {
    params[[kind]] <- exp(u)
    log_tail(params[["x"]], params[["df"]], params[["ncp"]], lower) - log_target
  }
  limits <- log(log_search_range(kind))
  u <- if (kind == "x") log(params[["df"]] + params[["ncp"]] + 1) else log(search_settings[["start"]])
  g_u <- g(u)
  if (is.na(g_u)) return(list(value = NaN, end = NA))
  # Move towards the zero: down where g rises and is positive, or falls and
  # is negative.
  down <- (g_u > 0) == rising
  step <- 1
  repeat {
    v <- if (down) max(limits[1L], u - step) else min(limits[2L], u + step)
    g_v <- g(v)
    if (is.na(g_v)) return(list(value = NaN, end = NA))
    if (g_v == 0) return(list(value = exp(v), end = NA))
    if ((g_v > 0) != (g_u > 0)) break
    if (v == limits[if (down) 1L else 2L]) {
      if (kind == "x" && down) return(list(value = 0, end = NA))
      return(list(value = NaN, end = if (down) "lower" else "upper"))
    }
    u <- v
    g_u <- g_v
    step <- 2 * step
  }
  r <- lib_zror_solve(g, min(u, v), max(u, v))
  if (r$status != 0L) return(list(value = NaN, end = NA))
  value <- exp(r$x_low)
  f <- function(t) {
    params[[kind]] <- t
    log_tail(params[["x"]], params[["df"]], params[["ncp"]], lower) - log_target
  }
  range <- log_search_range(kind)
  list(value = refine_root(f, value, within = 1e-12, lower = range[1L], upper = range[2L]),
       end = NA)
}
