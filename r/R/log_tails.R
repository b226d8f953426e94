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
