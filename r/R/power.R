# Power analysis for chi-square tests: a test that rejects when its
# statistic exceeds the upper alpha quantile of the central chi-square
# distribution with df degrees of freedom has, when the statistic follows the
# noncentral chi-square distribution with noncentrality ncp, the power
# P(X > critical value). Both the critical value and the power are upper
# tails, solved and computed as such (accurate for small alpha).

valid_probability <- function(v) !is.na(v) & v >= 0 & v <= 1

# Upper alpha quantiles of the central distribution, one search per distinct
# (df, alpha) pair; NaN where the search fails.
critical_values <- function(df, alpha, ok) {
  crit <- rep_len(NaN, length(df))
  pairs <- unique(data.frame(df = df[ok], alpha = alpha[ok]))
  for (k in seq_len(nrow(pairs))) {
    s <- solve_one("x", complement(pairs$alpha[k]), pairs$alpha[k],
                   c(x = 0, df = pairs$df[k], ncp = 0))
    crit[ok & df == pairs$df[k] & alpha == pairs$alpha[k]] <- s$value
  }
  crit
}

nchisq_power <- function(df, ncp, alpha = 0.05) {
  a <- recycle_args(df = df, ncp = ncp, alpha = alpha)
  v <- a$values
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp) &
    valid_probability(v$alpha)
  crit <- critical_values(v$df, v$alpha, ok)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  for (i in which(ok)) {
    value <- if (is.nan(crit[i])) NaN
             else tail_value(crit[i], v$df[i], v$ncp[i], FALSE, FALSE)
    if (is.nan(value)) invalid[i] <- TRUE
    result[i] <- value
  }
  warn_nan(invalid, sys.call())
  shape_like(result, a)
}

nchisq_ncp_for_power <- function(df, power, alpha = 0.05) {
  a <- recycle_args(df = df, power = power, alpha = alpha)
  v <- a$values
  ok <- !a$missing & valid_df(v$df) & valid_probability(v$power) &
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
