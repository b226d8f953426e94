# Power analysis for chi-square tests: a test that rejects when its
# statistic exceeds the upper alpha quantile of the central chi-square
# distribution with df degrees of freedom has, when the statistic follows the
# noncentral chi-square distribution with noncentrality ncp, the power
# P(X > critical value). Both the critical value and the power are upper
# tails, solved and computed as such by the C++ interface (accurate for
# small alpha); with log.p = TRUE, alpha is given and the power returned as
# their logs, which carries levels and powers below the double range.

# The arguments recycled to one length, the degrees of freedom a test has
# (positive and finite: others give NaN with the call's warning), and the
# critical values. `level` is alpha or its log.
power_setup <- function(df, second, alpha, log.p, call) {
  n <- if (length(df) && length(second) && length(alpha))
         max(length(df), length(second), length(alpha)) else 0L
  df <- rep_len(as.double(numeric_arg(df, call)), n)
  second <- rep_len(as.double(numeric_arg(second, call)), n)
  alpha <- rep_len(as.double(numeric_arg(alpha, call)), n)
  refused <- !is.na(df) & !(df > 0 & is.finite(df))
  df[refused] <- NaN
  crit <- .Call(C_quantile, alpha, df, 0, FALSE, log.p)
  list(df = df, second = second, alpha = alpha, refused = refused,
       crit = crit[[1L]], counts = crit[[2L]])
}

nchisq_power <- function(df, ncp, alpha = 0.05, log.p = FALSE) {
  call <- sys.call()
  log.p <- as_flag(log.p)
  s <- power_setup(df, ncp, alpha, log.p, call)
  r <- .Call(C_tails, s$crit, s$df, s$second, FALSE, log.p)
  r[[2L]][[1L]] <- r[[2L]][[1L]] + s$counts[[1L]] + sum(s$refused)
  finish(r, list(df, ncp, alpha), call)
}

nchisq_ncp_for_power <- function(df, power, alpha = 0.05, log.p = FALSE) {
  call <- sys.call()
  log.p <- as_flag(log.p)
  s <- power_setup(df, power, alpha, log.p, call)
  # A power equal to the level is reached at noncentrality 0 by definition
  # of the critical value (exact comparison of the two given numbers): those
  # elements are not solved.
  equal <- which(!is.na(s$second) & s$second == s$alpha & !is.na(s$crit))
  crit <- s$crit
  crit[equal] <- NA_real_
  r <- .Call(C_find_nonc, s$second, crit, s$df, FALSE, log.p)
  r[[1L]][equal] <- 0
  r[[2L]][[1L]] <- r[[2L]][[1L]] + s$counts[[1L]] + sum(s$refused)
  finish(r, list(df, power, alpha), call, kind = "ncp")
}
