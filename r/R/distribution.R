# The distribution function and the quantile function of the noncentral
# chi-square distribution, with R's argument conventions.

# Degrees of freedom from which the shapes of the incomplete gamma ratio can
# leave the library's range (df and x near each other above about 1.3e29);
# where cumchn_ then gives no probabilities, approx_tails stands in.
kHugeDf <- 1e28

# Base R's central pchisq is exact to the package's bound (1e-13) up to this
# many degrees of freedom, in both tails wherever the tail is at least
# 1e-300: measured within 1.3e-14 over the 1675 points of the project's
# 60-digit incomplete gamma reference (tests/data/gratio.csv) with df up to
# 100, by r/tools/central-accuracy.R; it reaches 5.8e-14 at df 200 and
# 7.6e-13 at df 2e4, so above 100 the library's cumulative is used.
kBaseCentralDf <- 100

# Both tails, p = P(X <= x) and q = P(X > x), at every element of three
# vectors of one length whose values are valid (x any, df >= 0 finite, ncp
# in [0, 2^32)). The library's cumchn_ gives them, except in two cases that
# special_tails covers.
tails <- function(x, df, ncp) {
  pq <- lib_cumchn_all(x, df, ncp)
  for (i in which(is.nan(pq$p) | (df == 0 & x == 0))) {
    s <- special_tails(x[i], df[i], ncp[i])
    pq$p[i] <- s[[1L]]
    pq$q[i] <- s[[2L]]
  }
  pq
}

# The same at one point, as c(p, q).
tail_pair <- function(x, df, ncp) {
  pq <- lib_cumchn(x, df, ncp)
  if (is.nan(pq[[1L]]) || (df == 0 && x == 0)) special_tails(x, df, ncp)
  else pq
}

# The two cases: with df = 0 the index-0 term of the Poisson mixture is a
# point mass at 0, so P(X <= 0) = exp(-ncp/2) (cumchn_ gives 0 for every
# x <= 0); and for huge df beyond the library's range, the approximation.
special_tails <- function(x, df, ncp) {
  if (df == 0 && x == 0) return(c(exp(-ncp / 2), -expm1(-ncp / 2)))
  if (df >= kHugeDf && !is.na(x) && x >= 0 && x < Inf)
    return(approx_tails(x, df, ncp))
  c(NaN, NaN)
}

# Patnaik's two-moment approximation with the Wilson-Hilferty cube root:
# X is taken as c chi2_f with the mean m = df + ncp and the variance
# 2 (df + 2 ncp) of X (c = (df + 2 ncp) / m, f = m^2 / (df + 2 ncp)), and
# (chi2_f / f)^(1/3) as normal with mean 1 - h and variance h, h = 2 / (9 f).
# Its error in either tail is of the order of 1/df relative: about 1e-28 where
# the package uses it for probabilities (df above 1e28), a few per cent as
# the start of a quantile search at small df.
approx_tails <- function(x, df, ncp) {
  m <- df + ncp
  h <- 2 / (9 * (m / ((df + 2 * ncp) / m)))
  # The cube root of x/m as 1 + expm1(log1p(d)/3), d = (x - m)/m, so a bound
  # near the mean keeps its digits at any df.
  z <- (expm1(log1p((x - m) / m) / 3) + h) / sqrt(h)
  c(pnorm(z), pnorm(z, lower.tail = FALSE))
}

# The quantiles of the same approximation (vectors), each for the tail that
# is smaller (the lower tail plow or the upper tail pup); NaN where the
# approximation has no positive quantile.
approx_quantile <- function(plow, pup, df, ncp) {
  m <- df + ncp
  h <- 2 / (9 * (m / ((df + 2 * ncp) / m)))
  z <- ifelse(plow < pup, qnorm(plow), qnorm(pup, lower.tail = FALSE))
  base <- 1 - h + z * sqrt(h)
  ifelse(!is.na(base) & base > 0, m * base^3, NaN)
}

pnchisq <- function(q, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  lower.tail <- as_flag(lower.tail)
  log.p <- as_flag(log.p)
  a <- recycle_args(q = q, df = df, ncp = ncp)
  v <- a$values
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  # The central distribution where base R's pchisq is exact to the
  # package's bound (see kBaseCentralDf).
  base <- ok & v$ncp == 0 & v$df > 0 & v$df <= kBaseCentralDf
  result[base] <- stats::pchisq(v$q[base], v$df[base], lower.tail = lower.tail,
                                log.p = log.p)
  at <- which(ok & !base)
  pq <- tails(v$q[at], v$df[at], v$ncp[at])
  result[at] <- tail_value(pq$p, pq$q, lower.tail, log.p)
  invalid[at] <- is.nan(pq$p)
  if (log.p) {
    # Tails at the bottom of the double range or below it: the log-scale
    # mixture (log_tails.R), at points inside the support (at its ends and
    # beyond the tails are exactly 0 or 1).
    small <- at[!is.nan(pq$p) & (if (lower.tail) pq$p else pq$q) <= kLogScaleBelow &
                  v$df[at] < kHugeDf & v$q[at] > 0 & v$q[at] < Inf]
    # pchisq's lower tail at the smallest doubles is the series'.
    if (lower.tail) small <- c(small, which(base & v$q > 0 & v$q < 2e-8))
    for (i in small) result[i] <- log_tail_mixture(v$q[i], v$df[i], v$ncp[i], lower.tail)
  }
  warn_nan(invalid, sys.call())
  shape_like(result, a, central_form = missing(ncp))
}

# One tail from both: the log of a directly computed tail (log1p of minus
# the other tail where the requested one is the larger), never of a
# complement formed in R.
tail_value <- function(p, q, lower.tail, log.p) {
  if (!log.p) return(if (lower.tail) p else q)
  if (lower.tail) ifelse(p < q, log(p), log1p(-q))
  else ifelse(q < p, log(q), log1p(-p))
}

qnchisq <- function(p, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  lower.tail <- as_flag(lower.tail)
  log.p <- as_flag(log.p)
  a <- recycle_args(p = p, df = df, ncp = ncp)
  v <- a$values
  t <- target_tails(v$p, lower.tail, log.p)
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp) & !is.nan(t$plow)
  result <- solve_all("x", t$plow, t$pup, rep_len(0, a$n), v$df, v$ncp, a,
                      ok, sys.call(), known = central_quantiles(t, v$df, v$ncp, ok),
                      log_low = t$log_low, log_up = t$log_up)
  shape_like(result, a, central_form = missing(ncp))
}

# Central quantiles from base R's qchisq where it is exact to the package's
# bound for quantiles, NA elsewhere. Measured against the project's 60-digit
# incomplete gamma reference (tests/data/gratio.csv, by
# r/tools/central-accuracy.R) for df from 0.01 to 1e6: within 1.8e-15 of the
# quantile (relative, times the condition number where that exceeds 1) for
# lower-tail targets from 1e-300 to one half, and within 7.8e-15 for
# upper-tail targets from 3.2e-10 to one half; smaller upper-tail targets
# are off by up to 1.4e-11 (df 1.8, target 2.3e-14), and df below 0.01 by
# up to 7.8e-13. So qchisq is taken for 0.01 <= df <= 1e6, a lower-tail
# target of at least 1e-300 or an upper-tail one of at least 1e-9, and a
# quantile of at least 1e-3 (the reference's smallest quantile is 2e-4);
# every other quantile is solved and refined.
central_quantiles <- function(t, df, ncp, ok) {
  known <- rep_len(NA_real_, length(df))
  lower <- t$plow <= t$pup
  fast <- which(ok & ncp == 0 & df >= 0.01 & df <= 1e6 &
                  ifelse(lower, t$plow >= 1e-300, t$pup >= 1e-9))
  if (!length(fast)) return(known)
  low <- lower[fast]
  x <- ifelse(low, stats::qchisq(t$plow[fast], df[fast]),
              stats::qchisq(t$pup[fast], df[fast], lower.tail = FALSE))
  known[fast] <- ifelse(x >= 1e-3 & x < Inf, x, NA_real_)
  known
}
