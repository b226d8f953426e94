# The two solvers R's own distribution functions lack: the degrees of
# freedom and the noncentrality at which the noncentral chi-square
# distribution has a given tail probability at a given point.

nchisq_df <- function(p, x, ncp, lower.tail = TRUE, log.p = FALSE) {
  lower.tail <- as_flag(lower.tail)
  log.p <- as_flag(log.p)
  a <- recycle_args(p = p, x = x, ncp = ncp)
  v <- a$values
  t <- target_tails(v$p, lower.tail, log.p)
  ok <- !a$missing & valid_x(v$x) & valid_ncp(v$ncp) & !is.nan(t$plow)
  result <- solve_all("df", t$plow, t$pup, v$x, rep_len(1, a$n), v$ncp, a,
                      ok, sys.call(), log_low = t$log_low, log_up = t$log_up)
  shape_like(result, a)
}

nchisq_ncp <- function(p, x, df, lower.tail = TRUE, log.p = FALSE) {
  lower.tail <- as_flag(lower.tail)
  log.p <- as_flag(log.p)
  a <- recycle_args(p = p, x = x, df = df)
  v <- a$values
  t <- target_tails(v$p, lower.tail, log.p)
  ok <- !a$missing & valid_x(v$x) & valid_df(v$df) & !is.nan(t$plow)
  result <- solve_all("ncp", t$plow, t$pup, v$x, v$df, rep_len(0, a$n), a,
                      ok, sys.call(), log_low = t$log_low, log_up = t$log_up)
  shape_like(result, a)
}
