# The distribution function and the quantile function of the noncentral
# chi-square distribution, with R's argument conventions.

pnchisq <- function(q, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  a <- recycle_args(q = q, df = df, ncp = ncp)
  v <- a$values
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  for (i in which(ok)) {
    value <- tail_value(v$q[i], v$df[i], v$ncp[i], lower.tail, log.p)
    if (is.nan(value)) invalid[i] <- TRUE
    result[i] <- value
  }
  warn_nan(invalid, sys.call())
  shape_like(result, a)
}

# One tail at one point. Both tails come from the library's cumchn_, which
# computes the smaller one directly; a log is taken of the directly computed
# tail (log1p of minus the other tail where the requested one is the larger),
# never of a complement formed in R.
tail_value <- function(x, df, ncp, lower.tail, log.p) {
  if (x == Inf) {  # exact: the distribution's whole mass lies below +Inf
    pq <- c(p = 1, q = 0)
  } else {
    pq <- lib_cumchn(x, df, ncp)
  }
  p <- pq[["p"]]
  q <- pq[["q"]]
  if (is.nan(p)) return(NaN)
  if (!log.p) return(if (lower.tail) p else q)
  if (lower.tail) {
    if (p < q) log(p) else log1p(-q)
  } else {
    if (q < p) log(q) else log1p(-p)
  }
}

qnchisq <- function(p, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  a <- recycle_args(p = p, df = df, ncp = ncp)
  v <- a$values
  t <- target_tails(v$p, lower.tail, log.p)
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp) & !is.nan(t$plow)
  result <- solve_all("x", t$plow, t$pup, rep_len(0, a$n), v$df, v$ncp, a,
                      ok, sys.call())
  shape_like(result, a)
}
