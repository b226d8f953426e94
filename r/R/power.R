# Power analysis for chi-square tests: a test that rejects when its
# statistic exceeds the upper alpha quantile of the central chi-square
# distribution with df degrees of freedom has, when the statistic follows the
# noncentral chi-square distribution with noncentrality ncp, the power
# P(X > critical value). Both the critical value and the power are upper
# tails, solved and computed as such (accurate for small alpha).

valid_probability <- function(v) !is.na(v) & v >= 0 & v <= 1

# A level given as a probability or, with log.p, as its log: the level, its
# log and whether it is one.
level_args <- function(alpha, log.p) {
  if (log.p) {
    list(alpha = exp(alpha), log_alpha = alpha, ok = !is.na(alpha) & alpha <= 0)
  } else {
    ok <- valid_probability(alpha)
    list(alpha = alpha, log_alpha = log(ifelse(ok, alpha, NaN)), ok = ok)
  }
}
valid_power_df <- function(df) is.finite(df) & df > 0

# The critical value of the level-alpha test with df degrees of freedom:
# the upper alpha quantile, solved to full precision (solve_one refines the
# search's answer with the library's zero finder). Without the refinement
# the level itself would drift at large df, where the searches' 1e-8 of the
# quantile is a large part of the distribution's spread (at df = 1e16, 0.7
# standard deviations). log_alpha is the level's log, which carries levels
# below the double range.
critical_value <- function(df, alpha, log_alpha = log(alpha)) {
  plow <- complement(alpha)
  solve_one("x", plow, alpha, c(x = 0, df = df, ncp = 0),
            approx_quantile(plow, alpha, df, 0), log_alpha)$value
}

# Critical values of every element marked `ok`, one per distinct (df, alpha)
# pair: the pairs are sorted, so grouping them costs n log n, not n times
# the number of pairs. NaN elsewhere.
critical_values <- function(df, alpha, ok, log_alpha = log(alpha)) {
  crit <- rep_len(NaN, length(df))
  at <- which(ok)
  if (!length(at)) return(crit)
  # Pairs told apart by the level's log, which keeps levels apart that
  # underflow to the same alpha (exp(-1000) and exp(-Inf) are both 0).
  at <- at[order(df[at], log_alpha[at])]
  m <- length(at)
  first <- c(TRUE, df[at][-1L] != df[at][-m] | log_alpha[at][-1L] != log_alpha[at][-m])
  group <- cumsum(first)
  values <- vapply(at[first], function(i) critical_value(df[i], alpha[i], log_alpha[i]), 0)
  crit[at] <- values[group]
  crit
}

# With log.p = TRUE, alpha is given and the power returned as their logs,
# which carries levels and powers below the double range.
nchisq_power <- function(df, ncp, alpha = 0.05, log.p = FALSE) {
  log.p <- as_flag(log.p)
  a <- recycle_args(df = df, ncp = ncp, alpha = alpha)
  v <- a$values
  level <- level_args(v$alpha, log.p)
  ok <- !a$missing & valid_power_df(v$df) & valid_ncp(v$ncp) & level$ok
  crit <- critical_values(v$df, level$alpha, ok, level$log_alpha)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  at <- which(ok & !is.nan(crit))
  result[at] <- tails(crit[at], v$df[at], v$ncp[at])$q
  if (log.p) {
    for (i in at) result[i] <- if (is.nan(result[i])) NaN
                               else log_tail(crit[i], v$df[i], v$ncp[i], FALSE)
  }
  invalid[ok] <- is.nan(result[ok])
  warn_nan(invalid, sys.call())
  shape_like(result, a)
}

nchisq_ncp_for_power <- function(df, power, alpha = 0.05, log.p = FALSE) {
  log.p <- as_flag(log.p)
  a <- recycle_args(df = df, power = power, alpha = alpha)
  v <- a$values
  level <- level_args(v$alpha, log.p)
  wanted <- target_tails(v$power, FALSE, log.p)
  ok <- !a$missing & valid_power_df(v$df) & !is.nan(wanted$pup) & level$ok
  crit <- critical_values(v$df, level$alpha, ok, level$log_alpha)
  ok <- ok & !is.nan(crit)
  # A power equal to the level is reached at noncentrality 0 by definition
  # of the critical value (exact comparison of the two given numbers).
  known <- ifelse(v$power == v$alpha, 0, NA_real_)
  result <- solve_all("ncp", wanted$plow, wanted$pup, crit, v$df,
                      rep_len(0, a$n), a, ok, sys.call(), known = known,
                      log_low = wanted$log_low, log_up = wanted$log_up)
  shape_like(result, a)
}
