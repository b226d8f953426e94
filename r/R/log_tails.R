# Tails on the log scale beyond the range of doubles.
#
# Where a tail is below the double range (or near its bottom, where its
# relative accuracy thins out), its logarithm comes from the Poisson
# mixture summed on the log scale,
#   log P = log sum_j w_j Pc(x; df + 2j)   (Q likewise),
# with the Poisson weights' logs in deviation form (log_poisson_term) and
# the central tails' logs from base R's pchisq(log.p = TRUE). The terms are
# log-concave in j and, this far out, peak within a few places of the
# density's largest term; the sum runs over the same window as the density
# (moved until its largest term lies inside), taken as M + log(sum(exp(T -
# M))) with M the largest term. Its error is that of the largest term's
# log, a few units of 1e-16 relative to it.

# Tails at most this small come from the log-scale mixture.
kLogScaleBelow <- 1e-280

log_tail_mixture <- function(x, df, ncp, lower) {
  if (ncp == 0) return(stats::pchisq(x, df, lower.tail = lower, log.p = TRUE))
  a <- df / 2
  lambda <- ncp / 2
  y <- x / 2
  peak <- (sqrt((a - 1)^2 + 4 * lambda * y) - (a + 1)) / 2
  centre <- max(0, round(peak))
  for (move in 1:20) {
    curvature <- 1 / (centre + 1) + if (a + centre > 0) 1 / (a + centre) else 1
    half_width <- ceiling(12 / sqrt(curvature) + 40)
    j <- seq(max(0, centre - half_width), centre + half_width)
    terms <- log_poisson_term(j, lambda) +
      stats::pchisq(x, df + 2 * j, lower.tail = lower, log.p = TRUE)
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
  if (v > kLogScaleBelow || df >= kHugeDf) return(if (v <= other) log(v) else log1p(-other))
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
