# Power analysis for chi-square tests: a test that rejects when its
# statistic exceeds the upper alpha quantile of the central chi-square
# distribution with df degrees of freedom has, when the statistic follows the
# noncentral chi-square distribution with noncentrality ncp, the power
# P(X > critical value). Both the critical value and the power are upper
# tails, solved and computed as such (accurate for small alpha).

valid_probability <- function(v) !is.na(v) & v >= 0 & v <= 1
valid_power_df <- function(df) is.finite(df) & df > 0

# The critical value of the level-alpha test with df degrees of freedom: the
# quantile search's solution (relative tolerance 1e-8), then refined to full
# precision by the library's zero finder on a bracket around it
# (refine_root). Without the refinement the level itself would drift at
# large df, where 1e-8 of the quantile is a large part of the distribution's
# spread (at df = 1e16, 0.7 standard deviations).
critical_value <- function(df, alpha) {
  plow <- complement(alpha)
  rough <- solve_one("x", plow, alpha, c(x = 0, df = df, ncp = 0),
                     approx_quantile(plow, alpha, df, 0))$value
  if (!is.finite(rough) || rough == 0) return(rough)
  lower_target <- plow <= alpha
  f <- function(t) {
    pq <- tail_pair(t, df, 0)
    if (lower_target) pq[[1L]] - plow else alpha - pq[[2L]]
  }
  refine_root(f, rough, within = 4 * search_settings[["rel_tol"]])
}

# Critical values of every element marked `ok`, one per distinct (df, alpha)
# pair: the pairs are sorted, so grouping them costs n log n, not n times
# the number of pairs. NaN elsewhere.
critical_values <- function(df, alpha, ok) {
  crit <- rep_len(NaN, length(df))
  at <- which(ok)
  if (!length(at)) return(crit)
  at <- at[order(df[at], alpha[at])]
  first <- c(TRUE, diff(df[at]) != 0 | diff(alpha[at]) != 0)
  group <- cumsum(first)
  values <- vapply(at[first], function(i) critical_value(df[i], alpha[i]), 0)
  crit[at] <- values[group]
  crit
}

nchisq_power <- function(df, ncp, alpha = 0.05) {
  a <- recycle_args(df = df, ncp = ncp, alpha = alpha)
  v <- a$values
  ok <- !a$missing & valid_power_df(v$df) & valid_ncp(v$ncp) &
    valid_probability(v$alpha)
  crit <- critical_values(v$df, v$alpha, ok)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  at <- which(ok & !is.nan(crit))
  result[at] <- tails(crit[at], v$df[at], v$ncp[at])$q
  invalid[ok] <- is.nan(result[ok])
  warn_nan(invalid, sys.call())
  shape_like(result, a)
}

nchisq_ncp_for_power <- function(df, power, alpha = 0.05) {
  a <- recycle_args(df = df, power = power, alpha = alpha)
  v <- a$values
  ok <- !a$missing & valid_power_df(v$df) & valid_probability(v$power) &
    valid_probability(v$alpha)
  crit <- critical_values(v$df, v$alpha, ok)
  ok <- ok & !is.nan(crit)
  # A power equal to the level is reached at noncentrality 0 by definition
  # of the critical value (exact comparison of the two given numbers).
  known <- ifelse(v$power == v$alpha, 0, NA_real_)
  result <- solve_all("ncp", complement(v$power), v$power, crit, v$df,
                      rep_len(0, a$n), a, ok, sys.call(), known = known)
  shape_like(result, a)
}
